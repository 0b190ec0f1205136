// The picture records' fuzz target in the ordinary builds: its seed corpus, and bitmaps and metafiles
// with their header fields set to extreme values, cut anywhere.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/binary/byte_order.h"
#include "tests/fuzz/picture_header_checks.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::picturefuzz {
namespace {

TEST(PictureRecordChecks, TheSeedCorpusKeepsEveryPromise) {
    size_t files = 0;
    for (const auto& [name, input] : txio::fuzz::ReadSeedCorpus("picture_corpus")) {
        EXPECT_EQ(CheckPictureRecord(input.data(), input.size()), "") << name;
        ++files;
    }
    // An empty corpus directory would let the loop pass without checking anything, so the test
    // asks for at least one file.
    EXPECT_GT(files, 0u);
}

// The kind turns with the round, so DIB, EMF and WMF get 400 of the 1200 rounds each.
TEST(PictureRecordChecks, ExtremeHeaderFieldsKeepEveryPromise) {
    const uint32_t extremes[] = {0, 1, 14, 54, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x40000000};
    std::mt19937 random(17);
    for (int round = 0; round < 1200; ++round) {
        const uint8_t kind = static_cast<uint8_t>(round % 3);  // DIB, EMF, WMF
        // At least 40 picture bytes follow the kind, so the furthest store below, four bytes at
        // 36, still ends inside the buffer.
        std::vector<uint8_t> input(1 + 40 + random() % 160);
        input[0] = kind;
        for (size_t i = 1; i < input.size(); ++i) input[i] = static_cast<uint8_t>(random());
        uint8_t* p = input.data() + 1;
        if (kind == 0) {
            p[0] = 'B';
            p[1] = 'M';
            // About half the bitmaps keep 54 as the offset of their pixels, a 14-byte file header
            // plus a 40-byte info header.
            le::StoreU32(p + 10, random() % 2 ? 54 : extremes[random() % 8]);
            le::StoreU16(p + 28, 32);
            le::StoreU32(p + 30, 0);
        } else if (kind == 2 && random() % 2) {
            le::StoreU32(p, 0x9AC6CDD7u);
            le::StoreU16(p + 22, 1);
            le::StoreU16(p + 24, 9);
            le::StoreU16(p + 26, 0x300);
        }
        for (uint32_t at : {18u, 22u, 24u, 28u, 32u, 36u}) le::StoreU32(p + at, extremes[random() % 8]);
        // The cut leaves between 1 byte and the whole input, so the kind byte survives: 41 bytes
        // give 1 to 41.
        input.resize(1 + random() % (input.size()));
        ASSERT_EQ(CheckPictureRecord(input.data(), input.size()), "") << round;
    }
}

}  // namespace
}  // namespace txio::picturefuzz
