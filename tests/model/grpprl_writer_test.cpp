// The encoding of property-modifier lists.
#include "model/grpprl_writer.h"
#include "model/format/sprm_catalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The spra is the top three bits of a code, so shifting 0 to 7 left by 13 covers each operand
// class; the low bits 0x0123 stay the same throughout.
TEST(GrpprlWriter, OperandSizeFollowsTheSpra) {
    // Indexed by spra. The -1 at spra 6 marks an operand with no fixed size, whose length has to
    // be written in the list itself.
    const int expected[8] = {1, 1, 2, 4, 2, 2, -1, 3};
    for (int spra = 0; spra < 8; ++spra)
        EXPECT_EQ(txio::FixedOperandSize(txio::SprmOperandFormOf(static_cast<uint16_t>((spra << 13) | 0x0123))),
                  expected[spra])
            << spra;
}

TEST(GrpprlWriter, FixedSprmsWriteCodeAndLowOperandBytes) {
    struct Case {
        uint16_t sprm;
        uint32_t value;
        Bytes bytes;
    };
    // The spra decides how many low bytes of the value are kept, lowest first: 0x4A43 has spra 2,
    // so 0x12345678 is cut to 78 56, while 0xF614 has spra 7 and writes 768 as 00 03 00.
    const Case cases[] = {
        {0x0855, 1, {0x55, 0x08, 0x01}},
        {0x6A03, 1234567890, {0x03, 0x6A, 0xD2, 0x02, 0x96, 0x49}},
        {0xF614, 768, {0x14, 0xF6, 0x00, 0x03, 0x00}},
        {0x4A43, 0x12345678, {0x43, 0x4A, 0x78, 0x56}},
    };
    for (const auto& c : cases) {
        txio::GrpprlWriter w;
        w.AddSprm(c.sprm, c.value);
        EXPECT_EQ(w.main(), c.bytes) << std::hex << c.sprm;
        EXPECT_TRUE(w.extension().empty());
    }
}

TEST(GrpprlWriter, VariableSprmsCarryTheirLengthHeader) {
    Bytes data(300, 0xAB);
    txio::GrpprlWriter tabs;
    // 300 does not fit in a count byte, so the count is held at 0xFF while the whole operand still
    // follows: 2 + 1 + 300 = 303 bytes.
    tabs.AddSprmVariable(0xC615, data.data(), 300);
    ASSERT_EQ(tabs.main().size(), 303u);
    EXPECT_EQ(Bytes(tabs.main().begin(), tabs.main().begin() + 3), (Bytes{0x15, 0xC6, 0xFF}));

    txio::GrpprlWriter table;
    // This code takes a 16-bit count that is one more than the operand length: 10 bytes give
    // 0x000B, and 2 + 2 + 10 = 14 in all.
    table.AddSprmVariable(0xD608, data.data(), 10);
    EXPECT_EQ(Bytes(table.main().begin(), table.main().begin() + 4), (Bytes{0x08, 0xD6, 0x0B, 0x00}));
    EXPECT_EQ(table.main().size(), 14u);

    txio::GrpprlWriter table10;
    table10.AddSprmVariable(0xD606, data.data(), 2);
    EXPECT_EQ(table10.main(), (Bytes{0x06, 0xD6, 0x03, 0x00, 0xAB, 0xAB}));

    txio::GrpprlWriter other;
    // An ordinary counted code stores the exact length in one byte, and the chosen list alone
    // receives it.
    other.AddSprmVariable(0xD620, data.data(), 7, txio::GrpprlWriter::kExtension);
    EXPECT_TRUE(other.main().empty());
    EXPECT_EQ(Bytes(other.extension().begin(), other.extension().begin() + 3), (Bytes{0x20, 0xD6, 0x07}));
    EXPECT_EQ(other.extension().size(), 10u);
}

TEST(GrpprlWriter, IstdKeepsTwelveBitsAndAppendsOnly) {
    txio::GrpprlWriter w;
    // 0x1234 loses its top four bits and becomes 0x0234, written low byte first.
    w.AppendIstd(0x1234);
    w.AddSprm(0x0835, 1);
    // The same code again with another value: both entries must remain, in call order, with no
    // replacing of the earlier one.
    w.AddSprm(0x0835, 0);
    EXPECT_EQ(w.main(), (Bytes{0x34, 0x02, 0x35, 0x08, 0x01, 0x35, 0x08, 0x00}));
}

}  // namespace
