// The registry file's fuzz target in the ordinary builds: its seed corpus, and written files cut anywhere
// and with random bytes changed.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/fuzz/registry_file_check.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::registryfuzz {
namespace {

TEST(RegistryFile, TheSeedCorpusKeepsEveryPromise) {
    const auto seeds = fuzz::ReadSeedCorpus("registry_corpus");
    // Stops here on an empty corpus, which would otherwise pass unchecked.
    ASSERT_FALSE(seeds.empty());
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(CheckRegistryFile(bytes.data(), bytes.size()), "") << name;
}

TEST(RegistryFile, DamagedFilesKeepEveryPromise) {
    const std::string file =
        "# txioapi registry: a key a line, then a tab and its default value when it has one\n"
        "HKEY_CLASSES_ROOT\\CLSID\n"
        "HKEY_CLASSES_ROOT\\CLSID\\{3306E2B3-2726-4968-8FA5-DA386BBF1F90}\tCTxioFileWriter class\n"
        "HKEY_CLASSES_ROOT\\Quorvant.CTxioFileWriter\\CurVer\tQuorvant.CTxioFileWriter.1\n"
        "HKEY_CLASSES_ROOT\\Value\\With\tspecials %25 %09 %0A %0D \xc3\xa9\n";
    // Mostly characters with a meaning in the file: separators, the escape sign and its digits,
    // the comment sign. 0xFF occurs nowhere in UTF-8, and 0xC3 needs a continuation byte after it.
    const char alphabet[] = {'\\', '\t', '\n', '%', '0', 'A', '#', '\xff', '\xc3', 'x'};
    std::mt19937 random(22);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = file;
        const int changes = int(random() % 4);
        // The array has no closing zero, so its sizeof is the number of characters to choose from.
        // The changes come before the cut, while the text cannot be empty and the modulo is
        // defined.
        for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = alphabet[random() % sizeof alphabet];
        // The added 1 lets both the empty file and the uncut one occur.
        bytes.resize(random() % (bytes.size() + 1));
        ASSERT_EQ(CheckRegistryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
            << "round " << round;
    }
}

}  // namespace
}  // namespace txio::registryfuzz
