// The path parser's fuzz target in the ordinary builds: its seed corpus, and generated text of command
// words, numbers and separators, cut anywhere.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/path_parser_checks.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::pathfuzz {
namespace {

TEST(PathParserChecks, TheSeedCorpusKeepsEveryPromise) {
    size_t files = 0;
    for (const auto& [name, input] : txio::fuzz::ReadSeedCorpus("path_corpus")) {
        EXPECT_EQ(CheckPathParser(input.data(), input.size()), "") << name;
        ++files;
    }
    EXPECT_GT(files, 0u);
}

TEST(PathParserChecks, GeneratedTextKeepsEveryPromise) {
    const std::vector<std::string> pieces = {"m",    "M",           "l",  "t",  "r",  "v",  "c",  "x",  "z",   "e",
                                             "ae",   "al",          "at", "ar", "wa", "wr", "qx", "qy", "qb",  "nf",
                                             "ns",   "ha",          "hi", "a",  "q",  "-",  "1",  "-7", "0.5", "1e9",
                                             "1e99", "99999999999", ",",  ";",  " ",  "\t", "#"};
    std::mt19937 random(16);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int n = int(random() % 40);
        for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
        std::vector<uint8_t> bytes;
        for (char ch : text) {
            bytes.push_back(static_cast<uint8_t>(ch));
            bytes.push_back(0);
        }
        bytes.resize(random() % (bytes.size() + 1));  // cut anywhere, an odd byte included
        ASSERT_EQ(CheckPathParser(bytes.data(), bytes.size()), "") << text;
    }
}

}  // namespace
}  // namespace txio::pathfuzz
