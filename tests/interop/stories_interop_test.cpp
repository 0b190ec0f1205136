// A document with headers and footers in two sections, footnotes and an endnote, comments by two
// authors, PAGE, NUMPAGES and HYPERLINK fields and bookmarks, saved to a .doc file and opened by LibreOffice,
// Apache POI, wvWare and antiword: each shows every story where it was built.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"

namespace txio {
namespace {

using namespace txio::interop;

// The cast copies nothing: the result points into the string passed in and is good for as long as
// that string lives. The callers here pass literals.
LPCWSTR L(const char16_t* s) { return reinterpret_cast<LPCWSTR>(s); }

// Writes one header or footer of the section that is open, so it has to follow that section's
// NewNormalSection. A failed ASSERT here leaves this helper alone and the caller runs on; the test
// stops later, at its HasFatalFailure check.
void Header(DocumentFile& d, TxioHeaderFooterType type, const std::u16string& text) {
    ASSERT_EQ(d.doc->EnterHeaderFooter(type), S_OK);
    d.Text(text);
    ASSERT_EQ(d.doc->LeaveHeaderFooter(), S_OK);
}

// Puts a note's reference at the current place in the body and its text in the note's own story.
// Whatever is written between the Enter and the Leave call goes to the note, so the two must match
// in kind and the body resumes after the Leave.
void Note(DocumentFile& d, bool endnote, const std::u16string& text) {
    ASSERT_EQ(endnote ? d.doc->EnterEndnote(0) : d.doc->EnterFootnote(0), S_OK);
    // The mark has to be the first thing in the note, before the space and the text.
    ASSERT_EQ(d.doc->AddFndEndMark(), S_OK);
    d.Text(u" " + text + u"\r");
    ASSERT_EQ(endnote ? d.doc->LeaveEndnote() : d.doc->LeaveFootnote(), S_OK);
}

// The covered words go into the body first. EnterAnnotation then takes their length and reaches
// back over them, so nothing may be written between the two: for "commented words" the length is
// 15.
void Comment(DocumentFile& d, LONG author, const std::u16string& covered, const std::u16string& text) {
    d.Text(covered);
    // The date counts days, with the time as a fraction of a day: 0.2125 of 1440 minutes is 306
    // minutes, or 05:06.
    ASSERT_EQ(d.doc->EnterAnnotation(author, 44259.2125, UINT(covered.size())), S_OK);  // 2021-03-04 05:06
    d.Text(text + u"\r");
    ASSERT_EQ(d.doc->LeaveAnnotation(), S_OK);
}

// A field is three marks with two texts between them: the instruction before the separator, the
// result after it. The result is stored as the caller gives it, so the "2" for NUMPAGES is a given
// text and not a count made here.
void Field(DocumentFile& d, TxioFieldType type, const std::u16string& instruction, const std::u16string& result) {
    ASSERT_EQ(d.doc->MarkFieldBegin(type, 0), S_OK);
    d.Text(instruction);
    ASSERT_EQ(d.doc->MarkFieldSeparator(), S_OK);
    d.Text(result);
    ASSERT_EQ(d.doc->MarkFieldEnd(), S_OK);
}

// Builds the document that the first test reads back. Its texts, their order and the bookmark
// positions are repeated in that test's expectations, so a change here needs the same change
// there.
void Build(const std::string& path) {
    DocumentFile d(path);
    TxioUsers* users = nullptr;
    ASSERT_EQ(d.doc->get_CommentUsers(&users), S_OK);
    // Add fills in the ids that Comment later passes as the author, so both users are added before
    // the first comment.
    LONG alice = -1, bob = -1;
    ASSERT_EQ(users->Add(L(u"Alice Example"), L(u"AE"), &alice), S_OK);
    ASSERT_EQ(users->Add(L(u"Bob Builder"), L(u"BB"), &bob), S_OK);

    ASSERT_EQ(d.doc->NewNormalSection(), S_OK);
    Header(d, txioOddHeader, u"First header");
    Header(d, txioOddFooter, u"First footer");
    d.Text(u"Intro of the document\r");
    // Positions 0 to 5, the end not included, cover "Intro" in "Intro of the document". The name
    // is also the target of the HYPERLINK with \l further down.
    ASSERT_EQ(d.doc->NewBookmark(L(u"Intro"), 0, 5, nullptr), S_OK);
    d.Text(u"Notes follow");
    Note(d, false, u"Footnote body one");
    d.Text(u" and");
    Note(d, false, u"Footnote body two");
    d.Text(u" and");
    Note(d, true, u"Endnote body");
    d.Text(u".\rSee ");
    Comment(d, alice, u"commented words", u"First remark");
    d.Text(u" and ");
    Comment(d, bob, u"more words", u"Second remark");
    d.Text(u".\rPage ");
    Field(d, txioFltPages, u" PAGE ", u"1");
    d.Text(u" of ");
    Field(d, txioFltNumPages, u" NUMPAGES ", u"2");
    d.Text(u" and a ");
    Field(d, txioFltHyperlink, u" HYPERLINK \"http://example.com/\" ", u"link");
    d.Text(u" here, ");
    Field(d, txioFltHyperlink, u" HYPERLINK \\l \"Intro\" ", u"back");
    d.Text(u" to the bookmark.\r");
    // The filler lengthens the body, as antiword refuses very short text.
    d.Text(Filler("First"));
    ASSERT_EQ(d.doc->NewNormalSection(), S_OK);
    Header(d, txioOddHeader, u"Second header");
    Header(d, txioOddFooter, u"Second footer");
    LONG at = 0;
    // Taken after the header and footer are closed and before the section's text is added, so it
    // is the position of the "S" of "Second" and at + 6 ends the bookmark right after that word.
    ASSERT_EQ(d.doc->get_CharacterPosition(&at), S_OK);
    d.Text(u"Second section text\r");
    ASSERT_EQ(d.doc->NewBookmark(L(u"Tail"), at, at + 6, nullptr), S_OK);
    d.Text(Filler("Second"));
    d.Save();
}

// The text of the body between the start predicate's node and the end predicate's node, in document
// order, leaving out the text of notes and comments.
template <class Start, class End>
std::string TextBetween(const pugi::xml_node& root, Start start, End end) {
    // Visits the nodes below the root depth first, which is document order. Text counts from the
    // node that meets the start predicate to the one that meets the end predicate. Without a start
    // the result is empty; without an end it runs to the end of the document.
    struct Walker : pugi::xml_tree_walker {
        Start s;
        End e;
        bool active = false, done = false;
        std::string text;
        Walker(Start a, End b) : s(a), e(b) {}
        bool for_each(pugi::xml_node& n) override {
            // Returning false ends the whole traversal, so nothing after the end node is looked
            // at.
            if (done) return false;
            if (n.type() == pugi::node_element) {
                if (!active && s(n))
                    active = true;
                else if (active && e(n))
                    done = true;
            } else if (active && n.type() == pugi::node_pcdata) {
                // Climbs through the ancestors until the null node above the document. An
                // annotation is itself a start node and its author, date and remark lie inside it,
                // so without this check they would come before the covered words.
                for (pugi::xml_node p = n.parent(); p; p = p.parent())
                    if (std::string(p.name()) == "office:annotation" || std::string(p.name()) == "text:note")
                        return true;
                text += n.value();
            }
            // True keeps the traversal going, also past elements that meet neither predicate.
            return true;
        }
    } w(start, end);
    // traverse is not a const member, so it is called on a copy of the handle; the tree itself is
    // not copied.
    pugi::xml_node r = root;
    r.traverse(w);
    return w.text;
}

// Joins the text at every depth below the node, so text split over spans comes out as one string.
std::string AllText(const pugi::xml_node& n) {
    std::string out;
    for (pugi::xpath_node t : n.select_nodes(".//text()")) out += t.node().value();
    return out;
}

// A missing attribute gives an empty string, the same as an empty one.
std::string NamedAttr(const pugi::xml_node& n, const char* attr) { return n.attribute(attr).value(); }

TEST(StoriesInterop, EveryStoryInFourReaders) {
    TempDir dir;
    const std::string path = dir.file("stories.doc");
    Build(path);
    // A fatal failure inside Build returns from Build alone; without this check the readers would
    // be run on a half-built file.
    if (::testing::Test::HasFatalFailure()) return;

    // LibreOffice
    ConvertResult fodt = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(fodt.ok) << fodt.error;
    pugi::xml_document x;
    // The default parse options drop text nodes that hold only whitespace, so indentation between
    // elements does not get into the exact comparisons below.
    ASSERT_TRUE(x.load_file(fodt.files.at(0).output.c_str()));
    const pugi::xml_node root = x.document_element();
    // The same output is loaded a second time: FlatOdt answers for page styles and paragraphs, the
    // plain tree for notes, comments, links and bookmarks.
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(fodt.files.at(0).output)) << odt.error();

    // Headers and footers on their sections' page styles.
    const std::vector<FlatOdt::PageStyle> pages = odt.page_styles();
    // The loop below pairs the first two page styles with the two sections by index, so at least
    // two must be there.
    ASSERT_GE(pages.size(), 2u);
    const char* expected[2][2] = {{"First header", "First footer"}, {"Second header", "Second footer"}};
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        // The XPath engine compares prefixed names such as style:name as plain strings, so no
        // namespaces need to be declared.
        const std::string q = "//style:master-page[@style:name='" + pages[s].master + "']";
        const pugi::xml_node master = root.select_node(q.c_str()).node();
        ASSERT_TRUE(master);
        EXPECT_EQ(AllText(master.child("style:header")), expected[s][0]);
        EXPECT_EQ(AllText(master.child("style:footer")), expected[s][1]);
    }

    // Notes at their references, in order.
    std::vector<std::string> footnotes, endnotes;
    for (pugi::xpath_node n : root.select_nodes("//text:note")) {
        // Reading the note-body child leaves out the citation, which is the note's number.
        const std::string body = AllText(n.node().child("text:note-body"));
        (NamedAttr(n.node(), "text:note-class") == "endnote" ? endnotes : footnotes).push_back(body);
    }
    ASSERT_EQ(footnotes.size(), 2u);
    EXPECT_NE(footnotes[0].find("Footnote body one"), std::string::npos);
    EXPECT_NE(footnotes[1].find("Footnote body two"), std::string::npos);
    ASSERT_EQ(endnotes.size(), 1u);
    EXPECT_NE(endnotes[0].find("Endnote body"), std::string::npos);
    const FlatOdt::Paragraph* notesParagraph = odt.find_paragraph("Notes follow");
    ASSERT_NE(notesParagraph, nullptr);
    // The three references add no characters of their own: "Notes follow", " and", " and" and "."
    // join to exactly this text.
    EXPECT_EQ(notesParagraph->text, "Notes follow and and.");

    // Comments with author, date, text and the words they cover.
    const struct {
        const char* creator;
        const char* text;
        const char* covered;
    } comments[] = {{"Alice Example", "First remark", "commented words"},
                    {"Bob Builder", "Second remark", "more words"}};
    const pugi::xpath_node_set annotations = root.select_nodes("//office:annotation");
    ASSERT_EQ(annotations.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const pugi::xml_node a = annotations[i].node();
        EXPECT_EQ(AllText(a.child("dc:creator")), comments[i].creator);
        // The first 16 characters reach to the minute; seconds are left out of the comparison.
        EXPECT_EQ(AllText(a.child("dc:date")).substr(0, 16), "2021-03-04T05:06");
        // A search and not an equality, since the annotation's text also holds its creator and
        // date.
        EXPECT_NE(AllText(a).find(comments[i].text), std::string::npos);
        const std::string name = NamedAttr(a, "office:name");
        // The name is what ties an annotation to its annotation-end, so an empty one would leave
        // the range without a sure end.
        ASSERT_FALSE(name.empty());
        // The start is this very node, the end the annotation-end of the same name, so each
        // comment is measured over its own range.
        const std::string covered = TextBetween(
            root, [&](const pugi::xml_node& n) { return n == a; },
            [&](const pugi::xml_node& n) {
                return std::string(n.name()) == "office:annotation-end" && NamedAttr(n, "office:name") == name;
            });
        EXPECT_EQ(covered, comments[i].covered);
    }

    // PAGE as a page number, NUMPAGES as the page count, HYPERLINK as a link to its target, with \l to the
    // bookmark.
    EXPECT_TRUE(root.select_node("//text:page-number"));
    EXPECT_TRUE(root.select_node("//text:page-count"));
    const pugi::xml_node link = root.select_node("//text:a[@xlink:href='http://example.com/']").node();
    ASSERT_TRUE(link);
    EXPECT_EQ(AllText(link), "link");
    // The \l switch makes the target a place in the document, shown as "#" and the bookmark's
    // name.
    const pugi::xml_node back = root.select_node("//text:a[@xlink:href='#Intro']").node();
    ASSERT_TRUE(back);
    EXPECT_EQ(AllText(back), "back");

    // Bookmarks over their text.
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"Intro", "Intro"}, {"Tail", "Second"}}) {
        SCOPED_TRACE(name);
        // Start and end are matched by name as well as by element, so another bookmark's end
        // cannot close the range.
        const std::string covered = TextBetween(
            root,
            [&](const pugi::xml_node& n) {
                return std::string(n.name()) == "text:bookmark-start" && NamedAttr(n, "text:name") == name;
            },
            [&](const pugi::xml_node& n) {
                return std::string(n.name()) == "text:bookmark-end" && NamedAttr(n, "text:name") == name;
            });
        EXPECT_EQ(covered, text);
    }

    // Apache POI: the story ranges, the fields and the bookmarks.
    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    // Gives the text of the first story with that name. The placeholder for an absent story holds
    // none of the searched texts, so the checks below fail on it.
    auto story = [&](const std::string& name) {
        for (const auto& [n, t] : poi.stories)
            if (n == name) return t;
        return std::string("<missing>");
    };
    // One range named "header" holds the headers and the footers of both sections, which is why a
    // footer is looked for in it too.
    EXPECT_NE(story("header").find("First header"), std::string::npos);
    EXPECT_NE(story("header").find("Second footer"), std::string::npos);
    EXPECT_NE(story("footnote").find("Footnote body two"), std::string::npos);
    EXPECT_NE(story("endnote").find("Endnote body"), std::string::npos);
    EXPECT_NE(story("comment").find("First remark"), std::string::npos);
    EXPECT_NE(story("comment").find("Second remark"), std::string::npos);
    std::vector<std::pair<std::string, int>> fields = poi.fields;  // POI lists them out of text order
    std::sort(fields.begin(), fields.end());
    // Four fields were built, two of them hyperlinks, so one type number comes twice. Comparing
    // the whole list also rules out a field too many or one outside the main text.
    EXPECT_EQ(fields,
              (std::vector<std::pair<std::string, int>>{{"main", 26}, {"main", 33}, {"main", 88}, {"main", 88}}));
    ASSERT_EQ(poi.bookmarks.size(), 2u);
    EXPECT_EQ(poi.bookmarks[0].name, "Intro");
    EXPECT_EQ(poi.bookmarks[0].start, 0);
    EXPECT_EQ(poi.bookmarks[0].end, 5);
    EXPECT_EQ(poi.bookmarks[1].name, "Tail");

    // wvWare and antiword: the main text in order.
    TextResult wv = wvware_text(path);
    ASSERT_TRUE(wv.ok) << wv.error;
    TextResult aw = antiword_text(path);
    ASSERT_TRUE(aw.ok) << aw.error;
    for (const TextResult* r : {&wv, &aw}) {
        const std::string& t = r->text;
        const size_t intro = t.find("Intro of the document"), see = t.find("commented words"),
                     second = t.find("Second section text");
        // npos is the largest size_t, so a missing last text would still pass the order checks;
        // these three comparisons catch it.
        EXPECT_NE(intro, std::string::npos);
        EXPECT_NE(see, std::string::npos);
        EXPECT_NE(second, std::string::npos);
        EXPECT_LT(intro, see);
        EXPECT_LT(see, second);
    }
}

// The line of text that holds needle, or "<missing>".
std::string LineWith(const std::string& text, const std::string& needle) {
    // For "foot first" in "a\nfoot first\nb" the match is at 2, the line breaks are at 1 and 12,
    // and the result is the 10 characters from 2. With no break before the match the line starts
    // at 0; with none after it, it runs to the end.
    const size_t at = text.find(needle);
    if (at == std::string::npos) return "<missing>";
    const size_t start = text.rfind('\n', at);
    const size_t end = text.find('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end == std::string::npos ? std::string::npos
                                                : end - (start == std::string::npos ? 0 : start + 1));
}

// Notes and comments as a host may leave them: text without a paragraph mark, text with its own, nothing
// at all. Each reaches every reader as a paragraph of its own, never run on into the next.
TEST(StoriesInterop, EachNoteAndCommentIsAParagraphOfItsOwn) {
    // The second text brings its own paragraph mark and must still give one paragraph, not two.
    // The third stands for a note that is entered and left with nothing written.
    const std::u16string texts[] = {u"first", u"second\r", u"", u"fourth"};
    // The index is the kind used throughout the test: 0 a footnote, 1 an endnote, 2 a comment. The
    // word itself goes into each text, so "foot first" and "end first" can be told apart.
    const char* const kinds[] = {"foot", "end", "remark"};
    TempDir dir;
    const std::string path = dir.file("pieces.doc");
    {
        // The inner block ends the document object's life before any reader opens the file.
        DocumentFile d(path);
        ASSERT_EQ(d.doc->NewNormalSection(), S_OK);
        d.Text(Filler("Body"));
        for (int kind = 0; kind < 3; ++kind) {
            const std::string name = kinds[kind];
            for (const std::u16string& t : texts) {
                d.Text(u"Here");
                // The last argument, 4, is the length of the "Here" just written, which the
                // comment covers.
                ASSERT_EQ(kind == 0   ? d.doc->EnterFootnote(0)
                          : kind == 1 ? d.doc->EnterEndnote(0)
                                      : d.doc->EnterAnnotation(0, 44259.2125, 4),
                          S_OK);
                // For the empty text the mark is left out as well, so Enter is followed directly
                // by Leave.
                if (!t.empty()) {
                    // Comments take no note mark, which is why the POI check below expects none
                    // for them.
                    if (kind != 2) {
                        ASSERT_EQ(d.doc->AddFndEndMark(), S_OK);
                    }
                    d.Text(std::u16string(u" ") + std::u16string(name.begin(), name.end()) + u" " + t);
                }
                ASSERT_EQ(kind == 0   ? d.doc->LeaveFootnote()
                          : kind == 1 ? d.doc->LeaveEndnote()
                                      : d.doc->LeaveAnnotation(),
                          S_OK);
                d.Text(u" ");
            }
        }
        // One mark ends the body paragraph that holds all twelve references, three kinds of four
        // texts each.
        d.Text(u"\r");
        d.Save();
    }
    if (::testing::Test::HasFatalFailure()) return;
    const std::string words[] = {"first", "second", "fourth"};

    // POI: each note and comment a paragraph, the empty ones empty paragraphs; the story's own end last.
    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        const std::string story = kind == 0 ? "footnote" : kind == 1 ? "endnote" : "comment";
        // The note mark comes back from POI as this character at the head of the paragraph.
        const std::string mark = kind == 2 ? "" : "\x02";
        std::vector<std::string> got;
        for (const auto& [name, text] : poi.story_paragraphs)
            if (name == story) got.push_back(text);
        const std::string k = kinds[kind];
        // Four pieces give five paragraphs: "second\r" stays one, the empty piece is a bare "\r"
        // without a mark, and the last "\r" is the story's own end.
        EXPECT_EQ(got, (std::vector<std::string>{mark + " " + k + " first\r", mark + " " + k + " second\r", "\r",
                                                 mark + " " + k + " fourth\r", "\r"}));
    }

    // antiword prints the notes after the text, wvWare every story: each text on a line of its own.
    TextResult aw = antiword_text(path);
    ASSERT_TRUE(aw.ok) << aw.error;
    TextResult wv = wvware_text(path);
    ASSERT_TRUE(wv.ok) << wv.error;
    // The last number is the highest kind looked for: 1 stops after the endnotes for antiword, 2
    // takes in the comments for wvWare.
    for (const auto& [reader, text, last] :
         {std::tuple<const char*, const std::string*, int>{"antiword", &aw.text, 1}, {"wvWare", &wv.text, 2}}) {
        for (int kind = 0; kind <= last; ++kind)
            for (const std::string& w : words) {
                SCOPED_TRACE(std::string(reader) + ": " + kinds[kind] + " " + w);
                const std::string line = LineWith(*text, std::string(kinds[kind]) + " " + w);
                ASSERT_NE(line, "<missing>") << *text;
                // If a piece ran on into the next, two of the words would share a line. For "foot
                // first" the line may hold neither "second" nor "fourth".
                for (const std::string& other : words)
                    if (other != w) {
                        EXPECT_EQ(line.find(other), std::string::npos) << line;
                    }
            }
    }

    // LibreOffice: each note's body and each comment holds its own text alone, the empty ones nothing (it
    // shows a space before the text as a space element, which holds no text).
    ConvertResult fodt = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(fodt.ok) << fodt.error;
    pugi::xml_document x;
    ASSERT_TRUE(x.load_file(fodt.files.at(0).output.c_str()));
    std::vector<std::string> bodies;
    // The footnotes were written before the endnotes, so document order gives four of each in
    // turn. The comments are appended after them, which matches the order of kinds.
    for (pugi::xpath_node n : x.document_element().select_nodes("//text:note"))
        bodies.push_back(AllText(n.node().child("text:note-body")));
    for (pugi::xpath_node n : x.document_element().select_nodes("//office:annotation")) {
        std::string body;
        // Only the paragraphs directly under the annotation are read, which leaves out its creator
        // and date.
        for (pugi::xpath_node p : n.node().select_nodes("text:p")) body += AllText(p.node());
        bodies.push_back(body);
    }
    std::vector<std::string> expected;
    // Builds twelve entries, starting "foot first", "foot second", "" and "foot fourth".
    for (const char* k : kinds)
        for (const char* w : {"first", "second", "", "fourth"})
            expected.push_back(*w == 0 ? "" : std::string(k) + " " + w);
    EXPECT_EQ(bodies, expected);
}

// The note number styles of the first section in the readers that show them: LibreOffice numbers notes
// after the document properties, POI shows the section's and the document's. With none given, every
// reader shows the one default: Arabic footnotes, lower-Roman endnotes (antiword numbers them so
// whatever the file asks).
TEST(StoriesInterop, NoteNumberStylesInEveryReader) {
    // Each row gives the styles to set, the number formats POI should report and the labels
    // LibreOffice should show. In the second row footnote style 2 is reported as 2 and shown as
    // "i".
    const struct {
        const char* name;
        int footnote, endnote;  // -1: not set
        int footnoteNfc, endnoteNfc;
        const char* footnoteLabel;
        const char* endnoteLabel;
    } cases[] = {
        {"defaults", -1, -1, 0, 2, "1", "i"},
        {"lower_roman_and_upper_letter", 2, 3, 2, 3, "i", "A"},
        {"upper_roman_and_arabic", 1, 0, 1, 0, "I", "1"},
        {"circled_and_lower_letter", 18, 4, 18, 4, "\u2460", "a"},
    };
    TempDir dir;
    std::vector<std::string> files;
    // Files are added in the order of the cases, and the readers' results are matched to them by
    // the same index below.
    for (const auto& c : cases) {
        files.push_back(dir.file(std::string(c.name) + ".doc"));
        DocumentFile d(files.back());
        TxioSectionFormat* s = nullptr;
        ASSERT_EQ(d.factory->get_SectionFormat(&s), S_OK);
        // A style is put only when the row gives one. Zero is a real value, Arabic in the third
        // row, so -1 stands for leaving the property untouched.
        if (c.footnote >= 0) s->put_FootNoteNumberStyle(static_cast<TxioNoteNumberStyle>(c.footnote));
        if (c.endnote >= 0) s->put_EndNoteNumberStyle(static_cast<TxioNoteNumberStyle>(c.endnote));
        ASSERT_EQ(d.doc->NewSection(s), S_OK);
        // Gives up the reference that get_SectionFormat handed out, once the section has been made
        // from the format.
        s->Release();
        d.Text(u"Notes follow");
        Note(d, false, u"Footnote body");
        d.Text(u" and");
        Note(d, true, u"Endnote body");
        d.Text(u".\r" + Filler("Body"));
        d.Save();
    }
    ConvertResult fodt = libreoffice_fodt(files, dir.path());
    ASSERT_TRUE(fodt.ok) << fodt.error;
    const std::vector<PoiDocument> poi = poi_read_all(files);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        pugi::xml_document x;
        ASSERT_TRUE(x.load_file(fodt.files[i].output.c_str()));
        std::vector<std::pair<std::string, std::string>> citations;
        // The footnote comes first in the text, so it is also the first citation; the exact
        // comparison allows no third note.
        for (pugi::xpath_node n : x.document_element().select_nodes("//text:note"))
            citations.emplace_back(NamedAttr(n.node(), "text:note-class"),
                                   AllText(n.node().child("text:note-citation")));
        EXPECT_EQ(citations, (std::vector<std::pair<std::string, std::string>>{{"footnote", c.footnoteLabel},
                                                                               {"endnote", c.endnoteLabel}}));

        ASSERT_TRUE(poi[i].ok) << poi[i].error;
        const PoiDocument::NoteNumbers& n = poi[i].note_numbers;
        // The section's and the document's formats are expected to be equal. A style that reached
        // the section alone would fail here.
        EXPECT_EQ(std::vector<int>({n.section_footnote, n.section_endnote, n.document_footnote, n.document_endnote}),
                  std::vector<int>({c.footnoteNfc, c.endnoteNfc, c.footnoteNfc, c.endnoteNfc}));
    }
    // antiword's own numbering is the default's.
    TextResult aw = antiword_text(files[0]);
    ASSERT_TRUE(aw.ok) << aw.error;
    EXPECT_NE(aw.text.find("[1] Footnote body"), std::string::npos) << aw.text;
    EXPECT_NE(aw.text.find("[i] Endnote body"), std::string::npos) << aw.text;
}

}  // namespace
}  // namespace txio
