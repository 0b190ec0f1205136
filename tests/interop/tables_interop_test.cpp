// Tables built through the public interfaces, as LibreOffice, Apache POI, wvWare and antiword show them:
// the structure, cell texts, column widths, repeated header rows, a shaded cell, a nested table, vertically
// and horizontally merged cells and the cells' default padding.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"

namespace {

using namespace txio::interop;

// Writes binary documents holding tables through the COM interfaces, then has other programs read
// them back and compares what they show with what was put in. TableDocument prepares the row and
// cell formats and writes two tables, one with a nested table and one with a vertical merge.
// TablesInterop writes that file once and passes its path to the tests, each of which runs its own
// reader on it. MergedAcrossInLibreOffice writes a second document, converts it once and shares
// the parsed XML. In both fixtures the shared state is static, so the suite's setup must finish
// before a test uses it.
struct TableDocument {
    // Asks the document's own factory for each format, so file has to be constructed first. The
    // order below matters where formats are cloned: a property has to be set on the source before
    // Clone for the copy to have it.
    explicit TableDocument(const std::string& path) : file(path) {
        file.factory->get_RowFormat(&row);
        file.factory->get_RowFormat(&body);
        body->put_PreferredCellWidthType(txioPreferredWidthTwips);
        file.factory->get_CellFormat(&narrow);
        file.factory->get_CellFormat(&wide);
        file.factory->get_CellFormat(&shaded);
        file.factory->get_CellFormat(&mergeFirst);
        file.factory->get_CellFormat(&merged);
        row->put_PreferredCellWidthType(txioPreferredWidthTwips);
        row->put_Header(1);
        // Widths are in twips because the row formats say so: 1440 twips are 1 inch and 2880 are
        // 2, the figures the LibreOffice test expects.
        narrow->put_PreferredWidth(1440);
        wide->put_PreferredWidth(2880);
        shaded->Clone(narrow);
        // The colour keeps red in its lowest byte, so 0x000000FF is pure red and comes back from
        // LibreOffice as #ff0000.
        shaded->put_Shading({0xFF000000, 0x000000FF, txiopatAutomatic});
        mergeFirst->Clone(wide);
        mergeFirst->put_VerticalMerge(txioTcVertFirstMerge);
        merged->Clone(wide);
        merged->put_VerticalMerge(txioTcVertMerged);
    }
    // The body runs before the members are destroyed, so the formats are released while the
    // document file still exists.
    ~TableDocument() {
        for (IUnknown* p : std::initializer_list<IUnknown*>{row, body, narrow, wide, shaded, mergeFirst, merged})
            p->Release();
    }
    // Starts a cell and fills it. Nothing closes a cell explicitly: the next NewCell, NewRow or
    // EndTable does. The text brings its own \r, since a cell's content ends with a paragraph.
    void Cell(TxioCellFormat* format, const std::u16string& text) {
        EXPECT_EQ(file.doc->NewCell(format), S_OK);
        file.Plain();
        file.Text(text);
    }
    void Build() {
        TxioDocument* doc = file.doc;
        file.Plain();
        file.Text(Filler("Before"));
        file.Text(u"Before\r");
        EXPECT_EQ(doc->StartTable(nullptr, 0), S_OK);
        EXPECT_EQ(doc->NewRow(row), S_OK);
        Cell(narrow, u"a\r");
        Cell(wide, u"b\r");
        // Starting a table while cell b is open nests it in that cell. Its EndTable returns to the
        // outer table, where b is still the current cell.
        EXPECT_EQ(doc->StartTable(nullptr, 0), S_OK);
        EXPECT_EQ(doc->NewRow(nullptr), S_OK);
        Cell(narrow, u"x\r");
        Cell(narrow, u"y\r");
        EXPECT_EQ(doc->EndTable(), S_OK);
        file.Plain();
        // Gives cell b a closing paragraph after the nested table. It is empty, so b's own text
        // stays "b".
        file.Text(u"\r");
        Cell(narrow, u"c\r");
        // A row started with a null format goes on with the previous row's, header flag included.
        // That is why the test expects two header rows, although only the first was given one.
        EXPECT_EQ(doc->NewRow(nullptr), S_OK);
        Cell(narrow, u"d\r");
        Cell(wide, u"e\r");
        Cell(shaded, u"f\r");
        // Without a format of its own this row would repeat as a header too; body has the same
        // width unit but no header flag.
        EXPECT_EQ(doc->NewRow(body), S_OK);
        Cell(narrow, u"g\r");
        Cell(wide, u"h\r");
        Cell(narrow, u"i\r");
        EXPECT_EQ(doc->EndTable(), S_OK);
        file.Plain();
        // Keeps the two tables apart, and marks for the text readers where the first one ends.
        file.Text(u"Between\r");
        EXPECT_EQ(doc->StartTable(nullptr, 0), S_OK);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(doc->NewRow(nullptr), S_OK);
            // The covered cell of the second row is still created, with an empty paragraph, so
            // that q stays in the second column.
            Cell(r == 0 ? mergeFirst : merged, r == 0 ? u"m\r" : u"\r");
            Cell(narrow, r == 0 ? u"p\r" : u"q\r");
        }
        EXPECT_EQ(doc->EndTable(), S_OK);
        file.Plain();
        file.Text(u"After\r");
        file.Save();
    }

    // Declared first: it is constructed before the constructor body needs its factory.
    DocumentFile file;
    TxioRowFormat* row = nullptr;
    TxioRowFormat* body = nullptr;  // a row that does not repeat
    TxioCellFormat *narrow = nullptr, *wide = nullptr, *shaded = nullptr, *mergeFirst = nullptr, *merged = nullptr;
};

// Joins the paragraphs directly under the cell. Those of a nested table lie deeper and are left
// out, so the cell holding x and y gives just "b".
std::string CellText(const pugi::xml_node& cell) {
    std::string s;
    for (pugi::xml_node p : cell.children("text:p")) s += p.text().get();
    return s;
}

struct TablesInterop : ::testing::Test {
    static void SetUpTestSuite() {
        dir = new TempDir("txio-tables");
        path = dir->file("tables.doc");
        // The temporary ends with this statement, so the formats are released and the document
        // file object is gone before a test opens the path.
        TableDocument(path).Build();
    }
    static void TearDownTestSuite() { delete dir; }
    static TempDir* dir;
    static std::string path;
};
TempDir* TablesInterop::dir = nullptr;
std::string TablesInterop::path;

TEST_F(TablesInterop, LibreOfficeShowsTheTablesAsBuilt) {
    auto conv = libreoffice_fodt({path}, dir->path());
    ASSERT_TRUE(conv.ok) << conv.error;
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(conv.files[0].output.c_str()));
    pugi::xml_node root = xml.document_element();
    pugi::xml_node body = root.child("office:body").child("office:text");
    std::vector<pugi::xml_node> tables;
    // Looks at direct children only, so the nested table is not counted and two remain.
    for (pugi::xml_node t : body.children("table:table")) tables.push_back(t);
    ASSERT_EQ(tables.size(), 2u);

    // The first table: three columns of 1, 2 and 1 inch; the first two rows (the second started without a
    // format of its own) repeated as header rows, the third not.
    pugi::xml_node styles = root.child("office:automatic-styles");
    std::vector<double> widths;
    for (pugi::xml_node col : tables[0].children("table:table-column")) {
        // Equal neighbouring columns may share one element with a repeat count. A missing
        // attribute reads as 0, which max turns into 1; a count of 2 adds the width twice.
        const int repeat = std::max(1, col.attribute("table:number-columns-repeated").as_int());
        pugi::xml_node style = styles.find_child_by_attribute("style:style", "style:name",
                                                              col.attribute("table:style-name").value());
        const double w = Inches(style.child("style:table-column-properties").attribute("style:column-width").value());
        for (int i = 0; i < repeat; ++i) widths.push_back(w);
    }
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_NEAR(widths[0], 1.0, 0.01);
    EXPECT_NEAR(widths[1], 2.0, 0.01);
    EXPECT_NEAR(widths[2], 1.0, 0.01);
    // Header rows sit in an element of their own, so the rows directly under the table are the
    // ones that do not repeat.
    pugi::xml_node header = tables[0].child("table:table-header-rows");
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node r : header.children("table:table-row")) rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> texts;
    pugi::xml_node nested, shadedCell;
    for (pugi::xml_node r : rows)
        for (pugi::xml_node c : r.children("table:table-cell")) {
            texts.push_back(CellText(c));
            // Assigned only when a table is found, so that later cells do not clear it.
            if (c.child("table:table")) nested = c.child("table:table");
            if (texts.back() == "f") shadedCell = c;
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    std::vector<std::string> last;
    for (pugi::xml_node c : tables[0].child("table:table-row").children("table:table-cell"))
        last.push_back(CellText(c));
    EXPECT_EQ(last, (std::vector<std::string>{"g", "h", "i"}));
    ASSERT_TRUE(nested) << "no nested table";
    std::vector<std::string> inner;
    for (pugi::xml_node c : nested.child("table:table-row").children("table:table-cell")) inner.push_back(CellText(c));
    EXPECT_EQ(inner, (std::vector<std::string>{"x", "y"}));
    ASSERT_TRUE(shadedCell);
    // A cell only names its style; the background colour has to be looked up there.
    pugi::xml_node cellStyle = styles.find_child_by_attribute("style:style", "style:name",
                                                              shadedCell.attribute("table:style-name").value());
    EXPECT_EQ(std::string(cellStyle.child("style:table-cell-properties").attribute("fo:background-color").value()),
              "#ff0000");

    // The second table: its first cell spans both rows.
    pugi::xml_node first = tables[1].child("table:table-row").child("table:table-cell");
    // The spanning cell carries the row count: 2 for m and the empty cell below it.
    EXPECT_EQ(first.attribute("table:number-rows-spanned").as_int(), 2);
    EXPECT_EQ(CellText(first), "m");
}

TEST_F(TablesInterop, PoiReadsRowsCellsAndTexts) {
    PoiDocument d = poi_read(path);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.tables.size(), 2u);
    ASSERT_EQ(d.tables[0].size(), 3u);
    ASSERT_EQ(d.tables[0][0].size(), 3u);
    // The text POI gives includes the cell's end mark, character 7.
    EXPECT_EQ(d.tables[0][0][0], "a\x07");
    // This cell also holds the nested table, so only the presence of its own letter is checked.
    EXPECT_NE(d.tables[0][0][1].find('b'), std::string::npos);
    EXPECT_EQ(d.tables[0][1], (std::vector<std::string>{"d\x07", "e\x07", "f\x07"}));
    ASSERT_EQ(d.tables[1].size(), 2u);
    EXPECT_EQ(d.tables[1][0].size(), 2u);
}

TEST_F(TablesInterop, TextReadersGiveTheCellsInReadingOrder) {
    for (auto* reader : {&antiword_text, &wvware_text}) {
        TextResult r = (*reader)(path);
        ASSERT_TRUE(r.ok) << r.error;
        const std::string t = normalize_text(r.text);
        // Rows in order, each row's cells side by side; the nested table's cells within the first row's.
        size_t at = t.find("\nBefore\n");
        ASSERT_NE(at, std::string::npos) << t.substr(t.size() > 600 ? t.size() - 600 : 0);
        const size_t between = t.find("Between", at);
        ASSERT_NE(between, std::string::npos) << t;
        // For the nested cells only their presence before "Between" is checked, not their place
        // among the outer cells.
        for (const char* word : {"x", "y"}) EXPECT_NE(t.substr(at, between - at).find(word), std::string::npos) << t;
        for (const char* word : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "Between", "m", "p", "q", "After"}) {
            const size_t next = t.find(word, at);
            ASSERT_NE(next, std::string::npos) << word << " in\n" << t.substr(at);
            // Each search starts behind the previous match, so a word found out of order fails the
            // test.
            at = next + 1;
        }
    }
}

// A header row whose middle cells are merged across (Site | Instrument, over two columns | Drift) above rows
// of four cells of the same widths. No row gives a padding but the last, whose cells start 288 twips from
// their left edge. LibreOffice reads the document once for all its tests.
struct MergedAcrossInLibreOffice : ::testing::Test {
    static void SetUpTestSuite() {
        dir = new TempDir("txio-merged");
        path = dir->file("merged.doc");
        DocumentFile file(path);
        TxioRowFormat *row = nullptr, *padded = nullptr;
        TxioCellFormat *cell = nullptr, *first = nullptr, *covered = nullptr;
        file.factory->get_RowFormat(&row);
        file.factory->get_RowFormat(&padded);
        file.factory->get_CellFormat(&cell);
        file.factory->get_CellFormat(&first);
        file.factory->get_CellFormat(&covered);
        row->put_PreferredCellWidthType(txioPreferredWidthTwips);
        // Cloned after the width unit is set, so the two formats differ only in the left padding.
        padded->Clone(row);
        padded->put_LeftPadding(288);
        cell->put_PreferredWidth(1440);
        first->Clone(cell);
        first->put_HorizontalMerge(txioTcHoriFirstMerge);
        covered->Clone(cell);
        // The covered cell keeps its own 1440 twips and its place in the row, so each row has four
        // cells and the merged one spans 2880.
        covered->put_HorizontalMerge(txioTcHoriMerged);
        file.Plain();
        file.Text(u"Before\r");
        EXPECT_EQ(file.doc->StartTable(nullptr, 0), S_OK);
        const struct {
            TxioRowFormat* format;
            TxioCellFormat* cells[4];
            const char16_t* texts[4];
        } rows[] = {{row, {cell, first, covered, cell}, {u"Site\r", u"Instrument\r", u"\r", u"Drift\r"}},
                    {row, {cell, cell, cell, cell}, {u"a1\r", u"b1\r", u"c1\r", u"d1\r"}},
                    {padded, {cell, cell, cell, cell}, {u"a2\r", u"b2\r", u"c2\r", u"d2\r"}}};
        for (const auto& r : rows) {
            EXPECT_EQ(file.doc->NewRow(r.format), S_OK);
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(file.doc->NewCell(r.cells[c]), S_OK);
                file.Plain();
                file.Text(r.texts[c]);
            }
        }
        EXPECT_EQ(file.doc->EndTable(), S_OK);
        file.Plain();
        file.Text(u"After\r");
        for (IUnknown* p : std::initializer_list<IUnknown*>{row, padded, cell, first, covered}) p->Release();
        file.Save();
        // The conversion needs the saved file, so it comes after Save.
        auto conv = libreoffice_fodt({path}, dir->path());
        ASSERT_TRUE(conv.ok) << conv.error;
        ASSERT_TRUE(xml.load_file(conv.files[0].output.c_str()));
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override {
        // These nodes are handles into the shared xml, taken anew for each test. If the conversion
        // failed, xml is empty, no table is found and the test stops here.
        root = xml.document_element();
        table = root.child("office:body").child("office:text").child("table:table");
        ASSERT_TRUE(table);
    }
    // The first cell of each row.
    std::vector<pugi::xml_node> FirstCells() const {
        std::vector<pugi::xml_node> cells;
        for (pugi::xml_node r : table.children("table:table-row")) cells.push_back(r.child("table:table-cell"));
        return cells;
    }
    static TempDir* dir;
    static std::string path;
    static pugi::xml_document xml;  // LibreOffice's flat ODT of the document
    pugi::xml_node root, table;
};
TempDir* MergedAcrossInLibreOffice::dir = nullptr;
std::string MergedAcrossInLibreOffice::path;
pugi::xml_document MergedAcrossInLibreOffice::xml;

TEST_F(MergedAcrossInLibreOffice, FourColumnsWithTheMergedCellOverTwo) {
    int columns = 0;
    for (pugi::xml_node col : table.children("table:table-column"))
        columns += std::max(1, col.attribute("table:number-columns-repeated").as_int());
    EXPECT_EQ(columns, 4);

    // Each row fills the four grid positions: the merged cell spans two, its covered position follows it.
    std::vector<std::vector<std::string>> grid;
    for (pugi::xml_node r : table.children("table:table-row")) {
        grid.emplace_back();
        // Takes children of every name, because covered positions have a different element name
        // and must keep their place among the cells.
        for (pugi::xml_node c : r.children()) {
            if (std::string(c.name()) == "table:covered-table-cell") {
                grid.back().push_back("(covered)");
            } else if (std::string(c.name()) == "table:table-cell") {
                // A cell without the attribute reads as 0 and gets no suffix; a span of 2 gives
                // "Instrument x2".
                const int span = c.attribute("table:number-columns-spanned").as_int();
                grid.back().push_back(CellText(c) + (span > 1 ? " x" + std::to_string(span) : ""));
            }
        }
    }
    EXPECT_EQ(grid, (std::vector<std::vector<std::string>>{{"Site", "Instrument x2", "(covered)", "Drift"},
                                                           {"a1", "b1", "c1", "d1"},
                                                           {"a2", "b2", "c2", "d2"}}));
}

// Paddings never given are Word's default, 108 twips left and right and none above and below; the left padding
// the last row gives stays.
TEST_F(MergedAcrossInLibreOffice, CellsGivenNoPaddingHaveWordsDefault) {
    pugi::xml_node styles = root.child("office:automatic-styles");
    // Gives a cell's padding on one side in twips. A side without its own attribute falls back to
    // the common fo:padding. Word's 108 twips are 0.075 inch, and 0.075 * 1440 is 108 again; the
    // checks allow 1 twip for rounding.
    auto padding = [&](pugi::xml_node c, const char* side) {
        pugi::xml_node p =
            styles.find_child_by_attribute("style:style", "style:name", c.attribute("table:style-name").value())
                .child("style:table-cell-properties");
        pugi::xml_attribute a = p.attribute((std::string("fo:padding-") + side).c_str());
        return Inches(a ? a.value() : p.attribute("fo:padding").value()) * 1440;
    };
    const std::vector<pugi::xml_node> firstCells = FirstCells();
    ASSERT_EQ(firstCells.size(), 3u);
    for (size_t r = 0; r < 2; ++r) {
        EXPECT_NEAR(padding(firstCells[r], "left"), 108, 1) << "row " << r;
        EXPECT_NEAR(padding(firstCells[r], "right"), 108, 1) << "row " << r;
        EXPECT_NEAR(padding(firstCells[r], "top"), 0, 1) << "row " << r;
        EXPECT_NEAR(padding(firstCells[r], "bottom"), 0, 1) << "row " << r;
    }
    // 288 twips are 0.2 inch. The right side was never set in this row, so it keeps the default
    // even though the left was given.
    EXPECT_NEAR(padding(firstCells[2], "left"), 288, 1);
    EXPECT_NEAR(padding(firstCells[2], "right"), 108, 1);
}

}  // namespace
