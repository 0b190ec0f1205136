// The table builder: the marks it writes into the story, the paragraph lists of cells and row ends, the
// row's table sprms, nesting, floating tables, limits and calls out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "facades/document_builder.h"
#include "facades/dll_main.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Repeat(const Bytes& b, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
    return out;
}
bool Contains(const Bytes& hay, const Bytes& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

struct Tables : ::testing::Test {
    void SetUp() override {
        model.ResetSaveState();
        ASSERT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
        TxioFactory* f = TheTxioFactory();
        f->get_RowFormat(&row);
        f->get_CellFormat(&cell);
        f->get_ParagraphFormat(&para);
        f->get_TablePosition(&pos);
    }
    void TearDown() override {
        row->Release();
        cell->Release();
        para->Release();
        pos->Release();
        EXPECT_EQ(doc->Release(), 0u);
    }

    std::u16string Text() const {
        const auto& t = model.main()->text;
        std::u16string s(t.count(), u'\0');
        if (t.count() != 0) t.CopyOut(0, t.count(), s.data());
        return s;
    }
    // The paragraph list in force at cp.
    Bytes ParaAt(uint32_t cp) const {
        const auto& runs = model.main()->paragraphs;
        const long i = runs.RunAt(cp);
        if (i < 0) return {};
        const txio::PropertyBlock* b = runs.props()[size_t(i)];
        return {b->bytes(), b->bytes() + b->cb};
    }
    void Cell(const std::u16string& text, TxioCellFormat* format = nullptr) {
        ASSERT_EQ(doc->NewCell(format != nullptr ? format : cell), S_OK);
        ASSERT_EQ(doc->NewParagraph(para), S_OK);
        ASSERT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK);
    }
    void Add(const std::u16string& s) { ASSERT_EQ(doc->AddText(s.data(), UINT(s.size())), S_OK); }
    LONG Layer() {
        LONG n = -1;
        EXPECT_EQ(doc->get_TableLayer(&n), S_OK);
        return n;
    }

    txio::DocumentModel model;
    TxioDocument* doc = nullptr;
    TxioRowFormat* row = nullptr;
    TxioCellFormat* cell = nullptr;
    TxioParagraphFormat* para = nullptr;
    TxioTablePosition* pos = nullptr;
};

const Bytes kInTable1 = {0x16, 0x24, 0x01, 0x49, 0x66, 0x01, 0x00, 0x00, 0x00};

TEST_F(Tables, OneByOneTableMarksAndRowList) {
    EXPECT_EQ(Layer(), 0);
    ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
    EXPECT_EQ(Layer(), 1);
    ASSERT_EQ(doc->NewRow(row), S_OK);
    Cell(u"A\r");
    ASSERT_EQ(doc->EndTable(), S_OK);
    EXPECT_EQ(Layer(), 0);
    EXPECT_EQ(Text(), u"A\x07\x07");
    EXPECT_EQ(ParaAt(0), Concat({{0x00, 0x00}, kInTable1}));
    const Bytes noBorder = {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00};
    // clang-format off
    const Bytes rowList = Concat({
        {0x00, 0x00, 0x16, 0x24, 0x01, 0x17, 0x24, 0x01, 0x49, 0x66, 0x01, 0x00, 0x00, 0x00},  // istd, in table, ttp, itap 1
        {0x02, 0x96, 0x00, 0x00},                                                              // gap half
        {0x34, 0xD6, 0x06, 0x00, 0x01, 0x01, 0x03, 0x00, 0x00},                                // default paddings:
        {0x34, 0xD6, 0x06, 0x00, 0x01, 0x02, 0x03, 0x6C, 0x00},                                // Word's, in twips
        {0x34, 0xD6, 0x06, 0x00, 0x01, 0x04, 0x03, 0x00, 0x00},
        {0x34, 0xD6, 0x06, 0x00, 0x01, 0x08, 0x03, 0x6C, 0x00},
        {0x05, 0xD6, 0x18}, Bytes(24, 0),                                                      // borders80
        {0x13, 0xD6, 0x30}, Repeat(noBorder, 6),                                               // borders
        {0x08, 0xD6, 0x1A, 0x00, 0x01, 0x00, 0x00, 0x68, 0x01}, Bytes(20, 0),                  // 0..360, TC80
        {0x1A, 0xD6, 0x04, 0x00, 0x00, 0x00, 0xFF}, {0x1B, 0xD6, 0x04, 0x00, 0x00, 0x00, 0xFF},  // colours
        {0x1C, 0xD6, 0x04, 0x00, 0x00, 0x00, 0xFF}, {0x1D, 0xD6, 0x04, 0x00, 0x00, 0x00, 0xFF},
        {0xFF, 0xD5, 0x04, 0x01, 0x00, 0x01, 0x00},                                            // orientation run
    });
    // clang-format on
    EXPECT_EQ(ParaAt(2), rowList);
}

TEST_F(Tables, NestedTableInTheSecondCell) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a\r");
    Cell(u"b\r");
    doc->StartTable(nullptr, 0);
    EXPECT_EQ(Layer(), 2);
    doc->NewRow(nullptr);
    Cell(u"x\r");
    Cell(u"y\r");
    doc->EndTable();
    EXPECT_EQ(Layer(), 1);
    doc->NewParagraph(para);
    Add(u"\r");
    doc->EndTable();
    // a 7 b 13 x 13 y 13 (inner row) 13 (cell end of b's cell becomes 7) 7 (row)
    ASSERT_EQ(Text(),
              u"a\x07"
              u"b\rx\ry\r\r\x07\x07");
    const Bytes itap2 = {0x49, 0x66, 0x02, 0x00, 0x00, 0x00};
    const Bytes inner = {0x4B, 0x24, 0x01};
    const Bytes innerTtp = {0x4C, 0x24, 0x01};
    EXPECT_TRUE(Contains(ParaAt(4), itap2));  // x
    EXPECT_TRUE(Contains(ParaAt(5), inner));
    EXPECT_TRUE(Contains(ParaAt(6), inner));  // y
    EXPECT_TRUE(Contains(ParaAt(8), itap2));  // the inner row mark
    EXPECT_TRUE(Contains(ParaAt(8), innerTtp));
    EXPECT_FALSE(Contains(ParaAt(8), {0x17, 0x24, 0x01}));
    EXPECT_EQ(ParaAt(9), Concat({{0x00, 0x00}, kInTable1}));  // after the inner table: depth 1 again
    EXPECT_FALSE(Contains(ParaAt(2), inner));                 // b ends an outer cell: its mark only
}

TEST_F(Tables, FloatingTablePositionInCellsAndRows) {
    pos->put_RelativeVerticalPosition(txioRelativeVerticalPositionParagraph);
    pos->put_RelativeHorizontalPosition(txioRelativeHorizontalPositionColumn);
    pos->put_HorizontalPosition(-8);
    pos->put_DistanceLeft(144);
    ASSERT_EQ(doc->StartTable(pos, 0), S_OK);
    for (int r = 0; r < 2; ++r) {
        doc->NewRow(row);
        Cell(u"p\r");
    }
    doc->EndTable();
    ASSERT_EQ(Text(), u"p\x07\x07p\x07\x07");
    const Bytes cellList = ParaAt(0);
    EXPECT_TRUE(Contains(cellList, {0x49, 0x66, 0x01, 0x00, 0x00, 0x00, 0x18, 0x84, 0xF8, 0xFF, 0x1B, 0x26, 0x20, 0x10,
                                    0x94, 0x90, 0x00}));
    for (uint32_t mark : {2u, 5u}) {
        EXPECT_TRUE(Contains(ParaAt(mark), {0x10, 0x94, 0x90, 0x00, 0x0D, 0x36, 0x20, 0x0E, 0x94, 0xF8, 0xFF}));
    }
}

TEST_F(Tables, RowWithoutFormatReusesThePrevious) {
    row->put_Header(1);
    row->put_PreferredCellWidthType(txioPreferredWidthTwips);
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    for (int c = 0; c < 3; ++c) Cell(u"c\r");
    doc->NewRow(nullptr);
    for (int c = 0; c < 3; ++c) Cell(u"d\r");
    doc->EndTable();
    ASSERT_EQ(Text(),
              u"c\x07"
              u"c\x07"
              u"c\x07\x07"
              u"d\x07"
              u"d\x07"
              u"d\x07\x07");
    EXPECT_TRUE(Contains(ParaAt(6), {0x04, 0x34, 0x01}));
    EXPECT_TRUE(Contains(ParaAt(13), {0x04, 0x34, 0x01}));
}

TEST_F(Tables, CellShadingFallsBackToTheRow) {
    row->put_Shading({0xFF000000, 0x0000FFFF, txiopatAutomatic});
    TxioCellFormat* red = nullptr;
    TheTxioFactory()->get_CellFormat(&red);
    red->put_Shading({0xFF000000, 0x000000FF, txiopatAutomatic});
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"1\r");
    Cell(u"2\r", red);
    doc->EndTable();
    red->Release();
    const Bytes yellow = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    const Bytes redShd = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};
    const Bytes list = ParaAt(4);
    EXPECT_TRUE(Contains(list, Concat({{0x12, 0xD6, 0x14}, yellow, redShd})));
    EXPECT_TRUE(Contains(list, Concat({{0x70, 0xD6, 0x14}, yellow, redShd})));
    EXPECT_TRUE(Contains(list, {0x09, 0xD6, 0x04}));
}

TEST_F(Tables, AutomaticShadingWritesNoCellShading) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"1\r");
    Cell(u"2\r");
    doc->EndTable();
    const Bytes list = ParaAt(4);
    for (Bytes code : {Bytes{0x09, 0xD6}, Bytes{0x12, 0xD6}, Bytes{0x70, 0xD6}}) EXPECT_FALSE(Contains(list, code));
}

// put_FixedLayout in Word's terms: sprmTFAutofit says whether the columns are resized to fit the contents,
// so a fixed layout saves it off and a layout that is not fixed saves it on; a row never given one saves
// nothing. The row read back from the story gives the value again.
TEST_F(Tables, FixedLayoutSavesWordsAutofitOffAndReadsBack) {
    const struct {
        bool put;
        LONG value;
        Bytes saved;  // the sprm in the row's list, or empty for none
        HRESULT readResult;
        LONG read;
    } cases[] = {
        {false, 0, {}, E_FAIL, 0},
        {true, 1, {0x15, 0x36, 0x00}, S_OK, 1},
        {true, 7, {0x15, 0x36, 0x00}, S_OK, 1},
        {true, 0, {0x15, 0x36, 0x01}, S_OK, 0},
    };
    std::vector<uint32_t> rowMarks;
    for (const auto& c : cases) {
        TxioRowFormat* format = nullptr;
        TheTxioFactory()->get_RowFormat(&format);
        if (c.put) {
            EXPECT_EQ(format->put_FixedLayout(c.value), S_OK);
        }
        ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
        ASSERT_EQ(doc->NewRow(format), S_OK);
        format->Release();
        Cell(u"x\r");
        ASSERT_EQ(doc->EndTable(), S_OK);
        rowMarks.push_back(uint32_t(Text().size() - 1));
        ASSERT_EQ(doc->NewParagraph(para), S_OK);
        Add(u"between\r");
    }
    TxioSubDocument* main = nullptr;
    ASSERT_EQ(doc->get_SubDocument(TxioSubDocumentType(0), &main), S_OK);
    TxioTables* tables = nullptr;
    ASSERT_EQ(main->get_Tables(&tables), S_OK);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const Bytes list = ParaAt(rowMarks[i]);
        EXPECT_EQ(Contains(list, {0x15, 0x36}), !c.saved.empty()) << i;
        if (!c.saved.empty()) {
            EXPECT_TRUE(Contains(list, c.saved)) << i;
        }
        TxioTable* table = nullptr;
        ASSERT_EQ(tables->get_Table(LONG(i), &table), S_OK) << i;
        TxioRowFormatRo* ro = nullptr;
        ASSERT_EQ(table->get_RowFormatRo(0, &ro), S_OK) << i;
        LONG v = -1;
        EXPECT_EQ(ro->get_FixedLayout(&v), c.readResult) << i;
        if (c.readResult == S_OK) {
            EXPECT_EQ(v, c.read) << i;
        }
        ro->Release();
        table->Release();
    }
    tables->Release();
    main->Release();
}

TEST_F(Tables, SixtyFourCellsAndTheSixtyFifth) {
    TxioCellFormat* shaded = nullptr;
    TheTxioFactory()->get_CellFormat(&shaded);
    shaded->put_Shading({0xFF000000, 0x000000FF, txiopatAutomatic});
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    for (int c = 0; c < 64; ++c) Cell(u"x\r", shaded);
    // A refused cell changes nothing: the 64th cell is not ended and the run format set in it stays.
    TxioSpanFormat* bold = nullptr;
    TheTxioFactory()->get_SpanFormat(&bold);
    bold->put_Bold(1);
    ASSERT_EQ(doc->NewSpan(bold), S_OK);
    bold->Release();
    const txio::PropertyBlock* runFormat = model.main()->runs.LastProps();
    const std::u16string before = Text();
    EXPECT_EQ(doc->NewCell(cell), TXIO_E_LIMIT);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(model.main()->runs.LastProps(), runFormat);
    doc->EndTable();
    shaded->Release();
    const Bytes list = ParaAt(Text().size() - 1);
    const std::u16string text = Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\x07'), 65);
    // Counts that a byte holds: 63 colours (252 bytes); shadings split over continuation sprms.
    EXPECT_TRUE(Contains(list, {0x1A, 0xD6, 0xFC}));
    EXPECT_TRUE(Contains(list, {0x12, 0xD6, 220}));
    EXPECT_TRUE(Contains(list, {0x16, 0xD6, 220}));
    EXPECT_TRUE(Contains(list, {0x0C, 0xD6, 200}));
    EXPECT_TRUE(Contains(list, {0x72, 0xD6, 200}));
    EXPECT_TRUE(Contains(list, {0x09, 0xD6, 128}));
}

TEST_F(Tables, CallsOutOfOrderFailAndChangeNothing) {
    Add(u"x\r");
    EXPECT_EQ(doc->NewRow(row), E_FAIL);
    EXPECT_EQ(doc->NewCell(cell), E_FAIL);
    EXPECT_EQ(doc->EndTable(), E_FAIL);
    doc->StartTable(nullptr, 0);
    EXPECT_EQ(doc->NewCell(cell), E_FAIL);  // no row yet
    EXPECT_EQ(doc->NewCell(nullptr), E_INVALIDARG);
    doc->NewRow(row);
    EXPECT_EQ(doc->NewRow(row), S_OK);  // a row without cells
    EXPECT_EQ(doc->EndTable(), S_OK);   // ends nothing: no mark is written
    EXPECT_EQ(Text(), u"x\r");
    EXPECT_EQ(doc->get_TableLayer(nullptr), E_INVALIDARG);
}

TEST_F(Tables, CellWithoutItsOwnMarkGetsOneAdded) {
    Add(u"x\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    doc->NewCell(cell);  // empty
    doc->NewCell(cell);
    Add(u"b");  // no paragraph mark
    doc->EndTable();
    EXPECT_EQ(Text(),
              u"x\r\x07"
              u"b\x07\x07");
    EXPECT_EQ(ParaAt(2), Concat({{0x00, 0x00}, kInTable1}));  // the empty cell is a paragraph in the table
    EXPECT_EQ(ParaAt(3), Concat({{0x00, 0x00}, kInTable1}));
}

TEST_F(Tables, TextWithoutACellBecomesARowOfOneCell) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    doc->NewParagraph(para);
    Add(u"x\r");
    doc->EndTable();
    EXPECT_EQ(Text(), u"x\x07\x07");
    EXPECT_TRUE(Contains(ParaAt(2), {0x08, 0xD6, 0x1A, 0x00, 0x01}));  // a definition of one cell
}

TEST_F(Tables, TheSaveEndsTablesLeftOpen) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"b\r");
    model.FinishStories();
    EXPECT_EQ(Layer(), 0);
    EXPECT_EQ(Text(), u"a\rb\r\r\x07\x07\r");  // the inner cell and row end, the outer ones, the paragraph after
    EXPECT_TRUE(Contains(ParaAt(4), {0x4C, 0x24, 0x01}));
    EXPECT_TRUE(Contains(ParaAt(6), {0x17, 0x24, 0x01}));
}

TEST_F(Tables, FinalizeEndsTablesLeftOpen) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a\r");
    ASSERT_EQ(doc->Finalize(), S_OK);
    EXPECT_EQ(Layer(), 0);
    EXPECT_EQ(Text(), u"a\x07\x07");  // ended where the text was closed
    Add(u"b\r");                      // building on after Finalize writes outside the table
    model.FinishStories();
    EXPECT_EQ(Text(),
              u"a\x07\x07"
              u"b\r");
    EXPECT_EQ(ParaAt(3), (Bytes{0x00, 0x00}));
}

// A story left while a table is open in it ends the table inside its own text: the main text goes on
// outside any table, and the next note does not continue the first one's table.
TEST_F(Tables, LeavingAStoryEndsItsOpenTables) {
    Add(u"x");
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a\r");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    EXPECT_EQ(Layer(), 0);
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    EXPECT_EQ(Layer(), 0);
    Add(u"b\r");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    const auto& t = model.stories[txio::kFootnoteStory]->text;
    std::u16string notes(t.count(), u'\0');
    t.CopyOut(0, t.count(), notes.data());
    EXPECT_EQ(notes,
              u"a\x07\x07\r"  // the paragraph after the table ends the note
              u"b\r");
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    ASSERT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"h\r");
    ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    const auto& h = model.stories[txio::kHeaderFooterStory]->text;
    std::u16string header(h.count(), u'\0');
    h.CopyOut(0, h.count(), header.data());
    EXPECT_EQ(header, u"h\x07\x07\r");  // the row ends before the piece's closing mark
}

// The other ways out of a story end its tables too: a comment left, and a note left for the next note
// (which passes through the main text).
TEST_F(Tables, LeavingACommentOrGoingToTheNextNoteEndsOpenTables) {
    auto story = [&](uint32_t index) {
        const auto& t = model.stories[index]->text;
        std::u16string s(t.count(), u'\0');
        if (t.count() != 0) t.CopyOut(0, t.count(), s.data());
        return s;
    };
    auto openTable = [&](const std::u16string& text) {
        doc->StartTable(nullptr, 0);
        doc->NewRow(row);
        Cell(text);
    };
    Add(u"x");
    ASSERT_EQ(doc->EnterAnnotation(0, 0, 0), S_OK);
    openTable(u"c\r");
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);
    EXPECT_EQ(Layer(), 0);
    EXPECT_EQ(story(txio::kCommentStory), u"c\x07\x07\r");
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    openTable(u"f\r");
    ASSERT_EQ(doc->EnterEndnote(0), S_OK);
    EXPECT_EQ(Layer(), 0);
    Add(u"e\r");
    ASSERT_EQ(doc->LeaveEndnote(), S_OK);
    EXPECT_EQ(story(txio::kFootnoteStory), u"f\x07\x07\r");
    EXPECT_EQ(story(txio::kEndnoteStory), u"e\r");
}

// A frame entered or left while a table is open would replace the table's in-table properties: refused.
TEST_F(Tables, NoFrameChangeInsideAnOpenTable) {
    TxioFrameFormat* frame = nullptr;
    ASSERT_EQ(TheTxioFactory()->get_FrameFormat(&frame), S_OK);
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a");
    EXPECT_EQ(doc->EnterFrame(frame), E_FAIL);
    EXPECT_EQ(doc->LeaveFrame(), E_FAIL);
    Add(u"\r");
    doc->EndTable();
    EXPECT_EQ(Text(), u"a\x07\x07");
    EXPECT_TRUE(Contains(ParaAt(0), kInTable1));  // the cell's paragraph is still in the table
    EXPECT_EQ(doc->EnterFrame(frame), S_OK);
    frame->Release();
}

TEST_F(Tables, AMainTextEndingInATableGetsAParagraphAfterIt) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a\r");
    doc->EndTable();
    model.FinishStories();
    EXPECT_EQ(Text(), u"a\x07\x07\r");
    EXPECT_EQ(ParaAt(3), (Bytes{0x00, 0x00}));
    EXPECT_EQ(model.noFinalParagraphMark, 0u);
}

// The host writes the structure characters itself: AddText passes a 7, 12 or 13 through as written,
// in a cell or outside any table, and a cell end takes only the cell's own last paragraph mark.
TEST_F(Tables, TheHostsStructureCharactersPassThrough) {
    const std::u16string units =
        u"a\x07"
        u"b\x0C"
        u"c\r";
    Add(units);
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(units);
    Cell(u"a\x07");  // a cell that ends in the host's 7 still gets a mark of its own
    doc->EndTable();
    EXPECT_EQ(Text(), units +
                          u"a\x07"
                          u"b\x0C"
                          u"c\x07"
                          u"a\x07\x07\x07");
}

TEST_F(Tables, TextAfterTheTableIsNoRowEnd) {
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    Cell(u"a\r");
    doc->EndTable();
    Add(u"after\r");
    EXPECT_EQ(ParaAt(3), (Bytes{0x00, 0x00}));
}

TEST_F(Tables, DiagonalsOfACellAndTheSeparatorMark) {
    TxioDiagonal lines[2] = {{5000, 15000, {TxioBorderType(1), 0xFF000000, 4, 0, 0, 0}},
                             {5000, 12500, {TxioBorderType(0), 0, 0, 0, 0, 0}}};
    doc->StartTable(nullptr, 0);
    doc->NewRow(row);
    ASSERT_EQ(doc->NewCell(cell, lines, 2), S_OK);
    doc->NewParagraph(para);
    Add(u"h\r");
    ASSERT_EQ(doc->NewDiagonal(), S_OK);
    EXPECT_EQ(doc->NewCell(cell, nullptr, 3), S_OK);  // a null array holds no lines
    TxioDiagonal many[22] = {};
    EXPECT_EQ(doc->NewCell(cell, many, 22), E_INVALIDARG);
    doc->EndTable();
    EXPECT_TRUE(Contains(ParaAt(0), {0xFF, 0xC5, 0x01, 0x00}));
    const Bytes list = ParaAt(3);
    EXPECT_TRUE(
        Contains(list, {0xFF, 0xD5, 26,   0x00, 0x00, 0x88, 0x13, 0x98, 0x3A, 0x00, 0x00, 0x00, 0xFF, 0x04, 0x01,
                        0x00, 0x00, 0x88, 0x13, 0xD4, 0x30, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// One row as a host gives it: its row format, the formats of its cells (each with one short paragraph) and
// the diagonals of its fourth cell.
struct RowSpec {
    TxioRowFormat* row;
    std::vector<TxioCellFormat*> cells;
    std::vector<TxioDiagonal> diagonals;
};

// The cells of r in the open row; inFirstCell writes what the first cell holds behind its paragraph.
void WriteCells(TxioDocument* d, TxioParagraphFormat* para, const RowSpec& r,
                const std::function<void()>& inFirstCell = {}) {
    for (size_t i = 0; i < r.cells.size(); ++i) {
        const bool lines = i == 3 && !r.diagonals.empty();
        ASSERT_EQ(d->NewCell(r.cells[i], lines ? r.diagonals.data() : nullptr, lines ? UINT(r.diagonals.size()) : 0),
                  S_OK);
        ASSERT_EQ(d->NewParagraph(para), S_OK);
        ASSERT_EQ(d->AddText(u"c\r", 2), S_OK);
        if (i == 0 && inFirstCell) inFirstCell();
    }
}

// The paragraph list of the row mark that the last NewRow or EndTable of a story wrote.
const txio::PropertyBlock* LastRowEnd(const txio::DocumentModel& m) {
    const auto& runs = m.main()->paragraphs;
    return runs.props()[size_t(runs.RunAt(m.main()->text.count() - 1))];
}
Bytes BytesOf(const txio::PropertyBlock* b) { return Bytes(b->bytes(), b->bytes() + b->cb); }

// The paragraph list of a row's end when the row is the only one of its table (at depth 2, of a table in the
// first cell of a plain row), in a document of its own.
Bytes RowEndAlone(TxioParagraphFormat* para, const RowSpec& r, const RowSpec& plain, int depth) {
    txio::DocumentModel m;
    m.ResetSaveState();
    TxioDocument* d = nullptr;
    EXPECT_EQ(_txio_CreateDocument(&m, &d), S_OK);
    Bytes list;
    d->StartTable(nullptr, 0);
    if (depth == 2) {
        d->NewRow(plain.row);
        d->NewCell(plain.cells[0]);
        d->NewParagraph(para);
        d->AddText(u"c\r", 2);
        d->StartTable(nullptr, 0);
    }
    d->NewRow(r.row);
    WriteCells(d, para, r);
    d->EndTable();
    list = BytesOf(LastRowEnd(m));
    if (depth == 2) d->EndTable();
    d->Release();
    return list;
}

// A row ends with the properties of its own format, cells and diagonals whatever the row before it was, and
// rows alike end with one shared block. Each case writes a plain row, the changed row twice and the plain row
// three times; a table nested in the first cell of the fifth row has the first five of them.
TEST_F(Tables, EachRowEndsWithItsOwnPropertiesAndRowsAlikeShareThem) {
    const TxioBorder line = {TxioBorderType(1), 0x000000FF, 8, 0, 0, 0};
    const TxioShading red = {0x000000FF, 0x0000FF00, TxioPatType(0)};
    using RowChange = std::function<void(TxioRowFormat*)>;
    using CellChange = std::function<void(TxioCellFormat*)>;
    struct Case {
        const char* name;
        RowChange changeRow;
        int cell;  // the cell that changeCell changes, or -1
        CellChange changeCell;
        size_t cells;  // how many cells the changed row has
        bool diagonals;
    };
    const RowChange sameRow = [](TxioRowFormat*) {};
    const CellChange sameCell = [](TxioCellFormat*) {};
    const Case cases[] = {
        {"preferred width",
         [](TxioRowFormat* r) { r->put_PreferredType(txioPreferredWidthPercent), r->put_PreferredWidth(4000); }, -1,
         sameCell, 5, false},
        {"alignment", [](TxioRowFormat* r) { r->put_Alignment(txioAlignRowCenter); }, -1, sameCell, 5, false},
        {"spacing", [](TxioRowFormat* r) { r->put_Spacing(20); }, -1, sameCell, 5, false},
        {"left indent", [](TxioRowFormat* r) { r->put_LeftIndent(144); }, -1, sameCell, 5, false},
        {"row padding", [](TxioRowFormat* r) { r->put_RightPadding(70); }, -1, sameCell, 5, false},
        {"inside border", [&](TxioRowFormat* r) { r->put_BorderVertical(line); }, -1, sameCell, 5, false},
        {"row shading", [&](TxioRowFormat* r) { r->put_Shading(red); }, -1, sameCell, 5, false},
        {"fixed layout", [](TxioRowFormat* r) { r->put_FixedLayout(1); }, -1, sameCell, 5, false},
        {"can't split", [](TxioRowFormat* r) { r->put_CantSplit(1); }, -1, sameCell, 5, false},
        {"header", [](TxioRowFormat* r) { r->put_Header(1); }, -1, sameCell, 5, false},
        {"height", [](TxioRowFormat* r) { r->put_HeightRule(txioFrameExact), r->put_Height(400); }, -1, sameCell, 5,
         false},
        {"percent cells", [](TxioRowFormat* r) { r->put_PreferredCellWidthType(txioPreferredWidthPercent); }, -1,
         sameCell, 5, false},
        {"first cell's wrap", sameRow, 0, [](TxioCellFormat* c) { c->put_WordWrap(0); }, 5, false},
        {"last cell's width", sameRow, 4, [](TxioCellFormat* c) { c->put_PreferredWidth(1000); }, 5, false},
        {"cell border", sameRow, 2, [&](TxioCellFormat* c) { c->put_BorderLeft(line); }, 5, false},
        {"cell diagonal border", sameRow, 1, [&](TxioCellFormat* c) { c->put_BorderDiagonalUp(line); }, 5, false},
        {"cell shading", sameRow, 3, [&](TxioCellFormat* c) { c->put_Shading(red); }, 5, false},
        {"cell padding", sameRow, 4, [](TxioCellFormat* c) { c->put_TopPadding(30); }, 5, false},
        {"orientation", sameRow, 2, [](TxioCellFormat* c) { c->put_Orientation(txioTextOrientationUpward); }, 5, false},
        {"vertical alignment", sameRow, 1,
         [](TxioCellFormat* c) { c->put_VerticalAlignment(txioCellAlignVerticalBottom); }, 5, false},
        {"vertical merge", sameRow, 0, [](TxioCellFormat* c) { c->put_VerticalMerge(txioTcVertFirstMerge); }, 5, false},
        {"horizontal merge", sameRow, 4, [](TxioCellFormat* c) { c->put_HorizontalMerge(txioTcHoriMerged); }, 5, false},
        {"fitted text", sameRow, 3, [](TxioCellFormat* c) { c->put_FitText(1); }, 5, false},
        {"one cell fewer", sameRow, -1, sameCell, 4, false},
        {"one cell more", sameRow, -1, sameCell, 6, false},
        {"diagonal lines", sameRow, -1, sameCell, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        txio::DocumentModel m;
        m.ResetSaveState();
        TxioDocument* d = nullptr;
        ASSERT_EQ(_txio_CreateDocument(&m, &d), S_OK);
        TxioRowFormat* changedRow = nullptr;
        TxioCellFormat* changedCell = nullptr;
        TheTxioFactory()->get_RowFormat(&changedRow);
        TheTxioFactory()->get_CellFormat(&changedCell);
        c.changeRow(changedRow);
        c.changeCell(changedCell);
        const RowSpec plain{row, std::vector<TxioCellFormat*>(5, cell), {}};
        RowSpec changed{changedRow, std::vector<TxioCellFormat*>(c.cells, cell), {}};
        if (c.cell >= 0) changed.cells[size_t(c.cell)] = changedCell;
        if (c.diagonals) changed.diagonals = {{0, 10000, line}};
        const RowSpec* const order[] = {&plain, &changed, &changed, &plain, &plain, &plain};

        // Each table's row ends in order: a row ends at the next NewRow and at EndTable.
        std::vector<const txio::PropertyBlock*> outer, inner;
        std::function<void(std::vector<const txio::PropertyBlock*>&, size_t, bool)> table =
            [&](std::vector<const txio::PropertyBlock*>& at, size_t rows, bool nest) {
                ASSERT_EQ(d->StartTable(nullptr, 0), S_OK);
                for (size_t i = 0; i < rows; ++i) {
                    ASSERT_EQ(d->NewRow(order[i]->row), S_OK);
                    if (i > 0) at.push_back(LastRowEnd(m));
                    WriteCells(d, para, *order[i],
                               nest && i == 4 ? std::function<void()>([&] { table(inner, 5, false); }) : nullptr);
                }
                ASSERT_EQ(d->EndTable(), S_OK);
                at.push_back(LastRowEnd(m));
            };
        table(outer, 6, true);
        for (int depth = 1; depth <= 2; ++depth) {
            SCOPED_TRACE(depth);
            const std::vector<const txio::PropertyBlock*>& e = depth == 1 ? outer : inner;
            ASSERT_EQ(e.size(), depth == 1 ? 6u : 5u);
            EXPECT_EQ(BytesOf(e[0]), RowEndAlone(para, plain, plain, depth));
            EXPECT_EQ(BytesOf(e[1]), RowEndAlone(para, changed, plain, depth));
            EXPECT_NE(e[1], e[0]);
            EXPECT_EQ(e[2], e[1]);
            for (size_t i = 3; i < e.size(); ++i) EXPECT_EQ(e[i], e[0]) << i;
        }
        EXPECT_NE(inner[0], outer[0]);
        d->Release();
        changedRow->Release();
        changedCell->Release();
    }
}

// Paragraphs started alike in a table's cells, or in a frame, share one block: a document of many rows holds
// as many distinct blocks as one of a few, and the pages' bytes are those of each paragraph's own list.
TEST_F(Tables, ParagraphsStartedAlikeInCellsAndFramesShareOneBlock) {
    TxioFrameFormat* frame = nullptr;
    TheTxioFactory()->get_FrameFormat(&frame);
    ASSERT_EQ(frame->put_Width(2000), S_OK);
    const auto rows = [&](int n) {
        for (int r = 0; r < n; ++r) {
            ASSERT_EQ(doc->NewRow(row), S_OK);
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(doc->NewCell(cell), S_OK);
                ASSERT_EQ(doc->NewNormalParagraph(), S_OK);
                Add(u"cell\r");
            }
        }
    };
    ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
    rows(2);
    const size_t blocksOfTwoRows = model.blockPool.size();
    rows(40);
    ASSERT_EQ(doc->EndTable(), S_OK);
    EXPECT_EQ(model.blockPool.size(), blocksOfTwoRows);
    ASSERT_EQ(doc->EnterFrame(frame), S_OK);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(doc->NewNormalParagraph(), S_OK);
        Add(u"framed\r");
    }
    ASSERT_EQ(doc->LeaveFrame(), S_OK);
    frame->Release();

    const auto& runs = model.main()->paragraphs;
    const std::u16string text = Text();
    const txio::PropertyBlock* firstCell = runs.props()[size_t(runs.RunAt(0))];
    EXPECT_EQ(ParaAt(0), Concat({{0x00, 0x00}, kInTable1}));
    const uint32_t framed = uint32_t(text.find(u"framed"));
    const txio::PropertyBlock* firstFramed = runs.props()[size_t(runs.RunAt(framed))];
    EXPECT_NE(firstFramed, firstCell);
    for (uint32_t cp = 0; cp < text.size(); ++cp) {
        if (cp != 0 && text[cp - 1] != u'\r' && text[cp - 1] != 0x07) continue;
        const txio::PropertyBlock* b = runs.props()[size_t(runs.RunAt(cp))];
        if (text.compare(cp, 4, u"cell") == 0) {
            EXPECT_EQ(b, firstCell) << cp;
        } else if (text.compare(cp, 6, u"framed") == 0) {
            EXPECT_EQ(b, firstFramed) << cp;
        }
    }
}

}  // namespace
