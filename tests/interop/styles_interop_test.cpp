// A document with a user paragraph style based on Normal with bold, and a run in an added font, and one
// with the style sheet, font table and list overrides filled to the format's limits, saved to .doc files
// and opened by LibreOffice, wvWare, antiword and Apache POI.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/doc_reader/doc_reader.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "txioapi/txio_types.h"
#include "txioapi/win/storage.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using namespace txio::interop;

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// About 4000 characters of body text (antiword refuses very short text).
std::u16string Filler(const char* tag) {
    std::u16string t;
    for (int i = 0; i < 30; ++i)
        t += Wide(std::string(tag) + " line " + std::to_string(i) +
                  ": the quick brown fox jumps over the lazy dog, again and again.\r");
    return t;
}

// A writer on a file with its builder and factory.
struct FileDocument {
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;

    explicit FileDocument(const std::string& path) {
        const std::u16string wide = Wide(path);
        EXPECT_EQ(writer->NewWordDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE), S_OK);
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        EXPECT_EQ(doc->get_Factory(&factory), S_OK);
    }
    void Text(const std::u16string& s) { EXPECT_EQ(doc->AddText(s.c_str(), UINT(s.size())), S_OK); }
    // The first section and a plain paragraph of filler text.
    void Intro() {
        doc->NewNormalSection();
        doc->NewNormalParagraph();
        doc->NewNormalSpan();
        Text(Filler("Intro"));
    }
    // A paragraph in the given paragraph format, then one with a run in the given font.
    void StyledAndFontParagraphs(TxioParagraphFormat* styled, const std::u16string& styledText, LONG font,
                                 const std::u16string& fontText) {
        ASSERT_EQ(doc->NewParagraph(styled), S_OK);
        Text(styledText + u"\r");
        doc->NewNormalParagraph();
        TxioSpanFormat* inFont = nullptr;
        ASSERT_EQ(factory->get_SpanFormat(&inFont), S_OK);
        inFont->put_AsciiFont(font);
        ASSERT_EQ(doc->NewSpan(inFont), S_OK);
        Text(fontText);
        doc->NewNormalSpan();
        Text(u"\r");
        inFont->Release();
    }
    void SaveWithOutro() {
        doc->NewNormalParagraph();
        Text(Filler("Outro"));
        EXPECT_EQ(writer->Save(), S_OK);
        doc->Release();
        writer->Release();
    }
};

// Makes style a paragraph style based on Normal with bold; returns a paragraph format of that style.
TxioParagraphFormat* MakeBoldStyle(FileDocument& d, TxioStyle* style) {
    LONG istd = 0;
    style->get_Index(&istd);
    EXPECT_EQ(style->put_BaseStyle(0), S_OK);
    EXPECT_EQ(style->put_NextStyle(0), S_OK);
    TxioSpanFormat* bold = nullptr;
    EXPECT_EQ(d.factory->get_SpanFormat(&bold), S_OK);
    bold->put_Bold(1);
    EXPECT_EQ(style->put_format(2, bold), S_OK);
    bold->Release();
    TxioParagraphFormat* para = nullptr;
    EXPECT_EQ(d.factory->get_ParagraphFormat(&para), S_OK);
    para->put_StyleId(istd);
    EXPECT_EQ(style->put_format(1, para), S_OK);
    return para;
}

void Build(const std::string& path) {
    FileDocument d(path);
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(d.doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* quote = nullptr;
    ASSERT_EQ(sheet->Add(&quote, u"Quote Block", txioParagraphStyle, txioStyleUser), S_OK);
    LONG istd = 0;
    quote->get_Index(&istd);
    ASSERT_EQ(istd, 15);
    TxioParagraphFormat* styled = MakeBoldStyle(d, quote);

    TxioFonts* fonts = nullptr;
    ASSERT_EQ(d.doc->get_Fonts(&fonts), S_OK);
    LONG arial = 0;
    ASSERT_EQ(fonts->AddFont(u"Arial", u"", &arial), S_OK);
    ASSERT_EQ(arial, 2);

    d.Intro();
    d.StyledAndFontParagraphs(styled, u"Quoted words in the user style", arial, u"Words set in Arial");
    styled->Release();
    quote->Release();
    d.SaveWithOutro();
}

// What every reader shows of a document with a paragraph in a bold user style and a run in Arial.
struct StyledText {
    const char* paragraph;  // the start of the paragraph in the user style
    const char* style;      // the user style's name
    const char* arialRun;   // the text of the run in Arial
    const char* wvText;     // a text wvWare shows
    const char* antiwordText;
};

void ExpectInEveryReader(const std::string& path, const FlatOdt& odt, const StyledText& e) {
    const FlatOdt::Paragraph* styled = odt.find_paragraph(e.paragraph);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(odt.paragraph_style_name(*styled), e.style);
    EXPECT_EQ(odt.text_property(*styled, nullptr, "fo:font-weight"), "bold");
    const FlatOdt::Span* arialSpan = odt.find_span(e.arialRun);
    ASSERT_NE(arialSpan, nullptr);
    EXPECT_EQ(odt.text_property(*odt.owner(arialSpan), arialSpan, "style:font-name"), "Arial");

    TextResult wv = wvware_text(path);
    ASSERT_TRUE(wv.ok) << wv.error;
    EXPECT_NE(wv.text.find(e.wvText), std::string::npos);
    TextResult aw = antiword_text(path);
    ASSERT_TRUE(aw.ok) << aw.error;
    EXPECT_NE(aw.text.find(e.antiwordText), std::string::npos);

    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_NE(poi.text.find(e.paragraph), std::string::npos);
    bool sawBold = false, sawArial = false;
    for (const PoiRun& r : poi.run_list) {
        if (r.text.find(e.paragraph) != std::string::npos) sawBold = r.bold;
        if (r.text.find(e.arialRun) != std::string::npos) sawArial = r.font == "Arial";
    }
    EXPECT_TRUE(sawBold);
    EXPECT_TRUE(sawArial);
}

TEST(StylesInterop, UserStyleAndAddedFontInFourReaders) {
    TempDir dir("txio-styles");
    const std::string path = dir.file("styles.doc");
    Build(path);
    if (HasFatalFailure()) return;

    ConvertResult conv = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(conv.ok) << conv.error;
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(conv.files[0].output)) << odt.error();
    const FlatOdt::Paragraph* intro = odt.find_paragraph("Intro line 3");
    ASSERT_NE(intro, nullptr);
    EXPECT_NE(odt.text_property(*intro, nullptr, "fo:font-weight"), "bold");
    EXPECT_EQ(odt.paragraph_property(*intro, "fo:text-align"), "justify");  // Normal is justified
    EXPECT_EQ(odt.text_property(*intro, nullptr, "fo:font-size"), "10.5pt");
    ExpectInEveryReader(path, odt,
                        {"Quoted words in the user style", "Quote Block", "Words set in Arial",
                         "Quoted words in the user style", "Words set in Arial"});
}

// Styles that are semi-hidden, hidden from the user interface, and neither: Apache POI reads each flag from
// its own bit of the saved style.
TEST(StylesInterop, SemiHiddenAndHiddenStylesInPoi) {
    TempDir dir("txio-hidden-styles");
    const std::string path = dir.file("hidden.doc");
    {
        FileDocument d(path);
        TxioStyleSheet* sheet = nullptr;
        ASSERT_EQ(d.doc->get_StyleSheet(&sheet), S_OK);
        TxioStyle* s = nullptr;
        ASSERT_EQ(sheet->Add(&s, u"Semi", txioParagraphStyle, txioStyleUser), S_OK);
        EXPECT_EQ(s->put_SemiHidden(1), S_OK);
        s->Release();
        ASSERT_EQ(sheet->Add(&s, u"Hidden", txioParagraphStyle, txioStyleUser), S_OK);
        EXPECT_EQ(s->put_HiddenUI(1), S_OK);
        s->Release();
        ASSERT_EQ(sheet->Add(&s, u"Shown", txioParagraphStyle, txioStyleUser), S_OK);
        EXPECT_EQ(s->put_SemiHidden(0), S_OK);
        s->Release();
        d.Intro();
        d.SaveWithOutro();
    }
    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    std::map<std::string, std::pair<bool, bool>> flags;  // name: {hidden, semi-hidden}
    for (const PoiDocument::Style& s : poi.styles) flags[s.name] = {s.hidden, s.semi_hidden};
    using Flags = std::pair<bool, bool>;
    EXPECT_EQ(flags["Semi"], Flags(false, true));
    EXPECT_EQ(flags["Hidden"], Flags(true, false));
    EXPECT_EQ(flags["Shown"], Flags(false, false));
    EXPECT_EQ(flags["Normal"], Flags(false, false));
}

// Styles added with built-in ids, each used by one paragraph (a run, for a character style) of its own
// document, as LibreOffice shows them: under its own style for the id, or, for an id it takes for
// another style of its own when that one is free (the Title, for its "Heading"), under the style's name.
TEST(StylesInterop, BuiltinStylesByTheirIdsInLibreOffice) {
    const struct Case {
        const char* file;
        const char16_t* name;
        TxioStyleType type;
        TxioBuiltinStyle sti;
        bool boldBase;      // based on a bold user style, whose bold the style keeps
        const char* shown;  // the style's name in LibreOffice
    } cases[] = {
        {"title", u"Title", txioParagraphStyle, txioStyleTitle, false, "Title"},
        {"named-title", u"Chapter Title", txioParagraphStyle, txioStyleTitle, false, "Chapter Title"},
        {"based-title", u"Title", txioParagraphStyle, txioStyleTitle, true, "Title"},
        {"heading", u"Chapter", txioParagraphStyle, txioStyleHeading1, false, "Heading 1"},
        {"subtitle", u"Subtitle", txioParagraphStyle, txioStyleSubtitle, false, "Subtitle"},
        {"body", u"Body Text", txioParagraphStyle, txioStyleBodyText, false, "Text body"},
        {"strong", u"Strong", txioCharacterStyle, txioStyleStrong, false, "Strong Emphasis"},
    };
    TempDir dir("txio-builtin-styles");
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        paths.push_back(dir.file(std::string(c.file) + ".doc"));
        FileDocument d(paths.back());
        TxioStyleSheet* sheet = nullptr;
        ASSERT_EQ(d.doc->get_StyleSheet(&sheet), S_OK);
        TxioStyle* style = nullptr;
        ASSERT_EQ(sheet->Add(&style, c.name, c.type, c.sti), S_OK);
        LONG istd = 0;
        style->get_Index(&istd);
        if (c.boldBase) {
            TxioStyle* base = nullptr;
            ASSERT_EQ(sheet->Add(&base, u"Bold Base", txioParagraphStyle, txioStyleUser), S_OK);
            TxioParagraphFormat* unused = MakeBoldStyle(d, base);
            unused->Release();
            LONG baseIstd = 0;
            base->get_Index(&baseIstd);
            ASSERT_EQ(style->put_BaseStyle(baseIstd), S_OK);
            base->Release();
        }
        d.Intro();
        const std::u16string text = Wide(std::string("Styled words of ") + c.file);
        if (c.type == txioCharacterStyle) {
            d.doc->NewNormalParagraph();
            TxioSpanFormat* span = nullptr;
            ASSERT_EQ(d.factory->get_SpanFormat(&span), S_OK);
            span->put_StyleId(istd);
            ASSERT_EQ(d.doc->NewSpan(span), S_OK);
            d.Text(text);
            d.doc->NewNormalSpan();
            d.Text(u"\r");
            span->Release();
        } else {
            TxioParagraphFormat* para = nullptr;
            ASSERT_EQ(d.factory->get_ParagraphFormat(&para), S_OK);
            para->put_StyleId(istd);
            ASSERT_EQ(d.doc->NewParagraph(para), S_OK);
            d.Text(text + u"\r");
            para->Release();
        }
        style->Release();
        d.SaveWithOutro();
    }
    if (HasFatalFailure()) return;

    ConvertResult conv = libreoffice_fodt(paths, dir.path());
    ASSERT_TRUE(conv.ok) << conv.error;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        FlatOdt odt;
        ASSERT_TRUE(odt.load_file(conv.files[i].output)) << odt.error();
        const std::string text = std::string("Styled words of ") + c.file;
        if (c.type == txioCharacterStyle) {
            const FlatOdt::Span* span = odt.find_span(text);
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(odt.span_style_name(*span), c.shown);
        } else {
            const FlatOdt::Paragraph* p = odt.find_paragraph(text);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(odt.paragraph_style_name(*p), c.shown);
            if (c.boldBase) {
                EXPECT_EQ(odt.text_property(*p, nullptr, "fo:font-weight"), "bold");
            }
        }
    }

    // The other readers read the Title's document, and POI finds the style under its name.
    PoiDocument poi = poi_read(paths[0]);
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_NE(poi.text.find("Styled words of title"), std::string::npos);
    bool sawTitle = false;
    for (const PoiDocument::Style& s : poi.styles) sawTitle = sawTitle || s.name == "Title";
    EXPECT_TRUE(sawTitle);
    TextResult wv = wvware_text(paths[0]);
    ASSERT_TRUE(wv.ok) << wv.error;
    EXPECT_NE(wv.text.find("Styled words of title"), std::string::npos);
    TextResult aw = antiword_text(paths[0]);
    ASSERT_TRUE(aw.ok) << aw.error;
    EXPECT_NE(aw.text.find("Styled words of title"), std::string::npos);
}

// A document at the format's limits: every style slot filled (the last one a bold style the text uses),
// a style with the longest name, every font slot filled (the last one the font of a run), and as many
// list overrides as a paragraph can name (the last one numbers a paragraph). Every reader opens it and
// finds what the last entries of each table give.
void BuildAtTheLimits(const std::string& path) {
    FileDocument d(path);
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(d.doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* s = nullptr;
    ASSERT_EQ(sheet->Add(&s, std::u16string(16370, u'L').c_str(), txioParagraphStyle, txioStyleUser), S_OK);
    s->Release();
    LONG count = 0;
    for (sheet->get_count(&count); count < 0x0FFC; sheet->get_count(&count)) {
        ASSERT_EQ(sheet->Add(&s, Wide("Filler " + std::to_string(count)).c_str(), txioCharacterStyle, txioStyleUser),
                  S_OK);
        s->Release();
    }
    TxioStyle* last = nullptr;
    ASSERT_EQ(sheet->Add(&last, u"Last Style", txioParagraphStyle, txioStyleUser), S_OK);
    ASSERT_EQ(sheet->Add(&s, u"Beyond", txioParagraphStyle, txioStyleUser), TXIO_E_LIMIT);
    LONG lastIstd = 0;
    last->get_Index(&lastIstd);
    ASSERT_EQ(lastIstd, 0x0FFC);
    TxioParagraphFormat* styled = MakeBoldStyle(d, last);

    TxioFonts* fonts = nullptr;
    ASSERT_EQ(d.doc->get_Fonts(&fonts), S_OK);
    LONG font = 0;
    for (int i = 2; i < 0x7FEF; ++i) ASSERT_EQ(fonts->AddFont(u"Courier New", u"", &font), S_OK);
    ASSERT_EQ(fonts->AddFont(u"Arial", u"", &font), S_OK);
    ASSERT_EQ(font, 0x7FEF);
    ASSERT_EQ(fonts->AddFont(u"Verdana", u"", &font), TXIO_E_LIMIT);

    TxioLists* lists = nullptr;
    ASSERT_EQ(d.doc->get_Lists(&lists), S_OK);
    TxioList* list = nullptr;
    ASSERT_EQ(lists->NewList(&list, 1), S_OK);
    ASSERT_EQ(list->put_Name(std::u16string(255, u'N').c_str()), S_OK);
    TxioLevel* level = nullptr;
    ASSERT_EQ(list->get_Level(0, &level), S_OK);
    ASSERT_EQ(level->put_ListFormat(u"(%1)"), S_OK);
    ASSERT_EQ(level->put_StartAt(4), S_OK);
    TxioListFormatOverride* ovr = nullptr;
    for (int i = 0; i < 0x07FE; ++i) {
        if (ovr != nullptr) ovr->Release();
        ASSERT_EQ(lists->NewListFormatOverride(list, &ovr), S_OK);
    }
    LONG ilfo = 0;
    ovr->get_Index(&ilfo);
    ASSERT_EQ(ilfo, 0x07FE);

    d.Intro();
    d.StyledAndFontParagraphs(styled, u"Words in the last style", font, u"Words in the last font");
    TxioParagraphFormat* numbered = nullptr;
    ASSERT_EQ(d.factory->get_ParagraphFormat(&numbered), S_OK);
    numbered->put_ListFormatOverride(ovr);
    numbered->put_ListLevel(0);
    ASSERT_EQ(d.doc->NewParagraph(numbered), S_OK);
    d.Text(u"Numbered by the last override\r");
    for (IUnknown* p : std::initializer_list<IUnknown*>{styled, numbered, last, ovr, level, list}) p->Release();
    d.SaveWithOutro();
}

TEST(StylesInterop, TablesAtTheFormatsLimitsInFourReaders) {
    TempDir dir("txio-limits");
    const std::string path = dir.file("limits.doc");
    BuildAtTheLimits(path);
    if (HasFatalFailure()) return;

    ConvertResult conv = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(conv.ok) << conv.error;
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(conv.files[0].output)) << odt.error();
    TextResult txt = libreoffice_text(path);
    ASSERT_TRUE(txt.ok) << txt.error;
    EXPECT_NE(txt.text.find("(4) Numbered by the last override"), std::string::npos);
    ExpectInEveryReader(path, odt,
                        {"Words in the last style", "Last Style", "Words in the last font", "Words in the last style",
                         "Numbered by the last override"});
}

}  // namespace
}  // namespace txio
