// The read-only row, cell and table-position formats over the format objects: presence marks, the width
// and border conversions, the orientation codes, slash-header recognition, and views that outlive their
// format object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/format/table_records.h"
#include "model/object_base.h"

namespace {

// Holds one reference and gives it back once. The pointer is public so that the calls that hand
// out an interface can write straight into it; it has to be null at that point, or the reference
// held before would be lost without a Release.
template <class I>
struct Owned {
    I* p = nullptr;
    ~Owned() { reset(); }
    // Nulls the pointer after the Release, so a test can drop a reference early and the destructor
    // then finds nothing to release.
    void reset() {
        if (p != nullptr) p->Release();
        p = nullptr;
    }
    I* operator->() const { return p; }
};

// The views are taken in SetUp, while the formats are still empty, so a value put later in a test
// reaches a view only if the view reads its format at the time of the call. Members are destroyed
// in reverse order: the views go before the formats they read.
struct TableFormatViews : ::testing::Test {
    void SetUp() override {
        TxioFactory* f = TheTxioFactory();
        ASSERT_EQ(f->get_RowFormat(&row.p), S_OK);
        ASSERT_EQ(f->get_CellFormat(&cell.p), S_OK);
        ASSERT_EQ(f->get_TablePosition(&pos.p), S_OK);
        ASSERT_EQ(row->get_TxioRowFormatRo(&rowRo.p), S_OK);
        ASSERT_EQ(cell->get_TxioCellFormatRo(&cellRo.p), S_OK);
        ASSERT_EQ(pos->get_TxioTablePositionRo(&posRo.p), S_OK);
    }
    Owned<TxioRowFormat> row;
    Owned<TxioCellFormat> cell;
    Owned<TxioTablePosition> pos;
    Owned<TxioRowFormatRo> rowRo;
    Owned<TxioCellFormatRo> cellRo;
    Owned<TxioTablePositionRo> posRo;
};

// Every getter of a row view, by name, with what it answers into scratch space.
std::vector<std::pair<std::string, HRESULT>> AllRowGetters(TxioRowFormatRo* ro) {
    // Left uninitialised on purpose of the calls alone: only the HRESULTs are kept, as a getter
    // that fails may leave its variable unwritten.
    LONG l;
    TxioBorder b;
    TxioShading s;
    TxioPreferredWidthType t;
    TxioRowAlignment a;
    TxioFrameSizeRule r;
    // A braced list is evaluated from left to right, so the getters can share one variable for
    // each type and simply overwrite it.
    return {{"PreferredWidth", ro->get_PreferredWidth(&l)},
            {"PreferredType", ro->get_PreferredType(&t)},
            {"Alignment", ro->get_Alignment(&a)},
            {"Spacing", ro->get_Spacing(&l)},
            {"LeftIndent", ro->get_LeftIndent(&l)},
            {"TopPadding", ro->get_TopPadding(&l)},
            {"BottomPadding", ro->get_BottomPadding(&l)},
            {"LeftPadding", ro->get_LeftPadding(&l)},
            {"RightPadding", ro->get_RightPadding(&l)},
            {"BorderTop", ro->get_BorderTop(&b)},
            {"BorderLeft", ro->get_BorderLeft(&b)},
            {"BorderBottom", ro->get_BorderBottom(&b)},
            {"BorderRight", ro->get_BorderRight(&b)},
            {"BorderHorizontal", ro->get_BorderHorizontal(&b)},
            {"BorderVertical", ro->get_BorderVertical(&b)},
            {"Shading", ro->get_Shading(&s)},
            {"FixedLayout", ro->get_FixedLayout(&l)},
            {"CantSplit", ro->get_CantSplit(&l)},
            {"Header", ro->get_Header(&l)},
            {"PreferredCellWidthType", ro->get_PreferredCellWidthType(&t)},
            {"HeightRule", ro->get_HeightRule(&r)},
            {"Height", ro->get_Height(&l)},
            {"TableIndent", ro->get_TableIndent(&l)}};
}

// Without a put there is no presence mark, and each getter in the list answers E_FAIL rather than
// a default value. The name is streamed so that a failure tells which getter answered.
TEST_F(TableFormatViews, ANewRowFormatShowsNothing) {
    for (const auto& [name, hr] : AllRowGetters(rowRo.p)) EXPECT_EQ(hr, E_FAIL) << name;
    TxioBorder b;
    // A row has no diagonals, so these two answer E_NOTIMPL whatever is set, and for that reason
    // they are not in AllRowGetters.
    EXPECT_EQ(rowRo->get_BorderDiagonalDown(&b), E_NOTIMPL);
    EXPECT_EQ(rowRo->get_BorderDiagonalUp(&b), E_NOTIMPL);
    LONG v = 0;
    EXPECT_EQ(posRo->get_HorizontalPosition(&v), E_FAIL);
    EXPECT_EQ(posRo->get_VerticalPosition(&v), E_FAIL);
    // Clear differs between the views: the position view does not implement it, while the cell
    // view accepts the call.
    EXPECT_EQ(posRo->Clear(), E_NOTIMPL);
    EXPECT_EQ(cellRo->Clear(), S_OK);
    // The cell view tests no presence but its paddings'.
    EXPECT_EQ(cellRo->get_PreferredWidth(&v), S_OK);
    // 360 is the default of the cell record, returned although nothing was put.
    EXPECT_EQ(v, 360);
    EXPECT_EQ(cellRo->get_LeftPadding(&v), E_FAIL);
}

// Each value is put through the format after the view was made and then read through that same
// view.
TEST_F(TableFormatViews, TheViewFollowsItsFormat) {
    LONG v = 0;
    row->put_LeftPadding(120);
    ASSERT_EQ(rowRo->get_LeftPadding(&v), S_OK);
    EXPECT_EQ(v, 120);
    // Read back without its sign, the stored 0xFFFE would come out as 65534.
    row->put_PreferredWidth(-2);  // signed 16 bits
    ASSERT_EQ(rowRo->get_PreferredWidth(&v), S_OK);
    EXPECT_EQ(v, -2);
    row->put_Header(1);
    ASSERT_EQ(rowRo->get_Header(&v), S_OK);
    EXPECT_EQ(v, 1);
    // The table indent has no field of its own: it is stored as the left indent, so the other
    // getter shows the 200.
    row->put_TableIndent(200);
    ASSERT_EQ(rowRo->get_LeftIndent(&v), S_OK);
    EXPECT_EQ(v, 200);
}

// A border has three states for a reader: never put (E_FAIL), put as none (S_OK with type 0) and
// put as a line (S_OK with its own values).
TEST_F(TableFormatViews, BorderStates) {
    TxioBorder none{};
    TxioBorder red{TxioBorderType(1), 0x0000FF, 12, 3, 1, 0};
    row->put_BorderTop(none);
    row->put_BorderLeft(red);
    cell->put_BorderDiagonalDown(none);
    TxioBorder b{};
    ASSERT_EQ(rowRo->get_BorderTop(&b), S_OK);
    EXPECT_EQ(b.borderType, 0);
    // The border went in with colour 0 but comes back as 0xFF000000: a none border does not keep
    // the colour it was given.
    EXPECT_EQ(b.crFore, 0xFF000000u);
    EXPECT_EQ(b.dptLineWidth, 0u);
    ASSERT_EQ(rowRo->get_BorderLeft(&b), S_OK);
    EXPECT_EQ(b.borderType, 1);
    EXPECT_EQ(b.crFore, 0x0000FFu);
    EXPECT_EQ(b.dptLineWidth, 12u);
    EXPECT_EQ(b.dptSpace, 3u);
    EXPECT_EQ(b.fShadow, 1);
    EXPECT_EQ(rowRo->get_BorderBottom(&b), E_FAIL);         // never set
    EXPECT_EQ(cellRo->get_BorderDiagonalDown(&b), E_FAIL);  // a none diagonal stores no line
    EXPECT_EQ(cellRo->get_BorderTop(&b), E_FAIL);
}

TEST_F(TableFormatViews, OrientationSlashHeadersAndPositions) {
    TxioTextOrientation o{};
    // The value is translated on the way in and back on the way out: 4 is stored as code 8, and
    // the view has to turn that into 4 again.
    cell->put_Orientation(TxioTextOrientation(4));
    ASSERT_EQ(cellRo->get_Orientation(&o), S_OK);
    EXPECT_EQ(o, 4);

    // Starts at 99 so that the later check shows the failing getter writing 0 into it.
    UINT style = 99;
    EXPECT_EQ(cellRo->get_SlashHeaderStyle(&style), E_FAIL);  // no line
    EXPECT_EQ(style, 0u);
    // There is no Clear between the rounds, so each put has to replace the lines of the style
    // before it for the view to recognise the new one.
    for (UINT n = 1; n <= 8; ++n) {
        cell->put_SlashHeaderStyle(n);
        ASSERT_EQ(cellRo->get_SlashHeaderStyle(&style), S_OK);
        EXPECT_EQ(style, n);
    }
    // put_SlashHeaderStyle2 adds a line to those already there, so the lines of style 8 have to go
    // first.
    cell->Clear();
    // One line with the ends 5000 and 15000 is recognised as style 1 although its type, width and
    // colour were chosen freely: the ends decide, not the look of the line.
    TxioDiagonal line{5000, 15000, {TxioBorderType(3), 0x00FF00, 8, 0, 0, 0}};
    cell->put_SlashHeaderStyle2(&line);
    ASSERT_EQ(cellRo->get_SlashHeaderStyle(&style), S_OK);
    EXPECT_EQ(style, 1u);
    TxioDiagonal back{};
    ASSERT_EQ(cellRo->get_SlashHeaderStyle2(0, &back), S_OK);
    EXPECT_EQ(back.brc.borderType, 3);
    EXPECT_EQ(back.brc.crFore, 0x00FF00u);
    // The index counts from 0 and one line is held, so 1 is already past the end.
    EXPECT_EQ(cellRo->get_SlashHeaderStyle2(1, &back), E_FAIL);
    cell->Clear();
    // A line from 0 to 10000 fits none of the known patterns. The cell then has a line but no
    // style, and the getter answers as it does for no line at all.
    TxioDiagonal odd{0, 10000, line.brc};
    cell->put_SlashHeaderStyle2(&odd);
    style = 99;
    EXPECT_EQ(cellRo->get_SlashHeaderStyle(&style), E_FAIL);
    EXPECT_EQ(style, 0u);

    LONG v = 0;
    pos->put_HorizontalPosition(-12);
    ASSERT_EQ(posRo->get_HorizontalPosition(&v), S_OK);
    EXPECT_EQ(v, -12);
    pos->put_VerticalPosition(-300);
    ASSERT_EQ(posRo->get_VerticalPosition(&v), S_OK);
    EXPECT_EQ(v, -300);
    pos->put_RelativeHorizontalPosition(txioRelativeHorizontalPositionMargin);
    enumTxioRelativeHorizontalPosition rh{};
    ASSERT_EQ(posRo->get_RelativeHorizontalPosition(&rh), S_OK);
    EXPECT_EQ(rh, txioRelativeHorizontalPositionMargin);
    enumTxioRelativeVerticalPosition rv{};
    // The two anchors have separate presence marks, so putting the horizontal one does not make
    // the vertical one readable.
    EXPECT_EQ(posRo->get_RelativeVerticalPosition(&rv), E_FAIL);
}

TEST_F(TableFormatViews, NullOutPointers) {
    EXPECT_EQ(row->get_TxioRowFormatRo(nullptr), E_INVALIDARG);
    EXPECT_EQ(cell->get_TxioCellFormatRo(nullptr), E_INVALIDARG);
    EXPECT_EQ(pos->get_TxioTablePositionRo(nullptr), E_INVALIDARG);
    // With a height present, the null pointer is the one reason left for get_Height to fail.
    row->put_Height(10);
    EXPECT_EQ(rowRo->get_Height(nullptr), E_INVALIDARG);
    // No top border was put, yet the answer is E_INVALIDARG and not E_FAIL: the out pointer is
    // checked before the presence mark.
    EXPECT_EQ(rowRo->get_BorderTop(nullptr), E_INVALIDARG);
    EXPECT_EQ(cellRo->get_SlashHeaderStyle(nullptr), E_INVALIDARG);
    EXPECT_EQ(cellRo->get_SlashHeaderStyle2(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(cellRo->get_Dxa(nullptr), E_INVALIDARG);
    EXPECT_EQ(posRo->get_CanOverlap(nullptr), E_INVALIDARG);
}

// A view keeps its format object alive: the host may release the object first.
TEST_F(TableFormatViews, AViewOutlivesTheHostsReference) {
    row->put_Height(300);
    cell->put_FitText(1);
    pos->put_DistanceTop(77);
    // These were the references the test held. The reads below work only because each view has a
    // reference of its own to its format.
    row.reset();
    cell.reset();
    pos.reset();
    LONG v = 0;
    ASSERT_EQ(rowRo->get_Height(&v), S_OK);
    EXPECT_EQ(v, 300);
    ASSERT_EQ(cellRo->get_FitText(&v), S_OK);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(posRo->get_DistanceTop(&v), S_OK);
    EXPECT_EQ(v, 77);
}

}  // namespace
