#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "facades/document_builder.h"
#include "facades/format/txio_format.h"
#include "model/styles/style_table.h"
#include "tests/facades/styles/one_level_list.h"
#include "txioapi/txio_types.h"
#include "txioapi/win/oleauto.h"

namespace txio {
namespace {

struct StyleSheetTest : ::testing::Test {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioStyleSheet* sheet = nullptr;

    void SetUp() override { ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK); }
    void TearDown() override { doc->Release(); }

    // The style at istd, released by the caller.
    TxioStyle* Item(LONG istd) {
        TxioStyle* s = nullptr;
        EXPECT_EQ(sheet->Item(istd, &s), S_OK) << istd;
        return s;
    }
    TxioStyle* Add(const char16_t* name, TxioStyleType type, TxioBuiltinStyle sti = txioStyleUser) {
        TxioStyle* s = nullptr;
        EXPECT_EQ(sheet->Add(&s, name, type, sti), S_OK);
        return s;
    }
    static LONG Index(TxioStyle* s) {
        LONG i = -2;
        EXPECT_EQ(s->get_Index(&i), S_OK);
        return i;
    }
    static std::u16string Name(TxioStyle* s) {
        BSTR b = nullptr;
        EXPECT_EQ(s->get_StyleName(&b), S_OK);
        std::u16string n(b, SysStringLen(b));
        SysFreeString(b);
        return n;
    }
    LONG Count() {
        LONG n = 0;
        EXPECT_EQ(sheet->get_count(&n), S_OK);
        return n;
    }
};

TEST_F(StyleSheetTest, NewSheetHasNormalInFifteenSlots) {
    EXPECT_EQ(Count(), 15);
    TxioStyle* normal = Item(0);
    EXPECT_EQ(Name(normal), u"Normal");
    TxioStyleType type{};
    TxioBuiltinStyle sti{};
    LONG base = 0, next = -1, hidden = -1, semi = -1, autoRedefine = -1, link = -1;
    EXPECT_EQ(normal->get_type(&type), S_OK);
    EXPECT_EQ(normal->get_BuiltinStyle(&sti), S_OK);
    normal->get_BaseStyle(&base);
    normal->get_NextStyle(&next);
    normal->get_HiddenUI(&hidden);
    normal->get_SemiHidden(&semi);
    normal->get_AutoRedefine(&autoRedefine);
    normal->get_LinkStyle(&link);
    EXPECT_EQ(type, txioParagraphStyle);
    EXPECT_EQ(sti, txioStyleNormal);
    EXPECT_EQ(base, 0xFFF);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(semi, 0);
    EXPECT_EQ(autoRedefine, 0);
    EXPECT_EQ(link, 0);
    normal->Release();

    const PropertyBlock* papx = model.styles.StylePapx(0);
    const PropertyBlock* chpx = model.styles.StyleChpx(0);
    EXPECT_EQ(std::vector<uint8_t>(papx->bytes(), papx->bytes() + papx->cb),
              (std::vector<uint8_t>{0x00, 0x00, 0x03, 0x24, 0x03}));
    EXPECT_EQ(std::vector<uint8_t>(chpx->bytes(), chpx->bytes() + chpx->cb),
              (std::vector<uint8_t>{0x43, 0x4A, 0x15, 0x00, 0x4B, 0x48, 0x02, 0x00, 0x50, 0x4A, 0x01, 0x00}));
}

TEST_F(StyleSheetTest, ItemErrors) {
    const struct {
        LONG index;
        HRESULT hr;
    } cases[] = {{1, E_ACCESSDENIED}, {12, E_ACCESSDENIED}, {13, E_ACCESSDENIED},      {14, E_ACCESSDENIED},
                 {15, TXIO_E_LIMIT},  {-1, TXIO_E_LIMIT},   {0x7FFFFFFF, TXIO_E_LIMIT}};
    for (const auto& c : cases) {
        TxioStyle* sentinel = reinterpret_cast<TxioStyle*>(0x10);
        TxioStyle* s = sentinel;
        EXPECT_EQ(sheet->Item(c.index, &s), c.hr) << c.index;
        EXPECT_EQ(s, sentinel) << c.index;  // out untouched
    }
    EXPECT_EQ(static_cast<uint32_t>(TXIO_E_LIMIT), 0xFFF10001u);
}

TEST_F(StyleSheetTest, NullArguments) {
    TxioStyle* s = nullptr;
    EXPECT_EQ(sheet->get_count(nullptr), E_INVALIDARG);
    EXPECT_EQ(sheet->Item(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(sheet->get_Style(u"Normal", nullptr), E_INVALIDARG);
    EXPECT_EQ(sheet->Add(nullptr, u"X", txioParagraphStyle, txioStyleUser), E_INVALIDARG);
    EXPECT_EQ(Count(), 15);  // nothing added
    EXPECT_EQ(sheet->get_DefaultFont(0, nullptr), E_FAIL);
    EXPECT_EQ(sheet->get_MergedPapx(nullptr, 0), E_INVALIDARG);

    // A null name is the empty name, which no style may have.
    EXPECT_EQ(sheet->Add(&s, nullptr, txioCharacterStyle, txioStyleUser), E_INVALIDARG);
    EXPECT_EQ(sheet->get_Style(nullptr, &s), S_FALSE);
    EXPECT_EQ(s, nullptr);
    s = Add(u"S", txioCharacterStyle);

    LONG v = 0;
    TxioBase* f = nullptr;
    EXPECT_EQ(s->get_Index(nullptr), E_INVALIDARG);
    EXPECT_EQ(s->get_BaseStyle(nullptr), E_INVALIDARG);
    EXPECT_EQ(s->get_StyleName(nullptr), E_INVALIDARG);
    EXPECT_EQ(s->get_format(2, nullptr), E_INVALIDARG);
    EXPECT_EQ(s->put_format(2, nullptr), E_INVALIDARG);
    EXPECT_EQ(s->get_format(2, &f), E_FAIL);  // no character properties yet
    EXPECT_EQ(s->get_format(3, &f), E_FAIL);
    EXPECT_EQ(s->get_NextStyle(&v), S_OK);
    s->Release();
}

TEST_F(StyleSheetTest, AddPlacesFixedStylesInTheirSlotsAndAppendsOthers) {
    const struct {
        TxioBuiltinStyle sti;
        LONG slot;
    } fixed[] = {{txioStyleHeading1, 1},
                 {static_cast<TxioBuiltinStyle>(9), 9},
                 {static_cast<TxioBuiltinStyle>(65), 10},
                 {txioStyleNormalTable, 11},
                 {txioStyleNoList, 12}};
    for (const auto& c : fixed) {
        const std::u16string name = u"fixed " + std::u16string(1, char16_t(u'a' + c.slot));
        TxioStyle* s = Add(name.c_str(), txioParagraphStyle, c.sti);
        EXPECT_EQ(Index(s), c.slot);
        EXPECT_EQ(Name(s), name);  // kept as given, not the id's own name
        LONG next = -1;
        s->get_NextStyle(&next);
        EXPECT_EQ(next, c.slot);
        s->Release();
    }
    EXPECT_EQ(Count(), 15);

    TxioStyle* a = Add(u"Dup", txioParagraphStyle);
    TxioStyle* c = Add(u"Other", txioParagraphStyle, static_cast<TxioBuiltinStyle>(30));  // not a fixed slot
    TxioStyle* b = Add(u"Dupe", txioCharacterStyle);
    EXPECT_EQ(Index(a), 15);
    EXPECT_EQ(Index(c), 16);
    EXPECT_EQ(Index(b), 17);
    LONG next = 0;
    b->get_NextStyle(&next);
    EXPECT_EQ(next, 17);
    EXPECT_EQ(Count(), 18);

    // Names compare exactly.
    TxioStyle* found = nullptr;
    EXPECT_EQ(sheet->get_Style(u"Dup", &found), S_OK);
    EXPECT_EQ(Index(found), 15);
    found->Release();
    TxioStyle* sentinel = reinterpret_cast<TxioStyle*>(0x10);
    found = sentinel;
    EXPECT_EQ(sheet->get_Style(u"normal", &found), S_FALSE);
    EXPECT_EQ(sheet->get_Style(u"Du", &found), S_FALSE);
    EXPECT_EQ(found, sentinel);

    // sti 0 replaces Normal.
    TxioStyle* body = Add(u"Body", txioParagraphStyle, txioStyleNormal);
    EXPECT_EQ(Index(body), 0);
    TxioStyle* zero = Item(0);
    EXPECT_EQ(Name(zero), u"Body");
    for (TxioStyle* s : {a, b, c, body, zero}) s->Release();
}

// Readers look styles up by name and type: every style has one of the four types and a name of its own
// (the primary name, before the first comma, counts; the style a fixed slot replaces does not). A call
// against these rules adds nothing.
TEST_F(StyleSheetTest, AddRefusesStylesTheSheetCannotHold) {
    TxioStyle* twin = Add(u"Twin", txioCharacterStyle);  // 15
    twin->Release();
    const struct {
        const char16_t* name;
        int type;
        int sti;
        HRESULT hr;
    } cases[] = {
        {u"", txioParagraphStyle, txioStyleUser, E_INVALIDARG},
        {u",alias", txioParagraphStyle, txioStyleUser, E_INVALIDARG},  // no primary name
        {u"Twin", txioParagraphStyle, txioStyleUser, E_INVALIDARG},
        {u"Twin,other", txioCharacterStyle, txioStyleUser, E_INVALIDARG},
        {u"Normal", txioParagraphStyle, txioStyleHeading1, E_INVALIDARG},  // taken by slot 0
        {u"Odd", 0, txioStyleUser, E_INVALIDARG},
        {u"Odd", 5, txioStyleUser, E_INVALIDARG},
        {u"Odd", 7, txioStyleUser, E_INVALIDARG},
        {u"Odd", 0x14, txioStyleUser, E_INVALIDARG},  // type 4 in the low bits
        {u"Odd", 0x10001, txioStyleUser, E_INVALIDARG},
        {u"Odd", -1, txioStyleUser, E_INVALIDARG},
        {u"twin", txioParagraphStyle, txioStyleUser, S_OK},  // names compare exactly
        {u"Twins", txioListStyle, txioStyleUser, S_OK},
        {u"Twin2,Twin", txioTextTableStyle, txioStyleUser, S_OK},    // only primary names count
        {u"Normal", txioParagraphStyle, txioStyleNormal, S_OK},      // replaces the style of that name
        {u"Body", txioParagraphStyle, txioStyleNormal, S_OK},        // replaces Normal in slot 0 again
        {u"Normal", txioParagraphStyle, txioStyleUser, S_OK},        // a name its replaced style gave up
        {u"Body", txioCharacterStyle, txioStyleUser, E_INVALIDARG},  // now taken by slot 0
    };
    for (const auto& c : cases) {
        const LONG before = Count();
        TxioStyle* sentinel = reinterpret_cast<TxioStyle*>(0x10);
        TxioStyle* s = sentinel;
        const std::u16string name(c.name);
        EXPECT_EQ(sheet->Add(&s, c.name, TxioStyleType(c.type), TxioBuiltinStyle(c.sti)), c.hr)
            << std::string(name.begin(), name.end()) << " type " << c.type;
        if (c.hr == S_OK) {
            ASSERT_NE(s, sentinel);
            s->Release();
        } else {
            EXPECT_EQ(s, sentinel);
            EXPECT_EQ(Count(), before);
        }
    }
    EXPECT_EQ(Count(), 20);  // Twin, twin, Twins, Twin2, Normal
}

TEST_F(StyleSheetTest, FlagsAndIndicesReadBackThroughEveryObject) {
    Add(u"heading 2", txioParagraphStyle, txioStyleHeading2)->Release();
    Add(u"heading 5", txioParagraphStyle, static_cast<TxioBuiltinStyle>(5))->Release();
    TxioStyle* s = Add(u"Quote", txioParagraphStyle);
    TxioStyle* t = Item(15);
    s->put_BaseStyle(15);  // its own index: no base
    LONG v = 0;
    t->get_BaseStyle(&v);
    EXPECT_EQ(v, 0xFFF);
    s->put_BaseStyle(0x1002);  // 12 bits kept
    t->get_BaseStyle(&v);
    EXPECT_EQ(v, 2);
    s->put_NextStyle(0);
    t->get_NextStyle(&v);
    EXPECT_EQ(v, 0);
    s->put_LinkStyle(0x3005);
    t->get_LinkStyle(&v);
    EXPECT_EQ(v, 5);
    StyleRecord* r = model.styles.styles[15];

    // Semi-hidden is grfstd's fSemiHidden (bit 8 of bytes 8-9); fInvalHeight keeps holding its inverse.
    s->put_SemiHidden(1);
    EXPECT_EQ(r->stdf[8] | r->stdf[9] << 8, 0x0100);
    EXPECT_EQ(r->Get(stdf::kFInvalHeight), 0u);
    t->get_SemiHidden(&v);
    EXPECT_EQ(v, 1);
    s->put_SemiHidden(0);
    EXPECT_EQ(r->stdf[8] | r->stdf[9] << 8, 0x0000);
    EXPECT_EQ(r->Get(stdf::kFInvalHeight), 1u);
    t->get_SemiHidden(&v);
    EXPECT_EQ(v, 0);

    s->put_HiddenUI(7);
    s->put_AutoRedefine(-1);
    EXPECT_EQ(r->stdf[8] | r->stdf[9] << 8, 0x0003);  // fAutoRedefine, fHidden
    t->get_HiddenUI(&v);
    EXPECT_EQ(v, 1);
    t->get_AutoRedefine(&v);
    EXPECT_EQ(v, 1);
    s->put_HiddenUI(0);
    EXPECT_EQ(r->stdf[8] | r->stdf[9] << 8, 0x0001);
    s->Release();
    t->Release();
}

// Base, next and linked styles name styles of the sheet (or the field's "none"); any other index is
// refused with the answer Item gives for it, and the style keeps what it had.
TEST_F(StyleSheetTest, StyleIndexSettersRefuseStylesThatDoNotExist) {
    TxioStyle* s = Add(u"Quote", txioParagraphStyle);  // 15
    TxioStyle* t = Add(u"Aside", txioCharacterStyle);  // 16
    ASSERT_EQ(s->put_BaseStyle(16), S_OK);
    ASSERT_EQ(s->put_NextStyle(16), S_OK);
    ASSERT_EQ(s->put_LinkStyle(16), S_OK);
    using Setter = HRESULT (STDMETHODCALLTYPE TxioStyle::*)(LONG);
    using Getter = HRESULT (STDMETHODCALLTYPE TxioStyle::*)(LONG*);
    const struct {
        const char* field;
        Setter put;
        Getter get;
        LONG value;
        HRESULT hr;
        LONG after;
    } cases[] = {
        {"base", &TxioStyle::put_BaseStyle, &TxioStyle::get_BaseStyle, 17, TXIO_E_LIMIT, 16},
        {"base", &TxioStyle::put_BaseStyle, &TxioStyle::get_BaseStyle, 0xFFE, TXIO_E_LIMIT, 16},
        {"base", &TxioStyle::put_BaseStyle, &TxioStyle::get_BaseStyle, 2, E_ACCESSDENIED, 16},   // empty slot
        {"base", &TxioStyle::put_BaseStyle, &TxioStyle::get_BaseStyle, 13, E_ACCESSDENIED, 16},  // never filled
        {"base", &TxioStyle::put_BaseStyle, &TxioStyle::get_BaseStyle, 0xFFF, S_OK, 0xFFF},      // none
        {"base", &TxioStyle::put_BaseStyle, &TxioStyle::get_BaseStyle, 0, S_OK, 0},
        {"next", &TxioStyle::put_NextStyle, &TxioStyle::get_NextStyle, 17, TXIO_E_LIMIT, 16},
        {"next", &TxioStyle::put_NextStyle, &TxioStyle::get_NextStyle, 0xFFF, TXIO_E_LIMIT, 16},  // no "none"
        {"next", &TxioStyle::put_NextStyle, &TxioStyle::get_NextStyle, 9, E_ACCESSDENIED, 16},
        {"next", &TxioStyle::put_NextStyle, &TxioStyle::get_NextStyle, 15, S_OK, 15},
        {"link", &TxioStyle::put_LinkStyle, &TxioStyle::get_LinkStyle, 0x1011, TXIO_E_LIMIT, 16},  // 17
        {"link", &TxioStyle::put_LinkStyle, &TxioStyle::get_LinkStyle, 0xFFF, TXIO_E_LIMIT, 16},
        {"link", &TxioStyle::put_LinkStyle, &TxioStyle::get_LinkStyle, 14, E_ACCESSDENIED, 16},
        {"link", &TxioStyle::put_LinkStyle, &TxioStyle::get_LinkStyle, 0, S_OK, 0},  // no link
    };
    for (const auto& c : cases) {
        ASSERT_EQ((s->*c.put)(16), S_OK) << c.field;  // start each case from style 16
        EXPECT_EQ((s->*c.put)(c.value), c.hr) << c.field << " " << c.value;
        LONG v = -1;
        EXPECT_EQ((s->*c.get)(&v), S_OK);
        EXPECT_EQ(v, c.after) << c.field << " " << c.value;
    }
    s->Release();
    t->Release();
}

// The chain of base styles ends: a base that leads back to the style through its own bases is refused,
// and the style keeps the base it had.
TEST_F(StyleSheetTest, BaseStylesNeverFormACycle) {
    TxioStyle* a = Add(u"A", txioParagraphStyle);  // 15
    TxioStyle* b = Add(u"B", txioParagraphStyle);  // 16
    TxioStyle* c = Add(u"C", txioParagraphStyle);  // 17
    TxioStyle* styles[] = {a, b, c};
    const struct {
        int style;  // 0 A, 1 B, 2 C
        LONG base;
        HRESULT hr;
        LONG after;
    } steps[] = {
        {0, 16, S_OK, 16},             // A on B
        {1, 15, E_INVALIDARG, 0xFFF},  // B on A: A is on B
        {1, 17, S_OK, 17},             // B on C
        {2, 15, E_INVALIDARG, 0xFFF},  // C on A: A, B, C
        {2, 16, E_INVALIDARG, 0xFFF},  // C on B
        {2, 17, S_OK, 0xFFF},          // C on itself: none
        {2, 0, S_OK, 0},
        {0, 0, S_OK, 0},    // A on Normal
        {2, 15, S_OK, 15},  // now C on A is a chain C, A, Normal
        {0, 0xFFF, S_OK, 0xFFF},
        {0, 17, E_INVALIDARG, 0xFFF},  // A on C: C is on A
    };
    for (const auto& st : steps) {
        TxioStyle* s = styles[st.style];
        EXPECT_EQ(s->put_BaseStyle(st.base), st.hr) << st.style << " on " << st.base;
        LONG v = -1;
        EXPECT_EQ(s->get_BaseStyle(&v), S_OK);
        EXPECT_EQ(v, st.after) << st.style << " on " << st.base;
    }
    for (TxioStyle* s : styles) s->Release();
}

// A style's paragraph list carries the style's own index whatever index the format held, and takes
// paragraph properties only (a frame format's are); the character list takes character properties only.
TEST_F(StyleSheetTest, PutFormatKeepsTheStylesOwnIndexAndItsKindOfProperties) {
    using Bytes = std::vector<uint8_t>;
    TxioStyle* quote = Add(u"Quote", txioParagraphStyle);                             // 15
    TxioStyle* heading = Add(u"heading 3", txioParagraphStyle, TxioBuiltinStyle(3));  // slot 3
    TxioParagraphFormat* para = NewParagraphFormat();                                 // style index 0
    para->put_KeepFollow(1);
    TxioParagraphFormat* other = NewParagraphFormat();
    other->put_StyleId(0x123);
    other->put_KeepFollow(1);
    TxioParagraphFormat* cleared = NewParagraphFormat();
    cleared->Clear();
    cleared->put_KeepFollow(1);
    TxioParagraphFormat* empty = NewParagraphFormat();
    empty->Clear();
    TxioFrameFormat* frame = NewFrameFormat();
    frame->put_Width(1440);  // sprmPDxaWidth
    TxioSpanFormat* span = NewSpanFormat();
    span->put_Bold(1);
    TxioSectionFormat* section = NewSectionFormat();
    section->put_Break(txioNewPage);
    const Bytes keep = {0x06, 0x24, 0x01};
    const auto led = [&](uint16_t istd, const Bytes& sprms) {
        Bytes b(2 + sprms.size());
        b[0] = uint8_t(istd);
        b[1] = uint8_t(istd >> 8);
        std::copy(sprms.begin(), sprms.end(), b.begin() + 2);
        return b;
    };
    const struct {
        const char* name;
        TxioStyle* style;
        LONG subType;
        TxioBase* format;
        HRESULT hr;
        Bytes papx;  // the style's paragraph list afterwards
    } cases[] = {
        {"new format", quote, 1, para, S_OK, led(15, keep)},
        {"another style's index", quote, 1, other, S_OK, led(15, keep)},
        {"fixed slot", heading, 1, other, S_OK, led(3, keep)},
        {"cleared format", quote, 1, cleared, S_OK, led(15, keep)},
        {"cleared and empty", quote, 1, empty, S_OK, led(15, {})},
        {"frame format", quote, 1, frame, S_OK, led(15, {0x1A, 0x84, 0xA0, 0x05})},
        {"span format", quote, 1, span, E_INVALIDARG, led(15, {0x1A, 0x84, 0xA0, 0x05})},
        {"section format", quote, 1, section, E_INVALIDARG, led(15, {0x1A, 0x84, 0xA0, 0x05})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.style->put_format(c.subType, c.format), c.hr) << c.name;
        LONG istd = 0;
        c.style->get_Index(&istd);
        const PropertyBlock* papx = model.styles.StylePapx(istd);
        EXPECT_EQ(Bytes(papx->bytes(), papx->bytes() + papx->cb), c.papx) << c.name;
    }
    // The character slot: character properties only.
    for (TxioBase* wrong : std::initializer_list<TxioBase*>{para, cleared, frame, section})
        EXPECT_EQ(quote->put_format(2, wrong), E_INVALIDARG);
    EXPECT_EQ(model.styles.StyleChpx(15)->cb, 0u);
    EXPECT_EQ(quote->put_format(2, span), S_OK);
    EXPECT_EQ(model.styles.StyleChpx(15)->cb, 3u);
    for (IUnknown* p :
         std::initializer_list<IUnknown*>{quote, heading, para, other, cleared, empty, frame, span, section})
        p->Release();
}

TEST_F(StyleSheetTest, PutFormatStoresEachKindAndReplacesIt) {
    TxioStyle* s = Add(u"Strong", txioCharacterStyle);
    TxioSpanFormat* bold = NewSpanFormat();
    bold->put_Bold(1);
    EXPECT_EQ(s->put_format(2, bold), S_OK);
    const PropertyBlock* chpx = model.styles.StyleChpx(15);
    EXPECT_EQ(std::vector<uint8_t>(chpx->bytes(), chpx->bytes() + chpx->cb), (std::vector<uint8_t>{0x35, 0x08, 0x01}));

    // The format object may change afterwards: the style keeps its copy until the next put_format.
    bold->put_Italic(1);
    EXPECT_EQ(model.styles.StyleChpx(15)->cb, 3u);
    TxioSpanFormat* italic = NewSpanFormat();
    italic->put_Italic(1);
    EXPECT_EQ(s->put_format(2, italic), S_OK);
    EXPECT_EQ(model.styles.StyleChpx(15)->cb, 3u);
    EXPECT_EQ(model.styles.StyleChpx(15)->bytes()[0], 0x36);  // sprmCFItalic, not merged with bold

    TxioParagraphFormat* para = NewParagraphFormat();
    EXPECT_EQ(s->put_format(1, para), S_OK);
    EXPECT_EQ(model.styles.StylePapx(15)->cb, 2u);  // the format's leading style index
    EXPECT_EQ(s->put_format(3, bold), S_OK);        // no table-property list: the empty block
    EXPECT_EQ(model.styles.styles[15]->tapx->cb, 0u);
    EXPECT_EQ(s->put_format(4, bold), E_INVALIDARG);

    // The style's own properties read back: italic only, the bold of the replaced list is gone.
    TxioBase* f = nullptr;
    EXPECT_EQ(s->get_format(2, &f), S_OK);
    LONG v = 0;
    EXPECT_EQ(static_cast<TxioSpanFormatRo*>(f)->get_Italic(&v), S_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(static_cast<TxioSpanFormatRo*>(f)->get_Bold(&v), E_FAIL);
    f->Release();

    // An object that is not a property-list format is refused, whatever its private record.
    TxioStyle* other = Item(0);
    EXPECT_EQ(s->put_format(2, other), E_INVALIDARG);
    EXPECT_EQ(model.styles.StyleChpx(15)->bytes()[0], 0x36);
    for (IUnknown* p : std::initializer_list<IUnknown*>{bold, italic, para, other, s}) p->Release();
}

// get_format reads the style as it is at the call: every object over the style sees each later put_format
// through any of them, and a paragraph list that names a list level shows the level's indent of now.
TEST_F(StyleSheetTest, GetFormatShowsTheStyleAsItIsNow) {
    TxioStyle* s = Add(u"Quote", txioParagraphStyle);
    TxioStyle* same = Item(Index(s));
    const auto chars = [](TxioStyle* style) {
        TxioBase* f = nullptr;
        EXPECT_EQ(style->get_format(2, &f), S_OK);
        auto* ro = static_cast<TxioSpanFormatRo*>(f);
        LONG bold = -1, italic = -1;
        const std::string out = std::to_string(ro->get_Bold(&bold) == S_OK ? bold : -1) + " " +
                                std::to_string(ro->get_Italic(&italic) == S_OK ? italic : -1);
        f->Release();
        return out;  // bold and italic, -1 for absent
    };
    const auto indent = [](TxioStyle* style) {
        TxioBase* f = nullptr;
        EXPECT_EQ(style->get_format(1, &f), S_OK);
        LONG v = -1;
        const HRESULT hr = static_cast<TxioParagraphFormatRo*>(f)->get_LeftIndent(&v);
        f->Release();
        return hr == S_OK ? v : -1;
    };
    const auto putChars = [](TxioStyle* style, HRESULT (STDMETHODCALLTYPE TxioSpanFormat::*put)(LONG)) {
        TxioSpanFormat* f = NewSpanFormat();
        (f->*put)(1);
        EXPECT_EQ(style->put_format(2, f), S_OK);
        f->Release();
    };
    const auto putIndent = [](TxioStyle* style, LONG twips) {
        TxioParagraphFormat* f = NewParagraphFormat();
        f->put_LeftIndent(twips);
        EXPECT_EQ(style->put_format(1, f), S_OK);
        f->Release();
    };

    putChars(s, &TxioSpanFormat::put_Bold);
    EXPECT_EQ(chars(s), "1 -1");
    putChars(same, &TxioSpanFormat::put_Italic);
    EXPECT_EQ(chars(s), "-1 1");
    EXPECT_EQ(chars(same), "-1 1");
    putIndent(s, 720);
    EXPECT_EQ(indent(s), 720);
    putIndent(same, 360);
    EXPECT_EQ(indent(s), 360);

    testing::OneLevelList list(doc);
    list.NameIn(s);
    for (LONG twips : {500, 900}) {
        list.Indent(twips);
        EXPECT_EQ(indent(s), twips);
    }
    s->Release();
    same->Release();
}

TEST_F(StyleSheetTest, DefaultFontsAndMergedGetters) {
    const struct {
        LONG idx;
        HRESULT hr;
        UINT font;
    } cases[] = {{0, S_OK, 0}, {1, S_OK, 1}, {2, S_OK, 0}, {3, E_FAIL, 99}, {-1, E_FAIL, 99}};
    for (const auto& c : cases) {
        UINT f = 99;
        EXPECT_EQ(sheet->get_DefaultFont(c.idx, &f), c.hr) << c.idx;
        EXPECT_EQ(f, c.font) << c.idx;
    }
    // No character style over no base: the default character properties, none of them set.
    TxioSpanFormatRo* span = nullptr;
    EXPECT_EQ(sheet->get_MergedChpxEx(&span, 0xFFF, nullptr), S_OK);
    ASSERT_NE(span, nullptr);
    LONG size = 7;
    EXPECT_EQ(span->get_FontSize(&size), E_FAIL);
    EXPECT_EQ(size, 7);
    span->Release();
}

// The style sheet holds fewer than 0x0FFE slots (cstd, and every istd, is below it); a style appended
// beyond is refused, while the fixed slots can still be replaced.
TEST_F(StyleSheetTest, AppendedStylesStopBelowTheFormatsIstdRange) {
    while (Count() < LONG(kMaxStyleSlots)) {
        TxioStyle* s = nullptr;
        const std::u16string name = u"Many " + std::u16string(1, char16_t(0x4E00 + Count()));
        ASSERT_EQ(sheet->Add(&s, name.c_str(), txioParagraphStyle, txioStyleUser), S_OK) << Count();
        s->Release();
    }
    TxioStyle* sentinel = reinterpret_cast<TxioStyle*>(0x10);
    TxioStyle* s = sentinel;
    EXPECT_EQ(sheet->Add(&s, u"One more", txioCharacterStyle, txioStyleUser), TXIO_E_LIMIT);
    EXPECT_EQ(sheet->Add(&s, u"Other", txioParagraphStyle, static_cast<TxioBuiltinStyle>(30)), TXIO_E_LIMIT);
    EXPECT_EQ(s, sentinel);
    EXPECT_EQ(Count(), LONG(kMaxStyleSlots));
    EXPECT_EQ(sheet->get_Style(u"One more", &s), S_FALSE);
    s = Add(u"Heading", txioParagraphStyle, txioStyleHeading1);  // a fixed slot still takes a new style
    EXPECT_EQ(Index(s), 1);
    // The last slot is a style like any other: the index setters reach it.
    EXPECT_EQ(s->put_BaseStyle(LONG(kMaxStyleSlots) - 1), S_OK);
    EXPECT_EQ(s->put_BaseStyle(LONG(kMaxStyleSlots)), TXIO_E_LIMIT);
    s->Release();
}

// A style's saved entry has a signed 16-bit size (at most 0x7FFF bytes): a name, or a property list,
// that would pass it is refused and the style keeps what it had.
TEST_F(StyleSheetTest, NamesAndPropertyListsStayWithinTheStylesEntry) {
    // 18 (Stdf) + 2 + 2 x units + 2, and 2 for each (empty) list of the type.
    const struct {
        TxioStyleType type;
        uint32_t longestName;
    } types[] = {{txioParagraphStyle, 16370},
                 {txioCharacterStyle, 16371},
                 {txioTextTableStyle, 16369},
                 {txioListStyle, 16371}};
    for (const auto& t : types) {
        const LONG before = Count();
        std::u16string name(t.longestName + 1, char16_t(u'a' + t.type));
        TxioStyle* s = nullptr;
        EXPECT_EQ(sheet->Add(&s, name.c_str(), t.type, txioStyleUser), TXIO_E_LIMIT) << t.type;
        EXPECT_EQ(sheet->Add(&s, name.c_str(), t.type, txioStyleHeading2), TXIO_E_LIMIT) << t.type;
        EXPECT_EQ(Count(), before);
        name.pop_back();
        s = Add(name.c_str(), t.type);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(StyleEntrySize(*model.styles.styles[size_t(Index(s))]), kMaxStyleEntrySize - 1);  // even
        s->Release();
    }
    EXPECT_EQ(sheet->Add(nullptr, std::u16string(33000, u'y').c_str(), txioParagraphStyle, txioStyleUser),
              E_INVALIDARG);
    TxioStyle* refused = nullptr;
    EXPECT_EQ(sheet->Add(&refused, std::u16string(33000, u'y').c_str(), txioParagraphStyle, txioStyleUser),
              TXIO_E_LIMIT);

    // A paragraph style of 16 360 units: 32 746 bytes with its two empty lists, room for 21 more.
    TxioStyle* s = Add(std::u16string(16360, u'z').c_str(), txioParagraphStyle);
    const StyleRecord& r = *model.styles.styles[size_t(Index(s))];
    TxioSpanFormat* span = NewSpanFormat();
    for (int i = 0; i < 6; ++i) span->put_Bold(1);  // 18 bytes
    EXPECT_EQ(s->put_format(2, span), S_OK);
    EXPECT_EQ(r.chpx->cb, 18u);
    span->put_Bold(1);  // 21 bytes, 22 with the pad
    EXPECT_EQ(s->put_format(2, span), TXIO_E_LIMIT);
    EXPECT_EQ(r.chpx->cb, 18u);
    TxioParagraphFormat* para = NewParagraphFormat();  // the style index alone: 2 bytes, 32 766 in all
    EXPECT_EQ(s->put_format(1, para), S_OK);
    para->put_KeepFollow(1);  // 2 + 3 bytes, 6 with the pad
    EXPECT_EQ(s->put_format(1, para), TXIO_E_LIMIT);
    EXPECT_EQ(r.papx->cb, 2u);
    EXPECT_LE(StyleEntrySize(r), kMaxStyleEntrySize);
    // A span format stops growing at the longest list a character run can hold, so a short style takes
    // all of it: nothing is ever kept with a length cut to 16 bits.
    TxioStyle* shortStyle = Add(u"Short", txioCharacterStyle);
    for (int i = 0; i < 11000; ++i) span->put_Bold(1);
    EXPECT_EQ(shortStyle->put_format(2, span), S_OK);
    EXPECT_EQ(model.styles.styles[size_t(Index(shortStyle))]->chpx->cb, 255u);
    for (IUnknown* p : std::initializer_list<IUnknown*>{span, para, s, shortStyle}) p->Release();
}

TEST(StyleSheetLifetime, ArenaResetLeavesEmptySlotsNotFreedRecords) {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioStyleSheet* sheet = nullptr;
    doc->get_StyleSheet(&sheet);
    TxioStyle* normal = nullptr;
    ASSERT_EQ(sheet->Item(0, &normal), S_OK);
    model.DeleteStories();  // the close after a save resets the arena
    LONG n = 0;
    sheet->get_count(&n);
    EXPECT_EQ(n, 15);
    TxioStyle* s = nullptr;
    EXPECT_EQ(sheet->Item(0, &s), E_ACCESSDENIED);
    EXPECT_EQ(sheet->get_Style(u"Normal", &s), S_FALSE);
    BSTR b = nullptr;
    EXPECT_EQ(normal->get_StyleName(&b), E_ACCESSDENIED);
    EXPECT_EQ(normal->put_BaseStyle(3), E_ACCESSDENIED);
    normal->Release();
    // The table still works on the new arena.
    ASSERT_EQ(sheet->Add(&s, u"Later", txioParagraphStyle, txioStyleUser), S_OK);
    EXPECT_EQ(s->get_StyleName(&b), S_OK);
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"Later");
    SysFreeString(b);
    s->Release();
    doc->Release();
}

// A style kept past the model (the writer's release frees it) answers E_ACCESSDENIED without reading
// the freed table (the sanitizer build proves it); its index, held by the object, still answers.
TEST(StyleSheetLifetime, StylesKeptPastTheModelAnswerAFailure) {
    auto* model = new DocumentModel;
    CTxioDocument* doc = new CTxioDocument(model);
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* s = nullptr;
    ASSERT_EQ(sheet->Add(&s, u"Kept", txioParagraphStyle, txioStyleUser), S_OK);
    TxioSpanFormat* span = NewSpanFormat();
    doc->Release();
    delete model;
    LONG v = -1;
    BSTR b = nullptr;
    TxioStyleType type{};
    TxioBuiltinStyle sti{};
    TxioBase* f = nullptr;
    const struct {
        const char* call;
        HRESULT hr;
    } calls[] = {
        {"get_type", s->get_type(&type)},
        {"get_BuiltinStyle", s->get_BuiltinStyle(&sti)},
        {"put_BaseStyle", s->put_BaseStyle(0)},
        {"put_NextStyle", s->put_NextStyle(0)},
        {"put_LinkStyle", s->put_LinkStyle(0)},
        {"put_HiddenUI", s->put_HiddenUI(1)},
        {"put_SemiHidden", s->put_SemiHidden(1)},
        {"put_AutoRedefine", s->put_AutoRedefine(1)},
        {"put_format", s->put_format(2, span)},
        {"get_BaseStyle", s->get_BaseStyle(&v)},
        {"get_NextStyle", s->get_NextStyle(&v)},
        {"get_LinkStyle", s->get_LinkStyle(&v)},
        {"get_HiddenUI", s->get_HiddenUI(&v)},
        {"get_SemiHidden", s->get_SemiHidden(&v)},
        {"get_AutoRedefine", s->get_AutoRedefine(&v)},
        {"get_format", s->get_format(2, &f)},
        {"get_StyleName", s->get_StyleName(&b)},
    };
    for (const auto& c : calls) EXPECT_EQ(c.hr, E_ACCESSDENIED) << c.call;
    EXPECT_EQ(s->get_Index(&v), S_OK);
    EXPECT_EQ(v, 15);
    span->Release();
    s->Release();
}

}  // namespace
}  // namespace txio
