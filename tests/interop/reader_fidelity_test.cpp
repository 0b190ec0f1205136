// What every reader shows of lists, page orientation, colours, the last paragraph and runs over several
// paragraphs: documents saved to .doc files and opened by LibreOffice, Apache POI, wvWare and antiword.
// A reader that cannot show a property (antiword shows no colour or page orientation, POI's document
// model no orientation) is checked for the text only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/doc_reader/doc_reader.h"
#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"

namespace txio {
namespace {

using namespace txio::interop;

using Doc = DocumentFile;

constexpr int kBreakParagraphs = 12;

TextResult libreoffice_text_of(const std::string& file) { return libreoffice_text(file); }

// A two-level numbered list, its items' formats setting the list reference before the level.
void BuildList(const std::string& path) {
    Doc d(path);
    TxioLists* lists = nullptr;
    ASSERT_EQ(d.doc->get_Lists(&lists), S_OK);
    TxioList* list = nullptr;
    ASSERT_EQ(lists->NewList(&list, 9), S_OK);
    TxioLevel *top = nullptr, *sub = nullptr;
    ASSERT_EQ(list->get_Level(0, &top), S_OK);
    ASSERT_EQ(top->put_NumberFormat(txioNFArabic), S_OK);
    ASSERT_EQ(top->put_ListFormat(u"%1."), S_OK);
    ASSERT_EQ(top->put_StartAt(3), S_OK);
    ASSERT_EQ(list->get_Level(1, &sub), S_OK);
    ASSERT_EQ(sub->put_NumberFormat(txioNFArabic), S_OK);
    ASSERT_EQ(sub->put_ListFormat(u"%1.%2."), S_OK);
    TxioListFormatOverride* numbering = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(list, &numbering), S_OK);
    TxioParagraphFormat *level0 = nullptr, *level1 = nullptr;
    ASSERT_EQ(d.factory->get_ParagraphFormat(&level0), S_OK);
    ASSERT_EQ(d.factory->get_ParagraphFormat(&level1), S_OK);
    for (auto [format, level] : {std::pair{level0, 0u}, std::pair{level1, 1u}}) {
        ASSERT_EQ(format->put_ListFormatOverride(numbering), S_OK);
        ASSERT_EQ(format->put_ListLevel(level), S_OK);
    }
    d.doc->NewNormalSection();
    d.Text(Filler("List"));
    ASSERT_EQ(d.doc->NewParagraph(level0), S_OK);
    d.Text(u"First top item\r");
    ASSERT_EQ(d.doc->NewParagraph(level1), S_OK);
    d.Text(u"Item under the first\r");
    ASSERT_EQ(d.doc->NewParagraph(level0), S_OK);
    d.Text(u"Second top item\r");
    d.doc->NewNormalParagraph();
    d.Text(u"After the list.\r");
    for (IUnknown* p : std::initializer_list<IUnknown*>{level0, level1, numbering, top, sub, list}) p->Release();
    d.Save();
}

// A section set explicitly on portrait pages, then one on landscape pages.
void BuildPages(const std::string& path) {
    Doc d(path);
    TxioSectionFormat *portrait = nullptr, *landscape = nullptr;
    ASSERT_EQ(d.factory->get_SectionFormat(&portrait), S_OK);
    ASSERT_EQ(d.factory->get_SectionFormat(&landscape), S_OK);
    ASSERT_EQ(portrait->put_PageWidth(11906), S_OK);
    ASSERT_EQ(portrait->put_PageHeight(16838), S_OK);
    ASSERT_EQ(portrait->put_PageOrientation(txioOrientPortrait), S_OK);
    ASSERT_EQ(landscape->put_Break(txioNewPage), S_OK);
    ASSERT_EQ(landscape->put_PageWidth(16838), S_OK);
    ASSERT_EQ(landscape->put_PageHeight(11906), S_OK);
    ASSERT_EQ(landscape->put_PageOrientation(txioOrientLandscape), S_OK);
    ASSERT_EQ(d.doc->NewSection(portrait), S_OK);
    d.Text(Filler("Portrait"));
    ASSERT_EQ(d.doc->NewSection(landscape), S_OK);
    d.Text(Filler("Landscape"));
    portrait->Release();
    landscape->Release();
    d.Save();
}

// Sections on new pages, each given its properties by one of sections and a page of filler text.
void BuildSections(const std::string& path, const std::vector<std::function<void(TxioSectionFormat*)>>& sections) {
    Doc d(path);
    for (size_t i = 0; i < sections.size(); ++i) {
        TxioSectionFormat* section = nullptr;
        ASSERT_EQ(d.factory->get_SectionFormat(&section), S_OK);
        ASSERT_EQ(section->put_Break(txioNewPage), S_OK);
        sections[i](section);
        ASSERT_EQ(d.doc->NewSection(section), S_OK);
        section->Release();
        d.Text(Filler(("Section " + std::to_string(i)).c_str()));
    }
    d.Save();
}

// Two sections with a one-inch gutter: the first puts it at the left, the second asks for the top, which only
// the document's settings hold (refused: what the readers show is the test), and keeps its gutter at the left.
void BuildGutters(const std::string& path) {
    BuildSections(path, {[](TxioSectionFormat* s) {
                             EXPECT_EQ(s->put_Gutter(1440), S_OK);
                             EXPECT_EQ(s->put_GutterPos(txioGutterPosLeft), S_OK);
                         },
                         [](TxioSectionFormat* s) {
                             EXPECT_EQ(s->put_Gutter(1440), S_OK);
                             s->put_GutterPos(txioGutterPosTop);
                         }});
}

// Sections of text flowing horizontally, vertically (East Asian) and downward.
constexpr TxioTextOrientation kSectionFlows[] = {txioTextOrientationHorizontal, txioTextOrientationVerticalFarEast,
                                                 txioTextOrientationDownward};
void BuildFlows(const std::string& path) {
    std::vector<std::function<void(TxioSectionFormat*)>> sections;
    for (TxioTextOrientation flow : kSectionFlows)
        sections.push_back([flow](TxioSectionFormat* s) { EXPECT_EQ(s->put_TextOrientation(flow), S_OK); });
    BuildSections(path, sections);
}

// A red run and one in a colour off the 16-colour palette (nearest: dark red), a bold run over three
// paragraphs, and a last paragraph that no mark ends.
void BuildRuns(const std::string& path) {
    Doc d(path);
    TxioSpanFormat *red = nullptr, *offPalette = nullptr, *bold = nullptr;
    ASSERT_EQ(d.factory->get_SpanFormat(&red), S_OK);
    ASSERT_EQ(d.factory->get_SpanFormat(&offPalette), S_OK);
    ASSERT_EQ(d.factory->get_SpanFormat(&bold), S_OK);
    ASSERT_EQ(red->put_Color(0x000000FF), S_OK);
    ASSERT_EQ(offPalette->put_Color(0x00123470), S_OK);
    ASSERT_EQ(bold->put_Bold(1), S_OK);
    d.doc->NewNormalSection();
    d.Text(Filler("Runs"));
    d.Text(u"Plain words, then ");
    ASSERT_EQ(d.doc->NewSpan(red), S_OK);
    d.Text(u"words in red");
    ASSERT_EQ(d.doc->NewSpan(offPalette), S_OK);
    d.Text(u" and words in a dark red\r");
    ASSERT_EQ(d.doc->NewSpan(bold), S_OK);
    d.Text(u"Bold paragraph one\rBold paragraph two\rBold paragraph three\r");
    ASSERT_EQ(d.doc->NewNormalSpan(), S_OK);
    d.Text(u"The last paragraph has no mark");
    for (IUnknown* p : std::initializer_list<IUnknown*>{red, offPalette, bold}) p->Release();
    d.Save();
}

// Text of "Large line <i>" paragraphs in alternating plain and bold runs, over 700 KB of WordDocument: a
// file whose large streams passed to the file being committed before the commit (several chunks of them,
// the FAT behind them).
void BuildLarge(const std::string& path) {
    Doc d(path);
    TxioSpanFormat* bold = nullptr;
    ASSERT_EQ(d.factory->get_SpanFormat(&bold), S_OK);
    ASSERT_EQ(bold->put_Bold(1), S_OK);
    d.doc->NewNormalSection();
    d.Plain();
    for (int i = 0; i < 5000; ++i) {
        const std::string line = "Large line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog";
        d.Text(std::u16string(line.begin(), line.end()));
        ASSERT_EQ(d.doc->NewSpan(bold), S_OK);
        d.Text(u", again and again.\r");
        ASSERT_EQ(d.doc->NewNormalSpan(), S_OK);
    }
    bold->Release();
    d.Save();
}

// Page breaks between paragraphs whose formats are given after the break (centred and right-aligned in
// turn), then a paragraph whose format is given in its middle.
void BuildBreaks(const std::string& path) {
    Doc d(path);
    TxioParagraphFormat *centred = nullptr, *right = nullptr;
    ASSERT_EQ(d.factory->get_ParagraphFormat(&centred), S_OK);
    ASSERT_EQ(d.factory->get_ParagraphFormat(&right), S_OK);
    ASSERT_EQ(centred->put_ParagraphAlignment(txioAlignCenter), S_OK);
    ASSERT_EQ(right->put_ParagraphAlignment(txioAlignRightJustify), S_OK);
    d.doc->NewNormalSection();
    d.Plain();
    d.Text(Filler("Breaks"));
    for (int i = 0; i < kBreakParagraphs; ++i) {
        if (i % 3 == 0) {
            ASSERT_EQ(d.doc->InsertBreak(txioPageBreak), S_OK);
        }
        ASSERT_EQ(d.doc->NewParagraph(i % 2 == 0 ? centred : right), S_OK);
        const std::string text = "Break paragraph " + std::to_string(i) + "\r";
        d.Text(std::u16string(text.begin(), text.end()));
    }
    d.Text(u"Formatted in its middle, ");
    ASSERT_EQ(d.doc->NewParagraph(centred), S_OK);
    d.Text(u"this paragraph is centred\r");
    centred->Release();
    right->Release();
    d.Save();
}

class ReaderFidelity : public ::testing::Test {
protected:
    enum DocIndex { kList, kPages, kRuns, kLarge, kBreaks, kGutters, kFlows, kDocCount };

    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>("txio-reader-fidelity");
        BuildList(File(kList));
        BuildPages(File(kPages));
        BuildRuns(File(kRuns));
        BuildLarge(File(kLarge));
        BuildBreaks(File(kBreaks));
        BuildGutters(File(kGutters));
        BuildFlows(File(kFlows));
        std::vector<std::string> files;
        for (int i = 0; i < kDocCount; ++i) files.push_back(File(DocIndex(i)));
        // One start of LibreOffice per export, and of Java for POI.
        fodt_ = std::make_unique<ConvertResult>(libreoffice_fodt(files, dir_->path()));
        odts_ = std::make_unique<FlatOdt[]>(kDocCount);
        texts_ = std::make_unique<std::vector<TextResult>>(libreoffice_texts(files));
        poi_ = std::make_unique<std::vector<PoiDocument>>(poi_read_all(files));
    }
    static void TearDownTestSuite() {
        poi_.reset();
        texts_.reset();
        odts_.reset();
        fodt_.reset();
        dir_.reset();
    }
    static std::string File(DocIndex i) {
        static const char* const stems[] = {"list", "pages", "runs", "large", "breaks", "gutters", "flows"};
        return dir_->file(std::string(stems[i]) + ".doc");
    }
    static const FlatOdt& Odt(DocIndex i) {
        const Converted& c = fodt_->files.at(i);
        EXPECT_TRUE(c.ok) << c.error;
        FlatOdt& odt = odts_[i];
        if (c.ok && odt.paragraphs().empty()) {
            EXPECT_TRUE(odt.load_file(c.output)) << odt.error();
        }
        return odt;
    }
    static const std::string& LibreOfficeText(DocIndex i) {
        const TextResult& t = texts_->at(i);
        EXPECT_TRUE(t.ok) << t.error;
        return t.text;
    }
    static const PoiDocument& Poi(DocIndex i) {
        const PoiDocument& p = poi_->at(i);
        EXPECT_TRUE(p.ok) << p.error;
        return p;
    }
    // The index of the POI paragraph whose text starts with `start`, or -1.
    static int PoiParagraph(const PoiDocument& p, const std::string& start) {
        for (size_t i = 0; i < p.paragraph_texts.size(); ++i)
            if (p.paragraph_texts[i].rfind(start, 0) == 0) return int(i);
        return -1;
    }
    static TextResult Run(TextResult (*reader)(const std::string&), DocIndex i) {
        TextResult r = reader(File(i));
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<ConvertResult> fodt_;
    static std::unique_ptr<FlatOdt[]> odts_;  // each loaded on first use
    static std::unique_ptr<std::vector<TextResult>> texts_;
    static std::unique_ptr<std::vector<PoiDocument>> poi_;
};
std::unique_ptr<TempDir> ReaderFidelity::dir_;
std::unique_ptr<ConvertResult> ReaderFidelity::fodt_;
std::unique_ptr<FlatOdt[]> ReaderFidelity::odts_;
std::unique_ptr<std::vector<TextResult>> ReaderFidelity::texts_;
std::unique_ptr<std::vector<PoiDocument>> ReaderFidelity::poi_;

// POI ignores a list table at offset 0 of the table stream; LibreOffice applies a paragraph's list at
// the level read before its list reference.
TEST_F(ReaderFidelity, ListsKeepTheirLevelsInEveryReader) {
    const std::string& text = LibreOfficeText(kList);
    EXPECT_NE(text.find("3. First top item"), std::string::npos) << text.substr(text.size() / 2);
    EXPECT_NE(text.find("3.1. Item under the first"), std::string::npos);
    EXPECT_NE(text.find("4. Second top item"), std::string::npos);

    const PoiDocument& poi = Poi(kList);
    struct Item {
        const char* text;
        int level;
        const char* numberText;
        int startAt;
    };
    for (const Item& item : {Item{"First top item", 0, "%1.", 3}, Item{"Item under the first", 1, "%1.%2.", 1},
                             Item{"Second top item", 0, "%1.", 3}}) {
        SCOPED_TRACE(item.text);
        int i = PoiParagraph(poi, item.text);
        ASSERT_GE(i, 0);
        const PoiList& list = poi.paragraph_lists.at(size_t(i));
        EXPECT_TRUE(list.in_list);
        EXPECT_EQ(list.ilvl, item.level);
        EXPECT_TRUE(list.found) << "POI did not find the document's lists";
        EXPECT_EQ(list.number_text, item.numberText);
        EXPECT_EQ(list.start_at, item.startAt);
    }

    // wvWare numbers the items in nested lists; antiword shows an ordered list.
    std::string html = Run(wvware_html, kList).text;
    size_t first = html.find("<li value=\"3\">");
    ASSERT_NE(first, std::string::npos);
    size_t nested = html.find("<ol", first);
    ASSERT_NE(nested, std::string::npos);
    EXPECT_LT(nested, html.find("Item under the first"));
    EXPECT_LT(html.find("First top item"), nested);
    std::string docbook = Run(antiword_docbook, kList).text;
    size_t ordered = docbook.find("<orderedlist");
    ASSERT_NE(ordered, std::string::npos);
    EXPECT_LT(ordered, docbook.find("First top item"));
    EXPECT_LT(docbook.find("Second top item"), docbook.find("</orderedlist>"));
}

// LibreOffice took the orientation value 1 for landscape (and re-saved it so).
TEST_F(ReaderFidelity, ExplicitlyPortraitPagesArePortrait) {
    const FlatOdt& odt = Odt(kPages);
    std::vector<FlatOdt::PageStyle> pages = odt.page_styles();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].orientation, "portrait");
    EXPECT_GT(std::stod(pages[0].height), std::stod(pages[0].width));
    EXPECT_EQ(pages[1].orientation, "landscape");
    EXPECT_GT(std::stod(pages[1].width), std::stod(pages[1].height));
    EXPECT_EQ(Poi(kPages).sections, 2);
    for (auto reader : {wvware_text, antiword_text}) {
        std::string text = Run(reader, kPages).text;
        EXPECT_NE(text.find("Portrait line 29"), std::string::npos);
        EXPECT_NE(text.find("Landscape line 0"), std::string::npos);
    }
}

// LibreOffice adds a section's gutter to the margin on the side the section's gutter flag names: the left
// one (1.25 inches by default) for both sections, the right margin as it is.
TEST_F(ReaderFidelity, SectionGuttersLieAtTheLeft) {
    std::vector<FlatOdt::PageStyle> pages = Odt(kGutters).page_styles();
    ASSERT_EQ(pages.size(), 2u);
    for (const FlatOdt::PageStyle& page : pages) {
        EXPECT_NEAR(Inches(page.margin_left), 2.25, 0.01) << page.master;
        EXPECT_NEAR(Inches(page.margin_right), 1.25, 0.01) << page.master;
    }
}

// A section's text flow is saved as the TxioTextOrientation it is (Word's section flows number them so, unlike
// a cell's): LibreOffice, which lays pages out horizontally or top to bottom only, shows the vertical flows top
// to bottom.
TEST_F(ReaderFidelity, SectionTextFlowsReachLibreOffice) {
    std::vector<FlatOdt::PageStyle> pages = Odt(kFlows).page_styles();
    ASSERT_EQ(pages.size(), std::size(kSectionFlows));
    EXPECT_EQ(pages[0].writing_mode, "lr-tb");
    EXPECT_EQ(pages[1].writing_mode, "tb-rl");
    EXPECT_EQ(pages[2].writing_mode, "tb-rl");
}

// wvWare and POI read the 16-colour index, LibreOffice the 24-bit colour.
TEST_F(ReaderFidelity, ColoursReachReadersOfTheColourIndex) {
    std::string html = Run(wvware_html, kRuns).text;
    EXPECT_NE(html.find("<font color=\"Red\">words in red"), std::string::npos);
    EXPECT_NE(html.find("<font color=\"DarkRed\"> and words in a dark red"), std::string::npos)
        << html.substr(html.find("words in red") - 200, 400);

    const PoiDocument& poi = Poi(kRuns);
    struct Expected {
        const char* text;
        int ico, ico24;
    };
    for (const Expected& e :
         {Expected{"words in red", 6, 0x0000FF}, Expected{" and words in a dark red", 13, 0x123470}}) {
        SCOPED_TRACE(e.text);
        const PoiRun* run = nullptr;
        for (const PoiRun& r : poi.run_list)
            if (r.text.rfind(e.text, 0) == 0) run = &r;
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->ico, e.ico);
        EXPECT_EQ(run->ico24, e.ico24);
    }

    const FlatOdt& odt = Odt(kRuns);
    const FlatOdt::Span* red = odt.find_span("words in red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(odt.text_property(*odt.owner(red), red, "fo:color"), "#ff0000");
    const FlatOdt::Span* dark = odt.find_span("words in a dark red");
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(odt.text_property(*odt.owner(dark), dark, "fo:color"), "#703412");
}

// POI dropped the last paragraph of a main text without a final mark.
TEST_F(ReaderFidelity, LastParagraphWithoutMarkIsKept) {
    const char* last = "The last paragraph has no mark";
    const PoiDocument& poi = Poi(kRuns);
    ASSERT_FALSE(poi.paragraph_texts.empty());
    EXPECT_EQ(poi.paragraph_texts.back().rfind(last, 0), 0u) << poi.paragraph_texts.back();
    EXPECT_NE(poi.text.find(last), std::string::npos);
    EXPECT_NE(LibreOfficeText(kRuns).find(last), std::string::npos);
    ASSERT_NE(Odt(kRuns).find_paragraph(last), nullptr);
    for (auto reader : {wvware_text, antiword_text}) EXPECT_NE(Run(reader, kRuns).text.find(last), std::string::npos);
}

// antiword applied a character run only up to its first paragraph mark.
TEST_F(ReaderFidelity, RunsOverSeveralParagraphsKeepTheirFormatting) {
    const char* const paragraphs[] = {"Bold paragraph one", "Bold paragraph two", "Bold paragraph three"};
    std::string docbook = Run(antiword_docbook, kRuns).text;
    std::string html = Run(wvware_html, kRuns).text;
    const FlatOdt& odt = Odt(kRuns);
    const PoiDocument& poi = Poi(kRuns);
    for (const char* p : paragraphs) {
        SCOPED_TRACE(p);
        EXPECT_NE(docbook.find(std::string("<emphasis role='bold'>") + p), std::string::npos);
        EXPECT_NE(html.find(std::string("<b>") + p), std::string::npos);
        const FlatOdt::Paragraph* para = odt.find_paragraph(p);
        ASSERT_NE(para, nullptr);
        EXPECT_EQ(odt.text_property(*para, para->spans.empty() ? nullptr : &para->spans[0], "fo:font-weight"), "bold");
        int i = PoiParagraph(poi, p);
        ASSERT_GE(i, 0);
        for (const PoiRun& r : poi.run_list) {
            if (r.paragraph == size_t(i)) {
                EXPECT_TRUE(r.bold) << r.text;
            }
        }
    }
    EXPECT_EQ(docbook.find("<emphasis role='bold'>The last paragraph"), std::string::npos);
}

// Every 250th line, the first and the last among them, in every reader's text: a chain of sectors broken
// anywhere loses or garbles the lines behind it.
TEST_F(ReaderFidelity, LargeDocumentReadsInEveryReader) {
    std::vector<std::pair<std::string, std::string>> texts = {{"LibreOffice", LibreOfficeText(kLarge)},
                                                              {"POI", Poi(kLarge).text},
                                                              {"wvWare", Run(wvware_text, kLarge).text},
                                                              {"antiword", Run(antiword_text, kLarge).text}};
    for (const auto& [reader, text] : texts) {
        SCOPED_TRACE(reader);
        for (int i = 0; i < 5000; i += 250) {
            const std::string line = "Large line " + std::to_string(i) + ": the quick brown fox";
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        EXPECT_NE(text.find("Large line 4999: the quick brown fox"), std::string::npos);
    }
}

// A paragraph format given after a page break, or in the middle of a paragraph, formats that whole
// paragraph: every paragraph run of the file ends just after a mark, and every reader shows each
// paragraph in its own format. POI makes a paragraph of its own of the text up to every page-break
// character, whatever the file's paragraphs (a single paragraph "a\fb" is two there), so it counts one
// more per break.
TEST_F(ReaderFidelity, FormatsGivenInsideAParagraphFormatAllOfIt) {
    BytesResult word = olefile_read(File(kBreaks), "WordDocument");
    BytesResult table = olefile_read(File(kBreaks), "0Table");
    ASSERT_TRUE(word.ok && table.ok) << word.error << table.error;
    const testing::ParsedDoc parsed = testing::ParseDoc(testing::DocStreams{word.bytes, table.bytes, {}});
    for (size_t r = 1; r < parsed.papx.size(); ++r) {
        const uint32_t cp = testing::CpOfFc(parsed, parsed.papx[r].fcStart);
        ASSERT_GT(cp, 0u);
        const char16_t before = parsed.text.at(cp - 1);
        EXPECT_TRUE(before == u'\r' || before == 7) << "paragraph run " << r << " at " << cp;
    }

    const PoiDocument& poi = Poi(kBreaks);
    const FlatOdt& odt = Odt(kBreaks);
    const int breaks = (kBreakParagraphs + 2) / 3;
    EXPECT_EQ(poi.paragraphs, 30 + kBreakParagraphs + 1 + breaks);
    ASSERT_EQ(poi.paragraph_justifications.size(), poi.paragraph_texts.size());
    const auto check = [&](const std::string& text, bool centred) {
        SCOPED_TRACE(text);
        const int i = PoiParagraph(poi, text);
        ASSERT_GE(i, 0);
        EXPECT_EQ(poi.paragraph_justifications[size_t(i)], centred ? 1 : 2);
        const FlatOdt::Paragraph* p = odt.find_paragraph(text);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(odt.paragraph_property(*p, "fo:text-align"), centred ? "center" : "end");
    };
    for (int i = 0; i < kBreakParagraphs; ++i) check("Break paragraph " + std::to_string(i), i % 2 == 0);
    check("Formatted in its middle, this paragraph is centred", true);
}

// A short letter, whose streams are all short: WordDocument is kept in regular sectors (a compound file
// keeps a stream below 4096 bytes in its mini stream, where antiword refused to look for it), and every
// reader shows the text.
TEST(ShortDocuments, EveryReaderReadsAShortLetter) {
    TempDir dir;
    const std::string path = dir.file("letter.doc");
    {
        Doc d(path);
        d.doc->NewNormalSection();
        d.Plain();
        d.Text(u"Dear reader,\rThis short letter fits on a few lines.\rYours\r");
        d.Save();
    }
    const CfbListing listing = olefile_list(path);
    ASSERT_TRUE(listing.ok) << listing.error;
    const CfbEntry* word = listing.find("WordDocument");
    ASSERT_NE(word, nullptr);
    EXPECT_GE(word->size, 4096u);
    const char* line = "This short letter fits on a few lines.";
    for (auto reader : {antiword_text, wvware_text, libreoffice_text_of}) {
        const TextResult r = reader(path);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_NE(r.text.find(line), std::string::npos) << r.text;
    }
    const PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_NE(poi.text.find(line), std::string::npos);
}

}  // namespace
}  // namespace txio
