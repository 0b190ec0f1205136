// The compound decryption fuzz target in the ordinary builds: its seed corpus, and fresh encrypted files of
// every kind whose streams, or whose compound file itself, are cut anywhere and have random bytes changed.
// With TXIO_UPDATE_SEEDS set, the fresh files are written into the seed corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "tests/crypt/encrypted_samples.h"
#include "tests/fuzz/compound_decrypt_check.h"
#include "tests/fuzz/compound_file_bytes.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::cryptfuzz {
namespace {

using namespace samples;

TEST(CompoundDecryption, TheSeedCorpusKeepsEveryPromise) {
    const auto seeds = fuzz::ReadSeedCorpus("compound_corpus");
    EXPECT_GE(seeds.size(), 9u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(CheckCompoundDecryption(bytes.data(), bytes.size()), "") << name;
}

std::vector<uint8_t> FileOf(const Sample& s) {
    return fuzz::CompoundFileBytes([&s](IStorage* root) {
        for (const auto& stream : s.streams) PutStream(root, stream.first.c_str(), stream.second);
    });
}

// One small file of every kind and scheme, each encrypted with the fuzz password, and a clear document.
std::vector<Sample> SeedSamples() {
    std::vector<Sample> out = {WordSample(kMethodXor, kFuzzPassword),
                               WordSample(kMethodStandard, kFuzzPassword),
                               WordSample(kMethodCryptoApi, kFuzzPassword),
                               WordSample(kMethodXor, nullptr),
                               WorkbookSample(kMethodXor, kFuzzPassword),
                               WorkbookSample(kMethodStandard, kFuzzPassword),
                               WorkbookSample(kMethodCryptoApi, kFuzzPassword),
                               PresentationSample(kFuzzPassword),
                               PackageSample(kFuzzPassword)};
    const char* names[] = {"word-xor",        "word-rc4",     "word-cryptoapi",     "word-clear",
                           "workbook-xor",    "workbook-rc4", "workbook-cryptoapi", "presentation-cryptoapi",
                           "package-standard"};
    for (size_t i = 0; i < out.size(); ++i) out[i].name = names[i];
    return out;
}

TEST(CompoundDecryption, DamagedFilesOfEveryKindKeepEveryPromise) {
    const std::vector<Sample> seeds = SeedSamples();
    const char* update = std::getenv("TXIO_UPDATE_SEEDS");
    for (const Sample& s : seeds) {
        const std::vector<uint8_t> file = FileOf(s);
        ASSERT_EQ(CheckCompoundDecryption(file.data(), file.size()), "") << s.name;
        if (update != nullptr) fuzz::WriteSeed("compound_corpus", s.name, file);
    }
    std::mt19937 random(32);
    for (int round = 0; round < 240; ++round) {
        // The package costs two password stretches per run: one round in twelve.
        Sample s = seeds[round % 12 == 11 ? seeds.size() - 1 : round % (seeds.size() - 1)];
        const bool structures = round % 4 == 3;
        if (!structures) fuzz::DamageBytes(s.streams[random() % s.streams.size()].second, random, 3);
        std::vector<uint8_t> file = FileOf(s);
        if (structures) fuzz::DamageStructures(file, random);
        ASSERT_EQ(CheckCompoundDecryption(file.data(), file.size()), "") << s.name << ", round " << round;
    }
}

}  // namespace
}  // namespace txio::cryptfuzz
