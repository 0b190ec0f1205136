// The document builder over a model: sections, paragraphs, runs, text, breaks, getters and Finalize.
#include "facades/document_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "facades/dll_main.h"
#include "facades/format/txio_format.h"
#include "txioapi/win/kernel.h"
#include "tests/facades/test_formats.h"

namespace {

using txio::DocumentModel;
using txio::PropertyBlock;

// Copies the cb bytes out so blocks compare by content. Where a test compares block addresses
// instead, it checks that a run uses a shared block, not merely equal bytes.
std::vector<uint8_t> BytesOf(const PropertyBlock* b) { return {b->bytes(), b->bytes() + b->cb}; }

// Gives each test a model with open stories, one document facade over it and one sample format of
// each kind. The facade writes into the model, so tests act through doc and read the result from
// model.
struct Builder : ::testing::Test {
    void SetUp() override {
        // Must come before building: on a model without this call the text has no story to go to,
        // as ModelWithoutStories shows.
        model.ResetSaveState();
        ASSERT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
        // An entry is stored as its code, low byte first, and then the operand: 0x0835 with 1
        // becomes 35 08 01.
        bold.list.AddSprm(0x0835, 1);
        section.list.AddSprm(0x3009, 2);
        // A paragraph list starts with a two-byte style index, so this one reads 00 00 03 24 01.
        // The index has to go in before the first entry.
        centered.list.AppendIstd(0);
        centered.list.AddSprm(0x2403, 1);
    }
    // The count must fall to zero here, so a test that takes a reference on doc has to give it
    // back before it ends.
    void TearDown() override { EXPECT_EQ(doc->Release(), 0u); }

    // Needs an open main story, because model.main() is null once the model is closed. An empty
    // text skips the copy and gives an empty string.
    std::u16string MainText() const {
        const auto& t = model.main()->text;
        std::u16string s(t.count(), u'\0');
        if (t.count() != 0) t.CopyOut(0, t.count(), s.data());
        return s;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // text missing.
    void Add(const std::u16string& s) { ASSERT_EQ(doc->AddText(s.data(), static_cast<UINT>(s.size())), S_OK); }
    std::vector<uint32_t> SectionStarts() const {
        std::vector<uint32_t> v;
        for (const auto& e : model.sections.entries) v.push_back(e.position);
        return v;
    }

    DocumentModel model;
    // Owns the one count taken in SetUp. TearDown releases it before the members, and with them
    // the model, are destroyed.
    TxioDocument* doc = nullptr;
    txio_test::TestSpanFormat bold;
    txio_test::TestSectionFormat section;
    txio_test::TestParagraphFormat centered;
};

// On empty text a section starts at 0 and no break character is written. Further section calls at
// the same place return S_FALSE and add no entry.
TEST_F(Builder, FirstSectionOnEmptyTextThenNothingNew) {
    EXPECT_EQ(doc->NewSection(&section), S_OK);
    EXPECT_EQ(SectionStarts(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(MainText(), u"");
    EXPECT_EQ(doc->NewSection(&section), S_FALSE);
    EXPECT_EQ(doc->NewNormalSection(), S_FALSE);
    EXPECT_EQ(model.sections.entries.size(), 1u);
    EXPECT_EQ(BytesOf(model.sections.entries[0].props), (std::vector<uint8_t>{0x09, 0x30, 0x02}));
}

TEST_F(Builder, SectionEndsRewriteTheParagraphMark) {
    struct Case {
        std::u16string text;
        std::u16string expected;
        // Position recorded for the new section. For "Page1\r" the mark at 5 turns into the break,
        // the length stays 6 and the section starts at 6.
        uint32_t start;
    };
    const Case cases[] = {
        {u"Page1\r", u"Page1\x0C", 6},
        // A trailing comment reference stays after the break; the section begins at the reference.
        {u"ab\r\x05", u"ab\x0C\x05", 3},
        // Without a paragraph mark the break is added, so no character of the text is lost.
        {u"abc", u"abc\x0C", 4},
        {u"a\x15", u"a\x15\x0C", 3},
        // Before trailing comment references too: the break goes behind them, the "b" stays.
        {u"ab\x05", u"ab\x05\x0C", 4},
        // A page break at the end already is the section break.
        {u"a\x0C", u"a\x0C", 2},
    };
    for (const auto& c : cases) {
        DocumentModel m;
        m.ResetSaveState();
        // A facade on the stack, so it is not released. Declared after the model, it is destroyed
        // before it.
        txio::CTxioDocument d(&m);
        d.AddText(c.text.data(), static_cast<UINT>(c.text.size()));
        EXPECT_EQ(d.NewNormalSection(), S_OK);
        std::u16string text(m.main()->text.count(), u'\0');
        m.main()->text.CopyOut(0, m.main()->text.count(), text.data());
        EXPECT_EQ(text, c.expected);
        ASSERT_EQ(m.sections.entries.size(), 1u);
        EXPECT_EQ(m.sections.entries[0].position, c.start);
        // The check goes by the section's start, not by the text's end: for "ab\r\x05" the section
        // starts at 3 while the text is 4 long, and the call still finds nothing new.
        EXPECT_EQ(d.NewNormalSection(), S_FALSE);
        // Finalize closes the text at its full length; still nothing new for a section.
        d.Finalize();
        EXPECT_EQ(d.NewNormalSection(), S_FALSE);
        EXPECT_EQ(m.sections.entries.size(), 1u);
    }
}

TEST_F(Builder, SectionCallsOutsideTheMainStoryAreRefused) {
    Add(u"x\r");
    // The current story is state of the model, so a switch made there changes what the facade
    // reports and accepts.
    model.SwitchStory(txio::kFootnoteStory);
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocFootnote);
    EXPECT_EQ(doc->NewSection(&section), E_ACCESSDENIED);
    EXPECT_EQ(doc->NewNormalSection(), E_ACCESSDENIED);
    model.SwitchStory(txio::kMainStory);
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocMain);
    // A refused section call must leave the text alone: the closing mark has not become a break.
    EXPECT_EQ(MainText(), u"x\r");
    EXPECT_TRUE(model.sections.entries.empty());
}

TEST_F(Builder, SetCurrentSectionFormatChangesOnlyTheLastSection) {
    // With no section recorded there is nothing to replace, so the call is refused.
    EXPECT_EQ(doc->SetCurrentSectionFormat(&section), E_ACCESSDENIED);
    doc->NewNormalSection();
    Add(u"a\r");
    // The mark of "a\r" becomes the break, so this second section starts at 2 and is the one the
    // next call changes.
    doc->NewNormalSection();
    EXPECT_EQ(doc->SetCurrentSectionFormat(&section), S_OK);
    // Compared by address: the first section still points at the shared empty block.
    EXPECT_EQ(model.sections.entries[0].props, &txio::kEmptyPropertyBlock);
    EXPECT_EQ(BytesOf(model.sections.entries[1].props), (std::vector<uint8_t>{0x09, 0x30, 0x02}));
}

// A break opens a run of its own with the empty block, and the text after it stays in that run
// until another span call. So "B", "C" and "D" are not bold, though no call switched bold off.
TEST_F(Builder, BreaksHaveNoCharacterProperties) {
    doc->NewSpan(&bold);
    Add(u"A");
    doc->InsertBreak(txioPageBreak);
    Add(u"B");
    doc->InsertBreak(txioColumnBreak);
    Add(u"C");
    doc->InsertBreak(txioTextWrappingBreak);
    Add(u"D\r");
    EXPECT_EQ(MainText(),
              u"A\x0C"
              u"B\x0E"
              u"C\x0B"
              u"D\r");
    // The table holds one position more than it has runs. The last is the end of the open run,
    // which equals that run's start until Finalize: four runs start at 0, 1, 3 and 5, and the
    // second 5 is the end.
    const auto& runs = model.main()->runs;
    // Each break starts a run without properties at its own position.
    EXPECT_EQ(runs.positions(), (txio::RunTable::Positions{0, 1, 3, 5, 5}));
    for (size_t i = 1; i < runs.runCount(); ++i) EXPECT_EQ(runs.props()[i], &txio::kEmptyPropertyBlock) << i;
    doc->NewSpan(&bold);
    // A break type outside the known ones succeeds and adds no character, so the position stays at
    // 8, yet it still ends the bold run set just before.
    EXPECT_EQ(doc->InsertBreak(static_cast<TxioBreakType>(7)), S_OK);
    LONG cp = 0;
    doc->get_CharacterPosition(&cp);
    EXPECT_EQ(cp, 8);
    EXPECT_EQ(model.CurrentRunProps(), &txio::kEmptyPropertyBlock);
}

TEST_F(Builder, ArgumentAndStateResults) {
    txio_test::ForeignSpanFormat foreignSpan;
    txio_test::ForeignParagraphFormat foreignPara;
    txio_test::ForeignSectionFormat foreignSection;
    LONG cp = 0;
    TxioFonts* fonts = nullptr;
    // The calls run in the order listed while the table is built, before the loop compares
    // anything, so each row sees the state left by the rows above it. The rows without a run
    // depend on no accepted span or paragraph call coming earlier.
    const struct {
        const char* what;
        HRESULT got;
        HRESULT expected;
    } cases[] = {
        {"NewParagraph(null)", doc->NewParagraph(nullptr), E_INVALIDARG},
        {"NewParagraph(foreign)", doc->NewParagraph(&foreignPara), E_INVALIDARG},
        {"NewSection(foreign)", doc->NewSection(&foreignSection), E_INVALIDARG},
        {"SetCurrentSectionFormat(null)", doc->SetCurrentSectionFormat(nullptr), E_INVALIDARG},
        {"NewSpan(null)", doc->NewSpan(nullptr), E_INVALIDARG},
        {"NewSpan(foreign)", doc->NewSpan(&foreignSpan), S_OK},
        {"SetCurrentSpanFormat(foreign)", doc->SetCurrentSpanFormat(&foreignSpan), E_INVALIDARG},
        {"AddText(null, 3)", doc->AddText(nullptr, 3), E_INVALIDARG},
        {"AddText(null, 0)", doc->AddText(nullptr, 0), S_OK},
        {"AddText(abc)", doc->AddText(u"abc", 3), S_OK},
        {"SetCurrentSpanFormat without a run", doc->SetCurrentSpanFormat(&bold), E_ACCESSDENIED},
        {"SetCurrentParagraphFormat without a run", doc->SetCurrentParagraphFormat(&centered), E_ACCESSDENIED},
        {"get_CharacterPosition(null)", doc->get_CharacterPosition(nullptr), E_INVALIDARG},
        {"get_CharacterPosition", doc->get_CharacterPosition(&cp), S_OK},
        {"get_Fonts(null)", doc->get_Fonts(nullptr), E_INVALIDARG},
        {"get_Fonts", doc->get_Fonts(&fonts), S_OK},
        {"Unfinalize", doc->Unfinalize(), E_NOTIMPL},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Only "abc" was added; the null text of length 0 succeeded without adding anything.
    EXPECT_EQ(cp, 3);
    EXPECT_FALSE(model.main()->runs.hasRun());  // the foreign span changed nothing
    // Refused paragraph calls open no run, and neither does adding text by itself.
    EXPECT_FALSE(model.main()->paragraphs.hasRun());
}

TEST_F(Builder, ModelWithoutStories) {
    // No ResetSaveState here, so the model has no stories at all.
    DocumentModel bare;
    txio::CTxioDocument d(&bare);
    txio_test::TestSpanFormat span;
    txio_test::TestParagraphFormat para;
    // Without a story the result is E_FAIL, which differs from the E_ACCESSDENIED given when a
    // story exists but has no run.
    EXPECT_EQ(d.SetCurrentSpanFormat(&span), E_FAIL);
    EXPECT_EQ(d.SetCurrentParagraphFormat(&para), E_FAIL);
    EXPECT_EQ(d.AddText(u"ab", 2), S_OK);
    LONG cp = -1;
    EXPECT_EQ(d.get_CharacterPosition(&cp), S_OK);
    // AddText reported success but there is no text to count. Starting cp at -1 shows that the
    // getter really wrote the 0.
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(d.NewNormalSection(), E_ACCESSDENIED);
    EXPECT_EQ(d.Finalize(), S_OK);
}

// A run takes the bytes of the list at the moment of the call. Extending the same format later
// reaches only runs opened after that, so the first keeps three bytes and the second gets six.
TEST_F(Builder, FormatsAreCopiedWhenUsed) {
    doc->NewSpan(&bold);
    Add(u"A");
    bold.list.AddSprm(0x0836, 1);  // italic added later
    doc->NewSpan(&bold);
    Add(u"B");
    const auto& runs = model.main()->runs;
    ASSERT_EQ(runs.runCount(), 2u);
    EXPECT_EQ(BytesOf(runs.props()[0]), (std::vector<uint8_t>{0x35, 0x08, 0x01}));
    EXPECT_EQ(BytesOf(runs.props()[1]), (std::vector<uint8_t>{0x35, 0x08, 0x01, 0x36, 0x08, 0x01}));
    txio_test::TestSpanFormat plain;
    // Replaces the properties of the last run only; an empty list ends up as the shared empty
    // block.
    EXPECT_EQ(doc->SetCurrentSpanFormat(&plain), S_OK);
    EXPECT_EQ(runs.props()[1], &txio::kEmptyPropertyBlock);
}

// A span format of another implementation that answers a list which does not lie where this library's
// formats keep theirs.
struct RelayingSpanFormat : txio_test::TestSpanFormat {
    // Answers the private record request with the address of its own list and leaves other
    // requests to the base. No count is taken, so the pointer is good only while this object
    // lives.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!IsEqualIID(riid, PrivateImplIID)) return txio_test::TestSpanFormat::QueryInterface(riid, ppv);
        *ppv = &relayed;
        return S_OK;
    }
    // Separate from the inherited list, which the test leaves empty. Reading that one by mistake
    // would give runs without properties.
    txio::GrpprlWriter relayed;
};

// A span format of this library and one of another implementation that answers its list alike: each run
// takes the list the format holds when it is handed over, also when the list became another one of the
// same length since the previous hand-over; equal lists share one block.
TEST_F(Builder, SpanFormatsGiveTheListTheyHoldWhenHandedOver) {
    TxioSpanFormat* own = txio::NewSpanFormat();
    RelayingSpanFormat other;
    // The list pointers are fetched once and written again between hand-overs, so each case
    // changes the format behind the document's back.
    const struct {
        const char* what;
        TxioSpanFormat* format;
        txio::GrpprlWriter* list;
    } cases[] = {
        {"this library's", own, txio::GetPrivateRecord<txio::GrpprlWriter>(own)},
        {"another implementation's", &other, &other.relayed},
    };
    const std::vector<uint8_t> boldBytes{0x35, 0x08, 0x01}, italicBytes{0x36, 0x08, 0x01};
    const auto& runs = model.main()->runs;
    for (const auto& c : cases) {
        // Both cases build in the same document, so the second case's runs start at index 4.
        const size_t first = runs.runCount();
        c.list->Clear();
        c.list->AddSprm(0x0835, 1);
        doc->NewSpan(c.format);
        Add(u"A");
        // Bold and italic lists are both three bytes long. Recognising an unchanged format by its
        // address or its length alone would give "B" the bold block.
        c.list->Clear();
        c.list->AddSprm(0x0836, 1);
        doc->NewSpan(c.format);
        Add(u"B");
        // Puts a run without properties between two uses of the italic list, so the last run has
        // to find the block again rather than carry on with the current one.
        doc->NewNormalSpan();
        Add(u"C");
        doc->NewSpan(c.format);
        Add(u"D");
        ASSERT_EQ(runs.runCount(), first + 4) << c.what;
        EXPECT_EQ(BytesOf(runs.props()[first]), boldBytes) << c.what;
        EXPECT_EQ(BytesOf(runs.props()[first + 1]), italicBytes) << c.what;
        EXPECT_EQ(runs.props()[first + 2], &txio::kEmptyPropertyBlock) << c.what;
        // Compares addresses: equal lists must share one block, not just hold equal bytes.
        EXPECT_EQ(runs.props()[first + 3], runs.props()[first + 1]) << c.what;
    }
    // A count of zero shows that the document kept no reference to the format after using it.
    EXPECT_EQ(own->Release(), 0u);
}

TEST_F(Builder, BuildingAfterFinalizeKeepsEarlierParagraphs) {
    txio_test::TestParagraphFormat right;
    right.list.AppendIstd(0);
    // Differs from the centered format in the last byte only, so a mix-up of the two paragraphs
    // shows in the byte checks below.
    right.list.AddSprm(0x2403, 2);
    doc->NewParagraph(&centered);
    Add(u"One\r");
    doc->NewSpan(&bold);  // pending at the close
    EXPECT_EQ(doc->Finalize(), S_OK);
    doc->NewParagraph(&right);
    Add(u"Two\r");
    doc->Finalize();
    // "One\r" covers 0 to 4 and "Two\r" 4 to 8. Building on after the first close must neither
    // stretch nor overwrite the first run.
    const auto& paras = model.main()->paragraphs;
    EXPECT_EQ(paras.positions(), (txio::RunTable::Positions{0, 4, 8}));
    ASSERT_EQ(paras.runCount(), 2u);
    EXPECT_EQ(BytesOf(paras.props()[0]), (std::vector<uint8_t>{0, 0, 0x03, 0x24, 0x01}));
    EXPECT_EQ(BytesOf(paras.props()[1]), (std::vector<uint8_t>{0, 0, 0x03, 0x24, 0x02}));
    // "Two" keeps the span format that was set before the first Finalize.
    const auto& runs = model.main()->runs;
    // The single run starts at 4, not 0: "One" was written before any span call and has no run.
    EXPECT_EQ(runs.positions(), (txio::RunTable::Positions{4, 8}));
    EXPECT_EQ(BytesOf(runs.props()[0]), (std::vector<uint8_t>{0x35, 0x08, 0x01}));
}

// The italic run has no text yet when the closes come. The second close must not lose it, or "B"
// would join the bold run or have none.
TEST_F(Builder, SecondFinalizeKeepsTheCurrentRun) {
    txio_test::TestSpanFormat italic;
    italic.list.AddSprm(0x0836, 1);
    doc->NewSpan(&bold);
    Add(u"A");
    doc->NewSpan(&italic);
    EXPECT_EQ(doc->Finalize(), S_OK);
    EXPECT_EQ(doc->Finalize(), S_OK);
    Add(u"B");
    doc->Finalize();
    const auto& runs = model.main()->runs;
    EXPECT_EQ(runs.positions(), (txio::RunTable::Positions{0, 1, 2}));
    ASSERT_EQ(runs.runCount(), 2u);
    EXPECT_EQ(BytesOf(runs.props()[1]), (std::vector<uint8_t>{0x36, 0x08, 0x01}));
}

// Closing drops runs that cover no text, so both tables are empty again and replacing is refused
// as if no run had been opened. The formats are remembered apart from the tables and open new runs
// when text arrives.
TEST_F(Builder, FinalizeThatDroppedTheOnlyRunLeavesNothingToReplace) {
    txio_test::TestSpanFormat plain;
    txio_test::TestParagraphFormat normal;
    doc->NewSpan(&bold);
    doc->NewParagraph(&centered);
    doc->Finalize();
    EXPECT_EQ(doc->SetCurrentSpanFormat(&plain), E_ACCESSDENIED);
    EXPECT_EQ(doc->SetCurrentParagraphFormat(&normal), E_ACCESSDENIED);
    // The formats set before the close still apply to the text that follows.
    Add(u"x\r");
    doc->Finalize();
    ASSERT_EQ(model.main()->runs.runCount(), 1u);
    EXPECT_EQ(BytesOf(model.main()->runs.props()[0]), (std::vector<uint8_t>{0x35, 0x08, 0x01}));
    ASSERT_EQ(model.main()->paragraphs.runCount(), 1u);
    EXPECT_EQ(BytesOf(model.main()->paragraphs.props()[0]), (std::vector<uint8_t>{0, 0, 0x03, 0x24, 0x01}));
}

TEST_F(Builder, ParagraphAfterACloseOverATrailingCommentReference) {
    txio_test::TestParagraphFormat right;
    right.list.AppendIstd(0);
    right.list.AddSprm(0x2403, 2);
    doc->NewNormalParagraph();
    Add(u"ab\r");
    // The reference lands at 3, right behind the mark at 2, and makes the text 4 long.
    doc->AddChar(0x05);
    doc->NewParagraph(&centered);  // starts before the reference, at 3
    doc->Finalize();
    doc->NewParagraph(&right);  // at 3 again: replaces, no empty paragraph run
    const auto& paras = model.main()->paragraphs;
    // The close had put the end at 4. Opening the paragraph again sets it back to 3, the run's
    // start, until the next close.
    EXPECT_EQ(paras.positions(), (txio::RunTable::Positions{0, 3, 3}));
    ASSERT_EQ(paras.runCount(), 2u);
    EXPECT_EQ(BytesOf(paras.props()[1]), (std::vector<uint8_t>{0, 0, 0x03, 0x24, 0x02}));
    doc->Finalize();
    EXPECT_EQ(paras.positions(), (txio::RunTable::Positions{0, 3, 4}));
}

// A paragraph's properties are those of the whole paragraph: a format given inside one (after a page
// break, after text written before any paragraph call, a second time) applies from the paragraph's start,
// which lies just after a mark, at a section's start or at the start of a note's text. So every
// paragraph run ends just after a mark, and the last format given wins.
TEST_F(Builder, ParagraphFormatsApplyToTheWholeParagraph) {
    txio_test::TestParagraphFormat right;
    right.list.AppendIstd(0);
    right.list.AddSprm(0x2403, 2);
    TxioParagraphFormat* const c = &centered;
    TxioParagraphFormat* const r = &right;
    // Each case builds in a document of its own, so the fixture's Add, which writes to the
    // fixture's document, cannot be used.
    struct Host {
        TxioDocument* doc;
        void Add(const std::u16string& s) { ASSERT_EQ(doc->AddText(s.data(), static_cast<UINT>(s.size())), S_OK); }
    };
    struct Case {
        const char* name;
        std::function<void(Host&)> build;
        // Index of the story whose paragraph table is checked, since notes and headers keep their
        // runs apart from the main text.
        uint32_t story;
        txio::RunTable::Positions positions;        // after Finalize
        std::vector<TxioParagraphFormat*> formats;  // of each run, null for the Normal block
    };
    const Case cases[] = {
        {"page break, then a paragraph",
         [&](Host& h) {
             // "one\r" fills 0 to 4 and the break sits at 4. The call comes at 5 but applies from
             // 4, because a page break does not end a paragraph.
             h.doc->NewParagraph(c);
             h.Add(u"one\r");
             h.doc->InsertBreak(txioPageBreak);
             h.doc->NewParagraph(r);
             h.Add(u"two\r");
         },
         txio::kMainStory,
         {0, 4, 9},
         {c, r}},
        {"text before the first paragraph call",
         [&](Host& h) {
             // The call comes at 5 and reaches back to 0, so the five characters already written
             // get the format too.
             h.Add(u"lead ");
             h.doc->NewParagraph(r);
             h.Add(u"on\r");
         },
         txio::kMainStory,
         {0, 8},
         {r}},
        {"a finished paragraph before the first call keeps the defaults",
         [&](Host& h) {
             // The mark at 1 ends the first paragraph, so the format reaches back only to 2 and
             // the text before it has no run.
             h.Add(u"a\rb");
             h.doc->NewParagraph(r);
             h.Add(u"c\r");
         },
         txio::kMainStory,
         {2, 5},
         {r}},
        {"the last of several formats in one paragraph",
         [&](Host& h) {
             // Calls at 0, 2 and 4 all concern the paragraph that starts at 0, and the third wins.
             // After the mark at 4, the call at 9 applies from 5.
             h.doc->NewParagraph(c);
             h.Add(u"ab");
             h.doc->NewParagraph(r);
             h.Add(u"cd");
             h.doc->NewParagraph(c);
             h.Add(u"\rnext");
             h.doc->NewParagraph(r);
         },
         txio::kMainStory,
         {0, 5, 9},
         {c, r}},
        {"no further back than the section's start",
         [&](Host& h) {
             // The new section turns the mark at 1 into a break, which would not stop the search
             // backwards. The section's start at 2 does, or the format would spread over "a".
             h.doc->NewParagraph(c);
             h.Add(u"a\r");
             h.doc->NewNormalSection();
             h.Add(u"b");
             h.doc->NewParagraph(r);
             h.Add(u"\r");
         },
         txio::kMainStory,
         {0, 2, 4},
         {c, r}},
        {"over a trailing comment reference",
         [&](Host& h) {
             // The paragraph starts at 3 and the reference at 4 is part of it, so the run covers 3
             // to 5.
             h.doc->NewParagraph(c);
             h.Add(u"ab\rc\x05");
             h.doc->NewParagraph(r);
         },
         txio::kMainStory,
         {0, 3, 5},
         {c, r}},
        {"no further back than the note's text",
         [&](Host& h) {
             // "first" and its closing mark fill 0 to 6, so the second note starts at 6. The first
             // note has a Normal run although no paragraph call was made in it.
             h.doc->EnterFootnote(0);
             h.Add(u"first");
             h.doc->LeaveFootnote();
             h.doc->EnterFootnote(0);
             h.Add(u"sec");
             h.doc->NewParagraph(r);
             h.Add(u"ond");
             h.doc->LeaveFootnote();
         },
         txio::kFootnoteStory,
         {0, 6, 13},  // each note ends with its closing mark
         {nullptr, r}},
        {"a header's last paragraph keeps its format at the closing mark",
         [&](Host& h) {
             // "Head" takes 0 to 4 and leaving adds the closing mark, which must stay in the same
             // run: one run from 0 to 5.
             h.doc->NewNormalSection();
             h.doc->EnterHeaderFooter(txioOddHeader);
             h.doc->NewParagraph(c);
             h.Add(u"Head");
             h.doc->LeaveHeaderFooter();
         },
         txio::kHeaderFooterStory,
         {0, 5},
         {c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DocumentModel m;
        m.ResetSaveState();
        Host h{nullptr};
        ASSERT_EQ(_txio_CreateDocument(&m, &h.doc), S_OK);
        k.build(h);
        h.doc->Finalize();
        const txio::SubDocumentStore* story = m.stories[k.story];
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->paragraphs.positions(), k.positions);
        ASSERT_EQ(story->paragraphs.runCount(), k.formats.size());
        for (size_t i = 0; i < k.formats.size(); ++i) {
            // The cast holds because the formats in the table are all TestParagraphFormat objects.
            // A null entry stands for the Normal block's bytes.
            const std::vector<uint8_t> expected =
                k.formats[i] != nullptr ? static_cast<txio_test::TestParagraphFormat*>(k.formats[i])->list.main()
                                        : BytesOf(&txio::kNormalParagraphBlock);
            EXPECT_EQ(BytesOf(story->paragraphs.props()[i]), expected) << i;
        }
        EXPECT_EQ(h.doc->Release(), 0u);
    }
}

TEST_F(Builder, BuildingCallsAfterTheCloseAreRefused) {
    Add(u"kept\r");
    doc->NewNormalSection();
    // Takes the stories away while the facade lives on, so the facade has to check the model's
    // state on each building call.
    model.CloseDocument();  // what Save does at its end
    txio_test::TestParagraphFormat para;
    const struct {
        const char* what;
        HRESULT got;
    } cases[] = {
        {"AddText", doc->AddText(u"ab", 2)},
        {"AddChar", doc->AddChar(u'a')},
        {"NewNormalSection", doc->NewNormalSection()},
        {"NewSection", doc->NewSection(&section)},
        {"SetCurrentSectionFormat", doc->SetCurrentSectionFormat(&section)},
        {"NewNormalParagraph", doc->NewNormalParagraph()},
        {"NewParagraph", doc->NewParagraph(&para)},
        {"SetCurrentParagraphFormat", doc->SetCurrentParagraphFormat(&para)},
        {"NewNormalSpan", doc->NewNormalSpan()},
        {"NewSpan", doc->NewSpan(&bold)},
        {"SetCurrentSpanFormat", doc->SetCurrentSpanFormat(&bold)},
        {"InsertBreak", doc->InsertBreak(txioPageBreak)},
        {"Finalize", doc->Finalize()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, E_ACCESSDENIED) << c.what;
    // Arguments are checked before the state of the model, so a null text with a length is
    // reported as invalid even now.
    EXPECT_EQ(doc->AddText(nullptr, 1), E_INVALIDARG);  // a bad argument is still named as such
    LONG cp = -1;
    // Reading the position still works on a closed model and gives 0.
    EXPECT_EQ(doc->get_CharacterPosition(&cp), S_OK);
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(model.main(), nullptr);
    // A new open starts building again.
    model.ResetSaveState();
    // The same facade works again without being created anew, because the state lies in the model.
    EXPECT_EQ(doc->AddText(u"new", 3), S_OK);
}

// The limit counts the stories together: 5 in the main text and 2 in the footnotes make 7 of 8.
// "pq" would make 9 and is refused whole, "p" fills the last place and "q" no longer fits.
TEST_F(Builder, TextPastTheLimitIsRefusedWithTheLimitCode) {
    model.textUnitLimit = 8;
    Add(u"abcde");
    model.SwitchStory(txio::kFootnoteStory);
    Add(u"xy");
    EXPECT_EQ(doc->AddText(u"pq", 2), TXIO_E_LIMIT);
    EXPECT_EQ(doc->AddChar(u'p'), S_OK);
    EXPECT_EQ(doc->AddChar(u'q'), TXIO_E_LIMIT);
    model.SwitchStory(txio::kMainStory);
    doc->NewSpan(&bold);
    // Kept to check by address that the refused break did not swap in the empty block first.
    const PropertyBlock* boldRun = model.CurrentRunProps();
    // A refused break keeps the character properties; a section needing an added break is not recorded.
    EXPECT_EQ(doc->InsertBreak(txioPageBreak), TXIO_E_LIMIT);
    EXPECT_EQ(model.CurrentRunProps(), boldRun);
    // "abcde" has no closing mark to rewrite, so this section needs one more character, which the
    // full limit does not allow.
    EXPECT_EQ(doc->NewNormalSection(), TXIO_E_LIMIT);
    EXPECT_TRUE(model.sections.entries.empty());
    EXPECT_EQ(MainText(), u"abcde");
    EXPECT_EQ(doc->InsertBreak(static_cast<TxioBreakType>(7)), S_OK);  // adds no character
}

TEST_F(Builder, ParagraphFormatWithoutStyleIndexIsStyleZero) {
    // A list without a style index must not be stored as it is, since a paragraph block begins
    // with one. It becomes the two bytes of style 0, through NewParagraph as well as through
    // SetCurrentParagraphFormat.
    txio_test::TestParagraphFormat cleared;  // as after Clear: no leading style index
    doc->NewParagraph(&cleared);
    EXPECT_EQ(model.main()->paragraphs.props().back(), &txio::kNormalParagraphBlock);
    EXPECT_EQ(doc->SetCurrentParagraphFormat(&cleared), S_OK);
    EXPECT_EQ(model.main()->paragraphs.props().back()->istd(), 0);
    EXPECT_EQ(model.main()->paragraphs.props().back()->cb, 2u);
}

TEST_F(Builder, EmbeddedFacadesAreUncounted) {
    TxioFonts* fonts = nullptr;
    TxioStyleSheet* styles = nullptr;
    TxioLists* lists = nullptr;
    TxioDocumentSettings* settings = nullptr;
    TxioDocumentSettingsRo* settingsRo = nullptr;
    TxioUsers* commentUsers = nullptr;
    TxioUsers* revisionUsers = nullptr;
    TxioMetas* metas = nullptr;
    ASSERT_EQ(doc->get_Fonts(&fonts), S_OK);
    ASSERT_EQ(doc->get_StyleSheet(&styles), S_OK);
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    ASSERT_EQ(doc->get_Settings(&settings), S_OK);
    ASSERT_EQ(doc->get_SettingsRo(&settingsRo), S_OK);
    ASSERT_EQ(doc->get_CommentUsers(&commentUsers), S_OK);
    ASSERT_EQ(doc->get_RevisionUsers(&revisionUsers), S_OK);
    EXPECT_EQ(doc->get_Metas(&metas), E_FAIL);  // no target: handed out all the same
    EXPECT_NE(metas, nullptr);
    // Both have the same interface type, so a getter that returned the wrong one would compile;
    // the addresses must differ.
    EXPECT_NE(static_cast<void*>(commentUsers), static_cast<void*>(revisionUsers));
    TxioFonts* again = nullptr;
    doc->get_Fonts(&again);
    EXPECT_EQ(again, fonts);
    // The answers stay 2 and 1 however often the calls are made, so nothing adds up and no Release
    // from the host can free the object.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(fonts->AddRef(), 2u);
        EXPECT_EQ(fonts->Release(), 1u);
    }
    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* p = sentinel;
    // Even IUnknown is refused, and the out pointer is left as it was, which the sentinel shows.
    EXPECT_EQ(fonts->QueryInterface(IID_IUnknown, &p), E_NOTIMPL);
    EXPECT_EQ(p, sentinel);
    LONG n = 0;
    EXPECT_EQ(fonts->get_count(&n), S_OK);
    // A fresh model already has two fonts before any is added.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(doc->AddRef(), 2u);  // the document's own count is untouched by the getters
    EXPECT_EQ(doc->Release(), 1u);
}

// Facades are separate objects, but the text lies in the model: "b" sees what "a" wrote, and the
// text outlasts both of them for a third facade to continue.
TEST(CreateDocument, SeparateFacadesOverOneModel) {
    DocumentModel model;
    model.ResetSaveState();
    TxioDocument* a = nullptr;
    TxioDocument* b = nullptr;
    EXPECT_EQ(_txio_CreateDocument(&model, nullptr), E_INVALIDARG);
    EXPECT_EQ(_txio_CreateDocument(nullptr, &a), E_INVALIDARG);
    // The refused call has left the out pointer null.
    EXPECT_EQ(a, nullptr);
    ASSERT_EQ(_txio_CreateDocument(&model, &a), S_OK);
    ASSERT_EQ(_txio_CreateDocument(&model, &b), S_OK);
    EXPECT_NE(a, b);
    a->AddText(u"xyz", 3);
    LONG cp = 0;
    b->get_CharacterPosition(&cp);
    EXPECT_EQ(cp, 3);
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(model.main()->text.count(), 3u);
    TxioDocument* c = nullptr;
    ASSERT_EQ(_txio_CreateDocument(&model, &c), S_OK);
    c->AddChar(u'\r');
    EXPECT_EQ(model.main()->text.count(), 4u);
    EXPECT_EQ(c->Release(), 0u);
}

// A story view the host holds keeps its separate facade: the view and its collections read the story
// and the facade's formats after the facade's own release, and the facade goes with the view's release.
TEST(CreateDocument, AHeldStoryViewKeepsItsFacade) {
    DocumentModel model;
    model.ResetSaveState();
    TxioDocument* doc = nullptr;
    ASSERT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
    ASSERT_EQ(doc->NewNormalParagraph(), S_OK);
    ASSERT_EQ(doc->AddText(u"ab\r", 3), S_OK);
    TxioSubDocument* view = nullptr;
    ASSERT_EQ(doc->get_SubDocument(txioSubdocMain, &view), S_OK);
    // A result of 1 rather than 0 shows that the view holds a count on the facade.
    EXPECT_EQ(doc->Release(), 1u);  // the host's count is gone; the view still holds the facade
    UINT count = 0;
    ASSERT_EQ(view->get_count(&count), S_OK);
    EXPECT_EQ(count, 3u);
    // Taken while the view is alive and used after it is gone, to show that the collection does
    // not depend on the view.
    TxioParagraphs* paragraphs = nullptr;
    ASSERT_EQ(view->get_Paragraphs(&paragraphs), S_OK);
    EXPECT_EQ(view->Release(), 0u);  // the release that frees: the view and its facade go now
    TxioParagraphFormatRo* format = nullptr;
    ASSERT_EQ(paragraphs->get_data(0, &format), S_OK);  // over the model, which the caller keeps
    format->Release();
    EXPECT_EQ(paragraphs->Release(), 0u);
}

TEST(DllMain, RecordsTheModuleOnEveryNotification) {
    // The library's load-time call already happened.
    HINSTANCE loaded = txio::ModuleHandle();
    EXPECT_NE(loaded, nullptr);
    int marker = 0;
    // Detach notifications record the handle as well. The address of the local is only stored and
    // compared here.
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        EXPECT_EQ(DllMain(&marker, reason, nullptr), TRUE);
        EXPECT_EQ(txio::ModuleHandle(), &marker);
    }
    // Puts the real handle back; otherwise later code in this process would get the address of a
    // local that no longer exists.
    DllMain(loaded, DLL_PROCESS_ATTACH, nullptr);
}

}  // namespace
