// The presentation crypter's fuzz target in the ordinary builds: its seed corpus, and a presentation
// built record by record, cut anywhere and with random bytes changed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/crypt/presentation_fixture.h"
#include "tests/fuzz/presentation_crypter_check.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::cryptfuzz {
namespace {

TEST(PresentationCrypterChecks, TheSeedCorpusKeepsEveryPromise) {
    const auto seeds = fuzz::ReadSeedCorpus("presentation_corpus");
    // Without this an empty corpus would pass, as the loop would have nothing to check.
    EXPECT_FALSE(seeds.empty());
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(CheckPresentationCrypter(bytes.data(), bytes.size()), "") << name;
}

TEST(PresentationCrypterChecks, DamagedPresentationsKeepEveryPromise) {
    CryptContext* c = AllocateCryptContext();
    ASSERT_EQ(InitCryptoApiContext(c, kFilePresentation, kDefaultProvider, PROV_RSA_FULL, u"pw", CALG_SHA1, CALG_RC4, 0,
                                   nullptr, 0, kFlagsPropertiesClear),
              S_OK);
    // The context serves only to build the fixture; the checks encrypt with their own.
    const PresentationFixture p = BuildPresentation(c);
    ReleaseCryptContext(c);
    std::vector<uint8_t> input;
    // The order is the one CheckPresentationCrypter reads. The pictures need no size, being
    // whatever follows the document.
    le::AppendU32(input, p.userEditOffset);
    le::AppendU32(input, static_cast<uint32_t>(p.document.size()));
    input.insert(input.end(), p.document.begin(), p.document.end());
    input.insert(input.end(), p.pictures.begin(), p.pictures.end());
    // The undamaged input must pass first, so that a failure in a round below comes from its
    // damage.
    ASSERT_EQ(CheckPresentationCrypter(input.data(), input.size()), "");
    std::mt19937 random(21);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = input;
        const int changes = int(random() % 4);
        // Changes start at byte 8, which keeps the edit offset and the document size intact.
        for (int i = 0; i < changes; ++i)
            bytes[8 + random() % (bytes.size() - 8)] = uint8_t(random() % 3 == 0 ? 0xFF : random());
        // Half the rounds also cut: 100 bytes become 8 to 100. The declared document size stays,
        // so it may then exceed what is left.
        if (random() % 2 == 0) bytes.resize(8 + random() % (bytes.size() - 7));
        ASSERT_EQ(CheckPresentationCrypter(bytes.data(), bytes.size()), "") << "round " << round;
    }
}

}  // namespace
}  // namespace txio::cryptfuzz
