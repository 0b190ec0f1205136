// The encoding of property-modifier lists.
#include "model/grpprl_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GrpprlWriter, OperandSizeFollowsTheSpra) {
    const int expected[8] = {1, 1, 2, 4, 2, 2, -1, 3};
    for (int spra = 0; spra < 8; ++spra)
        EXPECT_EQ(txio::SprmOperandSize(static_cast<uint16_t>((spra << 13) | 0x0123)), expected[spra]) << spra;
}

TEST(GrpprlWriter, FixedSprmsWriteCodeAndLowOperandBytes) {
    struct Case {
        uint16_t sprm;
        uint32_t value;
        Bytes bytes;
    };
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
    tabs.AddSprmVariable(0xC615, data.data(), 300);
    ASSERT_EQ(tabs.main().size(), 303u);
    EXPECT_EQ(Bytes(tabs.main().begin(), tabs.main().begin() + 3), (Bytes{0x15, 0xC6, 0xFF}));

    txio::GrpprlWriter table;
    table.AddSprmVariable(0xD608, data.data(), 10);
    EXPECT_EQ(Bytes(table.main().begin(), table.main().begin() + 4), (Bytes{0x08, 0xD6, 0x0B, 0x00}));
    EXPECT_EQ(table.main().size(), 14u);

    txio::GrpprlWriter other;
    other.AddSprmVariable(0xD620, data.data(), 7, txio::GrpprlWriter::kExtension);
    EXPECT_TRUE(other.main().empty());
    EXPECT_EQ(Bytes(other.extension().begin(), other.extension().begin() + 3), (Bytes{0x20, 0xD6, 0x07}));
    EXPECT_EQ(other.extension().size(), 10u);
}

TEST(GrpprlWriter, IstdKeepsTwelveBitsAndAppendsOnly) {
    txio::GrpprlWriter w;
    w.AppendIstd(0x1234);
    w.AddSprm(0x0835, 1);
    w.AddSprm(0x0835, 0);
    EXPECT_EQ(w.main(), (Bytes{0x34, 0x02, 0x35, 0x08, 0x01, 0x35, 0x08, 0x00}));
}

// Whole sprms only, whatever their operand kind: a count byte, the 16-bit count of the table definition,
// the tab-stop change whose count 255 gives way to its own counts.
TEST(SprmLength, KnowsEveryOperandKind) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t length;
    };
    const Case cases[] = {
        {"byte", {0x35, 0x08, 0x01}, 3},
        {"three bytes", {0x03, 0xF2, 0x01, 0xE0, 0x10}, 5},
        {"count byte", {0xFF, 0xC5, 0x01, 0x00}, 4},
        {"table definition", {0x08, 0xD6, 0x03, 0x00, 0xAA, 0xBB}, 6},
        {"tab change with count 255", {0x15, 0xC6, 0xFF, 0x01, 1, 2, 3, 4, 0x01, 5, 6, 7}, 12},
        {"cut operand", {0x43, 0x4A, 0x18}, 0},
        {"cut count", {0xFF, 0xC5, 0x05, 0x02}, 0},
        {"cut tab change", {0x15, 0xC6, 0xFF, 0x02, 1, 2, 3, 4}, 0},
        {"one byte", {0x35}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(txio::SprmLength(c.bytes.data(), uint32_t(c.bytes.size())), c.length) << c.name;
}

}  // namespace
