// The saved tables of the stories besides the main text, byte for byte: header positions, notes,
// comments with their authors and bookmarks, the field plexes, the bookmarks; from one document built
// through the public interfaces on a memory storage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "streams/fib_table.h"
#include "tests/writer/saved_document.h"
#include "tests/writer/structures/expect_bytes.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Atrd(char16_t initial, uint16_t author, uint32_t tag) {
    return Expect().U16(1).U16(initial).Zeros(16).U16(author).U16(0).U16(0).U32(tag).b;
}

class StoryTables : public testing::SavedDocument {
protected:
    void Header(TxioHeaderFooterType type, const std::u16string& s) {
        ASSERT_EQ(doc->EnterHeaderFooter(type), S_OK);
        Text(s);
        ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    }
    void Field(TxioFieldType type, const std::u16string& instruction, const std::u16string& result) {
        ASSERT_EQ(doc->MarkFieldBegin(type, 0), S_OK);
        Text(instruction);
        ASSERT_EQ(doc->MarkFieldSeparator(), S_OK);
        Text(result);
        ASSERT_EQ(doc->MarkFieldEnd(), S_OK);
    }
};

// Two sections with headers and footers of several types (a PAGE field in one), two footnotes and an
// endnote, two comments by two authors (the second over an empty range), a field nested in another's
// instruction, two bookmarks whose start and end orders differ, a revision author and a protected range.
TEST_F(StoryTables, EveryStoryTable) {
    TxioUsers* users = nullptr;
    TxioUsers* revisions = nullptr;
    LONG id = 0;
    ASSERT_EQ(doc->get_CommentUsers(&users), S_OK);
    ASSERT_EQ(doc->get_RevisionUsers(&revisions), S_OK);
    users->Add(reinterpret_cast<LPCWSTR>(u"Alice"), reinterpret_cast<LPCWSTR>(u"A"), &id);
    users->Add(reinterpret_cast<LPCWSTR>(u"Bob"), reinterpret_cast<LPCWSTR>(u"B"), &id);
    revisions->Add(reinterpret_cast<LPCWSTR>(u"Rev"), reinterpret_cast<LPCWSTR>(u"R"), &id);

    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    Header(txioOddHeader, u"Head1");                            // header story 0..5, mark at 5
    Header(txioOddFooter, u"Foot1");                            // 6..11
    Text(u"Alpha ");                                            // main 0..5
    ASSERT_EQ(doc->MarkFieldBegin(txioFltHyperlink, 0), S_OK);  // 6
    Text(u"I");
    Field(txioFltPages, u"", u"1");              // 8, 9, 11
    ASSERT_EQ(doc->MarkFieldSeparator(), S_OK);  // 12
    Text(u"R");
    ASSERT_EQ(doc->MarkFieldEnd(), S_OK);  // 14
    Text(u"\r");
    for (int i = 0; i < 2; ++i) {  // references at 16 and 18
        ASSERT_EQ(doc->EnterFootnote(0), S_OK);
        ASSERT_EQ(doc->AddFndEndMark(), S_OK);
        Text(i == 0 ? u"F1\r" : u"F2\r");
        ASSERT_EQ(doc->LeaveFootnote(), S_OK);
        if (i == 0) Text(u"x");
    }
    ASSERT_EQ(doc->EnterEndnote(0), S_OK);  // reference at 19
    ASSERT_EQ(doc->AddFndEndMark(), S_OK);
    Text(u"E1\r");
    ASSERT_EQ(doc->LeaveEndnote(), S_OK);
    Text(u"\rBeta");  // 20, 21..24
    ASSERT_EQ(doc->EnterAnnotation(0, 44259.2125, 4), S_OK);
    Text(u"C1");
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);  // reference at 25
    ASSERT_EQ(doc->EnterAnnotation(1, 44259.2125, 0), S_OK);
    Text(u"C2");
    ASSERT_EQ(doc->LeaveAnnotation(), S_OK);  // reference at 26
    Text(u"\r");
    ASSERT_EQ(doc->NewNormalSection(), S_OK);  // the second section begins at 28
    ASSERT_EQ(doc->EnterHeaderFooter(txioEvenHeader), S_OK);
    Text(u"P");
    Field(txioFltPages, u"", u"1");  // header story 13, 14, 16
    ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    Header(txioFirstFooter, u"");  // two marks, 18 and 19
    Text(u"Gamma\r");              // main text of 34
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"Outer"), 0, 25, nullptr), S_OK);
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"Inner"), 6, 15, nullptr), S_OK);
#ifndef TXIO_INPROC_SERVER  // the in-process server has no protected ranges
    const TxioProtrangeAttr attr = {1, 0, 1};
    ASSERT_EQ(doc->NewProtRange(reinterpret_cast<LPCWSTR>(u"P"), 0, 5, &attr, nullptr), S_OK);
#endif
    Save();

    // Main 34, footnotes 8 + 1, headers 20 + 1, comments 6 + 1 (each ends with the mark its leave wrote),
    // endnotes 4 + 1, the final mark.
    const uint32_t total = 77;
    ASSERT_EQ(parsed.fib.ccp[0], 34u);
    ASSERT_EQ(parsed.text.size(), total);
    EXPECT_EQ(parsed.story[2],
              u"Head1\rFoot1\rP\x13\x14"
              u"1\x15\r\r\r\r");

    struct Case {
        const char* name;
        int32_t id;
        Bytes bytes;
    };
    const uint32_t dttm = 0x87932146;
    const Case cases[] = {
        {"PlcfHdd", fib::kPlcfHdd,
         Expect().Cps({0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 12, 12, 12, 18, 18, 18, 18, 18, 20, 23}).b},
        {"PlcffndRef", fib::kPlcffndRef, Expect().Cps({16, 18, total}).U16(1).U16(2).b},
        {"PlcffndTxt", fib::kPlcffndTxt, Expect().Cps({0, 4, 8, 11}).b},
        {"PlcfendRef", fib::kPlcfendRef, Expect().Cps({19, total}).U16(1).b},
        {"PlcfendTxt", fib::kPlcfendTxt, Expect().Cps({0, 4, 7}).b},
        {"GrpXstAtnOwners", fib::kGrpXstAtnOwners, Expect().Str(u"Alice").Str(u"Bob").b},
        {"PlcfandRef", fib::kPlcfandRef,
         [&] {
             Expect e;
             e.Cps({25, 26, total});
             for (const Bytes& atrd : {Atrd(u'A', 0, 1), Atrd(u'B', 1, 0xFFFFFFFF)})
                 e.b.insert(e.b.end(), atrd.begin(), atrd.end());
             return e.b;
         }()},
        {"AtrdExtra", fib::kAtrdExtra, Expect().U32(dttm).Zeros(14).U32(dttm).Zeros(14).b},
        {"PlcfandTxt", fib::kPlcfandTxt, Expect().Cps({0, 3, 6, 9}).b},
        {"SttbfAtnBkmk", fib::kSttbfAtnBkmk,
         Expect()
             .U16(0xFFFF)
             .U16(2)
             .U16(10)
             .U16(0)
             .U16(0x0100)
             .U32(1)
             .U32(0xFFFFFFFF)
             .U16(0)
             .U16(0x0100)
             .U32(2)
             .U32(0xFFFFFFFF)
             .b},
        {"PlcfAtnBkf", fib::kPlcfAtnBkf, Expect().Cps({21, 26, 36}).U16(0).U16(0).U16(1).U16(0).b},
        {"PlcfAtnBkl", fib::kPlcfAtnBkl, Expect().Cps({25, 26, 36}).b},
        {"SttbfRMark", fib::kSttbfRMark, Expect().U16(0xFFFF).U16(1).U16(0).Str(u"Rev").b},
        {"PlcfFldMom", fib::kPlcfFldMom,
         Expect()
             .Cps({6, 8, 9, 11, 12, 14, total})
             .Raw({0x13, 88, 0x13, 33, 0x94, 0xFF, 0x95, 0xC0, 0x94, 0xFF, 0x95, 0x80})
             .b},
        {"PlcfFldHdr", fib::kPlcfFldHdr, Expect().Cps({13, 14, 16, total}).Raw({0x13, 33, 0x94, 0xFF, 0x95, 0x80}).b},
        {"PlcfFldFtn", fib::kPlcfFldFtn, {}},
        {"SttbfBkmk", fib::kSttbfBkmk, Expect().U16(0xFFFF).U16(2).U16(0).Str(u"Outer").Str(u"Inner").b},
        {"PlcfBkf", fib::kPlcfBkf, Expect().Cps({0, 6, total}).U16(1).U16(0).U16(0).U16(0).b},
        {"PlcfBkl", fib::kPlcfBkl, Expect().Cps({15, 25, total}).b},
#ifndef TXIO_INPROC_SERVER  // the server configuration's shorter FIB ends before this pair
        {"SttbfBkmkProt", fib::kSttbfBkmkProt, {}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entry(c.id), c.bytes);
    }
}

// A bookmark in a note is placed behind the main text; one past its story's text is held inside it,
// so that it never reaches into the next story.
TEST_F(StoryTables, BookmarksOfOtherStoriesAndPastTheirText) {
    Text(u"Main text\r");  // 10
    ASSERT_EQ(doc->EnterFootnote(1), S_OK);
    Text(u"Note");
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"InNote"), 1, 3, nullptr), S_OK);
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"Past"), 2, 50, nullptr), S_OK);
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    ASSERT_EQ(doc->NewBookmark(reinterpret_cast<LPCWSTR>(u"Here"), 0, 4, nullptr), S_OK);
    Save();
    // Main 10, the note 5 (its text and the mark its leave wrote) + 1, the final mark: 17; the note's text
    // ends at 15 in the document.
    EXPECT_EQ(Entry(fib::kPlcfBkl), Expect().Cps({4, 13, 15, 17}).b);
    EXPECT_EQ(Entry(fib::kPlcfBkf), Expect().Cps({0, 11, 12, 17}).U16(0).U16(0).U16(1).U16(0).U16(2).U16(0).b);
    EXPECT_EQ(Entry(fib::kSttbfBkmk), Expect().U16(0xFFFF).U16(3).U16(0).Str(u"Here").Str(u"InNote").Str(u"Past").b);
}

TEST_F(StoryTables, NothingRecordedWritesNothing) {
    Text(u"Plain\r");
    Save();
    for (int32_t id : {fib::kPlcfHdd, fib::kPlcffndRef, fib::kPlcfendRef, fib::kGrpXstAtnOwners, fib::kPlcfandRef,
                       fib::kSttbfRMark, fib::kPlcfFldMom, fib::kSttbfBkmk, fib::kPlcfBkf, fib::kPlcfBkl})
        EXPECT_EQ(parsed.fib.pairs.at(size_t(id)).lcb, 0u) << id;
}

// A comment still open when the save begins is closed with its reference in the saved text.
TEST_F(StoryTables, OpenCommentClosedByTheSave) {
    Text(u"abc");
    ASSERT_EQ(doc->EnterAnnotation(0, 0, 2), S_OK);
    Text(u"open");
    Save();
    EXPECT_EQ(parsed.story[0], u"abc\x05\r");
    const Bytes ref = Entry(fib::kPlcfandRef);
    ASSERT_EQ(ref.size(), 2 * 4u + 30u);
    EXPECT_EQ(Bytes(ref.begin(), ref.begin() + 4), Expect().U32(3).b);
    EXPECT_EQ(parsed.story[4], u"open\r\r");  // its closing mark, then the story's own
    EXPECT_EQ(Entry(fib::kPlcfandTxt), Expect().Cps({0, 5, 8}).b);
}

}  // namespace
}  // namespace txio
