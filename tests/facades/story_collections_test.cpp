// The collections of a story view: one document with every story and mark, built through the public
// interfaces and read back through the collections; the index edges of every collection; the runs at the
// ends of a story; the merge with a style sheet; the bookmark and protected-range items; collections over
// empty stories and collections a host keeps after the document is closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"
#include "tests/doc_reader/host_objects.h"
#include "tests/doc_reader/memory_storage.h"
#include "txioapi/win/oleauto.h"
#include "writer/file_writer.h"

// Ranges compare and print as pairs (the record is the interfaces' own, in the global namespace).
bool operator==(const TxioRange& a, const TxioRange& b) { return a.cp == b.cp && a.cpNext == b.cpNext; }
// Stands in the global namespace beside TxioRange, so that argument-dependent lookup finds it from
// inside gtest's printers. Declared in txio it would be missed there, and a failed comparison
// would print raw bytes in place of a pair such as (0, 6).
std::ostream& operator<<(std::ostream& os, const TxioRange& r) { return os << "(" << r.cp << ", " << r.cpNext << ")"; }

namespace txio {
namespace {

using testing::Held;
using testing::ShapeCp;

// Takes over the string: the characters are copied, then the BSTR is freed, so the caller must not
// touch it afterwards. The length comes from SysStringLen and not from a terminator, which keeps
// embedded nulls. A null BSTR is a valid empty string; it gives an empty result, and SysFreeString
// accepts it.
std::u16string TakeString(BSTR s) {
    std::u16string out(s != nullptr ? s : u"", s != nullptr ? SysStringLen(s) : 0);
    SysFreeString(s);
    return out;
}

// 2011-06-15 10:31 and 2012-02-29 23:05 as OLE dates.
constexpr DATE kFirstDate = 40709.0 + 631.0 / 1440.0;
// The whole part counts days from 1899-12-30 and the fraction is minutes of the day over 1440.
// 10:31 is 10 * 60 + 31 = 631 and 23:05 is 23 * 60 + 5 = 1385. Neither fraction is exact in
// binary, so the reading side has to round to arrive at zero seconds.
constexpr DATE kSecondDate = 40968.0 + 1385.0 / 1440.0;

// Adds the format factory to the host document. The base SetUp has to run first because it
// provides doc, which the factory is then asked from. The ASSERT ends the set-up of a test at once
// if no factory comes back.
struct StoryCollections : testing::HostDocument {
    void SetUp() override {
        HostDocument::SetUp();
        ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    }

    TxioFactory* factory = nullptr;
};

// Where the document below put what it built, as the collections must give it back.
struct Built {
    // Ranges here are half open: cp is the first character and cpNext the one after the last, so
    // neighbours share a number, as {0, 6} and {6, 10} do.
    std::vector<TxioRange> sections;
    TxioRange header;
    std::vector<TxioRange> paragraphs;  // main story
    std::vector<TxioRange> spans;       // the first runs of the main story
    // The commented characters in the main story, not the comment's own text, in the order the
    // comments were entered.
    std::vector<TxioRange> commentRefs;
    // Begin, separator and end mark of the one field, in that order; the test walks them with the
    // same index as the marks collection.
    std::vector<LONG> fieldPositions;
    LONG pictureCp = -1;  // an inline picture of 720 x 360 in the second paragraph
    LONG shapeCp = -1;    // then a floating rectangle at (1440, 720, 2880, 1440)
    // Taken from the shape after it was added, because the id is the document's choice and cannot
    // be written down as a constant.
    UINT shapeId = 0;
};

// Two sections with an odd header; a paragraph of three spans, a numbered footnote and one with the
// host's own mark, a locked PAGE field, a comment and an endnote; a second paragraph with a comment by the
// second author; a bookmark in a footnote.
Built BuildEveryStory(StoryCollections& t) {
    // Positions are partly read from Cp() and partly fixed numbers that count from 0, so the
    // returned record holds only for a document that was empty before the call. The checks in here
    // are EXPECTs: a failed step is reported and building goes on.
    Built b;
    TxioDocument* doc = t.doc;
    Held<TxioUsers> users;
    doc->get_CommentUsers(&users);
    LONG id = -1;
    // The order of the two Add calls matters: EnterAnnotation below names its author by index, 0
    // for Ann and 1 for Bob, and the comments are expected to give the same indices back.
    users->Add(u"Ann Author", u"AA", &id);
    users->Add(u"Bob Writer", u"BW", &id);

    Held<TxioSectionFormat> first, second;
    t.factory->get_SectionFormat(&first);
    first->put_PageWidth(12240);
    t.factory->get_SectionFormat(&second);
    second->put_PageWidth(15840);
    Held<TxioParagraphFormat> indented;
    t.factory->get_ParagraphFormat(&indented);
    indented->put_LeftIndent(720);
    Held<TxioSpanFormat> bold;
    t.factory->get_SpanFormat(&bold);
    bold->put_Bold(1);

    EXPECT_EQ(doc->NewSection(first.p), S_OK);
    EXPECT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    // Cp() counts in the story being written, so the start must be read between entering and
    // leaving the header. Leaving writes the paragraph mark, which makes the range the four
    // letters of "Head" plus one.
    const LONG headerStart = t.Cp();
    t.AddText(u"Head");
    EXPECT_EQ(doc->LeaveHeaderFooter(), S_OK);
    b.header = {headerStart, headerStart + 5};  // the text and its paragraph mark

    doc->NewParagraph(indented.p);
    // Every NewSpan or NewNormalSpan begins a run at the current position, and the text that
    // follows fills it. The formats therefore have to be set before the text they are meant for.
    doc->NewNormalSpan();
    t.AddText(u"Plain ");
    doc->NewSpan(bold.p);
    t.AddText(u"bold");
    doc->NewNormalSpan();
    t.AddText(u" text");
    // The argument 0 asks for an automatically numbered note, which reads back with number 1.
    // Until LeaveFootnote the text goes to the footnote story, so "Note one" does not move
    // positions in the main text.
    EXPECT_EQ(doc->EnterFootnote(0), S_OK);  // its reference character in a run of its own
    t.AddText(u"Note one");
    // Made while the footnote is open, so it is filed under the footnote story and its bounds
    // count there: 0 to 4 covers "Note". After LeaveFootnote the same call would mark characters
    // of the main text.
    EXPECT_EQ(doc->NewBookmark(u"InNote", 0, 4, nullptr), S_OK);
    EXPECT_EQ(doc->LeaveFootnote(), S_OK);
    // A nonzero argument makes a note without automatic number; AutoNumber is later expected to be
    // 0. The host supplies the visible mark itself, the "*" added after the note is left.
    EXPECT_EQ(doc->EnterFootnote(1), S_OK);
    t.AddText(u"Own");
    EXPECT_EQ(doc->LeaveFootnote(), S_OK);
    t.AddText(u"*");
    // The run lengths add up from 0: "Plain " is 6 characters, "bold" 4 and " text" 5, which
    // reaches 15. The automatic reference is the run from 15 to 16 and the one after it runs from
    // 16 to 17. The field and what follows are not recorded here.
    b.spans = {{0, 6}, {6, 10}, {10, 15}, {15, 16}, {16, 17}};

    // Each position is read just before the mark is written, since the mark takes the character at
    // that place. With the begin mark at x, " PAGE " fills x + 1 to x + 6, the separator stands at
    // x + 7, the "1" at x + 8 and the end mark at x + 9.
    b.fieldPositions.push_back(t.Cp());
    EXPECT_EQ(doc->MarkFieldBegin(static_cast<TxioFieldType>(33), 1), S_OK);
    t.AddText(u" PAGE ");
    b.fieldPositions.push_back(t.Cp());
    EXPECT_EQ(doc->MarkFieldSeparator(), S_OK);
    t.AddText(u"1");
    b.fieldPositions.push_back(t.Cp());
    EXPECT_EQ(doc->MarkFieldEnd(), S_OK);

    // A comment covers the four characters before the current end; its reference follows them.
    b.commentRefs.push_back({t.Cp() - 4, t.Cp()});
    // The range above had to be recorded first: entering the comment switches Cp() to the comment
    // story. Counting back 4 reaches over the end mark, the "1" and the separator to the last
    // blank of " PAGE ", so the commented range starts inside the field.
    EXPECT_EQ(doc->EnterAnnotation(0, kFirstDate, 4), S_OK);
    t.AddText(u"First remark");
    EXPECT_EQ(doc->LeaveAnnotation(), S_OK);
    EXPECT_EQ(doc->EnterEndnote(0), S_OK);
    t.AddText(u"Closing note");
    EXPECT_EQ(doc->LeaveEndnote(), S_OK);
    // The paragraph mark belongs to the paragraph it ends, so the position after it is both the
    // end of the first paragraph and the start of the next one.
    t.AddText(u"\r");
    b.paragraphs.push_back({0, t.Cp()});

    EXPECT_EQ(doc->NewSection(second.p), S_OK);
    // NewSection itself adds no character. The second section therefore starts exactly where the
    // first paragraph ended, and the same number serves as the end of the first section and the
    // start of the second.
    const LONG secondSection = t.Cp();
    doc->NewNormalParagraph();
    t.AddText(u"Second");
    b.commentRefs.push_back({t.Cp() - 3, t.Cp()});
    // The last argument counts back from the current end, as before: 3 characters of "Second" are
    // "ond". The author index 1 is the second user added.
    EXPECT_EQ(doc->EnterAnnotation(1, kSecondDate, 3), S_OK);
    t.AddText(u"Two");
    EXPECT_EQ(doc->LeaveAnnotation(), S_OK);
    // Read before the picture is added, since the picture is a character of the text and sits at
    // this position. The same is done for the shape below, whose anchor comes after the picture.
    b.pictureCp = t.Cp();
    Held<DgioShape> picture, shape;
    EXPECT_EQ(doc->AddInlinePicture(720, 360, &picture), S_OK);
    b.shapeCp = t.Cp();
    EXPECT_EQ(doc->AddShape(0, &shape), S_OK);
    shape->put_ShapeType(DgioShapeType(1));
    TxioShapeAnchor anchor{1440, 720, 2880, 1440, DgioPOSRELH(1), DgioPOSRELV(1), TxioWrapMode(3), TxioWrapType(0), 0};
    EXPECT_EQ(shape->put_TxClientAnchor(&anchor), S_OK);
    // Both the anchor and the type are set before this point, but the id exists from AddShape on;
    // it is what later proves that the collection returns this very shape.
    shape->get_Id(&b.shapeId);
    t.AddText(u"\r");
    // Finalize closes the text and fixes the end of the last section. Without it the second
    // section would read as ending where it begins, and the range recorded from mainEnd would not
    // match.
    EXPECT_EQ(doc->Finalize(), S_OK);
    const LONG mainEnd = t.Cp();
    b.sections = {{0, secondSection}, {secondSection, mainEnd}};
    b.paragraphs.push_back({secondSection, mainEnd});
    return b;
}

TEST_F(StoryCollections, EveryStoryAndMarkReadsBackAsBuilt) {
    // The document is complete before the first collection is asked for. That order matters for
    // paragraphs and runs, because their collections see the text only as far as it reached when
    // they were made.
    const Built built = BuildEveryStory(*this);
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);

    // Sections: ranges, their own properties, the odd header of the first.
    Held<TxioSections> sections;
    ASSERT_EQ(main->get_Sections(&sections), S_OK);
    LONG n = -1;
    ASSERT_EQ(sections->get_count(&n), S_OK);
    ASSERT_EQ(n, 2);
    // The page width differs between the sections, so it shows that get_data(i) returns the
    // properties of section i and not those of a neighbour.
    const LONG widths[] = {12240, 15840};
    for (LONG i = 0; i < n; ++i) {
        TxioRange r{};
        EXPECT_EQ(sections->get_Range(i, &r), S_OK);
        EXPECT_EQ(r, built.sections[size_t(i)]) << i;
        Held<TxioSectionFormatRo> f;
        ASSERT_EQ(sections->get_data(i, &f), S_OK);
        LONG width = 0;
        EXPECT_EQ(f->get_PageWidth(&width), S_OK);
        EXPECT_EQ(width, widths[i]);
    }
    TxioRange header{};
    EXPECT_EQ(sections->get_HeaderFooterRange(0, txioOddHeader, &header), S_OK);
    EXPECT_EQ(header, built.header);
    Held<TxioSubDocument> headerView;
    // Header ranges are positions in the header story, so the text has to be read through the view
    // of that story. The same numbers in the main view would give the start of the first
    // paragraph.
    headerView.p = View(txioSubdocHeaderFooter);
    std::u16string headerText(size_t(header.cpNext - header.cp), u'\0');
    EXPECT_EQ(headerView->get_text(header.cp, header.cpNext - header.cp, headerText.data()), 5);
    EXPECT_EQ(headerText, u"Head\r");

    // The main text of the first spans and of the second section.
    std::u16string plain(15, u'\0'), second(6, u'\0');
    EXPECT_EQ(main->get_text(0, 15, plain.data()), 15);
    EXPECT_EQ(plain, u"Plain bold text");
    EXPECT_EQ(main->get_text(built.sections[1].cp, 6, second.data()), 6);
    EXPECT_EQ(second, u"Second");

    // Paragraphs and the spans of the first paragraph, with their formats.
    Held<TxioParagraphs> paragraphs;
    ASSERT_EQ(main->get_Paragraphs(&paragraphs), S_OK);
    // The notes, the comments and the header end in paragraph marks too, but in stories of their
    // own. Only the two paragraphs of the main story are counted here.
    ASSERT_EQ(paragraphs->get_count(&n), S_OK);
    ASSERT_EQ(n, LONG(built.paragraphs.size()));
    for (LONG i = 0; i < n; ++i) {
        TxioRange r{};
        EXPECT_EQ(paragraphs->get_Range(i, &r), S_OK);
        EXPECT_EQ(r, built.paragraphs[size_t(i)]) << i;
    }
    Held<TxioParagraphFormatRo> firstParagraph;
    ASSERT_EQ(paragraphs->get_data(0, &firstParagraph), S_OK);
    LONG indent = 0;
    EXPECT_EQ(firstParagraph->get_LeftIndent(&indent), S_OK);
    EXPECT_EQ(indent, 720);
    // Only the recorded runs are compared and the total is left open, because the field, the
    // references and the shapes add further runs after them.
    Held<TxioSpans> spans;
    ASSERT_EQ(main->get_Spans(&spans), S_OK);
    for (size_t i = 0; i < built.spans.size(); ++i) {
        TxioRange r{};
        EXPECT_EQ(spans->get_Range(LONG(i), &r), S_OK);
        EXPECT_EQ(r, built.spans[i]) << i;
        Held<TxioSpanFormatRo> f;
        ASSERT_EQ(spans->get_data(LONG(i), &f), S_OK);
        LONG isBold = 0;
        // A property that a run does not set is answered with E_FAIL, not with a value of 0. Only
        // run 1 was given the bold format, so only there does the getter succeed.
        EXPECT_EQ(f->get_Bold(&isBold), i == 1 ? S_OK : E_FAIL) << i;
        if (i == 1) {
            EXPECT_EQ(isBold, 1);
        }
    }

    // Footnotes and endnotes: reference positions, text ranges in their stories, numbers.
    Held<TxioFootnotes> footnotes;
    ASSERT_EQ(main->get_Footnotes(&footnotes), S_OK);
    ASSERT_EQ(footnotes->get_count(&n), S_OK);
    ASSERT_EQ(n, 2);
    Held<TxioSubDocument> footnoteView;
    footnoteView.p = View(txioSubdocFootnote);
    // The length of the whole footnote story serves as the end of its last note. "Note one" and
    // its mark take 0 to 9, "Own" and its mark take 9 to 13, so nothing may follow the second note
    // in the story.
    UINT footnoteLength = 0;
    footnoteView->get_count(&footnoteLength);
    // Each note's text ends with the paragraph mark that leaving the note wrote.
    const std::u16string footnoteTexts[] = {u"Note one\r", u"Own\r"};
    const struct {
        LONG position;
        TxioRange text;
        LONG autoNumber;
    } footnotesBuilt[] = {{15, {0, 9}, 1}, {16, {9, LONG(footnoteLength)}, 0}};
    for (LONG i = 0; i < n; ++i) {
        Held<TxioFootnote> note;
        ASSERT_EQ(footnotes->get_Footnote(i, &note), S_OK);
        LONG v = -1;
        TxioRange r{};
        EXPECT_EQ(note->get_Position(&v), S_OK);
        EXPECT_EQ(v, footnotesBuilt[i].position) << i;
        EXPECT_EQ(note->get_AutoNumber(&v), S_OK);
        EXPECT_EQ(v, footnotesBuilt[i].autoNumber) << i;
        EXPECT_EQ(note->get_TxtRange(&r), S_OK);
        EXPECT_EQ(r, footnotesBuilt[i].text) << i;
        std::u16string body(size_t(r.cpNext - r.cp), u'\0');
        footnoteView->get_text(r.cp, r.cpNext - r.cp, body.data());
        EXPECT_EQ(body, footnoteTexts[i]) << i;
    }
    Held<TxioEndnotes> endnotes;
    ASSERT_EQ(main->get_Endnotes(&endnotes), S_OK);
    ASSERT_EQ(endnotes->get_count(&n), S_OK);
    ASSERT_EQ(n, 1);
    Held<TxioEndnote> endnote;
    ASSERT_EQ(endnotes->get_Endnote(0, &endnote), S_OK);
    // Endnotes have a count of their own. This one comes after an automatic footnote already
    // numbered 1 and is still number 1.
    LONG v = -1;
    EXPECT_EQ(endnote->get_AutoNumber(&v), S_OK);
    EXPECT_EQ(v, 1);
    TxioRange endnoteText{};
    EXPECT_EQ(endnote->get_TxtRange(&endnoteText), S_OK);
    Held<TxioSubDocument> endnoteView;
    endnoteView.p = View(txioSubdocEndnote);
    std::u16string closing(12, u'\0');
    EXPECT_EQ(endnoteView->get_text(endnoteText.cp, 12, closing.data()), 12);
    EXPECT_EQ(closing, u"Closing note");

    // Comments: author, date, the commented range and the text in the comment story.
    Held<TxioAnnotations> comments;
    ASSERT_EQ(main->get_Annotations(&comments), S_OK);
    ASSERT_EQ(comments->get_count(&n), S_OK);
    ASSERT_EQ(n, 2);
    // The date fields are year, month, day, hour, minute, second and day of the week, counted from
    // Sunday as 0; both dates fell on a Wednesday, hence the 3. The eighth value is not compared
    // below.
    const struct {
        LONG author;
        std::u16string text;
        TxioDate date;
    } commentsBuilt[] = {
        {0, u"First remark\r", {2011, 6, 15, 10, 31, 0, 3, 0}},
        {1, u"Two\r", {2012, 2, 29, 23, 5, 0, 3, 0}},
    };
    Held<TxioSubDocument> commentView;
    commentView.p = View(txioSubdocAnnotation);
    for (LONG i = 0; i < n; ++i) {
        Held<TxioAnnotation> c;
        ASSERT_EQ(comments->get_Annotation(i, &c), S_OK);
        LONG author = -1;
        EXPECT_EQ(c->get_UserId(&author), S_OK);
        EXPECT_EQ(author, commentsBuilt[i].author);
        // The two ranges belong to different stories: RefRange gives the commented characters in
        // the main text, TxtRange the remark in the comment story. That is why the body is read
        // through commentView.
        TxioRange ref{}, text{};
        EXPECT_EQ(c->get_RefRange(&ref), S_OK);
        EXPECT_EQ(ref, built.commentRefs[size_t(i)]) << i;
        EXPECT_EQ(c->get_TxtRange(&text), S_OK);
        std::u16string body(size_t(text.cpNext - text.cp), u'\0');
        commentView->get_text(text.cp, text.cpNext - text.cp, body.data());
        EXPECT_EQ(body, commentsBuilt[i].text) << i;
        TxioDate d{};
        EXPECT_EQ(c->get_datetime(&d), S_OK);
        const TxioDate& e = commentsBuilt[i].date;
        EXPECT_EQ(std::vector<INT>({d.Year, d.mom, d.day, d.hour, d.min, d.sec, d.dayofWeek}),
                  std::vector<INT>({e.Year, e.mom, e.day, e.hour, e.min, e.sec, e.dayofWeek}))
            << i;
    }

    // Field marks: kind, type, lock flag and position of each.
    Held<TxioFieldMarks> marks;
    ASSERT_EQ(main->get_Fields(&marks), S_OK);
    ASSERT_EQ(marks->get_count(&n), S_OK);
    ASSERT_EQ(n, 3);
    const TxioFieldMarkType kinds[] = {TxioFlmtBegin, TxioFlmtSeparator, TxioFlmtEnd};
    for (LONG i = 0; i < n; ++i) {
        Held<TxioFieldMark> mark;
        ASSERT_EQ(marks->get_FieldMark(i, &mark), S_OK);
        TxioFieldMarkType kind = static_cast<TxioFieldMarkType>(-1);
        EXPECT_EQ(mark->get_MarkType(&kind), S_OK);
        EXPECT_EQ(kind, kinds[i]);
        LONG position = -1;
        EXPECT_EQ(marks->get_Position(i, &position), S_OK);
        EXPECT_EQ(position, built.fieldPositions[size_t(i)]);
        WCHAR c = 0;
        main->get_Char(position, &c);
        // The three marks are the control characters 0x13, 0x14 and 0x15 in the text, in the order
        // begin, separator, end, so the index gives the expected character directly.
        EXPECT_EQ(c, WCHAR(0x13 + i));
    }
    Held<TxioFieldMark> begin, end;
    marks->get_FieldMark(0, &begin);
    marks->get_FieldMark(2, &end);
    // Starts with a type other than the expected one, so a getter that succeeds without writing
    // its result cannot pass. The other variables filled by getters start with impossible values
    // for the same reason.
    TxioFieldType type = txioFltKeyword;
    EXPECT_EQ(begin->get_FieldType(&type), S_OK);
    EXPECT_EQ(type, 33);
    LONG locked = -1;
    // The lock passed to MarkFieldBegin is found on the end mark. The flag read from the begin
    // mark comes from the bits of its type instead: 33 is binary 100001, where bit 4 is 0, so it
    // reads as unlocked.
    EXPECT_EQ(end->get_LockFlag(&locked), S_OK);
    EXPECT_EQ(locked, 1);  // the field was begun locked
    EXPECT_EQ(begin->get_LockFlag(&locked), S_OK);
    EXPECT_EQ(locked, 0);  // bit 4 of type 33 is clear

    // Shapes: the inline picture and the floating shape, by position, with their size, place, id and type.
    Held<TxioEmbShapes> pictures;
    ASSERT_EQ(main->get_EmbShapes(&pictures), S_OK);
    ASSERT_EQ(pictures->get_count(&n), S_OK);
    EXPECT_EQ(n, 1);
    Held<DgioShape> picture;
    // The lookup goes by character position and not by index. The inline picture is in this
    // collection only and the floating shape in the drawings only, which is why each is expected
    // to count one.
    ASSERT_EQ(pictures->GetShapeByCP(built.pictureCp, &picture), S_OK);
    LONG width = 0, height = 0, at = -1;
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    EXPECT_EQ(picture->get_Height(&height), S_OK);
    EXPECT_EQ(ShapeCp(picture.p, &at), S_OK);
    EXPECT_EQ(std::vector<LONG>({width, height, at}), std::vector<LONG>({720, 360, built.pictureCp}));
    DgioShapeType shapeType = DgioShapeType(0);
    EXPECT_EQ(picture->get_ShapeType(&shapeType), S_OK);
    EXPECT_EQ(int(shapeType), 75);  // a picture frame
    WCHAR c = 0;
    main->get_Char(built.pictureCp, &c);
    EXPECT_EQ(c, WCHAR(0x01));

    Held<TxioDrawings> drawings;
    ASSERT_EQ(main->get_Drawings(&drawings), S_OK);
    ASSERT_EQ(drawings->get_count(&n), S_OK);
    EXPECT_EQ(n, 1);
    Held<DgioShape> floating;
    // Asked for the picture's position, where no floating shape is anchored. The lookup moves
    // forward to the anchor at shapeCp and still succeeds, so a caller can use it to find the
    // first drawing from a position on.
    ASSERT_EQ(drawings->GetShapeByCP(built.pictureCp, &floating), S_OK);  // the next anchor
    UINT id = 0;
    EXPECT_EQ(floating->get_Id(&id), S_OK);
    EXPECT_EQ(id, built.shapeId);
    EXPECT_EQ(floating->get_ShapeType(&shapeType), S_OK);
    EXPECT_EQ(int(shapeType), 1);
    TxioShapeAnchor placed{};
    EXPECT_EQ(floating->get_TxClientAnchor(&placed), S_OK);
    // Compares the four edges and the wrap mode. The two reference frames and the wrap type of the
    // anchor are not checked here.
    EXPECT_EQ(std::vector<LONG>({placed.xaLeft, placed.yaTop, placed.xaRight, placed.yaBottom, LONG(placed.wrapMode)}),
              std::vector<LONG>({1440, 720, 2880, 1440, 3}));
    main->get_Char(built.shapeCp, &c);
    EXPECT_EQ(c, WCHAR(0x08));

    // Bookmarks by story, and the protected range, are checked with their items below; here the per-story
    // filing: the footnote's bookmark is in the footnote view only.
    Held<TxioBookmarks> noteBookmarks;
    ASSERT_EQ(footnoteView->get_Bookmarks(&noteBookmarks), S_OK);
    ASSERT_EQ(noteBookmarks->get_count(&n), S_OK);
    EXPECT_EQ(n, 1);
    Held<TxioBookmark> inNote;
    ASSERT_EQ(noteBookmarks->get_Bookmark(0, &inNote), S_OK);
    BSTR name = nullptr;
    EXPECT_EQ(inNote->get_Name(&name), S_OK);
    EXPECT_EQ(TakeString(name), u"InNote");
    TxioRange r{};
    EXPECT_EQ(inNote->get_Range(&r), S_OK);
    EXPECT_EQ(r, (TxioRange{0, 4}));
    Held<TxioBookmarks> mainBookmarks;
    // A made-up pointer is put in first, so that the null found afterwards proves that the failing
    // getter cleared it.
    mainBookmarks.p = reinterpret_cast<TxioBookmarks*>(0x10);
    EXPECT_EQ(main->get_Bookmarks(&mainBookmarks), E_FAIL);  // none in the main text
    EXPECT_EQ(mainBookmarks.p, nullptr);
}

// Calls a getter that hands out an object and releases the object.
template <class T, class Get>
HRESULT Released(Get get) {
    // Starts as null, so it is safe for both kinds of failing getter, those that clear the result
    // and those that leave it alone: in either case nothing is released. Only the result code is
    // handed on, which lets the tables below state a getter as one expression.
    T* out = nullptr;
    const HRESULT hr = get(&out);
    if (out != nullptr) out->Release();
    return hr;
}

// Every indexed getter of every collection at the first and the last index, one past the last and -1: the
// collections of runs and sections answer E_FAIL out of range, those of marks E_ACCESSDENIED.
TEST_F(StoryCollections, IndexEdgesOfEveryCollection) {
    BuildEveryStory(*this);
#ifndef TXIO_INPROC_SERVER
    const TxioProtrangeAttr readOnly{1, 0, 0};
    ASSERT_EQ(doc->NewProtRange(u"Guard", 1, 4, &readOnly, nullptr), S_OK);
#endif
    // Both bookmarks are made after the footnote has been left and count for the main story. With
    // the one inside the footnote filed elsewhere, the expected number is 2 and not 3. They
    // overlap, which is allowed.
    ASSERT_EQ(doc->NewBookmark(u"Mark", 2, 7, nullptr), S_OK);
    ASSERT_EQ(doc->NewBookmark(u"Other", 3, 9, nullptr), S_OK);
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    Held<TxioSections> sections;
    Held<TxioParagraphs> paragraphs;
    Held<TxioSpans> spans;
    Held<TxioBookmarks> bookmarks;
#ifndef TXIO_INPROC_SERVER
    Held<TxioProtRanges> ranges;
#endif
    Held<TxioAnnotations> comments;
    Held<TxioFootnotes> footnotes;
    Held<TxioEndnotes> endnotes;
    Held<TxioFieldMarks> marks;
    ASSERT_EQ(main->get_Sections(&sections), S_OK);
    ASSERT_EQ(main->get_Paragraphs(&paragraphs), S_OK);
    ASSERT_EQ(main->get_Spans(&spans), S_OK);
    ASSERT_EQ(main->get_Bookmarks(&bookmarks), S_OK);
#ifndef TXIO_INPROC_SERVER
    ASSERT_EQ(main->get_ProtRanges(&ranges), S_OK);
#endif
    ASSERT_EQ(main->get_Annotations(&comments), S_OK);
    ASSERT_EQ(main->get_Footnotes(&footnotes), S_OK);
    ASSERT_EQ(main->get_Endnotes(&endnotes), S_OK);
    ASSERT_EQ(main->get_Fields(&marks), S_OK);

    // Scratch targets for the getters that fill a range or a number. The lambdas below write to
    // them by reference, and the values are not looked at; this test is about result codes only.
    TxioRange r{};
    LONG v = 0;
    // One row per getter, so a collection with several getters appears more than once. An
    // expectedCount of -1 means the count is not compared, as for runs, whose number depends on
    // how the marks split the text. outOfRange is the code the getter must give for a bad index.
    const struct {
        const char* name;
        std::function<HRESULT(LONG*)> count;
        std::function<HRESULT(LONG)> get;
        LONG expectedCount;
        HRESULT outOfRange;
    } cases[] = {
        {"section data", [&](LONG* n) { return sections->get_count(n); },
         [&](LONG i) { return Released<TxioSectionFormatRo>([&](auto** o) { return sections->get_data(i, o); }); }, 2,
         E_FAIL},
        {"section range", [&](LONG* n) { return sections->get_count(n); },
         [&](LONG i) { return sections->get_Range(i, &r); }, 2, E_FAIL},
        {"paragraph data", [&](LONG* n) { return paragraphs->get_count(n); },
         [&](LONG i) { return Released<TxioParagraphFormatRo>([&](auto** o) { return paragraphs->get_data(i, o); }); },
         2, E_FAIL},
        {"paragraph merge", [&](LONG* n) { return paragraphs->get_count(n); },
         [&](LONG i) {
             // Without a style sheet the merge has no base to apply, but the index has to be
             // checked all the same.
             return Released<TxioParagraphFormatRo>(
                 [&](auto** o) { return paragraphs->get_MergeData(nullptr, i, &v, o); });
         },
         2, E_FAIL},
        {"paragraph range", [&](LONG* n) { return paragraphs->get_count(n); },
         [&](LONG i) { return paragraphs->get_Range(i, &r); }, 2, E_FAIL},
        {"span data", [&](LONG* n) { return spans->get_count(n); },
         [&](LONG i) { return Released<TxioSpanFormatRo>([&](auto** o) { return spans->get_data(i, o); }); }, -1,
         E_FAIL},
        {"span merge", [&](LONG* n) { return spans->get_count(n); },
         [&](LONG i) {
             return Released<TxioSpanFormatRo>([&](auto** o) { return spans->get_MergeData(nullptr, 0, i, o); });
         },
         -1, E_FAIL},
        {"span range", [&](LONG* n) { return spans->get_count(n); }, [&](LONG i) { return spans->get_Range(i, &r); },
         -1, E_FAIL},
        {"bookmark", [&](LONG* n) { return bookmarks->get_count(n); },
         [&](LONG i) { return Released<TxioBookmark>([&](auto** o) { return bookmarks->get_Bookmark(i, o); }); }, 2,
         E_ACCESSDENIED},
#ifndef TXIO_INPROC_SERVER
        {"protected range", [&](LONG* n) { return ranges->get_count(n); },
         [&](LONG i) { return Released<TxioProtRange>([&](auto** o) { return ranges->get_ProtRange(i, o); }); }, 1,
         E_ACCESSDENIED},
#endif
        {"comment", [&](LONG* n) { return comments->get_count(n); },
         [&](LONG i) { return Released<TxioAnnotation>([&](auto** o) { return comments->get_Annotation(i, o); }); }, 2,
         E_ACCESSDENIED},
        {"footnote", [&](LONG* n) { return footnotes->get_count(n); },
         [&](LONG i) { return Released<TxioFootnote>([&](auto** o) { return footnotes->get_Footnote(i, o); }); }, 2,
         E_ACCESSDENIED},
        {"endnote", [&](LONG* n) { return endnotes->get_count(n); },
         [&](LONG i) { return Released<TxioEndnote>([&](auto** o) { return endnotes->get_Endnote(i, o); }); }, 1,
         E_ACCESSDENIED},
        {"field mark", [&](LONG* n) { return marks->get_count(n); },
         [&](LONG i) { return Released<TxioFieldMark>([&](auto** o) { return marks->get_FieldMark(i, o); }); }, 3,
         E_ACCESSDENIED},
        {"field position", [&](LONG* n) { return marks->get_count(n); },
         [&](LONG i) { return marks->get_Position(i, &v); }, 3, E_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        LONG n = -7;
        ASSERT_EQ(c.count(&n), S_OK) << c.name;
        EXPECT_EQ(c.count(nullptr), E_INVALIDARG) << c.name;
        if (c.expectedCount >= 0) {
            EXPECT_EQ(n, c.expectedCount) << c.name;
        }
        // Stops the test if a collection is empty. Otherwise the last index, n - 1, would be -1
        // and the checks for a valid and for an invalid index would contradict each other.
        ASSERT_GT(n, 0) << c.name;
        EXPECT_EQ(c.get(0), S_OK) << c.name;
        EXPECT_EQ(c.get(n - 1), S_OK) << c.name;
        EXPECT_EQ(c.get(n), c.outOfRange) << c.name;
        EXPECT_EQ(c.get(-1), c.outOfRange) << c.name;
    }

    // Header and footer ranges: the odd header of the first section, the empty ones around it, none for a
    // section that recorded no header, and no type beyond the six.
    const struct {
        // The header story of the first section holds only the odd header, 0 to 5. A type stored
        // before it is empty at 0, as the even header, and one stored after it is empty at 5, as
        // the first-page footer. The types 6 and -1 lie just outside the valid ones.
        LONG section;
        LONG type;
        HRESULT hr;
        TxioRange range;
    } headers[] = {
        {0, txioOddHeader, S_OK, {0, 5}},
        {0, txioEvenHeader, S_OK, {0, 0}},
        {0, txioFirstFooter, S_OK, {5, 5}},
        {0, 6, E_FAIL, {0, 0}},
        {0, -1, E_FAIL, {0, 0}},
        {1, txioOddHeader, E_FAIL, {0, 0}},
        {2, txioOddHeader, E_FAIL, {7, 7}},
        {-1, txioOddHeader, E_FAIL, {7, 7}},
    };
    for (const auto& h : headers) {
        // The start value {7, 7} tells two failures apart. For an existing section with a bad type
        // or no header the range is set to {0, 0}; for a section index that does not exist it is
        // left untouched.
        TxioRange got{7, 7};
        EXPECT_EQ(sections->get_HeaderFooterRange(h.section, static_cast<TxioHeaderFooterType>(h.type), &got), h.hr)
            << h.section << "/" << h.type;
        EXPECT_EQ(got, h.range) << h.section << "/" << h.type;
    }
}

// Runs at the ends of a story: the last run of a story still being built covers the text up to the
// story's end, and a run that begins at the end (properties set after the last character) is counted,
// lies outside the text and has no properties, without reading a block it does not have.
// The last section is open until Finalize closes the text: its range ends where it begins, then at the
// length Finalize found, until the next Finalize.
TEST_F(StoryCollections, TheLastSectionEndsAtTheLastFinalize) {
    Held<TxioSectionFormat> format;
    factory->get_SectionFormat(&format);
    ASSERT_EQ(doc->NewSection(format.p), S_OK);
    AddText(u"abc\r");
    ASSERT_EQ(doc->NewSection(format.p), S_OK);
    AddText(u"de\r");
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    // One collection is used to the end of the test. Its answers change with the document, so
    // section ends are looked up at each call and not fixed when the collection is made.
    Held<TxioSections> sections;
    ASSERT_EQ(main->get_Sections(&sections), S_OK);
    const auto range = [&](LONG i) {
        TxioRange r{-1, -1};
        EXPECT_EQ(sections->get_Range(i, &r), S_OK);
        return r;
    };
    EXPECT_EQ(range(0), (TxioRange{0, 4}));
    // The first section was closed at 4 by the start of the second. The second already holds "de"
    // and its mark, yet reads as empty until Finalize: then 4 + 3 = 7, and after "f" and its mark
    // 9, but only once Finalize has run again.
    EXPECT_EQ(range(1), (TxioRange{4, 4}));
    ASSERT_EQ(doc->Finalize(), S_OK);
    EXPECT_EQ(range(1), (TxioRange{4, 7}));
    AddText(u"f\r");
    EXPECT_EQ(range(1), (TxioRange{4, 7}));
    ASSERT_EQ(doc->Finalize(), S_OK);
    EXPECT_EQ(range(1), (TxioRange{4, 9}));
}

TEST_F(StoryCollections, RunsAtTheEndsOfAStory) {
    Held<TxioParagraphFormat> indented;
    factory->get_ParagraphFormat(&indented);
    indented->put_LeftIndent(360);
    Held<TxioSpanFormat> bold;
    factory->get_SpanFormat(&bold);
    bold->put_Bold(1);
    doc->NewNormalParagraph();
    doc->NewNormalSpan();
    AddText(u"abc");
    // The view is taken once and used throughout, while the collections are made anew where the
    // text has grown. The view follows the story; a collection of runs keeps the end it found when
    // it was made.
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    {
        Held<TxioSpans> spans;
        ASSERT_EQ(main->get_Spans(&spans), S_OK);
        TxioRange r{};
        // No later run marks the end of run 0 yet, so its end comes from the length of the story,
        // which is 3 at this moment.
        EXPECT_EQ(spans->get_Range(0, &r), S_OK);
        EXPECT_EQ(r, (TxioRange{0, 3}));
    }
    AddText(u"\r");
    doc->NewParagraph(indented.p);
    // The new paragraph and the new run begin at 4, where the text also ends. They have properties
    // but no character, and the collections made next have a window of 0 to 4.
    doc->NewSpan(bold.p);
    Held<TxioParagraphs> paragraphs;
    Held<TxioSpans> spans;
    ASSERT_EQ(main->get_Paragraphs(&paragraphs), S_OK);
    ASSERT_EQ(main->get_Spans(&spans), S_OK);
    Held<TxioStyleSheet> sheet;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);

    LONG n = 0;
    ASSERT_EQ(paragraphs->get_count(&n), S_OK);
    ASSERT_EQ(n, 2);
    TxioRange r{};
    EXPECT_EQ(paragraphs->get_Range(0, &r), S_OK);
    EXPECT_EQ(r, (TxioRange{0, 4}));
    EXPECT_EQ(paragraphs->get_Range(1, &r), S_OK);
    // The call succeeds, because index 1 is within the count; {-1, -1} is how a run outside the
    // window is reported. An index past the count would be answered with E_FAIL instead.
    EXPECT_EQ(r, (TxioRange{-1, -1}));
    Held<TxioParagraphFormatRo> trailing, merged;
    ASSERT_EQ(paragraphs->get_data(1, &trailing), S_OK);
    LONG indent = 0;
    // The format object is handed out, but it is empty: the indent of 360 given to this paragraph
    // does not show, since the run lies outside the window.
    EXPECT_EQ(trailing->get_LeftIndent(&indent), E_FAIL);
    LONG istd = -1;
    // The merge follows the same rule. It succeeds with style index 0, which replaces the -1 set
    // above, and the merged record carries no indent either.
    ASSERT_EQ(paragraphs->get_MergeData(sheet.p, 1, &istd, &merged), S_OK);
    EXPECT_EQ(istd, 0);
    EXPECT_EQ(merged->get_LeftIndent(&indent), E_FAIL);

    ASSERT_EQ(spans->get_count(&n), S_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(spans->get_Range(1, &r), S_OK);
    EXPECT_EQ(r, (TxioRange{-1, -1}));
    Held<TxioSpanFormatRo> trailingSpan;
    ASSERT_EQ(spans->get_MergeData(sheet.p, 0, 1, &trailingSpan), S_OK);
    LONG isBold = 0;
    EXPECT_EQ(trailingSpan->get_Bold(&isBold), E_FAIL);

    // Text written after the collections were made is past their window: the new run is counted and read
    // as outside.
    AddText(u"de");
    EXPECT_EQ(spans->get_Range(1, &r), S_OK);
    EXPECT_EQ(r, (TxioRange{-1, -1}));
    // A collection made now has a window up to 6, so the same run reads as 4 to 6. Code that
    // writes and reads in turn has to ask for the collection again after adding text.
    Held<TxioSpans> fresh;
    ASSERT_EQ(main->get_Spans(&fresh), S_OK);
    EXPECT_EQ(fresh->get_Range(1, &r), S_OK);
    EXPECT_EQ(r, (TxioRange{4, 6}));
}

// A style sheet of the host's own: it records what the span collection asks of it and answers nothing.
class RecordingStyleSheet final : public CTxioBase<TxioStyleSheet> {
public:
    std::vector<std::vector<LONG>> calls;  // {1, istdPara} for AtPStyle, {2, istdChpx, istdPara} for All, {3, istd}

    // The methods that answer E_NOTIMPL leave no entry in calls. The list compared in the test
    // therefore shows only the three lookups that are recorded.
    HRESULT STDMETHODCALLTYPE get_count(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Style(LPCWSTR, TxioStyle**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Item(LONG, TxioStyle**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Add(TxioStyle**, LPCWSTR, TxioStyleType, TxioBuiltinStyle) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedChpx(TxioSpanFormatRo**, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxEx(TxioSpanFormatRo**, LONG, TxioSpanFormatRo*) override {
        return E_NOTIMPL;
    }
    // Success with a null record is one of the two ways a host's sheet can have nothing to offer.
    // The caller has to test the pointer and not just the result code.
    HRESULT STDMETHODCALLTYPE get_MergedPapx(TxioParagraphFormatRo** prop, LONG istd) override {
        calls.push_back({3, istd});
        *prop = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_MergedChpxAtPStyle(TxioSpanFormatRo** prop, LONG istdPara) override {
        calls.push_back({1, istdPara});
        *prop = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DefaultFont(LONG, UINT*) override { return E_NOTIMPL; }
    // The other way: a failure with a null record. The merge of a run with a character style meets
    // this one, and the merge of a run without meets the null success above.
    HRESULT STDMETHODCALLTYPE get_MergedChpxAll(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) override {
        calls.push_back({2, istdChpx, istdPara});
        *prop = nullptr;
        return E_FAIL;
    }
};

// Reading in the context of a style: the paragraph's style index and the style's merged record as the
// base (a character-unit indent of the style hides the paragraph's twips indent); a run's character style
// chooses what the sheet is asked; a sheet that answers nothing or fails gives the run's own properties.
TEST_F(StoryCollections, MergeDataReadsInTheContextOfAStyle) {
    Held<TxioStyleSheet> sheet;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    Held<TxioStyle> style;
    ASSERT_EQ(sheet->Add(&style, u"Wide", txioParagraphStyle), S_OK);
    LONG wide = 0;
    style->get_Index(&wide);
    Held<TxioParagraphFormat> styleFormat, paragraph;
    factory->get_ParagraphFormat(&styleFormat);
    // The style's indent is in character units and the paragraph's own, set below, in twips. The
    // two are different properties of the same edge, and the merged reading lets the first hide
    // the second.
    styleFormat->put_CharacterUnitLeftIndent(200);
    ASSERT_EQ(style->put_format(1, styleFormat.p), S_OK);
    factory->get_ParagraphFormat(&paragraph);
    paragraph->put_StyleId(wide);
    paragraph->put_LeftIndent(720);
    Held<TxioSpanFormat> styled, bold;
    factory->get_SpanFormat(&styled);
    // Gives the second run a character style, while the first run has only a direct property. That
    // difference decides which of the two lookups the collection makes on the sheet.
    styled->put_StyleId(10);
    factory->get_SpanFormat(&bold);
    bold->put_Bold(1);
    doc->NewParagraph(paragraph.p);
    doc->NewSpan(bold.p);
    AddText(u"ab");
    doc->NewSpan(styled.p);
    AddText(u"cd\r");

    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    Held<TxioParagraphs> paragraphs;
    ASSERT_EQ(main->get_Paragraphs(&paragraphs), S_OK);
    LONG indent = 0, istd = -1;
    {
        // The control case: read without any style context, the paragraph's own indent of 720 is
        // there. Its absence after the merge is thus due to the style.
        Held<TxioParagraphFormatRo> own;
        ASSERT_EQ(paragraphs->get_data(0, &own), S_OK);
        EXPECT_EQ(own->get_LeftIndent(&indent), S_OK);
        EXPECT_EQ(indent, 720);
    }
    {
        Held<TxioParagraphFormatRo> merged;
        ASSERT_EQ(paragraphs->get_MergeData(sheet.p, 0, &istd, &merged), S_OK);
        EXPECT_EQ(istd, wide);
        EXPECT_EQ(merged->get_LeftIndent(&indent), E_FAIL);
        EXPECT_EQ(merged->get_CharacterUnitLeftIndent(&indent), E_FAIL);  // the style's value is not copied
    }
    {
        // With no sheet there is no base that could hide the indent, so it is readable again. The
        // style index is still reported, because it comes from the paragraph itself; istd is reset
        // first to prove that it is written.
        Held<TxioParagraphFormatRo> alone;
        istd = -1;
        ASSERT_EQ(paragraphs->get_MergeData(nullptr, 0, &istd, &alone), S_OK);
        EXPECT_EQ(istd, wide);
        EXPECT_EQ(alone->get_LeftIndent(&indent), S_OK);
    }

    // Held by hand and not in a Held, because the test needs the class itself to read calls. The
    // Release at the end must come after that comparison, as it may destroy the object.
    auto* host = new RecordingStyleSheet;
    Held<TxioSpans> spans;
    ASSERT_EQ(main->get_Spans(&spans), S_OK);
    for (LONG i = 0; i < 2; ++i) {
        Held<TxioSpanFormatRo> f;
        // The paragraph style 5 is passed in by the caller and handed on to the sheet as it is.
        // Run 0 stays bold although the sheet returned nothing, and run 1 succeeds although the
        // sheet failed.
        ASSERT_EQ(spans->get_MergeData(host, 5, i, &f), S_OK);
        LONG isBold = 0;
        EXPECT_EQ(f->get_Bold(&isBold), i == 0 ? S_OK : E_FAIL);
    }
    {
        Held<TxioParagraphFormatRo> f;
        // A null pointer for the style index is accepted when the caller does not need it. The
        // indent is readable since the sheet supplied no style record to hide it.
        ASSERT_EQ(paragraphs->get_MergeData(host, 0, nullptr, &f), S_OK);
        EXPECT_EQ(f->get_LeftIndent(&indent), S_OK);
    }
    // Exactly one lookup per merge, in call order: run 0 without a character style asks {1, 5},
    // run 1 with style 10 asks {2, 10, 5}, and the paragraph asks with its own style index.
    EXPECT_EQ(host->calls, (std::vector<std::vector<LONG>>{{1, 5}, {2, 10, 5}, {3, wide}}));
    host->Release();
}

// The items of bookmarks and protected ranges: a bookmark's bounds change the item only, a protected
// range's attributes change the document.
TEST_F(StoryCollections, BookmarkAndProtectedRangeItems) {
    AddText(u"0123456789\r");
    Held<TxioBookmark> made;
    ASSERT_EQ(doc->NewBookmark(u"A", 2, 7, &made), S_OK);
    ASSERT_TRUE(made);
    BSTR name = nullptr;
    EXPECT_EQ(made->get_Name(&name), S_OK);
    EXPECT_EQ(TakeString(name), u"A");
    EXPECT_EQ(made->get_Name(nullptr), E_INVALIDARG);

    // The steps run in order on one item, so each row starts from the range the row before it
    // left, and inserting or moving a row changes the later ones. A refused step repeats the
    // earlier range, since nothing may be changed halfway.
    const struct {
        const char* step;
        std::function<HRESULT(TxioBookmark*)> put;
        HRESULT hr;
        TxioRange after;
    } bookmarkPuts[] = {
        {"start past the end", [](TxioBookmark* b) { return b->put_Start(8); }, E_INVALIDARG, {2, 7}},
        {"negative start", [](TxioBookmark* b) { return b->put_Start(-1); }, E_INVALIDARG, {2, 7}},
        {"start at the end", [](TxioBookmark* b) { return b->put_Start(7); }, S_OK, {7, 7}},
        {"end before the start", [](TxioBookmark* b) { return b->put_End(6); }, E_INVALIDARG, {7, 7}},
        {"range reversed",
         [](TxioBookmark* b) {
             return b->put_Range({5, 3});
         },
         E_INVALIDARG,
         {7, 7}},
        {"range",
         [](TxioBookmark* b) {
             return b->put_Range({2, 7});
         },
         S_OK,
         {2, 7}},
        {"negative end, unsigned the largest", [](TxioBookmark* b) { return b->put_End(-1); }, S_OK, {2, -1}},
    };
    // The bounds are compared as unsigned numbers. A start of -1 is then far above the end 7 and
    // refused, while an end of -1 is above any start and accepted. A start equal to the end is
    // allowed and makes an empty range.
    for (const auto& p : bookmarkPuts) {
        EXPECT_EQ(p.put(made.p), p.hr) << p.step;
        TxioRange r{};
        EXPECT_EQ(made->get_Range(&r), S_OK);
        EXPECT_EQ(r, p.after) << p.step;
    }
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    Held<TxioBookmarks> bookmarks;
    ASSERT_EQ(main->get_Bookmarks(&bookmarks), S_OK);
    Held<TxioBookmark> again;
    // A new item read from the document still has 2 to 7, although the first item ended at {2,
    // -1}. Changing an item's bounds is no way to move the bookmark in the document.
    ASSERT_EQ(bookmarks->get_Bookmark(0, &again), S_OK);
    TxioRange kept{};
    EXPECT_EQ(again->get_Range(&kept), S_OK);
    EXPECT_EQ(kept, (TxioRange{2, 7}));

#ifndef TXIO_INPROC_SERVER
    const TxioProtrangeAttr none{0, 0, 0};
    Held<TxioProtRange> range;
    ASSERT_EQ(doc->NewProtRange(u"P", 2, 7, &none, &range), S_OK);
    // Applied in order to one item like the bookmark steps, but with signed bounds: here a
    // negative end is refused as well, where a bookmark takes it.
    const struct {
        const char* step;
        std::function<HRESULT(TxioProtRange*)> put;
        HRESULT hr;
        TxioRange after;
    } rangePuts[] = {
        {"negative end", [](TxioProtRange* p) { return p->put_End(-1); }, E_INVALIDARG, {2, 7}},
        {"negative start", [](TxioProtRange* p) { return p->put_Start(-1); }, E_INVALIDARG, {2, 7}},
        {"start past the end", [](TxioProtRange* p) { return p->put_Start(8); }, E_INVALIDARG, {2, 7}},
        {"end before the start", [](TxioProtRange* p) { return p->put_End(1); }, E_INVALIDARG, {2, 7}},
        {"end", [](TxioProtRange* p) { return p->put_End(9); }, S_OK, {2, 9}},
        {"start", [](TxioProtRange* p) { return p->put_Start(9); }, S_OK, {9, 9}},
        {"range reversed",
         [](TxioProtRange* p) {
             return p->put_Range({4, 3});
         },
         E_INVALIDARG,
         {9, 9}},
        {"range",
         [](TxioProtRange* p) {
             return p->put_Range({1, 3});
         },
         S_OK,
         {1, 3}},
    };
    // Reads the bounds both as a pair and one by one, so the three getters have to agree after
    // every step, accepted or refused.
    for (const auto& p : rangePuts) {
        EXPECT_EQ(p.put(range.p), p.hr) << p.step;
        TxioRange r{};
        LONG start = -9, end = -9;
        EXPECT_EQ(range->get_Range(&r), S_OK);
        EXPECT_EQ(range->get_Start(&start), S_OK);
        EXPECT_EQ(range->get_End(&end), S_OK);
        EXPECT_EQ(r, p.after) << p.step;
        EXPECT_EQ((TxioRange{start, end}), p.after) << p.step;
    }
    const TxioProtrangeAttr hidden{1, 1, 0};
    EXPECT_EQ(range->put_prop(nullptr), E_INVALIDARG);
    EXPECT_EQ(range->put_prop(&hidden), S_OK);
    Held<TxioProtRanges> ranges;
    ASSERT_EQ(main->get_ProtRanges(&ranges), S_OK);
    Held<TxioProtRange> listed;
    // A second item, taken from the document, shows the attributes set through the first. They are
    // shared, whereas the bounds, moved to {1, 3} on the first item, are each item's own.
    ASSERT_EQ(ranges->get_ProtRange(0, &listed), S_OK);
    TxioProtrangeAttr a{9, 9, 9};
    EXPECT_EQ(listed->get_prop(&a), S_OK);
    EXPECT_EQ(std::vector<LONG>({a.readonly, a.hiden, a.unprint}), std::vector<LONG>({1, 1, 0}));
    EXPECT_EQ(listed->get_Range(&kept), S_OK);
    EXPECT_EQ(kept, (TxioRange{2, 7}));  // the document keeps the range's bounds
    name = nullptr;
    EXPECT_EQ(listed->get_Name(&name), S_OK);
    EXPECT_EQ(TakeString(name), u"P");
    // Looks past the interfaces into the writer's model, at the first entry of the main story, to
    // show that the attribute has reached the record itself and not only the items.
    const RangeEntry* saved = writer->model().protRanges->byStory[0][0];
    EXPECT_EQ(saved->attributes->hiden, 1);
#endif
    // The bookmark's record still ends at 7, though the last step above set the end of the item to
    // -1.
    EXPECT_EQ(writer->model().bookmarks->byStory[0][0]->end, 7);
}

// Collections over stories without marks, and collections and items a host keeps after the document is
// closed by its save: they read as empty (or refuse what needs the document's records) and never reach
// the freed stories.
TEST_F(StoryCollections, EmptyStoriesAndCollectionsKeptPastTheSave) {
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    LONG n = -1;
    // An empty main story: every collection counts nothing; those of marks the story has no table for are
    // refused (the bookmark and shape getters with a null out pointer, the others leave it alone).
    auto counts = [&](const char* when) {
        Held<TxioParagraphs> paragraphs;
        Held<TxioSpans> spans;
        Held<TxioSections> sections;
        Held<TxioFootnotes> footnotes;
        Held<TxioEndnotes> endnotes;
        Held<TxioAnnotations> comments;
        ASSERT_EQ(main->get_Paragraphs(&paragraphs), S_OK);
        ASSERT_EQ(main->get_Spans(&spans), S_OK);
        ASSERT_EQ(main->get_Sections(&sections), S_OK);
        ASSERT_EQ(main->get_Footnotes(&footnotes), S_OK);
        ASSERT_EQ(main->get_Endnotes(&endnotes), S_OK);
        ASSERT_EQ(main->get_Annotations(&comments), S_OK);
        // Starts at -1, so a count that was never written differs from the 0 expected of an empty
        // story.
        LONG c[6] = {-1, -1, -1, -1, -1, -1};
        paragraphs->get_count(&c[0]);
        spans->get_count(&c[1]);
        sections->get_count(&c[2]);
        footnotes->get_count(&c[3]);
        endnotes->get_count(&c[4]);
        comments->get_count(&c[5]);
        EXPECT_EQ(std::vector<LONG>(c, c + 6), std::vector<LONG>(6, 0)) << when;
        TxioRange r{};
        EXPECT_EQ(paragraphs->get_Range(0, &r), E_FAIL) << when;
        EXPECT_EQ(Released<TxioFootnote>([&](auto** o) { return footnotes->get_Footnote(0, o); }), E_ACCESSDENIED);
    };
    counts("new document");
    // Tells a result that was set to null from one that was left alone. It is never used as an
    // object, which is why these are plain pointers and not Held ones that would release it.
    void* const sentinel = reinterpret_cast<void*>(0x10);
    TxioBookmarks* bookmarks = static_cast<TxioBookmarks*>(sentinel);
#ifndef TXIO_INPROC_SERVER
    TxioProtRanges* ranges = static_cast<TxioProtRanges*>(sentinel);
#endif
    TxioFieldMarks* fields = static_cast<TxioFieldMarks*>(sentinel);
    TxioDrawings* drawings = static_cast<TxioDrawings*>(sentinel);
    TxioEmbShapes* shapes = static_cast<TxioEmbShapes*>(sentinel);
    EXPECT_EQ(main->get_Bookmarks(&bookmarks), E_FAIL);
    EXPECT_EQ(bookmarks, nullptr);
#ifndef TXIO_INPROC_SERVER
    EXPECT_EQ(main->get_ProtRanges(&ranges), E_FAIL);
    EXPECT_EQ(ranges, sentinel);
#endif
    EXPECT_EQ(main->get_Fields(&fields), E_FAIL);
    EXPECT_EQ(fields, sentinel);
    EXPECT_EQ(main->get_Drawings(&drawings), E_FAIL);
    EXPECT_EQ(drawings, sentinel);
    EXPECT_EQ(main->get_EmbShapes(&shapes), E_FAIL);
    EXPECT_EQ(shapes, nullptr);
    EXPECT_EQ(main->get_Paragraphs(nullptr), E_INVALIDARG);
    EXPECT_EQ(main->get_Bookmarks(nullptr), E_INVALIDARG);
    EXPECT_EQ(main->get_Footnotes(nullptr), E_INVALIDARG);

    // The collections of the main story only are refused in a note.
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    Held<TxioSubDocument> note;
    note.p = View(txioSubdocFootnote);
    EXPECT_EQ(Released<TxioSections>([&](auto** o) { return note->get_Sections(o); }), E_FAIL);
    EXPECT_EQ(Released<TxioAnnotations>([&](auto** o) { return note->get_Annotations(o); }), E_FAIL);
    EXPECT_EQ(Released<TxioFootnotes>([&](auto** o) { return note->get_Footnotes(o); }), E_FAIL);
    EXPECT_EQ(Released<TxioEndnotes>([&](auto** o) { return note->get_Endnotes(o); }), E_FAIL);
    EXPECT_EQ(Released<TxioDrawings>([&](auto** o) { return note->get_Drawings(o); }), E_FAIL);
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);

    // Collections and items kept across the save.
    BuildEveryStory(*this);
#ifndef TXIO_INPROC_SERVER
    const TxioProtrangeAttr none{0, 0, 0};
    Held<TxioProtRange> range;
    ASSERT_EQ(doc->NewProtRange(u"Guard", 1, 4, &none, &range), S_OK);
#endif
    Held<TxioBookmark> bookmark;
    ASSERT_EQ(doc->NewBookmark(u"Mark", 2, 7, &bookmark), S_OK);
    Held<TxioCellFormat> cell;
    factory->get_CellFormat(&cell);
    // Table calls nest: the table is started, then a row, then a cell, and only then the text,
    // whose paragraph mark closes the cell's content. One object of each level, tables, table and
    // row, is kept for the checks after the save.
    ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
    ASSERT_EQ(doc->NewRow(nullptr), S_OK);
    ASSERT_EQ(doc->NewCell(cell.p, nullptr, 0), S_OK);
    AddText(u"cell\r");
    ASSERT_EQ(doc->EndTable(), S_OK);
    Held<TxioTables> tables;
    Held<TxioTable> table;
    Held<TxioRow> row;
    ASSERT_EQ(main->get_Tables(&tables), S_OK);
    ASSERT_EQ(tables->get_Table(0, &table), S_OK);
    ASSERT_EQ(table->get_Row(0, &row), S_OK);
    Held<TxioParagraphs> paragraphs;
    Held<TxioSpans> spans;
    Held<TxioSections> sections;
    Held<TxioBookmarks> keptBookmarks;
#ifndef TXIO_INPROC_SERVER
    Held<TxioProtRanges> keptRanges;
#endif
    Held<TxioAnnotations> comments;
    Held<TxioFootnotes> footnotes;
    Held<TxioFieldMarks> marks;
    Held<TxioAnnotation> comment;
    ASSERT_EQ(main->get_Paragraphs(&paragraphs), S_OK);
    ASSERT_EQ(main->get_Spans(&spans), S_OK);
    ASSERT_EQ(main->get_Sections(&sections), S_OK);
    ASSERT_EQ(main->get_Bookmarks(&keptBookmarks), S_OK);
#ifndef TXIO_INPROC_SERVER
    ASSERT_EQ(main->get_ProtRanges(&keptRanges), S_OK);
#endif
    ASSERT_EQ(main->get_Annotations(&comments), S_OK);
    ASSERT_EQ(main->get_Footnotes(&footnotes), S_OK);
    ASSERT_EQ(main->get_Fields(&marks), S_OK);
    ASSERT_EQ(comments->get_Annotation(0, &comment), S_OK);
    // From here on the document's stories are gone, while the test still holds the objects above.
    // The order is the point of the test: whatever is kept must have been obtained before this
    // call.
    ASSERT_EQ(writer->Save(), S_OK);

    // The entry for protected ranges comes last, so the number printed on a failure means the same
    // collection whether or not that entry is compiled in. One entry asks the kept view for a new
    // table collection, as views outlive the save too.
    const std::vector<std::function<HRESULT(LONG*)>> kept = {
        [&](LONG* c) { return paragraphs->get_count(c); },
        [&](LONG* c) { return spans->get_count(c); },
        [&](LONG* c) { return sections->get_count(c); },
        [&](LONG* c) { return keptBookmarks->get_count(c); },
        [&](LONG* c) { return comments->get_count(c); },
        [&](LONG* c) { return footnotes->get_count(c); },
        [&](LONG* c) { return marks->get_count(c); },
        [&](LONG* c) { return tables->get_count(c); },
        [&](LONG* c) { return table->get_count(c); },
        [&](LONG* c) { return row->get_count(c); },
        [&](LONG* c) {
            Held<TxioTables> again;
            const HRESULT hr = main->get_Tables(&again);
            return hr == S_OK ? again->get_count(c) : hr;
        },
#ifndef TXIO_INPROC_SERVER
        [&](LONG* c) { return keptRanges->get_count(c); },
#endif
    };
    for (size_t i = 0; i < kept.size(); ++i) {
        n = -1;
        // A closed document is no error for a count: it succeeds and gives 0, so a host's loop
        // over a kept collection simply ends.
        EXPECT_EQ(kept[i](&n), S_OK) << i;
        EXPECT_EQ(n, 0) << i;
    }
    TxioRange r{};
    // With a count of 0 even index 0 is out of range, and the codes are those of a live document:
    // E_FAIL for runs, sections and tables, E_ACCESSDENIED for bookmarks and field marks.
    EXPECT_EQ(spans->get_Range(0, &r), E_FAIL);
    EXPECT_EQ(Released<TxioParagraphFormatRo>([&](auto** o) { return paragraphs->get_data(0, o); }), E_FAIL);
    EXPECT_EQ(Released<TxioSectionFormatRo>([&](auto** o) { return sections->get_data(0, o); }), E_FAIL);
    EXPECT_EQ(Released<TxioBookmark>([&](auto** o) { return keptBookmarks->get_Bookmark(0, o); }), E_ACCESSDENIED);
    EXPECT_EQ(marks->get_Position(0, &n), E_ACCESSDENIED);
    EXPECT_EQ(tables->get_TableRange(0, &r), E_FAIL);
    EXPECT_EQ(Released<TxioTable>([&](auto** o) { return tables->get_Table(0, o); }), E_FAIL);
    EXPECT_EQ(Released<TxioRow>([&](auto** o) { return table->get_Row(0, o); }), E_FAIL);
    EXPECT_EQ(row->get_CellRange(0, &r), E_FAIL);
    LONG author = -1;
    TxioDate date{};
    // A comment item fetches author, date and range from the document's records at each call.
    // Nothing of these was copied when the item was made, so all three are refused now.
    EXPECT_EQ(comment->get_UserId(&author), E_ACCESSDENIED);
    EXPECT_EQ(comment->get_datetime(&date), E_ACCESSDENIED);
    EXPECT_EQ(comment->get_TxtRange(&r), E_ACCESSDENIED);
    // What an item copied still answers; the attributes it shared went with the document.
    BSTR name = nullptr;
#ifndef TXIO_INPROC_SERVER
    TxioProtrangeAttr a{};
    // Reading and writing the attributes both need the shared record and are refused, while the
    // name of the same item still answers.
    EXPECT_EQ(range->get_prop(&a), E_ACCESSDENIED);
    EXPECT_EQ(range->put_prop(&none), E_ACCESSDENIED);
    EXPECT_EQ(range->get_Name(&name), S_OK);
    EXPECT_EQ(TakeString(name), u"Guard");
#endif
    EXPECT_EQ(bookmark->get_Name(&name), S_OK);
    EXPECT_EQ(TakeString(name), u"Mark");
    // The bookmark item carries its own bounds as well as its name, so 2 to 7 is still there
    // without the document.
    EXPECT_EQ(bookmark->get_Range(&r), S_OK);
    EXPECT_EQ(r, (TxioRange{2, 7}));
}
}  // namespace
}  // namespace txio
