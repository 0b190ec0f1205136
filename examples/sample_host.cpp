// The sample host: what a word processor does with the library, through the public interfaces only.
// It builds a short document of two sections (the second on landscape pages) with several paragraphs,
// text beyond Latin-1, a bold run, a run in an added font, a paragraph in a user style based on Normal,
// a numbered list starting at 3, a bulleted list, a small table with a shaded header row, a table with
// merged cells, a page break, a page header, a footnote, a comment, a page number field, a bookmark, an
// inline picture and a floating ellipse, and saves it as a Word 97-2003 document.
//
// What the host releases: the writer, the document (once per get_data) and every object a getter or
// factory hands out, except the factories and the document's own parts (metadata, fonts, style sheet,
// lists, settings, users), which are uncounted and need no Release.
#include <txioapi/txioapi.h>

#include <cstdio>
#include <string>

namespace {

std::u16string Utf16Path(const char* path) {
    std::u16string out;
    int n = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, path, -1, out.data(), n);
    out.pop_back();  // the terminator
    return out;
}

HRESULT AddParagraph(TxioDocument* doc, const std::u16string& text) {
    std::u16string p = text + u'\r';
    return doc->AddText(p.data(), static_cast<UINT>(p.size()));
}

bool Check(HRESULT hr, const char* what) {
    if (SUCCEEDED(hr)) return true;
    std::fprintf(stderr, "sample host: %s failed with 0x%08X\n", what, static_cast<unsigned>(hr));
    return false;
}

// A paragraph style "Sample Quote", based on Normal, whose text is bold; returns its style index.
HRESULT DefineQuoteStyle(TxioDocument* doc, TxioFactory* factory, LONG* istd) {
    TxioStyleSheet* sheet = nullptr;
    HRESULT hr = doc->get_StyleSheet(&sheet);
    if (FAILED(hr)) return hr;
    TxioStyle* quote = nullptr;
    if (FAILED(hr = sheet->Add(&quote, u"Sample Quote", txioParagraphStyle, txioStyleUser))) return hr;
    quote->put_BaseStyle(0);
    quote->put_NextStyle(0);
    hr = quote->get_Index(istd);
    TxioSpanFormat* bold = nullptr;
    TxioParagraphFormat* para = nullptr;
    if (SUCCEEDED(hr)) hr = factory->get_SpanFormat(&bold);
    if (SUCCEEDED(hr)) hr = factory->get_ParagraphFormat(&para);
    if (SUCCEEDED(hr)) {
        bold->put_Bold(1);
        para->put_StyleId(*istd);
        para->put_LeftIndent(567);
        hr = quote->put_format(2, bold);
        if (SUCCEEDED(hr)) hr = quote->put_format(1, para);
    }
    if (bold != nullptr) bold->Release();
    if (para != nullptr) para->Release();
    quote->Release();
    return hr;
}

// A list whose first level has the number format and level text, starts at startAt and is indented half an
// inch (hanging by a quarter); returns the override that paragraphs refer to. A bulleted level needs its
// bullet character as its level text: without one, readers show a bullet of their own choosing
// (LibreOffice an arrow).
HRESULT DefineList(TxioDocument* doc, TxioFactory* factory, TxioNumberFormat numberFormat, const WCHAR* levelText,
                   LONG startAt, TxioListFormatOverride** ovr) {
    TxioLists* lists = nullptr;
    HRESULT hr = doc->get_Lists(&lists);
    if (FAILED(hr)) return hr;
    TxioList* list = nullptr;
    if (FAILED(hr = lists->NewList(&list, 9))) return hr;
    TxioLevel* level = nullptr;
    TxioParagraphFormat* indent = nullptr;
    hr = list->get_Level(0, &level);
    if (SUCCEEDED(hr)) hr = factory->get_ParagraphFormat(&indent);
    if (SUCCEEDED(hr)) {
        level->put_NumberFormat(numberFormat);
        level->put_ListFormat(levelText);
        level->put_StartAt(startAt);
        indent->put_LeftIndent(720);
        indent->put_FirstLineIndent(-360);
        hr = level->put_ParaFormat(indent);
    }
    if (SUCCEEDED(hr)) hr = lists->NewListFormatOverride(list, ovr);
    if (indent != nullptr) indent->Release();
    if (level != nullptr) level->Release();
    list->Release();
    return hr;
}

// A table of two rows and two columns (2 and 3 inches: widths are in twips); the first row repeats on every
// page and is shaded light grey. Each cell starts a paragraph of its own and ends it; the paragraph after
// the table starts anew too.
HRESULT AddTable(TxioDocument* doc, TxioFactory* factory) {
    TxioRowFormat *header = nullptr, *body = nullptr;
    TxioCellFormat *narrow = nullptr, *wide = nullptr;
    HRESULT hr = factory->get_RowFormat(&header);
    if (SUCCEEDED(hr)) hr = factory->get_RowFormat(&body);
    if (SUCCEEDED(hr)) hr = factory->get_CellFormat(&narrow);
    if (SUCCEEDED(hr)) hr = factory->get_CellFormat(&wide);
    if (SUCCEEDED(hr)) {
        header->put_PreferredCellWidthType(txioPreferredWidthTwips);
        header->put_Header(1);
        // Pattern 0 is Word's "clear": the background colour shows. (txiopatSolid would fill with crFore.)
        const TxioShading lightGrey = {0xFF000000u, 0xD9D9D9, txiopatAutomatic};
        header->put_Shading(lightGrey);
        body->put_PreferredCellWidthType(txioPreferredWidthTwips);
        narrow->put_PreferredWidth(2880);
        wide->put_PreferredWidth(4320);
        const char16_t* cells[2][2] = {{u"Reader", u"What it shows"}, {u"Every reader", u"This table of two rows"}};
        hr = doc->StartTable(nullptr, 0);
        for (int r = 0; r < 2 && SUCCEEDED(hr); ++r) {
            hr = doc->NewRow(r == 0 ? header : body);
            for (int c = 0; c < 2 && SUCCEEDED(hr); ++c) {
                hr = doc->NewCell(c == 0 ? narrow : wide);
                if (SUCCEEDED(hr)) hr = doc->NewNormalParagraph();
                if (SUCCEEDED(hr)) hr = AddParagraph(doc, cells[r][c]);
            }
        }
        if (SUCCEEDED(hr)) hr = doc->EndTable();
        if (SUCCEEDED(hr)) hr = doc->NewNormalParagraph();
    }
    for (IUnknown* p : {static_cast<IUnknown*>(header), static_cast<IUnknown*>(body), static_cast<IUnknown*>(narrow),
                        static_cast<IUnknown*>(wide)})
        if (p != nullptr) p->Release();
    return hr;
}

// A table of two rows and three columns of 1.5 inches with merged cells: in the first row a cell across the
// first two columns, and in the last column a cell down both rows. A merge is built cell by cell: the first
// cell of the merge says so, and each cell it covers is still a cell of its own (NewCell and a paragraph),
// marked as merged. (put_colSpan only records a number: it merges nothing.)
HRESULT AddMergedTable(TxioDocument* doc, TxioFactory* factory) {
    TxioRowFormat* row = nullptr;
    TxioCellFormat *plain = nullptr, *acrossFirst = nullptr, *acrossCovered = nullptr, *downFirst = nullptr,
                   *downCovered = nullptr;
    HRESULT hr = factory->get_RowFormat(&row);
    TxioCellFormat** formats[] = {&plain, &acrossFirst, &acrossCovered, &downFirst, &downCovered};
    for (TxioCellFormat** f : formats)
        if (SUCCEEDED(hr)) hr = factory->get_CellFormat(f);
    if (SUCCEEDED(hr)) {
        row->put_PreferredCellWidthType(txioPreferredWidthTwips);
        for (TxioCellFormat** f : formats) (*f)->put_PreferredWidth(2160);
        acrossFirst->put_HorizontalMerge(txioTcHoriFirstMerge);
        acrossCovered->put_HorizontalMerge(txioTcHoriMerged);
        downFirst->put_VerticalMerge(txioTcVertFirstMerge);
        downCovered->put_VerticalMerge(txioTcVertMerged);
        struct Cell {
            TxioCellFormat* format;
            const char16_t* text;
        };
        const Cell rows[2][3] = {{{acrossFirst, u"Across two columns"},
                                  {acrossCovered, u""},
                                  {downFirst, u"Down two rows"}},
                                 {{plain, u"Left"}, {plain, u"Middle"}, {downCovered, u""}}};
        hr = doc->StartTable(nullptr, 0);
        for (const auto& cells : rows) {
            if (SUCCEEDED(hr)) hr = doc->NewRow(row);
            for (const Cell& cell : cells) {
                if (SUCCEEDED(hr)) hr = doc->NewCell(cell.format);
                if (SUCCEEDED(hr)) hr = doc->NewNormalParagraph();
                if (SUCCEEDED(hr)) hr = AddParagraph(doc, cell.text);
            }
        }
        if (SUCCEEDED(hr)) hr = doc->EndTable();
        if (SUCCEEDED(hr)) hr = doc->NewNormalParagraph();
    }
    if (row != nullptr) row->Release();
    for (TxioCellFormat** f : formats)
        if (*f != nullptr) (*f)->Release();
    return hr;
}

// The page header of the current section. Headers belong to a section: the section is opened first (an
// EnterHeaderFooter before the first NewSection answers E_ACCESSDENIED and enters nothing).
HRESULT AddHeader(TxioDocument* doc, const std::u16string& text) {
    HRESULT hr = doc->EnterHeaderFooter(txioOddHeader);
    if (FAILED(hr)) return hr;
    doc->AddText(text.data(), static_cast<UINT>(text.size()));
    return doc->LeaveHeaderFooter();
}

// A paragraph with a footnote, a comment over two words by the sample's author and the page number.
HRESULT AddNoteCommentAndField(TxioDocument* doc) {
    TxioUsers* authors = nullptr;
    LONG author = 0;
    HRESULT hr = doc->get_CommentUsers(&authors);
    if (FAILED(hr) || FAILED(hr = authors->Add(u"Sample Author", u"SA", &author))) return hr;

    doc->AddText(u"This paragraph has a footnote", 29);
    if (FAILED(hr = doc->EnterFootnote(0))) return hr;
    doc->AddFndEndMark();
    AddParagraph(doc, u" A footnote written by the sample host.");
    doc->LeaveFootnote();

    doc->AddText(u", a comment", 11);
    const DATE firstOfMarch2021 = 44256.5;  // 2021-03-01 12:00
    if (FAILED(hr = doc->EnterAnnotation(author, firstOfMarch2021, 9))) return hr;
    AddParagraph(doc, u"A comment on these two words.");
    doc->LeaveAnnotation();

    doc->AddText(u" and the page number ", 21);
    doc->MarkFieldBegin(txioFltPages, 0);
    doc->AddText(u" PAGE ", 6);
    doc->MarkFieldSeparator();
    doc->AddText(u"1", 1);
    doc->MarkFieldEnd();
    return AddParagraph(doc, u".");
}

// The file's title and author, and one property of the host's own.
HRESULT SetProperties(TxioDocument* doc) {
    TxioMetas* metas = nullptr;
    HRESULT hr = doc->get_Metas(&metas);
    if (SUCCEEDED(hr)) hr = metas->put_Title(u"Sample document");
    if (SUCCEEDED(hr)) hr = metas->put_Author(u"Sample host");
    TxioCustomMetas* customs = nullptr;
    if (SUCCEEDED(hr)) hr = metas->get_Customs(&customs);
    if (FAILED(hr)) return hr;
    BSTR name = SysAllocString(u"Client");
    BSTR value = SysAllocString(u"ACME");
    hr = customs->Add(name, VT_BSTR, value);
    SysFreeString(name);
    SysFreeString(value);
    return hr;
}

// A paragraph with a floating ellipse anchored in it: two inches by one, to the right of the column's
// left edge, the text wrapped around it, filled light blue with a dark blue line.
HRESULT AddFloatingShape(TxioDocument* doc) {
    DgioFactory* drawing = nullptr;
    HRESULT hr = doc->get_DgioFactory(&drawing);
    if (FAILED(hr)) return hr;
    DgioShapeFormat* format = nullptr;
    if (FAILED(hr = drawing->get_ShapeFormat(&format))) return hr;
    format->put_fillColor(0xF0D8A0);  // colours are 0x00BBGGRR
    format->put_lineColor(0x800000);
    DgioShape* shape = nullptr;
    hr = doc->AddShape(0, &shape);
    if (SUCCEEDED(hr)) {
        shape->put_ShapeType(dgiosptEllipse);
        TxioShapeAnchor anchor{4320,         0, 7200, 1440, dgposrelhColumn, dgposrelvParagraph, txioWrapSquare,
                               txioWrapBoth, 0};
        shape->put_TxClientAnchor(&anchor);
        hr = shape->put_format(format);
        shape->Release();
    }
    format->Release();
    if (FAILED(hr)) return hr;
    return AddParagraph(doc, u"An ellipse floats beside this paragraph; the text wraps around it.");
}

// A 2 x 2 pixel PNG: red and blue above, blue and red below.
const unsigned char kCheckerPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                                     0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02,
                                     0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                     0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0x00, 0x04, 0x20, 0xE2, 0x3F, 0x90,
                                     0x00, 0x00, 0x1B, 0xF2, 0x03, 0xFD, 0x5C, 0x61, 0x17, 0x8E, 0x00, 0x00, 0x00,
                                     0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A paragraph with a picture in its text: the PNG above, shown one inch square.
HRESULT AddInlinePicture(TxioDocument* doc) {
    DgioBlipStore* store = nullptr;
    HRESULT hr = doc->get_BlipStore(&store);
    if (FAILED(hr)) return hr;
    DgioBlip* blip = nullptr;
    hr = store->NewBlipFromBuffer(&blip, const_cast<unsigned char*>(kCheckerPng), sizeof kCheckerPng, dgblipPNG);
    store->Release();
    if (FAILED(hr)) return hr;
    DgioFactory* drawing = nullptr;
    DgioShapeFormat* format = nullptr;
    if (SUCCEEDED(hr = doc->get_DgioFactory(&drawing))) hr = drawing->get_ShapeFormat(&format);
    if (SUCCEEDED(hr)) hr = format->put_pib(blip);
    blip->Release();
    doc->AddText(u"A picture in the text: ", 23);
    DgioShape* shape = nullptr;
    if (SUCCEEDED(hr)) hr = doc->AddInlinePicture(1440, 1440, &shape);
    if (SUCCEEDED(hr)) {
        hr = shape->put_format(format);
        shape->Release();
    }
    if (format != nullptr) format->Release();
    if (FAILED(hr)) return hr;
    return AddParagraph(doc, u" and the text goes on.");
}

HRESULT BuildDocument(TxioDocument* doc) {
    TxioFactory* factory = nullptr;
    HRESULT hr = doc->get_Factory(&factory);
    if (FAILED(hr)) return hr;

    LONG quoteStyle = 0;
    if (FAILED(hr = DefineQuoteStyle(doc, factory, &quoteStyle))) return hr;
    TxioFonts* fonts = nullptr;
    LONG arial = 0;
    if (FAILED(hr = doc->get_Fonts(&fonts)) || FAILED(hr = fonts->AddFont(u"Arial", u"", &arial))) return hr;
    // A numbered list counting "3.", "4.", ..., and a bulleted one.
    TxioListFormatOverride* numbering = nullptr;
    if (FAILED(hr = DefineList(doc, factory, txioNFArabic, u"%1.", 3, &numbering))) return hr;
    TxioListFormatOverride* bullets = nullptr;
    if (FAILED(hr = DefineList(doc, factory, txioNFBullet, u"\u2022", 1, &bullets))) return hr;

    // The first section: portrait pages, given its properties on the still empty text.
    TxioSectionFormat* portrait = nullptr;
    if (FAILED(hr = factory->get_SectionFormat(&portrait))) return hr;
    portrait->put_PageWidth(11906);
    portrait->put_PageHeight(16838);
    portrait->put_PageOrientation(txioOrientPortrait);
    hr = doc->NewSection(portrait);
    portrait->Release();
    if (FAILED(hr)) return hr;

    if (FAILED(hr = AddHeader(doc, u"The txioapi sample host"))) return hr;

    const std::u16string title = u"Writing a Word document through txioapi";
    AddParagraph(doc, title);
    doc->NewBookmark(u"Title", 0, static_cast<LONG>(title.size()), nullptr);
    if (FAILED(hr = AddNoteCommentAndField(doc))) return hr;
    AddParagraph(doc, u"This paragraph has plain text and, after it, a few runs in other scripts.");
    AddParagraph(doc,
                 u"Gr\u00fc\u00dfe aus \u017d\u0101rsk\u0113 \u2014 \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac, "
                 u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439, \u65e5\u672c\u8a9e, and a character outside the "
                 u"Basic Multilingual Plane: \U0001D11E.");

    TxioSpanFormat* bold = nullptr;
    if (FAILED(hr = factory->get_SpanFormat(&bold))) return hr;
    bold->put_Bold(1);
    doc->AddText(u"A sentence with ", 16);
    doc->NewSpan(bold);
    doc->AddText(u"a bold run", 10);
    doc->NewNormalSpan();
    AddParagraph(doc, u" in the middle.");
    bold->Release();

    TxioSpanFormat* inArial = nullptr;
    TxioParagraphFormat *quoted = nullptr, *numbered = nullptr;
    if (FAILED(hr = factory->get_SpanFormat(&inArial))) return hr;
    inArial->put_AsciiFont(arial);
    doc->AddText(u"This sentence ends in ", 22);
    doc->NewSpan(inArial);
    doc->AddText(u"words set in Arial", 18);
    doc->NewNormalSpan();
    AddParagraph(doc, u".");
    inArial->Release();

    if (FAILED(hr = factory->get_ParagraphFormat(&quoted))) return hr;
    quoted->put_StyleId(quoteStyle);
    doc->NewParagraph(quoted);
    AddParagraph(doc, u"A paragraph in the user style Sample Quote, based on Normal and bold.");
    quoted->Release();

    if (FAILED(hr = factory->get_ParagraphFormat(&numbered))) return hr;
    numbered->put_ListFormatOverride(numbering);
    numbered->put_ListLevel(0);
    // One paragraph format for the three items: it stays current until the next paragraph change.
    doc->NewParagraph(numbered);
    for (const char16_t* item :
         {u"The first item of a list that starts at three", u"The second item", u"The third item"})
        AddParagraph(doc, item);
    numbered->Release();
    numbering->Release();

    TxioParagraphFormat* bulleted = nullptr;
    if (FAILED(hr = factory->get_ParagraphFormat(&bulleted))) return hr;
    bulleted->put_ListFormatOverride(bullets);
    bulleted->put_ListLevel(0);
    doc->NewParagraph(bulleted);
    for (const char16_t* item : {u"A point of a bulleted list", u"Another point"}) AddParagraph(doc, item);
    bulleted->Release();
    bullets->Release();
    doc->NewNormalParagraph();

    if (FAILED(hr = AddTable(doc, factory))) return hr;
    // A paragraph between two tables keeps them apart (tables that touch are one table to a reader).
    AddParagraph(doc, u"The next table merges cells across and down.");
    if (FAILED(hr = AddMergedTable(doc, factory))) return hr;
    if (FAILED(hr = AddInlinePicture(doc))) return hr;
    if (FAILED(hr = AddFloatingShape(doc))) return hr;

    doc->InsertBreak(txioPageBreak);
    AddParagraph(doc, u"This paragraph starts the second page of the first section.");

    // The second section: landscape pages.
    TxioSectionFormat* landscape = nullptr;
    if (FAILED(hr = factory->get_SectionFormat(&landscape))) return hr;
    landscape->put_Break(txioNewPage);
    landscape->put_PageWidth(16838);
    landscape->put_PageHeight(11906);
    landscape->put_PageOrientation(txioOrientLandscape);
    hr = doc->NewSection(landscape);
    landscape->Release();
    if (FAILED(hr)) return hr;

    AddParagraph(doc, u"The second section is set on landscape pages.");
    for (int i = 1; i <= 20; ++i) {
        std::u16string line = u"Line ";
        for (char c : std::to_string(i)) line += static_cast<char16_t>(c);
        line += u" of the second section, long enough that every reader has some text to show.";
        AddParagraph(doc, line);
    }
    return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "sample.doc";
    std::u16string wpath = Utf16Path(path);

    TxioFileWriter* writer = nullptr;
    if (!Check(_txio_CreateFileWriter(&writer), "creating the writer")) return 1;
    int status = 1;
    TxioDocument* doc = nullptr;
    if (Check(writer->NewWordDocfile(wpath.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE),
              "opening the target") &&
        Check(writer->get_data(&doc), "getting the document") && Check(SetProperties(doc), "setting the properties") &&
        Check(BuildDocument(doc), "building") && Check(writer->Save(), "saving")) {
        std::printf("sample host: wrote %s\n", path);
        status = 0;
    }
    if (doc != nullptr) doc->Release();
    writer->Release();
    return status;
}
