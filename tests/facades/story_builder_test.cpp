// The builder's other stories (headers and footers, notes, comments, frames), the users, fields and
// bookmarks, as the model records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facades/document_builder.h"
#include "facades/format/txio_format.h"
#include "platform/binary/byte_order.h"
#include "tests/facades/test_formats.h"
#include "txioapi/win/oleauto.h"

namespace {

using txio::DocumentModel;
using Bytes = std::vector<uint8_t>;
using Positions = std::vector<uint32_t>;

// Drives the document builder through its public calls and then inspects what the model recorded:
// story texts, position tables, descriptors and property blocks. The Stories fixture starts a
// model and creates one document on it; tests enter a story, add text, leave it, and compare the
// tables with positions counted by hand. Tables of cases that need a clean start build a
// FreshDocument for each case instead. Story order matters throughout: text goes to the current
// story, and leaving a note or comment appends the closing paragraph mark if needed before going
// back to the main text. FinishStories does the same for a piece still open at the save.
Bytes BytesOf(const txio::PropertyBlock* b) { return {b->bytes(), b->bytes() + b->cb}; }

// A document over a model opened for it alone: one for each case of a table of cases.
struct FreshDocument {
    // The model has to be started before a document is made on it. EXPECT is used because an
    // ASSERT returns from its function, which a constructor does not allow.
    FreshDocument() {
        m.StartDocument(nullptr);
        EXPECT_EQ(_txio_CreateDocument(&m, &d), S_OK);
    }
    // The body runs before the members are destroyed, so the document is released while its model
    // still exists.
    ~FreshDocument() { d->Release(); }
    DocumentModel m;
    TxioDocument* d = nullptr;
};

struct Stories : ::testing::Test {
    void SetUp() override {
        model.StartDocument(nullptr);
        ASSERT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
    }
    // The count must reach zero here, so a test that leaves a reference on the document fails even
    // if its own checks pass.
    void TearDown() override { EXPECT_EQ(doc->Release(), 0u); }

    // The length is passed along, so control characters go in as they are. An ASSERT in a helper
    // ends the helper alone; the calling test carries on after a failure.
    void Add(const std::u16string& s) {
        ASSERT_EQ(doc->AddText(reinterpret_cast<const WCHAR*>(s.data()), UINT(s.size())), S_OK);
    }
    // A story that was not opened has no store and reads as empty, the same as an opened one
    // without text.
    std::u16string Text(uint32_t story) const {
        const auto* s = model.stories[story];
        if (s == nullptr) return u"";
        std::u16string out(s->text.count(), u'\0');
        if (!out.empty()) s->text.CopyOut(0, s->text.count(), reinterpret_cast<WCHAR*>(out.data()));
        return out;
    }
    // Follows the table pointer without a check, so call it only after a field has been begun in
    // that story.
    const txio::FieldTable& Fields(uint32_t story = txio::kMainStory) const { return *model.fields[story]; }
    // Turns each two-byte descriptor into a vector so that whole lists can be compared. The first
    // byte tells the mark, the second its type or flags.
    std::vector<Bytes> Descriptors(uint32_t story = txio::kMainStory) const {
        std::vector<Bytes> out;
        for (const auto& d : Fields(story).descriptors) out.push_back({d[0], d[1]});
        return out;
    }
    // The paragraph block set last in the current story.
    Bytes LastParagraph() const { return BytesOf(model.current()->paragraphs.LastProps()); }

    DocumentModel model;
    TxioDocument* doc = nullptr;
};

// --- Users ---

TEST_F(Stories, UsersAreKeptOnceAndHandedOutAsCopies) {
    TxioUsers* users = nullptr;
    TxioUsers* revisions = nullptr;
    ASSERT_EQ(doc->get_CommentUsers(&users), S_OK);
    ASSERT_EQ(doc->get_RevisionUsers(&revisions), S_OK);
    struct Case {
        const char16_t* name;
        const char16_t* abbr;
        LONG index;
    };
    // A user is the pair of name and abbreviation, compared exactly: a new abbreviation or a
    // different letter case makes a new entry. Null and empty names differ too, giving 4 and 3. A
    // repeated pair returns its first index.
    const Case cases[] = {
        {u"Alice", u"A", 0}, {u"Alice", u"A", 0}, {u"Alice", u"AL", 1}, {u"alice", u"A", 2},
        {u"", u"", 3},       {u"", u"", 3},       {nullptr, u"A", 4},   {nullptr, u"A", 4},
    };
    for (const Case& c : cases) {
        LONG id = -1;
        EXPECT_EQ(users->Add(reinterpret_cast<LPCWSTR>(c.name), reinterpret_cast<LPCWSTR>(c.abbr), &id), S_OK);
        EXPECT_EQ(id, c.index);
    }
    // Eight additions made five distinct users. The revision users are a separate list and stay
    // empty.
    LONG n = 0;
    EXPECT_EQ(users->get_count(&n), S_OK);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(revisions->get_count(&n), S_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(users->Add(reinterpret_cast<LPCWSTR>(u"B"), nullptr, nullptr), E_FAIL);

    TxioUser* user = nullptr;
    // Index 1 is the second distinct pair, the one that differs from the first by its abbreviation
    // alone.
    ASSERT_EQ(users->get_Item(1, &user), S_OK);
    // Later additions grow the table; the user object keeps its own names.
    for (int i = 0; i < 100; ++i)
        users->Add(reinterpret_cast<LPCWSTR>(std::u16string(1, char16_t(u'a' + i % 26)).c_str()), nullptr, &n);
    BSTR name = nullptr, abbr = nullptr;
    EXPECT_EQ(user->get_Name(&name), S_OK);
    EXPECT_EQ(user->get_NameAbbr(&abbr), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"Alice");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(abbr)), u"AL");
    SysFreeString(name);
    SysFreeString(abbr);
    // The test held the sole reference, so the list does not keep the user object alive.
    EXPECT_EQ(user->Release(), 0u);
    EXPECT_EQ(users->get_Item(-1, &user), E_FAIL);
    EXPECT_EQ(users->get_Item(1000, &user), E_FAIL);
    // A failed lookup also clears the out pointer, which until then still held the address of the
    // released user.
    EXPECT_EQ(user, nullptr);
}

// --- Headers and footers ---

TEST_F(Stories, HeaderPositionsOfOneSection) {
    EXPECT_EQ(doc->EnterHeaderFooter(txioOddHeader), E_ACCESSDENIED);  // no section yet
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    ASSERT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    // Thirteen positions bound twelve pieces: six that stay empty here, then the section's six
    // header and footer types. They are created together, at zero, on the first entry.
    EXPECT_EQ(model.sections.headerPositions, Positions(13, 0));
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocHeaderFooter);
    Add(u"H");
    ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    // The odd header lies between entries 7 and 8. Its text and closing mark take two units, and
    // the later entries are moved to the same end, so the types not entered are empty.
    EXPECT_EQ(model.sections.headerPositions, (Positions{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2}));
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocMain);
    // An empty piece is two paragraph marks.
    ASSERT_EQ(doc->EnterHeaderFooter(txioOddFooter), S_OK);
    ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    EXPECT_EQ(Text(txio::kHeaderFooterStory), u"H\r\r\r");
    // The odd footer lies between entries 9 and 10 and takes units 2 to 4, leaving the header's
    // positions as they were.
    EXPECT_EQ(model.sections.headerPositions, (Positions{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 4, 4}));
}

TEST_F(Stories, HeaderCallsOutOfOrderAreRefused) {
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    EXPECT_EQ(doc->LeaveHeaderFooter(), E_ACCESSDENIED);  // none entered
    // A type beyond the six is refused before anything changes.
    EXPECT_EQ(doc->EnterHeaderFooter(TxioHeaderFooterType(6)), E_INVALIDARG);
    EXPECT_TRUE(model.sections.headerPositions.empty());
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocMain);
    // A later type may come first in a section; the types skipped over can then no longer be
    // entered.
    ASSERT_EQ(doc->EnterHeaderFooter(txioEvenFooter), S_OK);
    EXPECT_EQ(doc->EnterHeaderFooter(txioOddHeader), E_ACCESSDENIED);  // inside a piece
    ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    EXPECT_EQ(doc->EnterHeaderFooter(txioOddHeader), E_ACCESSDENIED);  // types only increase
    // The same type again is refused as well, so the order is strictly increasing within a
    // section.
    EXPECT_EQ(doc->EnterHeaderFooter(txioEvenFooter), E_ACCESSDENIED);
    // The first header would be allowed by the order of types, so its refusal below comes from
    // being in a footnote.
    EXPECT_EQ(doc->EnterFootnote(0), S_OK);
    EXPECT_EQ(doc->EnterHeaderFooter(txioFirstHeader), E_ACCESSDENIED);  // outside the main story
    EXPECT_EQ(doc->LeaveFootnote(), S_OK);
    // The next section starts over, at six more entries.
    Add(u"x\r");
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    ASSERT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    // The closing position is shared, so a second section adds six entries to the thirteen.
    EXPECT_EQ(model.sections.headerPositions.size(), 19u);
}

// --- Notes ---

TEST_F(Stories, NoteReferencesDescriptorsAndTexts) {
    Add(u"0123456789");
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocFootnote);
    // The mark inside the note's own text is written on request. The third note below does not ask
    // for it, and its text starts straight with its words.
    ASSERT_EQ(doc->AddFndEndMark(), S_OK);
    Add(u"one\r");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    Add(u"*");
    ASSERT_EQ(doc->EnterFootnote(1), S_OK);  // custom mark: the host wrote it
    Add(u"two\r");
    // Entering a note from a note goes through the main text.
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    Add(u"three\r");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    ASSERT_EQ(doc->EnterEndnote(0), S_OK);
    Add(u"end\r");
    ASSERT_EQ(doc->LeaveEndnote(), S_OK);
    const txio::NoteTables& n = model.notes;
    // The first reference follows ten characters. The star takes unit 11, so the second note
    // refers to 12, and because its custom mark adds no character of its own the third note's
    // reference lands on 12 too.
    EXPECT_EQ(n.footnoteRefs, (Positions{10, 12, 12}));
    // A custom mark is recorded as 0 but still counts, so the third footnote is 3 and not 2.
    // Endnotes are numbered on their own, from 1.
    EXPECT_EQ(n.footnoteDescriptors, (std::vector<uint16_t>{1, 0, 3}));
    // The first text is a mark, three letters and a paragraph mark, five units; the second takes
    // four more and ends at 9.
    EXPECT_EQ(n.footnoteTextStarts, (Positions{0, 5, 9}));
    EXPECT_EQ(n.endnoteRefs, (Positions{13}));
    EXPECT_EQ(n.endnoteDescriptors, (std::vector<uint16_t>{1}));
    EXPECT_EQ(Text(txio::kMainStory), u"0123456789\x02*\x02\x02");
    EXPECT_EQ(Text(txio::kFootnoteStory), u"\x02one\rtwo\rthree\r");
    EXPECT_EQ(Text(txio::kEndnoteStory), u"end\r");
}

TEST_F(Stories, LeavingOrEnteringFromTheWrongStoryIsRefused) {
    EXPECT_EQ(doc->LeaveFootnote(), E_FAIL);
    EXPECT_EQ(doc->LeaveEndnote(), E_FAIL);
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    // A note can be left only by the call of its own kind; the refusal keeps the footnote open and
    // current.
    EXPECT_EQ(doc->LeaveEndnote(), E_FAIL);
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocFootnote);
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    ASSERT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    // A note from inside a header would leave the header without its closing positions.
    EXPECT_EQ(doc->EnterFootnote(0), E_FAIL);
    // The refused footnote did not disturb the header, which still closes normally.
    EXPECT_EQ(doc->LeaveHeaderFooter(), S_OK);
    ASSERT_EQ(doc->EnterAnnotation(0, 0, 0), S_OK);
    EXPECT_EQ(doc->EnterEndnote(0), E_FAIL);
    // The one reference is from the footnote entered at the start; the refused entries added none.
    EXPECT_EQ(model.notes.footnoteRefs.size(), 1u);
    EXPECT_TRUE(model.notes.endnoteRefs.empty());
}

// Every note and comment ends its last paragraph with a paragraph mark, however it was left: readers run
// a text without one on into the next note's. A text that ends with the host's own mark gets no other.
TEST(StoryEnds, EveryNoteAndCommentEndsItsLastParagraph) {
    enum Kind { kFootnote, kEndnote, kComment };
    enum Way { kLeft, kNextEntered, kSaved };  // the first text left, left for the next note, open at the save
    // The second start is the length of the first text with its mark: four for three letters, five
    // with a note mark in front, one for an empty text. Cases open at the save have a single text
    // and so a single start.
    const struct {
        const char* name;
        Kind kind;
        const char16_t* first;
        Way way;
        const char16_t* story;  // the two texts, "two" the second one's
        Positions starts;
    } cases[] = {
        {"footnote without a mark", kFootnote, u"one", kLeft, u"one\rtwo\r", {0, 4}},
        {"footnote with the host's mark", kFootnote, u"one\r", kLeft, u"one\rtwo\r", {0, 4}},
        {"empty footnote", kFootnote, u"", kLeft, u"\rtwo\r", {0, 1}},
        {"footnote left for the next", kFootnote, u"one", kNextEntered, u"one\rtwo\r", {0, 4}},
        {"footnote open at the save", kFootnote, u"one", kSaved, u"one\r", {0}},
        {"endnote without a mark", kEndnote, u"\x02one", kLeft, u"\x02one\rtwo\r", {0, 5}},
        {"empty endnote left for the next", kEndnote, u"", kNextEntered, u"\rtwo\r", {0, 1}},
        {"endnote open at the save", kEndnote, u"", kSaved, u"\r", {0}},
        {"comment without a mark", kComment, u"one", kLeft, u"one\rtwo\r", {0, 4}},
        {"comment with the host's mark", kComment, u"one\r", kLeft, u"one\rtwo\r", {0, 4}},
        {"empty comment", kComment, u"", kLeft, u"\rtwo\r", {0, 1}},
        {"comment open at the save", kComment, u"one", kSaved, u"one\r", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDocument fresh;
        DocumentModel& m = fresh.m;
        TxioDocument* d = fresh.d;
        const auto add = [d](const std::u16string& t) {
            ASSERT_EQ(d->AddText(reinterpret_cast<const WCHAR*>(t.data()), UINT(t.size())), S_OK);
        };
        // Body text goes in first, so a comment has a unit for its range of one. The custom mark
        // keeps a note from writing a reference character.
        const auto enter = [&] {
            add(u"Body");
            return c.kind == kFootnote  ? d->EnterFootnote(1)
                   : c.kind == kEndnote ? d->EnterEndnote(1)
                                        : d->EnterAnnotation(0, 0, 1);
        };
        const auto leave = [&] {
            return c.kind == kFootnote  ? d->LeaveFootnote()
                   : c.kind == kEndnote ? d->LeaveEndnote()
                                        : d->LeaveAnnotation();
        };
        ASSERT_EQ(enter(), S_OK);
        add(c.first);
        if (c.way == kLeft) {
            ASSERT_EQ(leave(), S_OK);
            ASSERT_EQ(enter(), S_OK);
        } else if (c.way == kNextEntered) {
            // Goes from one note straight into the next. There is no such case for comments, which
            // can be entered only from the main text.
            ASSERT_EQ(c.kind == kFootnote ? d->EnterFootnote(1) : d->EnterEndnote(1), S_OK);
        }
        if (c.way != kSaved) {
            add(u"two");
            ASSERT_EQ(leave(), S_OK);
        }
        // Closes a text that is still open. Where the texts were already left, it must not add a
        // second mark.
        ASSERT_EQ(m.FinishStories(), S_OK);
        const uint32_t story = c.kind == kFootnote  ? txio::kFootnoteStory
                               : c.kind == kEndnote ? txio::kEndnoteStory
                                                    : txio::kCommentStory;
        const auto& text = m.stories[story]->text;
        std::u16string got(text.count(), u'\0');
        text.CopyOut(0, text.count(), reinterpret_cast<WCHAR*>(got.data()));
        EXPECT_EQ(got, c.story);
        EXPECT_EQ(c.kind == kFootnote  ? m.notes.footnoteTextStarts
                  : c.kind == kEndnote ? m.notes.endnoteTextStarts
                                       : m.annotations.textStarts,
                  c.starts);
        if (c.kind == kComment) {
            // Comments also keep the end of the last text, which has to include its closing mark.
            EXPECT_EQ(m.annotations.textEnd, text.count());
        }
        // The save goes on from the main text, whichever story was current before.
        EXPECT_EQ(m.currentStory, txio::kMainStory);
    }
}

// The closing mark is the host's last paragraph's own: it takes the character and paragraph properties in
// force there, as a mark the host wrote would.
TEST_F(Stories, ClosingMarkKeepsTheLastParagraphsProperties) {
    // The paragraph block will be a two-byte style index and one property of three bytes, matching
    // the five bytes expected at the end.
    txio_test::TestParagraphFormat para;
    para.list.AppendIstd(0);
    para.list.AddSprm(0x2403, 1);
    txio_test::TestSpanFormat bold;
    bold.list.AddSprm(0x0835, 1);
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    ASSERT_EQ(doc->AddFndEndMark(), S_OK);
    Add(u" first\r");
    ASSERT_EQ(doc->NewParagraph(&para), S_OK);
    ASSERT_EQ(doc->NewSpan(&bold), S_OK);
    Add(u"last");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    model.FinishStories();
    const txio::SubDocumentStore& note = *model.stories[txio::kFootnoteStory];
    EXPECT_EQ(Text(txio::kFootnoteStory), u"\x02 first\rlast\r");
    // The note mark takes unit 0 and the first line runs to 8. The bold run goes from 8 to 13, so
    // four letters and the closing mark share it and no extra run is made for the mark.
    EXPECT_EQ(note.runs.positions(), (Positions{0, 1, 8, 13}));
    EXPECT_EQ(BytesOf(note.runs.props()[2]), (Bytes{0x35, 0x08, 0x01}));
    // The last paragraph also ends at 13, with the mark inside it and the format set for it
    // intact.
    EXPECT_EQ(note.paragraphs.positions(), (Positions{0, 8, 13}));
    EXPECT_EQ(BytesOf(note.paragraphs.props()[1]), (Bytes{0x00, 0x00, 0x03, 0x24, 0x01}));
}

// A closing mark that does not fit in the text refuses the leave: the note or comment stays open, unchanged,
// and leaves once there is room.
TEST_F(Stories, LeavingWithNoRoomForTheClosingMarkKeepsThePieceOpen) {
    const auto limit = model.textUnitLimit;
    Add(u"ab");
    ASSERT_EQ(doc->EnterFootnote(1), S_OK);
    Add(u"n");
    // The limit is set to exactly what is already used, so not even one more unit fits.
    model.textUnitLimit = model.TotalTextUnits();
    EXPECT_EQ(doc->LeaveFootnote(), TXIO_E_LIMIT);
    EXPECT_EQ(doc->EnterFootnote(1), TXIO_E_LIMIT);  // the note left for the next one needs it too
    EXPECT_EQ(doc->get_CurSubdocType(), txioSubdocFootnote);
    EXPECT_EQ(Text(txio::kFootnoteStory), u"n");
    // The refused second entry stopped before recording a reference for the new note.
    EXPECT_EQ(model.notes.footnoteRefs.size(), 1u);
    // One unit is enough for leaving, since the custom mark puts nothing into the main text.
    ++model.textUnitLimit;
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    EXPECT_EQ(Text(txio::kFootnoteStory), u"n\r");

    model.textUnitLimit = limit;
    ASSERT_EQ(doc->EnterAnnotation(0, 0, 1), S_OK);
    Add(u"c");
    // Leaving a comment needs two units, the paragraph mark in its text and the reference in the
    // main text. With room for one, neither may be written.
    model.textUnitLimit = model.TotalTextUnits() + 1;  // the reference alone
    EXPECT_EQ(doc->LeaveAnnotation(), TXIO_E_LIMIT);
    EXPECT_EQ(model.annotations.open, 1u);
    EXPECT_EQ(Text(txio::kCommentStory), u"c");
    ++model.textUnitLimit;
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);
    EXPECT_EQ(Text(txio::kCommentStory), u"c\r");
    // One reference character shows that the refused attempt left nothing behind in the main text.
    EXPECT_EQ(Text(txio::kMainStory), u"ab\x05");
}

// --- Comments ---

TEST_F(Stories, CommentRecordsRangeAndReference) {
    TxioUsers* users = nullptr;
    ASSERT_EQ(doc->get_CommentUsers(&users), S_OK);
    LONG id = 0;
    users->Add(reinterpret_cast<LPCWSTR>(u"Alice Example"), reinterpret_cast<LPCWSTR>(u"AE"), &id);
    users->Add(reinterpret_cast<LPCWSTR>(u"Bob"), reinterpret_cast<LPCWSTR>(u"ABCDEFGHIJKL"), &id);
    Add(u"Hello world!");
    // The last argument is a length counted back from the end of the text: 12 units less 5 gives a
    // range from 7 to 12.
    ASSERT_EQ(doc->EnterAnnotation(0, 44259.2125, 5), S_OK);  // 2021-03-04 05:06
    // One comment is open at a time. A second entry is refused, not nested.
    EXPECT_EQ(doc->EnterAnnotation(0, 0, 1), E_ACCESSDENIED);
    Add(u"Remark");
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);
    EXPECT_EQ(Text(txio::kMainStory), u"Hello world!\x05");
    ASSERT_EQ(doc->EnterAnnotation(1, 0, 100), S_OK);  // more than the text: all of it
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);
    ASSERT_EQ(doc->EnterAnnotation(7, 0, 0), S_OK);  // an unknown author: the first one
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);

    const txio::AnnotationTable& a = model.annotations;
    // The second comment finds 13 units, 12 and the first reference, and its length of 100 is cut
    // to start at 0. The third has length zero and marks the place 14.
    EXPECT_EQ(a.rangeStarts, (Positions{7, 0, 14}));
    EXPECT_EQ(a.rangeEnds, (Positions{12, 13, 14}));
    // The reference is written at the end of the range, so these equal the range ends.
    EXPECT_EQ(a.refPositions, (Positions{12, 13, 14}));
    EXPECT_EQ(a.textStarts, (Positions{0, 7, 8}));  // each text ends with its paragraph mark, an empty one too
    EXPECT_EQ(a.textEnd, 9u);
    EXPECT_EQ(a.tags, (Positions{1, 2, 3}));
    EXPECT_EQ(Bytes(a.dateRecords[0].bytes, a.dateRecords[0].bytes + 4), (Bytes{0x46, 0x21, 0x93, 0x87}));
    // The initials are a 16-bit count followed by room for nine units, 20 bytes in all, so the
    // author index starts at byte 20.
    Bytes first(a.refRecords[0].bytes, a.refRecords[0].bytes + txio::atrd::kSize);
    EXPECT_EQ(first, (Bytes{2, 0, 'A', 0, 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // initials
                            0, 0, 0,   0, 0,   0, 1, 0, 0, 0}));                             // author 0, tag 1
    // Initials are cut to nine units.
    EXPECT_EQ(txio::le::LoadU16(a.refRecords[1].bytes), 9u);
    // The ninth unit lies at 2 + 8 * 2 = 18. Nine units fill the space completely, and the author
    // index follows directly.
    EXPECT_EQ(txio::le::LoadU16(a.refRecords[1].bytes + 18), u'I');
    EXPECT_EQ(txio::le::LoadU16(a.refRecords[1].bytes + 20), 1u);
    // Author 7 is not in the list of two, so the record holds index 0.
    EXPECT_EQ(txio::le::LoadU16(a.refRecords[2].bytes + 20), 0u);
    // The record of the third comment carries tag 3, the same number as in the list of tags.
    EXPECT_EQ(Bytes(a.bookmarkRecords[2].bytes, a.bookmarkRecords[2].bytes + txio::atnbe::kSize),
              (Bytes{0x00, 0x01, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(Stories, CommentLeftFromElsewhereOrNeverEntered) {
    Add(u"abc");
    // With no comment open there is nothing to refer to: no reference is written.
    EXPECT_EQ(doc->LeaveAnnotation(), E_ACCESSDENIED);
    EXPECT_EQ(Text(txio::kMainStory), u"abc");
    ASSERT_EQ(doc->EnterFootnote(1), S_OK);
    EXPECT_EQ(doc->EnterAnnotation(0, 0, 1), E_ACCESSDENIED);  // only from the main text
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    // Neither the leave without a comment nor the refused entry recorded anything.
    EXPECT_TRUE(model.annotations.refPositions.empty());
}

TEST_F(Stories, OpenCommentIsClosedBeforeTheTextIsSaved) {
    Add(u"abc");
    ASSERT_EQ(doc->EnterAnnotation(0, 0, 2), S_OK);
    Add(u"note");
    // Closing here does what leaving does: it ends the comment's paragraph, goes back to the main
    // text and writes the reference after its three letters.
    model.FinishStories();
    EXPECT_EQ(model.annotations.open, 0u);
    EXPECT_EQ(model.currentStory, txio::kMainStory);
    EXPECT_EQ(Text(txio::kMainStory), u"abc\x05");
    EXPECT_EQ(Text(txio::kCommentStory), u"note\r");
    EXPECT_EQ(model.annotations.textEnd, 5u);
}

// --- Frames ---

TEST_F(Stories, FramePropertiesFollowEveryParagraphUntilLeft) {
    txio_test::TestParagraphFormat para;
    para.list.AppendIstd(0);
    para.list.AddSprm(0x2403, 1);
    TxioFrameFormat* frame = txio::NewFrameFormat();
    ASSERT_EQ(frame->put_Width(1440), S_OK);
    // The frame's expected bytes are taken from its own property writer, so the test does not
    // depend on how a width is encoded.
    const Bytes frameList = BytesOf(
        txio::CopyPropertyBlock(*txio::GetPrivateRecord<txio::GrpprlWriter>(frame), model.arena));
    ASSERT_EQ(doc->EnterFrame(frame), S_OK);
    ASSERT_EQ(doc->NewParagraph(&para), S_OK);
    // The paragraph's own properties come first and the frame's are appended after them.
    Bytes expected = {0x00, 0x00, 0x03, 0x24, 0x01};
    expected.insert(expected.end(), frameList.begin(), frameList.end());
    EXPECT_EQ(LastParagraph(), expected);
    Add(u"Framed\r");
    ASSERT_EQ(doc->LeaveFrame(), S_OK);
    ASSERT_EQ(doc->NewParagraph(&para), S_OK);
    // The paragraph format itself was not changed by the frame: the same object gives its plain
    // five bytes again.
    EXPECT_EQ(LastParagraph(), (Bytes{0x00, 0x00, 0x03, 0x24, 0x01}));
    EXPECT_EQ(doc->EnterFrame(nullptr), E_INVALIDARG);
    txio_test::ForeignParagraphFormat foreign;
    // An object from elsewhere, passed off as a frame format, has to be recognised and refused
    // before its contents are used as one.
    EXPECT_EQ(doc->EnterFrame(reinterpret_cast<TxioFrameFormat*>(static_cast<IUnknown*>(&foreign))), E_INVALIDARG);
    frame->Release();
}

// --- Fields ---

TEST_F(Stories, FieldDescriptors) {
    struct Case {
        const char* name;
        std::vector<int> calls;  // >= 0: begin of that type (+1000 locked); -1 separator; -2 end
        std::vector<Bytes> descriptors;
    };
    // A begin holds its type, a separator 0xFF. An end holds flags: 0x80 for a separator seen,
    // 0x40 for a field inside another, 0x10 for a locked one. A nested field with a separator
    // therefore ends in 0x80 | 0x40 = 0xC0. A check box accepts the separator call but records
    // none, so its end lacks 0x80.
    const Case cases[] = {
        {"with separator", {37, -1, -2}, {{0x13, 37}, {0x94, 0xFF}, {0x95, 0x80}}},
        {"without separator", {37, -2}, {{0x13, 37}, {0x95, 0x00}}},
        {"locked", {1033, -2}, {{0x13, 33}, {0x95, 0x10}}},
        {"nested in the instruction",
         {88, 37, -1, -2, -1, -2},
         {{0x13, 88}, {0x13, 37}, {0x94, 0xFF}, {0x95, 0xC0}, {0x94, 0xFF}, {0x95, 0x80}}},
        {"check box has no result", {71, -1, -2}, {{0x13, 71}, {0x95, 0x00}}},
        // The outer separator belongs to the outer field, not to the check box closed inside it.
        {"check box nested", {88, 71, -2, -1, -2}, {{0x13, 88}, {0x13, 71}, {0x95, 0x40}, {0x94, 0xFF}, {0x95, 0x80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDocument fresh;
        DocumentModel& m = fresh.m;
        TxioDocument* d = fresh.d;
        // The codes run in order; 1033, for instance, is type 1033 % 1000 = 33 begun as locked.
        for (int call : c.calls) {
            if (call >= 0)
                ASSERT_EQ(d->MarkFieldBegin(TxioFieldType(call % 1000), call >= 1000), S_OK);
            else if (call == -1)
                ASSERT_EQ(d->MarkFieldSeparator(), S_OK);
            else
                ASSERT_EQ(d->MarkFieldEnd(), S_OK);
            d->AddText(reinterpret_cast<const WCHAR*>(u"t"), 1);
        }
        std::vector<Bytes> got;
        for (const auto& x : m.fields[txio::kMainStory]->descriptors) got.push_back({x[0], x[1]});
        EXPECT_EQ(got, c.descriptors);
        // Positions and descriptors are parallel lists with one entry for each recorded mark, so
        // an ignored separator must leave both alone.
        EXPECT_EQ(m.fields[txio::kMainStory]->positions.size(), c.descriptors.size());
        EXPECT_EQ(m.fields[txio::kMainStory]->depth, 0);
    }
}

TEST_F(Stories, FieldMarksAreSpecialCharacters) {
    Add(u"See ");
    ASSERT_EQ(doc->MarkFieldBegin(txioFltEmbedObject, 0), S_OK);
    Add(u" EMBED ");
    ASSERT_EQ(doc->MarkFieldSeparator(), S_OK);
    ASSERT_EQ(doc->MarkFieldEnd(), S_OK);
    EXPECT_EQ(Text(txio::kMainStory), u"See \x13 EMBED \x14\x15");
    // Four units precede the begin mark. With it and the seven units of instruction the separator
    // falls on 4 + 1 + 7 = 12, and the end follows at once.
    EXPECT_EQ(Fields().positions, (Positions{4, 12, 13}));
    // Each mark is a run of its own with sprmCFSpec; the separator of an embedded object first carries
    // the object's picture location and its OLE and object flags.
    const auto& runs = model.main()->runs;
    std::vector<Bytes> marks;
    // Picks the runs that start on a mark. A mark merged into a neighbouring run would be missing
    // from the list.
    for (size_t i = 0; i < runs.runCount(); ++i)
        if (runs.positions()[i] == 4 || runs.positions()[i] == 12 || runs.positions()[i] == 13)
            marks.push_back(BytesOf(runs.props()[i]));
    EXPECT_EQ(marks, (std::vector<Bytes>{{0x55, 0x08, 0x01},
                                         {0x03, 0x6A, 0xD2, 0x02, 0x96, 0x49, 0x0A, 0x08, 0x01, 0x56, 0x08, 0x01, 0x55,
                                          0x08, 0x01},
                                         {0x55, 0x08, 0x01}}));
}

TEST_F(Stories, CurrentFieldTypeAndUnbalancedCalls) {
    TxioFieldType t = txioFltPages;
    EXPECT_EQ(doc->GetCurrentFieldType(nullptr), E_INVALIDARG);
    // With no field begun yet the call succeeds and reports 0, overwriting the start value.
    EXPECT_EQ(doc->GetCurrentFieldType(&t), S_OK);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(doc->SetCurrentFieldType(txioFltHyperlink), E_ACCESSDENIED);
    // An end or a separator with no field open is refused and writes nothing.
    EXPECT_EQ(doc->MarkFieldEnd(), E_FAIL);
    EXPECT_EQ(doc->MarkFieldSeparator(), E_FAIL);
    // The text is checked too, because a mark character without a matching descriptor would upset
    // the field table.
    EXPECT_EQ(Text(txio::kMainStory), u"");
    ASSERT_EQ(doc->MarkFieldBegin(TxioFieldType(1), 0), S_OK);
    ASSERT_EQ(doc->SetCurrentFieldType(txioFltHyperlink), S_OK);
    // The type is changed in the descriptor already recorded for the begin mark; no second mark is
    // written.
    EXPECT_EQ(Descriptors()[0], (Bytes{0x13, 88}));
    // Inside the outer field, after a nested one closed, the outer field is the current one.
    ASSERT_EQ(doc->MarkFieldBegin(txioFltPages, 0), S_OK);
    ASSERT_EQ(doc->MarkFieldSeparator(), S_OK);
    ASSERT_EQ(doc->MarkFieldEnd(), S_OK);
    EXPECT_EQ(doc->GetCurrentFieldType(&t), S_OK);
    EXPECT_EQ(t, txioFltHyperlink);
    ASSERT_EQ(doc->MarkFieldEnd(), S_OK);
    EXPECT_EQ(doc->MarkFieldEnd(), E_FAIL);
    // The refused end must not take the depth below zero, or later fields would be counted at the
    // wrong level.
    EXPECT_EQ(Fields().depth, 0);
    // No field open: the last closed field.
    EXPECT_EQ(doc->GetCurrentFieldType(&t), S_OK);
    EXPECT_EQ(t, txioFltHyperlink);
    // Too deep for the separator mask.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(doc->MarkFieldBegin(txioFltPages, 0), S_OK);
    EXPECT_EQ(doc->MarkFieldBegin(txioFltPages, 0), E_FAIL);
    // The refused begin is not counted, so the 32 open fields could still be ended in turn.
    EXPECT_EQ(Fields().depth, 32);
}

TEST_F(Stories, FieldsOfEachStoryAreKeptApart) {
    ASSERT_EQ(doc->MarkFieldBegin(txioFltPages, 0), S_OK);
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    // The open field of the main text is not the footnote's.
    EXPECT_EQ(doc->MarkFieldEnd(), E_FAIL);
    ASSERT_EQ(doc->MarkFieldBegin(txioFltHyperlink, 0), S_OK);
    ASSERT_EQ(doc->MarkFieldEnd(), S_OK);
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    ASSERT_EQ(doc->MarkFieldEnd(), S_OK);
    // Opening and closing a field in the footnote left the main field open, and its end shows no
    // separator.
    EXPECT_EQ(Descriptors(txio::kMainStory), (std::vector<Bytes>{{0x13, 33}, {0x95, 0x00}}));
    // The footnote's field is not flagged as nested, although a main text field was open around
    // it: depth is counted for each story.
    EXPECT_EQ(Descriptors(txio::kFootnoteStory), (std::vector<Bytes>{{0x13, 88}, {0x95, 0x00}}));
}

// --- Bookmarks and protected ranges ---

TEST_F(Stories, BookmarksAreFiledByStory) {
    Add(u"Intro text");
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"Intro"), 0, 5, nullptr), S_OK);
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"InNote"), 1, 3, nullptr), S_OK);
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    const txio::BookmarkTable& b = *model.bookmarks;
    // The count covers the stories together, while each story has a list of its own.
    EXPECT_EQ(b.count, 2u);
    ASSERT_EQ(b.byStory[txio::kMainStory].size(), 1u);
    ASSERT_EQ(b.byStory[txio::kFootnoteStory].size(), 1u);
    const txio::RangeEntry& e = *b.byStory[txio::kFootnoteStory][0];
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(e.name->units()), e.name->length()), u"InNote");
    // Positions are kept as given. The footnote has no text at this point, so they are not checked
    // against its length.
    EXPECT_EQ(e.start, 1);
    EXPECT_EQ(e.end, 3);
    // A bookmark made by this call is not limited to columns, which is recorded as -1 at both
    // ends.
    EXPECT_EQ(e.firstColumn, -1);
    EXPECT_EQ(e.lastColumn, -1);
}

TEST_F(Stories, RangesThatMarkNothingAreRefused) {
#ifndef TXIO_INPROC_SERVER
    TxioProtrangeAttr attr = {1, 0, 1};
#endif
    // One unit more than a 16-bit length can express, since 0xFFFF is the largest.
    const std::u16string tooLong(0x10000, u'n');
    struct Case {
        const char* name;
        const char16_t* text;
        LONG start, end;
    };
    // Each row breaks one rule and keeps the rest valid, so the refusal can have just that cause.
    // Bookmarks and protected ranges obey the same rules.
    const Case cases[] = {
        {"no name", nullptr, 0, 1},
        {"end before start", u"a", 5, 4},
        {"negative start", u"a", -1, 4},
        {"name beyond a string table", tooLong.c_str(), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(c.text), c.start, c.end, nullptr), E_INVALIDARG);
#ifndef TXIO_INPROC_SERVER  // the in-process server has no protected ranges
        EXPECT_EQ(doc->NewProtRange(reinterpret_cast<LPCWSTR>(c.text), c.start, c.end, &attr, nullptr), E_INVALIDARG);
#endif
    }
#ifndef TXIO_INPROC_SERVER
    // A protected range also needs attributes; name and positions are valid here.
    EXPECT_EQ(doc->NewProtRange(reinterpret_cast<LPCWSTR>(u"r"), 0, 1, nullptr, nullptr), E_INVALIDARG);
#endif
    // The tables are created when a first range is accepted, so after refusals alone both are
    // still absent.
    EXPECT_EQ(model.bookmarks, nullptr);
    EXPECT_EQ(model.protRanges, nullptr);
    // An empty range is a place.
    EXPECT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u""), 3, 3, nullptr), S_OK);
}

#ifndef TXIO_INPROC_SERVER
TEST_F(Stories, ProtectedRangeKeepsItsOwnAttributes) {
    TxioProtrangeAttr attr = {1, 0, 1};
    ASSERT_EQ(doc->NewProtRange(reinterpret_cast<LPCWSTR>(u"r1"), 2, 7, &attr, nullptr), S_OK);
    // Changing the caller's structure after the call shows that the range keeps a copy, not the
    // pointer.
    attr.readonly = 0;
    const txio::RangeEntry& e = *model.protRanges->byStory[txio::kMainStory].at(0);
    EXPECT_EQ(e.attributes->readonly, 1);
    EXPECT_EQ(e.attributes->hiden, 0);
    EXPECT_EQ(e.attributes->unprint, 1);
    EXPECT_EQ(model.protRanges->count, 1u);
}
#endif

}  // namespace
