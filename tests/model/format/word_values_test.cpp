// The Word value encoders: ico matching, BRC/BRC80, SHD/SHD80, TC80, DTTM and the column arithmetic.
#include "model/format/word_values.h"
#include "model/format/table_widths.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace txio;
using Bytes = std::vector<uint8_t>;

template <size_t N>
Bytes B(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

TEST(WordValues, IcoFromColor) {
    struct Case {
        uint32_t color;
        int ico;
    } cases[] = {
        {0x00FF0000, 2},   // blue
        {0x00000001, 1},   // black, distance 1
        {0x00000040, 1},   // as far from black as from dark red: the lower ico wins
        {0x00000041, 13},  // nearer to dark red
        {0x01000006, 6},   // index colour: the low byte is the ico
        {0xFF000000, 0},   // automatic
        {0x00FEFEFE, 8},   // near white
    };
    for (const auto& c : cases) EXPECT_EQ(IcoFromColor(c.color), c.ico) << std::hex << c.color;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(IcoFromColor(kIcoPalette[i]), i + 1) << i;
    EXPECT_EQ(NearestIco(0x123456, kIcoPalette, 0), 0);
    EXPECT_EQ(NearestIco(0x123456, kIcoPalette, -3), 0);
}

TEST(WordValues, BrcAndBrc80) {
    // No border: the nil BRC, and the nil BRC80 from it.
    Brc none = EncodeBrc({0, 0x0000FF, 8, 2, 1, 1});
    EXPECT_EQ(B(none.bytes()), (Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(EncodeBrc80(none), kNilBrc80);

    // A single red border, width 8, space 2, with shadow.
    Brc red = EncodeBrc({1, 0x0000FF, 8, 2, 1, 0});
    EXPECT_EQ(B(red.bytes()), (Bytes{0xFF, 0x00, 0x00, 0x00, 0x08, 0x01, 0x22, 0x00}));
    EXPECT_EQ(EncodeBrc80(red), 0x22060108u);

    // Fields are masked to their widths: width 0x1FF keeps its low byte, space 33 keeps 1, flags bit 0.
    Brc masked = EncodeBrc({0x103, 0x00FFFFFF, 0x1FF, 33, 3, 3});
    EXPECT_EQ(B(masked.bytes()), (Bytes{0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x03, 0x61, 0x00}));
    EXPECT_EQ(EncodeBrc80(masked), 0x610803FFu);

    // A BRC whose second word is 0 gives BRC80 0, ico included.
    Brc zero;
    zero.cv = 0x0000FF;
    EXPECT_EQ(EncodeBrc80(zero), 0u);
}

TEST(WordValues, BorderPairOfNoBorderIsZeroNotNil) {
    BorderPair none = EncodeBorderPair({0, 0x0000FF, 8, 2, 1, 1});
    EXPECT_EQ(none.brc80, 0u);
    EXPECT_EQ(B(none.brc.bytes()), (Bytes{0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}));

    BorderPair autoColour = EncodeBorderPair({3, kAutoColor, 4, 0, 0, 0});
    EXPECT_EQ(autoColour.brc80, 0x00000304u);
    EXPECT_EQ(B(autoColour.brc.bytes()), (Bytes{0x00, 0x00, 0x00, 0xFF, 0x04, 0x03, 0x00, 0x00}));

    // A border whose type has only its high byte set is not a none border: its BRC keeps the colour, and
    // the BRC80 names the same colour although the rest of its second word is 0.
    BorderPair highType = EncodeBorderPair({0x100, 0x0000FF, 0, 0, 0, 0});
    EXPECT_EQ(B(highType.brc.bytes()), (Bytes{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(highType.brc80, 0x00060000u);
}

TEST(WordValues, Shading) {
    Shd shd = ShdFromShading({0x0000FF, 0x00FFFF, 1});
    EXPECT_EQ(B(shd.bytes()), (Bytes{0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(EncodeShd80(shd), 0x04E6);  // red 6, yellow 7 << 5, ipat 1 << 10
    EXPECT_EQ(EncodeShd80(ShdFromShading({kAutoColor, kAutoColor, 0x45})), 5 << 10);  // ipat keeps 6 bits

    Shd row = ShdFromShading({0x000000, 0xFFFFFF, 2});
    Shd unset = ShdFromShading({0, 0, kShdNotSet});
    EXPECT_EQ(DefaultShd(unset, row).ipat, 2);
    EXPECT_EQ(DefaultShd(shd, row).ipat, 1);
    EXPECT_TRUE(IsAutomaticShd(ShdFromShading({kAutoColor, kAutoColor, 0})));
    EXPECT_FALSE(IsAutomaticShd(ShdFromShading({kAutoColor, kAutoColor, 1})));
    EXPECT_FALSE(IsAutomaticShd(ShdFromShading({0, kAutoColor, 0})));
}

TEST(WordValues, Tc80) {
    const struct {
        uint32_t code;
        uint16_t flow;
    } flows[] = {{0, 0}, {13, 5}, {3, 3}, {5, 1}, {8, 4}, {9, 5}, {1, 0}, {2, 0}};
    for (const auto& f : flows) EXPECT_EQ(TextFlowOfOrientationCode(f.code), f.flow) << f.code;

    Tc80Cell cell{};
    cell.horizontalMerge = 3;
    cell.orientationCode = 8;  // text flow 4
    cell.verticalMerge = 1;
    cell.verticalAlignment = 2;
    cell.fitText = 1;
    cell.noWrap = 1;
    cell.top = EncodeBrc({1, 0x0000FF, 8, 0, 0, 0});
    cell.left = EncodeBrc({0, 0, 0, 0, 0, 0});
    auto tc = EncodeTc80(cell);
    // fFirstMerged alone for the first cell of a merge across (1) | 4 << 2 | 1 << 5 | 2 << 7 | 1 << 12 | 1 << 13
    EXPECT_EQ(tc[0] | tc[1] << 8, 0x3131);
    EXPECT_EQ(tc[2] | tc[3] << 8, 0);
    EXPECT_EQ(Bytes(tc.begin() + 4, tc.begin() + 8), (Bytes{0x08, 0x01, 0x06, 0x00}));
    EXPECT_EQ(Bytes(tc.begin() + 8, tc.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(tc.begin() + 12, tc.end()), Bytes(8, 0));  // second word 0: BRC80 0

    cell.horizontalMerge = 7;  // masked fields do not spill into their neighbours
    cell.orientationCode = 0;
    cell.verticalMerge = 0;
    cell.verticalAlignment = 0;
    cell.fitText = 2;
    cell.noWrap = 0;
    tc = EncodeTc80(cell);
    EXPECT_EQ(tc[0] | tc[1] << 8, 1);

    // The host's merge values as the two merge bits and back: a covered cell carries fMerged alone.
    const struct {
        uint32_t merge;
        uint16_t bits;
        uint8_t readBack;
    } merges[] = {{txioTcHoriNoneMerged, 0, 0},
                  {txioTcHoriFirstMerge, 1, txioTcHoriFirstMerge},
                  {txioTcHoriMerged, 2, txioTcHoriMerged}};
    for (const auto& m : merges) {
        cell.horizontalMerge = m.merge;
        tc = EncodeTc80(cell);
        EXPECT_EQ(tc[0] & 3, m.bits) << m.merge;
        EXPECT_EQ(HorizontalMergeOfTc80(uint16_t(tc[0] | tc[1] << 8)), m.readBack) << m.merge;
    }
    EXPECT_EQ(HorizontalMergeOfTc80(3), txioTcHoriFirstMerge);  // both bits, as earlier files hold them
}

TEST(WordValues, TableWidths) {
    EXPECT_EQ(TableWidth({kFtsPercent, 5000}), 8640);
    EXPECT_EQ(TableWidth({kFtsPercent, 2500}), 4320);
    EXPECT_EQ(TableWidth({kFtsTwips, 7000}), 7000);
    EXPECT_EQ(TableWidth({1, 7000}), 8640);
    EXPECT_EQ(TableLeftEdge({kFtsTwips, -108}), -108);
    EXPECT_EQ(TableLeftEdge({kFtsPercent, 200}), 0);

    RowWidths row;
    row.preferred = {kFtsTwips, 1000};
    row.preferredCellWidthType = kFtsPercent;
    std::vector<CellWidths> cells(2);
    cells[0].preferredWidth = 1;
    cells[1].preferredWidth = 2;
    EXPECT_EQ(CellBoundaries(row, cells), (std::vector<int16_t>{0, 333, 999}));  // truncating division

    // Outer paddings: the first cell's own left padding, else the row's; likewise on the right.
    row.leftPadding = {kFtsTwips, 100};
    row.rightPadding = {kFtsTwips, 50};
    cells[1].rightPadding = {kFtsTwips, 200};
    row.leftIndent = {kFtsTwips, 30};
    EXPECT_EQ(CellBoundaries(row, cells), (std::vector<int16_t>{30, 30 + 433, 30 + 433 + 866}));

    // Twips mode: each cell keeps its width.
    row.preferredCellWidthType = kFtsTwips;
    EXPECT_EQ(CellBoundaries(row, cells), (std::vector<int16_t>{30, 31, 33}));

    // Percent widths summing to 0 have no proportion: the cells keep their widths instead of dividing by 0.
    row.preferredCellWidthType = kFtsPercent;
    cells[0].preferredWidth = 0;
    cells[1].preferredWidth = 0;
    EXPECT_EQ(CellBoundaries(row, cells), (std::vector<int16_t>{30, 30, 30}));
    cells[0].preferredWidth = 5;
    cells[1].preferredWidth = -5;
    EXPECT_EQ(CellBoundaries(row, cells), (std::vector<int16_t>{30, 35, 30}));

    // The first cell of a merge across reaches over the cells it covers, which lie at its right boundary
    // with no width; a covered cell after no first cell keeps its width.
    std::vector<CellWidths> merged(5);
    for (auto& c : merged) c.preferredWidth = 100;
    merged[4].preferredWidth = 50;
    merged[0].merged = true;
    merged[1].firstMerged = true;
    merged[2].merged = merged[3].merged = true;
    row.preferredCellWidthType = kFtsTwips;
    EXPECT_EQ(CellBoundaries(row, merged), (std::vector<int16_t>{30, 130, 430, 430, 430, 480}));

    // Products beyond 32 bits are exact.
    RowWidths wide;
    wide.preferred = {kFtsTwips, 30000};
    wide.preferredCellWidthType = kFtsPercent;
    std::vector<CellWidths> big(2);
    big[0].preferredWidth = 100000;
    big[1].preferredWidth = 100000;
    EXPECT_EQ(CellWidthsOf(wide, big), (std::vector<int16_t>{15000, 15000}));
    EXPECT_TRUE(CellBoundaries(wide, {}).size() == 1);
}

TEST(WordValues, DttmFromDate) {
    // 2011-03-15 14:30, a Tuesday.
    EXPECT_EQ(DttmFromDate(40617.604166666664), 0x46F37B9Eu);
    // 1900-01-01 00:00, a Monday: year field 0.
    EXPECT_EQ(DttmFromDate(2.0), 1u << 11 | 1u << 16 | 1u << 29);
    // 2100-12-31 23:59, a Friday: every field at or near its top.
    EXPECT_EQ(DttmFromDate(73415.0 + (23 * 60 + 59) / 1440.0),
              59u | 23u << 6 | 31u << 11 | 12u << 16 | 200u << 20 | 5u << 29);
    // A date the foundation kit cannot break down gives no date rather than stale bits.
    EXPECT_EQ(DttmFromDate(1e12), 0u);
}

}  // namespace
