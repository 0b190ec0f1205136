// The tables of a story read back through TxioTables, TxioTable and TxioRow and the read-only formats:
// every row, cell and position setter round trip, nesting, merged cells, slash headers, floating positions
// that split or join tables, index and count edges, and objects that outlive the collection.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "facades/document_builder.h"
#include "facades/dll_main.h"

namespace {

// Holds one COM-style reference and releases it when it goes out of scope, also when an ASSERT
// leaves the test early. It can't be copied, because two holders of the same pointer would both
// release it.
template <class I>
struct Owned {
    I* p = nullptr;
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { reset(); }
    void reset() {
        if (p != nullptr) p->Release();
        p = nullptr;
    }
    I* operator->() const { return p; }
    // Gives a getter the address to write to. The old reference is released first, since the
    // getter would overwrite the pointer and lose it; this lets one holder be filled again, as
    // SetUp does when a test runs it twice.
    I** out() {
        reset();
        return &p;
    }
};

// Sets up a fresh document and one reusable format object of each kind. The helpers append to the
// document in order, so a test builds its story as a sequence of calls and then reads it back
// through Tables. The document is a raw pointer rather than an Owned because TearDown checks the
// count its last Release returns.
struct ReadTables : ::testing::Test {
    void SetUp() override {
        // The model is a member and lasts for the whole test, while two of the tests create a
        // second or further document on it by calling TearDown and SetUp themselves. The save
        // state is therefore reset before a document is made.
        model.ResetSaveState();
        ASSERT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
        TxioFactory* f = TheTxioFactory();
        f->get_RowFormat(row.out());
        f->get_CellFormat(cell.out());
        f->get_ParagraphFormat(para.out());
        f->get_TablePosition(pos.out());
    }
    void TearDown() override {
        // Null means the test has already released the document itself. Otherwise a test that
        // calls TearDown by hand must call SetUp straight after, because doc keeps its old value
        // here and the framework calls TearDown once more at the end.
        if (doc != nullptr) {
            // Zero proves that nothing else holds a counted reference to the document. Tables,
            // rows or formats a test still keeps at this point must not add to its count.
            EXPECT_EQ(doc->Release(), 0u);
        }
    }

    // Appends a cell with one paragraph to the row that is open. Without a format it uses the
    // fixture's shared one, so a change to that format before the call shows up in the cell. The
    // text must end in \r: that last paragraph mark becomes the cell's end mark once the next cell
    // or the end of the table closes it.
    void Cell(const std::u16string& text, TxioCellFormat* format = nullptr, const TxioDiagonal* lines = nullptr,
              UINT count = 0) {
        ASSERT_EQ(doc->NewCell(format != nullptr ? format : cell.p, lines, count), S_OK);
        ASSERT_EQ(doc->NewParagraph(para.p), S_OK);
        Add(text);
    }
    // The length is counted in UTF-16 units, not bytes, and includes the trailing \r.
    void Add(const std::u16string& s) { ASSERT_EQ(doc->AddText(s.data(), UINT(s.size())), S_OK); }
    void Paragraph(const std::u16string& s) {
        ASSERT_EQ(doc->NewParagraph(para.p), S_OK);
        Add(s);
    }
    // The main story's tables.
    void Tables(Owned<TxioTables>& out) {
        // The story view is released when this helper returns, so the collection given to the
        // caller has to stay usable without it.
        Owned<TxioSubDocument> sub;
        ASSERT_EQ(doc->get_SubDocument(TxioSubDocumentType(0), sub.out()), S_OK);
        ASSERT_EQ(sub->get_Tables(out.out()), S_OK);
    }
    LONG Count(TxioTables* t) {
        // Starts at -1, which no real count can be, so a getter that reports success without
        // writing is noticed.
        LONG n = -1;
        EXPECT_EQ(t->get_count(&n), S_OK);
        return n;
    }
    // One template serves both levels: on a table get_count gives the rows, on a row it gives the
    // cells.
    template <class I>
    LONG CountOf(I* t) {
        LONG n = -1;
        EXPECT_EQ(t->get_count(&n), S_OK);
        return n;
    }

    txio::DocumentModel model;
    TxioDocument* doc = nullptr;
    Owned<TxioRowFormat> row;
    Owned<TxioCellFormat> cell;
    Owned<TxioParagraphFormat> para;
    Owned<TxioTablePosition> pos;
};

// Runs one getter and keeps its result together with the value. INT_MIN stands in the variable
// beforehand, so a getter that returns S_OK but writes nothing doesn't pass for a plausible number
// such as 0.
std::pair<HRESULT, LONG> Get(const std::function<HRESULT(LONG*)>& f) {
    LONG v = INT_MIN;
    const HRESULT hr = f(&v);
    return {hr, v};
}
// The same for getters that write an enum, widened to LONG so that it fits the same expectation
// tables. T has to be named at the call, because it can't be deduced from a lambda through
// std::function.
template <class T>
std::pair<HRESULT, LONG> GetAs(const std::function<HRESULT(T*)>& f) {
    T v{};
    const HRESULT hr = f(&v);
    return {hr, LONG(v)};
}
// A border as one number per field, for tables of expectations.
struct BorderSeen {
    HRESULT hr;
    LONG type, color, width, space, shadow, frame;
    // Two failures with the same result are equal whatever their fields hold, as a failed getter
    // promises no value. With S_OK all six fields must match.
    bool operator==(const BorderSeen& o) const {
        return hr == o.hr && (hr != S_OK || (type == o.type && color == o.color && width == o.width &&
                                             space == o.space && shadow == o.shadow && frame == o.frame));
    }
};
// Reads a border into a zeroed struct and flattens it, so that a mismatch can be compared and
// printed field by field.
BorderSeen Seen(const std::function<HRESULT(TxioBorder*)>& f) {
    TxioBorder b{};
    const HRESULT hr = f(&b);
    return {hr, LONG(b.borderType), LONG(b.crFore), LONG(b.dptLineWidth), LONG(b.dptSpace), b.fShadow, b.fFrame};
}
// Lets the test framework print both borders when they differ; without it the output would be raw
// bytes. The result and the color are in hex, the other fields in decimal. It has to be in the
// namespace of BorderSeen to be found.
std::ostream& operator<<(std::ostream& os, const BorderSeen& b) {
    return os << "{hr " << std::hex << b.hr << std::dec << ", type " << b.type << ", color " << std::hex << b.color
              << std::dec << ", width " << b.width << ", space " << b.space << ", shadow " << b.shadow << ", frame "
              << b.frame << "}";
}
// Builds a border by position, so the values must follow the field order of TxioBorder: type,
// color, line width, space, shadow, frame. The frame flag is fixed at 0.
TxioBorder Border(int type, UINT color, UINT width, UINT space = 0, int shadow = 0) {
    return {TxioBorderType(type), color, width, space, shadow, 0};
}
// The expected side carries S_OK, so a getter that fails can't match even if its fields happen to
// agree.
BorderSeen Expect(const TxioBorder& b) {
    return {S_OK, LONG(b.borderType), LONG(b.crFore), LONG(b.dptLineWidth), LONG(b.dptSpace), b.fShadow, b.fFrame};
}

// Every row setter, then every getter of the row read back; the values the file cannot carry are rows
// that expect E_FAIL (or the default) and say why.
TEST_F(ReadTables, EveryRowAndCellSetterRoundTrips) {
    // The order is top, left, bottom, right, horizontal, vertical, and the getters further down
    // must be listed the same way. No two entries share a color or width, so a side that is mixed
    // up with another fails. One entry has a space and one a shadow to cover those fields too.
    const TxioBorder rowBorders[6] = {Border(1, 0x0000FF, 8), Border(3, 0x00FF00, 12, 2),
                                      Border(1, 0x123456, 4), Border(6, 0x654321, 16, 0, 1),
                                      Border(1, 0x00FFFF, 2), Border(7, 0xFF00FF, 6)};
    row->put_PreferredWidth(7200);
    row->put_Alignment(TxioRowAlignment(1));
    row->put_Spacing(20);
    row->put_LeftIndent(144);
    // Four different paddings, so that a getter reading the wrong side gives a wrong number.
    row->put_TopPadding(30);
    row->put_BottomPadding(40);
    row->put_LeftPadding(50);
    row->put_RightPadding(60);
    row->put_BorderTop(rowBorders[0]);
    row->put_BorderLeft(rowBorders[1]);
    row->put_BorderBottom(rowBorders[2]);
    row->put_BorderRight(rowBorders[3]);
    row->put_BorderHorizontal(rowBorders[4]);
    row->put_BorderVertical(rowBorders[5]);
    row->put_Shading({0xFF000000, 0x00FFFF, TxioPatType(0)});
    row->put_FixedLayout(1);
    row->put_CantSplit(1);
    row->put_Header(1);
    row->put_PreferredCellWidthType(txioPreferredWidthTwips);
    row->put_HeightRule(txioFrameExact);
    row->put_Height(400);

    // Top, left, bottom, right, then the diagonal going down and the one going up. The colors all
    // differ from each other and from the row's, so a border taken from the row instead of the
    // cell would show.
    const TxioBorder cellBorders[6] = {Border(1, 0x112233, 8), Border(3, 0x445566, 12, 1), Border(1, 0x0000FF, 4),
                                       Border(5, 0x778899, 6), Border(1, 0x00AA00, 4),     Border(3, 0xAA0000, 8)};
    cell->put_WordWrap(0);
    cell->put_FitText(1);
    cell->put_PreferredWidth(2000);
    cell->put_BorderTop(cellBorders[0]);
    cell->put_BorderLeft(cellBorders[1]);
    cell->put_BorderBottom(cellBorders[2]);
    cell->put_BorderRight(cellBorders[3]);
    cell->put_BorderDiagonalDown(cellBorders[4]);
    cell->put_BorderDiagonalUp(cellBorders[5]);
    cell->put_Shading({0xFF000000, 0x0000FF, TxioPatType(0)});
    // These differ from the row's 30 to 60 on purpose: the cell must give back its own paddings,
    // not the row's.
    cell->put_TopPadding(11);
    cell->put_BottomPadding(12);
    cell->put_LeftPadding(13);
    cell->put_RightPadding(14);
    cell->put_Orientation(TxioTextOrientation(2));
    cell->put_VerticalAlignment(TxioCellVerticalAlignment(1));
    cell->put_VerticalMerge(TxioVerticalMergeType(3));
    cell->put_HorizontalMerge(TxioHorizontalMergeType(3));
    // Dxa, the cell index and the column span get values that are not expected back. The reads
    // below give 144, 0 and 1 instead of 999, 5 and 2.
    cell->put_Dxa(999);
    cell->put_iCell(5);
    cell->put_colSpan(2);
    Owned<TxioCellFormat> second;  // the cell merged into the first, shading left to the row
    TheTxioFactory()->get_CellFormat(second.out());
    // Nothing but the width and the merge is set here. The left padding, the top border and the
    // shading stay unset so the checks at the end can tell which of them fall back to the row.
    second->put_PreferredWidth(1000);
    second->put_HorizontalMerge(TxioHorizontalMergeType(2));

    Paragraph(u"Before\r");
    ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
    ASSERT_EQ(doc->NewRow(row.p), S_OK);
    Cell(u"a\r");
    Cell(u"b\r", second.p);
    ASSERT_EQ(doc->EndTable(), S_OK);
    Paragraph(u"After\r");

    Owned<TxioTables> tables;
    Tables(tables);
    ASSERT_EQ(Count(tables.p), 1);
    Owned<TxioTable> table;
    ASSERT_EQ(tables->get_Table(0, table.out()), S_OK);
    Owned<TxioRowFormatRo> r;
    ASSERT_EQ(table->get_RowFormatRo(0, r.out()), S_OK);
    // A plain pointer for the lambdas below; r keeps the reference and must live as long as they
    // are used.
    TxioRowFormatRo* ro = r.p;

    // The getters run while this array is built, and the loop after it compares the results, so
    // one wrong value doesn't hide the rest. Two entries have no setter of their own above: the
    // preferred type 3 comes back with the width 7200, and the table indent equals the left indent
    // of 144.
    const struct {
        const char* what;
        std::pair<HRESULT, LONG> seen;
        std::pair<HRESULT, LONG> expected;
    } rowValues[] = {
        {"PreferredWidth", Get([&](LONG* v) { return ro->get_PreferredWidth(v); }), {S_OK, 7200}},
        {"PreferredType", GetAs<TxioPreferredWidthType>([&](auto* v) { return ro->get_PreferredType(v); }), {S_OK, 3}},
        {"Alignment", GetAs<TxioRowAlignment>([&](auto* v) { return ro->get_Alignment(v); }), {S_OK, 1}},
        {"Spacing", Get([&](LONG* v) { return ro->get_Spacing(v); }), {S_OK, 20}},
        {"LeftIndent", Get([&](LONG* v) { return ro->get_LeftIndent(v); }), {S_OK, 144}},
        {"TableIndent", Get([&](LONG* v) { return ro->get_TableIndent(v); }), {S_OK, 144}},
        {"TopPadding", Get([&](LONG* v) { return ro->get_TopPadding(v); }), {S_OK, 30}},
        {"BottomPadding", Get([&](LONG* v) { return ro->get_BottomPadding(v); }), {S_OK, 40}},
        {"LeftPadding", Get([&](LONG* v) { return ro->get_LeftPadding(v); }), {S_OK, 50}},
        {"RightPadding", Get([&](LONG* v) { return ro->get_RightPadding(v); }), {S_OK, 60}},
        {"FixedLayout", Get([&](LONG* v) { return ro->get_FixedLayout(v); }), {S_OK, 1}},
        {"CantSplit", Get([&](LONG* v) { return ro->get_CantSplit(v); }), {S_OK, 1}},
        {"Header", Get([&](LONG* v) { return ro->get_Header(v); }), {S_OK, 1}},
        {"HeightRule", GetAs<TxioFrameSizeRule>([&](auto* v) { return ro->get_HeightRule(v); }), {S_OK, 2}},
        {"Height", Get([&](LONG* v) { return ro->get_Height(v); }), {S_OK, 400}},
        // Not read back: the cells' width unit only shapes the cell boundaries the file holds.
        {"PreferredCellWidthType",
         GetAs<TxioPreferredWidthType>([&](auto* v) { return ro->get_PreferredCellWidthType(v); }),
         {E_FAIL, 0}},
    };
    // The loop variable hides the fixture's row format inside this loop. For an entry that expects
    // a failure the number is not compared, so the 0 written there has no meaning.
    for (const auto& row : rowValues) {
        EXPECT_EQ(row.seen.first, row.expected.first) << row.what;
        if (row.expected.first == S_OK) {
            EXPECT_EQ(row.seen.second, row.expected.second) << row.what;
        }
    }
    const std::function<HRESULT(TxioBorder*)> rowBorderGetters[6] = {[&](TxioBorder* b) { return ro->get_BorderTop(b); },
                                                                     [&](TxioBorder* b) { return ro->get_BorderLeft(b); },
                                                                     [&](TxioBorder* b) { return ro->get_BorderBottom(b); },
                                                                     [&](TxioBorder* b) { return ro->get_BorderRight(b); },
                                                                     [&](TxioBorder* b) { return ro->get_BorderHorizontal(b); },
                                                                     [&](TxioBorder* b) { return ro->get_BorderVertical(b); }};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Seen(rowBorderGetters[i]), Expect(rowBorders[i])) << "row border " << i;
    TxioShading shd{};
    ASSERT_EQ(ro->get_Shading(&shd), S_OK);
    EXPECT_EQ(shd.crBack, 0x00FFFFu);
    EXPECT_EQ(shd.crFore, 0xFF000000u);
    // A row has no diagonal borders, and the getter answers E_NOTIMPL even for a null pointer, so
    // that answer comes before the usual E_INVALIDARG.
    EXPECT_EQ(ro->get_BorderDiagonalDown(nullptr), E_NOTIMPL);

    Owned<TxioRow> cells;
    ASSERT_EQ(table->get_Row(0, cells.out()), S_OK);
    // The cell covered by the merge still counts as a cell of the row.
    ASSERT_EQ(CountOf(cells.p), 2);
    Owned<TxioCellFormatRo> c0, c1;
    ASSERT_EQ(cells->get_CellFormatRo(0, c0.out()), S_OK);
    ASSERT_EQ(cells->get_CellFormatRo(1, c1.out()), S_OK);
    TxioCellFormatRo* co = c0.p;
    // The widths and positions follow from the boundaries. The row starts at 144; the first cell
    // is 2000 wide and reaches over the merged 1000, so it reads 3000 and ends at 144 + 3000 =
    // 3144. The covered cell starts there and has width 0.
    const struct {
        const char* what;
        std::pair<HRESULT, LONG> seen;
        std::pair<HRESULT, LONG> expected;
    } cellValues[] = {
        {"WordWrap", Get([&](LONG* v) { return co->get_WordWrap(v); }), {S_OK, 0}},
        {"FitText", Get([&](LONG* v) { return co->get_FitText(v); }), {S_OK, 1}},
        // The first cell of a merge across reaches over the cell it covers, which lies at its right boundary.
        {"PreferredWidth", Get([&](LONG* v) { return co->get_PreferredWidth(v); }), {S_OK, 3000}},
        {"TopPadding", Get([&](LONG* v) { return co->get_TopPadding(v); }), {S_OK, 11}},
        {"BottomPadding", Get([&](LONG* v) { return co->get_BottomPadding(v); }), {S_OK, 12}},
        {"LeftPadding", Get([&](LONG* v) { return co->get_LeftPadding(v); }), {S_OK, 13}},
        {"RightPadding", Get([&](LONG* v) { return co->get_RightPadding(v); }), {S_OK, 14}},
        {"Orientation", GetAs<TxioTextOrientation>([&](auto* v) { return co->get_Orientation(v); }), {S_OK, 2}},
        {"VerticalAlignment",
         GetAs<TxioCellVerticalAlignment>([&](auto* v) { return co->get_VerticalAlignment(v); }),
         {S_OK, 1}},
        {"VerticalMerge", GetAs<TxioVerticalMergeType>([&](auto* v) { return co->get_VerticalMerge(v); }), {S_OK, 3}},
        {"HorizontalMerge",
         GetAs<TxioHorizontalMergeType>([&](auto* v) { return co->get_HorizontalMerge(v); }),
         {S_OK, 3}},
        // Not read back: the file holds the cell's left boundary (the row's left indent here), not the
        // host's Dxa, and no cell index or column span.
        {"Dxa", Get([&](LONG* v) { return co->get_Dxa(v); }), {S_OK, 144}},
        {"iCell", Get([&](LONG* v) { return co->get_iCell(v); }), {S_OK, 0}},
        {"colSpan", Get([&](LONG* v) { return co->get_colSpan(v); }), {S_OK, 1}},
        {"second cell PreferredWidth", Get([&](LONG* v) { return c1->get_PreferredWidth(v); }), {S_OK, 0}},
        {"second cell Dxa", Get([&](LONG* v) { return c1->get_Dxa(v); }), {S_OK, 3144}},
        {"second cell HorizontalMerge",
         GetAs<TxioHorizontalMergeType>([&](auto* v) { return c1->get_HorizontalMerge(v); }),
         {S_OK, 2}},
        {"second cell LeftPadding", Get([&](LONG* v) { return c1->get_LeftPadding(v); }), {E_FAIL, 0}},
    };
    for (const auto& row : cellValues) {
        EXPECT_EQ(row.seen.first, row.expected.first) << row.what;
        if (row.expected.first == S_OK) {
            EXPECT_EQ(row.seen.second, row.expected.second) << row.what;
        }
    }
    // The order must match cellBorders: top, left, bottom, right, down, up.
    const std::function<HRESULT(TxioBorder*)> cellBorderGetters[6] = {
        [&](TxioBorder* b) { return co->get_BorderTop(b); },
        [&](TxioBorder* b) { return co->get_BorderLeft(b); },
        [&](TxioBorder* b) { return co->get_BorderBottom(b); },
        [&](TxioBorder* b) { return co->get_BorderRight(b); },
        [&](TxioBorder* b) { return co->get_BorderDiagonalDown(b); },
        [&](TxioBorder* b) { return co->get_BorderDiagonalUp(b); }};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Seen(cellBorderGetters[i]), Expect(cellBorders[i])) << "cell border " << i;
    // The cell's own shading wins over the row's, whose background is 0x00FFFF.
    ASSERT_EQ(co->get_Shading(&shd), S_OK);
    EXPECT_EQ(shd.crBack, 0x0000FFu);
    // A cell without a shading of its own takes the row's.
    ASSERT_EQ(c1->get_Shading(&shd), S_OK);
    // The struct still held 0x0000FF from the call before, so this also shows that the getter
    // really wrote the row's color.
    EXPECT_EQ(shd.crBack, 0x00FFFFu);
    EXPECT_EQ(shd.ipat, 0);
    TxioBorder b{};
    // Borders don't fall back the way shading does: the row has a top border, yet the cell reports
    // a failure. The left padding above behaves the same way, although the row has 50.
    EXPECT_EQ(c1->get_BorderTop(&b), E_FAIL);  // never set
}

// Three levels: the tables are listed as they end (innermost first), each with its layer, rows and ranges.
TEST_F(ReadTables, NestedThreeLevelsListInnermostFirst) {
    Paragraph(u"Before\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"a\r");
    Cell(u"b\r");
    // Cell b is still open, so this table becomes nested in it; the third one below goes into cell
    // x in the same way.
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"x\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"z\r");
    Cell(u"w\r");
    doc->EndTable();
    // After a nested table the surrounding cell needs a paragraph of its own to carry its end
    // mark. This one closes cell x at position 18, and the next one closes cell b at position 20.
    Paragraph(u"\r");
    doc->EndTable();
    Paragraph(u"\r");
    doc->NewRow(nullptr);
    Cell(u"c\r");
    Cell(u"d\r");
    doc->EndTable();
    Paragraph(u"After\r");

    // Before\r a7 b\r x\r z\r w\r \r \r \r 7 7 c7 d7 7 After\r: the nested cells and rows end in 13.
    Owned<TxioTables> tables;
    Tables(tables);
    ASSERT_EQ(Count(tables.p), 3);
    // Counted from the text above: z is at 13, w at 15 and the innermost row mark at 17, so that
    // table is 13 to 18. The middle one starts at x, 11, and its row mark is at 19, giving 20. The
    // outer one runs from a at 7 to past its second row mark at 26. The end is exclusive.
    const struct {
        LONG layer, rows, cells0;
        TxioRange range;
    } expected[3] = {{3, 1, 2, {13, 18}}, {2, 1, 1, {11, 20}}, {1, 2, 2, {7, 27}}};
    for (LONG i = 0; i < 3; ++i) {
        Owned<TxioTable> t;
        ASSERT_EQ(tables->get_Table(i, t.out()), S_OK);
        LONG layer = 0;
        ASSERT_EQ(t->get_Layer(&layer), S_OK);
        EXPECT_EQ(layer, expected[i].layer) << i;
        EXPECT_EQ(CountOf(t.p), expected[i].rows) << i;
        Owned<TxioRow> r;
        ASSERT_EQ(t->get_Row(0, r.out()), S_OK);
        // Nested cells are not counted in the row around them: the middle table has one cell, x,
        // although z and w lie within it.
        EXPECT_EQ(CountOf(r.p), expected[i].cells0) << i;
        TxioRange range{};
        ASSERT_EQ(tables->get_TableRange(i, &range), S_OK);
        EXPECT_EQ(range.cp, expected[i].range.cp) << i;
        EXPECT_EQ(range.cpNext, expected[i].range.cpNext) << i;
    }
    // The outer table's cells and rows: cell b runs from its paragraph to the mark that ends it, past the
    // nested table; the row ends after its row mark.
    Owned<TxioTable> outer;
    // The outer table ends last, so it has the last index.
    tables->get_Table(2, outer.out());
    Owned<TxioRow> first;
    outer->get_Row(0, first.out());
    TxioRange range{};
    // Cell a is the letter at 7 and its mark at 8. Cell b starts at 9 and ends after its mark at
    // 20. The row's own mark at 21 belongs to no cell, which is why the row ends at 22 and the
    // last cell at 21.
    ASSERT_EQ(first->get_CellRange(0, &range), S_OK);
    EXPECT_EQ(range.cp, 7);
    EXPECT_EQ(range.cpNext, 9);
    ASSERT_EQ(first->get_CellRange(1, &range), S_OK);
    EXPECT_EQ(range.cp, 9);
    EXPECT_EQ(range.cpNext, 21);
    ASSERT_EQ(outer->get_RowRange(0, &range), S_OK);
    EXPECT_EQ(range.cp, 7);
    EXPECT_EQ(range.cpNext, 22);
    ASSERT_EQ(outer->get_RowRange(1, &range), S_OK);
    EXPECT_EQ(range.cp, 22);
    EXPECT_EQ(range.cpNext, 27);

    // Built once: a second call gives the same object.
    Owned<TxioTables> again;
    Tables(again);
    EXPECT_EQ(again.p, tables.p);
    Owned<TxioSubDocument> sub;
    doc->get_SubDocument(TxioSubDocumentType(0), sub.out());
    EXPECT_EQ(sub->get_Tables(nullptr), E_INVALIDARG);
}

// Vertical merges across rows, and diagonals given to NewCell recognised as the slash-header patterns.
TEST_F(ReadTables, VerticalMergesAndSlashHeaders) {
    Owned<TxioCellFormat> top, below;
    TheTxioFactory()->get_CellFormat(top.out());
    TheTxioFactory()->get_CellFormat(below.out());
    // The top cell of the merge carries 3 and the one below it 1; both numbers are expected back
    // unchanged.
    top->put_VerticalMerge(TxioVerticalMergeType(3));
    below->put_VerticalMerge(TxioVerticalMergeType(1));
    const TxioBorder line = Border(1, 0xFF000000, 4);
    // The style is recognised from the from and to values of the lines together. Two lines that
    // meet at 15000 read as style 2, and three that leave from 5000 read as style 8. The single
    // line from 0 to 10000 fits no style.
    const TxioDiagonal style2[2] = {{2500, 15000, line}, {7500, 15000, line}};
    const TxioDiagonal style8[3] = {{5000, 17500, line}, {5000, 15000, line}, {5000, 12500, line}};
    const TxioDiagonal other[1] = {{0, 10000, Border(3, 0x00FF00, 8)}};
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"m\r", top.p, style2, 2);
    Cell(u"n\r", nullptr, other, 1);
    doc->NewRow(nullptr);
    Cell(u"\r", below.p, style8, 3);
    Cell(u"o\r");
    doc->EndTable();
    Paragraph(u"\r");

    Owned<TxioTables> tables;
    Tables(tables);
    Owned<TxioTable> t;
    ASSERT_EQ(tables->get_Table(0, t.out()), S_OK);
    // A failure of the style getter covers two cases that the line count tells apart: cell 0,1 has
    // one line that fits no style, cell 1,1 has no lines at all.
    const struct {
        LONG row, cell;
        LONG merge;
        HRESULT styleResult;
        UINT style, lines;
    } expected[] = {{0, 0, 3, S_OK, 2, 2}, {0, 1, 0, E_FAIL, 0, 1}, {1, 0, 1, S_OK, 8, 3}, {1, 1, 0, E_FAIL, 0, 0}};
    for (const auto& e : expected) {
        Owned<TxioRow> r;
        ASSERT_EQ(t->get_Row(e.row, r.out()), S_OK);
        Owned<TxioCellFormatRo> c;
        ASSERT_EQ(r->get_CellFormatRo(e.cell, c.out()), S_OK);
        TxioVerticalMergeType merge{};
        c->get_VerticalMerge(&merge);
        EXPECT_EQ(LONG(merge), e.merge) << e.row << "," << e.cell;
        // Both start at 99 to show that the getters write in every case: on E_FAIL the style must
        // have been set to 0.
        UINT style = 99, lines = 99;
        EXPECT_EQ(c->get_SlashHeaderStyle(&style), e.styleResult) << e.row << "," << e.cell;
        EXPECT_EQ(style, e.style);
        c->get_SlashHeaderCount(&lines);
        EXPECT_EQ(lines, e.lines);
    }
    Owned<TxioRow> r;
    t->get_Row(0, r.out());
    Owned<TxioCellFormatRo> c;
    r->get_CellFormatRo(1, c.out());
    TxioDiagonal d{};
    // A line that belongs to no known style can still be read by its index, with its ends and
    // border as they were given.
    ASSERT_EQ(c->get_SlashHeaderStyle2(0, &d), S_OK);
    EXPECT_EQ(d.from, 0u);
    EXPECT_EQ(d.to, 10000u);
    EXPECT_EQ(d.brc.borderType, 3);
    EXPECT_EQ(d.brc.crFore, 0x00FF00u);
    EXPECT_EQ(d.brc.dptLineWidth, 8u);
}

// Two tables back to back: different floating positions keep them apart, equal ones make one table. The
// position reads back with every setter's value, a negative absolute position included.
TEST_F(ReadTables, FloatingPositionsSplitOrJoinTables) {
    const struct {
        LONG x1, x2;
        LONG tables;
    } cases[] = {{1440, 2880, 2}, {1440, 1440, 1}, {-200, -8, 2}};
    for (const auto& k : cases) {
        // Each case needs an empty document, or the tables of the case before would be counted
        // too. The first pass drops the unused document made by the framework, and the framework's
        // own TearDown releases the last one.
        TearDown();
        SetUp();
        // Two separate objects even when all their values are equal, so the joining in the second
        // case rests on the values and not on the object being the same.
        Owned<TxioTablePosition> p1, p2;
        TheTxioFactory()->get_TablePosition(p1.out());
        TheTxioFactory()->get_TablePosition(p2.out());
        for (TxioTablePosition* p : {p1.p, p2.p}) {
            p->put_RelativeHorizontalPosition(txioRelativeHorizontalPositionMargin);
            p->put_RelativeVerticalPosition(txioRelativeVerticalPositionParagraph);
            p->put_VerticalPosition(-300);
            p->put_DistanceLeft(100);
            p->put_DistanceRight(110);
            p->put_DistanceTop(120);
            p->put_DistanceBottom(130);
            p->put_CanOverlap(0);
        }
        p1->put_HorizontalPosition(k.x1);
        p2->put_HorizontalPosition(k.x2);
        // No paragraph goes between the two tables, so nothing but their positions can keep them
        // apart.
        for (TxioTablePosition* p : {p1.p, p2.p}) {
            doc->StartTable(p, 0);
            doc->NewRow(row.p);
            Cell(u"f\r");
            doc->EndTable();
        }
        Paragraph(u"\r");
        Owned<TxioTables> tables;
        Tables(tables);
        ASSERT_EQ(Count(tables.p), k.tables) << k.x1 << " " << k.x2;
        for (LONG i = 0; i < k.tables; ++i) {
            Owned<TxioTable> t;
            tables->get_Table(i, t.out());
            // Two rows were written in all: two tables have 3 - 2 = 1 row each, one joined table
            // has 3 - 1 = 2.
            EXPECT_EQ(CountOf(t.p), 3 - k.tables);
            Owned<TxioTablePositionRo> ro;
            ASSERT_EQ(tables->get_TablePositionRo(i, ro.out()), S_OK);
            // This list and the expected values below are matched by index, so a field added to
            // one must go into the other at the same place.
            const std::pair<HRESULT, LONG> seen[] = {
                Get([&](LONG* v) { return ro->get_HorizontalPosition(v); }),
                Get([&](LONG* v) { return ro->get_VerticalPosition(v); }),
                Get([&](LONG* v) { return ro->get_DistanceLeft(v); }),
                Get([&](LONG* v) { return ro->get_DistanceRight(v); }),
                Get([&](LONG* v) { return ro->get_DistanceTop(v); }),
                Get([&](LONG* v) { return ro->get_DistanceBottom(v); }),
                Get([&](LONG* v) { return ro->get_CanOverlap(v); }),
                GetAs<enumTxioRelativeHorizontalPosition>(
                    [&](auto* v) { return ro->get_RelativeHorizontalPosition(v); }),
                GetAs<enumTxioRelativeVerticalPosition>([&](auto* v) { return ro->get_RelativeVerticalPosition(v); }),
            };
            // When the tables are joined just i = 0 runs, and x1 equals x2 there anyway.
            const LONG values[] = {i == 0 ? k.x1 : k.x2,
                                   -300,
                                   100,
                                   110,
                                   120,
                                   130,
                                   0,
                                   LONG(txioRelativeHorizontalPositionMargin),
                                   LONG(txioRelativeVerticalPositionParagraph)};
            for (size_t f = 0; f < std::size(values); ++f) {
                EXPECT_EQ(seen[f].first, S_OK) << "field " << f;
                EXPECT_EQ(seen[f].second, values[f]) << "field " << f << " of table " << i << " in case " << k.x1;
            }
        }
    }
}

// Every indexed getter at the first, the last, one past the last and a negative index; a story without
// tables has none.
TEST_F(ReadTables, IndexAndCountEdges) {
    // One table, two rows and three cells: the counts differ, so a getter that checks its index
    // against the wrong level is caught.
    doc->StartTable(nullptr, 0);
    for (int r = 0; r < 2; ++r) {
        doc->NewRow(row.p);
        for (int c = 0; c < 3; ++c) Cell(u"e\r");
    }
    doc->EndTable();
    Paragraph(u"\r");
    Owned<TxioTables> tables;
    Tables(tables);
    Owned<TxioTable> t;
    ASSERT_EQ(tables->get_Table(0, t.out()), S_OK);
    Owned<TxioRow> r;
    ASSERT_EQ(t->get_Row(1, r.out()), S_OK);
    TxioRange range{};
    // The lambdas capture the tables, the row and the range by reference, so they must run while
    // those are alive. Objects they fetch are released as soon as the call returns, and the result
    // code is all that is kept.
    const struct {
        const char* what;
        LONG count;
        std::function<HRESULT(LONG)> get;
    } getters[] = {
        {"get_Table", 1,
         [&](LONG i) {
             Owned<TxioTable> o;
             return tables->get_Table(i, o.out());
         }},
        {"get_TableRange", 1, [&](LONG i) { return tables->get_TableRange(i, &range); }},
        {"get_TablePositionRo", 1,
         [&](LONG i) {
             Owned<TxioTablePositionRo> o;
             // The table was started without a position, yet the call succeeds and hands out an
             // object; it is the getters of that object that fail, as the last test checks.
             return tables->get_TablePositionRo(i, o.out());
         }},
        {"get_Row", 2,
         [&](LONG i) {
             Owned<TxioRow> o;
             return t->get_Row(i, o.out());
         }},
        {"get_RowRange", 2, [&](LONG i) { return t->get_RowRange(i, &range); }},
        {"get_RowFormatRo", 2,
         [&](LONG i) {
             Owned<TxioRowFormatRo> o;
             return t->get_RowFormatRo(i, o.out());
         }},
        {"get_CellRange", 3, [&](LONG i) { return r->get_CellRange(i, &range); }},
        {"get_CellFormatRo", 3,
         [&](LONG i) {
             Owned<TxioCellFormatRo> o;
             return r->get_CellFormatRo(i, o.out());
         }},
    };
    EXPECT_EQ(Count(tables.p), 1);
    EXPECT_EQ(CountOf(t.p), 2);
    EXPECT_EQ(CountOf(r.p), 3);
    for (const auto& g : getters) {
        // For a count of 3 the indexes 0 and 2 succeed, while 3, -1 and the two extremes fail. The
        // extremes would expose a bounds check that does arithmetic on the index and overflows.
        const std::pair<LONG, HRESULT> edges[] = {{0, S_OK},    {g.count - 1, S_OK}, {g.count, E_FAIL},
                                                  {-1, E_FAIL}, {INT_MIN, E_FAIL},   {INT_MAX, E_FAIL}};
        for (const auto& [index, hr] : edges) EXPECT_EQ(g.get(index), hr) << g.what << "(" << index << ")";
    }
    // A null output pointer is reported as E_INVALIDARG although the index is valid, which keeps
    // it distinct from the E_FAIL of a bad index.
    EXPECT_EQ(tables->get_Table(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(t->get_RowRange(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(r->get_CellRange(0, nullptr), E_INVALIDARG);

    // The header story has no table; nor has a main story with text only.
    TearDown();
    SetUp();
    Paragraph(u"text\r");
    Owned<TxioTables> none;
    Tables(none);
    // A story without tables gives an empty collection, not an error: Tables has already asserted
    // S_OK.
    EXPECT_EQ(Count(none.p), 0);
    Owned<TxioTable> no;
    EXPECT_EQ(none->get_Table(0, no.out()), E_FAIL);
    EXPECT_EQ(none->get_TableRange(0, &range), E_FAIL);
}

// A table at the very end of a story read before the story is closed: its last row mark lies in the run
// that is still open.
TEST_F(ReadTables, ATableAtTheEndOfAnOpenStory) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"q\r");
    Cell(u"r\r");
    // No paragraph follows, so the row mark is the last character of the story when it is read.
    doc->EndTable();
    Owned<TxioTables> tables;
    Tables(tables);
    ASSERT_EQ(Count(tables.p), 1);
    Owned<TxioTable> t;
    tables->get_Table(0, t.out());
    TxioRange range{};
    ASSERT_EQ(t->get_RowRange(0, &range), S_OK);
    // q, its mark, r, its mark and the row mark take positions 0 to 4, so the row ends at 5.
    EXPECT_EQ(range.cp, 0);
    EXPECT_EQ(range.cpNext, 5);
    Owned<TxioRowFormatRo> ro;
    t->get_RowFormatRo(0, ro.out());
    LONG pad = 0;
    // The builder writes the default paddings without a unit: they read as Word's defaults.
    ASSERT_EQ(ro->get_LeftPadding(&pad), S_OK);
    EXPECT_EQ(pad, 108);
    // pad still holds 108 at this point, so reading 0 shows that the getter wrote it.
    ASSERT_EQ(ro->get_TopPadding(&pad), S_OK);
    EXPECT_EQ(pad, 0);
}

// get_Tables scans the story as it is at the call: while the story is unchanged it gives the collection it
// gave before, once the story changed a new one. A collection the host holds keeps what it scanned.
TEST_F(ReadTables, ACallAfterTheStoryChangedSeesTheChange) {
    Paragraph(u"Before\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"a\r");
    doc->EndTable();
    Paragraph(u"Between\r");
    Owned<TxioTables> first, again;
    Tables(first);
    ASSERT_EQ(Count(first.p), 1);
    Tables(again);
    EXPECT_EQ(again.p, first.p);

    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"b\r");
    // Taken in the middle of a table, with b's cell not yet closed. It stays held until the end so
    // that the later collection can't be given the same address, which makes the pointer
    // comparison below reliable.
    Owned<TxioTables> open;
    Tables(open);
    // The next cell turns b's paragraph mark into its cell mark: the text keeps its length.
    Cell(u"c\r");
    doc->EndTable();
    Paragraph(u"After\r");
    Owned<TxioTables> later;
    Tables(later);
    EXPECT_NE(later.p, open.p);
    ASSERT_EQ(Count(later.p), 2);
    Owned<TxioTable> second;
    ASSERT_EQ(later->get_Table(1, second.out()), S_OK);
    Owned<TxioRow> cells;
    ASSERT_EQ(second->get_Row(0, cells.out()), S_OK);
    EXPECT_EQ(CountOf(cells.p), 2);
    TxioRange range{};
    ASSERT_EQ(later->get_TableRange(1, &range), S_OK);
    EXPECT_EQ(range.cp, 18);  // Before\r a7 7 Between\r, then b7 c7 and the row mark
    EXPECT_EQ(range.cpNext, 23);
    EXPECT_EQ(Count(first.p), 1);  // the collection held from before

    // A cell ended by the next NewCell alone, no text after it: the story changed, and the next call scans it.
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"d\r");
    Owned<TxioTables> before;
    Tables(before);
    // Closing d turns its paragraph mark into a cell mark and adds no text, so the story is as
    // long as before. A check for changes that looked at the length alone would give back the old
    // collection here. The table stays open at the end of the test, and the document must still
    // release to zero.
    ASSERT_EQ(doc->NewCell(cell.p, nullptr, 0), S_OK);
    Owned<TxioTables> after;
    Tables(after);
    EXPECT_NE(after.p, before.p);
}

// Tables, rows and formats handed out stay readable after the host let go of the collection, the story
// view and the document.
TEST_F(ReadTables, ObjectsOutliveTheCollectionAndTheDocument) {
    // Both values are set before the row and cell are added, and serve as marks to recognise the
    // formats once everything else is gone.
    row->put_Height(500);
    cell->put_FitText(1);
    doc->StartTable(nullptr, 0);
    doc->NewRow(row.p);
    Cell(u"s\r");
    doc->EndTable();
    Paragraph(u"\r");
    Owned<TxioTable> t;
    Owned<TxioRow> r;
    Owned<TxioRowFormatRo> rowRo;
    Owned<TxioCellFormatRo> cellRo;
    Owned<TxioTablePositionRo> posRo;
    {
        // The collection is released at the end of this block, so the table and position fetched
        // from it must live on without it, and the rows and formats below are fetched from that
        // table afterwards.
        Owned<TxioTables> tables;
        Tables(tables);
        tables->get_Table(0, t.out());
        tables->get_TablePositionRo(0, posRo.out());
    }
    t->get_Row(0, r.out());
    t->get_RowFormatRo(0, rowRo.out());
    r->get_CellFormatRo(0, cellRo.out());
    // Five objects taken from the document are still held, and none of them may count as a
    // reference to it.
    EXPECT_EQ(doc->Release(), 0u);
    // Keeps TearDown from releasing the document a second time.
    doc = nullptr;
    // The table goes too, so the row and the row format obtained through it have to stand on their
    // own from here on.
    t.reset();
    LONG v = 0;
    ASSERT_EQ(rowRo->get_Height(&v), S_OK);
    EXPECT_EQ(v, 500);
    ASSERT_EQ(cellRo->get_FitText(&v), S_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(CountOf(r.p), 1);
    // The table has no position, so this failure is the proper answer and not a sign that the data
    // was lost with the document.
    EXPECT_EQ(posRo->get_HorizontalPosition(&v), E_FAIL);
}

}  // namespace
