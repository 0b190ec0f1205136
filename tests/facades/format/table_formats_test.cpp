// The row, cell and table-position formats: each setter's field, its side rules and presence mark, Clear,
// Clone and the slash-header patterns, read through the records the table builder reads.
#include "model/format/table_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/format/sprm_catalogue.h"
#include "model/format/sprm_iterator.h"
#include "model/format/table_decoding.h"
#include "model/format/table_properties.h"
#include "model/grpprl_writer.h"
#include "model/object_base.h"

namespace {

using txio::CellFormatRecordOf;
using txio::RowFormatRecordOf;
using txio::TablePositionRecordOf;

// The presence bit of a field's first mark.
template <class F>
uint64_t Bit(F f) {
    // The one is widened to 64 bits before the shift, so marks from 32 up work too; the enumerator
    // has to stay below 64.
    return uint64_t(1) << unsigned(f);
}

// Releases its pointer at the end of the scope and skips a null one, so an object whose creation
// failed does no harm in the destructor.
template <class I>
struct Owned {
    I* p = nullptr;
    ~Owned() {
        if (p != nullptr) p->Release();
    }
    I* operator->() const { return p; }
};

// There are two row and two cell formats so that a test can compare two ways of setting a field or
// clone one object into another.
struct TableFormats : ::testing::Test {
    void SetUp() override {
        TxioFactory* f = TheTxioFactory();
        ASSERT_EQ(f->get_RowFormat(&row.p), S_OK);
        ASSERT_EQ(f->get_RowFormat(&row2.p), S_OK);
        ASSERT_EQ(f->get_CellFormat(&cell.p), S_OK);
        ASSERT_EQ(f->get_CellFormat(&cell2.p), S_OK);
        ASSERT_EQ(f->get_TablePosition(&pos.p), S_OK);
    }
    // These three look the record up at each call and give a reference to the live one, so a put
    // shows in the next read. The lookup answers null for a foreign object, so they may be used
    // only on the fixture's own formats.
    const txio::RowFormatRecord& R() const { return *RowFormatRecordOf(row.p); }
    const txio::CellFormatRecord& C() const { return *CellFormatRecordOf(cell.p); }
    const txio::TablePositionRecord& P() const { return *TablePositionRecordOf(pos.p); }

    Owned<TxioRowFormat> row, row2;
    Owned<TxioCellFormat> cell, cell2;
    Owned<TxioTablePosition> pos;
};

TEST_F(TableFormats, NewObjectsHaveDefaultsAndNoPresence) {
    EXPECT_FALSE(R().present.Any());
    // An untouched border has a second word of 0. That differs from a border put as none, which
    // holds 0xFFFFFFFF there.
    EXPECT_EQ(R().values.borders[0].cv, txio::kAutoColor);
    EXPECT_EQ(R().values.borders[0].second(), 0u);
    // Several defaults are not zero, so zeroing a record does not give a new one: the width is
    // 360, the column span 1, and overlap is allowed.
    EXPECT_EQ(C().values.preferredWidth, 360);
    EXPECT_EQ(C().values.colSpan, 1);
    EXPECT_EQ(C().values.shading.ipat, txio::kShdNotSet);
    EXPECT_EQ(P().values.canOverlap, 1);
    EXPECT_FALSE(P().present.Any());
    EXPECT_FALSE(C().present.Any());
}

TEST_F(TableFormats, RowSideRules) {
    // A width without a type gets unit code 3. Putting the type afterwards changes the code to 2.
    row->put_PreferredWidth(5000);
    EXPECT_EQ(R().values.preferredWidth.fts, 3);
    EXPECT_EQ(R().values.preferredWidth.value, 5000);
    row->put_PreferredType(txioPreferredWidthPercent);
    EXPECT_EQ(R().values.preferredWidth.fts, 2);
    // The whole mask is compared, which proves that width and type share one mark and that neither
    // put set another.
    EXPECT_EQ(R().present.bits, Bit(txio::RowField::preferredWidth));

    // A height alone brings rule 1 with it, but a rule put earlier stays: row2 keeps the 2 of
    // txioFrameExact after its height is put.
    row->put_Height(400);
    EXPECT_EQ(R().values.height.rule, 1);
    row2->put_HeightRule(txioFrameExact);
    row2->put_Height(400);
    EXPECT_EQ(RowFormatRecordOf(row2.p)->values.height.rule, 2);

    row->put_Header(1);
    row->put_CantSplit(1);
    // Putting 0 takes the value back but not the mark, so an explicit no can be told from a
    // property that was never set.
    row->put_CantSplit(0);
    EXPECT_EQ(R().values.header, 1);
    EXPECT_EQ(R().values.cantSplit, 0);
    EXPECT_TRUE(R().Has(txio::RowField::header));
    EXPECT_TRUE(R().Has(txio::RowField::cantSplit));

    TxioBorder none{};
    // Each side of a row has its own mark, counted from the first border mark: the top put leaves
    // the left side unmarked.
    row->put_BorderTop(none);
    EXPECT_EQ(R().values.borders[0].second(), 0xFFFFFFFFu);
    EXPECT_TRUE(R().Has(txio::RowField::borders, txio::kRowTop));
    EXPECT_FALSE(R().Has(txio::RowField::borders, txio::kRowLeft));
    EXPECT_EQ(row->put_BorderDiagonalDown(none), E_NOTIMPL);
}

// Two rows, one set through each name, must end up the same in unit, value and marks. Comparing
// the marks shows that the table indent leaves no trace of its own.
TEST_F(TableFormats, TableIndentIsLeftIndent) {
    row->put_TableIndent(200);
    row2->put_LeftIndent(200);
    const auto& a = R();
    const auto& b = *RowFormatRecordOf(row2.p);
    EXPECT_EQ(a.values.leftIndent.fts, b.values.leftIndent.fts);
    EXPECT_EQ(a.values.leftIndent.value, b.values.leftIndent.value);
    EXPECT_EQ(a.present.bits, b.present.bits);
}

TEST_F(TableFormats, ClearKeepsPresenceCloneCopiesAll) {
    cell->put_FitText(1);
    cell->put_SlashHeaderStyle(2);
    // Clear resets the values and drops the diagonal lines but leaves the marks, so fitText now
    // counts as set to 0.
    cell->Clear();
    EXPECT_EQ(C().values.fitText, 0);
    EXPECT_TRUE(C().Has(txio::CellField::fitText));
    EXPECT_TRUE(C().diagonals.empty());

    cell2->put_SlashHeaderStyle(8);
    cell2->put_Orientation(txioTextOrientationUpward);
    // The argument is the source: cell takes the three lines of style 8 and the orientation code 3
    // from cell2. Cloning from itself or from null is refused.
    EXPECT_EQ(cell->Clone(cell2.p), S_OK);
    EXPECT_EQ(C().diagonals.size(), 3u);
    EXPECT_EQ(C().values.orientation, 3);
    EXPECT_EQ(cell->Clone(cell.p), E_INVALIDARG);
    EXPECT_EQ(cell->Clone(nullptr), E_INVALIDARG);
    row->put_Alignment(txioAlignRowCenter);
    EXPECT_EQ(row2->Clone(row.p), S_OK);
    EXPECT_EQ(RowFormatRecordOf(row2.p)->values.alignment, 1);
    EXPECT_EQ(row->Clone(row.p), E_INVALIDARG);
}

TEST_F(TableFormats, OrientationCodes) {
    const struct {
        int32_t in;
        uint8_t code;
    } cases[] = {{0, 0}, {1, 13}, {2, 3}, {3, 5}, {4, 8}, {5, 9}, {9, 0}, {-1, 0}};
    // The stored codes do not follow the order of the inputs, hence the table. Values outside it,
    // such as 9 and -1, are stored as 0, the same as orientation 0.
    for (const auto& c : cases) {
        cell->put_Orientation(TxioTextOrientation(c.in));
        EXPECT_EQ(C().values.orientation, c.code) << c.in;
    }
}

TEST_F(TableFormats, SlashHeaders) {
    UINT n = 0;
    ASSERT_EQ(cell->put_SlashHeaderStyle(6), S_OK);
    cell->get_SlashHeaderCount(&n);
    EXPECT_EQ(n, 3u);
    // The styles run from 1 to 8. A refused one must leave the lines of style 6 in place, which
    // the unchanged count of 3 shows.
    EXPECT_EQ(cell->put_SlashHeaderStyle(0), E_FAIL);
    EXPECT_EQ(cell->put_SlashHeaderStyle(9), E_FAIL);
    cell->get_SlashHeaderCount(&n);
    EXPECT_EQ(n, 3u);

    TxioDiagonal out[3] = {};
    // The call takes the address of a pointer to the caller's array, so a separate pointer
    // variable is needed. Asking for 2 lines when 3 are held fails instead of filling part of the
    // array.
    TxioDiagonal* arr = out;
    EXPECT_EQ(cell->get_SlashHeaderContent(2, &arr), E_FAIL);
    EXPECT_EQ(cell->get_SlashHeaderContent(3, nullptr), E_FAIL);
    ASSERT_EQ(cell->get_SlashHeaderContent(3, &arr), S_OK);
    // The ends of the three lines of style 6, in the order they are stored. The pattern also
    // supplies the look: type 1, width 4 and the automatic colour.
    const UINT expected[3][2] = {{2500, 17500}, {2500, 15000}, {7500, 15000}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].from, expected[i][0]);
        EXPECT_EQ(out[i].to, expected[i][1]);
        EXPECT_EQ(out[i].brc.borderType, 1);
        EXPECT_EQ(out[i].brc.dptLineWidth, 4u);
        EXPECT_EQ(out[i].brc.crFore, txio::kAutoColor);
    }

    // A line as given, type 0 included, with its flags back as they went in.
    TxioDiagonal d{0x10001388, 15000, {TxioBorderType(0), 0x00FF00, 6, 3, 1, 1}};
    EXPECT_EQ(cell->put_SlashHeaderStyle2(&d), S_OK);
    EXPECT_EQ(cell->put_SlashHeaderStyle2(nullptr), E_INVALIDARG);
    // Only the low 16 bits of an end are kept: 0x10001388 becomes 0x1388, which is 5000.
    EXPECT_EQ(C().diagonals.back().from, 5000);
    // The word packs width 6 in the lowest byte, type 0 in the next, and then 0x63, which is the
    // space of 3 plus 0x60 for the two flags.
    EXPECT_EQ(C().diagonals.back().brc.second(), 0x00630006u);
    // The single line was added behind the three of style 6, so four are now held and the new one
    // has index 3.
    TxioDiagonal four[4] = {};
    arr = four;
    ASSERT_EQ(cell->get_SlashHeaderContent(4, &arr), S_OK);
    EXPECT_EQ(four[3].brc.dptSpace, 3u);
    EXPECT_EQ(four[3].brc.fShadow, 1);
    EXPECT_EQ(four[3].brc.fFrame, 1);
}

// The same none border is stored in two ways: a diagonal gets the word 0, like an untouched one,
// and an outer side gets 0xFFFFFFFF. Both puts go through, and the diagonal is marked as present
// even though it stores no line.
TEST_F(TableFormats, CellDiagonalBorderNoneIsNoLine) {
    TxioBorder none{};
    cell->put_BorderDiagonalDown(none);
    cell->put_BorderTop(none);
    EXPECT_EQ(C().values.borders[txio::kCellDiagonalDown].second(), 0u);
    EXPECT_EQ(C().values.borders[txio::kCellTop].second(), 0xFFFFFFFFu);
    EXPECT_TRUE(C().Has(txio::CellField::borders, txio::kCellDiagonalDown));
    // The record holds the opposite of what is put: word wrap 0 becomes noWrap 1.
    cell->put_WordWrap(0);
    EXPECT_EQ(C().values.noWrap, 1);
}

TEST_F(TableFormats, PositionSpecialValues) {
    // A position goes either into the special field or into the absolute one, under a single mark.
    // -8 is a special value, while its neighbour -9 is an ordinary distance and clears the special
    // field again.
    pos->put_HorizontalPosition(-8);
    EXPECT_EQ(P().values.horizontal.special, -8);
    EXPECT_EQ(P().values.horizontal.absolute, 0);
    EXPECT_EQ(P().present.bits, Bit(txio::PositionField::horizontal));
    pos->put_HorizontalPosition(-9);
    EXPECT_EQ(P().values.horizontal.absolute, -9);
    EXPECT_EQ(P().values.horizontal.special, 0);
    pos->put_VerticalPosition(-20);
    EXPECT_EQ(P().values.vertical.special, -20);
    pos->put_HorizontalPosition(-20);  // special only vertically
    EXPECT_EQ(P().values.horizontal.absolute, -20);
    pos->put_RelativeVerticalPosition(txioRelativeVerticalPositionParagraph);
    pos->put_RelativeHorizontalPosition(txioRelativeHorizontalPositionMargin);
    EXPECT_EQ(P().values.anchors.vertical, 2);
    EXPECT_EQ(P().values.anchors.horizontal, 1);
    // Overlap shows that Clear restores defaults and not zeros: the 0 put here goes back to 1,
    // with its mark kept. The anchors go back to 0.
    pos->put_CanOverlap(0);
    pos->Clear();
    EXPECT_EQ(P().values.canOverlap, 1);
    EXPECT_EQ(P().values.anchors.vertical, 0);
    EXPECT_EQ(P().values.anchors.horizontal, 0);
    EXPECT_TRUE(P().Has(txio::PositionField::canOverlap));
}

// The file holds each of the two positions in one field, a special value or a distance: the later put
// wins, clearing the other, and the saved sprms and the read-only view say the same.
TEST_F(TableFormats, LaterPositionPutWinsInTheFileAndTheView) {
    // The pairs cover special then distance, distance then special, and special then special, for
    // both directions.
    const struct {
        bool vertical;
        LONG first, second;
    } cases[] = {
        {false, -8, 1440}, {false, 1440, -8}, {false, -4, -16}, {false, -12, -9},
        {true, -20, 720},  {true, 720, -4},   {true, -16, -20}, {true, -8, -24},
    };
    for (const auto& c : cases) {
        // A new object for each pair, so that nothing left by an earlier pair can decide the
        // result.
        Owned<TxioTablePosition> p;
        ASSERT_EQ(TheTxioFactory()->get_TablePosition(&p.p), S_OK);
        const auto put = [&](LONG v) { return c.vertical ? p->put_VerticalPosition(v) : p->put_HorizontalPosition(v); };
        put(c.first);
        put(c.second);
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.first << " then "
                                        << c.second);

        Owned<TxioTablePositionRo> view;
        ASSERT_EQ(p->get_TxioTablePositionRo(&view.p), S_OK);
        LONG shown = 0;
        EXPECT_EQ(c.vertical ? view->get_VerticalPosition(&shown) : view->get_HorizontalPosition(&shown), S_OK);
        EXPECT_EQ(shown, c.second);

        // The values are written as sprms and read back with the iterator, to see what a saved
        // file would hold.
        txio::GrpprlWriter w;
        txio::AppendTablePositionSprms(w, TablePositionRecordOf(p.p)->values);
        std::vector<LONG> saved;
        txio::SprmRef sprm;
        for (txio::SprmIterator it(w.main().data(), uint32_t(w.main().size())); it.Next(sprm);)
            if (sprm.code == (c.vertical ? txio::sprmPDyaAbs : txio::sprmPDxaAbs))
                saved.push_back(int16_t(sprm.operand[0] | sprm.operand[1] << 8));
        // Comparing with a list of one element also fails if both values were written. The operand
        // is two bytes, low byte first, taken as signed: A0 05 gives 1440 and F8 FF gives -8.
        EXPECT_EQ(saved, std::vector<LONG>{c.second});
    }
}

// A row list read back from a file whose position sprm comes twice shows the later one, whichever kind.
TEST(TablePositionDecoding, LaterPositionSprmWins) {
    const struct {
        uint16_t sprm;
        int16_t first, second;
    } cases[] = {{txio::sprmTDxaAbs, -8, 1440},
                 {txio::sprmTDxaAbs, 1440, -8},
                 {txio::sprmTDyaAbs, -20, 720},
                 {txio::sprmTDyaAbs, 720, -4}};
    for (const auto& c : cases) {
        txio::GrpprlWriter w;
        // The cast keeps the bits of a negative value, so -8 is written as 0xFFF8 and the parser
        // has to restore the sign.
        w.AddSprm(c.sprm, uint16_t(c.first));
        w.AddSprm(c.sprm, uint16_t(c.second));
        txio::TablePositionRecord rec;
        txio::ParseTablePosition(w.main().data(), uint32_t(w.main().size()), rec);
        Owned<TxioTablePositionRo> view;
        // This view reads a local record with no format object behind it. The record is declared
        // first and so outlives the view.
        view.p = txio::NewTablePositionRo(&rec, nullptr);
        LONG shown = 0;
        EXPECT_EQ(c.sprm == txio::sprmTDyaAbs ? view->get_VerticalPosition(&shown)
                                              : view->get_HorizontalPosition(&shown),
                  S_OK);
        EXPECT_EQ(shown, c.second) << c.first << " then " << c.second;
    }
}

// The lookup checks what kind of object it was given before it hands out a record, so a wrong
// interface pointer gives null and not a record of another layout.
TEST_F(TableFormats, RecordsOnlyOfOwnObjects) {
    EXPECT_EQ(RowFormatRecordOf(nullptr), nullptr);
    // A cell format asked for a row's record answers nothing.
    EXPECT_EQ(RowFormatRecordOf(reinterpret_cast<TxioRowFormat*>(cell.p)), nullptr);
}

}  // namespace
