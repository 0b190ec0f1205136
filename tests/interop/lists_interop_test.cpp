// Documents with a numbered list, two sections (the second landscape) and the degenerate section cases,
// saved to .doc files and opened by LibreOffice, wvWare, antiword and Apache POI.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "txioapi/win/storage.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using namespace txio::interop;

using Built = DocumentFile;

// A new nine-level list of the document, numbered "%1." in arabic at its first level, with that level.
struct NumberedList {
    // The callers unpack this struct with a structured binding, which goes by declaration order,
    // so these three fields must stay in the order lists, list, level. There is no destructor:
    // whoever unpacks it releases list and level.
    TxioLists* lists = nullptr;
    TxioList* list = nullptr;
    TxioLevel* level = nullptr;
    // The checks here are EXPECT because ASSERT contains a return statement that a constructor
    // does not accept. A failed call is therefore recorded and the constructor carries on.
    explicit NumberedList(Built& b) {
        EXPECT_EQ(b.doc->get_Lists(&lists), S_OK);
        EXPECT_EQ(lists->NewList(&list, 9), S_OK);
        EXPECT_EQ(list->get_Level(0, &level), S_OK);
        EXPECT_EQ(level->put_NumberFormat(TxioNumberFormat(0)), S_OK);
        EXPECT_EQ(level->put_ListFormat(u"%1."), S_OK);
    }
};

void BuildNumberedList(const std::string& path) {
    Built b(path);
    auto [lists, list, level] = NumberedList(b);
    // Three items follow, so a start of 3 gives the numbers 3, 4 and 5. A start other than 1 shows
    // that the value was really saved and not just defaulted by the reader.
    ASSERT_EQ(level->put_StartAt(3), S_OK);
    TxioParagraphFormat* indent = nullptr;
    ASSERT_EQ(b.factory->get_ParagraphFormat(&indent), S_OK);
    // A hanging indent: with the left edge at 720 and the first line at -360 from it, the number
    // begins at 360 and the text wraps at 720. It is set on the level, not on the paragraphs.
    ASSERT_EQ(indent->put_LeftIndent(720), S_OK);
    ASSERT_EQ(indent->put_FirstLineIndent(-360), S_OK);
    ASSERT_EQ(level->put_ParaFormat(indent), S_OK);
    // A paragraph format refers to a list through an override plus a level index, not through the
    // list itself, so even a list used unchanged needs one.
    TxioListFormatOverride* ovr = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(list, &ovr), S_OK);

    b.doc->NewNormalSection();
    b.Plain();
    b.Text(Filler("Intro"));
    TxioParagraphFormat* numbered = nullptr;
    ASSERT_EQ(b.factory->get_ParagraphFormat(&numbered), S_OK);
    ASSERT_EQ(numbered->put_ListFormatOverride(ovr), S_OK);
    ASSERT_EQ(numbered->put_ListLevel(0), S_OK);
    // Each item carries its own closing \r, which ends the paragraph that NewParagraph began with
    // the numbered format.
    for (const char16_t* item : {u"First numbered item\r", u"Second numbered item\r", u"Third numbered item\r"}) {
        ASSERT_EQ(b.doc->NewParagraph(numbered), S_OK);
        b.Text(item);
    }
    b.Plain();
    b.Text(u"After the list.\r");
    // The pointers have different interface types, so the element type has to be spelled out for
    // the loop to treat them all as IUnknown.
    for (IUnknown* p : std::initializer_list<IUnknown*>{numbered, indent, ovr, level, list}) p->Release();
    b.Save();
}

// A three-level list before a nine-level one: the first is saved with nine levels (its missing ones
// default), so that readers find the second list's levels where they belong.
void BuildMixedLevelCounts(const std::string& path) {
    Built b(path);
    TxioLists* lists = nullptr;
    ASSERT_EQ(b.doc->get_Lists(&lists), S_OK);
    TxioList *three = nullptr, *nine = nullptr;
    // The order of creation matters: the short list must come first, since the case under test is
    // whether the levels of the list after it are still found.
    ASSERT_EQ(lists->NewList(&three, 3), S_OK);
    ASSERT_EQ(lists->NewList(&nine, 9), S_OK);
    TxioLevel *l3 = nullptr, *l9 = nullptr;
    ASSERT_EQ(three->get_Level(0, &l3), S_OK);
    // The two lists get different suffixes, and only the second gets a start, so the output tells
    // them apart: "1:" for the three-level list and "7)" for the nine-level one. If levels were
    // read from the wrong place, these marks would be missing or swapped.
    ASSERT_EQ(l3->put_ListFormat(u"%1:"), S_OK);
    ASSERT_EQ(nine->get_Level(0, &l9), S_OK);
    ASSERT_EQ(l9->put_ListFormat(u"%1)"), S_OK);
    ASSERT_EQ(l9->put_StartAt(7), S_OK);
    TxioListFormatOverride *o3 = nullptr, *o9 = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(three, &o3), S_OK);
    ASSERT_EQ(lists->NewListFormatOverride(nine, &o9), S_OK);
    b.doc->NewNormalSection();
    b.Plain();
    b.Text(Filler("Mixed"));
    for (TxioListFormatOverride* o : {o3, o9}) {
        TxioParagraphFormat* p = nullptr;
        ASSERT_EQ(b.factory->get_ParagraphFormat(&p), S_OK);
        ASSERT_EQ(p->put_ListFormatOverride(o), S_OK);
        ASSERT_EQ(p->put_ListLevel(0), S_OK);
        ASSERT_EQ(b.doc->NewParagraph(p), S_OK);
        // The override's pointer decides the text, which ties each item's wording to the list that
        // must number it.
        b.Text(o == o3 ? u"Item of the three-level list\r" : u"Item of the nine-level list\r");
        p->Release();
    }
    for (IUnknown* p : std::initializer_list<IUnknown*>{o3, o9, l3, l9, three, nine}) p->Release();
    b.Save();
}

void BuildTwoSections(const std::string& path) {
    Built b(path);
    TxioSectionFormat *portrait = nullptr, *landscape = nullptr;
    ASSERT_EQ(b.factory->get_SectionFormat(&portrait), S_OK);
    ASSERT_EQ(b.factory->get_SectionFormat(&landscape), S_OK);
    // Page sizes are in twentieths of a point, 1440 to the inch: 12240 by 15840 is 8.5 by 11
    // inches.
    ASSERT_EQ(portrait->put_PageWidth(12240), S_OK);
    ASSERT_EQ(portrait->put_PageHeight(15840), S_OK);
    // Landscape takes both steps, the orientation flag and the exchanged width and height; the
    // test checks the two separately.
    ASSERT_EQ(landscape->put_PageOrientation(txioOrientLandscape), S_OK);
    ASSERT_EQ(landscape->put_PageWidth(15840), S_OK);
    ASSERT_EQ(landscape->put_PageHeight(12240), S_OK);
    // A section is opened before its text, so the Portrait filler goes into the first section and
    // the Landscape filler into the second.
    ASSERT_EQ(b.doc->NewSection(portrait), S_OK);
    b.Plain();
    b.Text(Filler("Portrait"));
    ASSERT_EQ(b.doc->NewSection(landscape), S_OK);
    b.Plain();
    b.Text(Filler("Landscape"));
    portrait->Release();
    landscape->Release();
    b.Save();
}

// Neither a section nor any text is added before saving, the smallest document the suite makes.
void BuildEmpty(const std::string& path) { Built(path).Save(); }

// Text is written without any call that opens a section, so saving has to cope with text that was
// never assigned to one.
void BuildNoSection(const std::string& path) {
    Built b(path);
    b.Plain();
    b.Text(Filler("Sectionless"));
    b.Save();
}

// The reverse case: a section is opened but no text follows it.
void BuildSectionOnEmptyText(const std::string& path) {
    Built b(path);
    EXPECT_EQ(b.doc->NewNormalSection(), S_OK);
    b.Save();
}

class ListInterop : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these files and must not change them. dir_
    // has to be set first because File() builds its paths from it. A failed ASSERT in a builder
    // leaves only that builder, and the remaining files are still made.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>("txio-lists-interop");
        BuildNumberedList(File("numbered"));
        BuildTwoSections(File("sections"));
        BuildEmpty(File("empty"));
        BuildNoSection(File("nosection"));
        BuildSectionOnEmptyText(File("emptysection"));
        BuildMixedLevelCounts(File("mixed"));
        // One LibreOffice start for every file.
        fodt_ = std::make_unique<ConvertResult>(
            libreoffice_fodt({File("numbered"), File("sections"), File("empty"), File("nosection"),
                              File("emptysection"), File("mixed")},
                             dir_->path()));
    }
    static void TearDownTestSuite() {
        // The results go before the directory they were written to. Both are static and would
        // otherwise live until the program ends.
        fodt_.reset();
        dir_.reset();
    }
    static std::string File(const std::string& stem) { return dir_->file(stem + ".doc"); }
    static const Converted& Fodt(size_t i) { return fodt_->files.at(i); }

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<ConvertResult> fodt_;
};
std::unique_ptr<TempDir> ListInterop::dir_;
std::unique_ptr<ConvertResult> ListInterop::fodt_;

TEST_F(ListInterop, NumberedListStartsAtThree) {
    ASSERT_TRUE(Fodt(0).ok) << Fodt(0).error;
    std::string xml = read_text_file(Fodt(0).output);
    FlatOdt odt;
    ASSERT_TRUE(odt.load_string(xml)) << odt.error();
    ASSERT_NE(odt.find_paragraph("First numbered item"), nullptr);
    ASSERT_NE(odt.find_paragraph("Third numbered item"), nullptr);
    // These searches run over the raw XML and look for the values set on the level: the start of
    // 3, the "." left after "%1" as a suffix, and number format 0, which ODF writes as "1".
    EXPECT_NE(xml.find("text:start-value=\"3\""), std::string::npos);
    EXPECT_NE(xml.find("style:num-suffix=\".\""), std::string::npos);
    EXPECT_NE(xml.find("style:num-format=\"1\""), std::string::npos);
    // The numbers in LibreOffice's text export.
    TextResult txt = libreoffice_text(File("numbered"));
    ASSERT_TRUE(txt.ok) << txt.error;
    EXPECT_NE(txt.text.find("3. First numbered item"), std::string::npos) << txt.text.substr(0, 200);
    // The third item is 3 + 2 = 5, which shows that the numbering advances as well as starting
    // correctly.
    EXPECT_NE(txt.text.find("5. Third numbered item"), std::string::npos);
}

TEST_F(ListInterop, ListsOfOtherLevelCountsKeepTheNextListIntact) {
    ASSERT_TRUE(Fodt(5).ok) << Fodt(5).error;
    std::string xml = read_text_file(Fodt(5).output);
    EXPECT_NE(xml.find("style:num-suffix=\")\""), std::string::npos);
    EXPECT_NE(xml.find("text:start-value=\"7\""), std::string::npos);
    TextResult txt = libreoffice_text(File("mixed"));
    ASSERT_TRUE(txt.ok) << txt.error;
    // This list never sets a start, so its item is expected to count from 1.
    EXPECT_NE(txt.text.find("1: Item of the three-level list"), std::string::npos)
        << txt.text.substr(txt.text.size() - 120);
    EXPECT_NE(txt.text.find("7) Item of the nine-level list"), std::string::npos);
}

TEST_F(ListInterop, SecondSectionIsLandscape) {
    ASSERT_TRUE(Fodt(1).ok) << Fodt(1).error;
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(Fodt(1).output)) << odt.error();
    std::vector<FlatOdt::PageStyle> pages = odt.page_styles();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].orientation, "portrait");
    EXPECT_EQ(pages[1].orientation, "landscape");
    // 15840 / 1440 = 11 inches wide and 12240 / 1440 = 8.5 inches high.
    EXPECT_EQ(pages[1].width, "11in");
    EXPECT_EQ(pages[1].height, "8.5in");
    ASSERT_NE(odt.find_paragraph("Portrait line 29"), nullptr);
    ASSERT_NE(odt.find_paragraph("Landscape line 0"), nullptr);
    PoiDocument poi = poi_read(File("sections"));
    ASSERT_TRUE(poi.ok) << poi.error;
    // A second reader counts the sections independently of LibreOffice's page styles.
    EXPECT_EQ(poi.sections, 2);
}

// Every document opens in all four readers, and the ones with text show it.
TEST_F(ListInterop, EveryDocumentOpensEverywhere) {
    struct Doc {
        const char* stem;
        size_t fodt;
        const char* text;  // a piece of its text, or null for a document without text
    };
    const Doc docs[] = {{"numbered", 0, "Second numbered item"},
                        {"sections", 1, "Landscape line 12"},
                        {"empty", 2, nullptr},
                        {"nosection", 3, "Sectionless line 7"},
                        {"emptysection", 4, nullptr},
                        {"mixed", 5, "Item of the nine-level list"}};
    std::vector<std::string> files;
    // files follows the order of docs, so one index i serves docs, files and poi alike; only the
    // LibreOffice results go through the separate fodt field.
    for (const Doc& d : docs) files.push_back(File(d.stem));
    std::vector<PoiDocument> poi = poi_read_all(files);
    for (size_t i = 0; i < std::size(docs); ++i) {
        const Doc& d = docs[i];
        SCOPED_TRACE(d.stem);
        EXPECT_TRUE(Fodt(d.fodt).ok) << Fodt(d.fodt).error;
        EXPECT_TRUE(poi[i].ok) << poi[i].error;
        TextResult wv = wvware_text(files[i]);
        TextResult anti = antiword_text(files[i]);
        if (d.text != nullptr) {
            EXPECT_TRUE(wv.ok) << wv.error;
            EXPECT_TRUE(anti.ok) << anti.error;
            EXPECT_NE(wv.text.find(d.text), std::string::npos);
            EXPECT_NE(anti.text.find(d.text), std::string::npos);
            EXPECT_NE(poi[i].text.find(d.text), std::string::npos)
                << poi[i].text.substr(0, 100) << " sections " << poi[i].sections;
            FlatOdt odt;
            // Fatal for the whole test: if this load fails, the documents after it are not
            // checked.
            ASSERT_TRUE(odt.load_file(Fodt(d.fodt).output)) << odt.error();
            EXPECT_NE(odt.find_paragraph(d.text), nullptr);
        } else {
            // Without text wvWare ends normally with nothing to show, and antiword declines documents this
            // short; neither may report damage.
            if (!wv.ok) {
                EXPECT_NE(wv.error.find("exit 0;"), std::string::npos) << wv.error;
            }
            if (!anti.ok) {
                // The comparison is with EQ: the word must be absent from the message, whereas the
                // wvWare check above requires its phrase to be present.
                EXPECT_EQ(anti.error.find("damaged"), std::string::npos) << anti.error;
            }
        }
    }
}

// Numbering that starts again costs an override: the paragraphs of a second override of the list go on
// with its numbers, those of a third, whose copy of the list starts its level at 1, count from 1 again.
TEST(ListRestarts, EachRestartIsAnOverrideWithAStartOnItsCopy) {
    TempDir dir("txio-list-restarts");
    const std::string path = dir.file("restarts.doc");
    {
        // The inner scope destroys the document object before LibreOffice opens the file.
        Built b(path);
        auto [lists, list, level] = NumberedList(b);
        level->Release();
        b.doc->NewNormalSection();
        const std::u16string names[] = {u"first", u"going on", u"restarted"};
        for (int i = 0; i < 3; ++i) {
            // Every round makes a new override of the same list. Rounds 0 and 1 leave theirs
            // unchanged and share one count, giving 1, 2 and then 3, 4.
            TxioListFormatOverride* ovr = nullptr;
            ASSERT_EQ(lists->NewListFormatOverride(list, &ovr), S_OK);
            // Only the last round asks its override for a copy of the list. Setting the start on
            // that copy, even to 1, is what makes the count begin again at 1, 2 without touching
            // the earlier items.
            if (i == 2) {
                TxioList* copy = nullptr;
                ASSERT_EQ(ovr->Override(&copy), S_OK);
                TxioLevel* first = nullptr;
                ASSERT_EQ(copy->get_Level(0, &first), S_OK);
                ASSERT_EQ(first->put_StartAt(1), S_OK);
                first->Release();
                copy->Release();
            }
            TxioParagraphFormat* numbered = nullptr;
            ASSERT_EQ(b.factory->get_ParagraphFormat(&numbered), S_OK);
            ASSERT_EQ(numbered->put_ListFormatOverride(ovr), S_OK);
            ASSERT_EQ(numbered->put_ListLevel(0), S_OK);
            ASSERT_EQ(b.doc->NewParagraph(numbered), S_OK);
            // One NewParagraph call covers two items: the \r in the middle splits the text, and
            // both paragraphs are expected to carry a number.
            b.Text(u"Item A of the " + names[i] + u" override\rItem B of the " + names[i] + u" override\r");
            numbered->Release();
            ovr->Release();
            b.Plain();
            b.Text(u"Between the lists.\r");
        }
        // Held until after the loop because each round creates its override from this list.
        list->Release();
        b.Save();
    }
    TextResult txt = libreoffice_text(path);
    ASSERT_TRUE(txt.ok) << txt.error;
    for (const char* item : {"1. Item A of the first", "2. Item B of the first", "3. Item A of the going on",
                             "4. Item B of the going on", "1. Item A of the restarted", "2. Item B of the restarted"})
        EXPECT_NE(txt.text.find(item), std::string::npos) << item << " in " << txt.text;
}

}  // namespace
}  // namespace txio
