// The classes of saved files that the API-sequence fuzzer found to break a rule of the format, each as
// the shortest call sequence through the public interfaces that shows it. A host's calls must either be
// refused with a clear code or lead to a well-formed file, so every case asserts that the saved file has
// no finding at all.
//
// A case whose rule is on the list of open findings in api_sequence.cpp (IsOpenFinding) skips, naming
// the rule and the reason, while the saved file still breaks that rule; a rule off that list fails the
// case whenever it comes back. Take a rule off the list when its fault is mended, so that the fuzz
// targets watch it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/fuzz/api_sequence.h"
#include "txioapi/txioapi.h"

namespace txio::apifuzz {
namespace {

using doccheck::Finding;

// A host: the writer on a compound file in memory, its document and the document-wide facades.
struct Host {
    MemoryTarget target;
    TxioFileWriter* writer = nullptr;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;

    Host() {
        EXPECT_EQ(_txio_CreateFileWriter(&writer), S_OK);
        EXPECT_EQ(writer->NewWordDocument(target.root()), S_OK);
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        doc->get_Factory(&factory);
    }
    ~Host() {
        doc->Release();
        writer->Release();
    }
    TxioStyleSheet* sheet() {
        TxioStyleSheet* s = nullptr;
        doc->get_StyleSheet(&s);
        return s;
    }
    TxioLists* lists() {
        TxioLists* l = nullptr;
        doc->get_Lists(&l);
        return l;
    }
    TxioParagraphFormat* Para() {
        TxioParagraphFormat* p = nullptr;
        factory->get_ParagraphFormat(&p);
        return p;
    }
    TxioSpanFormat* Span() {
        TxioSpanFormat* s = nullptr;
        factory->get_SpanFormat(&s);
        return s;
    }
    TxioSectionFormat* Section() {
        TxioSectionFormat* s = nullptr;
        factory->get_SectionFormat(&s);
        return s;
    }
    void Text(const char16_t* t) { doc->AddText(t, static_cast<UINT>(std::char_traits<char16_t>::length(t))); }
    // A paragraph style of the given name; the caller releases it.
    TxioStyle* AddStyle(const char16_t* name, TxioStyleType type = txioParagraphStyle) {
        TxioStyle* s = nullptr;
        sheet()->Add(&s, name, type);
        return s;
    }
    // Starts a table (nested in the open one, if any) and its first row, with one cell of a paragraph
    // holding text.
    void TableWithCell(const char16_t* text) {
        doc->StartTable(nullptr, 0);
        doc->NewRow(nullptr);
        NextCell(text);
    }
    // Starts the next cell of the open row, with a paragraph holding text.
    void NextCell(const char16_t* text) {
        TxioCellFormat* c = nullptr;
        factory->get_CellFormat(&c);
        doc->NewCell(c);
        doc->NewNormalParagraph();
        Text(text);
        c->Release();
    }
    // A new paragraph style "Quote" changed by `change`.
    template <class F>
    void OnNewStyle(F change) {
        TxioStyle* style = AddStyle(u"Quote");
        change(style);
        style->Release();
    }
    // A simple list whose level is set by `setLevel`, used by one paragraph.
    template <class F>
    void UseSimpleList(F setLevel) {
        TxioList* list = nullptr;
        lists()->NewList(&list, 1);
        TxioLevel* level = nullptr;
        list->get_Level(0, &level);
        setLevel(level);
        level->Release();
        UseList(list);
        list->Release();
    }
    // A list used by one paragraph through an override.
    void UseList(TxioList* list) {
        TxioListFormatOverride* o = nullptr;
        lists()->NewListFormatOverride(list, &o);
        TxioParagraphFormat* item = Para();
        item->put_ListLevel(0);
        item->put_ListFormatOverride(o);
        doc->NewParagraph(item);
        Text(u"item\r");
        item->Release();
        o->Release();
    }
};

struct Outcome {
    HRESULT save = S_OK;
    std::vector<Finding> findings;
};

struct FindingCase {
    const char* name;
    const char* rule;    // the rule the saved file breaks while the fault is open
    const char* reason;  // what is wrong and where it is tracked
    std::function<void(Host&)> build;
};

// The case's name stands for it in test names and messages.
void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

class Findings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(Findings, CallsAreRefusedOrTheFileIsWellFormed) {
    const FindingCase& c = GetParam();
    Outcome out;
    {
        Host host;
        c.build(host);
        out.save = host.writer->Save();
        if (out.save == S_OK) {
            const std::vector<uint8_t> file = host.target.Bytes();
            out.findings = doccheck::CheckCompoundFile(file.data(), file.size());
        }
    }
    const bool open = IsOpenFinding(c.rule) && std::any_of(out.findings.begin(), out.findings.end(),
                                                           [&](const Finding& f) { return f.rule == c.rule; });
    if (open) GTEST_SKIP() << "open: " << c.rule << ": " << c.reason;
    EXPECT_TRUE(out.findings.empty()) << doccheck::Describe(out.findings);
}

const FindingCase kCases[] = {
    // Tables.
    {"TableOpenAtFinalize", "table.row-unended",
     "a table left open when Finalize closes the text is ended by the save behind the closed end, where its "
     "row marks belong to no paragraph run",
     [](Host& h) {
         h.doc->StartTable(nullptr, 0);
         h.doc->NewNormalParagraph();
         h.Text(u"x\r");
         h.doc->Finalize();
     }},
    {"TableAtTheEnd", "table.row-unended",
     "the mark the save adds behind a text that ends with a table takes the row end's properties",
     [](Host& h) {
         h.TableWithCell(u"x\r");
         h.doc->EndTable();
     }},
    {"TwoTablesOpenAtSave", "table.row-cells",
     "a table started twice and left open at Save, its text two paragraph marks, is ended with a row whose end "
     "marks two cells while its row definition has one",
     [](Host& h) {
         h.doc->StartTable(nullptr, 0);
         h.doc->StartTable(nullptr, 0);
         h.Text(u"\r\r");
     }},
    {"NestedCellOfTwoParagraphsInOneCall", "table.row-cells",
     "a nested cell whose two paragraphs come in one AddText ends twice: both take the cell end's properties",
     [](Host& h) {
         h.TableWithCell(u"a\r");
         h.TableWithCell(u"b\rc\r");
         h.NextCell(u"d\re\r");
         h.doc->EndTable();
         h.doc->EndTable();
         h.Text(u"after\r");
     }},
    {"SectionRightAfterANestedTable", "table.row-unended",
     "a section started right after a nested table turns the nested row's end mark into the section mark",
     [](Host& h) {
         h.TableWithCell(u"a\r");
         h.TableWithCell(u"b\r");
         h.doc->EndTable();
         h.doc->NewNormalSection();
         h.Text(u"c\r");
         h.doc->EndTable();
         h.Text(u"after\r");
     }},
    {"TextRightAfterStartTable", "table.cell-mark-outside",
     "text written right after StartTable, in the paragraph started before it, ends its cell outside any table",
     [](Host& h) {
         h.doc->NewNormalParagraph();
         h.doc->StartTable(nullptr, 0);
         h.Text(u"x");
         h.doc->EndTable();
         h.Text(u"after\r");
     }},
    {"SectionInsideARow", "table.row-cells",
     "a section that begins inside a row moves the row end's properties back to the section's start",
     [](Host& h) {
         h.TableWithCell(u"a\r");
         h.doc->NewNormalSection();
         h.Text(u"b\r");
         h.doc->EndTable();
         h.Text(u"after\r");
     }},
    {"EmptyRowAtTheTableEnd", "table.row-unended",
     "a table whose last row got no cells leaves the text after it in the table",
     [](Host& h) {
         h.TableWithCell(u"a\r");
         h.doc->NewRow(nullptr);
         h.doc->EndTable();
         h.Text(u"after\r");
     }},
    {"EmptyTableAfterASection", "table.row-unended",
     "an empty table started after a section takes the paragraphs of the section into the table",
     [](Host& h) {
         h.Text(u"a\r");
         h.doc->NewNormalSection();
         h.Text(u"b\r");
         h.doc->StartTable(nullptr, 0);
         h.doc->EndTable();
     }},
    // Text and sections.
    {"EmptyDocument", "sed.cp-order",
     "an empty document gets the section table CPs 1, 1: one section of no text, the mark at CP 0 in none",
     [](Host&) {}},
    {"SectionOnTheEmptyText", "sed.cp-order",
     "a section recorded at CP 0 on an empty text gives the CPs 0, 1, 1: the last section is empty",
     [](Host& h) { h.doc->NewNormalSection(); }},
    {"TextWithoutFinalParagraphMark", "text.main-end",
     "the main text may end without a paragraph mark (issue 11, item 8)", [](Host& h) { h.Text(u"ab"); }},
    {"SectionListOver32K", "sepx.outside",
     "a section list of 33 000 bytes is saved with a negative SEPX count (the count is signed, at most 32 767)",
     [](Host& h) {
         TxioSectionFormat* s = h.Section();
         for (int i = 0; i < 11000; ++i) s->put_Break(txioNewPage);
         h.doc->NewSection(s);
         h.Text(u"a\r");
         s->Release();
     }},
    {"SectionListOver64K", "sepx.grpprl",
     "a section list over 64 KiB is saved with its length modulo 65 536 and breaks mid-sprm (issue 11, item 21)",
     [](Host& h) {
         TxioSectionFormat* s = h.Section();
         for (int i = 0; i < 21846; ++i) s->put_Break(txioNewPage);
         h.doc->NewSection(s);
         h.Text(u"a\r");
         s->Release();
     }},
    // Paragraph and character pages.
    {"ParagraphStyleThatDoesNotExist", "papx.istd", "a paragraph may name a style index the style sheet does not have",
     [](Host& h) {
         TxioParagraphFormat* p = h.Para();
         p->put_StyleId(31);
         h.doc->NewParagraph(p);
         h.Text(u"a\r");
         p->Release();
     }},
    {"ClearedParagraphFormat", "papx.istd",
     "a paragraph format emptied by Clear loses its style index, and the pages read its first sprm as one "
     "(issue 11, item 20)",
     [](Host& h) {
         TxioParagraphFormat* p = h.Para();
         p->Clear();
         p->put_LeftIndent(720);
         h.doc->NewParagraph(p);
         h.Text(u"a\r");
         p->Release();
     }},
    {"ParagraphListOver16290Bytes", "papx.huge-length",
     "a paragraph list moved into the Data stream may hold at most 16 290 bytes; 16 500 are saved",
     [](Host& h) {
         TxioParagraphFormat* p = h.Para();
         for (int i = 0; i < 5500; ++i) p->put_KeepFollow(1);
         h.doc->NewParagraph(p);
         h.Text(u"a\r");
         p->Release();
     }},
    {"ParagraphListOver64K", "papx.grpprl",
     "a paragraph list over 64 KiB is saved with its length modulo 65 536 and breaks mid-sprm (issue 11, item 21)",
     [](Host& h) {
         TxioParagraphFormat* p = h.Para();
         for (int i = 0; i < 21846; ++i) p->put_KeepFollow(1);
         h.doc->NewParagraph(p);
         h.Text(u"a\r");
         p->Release();
     }},
    {"SpanListOver64K", "chpx.grpprl",
     "a character list over 64 KiB is saved with its length cut to 16 bits and breaks mid-sprm (issue 11, item 21)",
     [](Host& h) {
         TxioSpanFormat* s = h.Span();
         for (int i = 0; i < 21846; ++i) s->put_Bold(1);
         h.doc->NewSpan(s);
         h.Text(u"a\r");
         s->Release();
     }},
    {"ZeroLengthParagraphRun", "papx.fc-order",
     "a trailing comment reference, Finalize, then NewNormalParagraph gives a paragraph run of no text (issue 11, "
     "item 29)",
     [](Host& h) {
         h.Text(u"a\r");
         h.doc->AddChar(5);
         h.doc->Finalize();
         h.doc->NewNormalParagraph();
         h.Text(u"b\r");
     }},
    // Style sheet.
    {"StyleNameOver16BitRecord", "stsh.length",
     "a style name of 33 000 units overflows the style record's 16-bit size (issue 11, item 21)",
     [](Host& h) {
         const std::u16string name(33000, u'x');
         TxioStyle* s = h.AddStyle(name.c_str());
         if (s != nullptr) s->Release();
     }},
    {"StyleTypeOutsideTheFour", "stsh.style-type",
     "Add accepts a style type that is none of paragraph, character, table, list",
     [](Host& h) {
         TxioStyle* s = h.AddStyle(u"Odd", static_cast<TxioStyleType>(7));
         if (s != nullptr) s->Release();
     }},
    {"StyleTypeWithHighBits", "stsh.cupx",
     "a style type of 0x14 is kept as type 4 in its 4 bits but counts its lists from the whole value (none)",
     [](Host& h) {
         TxioStyle* s = h.AddStyle(u"Odd", static_cast<TxioStyleType>(0x14));
         if (s != nullptr) s->Release();
     }},
    {"EmptyStyleName", "stsh.name-empty", "Add accepts an empty style name; every style name must be non-empty",
     [](Host& h) {
         TxioStyle* s = h.AddStyle(u"");
         if (s != nullptr) s->Release();
     }},
    {"DuplicateStyleName", "stsh.name-duplicate",
     "Add accepts a second style of an existing name; style names must be unique",
     [](Host& h) {
         for (int i = 0; i < 2; ++i) {
             TxioStyle* s = h.AddStyle(u"Twin");
             if (s != nullptr) s->Release();
         }
     }},
    {"BaseStyleThatDoesNotExist", "stsh.base-style", "put_BaseStyle accepts an index of no style (issue 11, item 22)",
     [](Host& h) { h.OnNewStyle([](TxioStyle* s) { s->put_BaseStyle(200); }); }},
    {"NextStyleThatDoesNotExist", "stsh.next-style", "put_NextStyle accepts an index of no style (issue 11, item 29)",
     [](Host& h) { h.OnNewStyle([](TxioStyle* s) { s->put_NextStyle(200); }); }},
    {"LinkStyleThatDoesNotExist", "stsh.link-style", "put_LinkStyle accepts an index of no style (issue 11, item 29)",
     [](Host& h) { h.OnNewStyle([](TxioStyle* s) { s->put_LinkStyle(200); }); }},
    {"BaseStyleCycle", "stsh.base-cycle", "two styles based on each other make a chain of base styles that never ends",
     [](Host& h) {
         TxioStyle* a = h.AddStyle(u"A");
         TxioStyle* b = h.AddStyle(u"B");
         LONG ia = 0, ib = 0;
         a->get_Index(&ia);
         b->get_Index(&ib);
         a->put_BaseStyle(ib);
         b->put_BaseStyle(ia);
         a->Release();
         b->Release();
     }},
    {"StyleParagraphListOfAnotherStyle", "stsh.papx-istd",
     "put_format(1) keeps the format's style index (0 for a new format), while a style's paragraph list must carry "
     "the style's own",
     [](Host& h) {
         TxioStyle* s = h.AddStyle(u"Quote");
         TxioParagraphFormat* p = h.Para();
         p->put_LeftIndent(720);
         s->put_format(1, p);
         p->Release();
         s->Release();
     }},
    {"StyleParagraphListFromASpanFormat", "stsh.papx-istd",
     "put_format(1) takes a character format as paragraph properties: its first sprm becomes the style index",
     [](Host& h) {
         TxioStyle* s = h.AddStyle(u"Quote");
         TxioSpanFormat* b = h.Span();
         b->put_Bold(1);
         s->put_format(1, b);
         b->Release();
         s->Release();
     }},
    // Lists.
    {"ListAtTableStreamStart", "table.structure-at-zero",
     "the list table is written at offset 0 of the table stream, where readers take it for absent (issue 11, item 4)",
     [](Host& h) {
         TxioList* l = nullptr;
         h.lists()->NewList(&l, 9);
         h.UseList(l);
         l->Release();
     }},
    {"LevelLinkedToNoStyle", "lst.linked-style", "put_LinkedStyle accepts an index of no style",
     [](Host& h) { h.UseSimpleList([](TxioLevel* v) { v->put_LinkedStyle(300); }); }},
    {"LevelTrailingCharacterOutOfRange", "lvl.follow",
     "put_TrailingCharacter accepts values other than tab, space and nothing",
     [](Host& h) {
         h.UseSimpleList([](TxioLevel* v) { v->put_TrailingCharacter(static_cast<TxioTrailingCharacterType>(7)); });
     }},
};

INSTANTIATE_TEST_SUITE_P(ApiSequence, Findings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FindingCase>& info) {
                             return std::string(info.param.name);
                         });

// Objects of the lists and the style sheet kept past Save once read the records that Save freed
// (AddressSanitizer reported it); they answer a failure instead.
TEST(FindingsAfterSave, ListObjectsKeptPastSaveAnswerAFailure) {
    Host h;
    TxioList* list = nullptr;
    h.lists()->NewList(&list, 9);
    TxioListFormatOverride* o = nullptr;
    h.lists()->NewListFormatOverride(list, &o);
    h.Text(u"a\r");
    ASSERT_EQ(h.writer->Save(), S_OK);
    LONG id = 0;
    EXPECT_TRUE(FAILED(list->get_ListId(&id)));
    TxioLevel* level = nullptr;
    EXPECT_TRUE(FAILED(list->get_Level(0, &level)));
    TxioList* overrideList = nullptr;
    EXPECT_TRUE(FAILED(o->get_OverrideList(&overrideList)));
    if (level != nullptr) level->Release();
    if (overrideList != nullptr) overrideList->Release();
    o->Release();
    list->Release();
}

TEST(FindingsAfterSave, AStyleKeptPastTheWriterAnswersAFailure) {
    TxioStyle* style = nullptr;
    {
        Host h;
        style = h.AddStyle(u"Quote");
        h.Text(u"a\r");
        ASSERT_EQ(h.writer->Save(), S_OK);
    }
    LONG base = 0;
    EXPECT_TRUE(FAILED(style->get_BaseStyle(&base)));
    EXPECT_TRUE(FAILED(style->put_BaseStyle(0)));
    style->Release();
}

}  // namespace
}  // namespace txio::apifuzz
