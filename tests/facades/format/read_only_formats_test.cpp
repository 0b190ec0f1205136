// Every setter of the character, paragraph and section formats, set alone and read back through the
// read-only formats: the property set reads back as built and every other getter answers as it does for
// an empty format. Character and paragraph properties are read through each place that hands out a view
// (the format itself, a style's own format, a list level's format). Setters whose values are not read
// back say so in their row, with no getter.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "facades/document_builder.h"
#include "facades/format/read_only_formats.h"
#include "facades/format/sprm_tables.h"
#include "facades/format/txio_format.h"
#include "tests/facades/format/format_test_support.h"

namespace txio {
namespace {

// --- Values as text, so that one table compares getters of every type ---

template <class T>
std::string Str(const T& v) {
    // The assertion turns a struct that has no Str overload of its own into a compile error with a
    // clear message. Going through long long keeps unsigned 32-bit values positive (0xFF000000
    // prints as 4278190080) and prints a BYTE as a number, not as a character.
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a scalar");
    return std::to_string(static_cast<long long>(v));
}
// Each struct overload joins every field it compares in a fixed order, and the expected strings
// further down are written in that order. Adding or reordering a field here means changing those
// strings too. Colours come out in decimal, so 0x123456 shows as 1193046.
std::string Str(const TxioBorder& b) {
    return "brc{" + Str(b.borderType) + "," + Str(b.crFore) + "," + Str(b.dptLineWidth) + "," + Str(b.dptSpace) + "," +
           Str(b.fShadow) + "," + Str(b.fFrame) + "}";
}
std::string Str(const TxioShading& s) { return "shd{" + Str(s.crFore) + "," + Str(s.crBack) + "," + Str(s.ipat) + "}"; }
// Numbers are not padded, so minute 5 would print as 5 and not 05. The number after the w is the
// stored day of the week, which makes a wrongly packed weekday fail even when the rest of the date
// is right.
std::string Str(const TxioDate& d) {
    return Str(d.Year) + "-" + Str(d.mom) + "-" + Str(d.day) + " " + Str(d.hour) + ":" + Str(d.min) + ":" + Str(d.sec) +
           " w" + Str(d.dayofWeek);
}
std::string Str(const TxioSymbol& s) { return Str(s.oprand.ftcSym) + "/" + Str(s.oprand.xchSym); }
// The layout id goes last. The row for put_AsianLoyout depends on seeing it, since that is the one
// field expected to differ from what was put.
std::string Str(const TxioAsianLayout& a) {
    return Str(a.type) + "/" + Str(a.brackets) + "/" + Str(a.compress) + "/" + Str(a.lFELayoutID);
}
std::string Str(const TxioLineSpacing& l) { return Str(l.dyaLine) + "/" + Str(l.fMultLinespace); }
std::string Str(const tagPositionCode& p) {
    return Str(p.fBrLnAbove) + "/" + Str(p.fBrLnBelow) + "/" + Str(p.pcVert) + "/" + Str(p.pcHorz);
}
std::string Str(const tagDropCapSpecifier& d) { return Str(d.fdct) + "/" + Str(d.lines); }
std::string Str(const TxiotagSpgbProp& p) { return Str(p.spData); }
// The record is packed: each field is copied out before a reference binds to it.
std::string Str(const TxioOperandManuscript& m) {
    return Str(USHORT{m.Width}) + "/" + Str(USHORT{m.Height}) + "/" + Str(BYTE{m.Orientation}) + "/" +
           Str(USHORT{m.CharsLine}) + "/" + Str(USHORT{m.LinesPage}) + "/" + Str(USHORT{m.GirdLineType}) + "/" +
           Str(UINT{m.GirdLineColor}) + "/" + Str(UINT{m.ChineseLayout});
}

// Turns an answer into one comparable string: the value on S_OK, otherwise the name of the error.
// The value is dropped on failure, so a failed getter compares equal whatever its out parameter
// holds. A code not named here, S_FALSE included, shows as "hr" and its number and so cannot pass
// for a value.
std::string Result(HRESULT hr, const std::string& value) {
    switch (hr) {
        case S_OK: return value;
        case E_FAIL: return "E_FAIL";
        case E_NOTIMPL: return "E_NOTIMPL";
        case E_INVALIDARG: return "E_INVALIDARG";
        default: return "hr " + std::to_string(hr);
    }
}

// The primary template is only declared, so a getter that does not take exactly one out pointer
// fails to compile in GETTER instead of being called wrongly. get_TabStops has four parameters and
// therefore gets a reader function of its own.
template <class M>
struct OutOf;
// Deduces the value type from the member pointer, so GETTER can declare a variable of the right
// type without being told it. The class is deduced too, which lets a getter inherited from a base
// interface match as well.
template <class C, class T>
struct OutOf<HRESULT (STDMETHODCALLTYPE C::*)(T*)> {
    using type = T;
};

// Pairs a getter's name with a function that calls it and returns its answer as text. The name is
// the key that the rows' reads and the empty answers are matched on, so it must be unique within a
// list. GETTER names the view type as Ro, which is why each function that builds a list first
// declares that alias.
template <class Ro>
using Getters = std::vector<std::pair<std::string, std::function<std::string(Ro*)>>>;

// A getter that writes into a sentinel-filled value: an absent property must leave it untouched.
// clang-format off
#define GETTER(NAME)                                                        \
    {                                                                       \
        #NAME, [](Ro* r) {                                                  \
            typename OutOf<decltype(&Ro::NAME)>::type v;                    \
            std::memset(static_cast<void*>(&v), 0x5A, sizeof v);            \
            const auto before = Str(v);                                     \
            const HRESULT hr = r->NAME(&v);                                 \
            if (hr != S_OK && Str(v) != before) return std::string("TOUCHED"); \
            return Result(hr, Str(v));                                      \
        }                                                                   \
    }

// clang-format on
// What each getter answers, by name.
template <class Ro>
std::map<std::string, std::string> ReadAll(Ro* view, const Getters<Ro>& getters) {
    // Calls all the getters on one view, so that a setter's effect on unrelated properties is seen
    // as well. Two entries with one name would leave just the later answer in the map.
    std::map<std::string, std::string> out;
    for (const auto& g : getters) out[g.first] = g.second(view);
    return out;
}

// One call to check and what it should change. A setter may have several rows, for instance
// put_DropCap with three different values, and it counts as covered when at least one row names
// it.
template <class F>
struct RoundTrip {
    // Compared as a string with the table's setter name, so it must be spelt exactly as it is
    // there, odd spellings included.
    std::string setter;  // the setter's name in the format's sprm table
    // Has to return S_OK, and where a row makes several calls on the format just the last result
    // is checked. The document argument is used by the put_ListFormatOverride row, which needs
    // lists from it; the other rows ignore it.
    std::function<HRESULT(F*, TxioDocument*)> call;
    // Keyed by getter name. An empty map is a real expectation: the setter must succeed and leave
    // every getter answering as for an empty format.
    std::map<std::string, std::string> reads;  // getters whose answer differs from an empty format's
};

// Checks each row through read (the format with its setter called, to a view) against the empty format's
// answers, and that the rows cover every setter of the sprm table.
template <class F, class Ro, size_t N>
void CheckRoundTrips(const char* path, const SprmRow (&table)[N], const std::vector<RoundTrip<F>>& rows,
                     const Getters<Ro>& getters, const std::function<F*()>& make, const std::function<Ro*(F*)>& read,
                     TxioDocument* doc, const std::map<std::string, std::string>& emptyReads) {
    // The empty format goes through the same make and read as the rows, so the baseline includes
    // whatever the path itself adds, such as a style or a level around the format. make and read
    // both hand over a reference that this function releases.
    F* empty = make();
    Ro* emptyView = read(empty);
    // A failed ASSERT returns from this function alone, which is why it has to return void. The
    // calling test carries on with its next path.
    ASSERT_NE(emptyView, nullptr) << path;
    const auto baseline = ReadAll(emptyView, getters);
    // Pins the baseline before it is used. The rows compare against it, so a getter that wrongly
    // answers a value on an empty format would otherwise go unnoticed, being equally wrong in
    // every row.
    for (const auto& g : getters) {
        // The empty answer has to be E_FAIL unless emptyReads lists something else. For paragraphs
        // get_StyleId is listed with "0"; for characters the map is empty, so every getter must
        // fail.
        const auto special = emptyReads.find(g.first);
        EXPECT_EQ(baseline.at(g.first), special != emptyReads.end() ? special->second : "E_FAIL")
            << path << " empty " << g.first;
    }
    emptyView->Release();
    empty->Release();

    // Collects the setter names met in the rows, for the check against the sprm table at the end.
    std::set<std::string> covered;
    for (const auto& row : rows) {
        covered.insert(row.setter);
        // A fresh format for each row keeps one setter's property out of the next row's answers.
        F* f = make();
        // If the call fails the function returns at once: the remaining rows and the coverage
        // check do not run, and the format is not released.
        ASSERT_EQ(row.call(f, doc), S_OK) << path << " " << row.setter;
        Ro* view = read(f);
        ASSERT_NE(view, nullptr) << path << " " << row.setter;
        // Every getter is compared, not just the ones the row names. For put_Caps, get_Caps must
        // answer "1" while get_SmallCaps, get_Bold and the rest must still answer the baseline's
        // "E_FAIL", so a setter that writes the wrong property fails twice.
        for (const auto& [getter, answer] : ReadAll(view, getters)) {
            const auto expected = row.reads.find(getter);
            EXPECT_EQ(answer, expected != row.reads.end() ? expected->second : baseline.at(getter))
                << path << " " << row.setter << " -> " << getter;
        }
        // Catches a misspelt getter name in a row. The loop above looks up names from the getter
        // list, so an unknown key in reads would never be consulted and its expected value would
        // go untested.
        for (const auto& r : row.reads) EXPECT_TRUE(baseline.count(r.first)) << "no getter " << r.first;
        view->Release();
        f->Release();
    }
    // Makes the test fail when a setter is added to the table without a row here. A setter that
    // cannot be read back still needs a row, with empty reads.
    for (const SprmRow& r : table) EXPECT_TRUE(covered.count(std::string(r.setter))) << "no row for " << r.setter;
}

// Every field but the last is non-zero and the first four differ from one another, so a field that
// is lost or swapped with its neighbour changes the text. The initialiser order is type, colour,
// line width, space, shadow, frame.
const TxioBorder kBorder = {static_cast<TxioBorderType>(3), 0x123456, 12, 4, 1, 0};
const std::string kBorderRead = "brc{3,1193046,12,4,1,0}";
// Type 0 with all other fields filled in. What comes back is the colour 0xFF000000 (4278190080)
// and zeros: the colour, width, space and both flags that were put do not survive a border of type
// 0.
const TxioBorder kNoBorder = {static_cast<TxioBorderType>(0), 0x123456, 12, 4, 1, 1};
const std::string kNoBorderRead = "brc{0,4278190080,0,0,0,0}";
// 0x010203 is 66051 in decimal and 0xFF000000 is 4278190080. The foreground has three different
// bytes, so a colour whose bytes come back in another order does not match.
const TxioShading kShading = {0x010203, 0xFF000000, static_cast<TxioPatType>(14)};
const std::string kShadingRead = "shd{66051,4278190080,14}";
// The text form of test::kMarch15, shared by the three revision dates that are read back. Seconds
// of 0 print as a single 0.
const std::string kMarch15Read = "2011-3-15 14:30:0 w2";

// Each test gets its own document with one list. The style and level paths work inside this
// document, so styles, overrides and the level's formats build up over the rows of a test, and the
// helpers below have to allow for that.
struct ReadOnlyFormats : ::testing::Test {
    DocumentModel model;
    // Built on the address of model, which is declared first and therefore is constructed first.
    // Moving it above model would hand the document an object that does not exist yet.
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioStyleSheet* sheet = nullptr;
    TxioLists* lists = nullptr;
    TxioList* list = nullptr;

    // The list is made here once and used again by each call of Level(). A failed ASSERT in SetUp
    // keeps the test body from running, so the tests can use these pointers without checking them.
    void SetUp() override {
        ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
        ASSERT_EQ(doc->get_Lists(&lists), S_OK);
        ASSERT_EQ(lists->NewList(&list), S_OK);
    }
    // The list goes before the document it came from. The model is a member and is destroyed after
    // TearDown, so it is still there while the document is being released.
    void TearDown() override {
        list->Release();
        doc->Release();
    }
    // A new style of the document with the format as its own properties of kind subType.
    TxioStyle* StyleWith(LONG subType, TxioBase* format) {
        // subType 1 makes a paragraph style and any other value a character style; the tests pass
        // 1 and 2. The caller gets a reference to the new style and must release it. The format
        // stays the caller's to release.
        TxioStyle* s = nullptr;
        // The counter gives each style of a test a different name: the first ends in U+4E00, the
        // second in U+4E01. One test adds a style for nearly every row, so a fixed name would be
        // added again and again.
        const std::u16string name = u"Style " + std::u16string(1, char16_t(0x4E00 + styles++));
        EXPECT_EQ(sheet->Add(&s, name.c_str(), subType == 1 ? txioParagraphStyle : txioCharacterStyle, txioStyleUser),
                  S_OK);
        EXPECT_EQ(s->put_format(subType, format), S_OK);
        return s;
    }
    // Starts from 0 in each test, because gtest builds a new fixture, and with it a new document,
    // for each one.
    int styles = 0;

    TxioLevel* Level() {
        // Gives the same level 0 of the same list each time, with a reference the caller releases.
        // The rows therefore follow each other on one level, and they pass only if putting a
        // format replaces the level's previous one: a merge would let the last row's property show
        // up in the next.
        TxioLevel* level = nullptr;
        EXPECT_EQ(list->get_Level(0, &level), S_OK);
        return level;
    }
};

// --- Character properties ---

using Span = TxioSpanFormat;
using SpanRo = TxioSpanFormatRo;

// get_fSpecial is listed although no row expects an answer from it. It must therefore stay at
// E_FAIL for every setter, put_Symbol included.
Getters<SpanRo> SpanGetters() {
    using Ro = SpanRo;
    // clang-format off
    return {GETTER(get_StyleId), GETTER(get_FontSize), GETTER(get_Color), GETTER(get_Bold), GETTER(get_Italic),
            GETTER(get_Strike), GETTER(get_Outline), GETTER(get_Shadow), GETTER(get_SmallCaps), GETTER(get_Caps),
            GETTER(get_Vanish), GETTER(get_DoubleStrike), GETTER(get_Imprint), GETTER(get_Emboss),
            GETTER(get_Underline), GETTER(get_UnderlineColor), GETTER(get_Highlight), GETTER(get_Border),
            GETTER(get_CharaterSpace), GETTER(get_SpanPosition), GETTER(get_CharaterScale),
            GETTER(get_CharaterSnapToGrid), GETTER(get_TextAnimation), GETTER(get_RevisionMarkDelete),
            GETTER(get_RevisionMarkDeleteAuthorId), GETTER(get_RevisionMarkDeleteDateTime), GETTER(get_RevisionMark),
            GETTER(get_RevisionMarkAuthorId), GETTER(get_RevisionMarkDateTime), GETTER(get_Fill),
            GETTER(get_AsciiFont), GETTER(get_FarEastFont), GETTER(get_OtherFont), GETTER(get_SSScript),
            GETTER(get_fSpecial), GETTER(get_Emphasize), GETTER(get_Kerning), GETTER(get_Symbol),
            GETTER(get_UseFarEastFont), GETTER(get_AsianLoyout), GETTER(get_ShortKey)};
    // clang-format on
}

std::vector<RoundTrip<Span>> SpanRows() {
    // Wraps a setter that takes a LONG. The parameter type must match exactly, so setters taking
    // an enum, a colour or a struct are written out as lambdas in their rows. Setter and value are
    // captured by copy because the row outlives this function.
    auto value = [](HRESULT (STDMETHODCALLTYPE Span::*put)(LONG), LONG v) {
        return [put, v](Span* f, TxioDocument*) { return (f->*put)(v); };
    };
    // Captured by copy into its row, since this local is gone when the row runs. Character 0x41
    // prints as 65, hence the expected "3/65".
    TxioSymbol symbol;
    symbol.oprand.ftcSym = 3;
    symbol.oprand.xchSym = 0x41;
    // Expected answers are decimal text, and some differ from the value put.
    // put_RevisionMarkDelete takes 5 and reads 1, and put_CharaterSnapToGrid takes 0x80 and reads
    // 1. Negative spacing, position and kerning keep their sign, while author id 0xFFFF reads
    // 65535 and not -1.
    return {
        {"put_StyleId", value(&Span::put_StyleId, 10), {{"get_StyleId", "10"}}},
        {"put_FontSize",
         [](Span* f, TxioDocument*) {
             // Set twice on one format: the answer must be the later value, 24, not the 21 that
             // was put first.
             f->put_FontSize(21);
             return f->put_FontSize(24);
         },
         {{"get_FontSize", "24"}}},
        {"put_Color", [](Span* f, TxioDocument*) { return f->put_Color(0x0000FF); }, {{"get_Color", "255"}}},
        {"put_Bold", value(&Span::put_Bold, 0x81), {{"get_Bold", "1"}}},  // the inverse of not bold
        {"put_Italic",
         [](Span* f, TxioDocument*) {
             // Switched on and then off. The answer has to be "0" and not "E_FAIL": a property
             // explicitly turned off is still present, which is different from one that was never
             // set.
             f->put_Italic(1);
             return f->put_Italic(0);
         },
         {{"get_Italic", "0"}}},
        {"put_Strike", value(&Span::put_Strike, 1), {{"get_Strike", "1"}}},
        {"put_Outline", value(&Span::put_Outline, 1), {{"get_Outline", "1"}}},
        {"put_Shadow", value(&Span::put_Shadow, 1), {{"get_Shadow", "1"}}},
        {"put_SmallCaps", value(&Span::put_SmallCaps, 1), {{"get_SmallCaps", "1"}}},
        {"put_Caps", value(&Span::put_Caps, 1), {{"get_Caps", "1"}}},
        {"put_Vanish", value(&Span::put_Vanish, 1), {{"get_Vanish", "1"}}},
        {"put_DoubleStrike", value(&Span::put_DoubleStrike, 1), {{"get_DoubleStrike", "1"}}},
        {"put_Imprint", value(&Span::put_Imprint, 1), {{"get_Imprint", "1"}}},
        {"put_Emboss", value(&Span::put_Emboss, 1), {{"get_Emboss", "1"}}},
        {"put_Underline",
         [](Span* f, TxioDocument*) { return f->put_Underline(static_cast<TxioUnderline>(3)); },
         {{"get_Underline", "3"}}},
        {"put_UnderlineColor",
         [](Span* f, TxioDocument*) { return f->put_UnderlineColor(0x00FF00); },
         {{"get_UnderlineColor", "65280"}}},
        {"put_Highlight",
         [](Span* f, TxioDocument*) { return f->put_Highlight(0x00FFFF07); },
         {{"get_Highlight", "7"}}},  // the ico index, the setter's low byte
        {"put_Border", [](Span* f, TxioDocument*) { return f->put_Border(kBorder); }, {{"get_Border", kBorderRead}}},
        {"put_Border",
         [](Span* f, TxioDocument*) { return f->put_Border(kNoBorder); },
         {{"get_Border", kNoBorderRead}}},
        {"put_CharaterSpace", value(&Span::put_CharaterSpace, -20), {{"get_CharaterSpace", "-20"}}},
        {"put_SpanPosition", value(&Span::put_SpanPosition, -6), {{"get_SpanPosition", "-6"}}},
        {"put_CharaterScale", value(&Span::put_CharaterScale, 150), {{"get_CharaterScale", "150"}}},
        {"put_CharaterSnapToGrid", value(&Span::put_CharaterSnapToGrid, 0x80), {{"get_CharaterSnapToGrid", "1"}}},
        {"put_TextAnimation", value(&Span::put_TextAnimation, 2), {{"get_TextAnimation", "2"}}},
        {"put_RevisionMarkDelete", value(&Span::put_RevisionMarkDelete, 5), {{"get_RevisionMarkDelete", "1"}}},
        {"put_RevisionMarkDeleteAuthorId",
         value(&Span::put_RevisionMarkDeleteAuthorId, 3),
         {{"get_RevisionMarkDeleteAuthorId", "3"}}},
        {"put_RevisionMarkDeleteDateTime",
         [](Span* f, TxioDocument*) { return f->put_RevisionMarkDeleteDateTime(test::kMarch15); },
         {{"get_RevisionMarkDeleteDateTime", kMarch15Read}}},
        {"put_RevisionMark", value(&Span::put_RevisionMark, 1), {{"get_RevisionMark", "1"}}},
        {"put_RevisionMarkAuthorId",
         value(&Span::put_RevisionMarkAuthorId, 0xFFFF),
         {{"get_RevisionMarkAuthorId", "65535"}}},
        {"put_RevisionMarkDateTime",
         [](Span* f, TxioDocument*) { return f->put_RevisionMarkDateTime(test::kMarch15); },
         {{"get_RevisionMarkDateTime", kMarch15Read}}},
        {"put_Fill", [](Span* f, TxioDocument*) { return f->put_Fill(kShading); }, {{"get_Fill", kShadingRead}}},
        {"put_AsciiFont", value(&Span::put_AsciiFont, 2), {{"get_AsciiFont", "2"}}},
        {"put_FarEastFont", value(&Span::put_FarEastFont, 3), {{"get_FarEastFont", "3"}}},
        {"put_OtherFont", value(&Span::put_OtherFont, 4), {{"get_OtherFont", "4"}}},
        {"put_SSScript",
         [](Span* f, TxioDocument*) { return f->put_SSScript(static_cast<TxioSSSubscript>(2)); },
         {{"get_SSScript", "2"}}},
        // The languages have no getter: not read back.
        {"put_NonFarEastLanguageID",
         [](Span* f, TxioDocument*) { return f->put_NonFarEastLanguageID(static_cast<TxioLanguageID>(0x0409)); },
         {}},
        {"put_FarEastLanguageID",
         [](Span* f, TxioDocument*) { return f->put_FarEastLanguageID(static_cast<TxioLanguageID>(0x0804)); },
         {}},
        {"put_Emphasize",
         [](Span* f, TxioDocument*) { return f->put_Emphasize(static_cast<TxioEmphasisMark>(2)); },
         {{"get_Emphasize", "2"}}},
        {"put_Kerning", value(&Span::put_Kerning, -4), {{"get_Kerning", "-4"}}},
        {"put_UseFarEastFont", value(&Span::put_UseFarEastFont, 1), {{"get_UseFarEastFont", "1"}}},
        // The layout id is not kept: it reads 0.
        {"put_AsianLoyout",
         [](Span* f, TxioDocument*) {
             return f->put_AsianLoyout({1, 2, 1, 7});
         },
         {{"get_AsianLoyout", "1/2/1/0"}}},
        {"put_Symbol", [symbol](Span* f, TxioDocument*) { return f->put_Symbol(symbol); }, {{"get_Symbol", "3/65"}}},
        {"put_ShortKey", [](Span* f, TxioDocument*) { return f->put_ShortKey(0x0201); }, {{"get_ShortKey", "513"}}},
    };
}

TEST_F(ReadOnlyFormats, EveryCharacterSetterReadsBack) {
    // Makes a new format on every call, and CheckRoundTrips releases it. Sharing one format
    // between rows would add their properties together.
    const auto make = [] { return test::NewFormat(&TxioFactory::get_SpanFormat); };
    // The shortest path: the view comes from the format itself. The pointer starts as null so that
    // a failed call ends at the null check in CheckRoundTrips instead of using a stray address.
    const auto direct = [](Span* f) {
        SpanRo* ro = nullptr;
        EXPECT_EQ(f->get_TxioSpanFormatRo(&ro), S_OK);
        return ro;
    };
    // Puts the format into a new character style and takes the view from the style. The style
    // reference is released before the view is read, so the view must not depend on that
    // reference.
    const auto style = [this](Span* f) {
        TxioStyle* s = StyleWith(2, f);
        TxioBase* ro = nullptr;
        EXPECT_EQ(s->get_format(2, &ro), S_OK);
        s->Release();
        // get_format returns the base type for either kind. The downcast is right because kind 2,
        // the character format, was asked for; it would be wrong for kind 1. A null result stays
        // null.
        return static_cast<SpanRo*>(ro);
    };
    // Puts the format on the shared list level and reads it back through the level's view. The
    // level reference is dropped before the view is used, as with the style above.
    const auto level = [this](Span* f) {
        TxioLevel* lv = Level();
        EXPECT_EQ(lv->put_SpanFormat(f), S_OK);
        SpanRo* ro = nullptr;
        EXPECT_EQ(lv->get_SpanFormatRo(&ro), S_OK);
        lv->Release();
        return ro;
    };
    // The getters and rows hold no state of their own, so the same two lists serve all three
    // paths, and a property has to read the same wherever the view comes from.
    const auto getters = SpanGetters();
    const auto rows = SpanRows();
    // The two types are given explicitly because a lambda cannot be matched to a std::function
    // parameter by deduction; just the table's size is deduced. The first argument is the label
    // printed with a failure, so it tells which path broke.
    CheckRoundTrips<Span, SpanRo>("format", kSpanSprms, rows, getters, make, direct, doc, {});
    CheckRoundTrips<Span, SpanRo>("level", kSpanSprms, rows, getters, make, level, doc, {});
    // A style with an empty list has no character format (get_format answers E_FAIL): the empty baseline
    // is read from the format itself.
    const auto styleRead = [&](Span* f) { return f->get_Size() == 0 ? direct(f) : style(f); };
    CheckRoundTrips<Span, SpanRo>("style", kSpanSprms, rows, getters, make, styleRead, doc, {});
}

TEST_F(ReadOnlyFormats, NullOutPointersAndForeignViews) {
    Span* f = test::NewFormat(&TxioFactory::get_SpanFormat);
    // Both levels refuse a null out pointer with E_INVALIDARG: asking the format for a view, and
    // asking a view for a value. This differs from the E_FAIL that stands for an absent property.
    EXPECT_EQ(f->get_TxioSpanFormatRo(nullptr), E_INVALIDARG);
    SpanRo* ro = nullptr;
    ASSERT_EQ(f->get_TxioSpanFormatRo(&ro), S_OK);
    EXPECT_EQ(ro->get_Bold(nullptr), E_INVALIDARG);
    // The record lookups double as a type check: they give the record for a view of their own kind
    // and null for anything else tried here. The same view that succeeds here is refused by the
    // paragraph lookup below.
    EXPECT_NE(SpanFormatRoRecord(ro), nullptr);
    EXPECT_EQ(SpanFormatRoRecord(f), nullptr);  // a writing format is no view
    EXPECT_EQ(ParagraphFormatRoRecord(ro), nullptr);
    ro->Release();
    f->Release();
}

// --- Paragraph properties ---

using Para = TxioParagraphFormat;
using ParaRo = TxioParagraphFormatRo;

std::string TabStops(ParaRo* r) {
    // Reads the four-parameter getter that GETTER cannot handle. Deleted positions come first and
    // then each added stop as position/alignment/leader, such as "del 360 add 720/1/1 1440/2/0". A
    // success without any tabs would give "del add".
    tagTxioTabStop add[65];
    LONG del[65];
    // 99 is the sentinel for both counts. On failure they must still hold it; otherwise " TOUCHED"
    // is appended and the answer no longer equals the plain "E_FAIL" of the baseline.
    UINT addCount = 99, delCount = 99;
    const HRESULT hr = r->get_TabStops(add, &addCount, del, &delCount);
    if (hr != S_OK) return Result(hr, "") + (addCount == 99 && delCount == 99 ? "" : " TOUCHED");
    std::string out = "del";
    for (UINT i = 0; i < delCount; ++i) out += " " + Str(del[i]);
    out += " add";
    for (UINT i = 0; i < addCount; ++i)
        out += " " + Str(add[i].tabPosition) + "/" + Str(add[i].tabAlign) + "/" + Str(add[i].tabLeader);
    return out;
}

// Some getters listed here, get_InTable, get_TextFlow and get_ListRestart among them, are not
// named by any row. They have to keep their empty answer whichever setter is called.
Getters<ParaRo> ParaGetters() {
    using Ro = ParaRo;
    // clang-format off
    return {GETTER(get_StyleId), GETTER(get_FirstLineIndent), GETTER(get_CharacterUnitFirstLineIndent),
            GETTER(get_LeftIndent), GETTER(get_CharacterUnitLeftIndent), GETTER(get_RightIndent),
            GETTER(get_CharacterUnitRightIndent), GETTER(get_BorderTop), GETTER(get_BorderBottom),
            GETTER(get_BorderLeft), GETTER(get_BorderRight), GETTER(get_BorderBetween),
            GETTER(get_ParagraphAlignment), GETTER(get_TextAlignment), GETTER(get_SpacingBefore),
            GETTER(get_CharacterUnitSpacingBefore), GETTER(get_SpacingBeforeAuto), GETTER(get_SpacingAfter),
            GETTER(get_CharacterUnitSpacingAfter), GETTER(get_SpacingAfterAuto), GETTER(get_SpacingContext),
            GETTER(get_LineSpacing), GETTER(get_SnapToGrid), GETTER(get_AddSpaceBetweenFarEastAndDigit),
            GETTER(get_AddSpaceBetweenFarEastAndAlpha), GETTER(get_WidowControl), GETTER(get_KeepFollow),
            GETTER(get_KeepLine), GETTER(get_PageBreakBefore), GETTER(get_OutLineLevel), GETTER(get_NoLineNumber),
            GETTER(get_NoAutoHyphens), GETTER(get_WordWrap), GETTER(get_OverflowPunct), GETTER(get_TopLinePunct),
            GETTER(get_Kinsoku), GETTER(get_AdjustRight), GETTER(get_Fill), {"get_TabStops", TabStops},
            GETTER(get_ListFormatOverrideId), GETTER(get_ListLevel), GETTER(get_Around),
            GETTER(get_RelativePosition), GETTER(get_HorizontalPositions), GETTER(get_VerticalPositions),
            GETTER(get_FrameWith), GETTER(get_FrameHeight), GETTER(get_AbsNoOverlap), GETTER(get_HorizontalFromText),
            GETTER(get_VerticalFromText), GETTER(get_TextFlow), GETTER(get_Locked), GETTER(get_DropCap),
            GETTER(get_InTable), GETTER(get_ListRestart), GETTER(get_NumRMMark), GETTER(get_NumRMIns),
            GETTER(get_NumRMfNumRM), GETTER(get_NumRMAuthorId), GETTER(get_NumRMDate), GETTER(get_ShortKey),
            GETTER(get_DiagonalSep)};
    // clang-format on
}

// What an empty paragraph list answers where it is not E_FAIL.
const std::map<std::string, std::string> kParaEmpty = {{"get_StyleId", "0"},
                                                       {"get_SpacingContext", "E_NOTIMPL"},
                                                       {"get_NumRMMark", "0"}};

std::vector<RoundTrip<Para>> ParaRows() {
    // The paragraph counterpart of the helper in SpanRows, for setters that take a LONG.
    auto value = [](HRESULT (STDMETHODCALLTYPE Para::*put)(LONG), LONG v) {
        return [put, v](Para* f, TxioDocument*) { return (f->*put)(v); };
    };
    // Puts kBorder through any of the border setters. The case of a border of type 0 is written
    // out in the row for put_BorderBetween.
    auto border = [](HRESULT (STDMETHODCALLTYPE Para::*put)(TxioBorder)) {
        return [put](Para* f, TxioDocument*) { return (f->*put)(kBorder); };
    };
    // Two put_FrameHeight rows fix how the value is split. 0x8064 reads 100: the top bit is not
    // part of the height and 0x64 is left. 0x4000 reads -16384: the remaining 15 bits are signed,
    // and bit 14 is their sign. put_OverflowPunct with 0x81 reads 0, unlike put_Bold, where the
    // same value reads 1.
    return {
        {"put_FirstLineIndent", value(&Para::put_FirstLineIndent, -360), {{"get_FirstLineIndent", "-360"}}},
        {"put_CharacterUnitFirstLineIndent",
         value(&Para::put_CharacterUnitFirstLineIndent, 200),
         {{"get_CharacterUnitFirstLineIndent", "200"}}},
        {"put_LeftIndent", value(&Para::put_LeftIndent, 720), {{"get_LeftIndent", "720"}}},
        {"put_CharacterUnitLeftIndent",
         value(&Para::put_CharacterUnitLeftIndent, 200),
         {{"get_CharacterUnitLeftIndent", "200"}}},
        {"put_RightIndent", value(&Para::put_RightIndent, 360), {{"get_RightIndent", "360"}}},
        {"put_CharacterUnitRightIndent",
         value(&Para::put_CharacterUnitRightIndent, 100),
         {{"get_CharacterUnitRightIndent", "100"}}},
        {"put_BorderTop", border(&Para::put_BorderTop), {{"get_BorderTop", kBorderRead}}},
        {"put_BorderBottom", border(&Para::put_BorderBottom), {{"get_BorderBottom", kBorderRead}}},
        {"put_BorderLeft", border(&Para::put_BorderLeft), {{"get_BorderLeft", kBorderRead}}},
        {"put_BorderRight", border(&Para::put_BorderRight), {{"get_BorderRight", kBorderRead}}},
        {"put_BorderBetween",
         [](Para* f, TxioDocument*) { return f->put_BorderBetween(kNoBorder); },
         {{"get_BorderBetween", kNoBorderRead}}},
        {"put_ParagraphAlignment",
         [](Para* f, TxioDocument*) { return f->put_ParagraphAlignment(static_cast<TxioParagraphAlignment>(3)); },
         {{"get_ParagraphAlignment", "3"}}},
        {"put_TextAlignment",
         [](Para* f, TxioDocument*) { return f->put_TextAlignment(static_cast<TextAlignment>(1)); },
         {{"get_TextAlignment", "1"}}},
        {"put_SpacingBefore", value(&Para::put_SpacingBefore, 240), {{"get_SpacingBefore", "240"}}},
        {"put_CharacterUnitSpacingBefore",
         value(&Para::put_CharacterUnitSpacingBefore, 50),
         {{"get_CharacterUnitSpacingBefore", "50"}}},
        {"put_SpacingBeforeAuto", value(&Para::put_SpacingBeforeAuto, 1), {{"get_SpacingBeforeAuto", "1"}}},
        {"put_SpacingAfter", value(&Para::put_SpacingAfter, 120), {{"get_SpacingAfter", "120"}}},
        {"put_CharacterUnitSpacingAfter",
         value(&Para::put_CharacterUnitSpacingAfter, 25),
         {{"get_CharacterUnitSpacingAfter", "25"}}},
        {"put_SpacingAfterAuto", value(&Para::put_SpacingAfterAuto, 1), {{"get_SpacingAfterAuto", "1"}}},
        // Contextual spacing is written for readers of the file; its getter never answers.
        {"put_SpacingContext", value(&Para::put_SpacingContext, 1), {}},
        {"put_LineSpacing",
         [](Para* f, TxioDocument*) {
             // The distance and the multiple flag are put together in one struct and come back as
             // "360/1".
             return f->put_LineSpacing({360, 1});
         },
         {{"get_LineSpacing", "360/1"}}},
        {"put_SnapToGrid", value(&Para::put_SnapToGrid, 0), {{"get_SnapToGrid", "0"}}},
        {"put_AddSpaceBetweenFarEastAndDigit",
         value(&Para::put_AddSpaceBetweenFarEastAndDigit, 1),
         {{"get_AddSpaceBetweenFarEastAndDigit", "1"}}},
        {"put_AddSpaceBetweenFarEastAndAlpha",
         value(&Para::put_AddSpaceBetweenFarEastAndAlpha, 1),
         {{"get_AddSpaceBetweenFarEastAndAlpha", "1"}}},
        {"put_WidowControl", value(&Para::put_WidowControl, 1), {{"get_WidowControl", "1"}}},
        {"put_KeepFollow", value(&Para::put_KeepFollow, 1), {{"get_KeepFollow", "1"}}},
        {"put_KeepLine", value(&Para::put_KeepLine, 1), {{"get_KeepLine", "1"}}},
        {"put_PageBreakBefore", value(&Para::put_PageBreakBefore, 1), {{"get_PageBreakBefore", "1"}}},
        {"put_OutLineLevel", value(&Para::put_OutLineLevel, 2), {{"get_OutLineLevel", "2"}}},
        {"put_NoLineNumber", value(&Para::put_NoLineNumber, 1), {{"get_NoLineNumber", "1"}}},
        {"put_NoAutoHyphens", value(&Para::put_NoAutoHyphens, 1), {{"get_NoAutoHyphens", "1"}}},
        {"put_WordWrap", value(&Para::put_WordWrap, 0), {{"get_WordWrap", "0"}}},
        {"put_OverflowPunct", value(&Para::put_OverflowPunct, 0x81), {{"get_OverflowPunct", "0"}}},
        {"put_TopLinePunct", value(&Para::put_TopLinePunct, 1), {{"get_TopLinePunct", "1"}}},
        {"put_Kinsoku", value(&Para::put_Kinsoku, 0), {{"get_Kinsoku", "0"}}},
        {"put_AdjustRight", value(&Para::put_AdjustRight, 1), {{"get_AdjustRight", "1"}}},
        {"put_Fill", [](Para* f, TxioDocument*) { return f->put_Fill(kShading); }, {{"get_Fill", kShadingRead}}},
        {"put_TabStops",
         [](Para* f, TxioDocument*) {
             // Two added stops that differ in position, alignment and leader, and one deleted
             // position, so that mixing up the two lists or two fields shows in the text.
             const tagTxioTabStop add[2] = {{720, static_cast<TxioTabAlignment>(1), static_cast<TxioTabLeader>(1)},
                                            {1440, static_cast<TxioTabAlignment>(2), static_cast<TxioTabLeader>(0)}};
             const LONG del[1] = {360};
             // Each count must match the array in front of it: 2 added stops, 1 deleted position.
             return f->put_TabStops(add, 2, del, 1);
         },
         {{"get_TabStops", "del 360 add 720/1/1 1440/2/0"}}},
        {"put_ListFormatOverride",
         [](Para* f, TxioDocument* d) {
             // Needs a real override object, so the row makes a list and an override in the
             // document it is given. Each run adds one more override, which changes the id read
             // back; the "*" below is a placeholder that the test replaces with the right number
             // before each run.
             TxioLists* lists = nullptr;
             TxioList* list = nullptr;
             TxioListFormatOverride* over = nullptr;
             d->get_Lists(&lists);
             lists->NewList(&list);
             lists->NewListFormatOverride(list, &over);
             // The result is kept because the override and the list are released before returning.
             // The view is read later, so the id has to come from the format and not from this
             // reference.
             const HRESULT hr = f->put_ListFormatOverride(over);
             over->Release();
             list->Release();
             return hr;
         },
         {{"get_ListFormatOverrideId", "*"}}},
        {"put_ListFormatOverrideId", value(&Para::put_ListFormatOverrideId, 5), {{"get_ListFormatOverrideId", "5"}}},
        {"put_ListLevel", [](Para* f, TxioDocument*) { return f->put_ListLevel(2); }, {{"get_ListLevel", "2"}}},
        {"put_Around",
         [](Para* f, TxioDocument*) { return f->put_Around(static_cast<enumWrapCode>(2)); },
         {{"get_Around", "2"}}},
        {"put_RelativePosition",
         [](Para* f, TxioDocument*) {
             // Four different values in the order above, below, vertical, horizontal. The 2 and 3
             // would trade places in "1/0/2/3" if the two position codes were swapped.
             return f->put_RelativePosition({1, 0, static_cast<enumTxioRelativeVerticalPosition>(2),
                                             static_cast<enumTxioRelativeHorizontalPosition>(3)});
         },
         {{"get_RelativePosition", "1/0/2/3"}}},
        {"put_HorizontalPositions", value(&Para::put_HorizontalPositions, -4), {{"get_HorizontalPositions", "-4"}}},
        {"put_VerticalPositions", value(&Para::put_VerticalPositions, 100), {{"get_VerticalPositions", "100"}}},
        {"put_Locked", value(&Para::put_Locked, 255), {{"get_Locked", "-1"}}},  // the byte, sign-extended
        {"put_FrameWith", value(&Para::put_FrameWith, 2000), {{"get_FrameWith", "2000"}}},
        {"put_FrameHeight", value(&Para::put_FrameHeight, 0x8064), {{"get_FrameHeight", "100"}}},
        {"put_FrameHeight", value(&Para::put_FrameHeight, 0x4000), {{"get_FrameHeight", "-16384"}}},
        {"put_HorizontalFromText", value(&Para::put_HorizontalFromText, 144), {{"get_HorizontalFromText", "144"}}},
        {"put_DropCap",
         [](Para* f, TxioDocument*) {
             // The specifier is passed by address and ends with this lambda, while the view is
             // read afterwards. The setter therefore has to take the values during the call and
             // must not keep the pointer.
             const tagDropCapSpecifier dcs = {static_cast<enumTxioDropCapType>(1), 3};
             return f->put_DropCap(&dcs);
         },
         {{"get_DropCap", "1/3"}}},
        {"put_DropCap",
         [](Para* f, TxioDocument*) {
             // 20 is 16 + 4, so the line count needs its fifth bit. Read as a signed five-bit
             // number it would come back as -12.
             const tagDropCapSpecifier dcs = {static_cast<enumTxioDropCapType>(1), 20};
             return f->put_DropCap(&dcs);
         },
         {{"get_DropCap", "1/20"}}},
        {"put_DropCap",  // the widest values the bits hold read back as put, never negative
         [](Para* f, TxioDocument*) {
             // 7 fills three bits and 31 fills five. If either field were read as signed it would
             // come back as -1.
             const tagDropCapSpecifier dcs = {static_cast<enumTxioDropCapType>(7), 31};
             return f->put_DropCap(&dcs);
         },
         {{"get_DropCap", "7/31"}}},
        // The diagonal separator and the short-cut key travel in the private paragraph sprm, not read back.
        {"put_DiagonalSep", value(&Para::put_DiagonalSep, 1), {}},
        {"put_NumRMData",
         [](Para* f, TxioDocument*) { return f->put_NumRMData(5, test::kMarch15); },
         {{"get_NumRMMark", "1"},
          {"get_NumRMIns", "1"},
          {"get_NumRMfNumRM", "0"},
          {"get_NumRMAuthorId", "5"},
          {"get_NumRMDate", kMarch15Read}}},
        {"put_ShortKey", [](Para* f, TxioDocument*) { return f->put_ShortKey(7); }, {}},
    };
}

TEST_F(ReadOnlyFormats, EveryParagraphSetterReadsBack) {
    const auto make = [] { return test::NewFormat(&TxioFactory::get_ParagraphFormat); };
    // The same path as for characters, but with kind 1 in both calls, which also makes StyleWith
    // create a paragraph style. An empty paragraph format is read through its style too, so no
    // special case is needed for the baseline.
    const auto style = [this](Para* f) {
        TxioStyle* s = StyleWith(1, f);
        TxioBase* ro = nullptr;
        EXPECT_EQ(s->get_format(1, &ro), S_OK);
        s->Release();
        return static_cast<ParaRo*>(ro);
    };
    // Uses the level's paragraph format, which is put and read separately from its character
    // format.
    const auto level = [this](Para* f) {
        TxioLevel* lv = Level();
        EXPECT_EQ(lv->put_ParaFormat(f), S_OK);
        ParaRo* ro = nullptr;
        EXPECT_EQ(lv->get_ParaFormatRo(&ro), S_OK);
        lv->Release();
        return ro;
    };
    // Not const, because the expected override id is filled in before each of the two runs.
    auto rows = ParaRows();
    // The override made by its row is the document's next one.
    for (auto& r : rows)
        if (r.setter == "put_ListFormatOverride") r.reads["get_ListFormatOverrideId"] = "1";
    const auto getters = ParaGetters();
    // This has to be the first run: its row makes the first override of the document, and the id 1
    // was filled in on that basis.
    CheckRoundTrips<Para, ParaRo>("style", kParagraphSprms, rows, getters, make, style, doc, kParaEmpty);
    // The style run has left override 1 in the document, so the level run's row makes number 2.
    // Another run, or an override made earlier in this test, shifts these numbers.
    for (auto& r : rows)
        if (r.setter == "put_ListFormatOverride") r.reads["get_ListFormatOverrideId"] = "2";
    CheckRoundTrips<Para, ParaRo>("level", kParagraphSprms, rows, getters, make, level, doc, kParaEmpty);
}

// The indent and spacing rules: a non-zero character-unit value (or automatic spacing) hides the twips one,
// and a zero character-unit indent counts only over a style's non-zero one.
TEST_F(ReadOnlyFormats, IndentAndSpacingRules) {
    // Unlike a RoundTrip, a case compares just the getters it lists. It may call several setters,
    // and their results are not checked.
    struct Case {
        const char* name;
        std::function<void(Para*)> set;
        bool styleIndent;  // read under a style whose left indent is 200 character units
        std::map<std::string, std::string> reads;
    } cases[] = {
        {"twips",
         [](Para* f) { f->put_LeftIndent(720); },
         false,
         {{"get_LeftIndent", "720"}, {"get_CharacterUnitLeftIndent", "E_FAIL"}}},
        {"both",
         [](Para* f) {
             // The order of the two calls gives the later one no special weight: 200 character
             // units win because they are non-zero, and the 720 then reads E_FAIL although it was
             // put.
             f->put_LeftIndent(720);
             f->put_CharacterUnitLeftIndent(200);
         },
         false,
         {{"get_LeftIndent", "E_FAIL"}, {"get_CharacterUnitLeftIndent", "200"}}},
        {"zero units",
         [](Para* f) {
             // With no style behind it, a zero unit value counts as absent: it reads E_FAIL itself
             // and leaves the 720 visible.
             f->put_LeftIndent(720);
             f->put_CharacterUnitLeftIndent(0);
         },
         false,
         {{"get_LeftIndent", "720"}, {"get_CharacterUnitLeftIndent", "E_FAIL"}}},
        {"twips under the style",
         [](Para* f) { f->put_LeftIndent(720); },
         true,
         {{"get_LeftIndent", "E_FAIL"}, {"get_CharacterUnitLeftIndent", "E_FAIL"}}},
        {"zero units under the style",
         [](Para* f) { f->put_CharacterUnitLeftIndent(0); },
         true,
         {{"get_LeftIndent", "E_FAIL"}, {"get_CharacterUnitLeftIndent", "0"}}},
        {"automatic spacing",
         [](Para* f) {
             // Switching automatic spacing on makes the fixed 240 read E_FAIL, in the same way as
             // a non-zero unit value does for indents.
             f->put_SpacingBefore(240);
             f->put_SpacingBeforeAuto(1);
         },
         false,
         {{"get_SpacingBefore", "E_FAIL"}, {"get_SpacingBeforeAuto", "1"}}},
        {"zero lines",
         [](Para* f) {
             // Zero lines hide nothing: 240 still reads, and the zero itself answers E_FAIL.
             f->put_SpacingBefore(240);
             f->put_CharacterUnitSpacingBefore(0);
         },
         false,
         {{"get_SpacingBefore", "240"}, {"get_CharacterUnitSpacingBefore", "E_FAIL"}}},
    };
    // Stands for a style with a left indent of 200 units. It is given to the view just for the
    // cases with styleIndent set. There, a paragraph with 720 twips answers E_FAIL to both
    // getters: the style's units hide the twips, and the paragraph has no unit value of its own.
    PapRecord styleRecord;
    styleRecord.dxcLeft = 200;
    // The value and its mark belong together: the assignment gives the 200, and this call flags
    // the same field in the record.
    styleRecord.Mark(PapField::dxcLeft);
    const auto getters = ParaGetters();
    for (const Case& c : cases) {
        Para* f = test::NewFormat(&TxioFactory::get_ParagraphFormat);
        c.set(f);
        // The property list as bytes, which is what the block function takes. The buffer lives
        // until the end of the loop body, past the release of the view.
        const test::Bytes bytes = test::ListOf(f);
        // The view is built straight from the bytes so that a style record can be passed in. Null
        // means there is no style for the rules to compare with.
        ParaRo* ro = NewParagraphFormatRoFromBlock(uint32_t(bytes.size()), bytes.data(), &doc->context(),
                                                   c.styleIndent ? &styleRecord : nullptr);
        const auto reads = ReadAll(ro, getters);
        // at() throws for a getter name that does not exist, so a misspelt key fails the test
        // instead of passing unnoticed.
        for (const auto& [getter, answer] : c.reads) EXPECT_EQ(reads.at(getter), answer) << c.name << " " << getter;
        ro->Release();
        f->Release();
    }
}

TEST_F(ReadOnlyFormats, ParagraphBlocksWithoutProperties) {
    // A block with style index 5 and nothing else; an emptied format's block, too short for an index.
    const uint8_t styled[2] = {5, 0};
    // The two bytes are the style index with the low byte first: 5, 0 gives 5. With nothing after
    // them, the other properties are absent.
    ParaRo* ro = NewParagraphFormatRoFromBlock(2, styled, &doc->context(), nullptr);
    auto reads = ReadAll(ro, ParaGetters());
    EXPECT_EQ(reads.at("get_StyleId"), "5");
    EXPECT_EQ(reads.at("get_LeftIndent"), "E_FAIL");
    ro->Release();
    // The same buffer with size 0. Its first byte is still 5, so the answer "0" shows that the
    // size is respected and the index is not read from beyond it.
    ro = NewParagraphFormatRoFromBlock(0, styled, &doc->context(), nullptr);
    EXPECT_EQ(ReadAll(ro, ParaGetters()).at("get_StyleId"), "0");
    ro->Release();
}

// --- Section properties ---

using Sect = TxioSectionFormat;
using SectRo = TxioSectionFormatRo;

// Builds the plain getters from the macro and then adds the two that need a column index, once for
// each index tried.
Getters<SectRo> SectGetters() {
    using Ro = SectRo;
    Getters<SectRo> g = {// clang-format off
        GETTER(get_EvenlySpaced), GETTER(get_Columns), GETTER(get_ColumnsWidth), GETTER(get_LineBetween),
        GETTER(get_PageWidth), GETTER(get_PageHeight), GETTER(get_LeftMargin), GETTER(get_RightMargin),
        GETTER(get_TopMargin), GETTER(get_BottomMargin), GETTER(get_HeaderDistance), GETTER(get_FooterDistance),
        GETTER(get_Gutter), GETTER(get_GutterPos), GETTER(get_DifferentFirstPageHeaderFooter),
        GETTER(get_OddAndEvenPagesHeaderFooter), GETTER(get_LayoutMode), GETTER(get_LinePitch), GETTER(get_CharSpace),
        GETTER(get_TextOrientation), GETTER(get_PageNumberStart), GETTER(get_ChapterPageSeparator),
        GETTER(get_HeadingLevelForChapter), GETTER(get_PageNumberFormat), GETTER(get_PageNumberRestart),
        GETTER(get_FootNoteNumberStart), GETTER(get_FootNoteLocation), GETTER(get_FootNoteNumberingRule),
        GETTER(get_FootNoteNumberStyle), GETTER(get_EndNoteNumberStart), GETTER(get_EndNoteNumberingRule),
        GETTER(get_EndNoteNumberStyle), GETTER(get_FirstPageTray), GETTER(get_OtherPagesTray), GETTER(get_Break),
        GETTER(get_PageOrientation), GETTER(get_ManuScript), GETTER(get_PageLeftBorder), GETTER(get_PageRightBorder),
        GETTER(get_PageTopBorder), GETTER(get_PageBottomBorder), GETTER(get_PageBorderProp),
        GETTER(get_fLtoRTtoB0E90WTextFlow), GETTER(get_DxaColumns), GETTER(get_SeparateLineWidth),
        GETTER(get_SeparateLineHeight), GETTER(get_SeparateLinePosition), GETTER(get_SeparateLineColor)};
    // clang-format on
    for (LONG icol : {0, 1, 89, 90, -1}) {
        // The index is part of the name, so a row can expect a value for "get_ColumnWidth(1)"
        // while the other columns stay absent. Indexes 0, 1 and 89 are valid and 90 is the first
        // one past the end; 90 and -1 must answer E_INVALIDARG. The index is captured by copy
        // because the function runs after the loop has ended.
        g.push_back({"get_ColumnWidth(" + std::to_string(icol) + ")", [icol](SectRo* r) {
                         LONG v = 99;
                         const HRESULT hr = r->get_ColumnWidth(icol, &v);
                         return Result(hr, Str(v));
                     }});
        // Tried with the same indexes as the width, so that a width stored as spacing, or under
        // the wrong column, shows up.
        g.push_back({"get_ColumnSpaceAfter(" + std::to_string(icol) + ")", [icol](SectRo* r) {
                         LONG v = 99;
                         const HRESULT hr = r->get_ColumnSpaceAfter(icol, &v);
                         return Result(hr, Str(v));
                     }});
    }
    return g;
}

const std::map<std::string, std::string> kSectEmpty = {{"get_OddAndEvenPagesHeaderFooter", "0"},
                                                       {"get_ColumnWidth(90)", "E_INVALIDARG"},
                                                       {"get_ColumnWidth(-1)", "E_INVALIDARG"},
                                                       {"get_ColumnSpaceAfter(90)", "E_INVALIDARG"},
                                                       {"get_ColumnSpaceAfter(-1)", "E_INVALIDARG"}};

// Margins do not all treat the sign alike. A left margin of -1 reads 65535, so it comes back as an
// unsigned 16-bit value, while a top margin of -1440 reads -1440.
std::vector<RoundTrip<Sect>> SectRows() {
    auto value = [](HRESULT (STDMETHODCALLTYPE Sect::*put)(LONG), LONG v) {
        return [put, v](Sect* f, TxioDocument*) { return (f->*put)(v); };
    };
    // Unlike the paragraph helper this one takes the border as a parameter, because the page
    // borders are tried with both kBorder and kNoBorder. The border is captured by copy even
    // though it arrives by reference.
    auto border = [](HRESULT (STDMETHODCALLTYPE Sect::*put)(TxioBorder), const TxioBorder& b) {
        return [put, b](Sect* f, TxioDocument*) { return (f->*put)(b); };
    };
// A macro and not a helper, because both the setter and the enum type change from row to row. The
// lambda captures nothing, so the value must be a constant. The name is undefined again after the
// table.
#define SECT_ENUM(NAME, TYPE, V) [](Sect* f, TxioDocument*) { return f->NAME(static_cast<TYPE>(V)); }
    // All eight fields get different values, so any two that are swapped change the text. The
    // colour 0x00FF00 prints as 65280. The record is copied into its row's lambda.
    TxioOperandManuscript manuscript;
    manuscript.Width = 11906;
    manuscript.Height = 16838;
    manuscript.Orientation = 1;
    manuscript.CharsLine = 40;
    manuscript.LinesPage = 30;
    manuscript.GirdLineType = 2;
    manuscript.GirdLineColor = 0x00FF00;
    manuscript.ChineseLayout = 7;
    // Several values come back shortened. A separator width of 300 reads 44, which is 300 - 256,
    // and -5 reads 0. Note style 0x0102 reads 2 and border property 0x0123 reads 35, the low byte
    // 0x23. put_CharSpace shows the opposite: 0x12345 reads 74565, so it is not cut to 16 bits.
    // Zero columns read "0", which is not the same as absent.
    return {
        {"put_EvenlySpaced", value(&Sect::put_EvenlySpaced, 0), {{"get_EvenlySpaced", "0"}}},
        {"put_Columns", value(&Sect::put_Columns, 3), {{"get_Columns", "3"}}},
        {"put_Columns", value(&Sect::put_Columns, 0), {{"get_Columns", "0"}}},
        {"put_ColumnWidth",
         [](Sect* f, TxioDocument*) { return f->put_ColumnWidth(1, 4320); },
         {{"get_ColumnWidth(1)", "4320"}}},
        // Columns beyond the 90 the record keeps are not read back.
        {"put_ColumnWidth", [](Sect* f, TxioDocument*) { return f->put_ColumnWidth(200, 100); }, {}},
        {"put_ColumnSpaceAfter",
         [](Sect* f, TxioDocument*) { return f->put_ColumnSpaceAfter(89, 720); },
         {{"get_ColumnSpaceAfter(89)", "720"}}},
        {"put_LineBetween", value(&Sect::put_LineBetween, 1), {{"get_LineBetween", "1"}}},
        {"put_PageWidth",
         [](Sect* f, TxioDocument*) {
             // The later of two widths must win; 0x3DE0 is 15840, so a leftover first value would
             // be easy to tell from 12240.
             f->put_PageWidth(0x3DE0);
             return f->put_PageWidth(12240);
         },
         {{"get_PageWidth", "12240"}}},
        {"put_PageHeight", value(&Sect::put_PageHeight, 16838), {{"get_PageHeight", "16838"}}},
        {"put_LeftMargin", value(&Sect::put_LeftMargin, -1), {{"get_LeftMargin", "65535"}}},
        {"put_RightMargin", value(&Sect::put_RightMargin, 1134), {{"get_RightMargin", "1134"}}},
        {"put_TopMargin", value(&Sect::put_TopMargin, -1440), {{"get_TopMargin", "-1440"}}},
        {"put_BottomMargin", value(&Sect::put_BottomMargin, 1000), {{"get_BottomMargin", "1000"}}},
        {"put_HeaderDistance", value(&Sect::put_HeaderDistance, 700), {{"get_HeaderDistance", "700"}}},
        {"put_FooterDistance", value(&Sect::put_FooterDistance, 650), {{"get_FooterDistance", "650"}}},
        {"put_Gutter", value(&Sect::put_Gutter, 720), {{"get_Gutter", "720"}}},
        {"put_GutterPos", SECT_ENUM(put_GutterPos, TxioGutterStyle, 0), {{"get_GutterPos", "0"}}},
        {"put_DifferentFirstPageHeaderFooter",
         value(&Sect::put_DifferentFirstPageHeaderFooter, 1),
         {{"get_DifferentFirstPageHeaderFooter", "1"}}},
        // The getter reads the document's setting, not the section's.
        {"put_OddAndEvenPagesHeaderFooter", value(&Sect::put_OddAndEvenPagesHeaderFooter, 1), {}},
        {"put_LayoutMode", SECT_ENUM(put_LayoutMode, TxioLayoutMode, 3), {{"get_LayoutMode", "3"}}},
        {"put_LinePitch", value(&Sect::put_LinePitch, -312), {{"get_LinePitch", "-312"}}},
        {"put_CharSpace", value(&Sect::put_CharSpace, 0x12345), {{"get_CharSpace", "74565"}}},
        {"put_TextOrientation", SECT_ENUM(put_TextOrientation, TxioTextOrientation, 1), {{"get_TextOrientation", "1"}}},
        {"put_PageNumberStart", value(&Sect::put_PageNumberStart, 5), {{"get_PageNumberStart", "5"}}},
        {"put_ChapterPageSeparator",
         SECT_ENUM(put_ChapterPageSeparator, TxioSeparatorType, 2),
         {{"get_ChapterPageSeparator", "2"}}},
        {"put_HeadingLevelForChapter",
         value(&Sect::put_HeadingLevelForChapter, 2),
         {{"get_HeadingLevelForChapter", "2"}}},
        {"put_PageNumberFormat", SECT_ENUM(put_PageNumberFormat, TxioNumberFormat, 4), {{"get_PageNumberFormat", "4"}}},
        {"put_PageNumberRestart", value(&Sect::put_PageNumberRestart, 1), {{"get_PageNumberRestart", "1"}}},
        {"put_FootNoteNumberStart", value(&Sect::put_FootNoteNumberStart, 2), {{"get_FootNoteNumberStart", "2"}}},
        {"put_FootNoteLocation",
         SECT_ENUM(put_FootNoteLocation, TxioFootnoteLocation, 0),
         {{"get_FootNoteLocation", "0"}}},
        {"put_FootNoteNumberingRule",
         SECT_ENUM(put_FootNoteNumberingRule, txioNumberingRule, 1),
         {{"get_FootNoteNumberingRule", "1"}}},
        {"put_FootNoteNumberStyle",
         SECT_ENUM(put_FootNoteNumberStyle, TxioNoteNumberStyle, 0x0102),
         {{"get_FootNoteNumberStyle", "2"}}},
        {"put_EndNoteNumberStart", value(&Sect::put_EndNoteNumberStart, 3), {{"get_EndNoteNumberStart", "3"}}},
        {"put_EndNoteNumberingRule",
         SECT_ENUM(put_EndNoteNumberingRule, txioNumberingRule, 2),
         {{"get_EndNoteNumberingRule", "2"}}},
        {"put_EndNoteNumberStyle",
         SECT_ENUM(put_EndNoteNumberStyle, TxioNoteNumberStyle, 4),
         {{"get_EndNoteNumberStyle", "4"}}},
        {"put_FirstPageTray", SECT_ENUM(put_FirstPageTray, TxioPaperTray, 1), {{"get_FirstPageTray", "1"}}},
        {"put_OtherPagesTray", SECT_ENUM(put_OtherPagesTray, TxioPaperTray, 2), {{"get_OtherPagesTray", "2"}}},
        {"put_Break", SECT_ENUM(put_Break, TxioSectionBreakCode, 0), {{"get_Break", "0"}}},
        {"put_PageOrientation", SECT_ENUM(put_PageOrientation, TxioOrientation, 2), {{"get_PageOrientation", "2"}}},
        {"put_ManuScript",
         [manuscript](Sect* f, TxioDocument*) { return f->put_ManuScript(manuscript); },
         {{"get_ManuScript", "11906/16838/1/40/30/2/65280/7"}}},
        {"put_PageLeftBorderEX", border(&Sect::put_PageLeftBorderEX, kBorder), {{"get_PageLeftBorder", kBorderRead}}},
        {"put_PageRightBorderEX",
         border(&Sect::put_PageRightBorderEX, kBorder),
         {{"get_PageRightBorder", kBorderRead}}},
        {"put_PageTopBorderEX", border(&Sect::put_PageTopBorderEX, kNoBorder), {{"get_PageTopBorder", kNoBorderRead}}},
        {"put_PageBottomBorderEX",
         border(&Sect::put_PageBottomBorderEX, kBorder),
         {{"get_PageBottomBorder", kBorderRead}}},
        {"put_PageBorderProp",
         [](Sect* f, TxioDocument*) { return f->put_PageBorderProp({0x0123}); },
         {{"get_PageBorderProp", "35"}}},
        {"put_fLtoRTtoB0E90WTextFlow",
         value(&Sect::put_fLtoRTtoB0E90WTextFlow, 5),
         {{"get_fLtoRTtoB0E90WTextFlow", "1"}}},
        {"put_DxaColumns", value(&Sect::put_DxaColumns, -1), {{"get_DxaColumns", "-1"}}},
        {"put_SeparateLineWidth", value(&Sect::put_SeparateLineWidth, 300), {{"get_SeparateLineWidth", "44"}}},
        {"put_SeparateLineWidth", value(&Sect::put_SeparateLineWidth, -5), {{"get_SeparateLineWidth", "0"}}},
        {"put_SeparateLineHeight", value(&Sect::put_SeparateLineHeight, 50), {{"get_SeparateLineHeight", "50"}}},
        {"put_SeparateLinePosition",
         SECT_ENUM(put_SeparateLinePosition, TxioSeparatorLinePosition, txioSeparatorLineBottom),
         {{"get_SeparateLinePosition", Str(txioSeparatorLineBottom)}}},
        {"put_SeparateLineColor",
         [](Sect* f, TxioDocument*) { return f->put_SeparateLineColor(0xFF); },
         {{"get_SeparateLineColor", "255"}}},
    };
#undef SECT_ENUM
}

TEST_F(ReadOnlyFormats, EverySectionSetterReadsBack) {
    const auto make = [] { return test::NewFormat(&TxioFactory::get_SectionFormat); };
    // The byte buffer is a local that is gone when this returns, so the view has to take what it
    // needs while it is being built. The document settings are passed by address and stay valid,
    // because model belongs to the fixture.
    const auto read = [this](Sect* f) {
        const test::Bytes bytes = test::ListOf(f);
        return NewSectionFormatRo(bytes.data(), uint32_t(bytes.size()), &model.dop);
    };
    CheckRoundTrips<Sect, SectRo>("section", kSectionSprms, SectRows(), SectGetters(), make, read, doc, kSectEmpty);
    // The same through the story view's sections: the format given to the first section of a new document
    // (the models outlive the views, which read their document's settings).
    std::vector<std::unique_ptr<DocumentModel>> models;
    // The long way round: the format goes into a real document, and the view is fetched through
    // the story's sections. Each row gets a document of its own, because the view is taken from
    // section 0.
    const auto sections = [&models](Sect* f) -> SectRo* {
        // Held through unique_ptr so that a model keeps its address when the vector grows. Views
        // from earlier calls and the documents point at these models.
        models.push_back(std::make_unique<DocumentModel>());
        models.back()->ResetSaveState();
        CTxioDocument* d = new CTxioDocument(models.back().get());
        // The section is opened before any text is added, so the text below falls into the section
        // that carries the format.
        EXPECT_EQ(d->NewSection(f), S_OK);
        // The length counts the closing paragraph mark: three letters and \r make 4.
        d->AddText(u"abc\r", 4);
        TxioSubDocument* view = nullptr;
        TxioSections* all = nullptr;
        SectRo* ro = nullptr;
        LONG n = 0;
        EXPECT_EQ(d->get_SubDocument(txioSubdocMain, &view), S_OK);
        EXPECT_EQ(view->get_Sections(&all), S_OK);
        EXPECT_EQ(all->get_count(&n), S_OK);
        // Exactly one section: opening the first one in a new document must not leave an empty
        // section in front of it, or index 0 would be the wrong one.
        EXPECT_EQ(n, 1);
        EXPECT_EQ(all->get_data(0, &ro), S_OK);
        SectRo* none = nullptr;
        // Index 1 equals the count and is therefore the first one out of range. Here a bad index
        // answers E_FAIL, not the E_INVALIDARG of the column getters, and the out pointer stays
        // null.
        EXPECT_EQ(all->get_data(1, &none), E_FAIL);
        EXPECT_EQ(all->get_data(-1, &none), E_FAIL);
        EXPECT_EQ(none, nullptr);
        all->Release();
        view->Release();
        // The document goes before the view that is returned, so the getters run without it and
        // need just the model, which is kept in models.
        d->Release();
        return ro;
    };
    // Must give the same answers as reading the bytes directly. The fixture's document is passed
    // because the signature asks for it; the section rows do not use it.
    CheckRoundTrips<Sect, SectRo>("sections", kSectionSprms, SectRows(), SectGetters(), make, sections, doc,
                                  kSectEmpty);
}

TEST_F(ReadOnlyFormats, OddAndEvenPagesFollowTheDocument) {
    // A null block of size 0 is accepted and gives a section view with no properties. The one link
    // to the document is the address of its settings.
    SectRo* ro = NewSectionFormatRo(nullptr, 0, &model.dop);
    // Starts at 9, which is neither answer, so the 0 checked next must have been written by the
    // getter.
    LONG v = 9;
    EXPECT_EQ(ro->get_OddAndEvenPagesHeaderFooter(&v), S_OK);
    EXPECT_EQ(v, 0);
    TxioDocumentSettings* settings = nullptr;
    ASSERT_EQ(doc->get_Settings(&settings), S_OK);
    // Changes the setting after the view was made. The same view then answers 1, so it looks the
    // setting up on each call and does not keep a copy from when it was built.
    ASSERT_EQ(settings->put_OddAndEvenPagesHeaderFooter(1), S_OK);
    EXPECT_EQ(ro->get_OddAndEvenPagesHeaderFooter(&v), S_OK);
    EXPECT_EQ(v, 1);
    // The null check applies here too, although this getter takes its answer from the document and
    // not from the section's own properties.
    EXPECT_EQ(ro->get_OddAndEvenPagesHeaderFooter(nullptr), E_INVALIDARG);
    ro->Release();
}

}  // namespace
}  // namespace txio
