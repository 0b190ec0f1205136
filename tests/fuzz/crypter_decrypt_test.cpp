// The decrypters' fuzz target in the ordinary builds: its seed corpus, and workbooks and packages
// encrypted with the password "pw", cut anywhere and with random bytes changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/binary/byte_order.h"
#include "tests/crypt/encrypted_samples.h"
#include "tests/crypt/ooxml_package_fixture.h"
#include "tests/fuzz/crypter_decrypt_check.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::cryptfuzz {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CrypterDecrypters, TheSeedCorpusKeepsEveryPromise) {
    const auto seeds = fuzz::ReadSeedCorpus("crypter_corpus");
    EXPECT_GT(seeds.size(), 0u);
    for (const auto& seed : seeds) EXPECT_EQ(CheckDecrypters(seed.second.data(), seed.second.size()), "") << seed.first;
}

// A workbook encrypted with the method and the password "pw", as the target's input (first byte 2:
// workbook, revision log and pivot cache alike).
Bytes EncryptedWorkbookInput(int method) {
    Bytes input = samples::WorkbookSample(method, u"pw").streams[0].second;
    input.insert(input.begin(), 2);
    return input;
}

Bytes PackageInput() {
    const fixture::EncryptedPackage e = fixture::EncryptPackage(Bytes(300, 0x5A), u"pw");
    Bytes input(3 + e.info.size() + e.package.size(), 1);
    le::StoreU16(&input[1], static_cast<uint16_t>(e.info.size()));
    std::copy(e.info.begin(), e.info.end(), input.begin() + 3);
    std::copy(e.package.begin(), e.package.end(), input.begin() + 3 + static_cast<long>(e.info.size()));
    return input;
}

TEST(CrypterDecrypters, DamagedEncryptedFilesKeepEveryPromise) {
    const Bytes inputs[] = {EncryptedWorkbookInput(kMethodXor), EncryptedWorkbookInput(kMethodStandard),
                            EncryptedWorkbookInput(kMethodCryptoApi), PackageInput()};
    for (const Bytes& input : inputs) ASSERT_EQ(CheckDecrypters(input.data(), input.size()), "");
    std::mt19937 random(21);
    for (int round = 0; round < 400; ++round) {
        // The package costs a password stretch per run: one round in eight.
        Bytes b = inputs[round % 8 == 7 ? 3 : round % 3];
        const int changes = int(random() % 4);
        for (int i = 0; i < changes; ++i)
            b[1 + random() % (b.size() - 1)] = uint8_t(random() % 3 == 0 ? 0xFF : random());
        b.resize(1 + random() % b.size());
        ASSERT_EQ(CheckDecrypters(b.data(), b.size()), "") << "round " << round;
    }
}

}  // namespace
}  // namespace txio::cryptfuzz
