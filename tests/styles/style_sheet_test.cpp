/*
 * Checks a document's style sheet from two sides: through the style objects a host uses, and
 * through the records and property blocks in model.styles. The fixture builds a model, a document
 * over it and the sheet that document hands out; its helpers fetch, add and read styles. The tests
 * then change a style through one object and read it back through another object or from the
 * stored words and bytes. Style objects from Item, Add and get_Style are released by the test. The
 * last test has its own model, because it resets the arena while a style object is still held.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/document_builder.h"
#include "model/format/txio_format.h"
#include "txioapi/win/oleauto.h"

namespace txio {
namespace {

// Members are initialised in the order they are declared, so model must stand before doc, which
// takes its address. It also outlives doc, which TearDown releases before the members are
// destroyed.
struct StyleSheetTest : ::testing::Test {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioStyleSheet* sheet = nullptr;

    // A fatal failure here skips the test body, so the tests use sheet without checking it.
    // TearDown still runs.
    void SetUp() override { ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK); }
    void TearDown() override { doc->Release(); }

    // The style at istd, released by the caller.
    TxioStyle* Item(LONG istd) {
        TxioStyle* s = nullptr;
        EXPECT_EQ(sheet->Item(istd, &s), S_OK) << istd;
        return s;
    }
    // The new style, released by the caller. A failed call is reported but does not stop the test,
    // so the result can then be null.
    TxioStyle* Add(const char16_t* name, TxioStyleType type, TxioBuiltinStyle sti = txioStyleUser) {
        TxioStyle* s = nullptr;
        EXPECT_EQ(sheet->Add(&s, name, type, sti), S_OK);
        return s;
    }
    static LONG Index(TxioStyle* s) {
        // No style has the index -2, so a getter that writes nothing cannot pass for a right
        // answer.
        LONG i = -2;
        EXPECT_EQ(s->get_Index(&i), S_OK);
        return i;
    }
    static std::u16string Name(TxioStyle* s) {
        BSTR b = nullptr;
        EXPECT_EQ(s->get_StyleName(&b), S_OK);
        // The length comes from the BSTR itself, not from a terminator, and the copy is made
        // before the string is freed.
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
    // The six values start away from what is expected below. The results of these getters are not
    // checked, so this is what catches one that writes nothing.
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
    // 0xFFF, all 12 bits set, stands for no base style. The next style is Normal's own index, 0.
    EXPECT_EQ(base, 0xFFF);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(semi, 0);
    EXPECT_EQ(autoRedefine, 0);
    EXPECT_EQ(link, 0);
    normal->Release();

    // The default properties are compared over exactly cb bytes, so an added, missing or reordered
    // property fails as well.
    const PropertyBlock* papx = model.styles.StylePapx(0);
    const PropertyBlock* chpx = model.styles.StyleChpx(0);
    EXPECT_EQ(std::vector<uint8_t>(papx->bytes(), papx->bytes() + papx->cb),
              (std::vector<uint8_t>{0x00, 0x00, 0x03, 0x24, 0x03}));
    EXPECT_EQ(std::vector<uint8_t>(chpx->bytes(), chpx->bytes() + chpx->cb),
              (std::vector<uint8_t>{0x43, 0x4A, 0x15, 0x00, 0x4B, 0x48, 0x02, 0x00, 0x50, 0x4A, 0x01, 0x00}));
}

TEST_F(StyleSheetTest, ItemErrors) {
    // Of the 15 slots a new sheet fills only 0. Indices 1 to 14 are in range but empty and give
    // E_ACCESSDENIED; 15 is the first index past the end and gives TXIO_E_LIMIT, as do -1 and the
    // largest LONG.
    const struct {
        LONG index;
        HRESULT hr;
    } cases[] = {{1, E_ACCESSDENIED}, {12, E_ACCESSDENIED}, {13, E_ACCESSDENIED}, {14, E_ACCESSDENIED},
                 {15, TXIO_E_LIMIT},  {-1, TXIO_E_LIMIT},   {0x7FFFFFFF, TXIO_E_LIMIT}};
    for (const auto& c : cases) {
        // Only compared, never dereferenced. It is not null, so a null written on failure would
        // show too.
        TxioStyle* sentinel = reinterpret_cast<TxioStyle*>(0x10);
        TxioStyle* s = sentinel;
        EXPECT_EQ(sheet->Item(c.index, &s), c.hr) << c.index;
        EXPECT_EQ(s, sentinel) << c.index;  // out untouched
    }
    // HRESULT is signed, so the code is compared as its 32-bit pattern.
    EXPECT_EQ(static_cast<uint32_t>(TXIO_E_LIMIT), 0xFFF10001u);
}

TEST_F(StyleSheetTest, NullArguments) {
    TxioStyle* s = nullptr;
    EXPECT_EQ(sheet->get_count(nullptr), E_INVALIDARG);
    EXPECT_EQ(sheet->Item(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(sheet->get_Style(u"Normal", nullptr), E_INVALIDARG);
    EXPECT_EQ(sheet->Add(nullptr, u"X", txioParagraphStyle, txioStyleUser), E_INVALIDARG);
    EXPECT_EQ(Count(), 15);  // nothing added
    // A null out pointer gives E_FAIL here, not E_INVALIDARG as in the calls around it, although 0
    // is a valid font index.
    EXPECT_EQ(sheet->get_DefaultFont(0, nullptr), E_FAIL);
    EXPECT_EQ(sheet->get_MergedPapx(nullptr, 0), E_INVALIDARG);

    // A null name is the empty name.
    s = Add(nullptr, txioCharacterStyle);
    EXPECT_EQ(Name(s), u"");
    TxioStyle* found = nullptr;
    EXPECT_EQ(sheet->get_Style(nullptr, &found), S_OK);
    // Finding 15 shows that the search passes over the empty slots 1 to 14 instead of taking one
    // for a style with an empty name.
    EXPECT_EQ(Index(found), 15);
    found->Release();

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
    // The built-in identifier alone picks the slot: 9 goes to slot 9, but 65 goes to slot 10. The
    // type plays no part, as all five are added as paragraph styles, even the table and list ones.
    const struct {
        TxioBuiltinStyle sti;
        LONG slot;
    } fixed[] = {{txioStyleHeading1, 1}, {static_cast<TxioBuiltinStyle>(9), 9}, {static_cast<TxioBuiltinStyle>(65), 10},
                 {txioStyleNormalTable, 11}, {txioStyleNoList, 12}};
    for (const auto& c : fixed) {
        TxioStyle* s = Add(u"fixed", txioParagraphStyle, c.sti);
        EXPECT_EQ(Index(s), c.slot);
        LONG next = -1;
        s->get_NextStyle(&next);
        // A new style is followed by itself until put_NextStyle says otherwise.
        EXPECT_EQ(next, c.slot);
        s->Release();
    }
    // The five styles filled slots that were already counted, so the count stays at 15 and the
    // next style without a fixed slot gets index 15.
    EXPECT_EQ(Count(), 15);

    TxioStyle* a = Add(u"Dup", txioParagraphStyle);
    TxioStyle* b = Add(u"Dup", txioCharacterStyle);
    TxioStyle* c = Add(u"Other", txioParagraphStyle, static_cast<TxioBuiltinStyle>(30));  // not a fixed slot
    EXPECT_EQ(Index(a), 15);
    EXPECT_EQ(Index(b), 16);
    EXPECT_EQ(Index(c), 17);
    LONG next = 0;
    b->get_NextStyle(&next);
    EXPECT_EQ(next, 16);
    EXPECT_EQ(Count(), 18);

    // Names compare exactly; the lower index wins.
    TxioStyle* found = nullptr;
    EXPECT_EQ(sheet->get_Style(u"Dup", &found), S_OK);
    EXPECT_EQ(Index(found), 15);
    found->Release();
    TxioStyle* sentinel = reinterpret_cast<TxioStyle*>(0x10);
    found = sentinel;
    // S_FALSE also passes SUCCEEDED, so a caller has to compare with S_OK before using the
    // pointer, which a miss leaves as it was.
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

TEST_F(StyleSheetTest, FlagsAndIndicesReadBackThroughEveryObject) {
    TxioStyle* s = Add(u"Quote", txioParagraphStyle);
    // A second object for the same style: what is written through s is read through t, so the
    // state must lie in the shared record and not in the object.
    TxioStyle* t = Item(15);
    s->put_BaseStyle(15);  // its own index: no base
    LONG v = 0;
    t->get_BaseStyle(&v);
    EXPECT_EQ(v, 0xFFF);
    // 0x1002 & 0xFFF is 2, and in the same way the link 0x3005 below reads back as 5.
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

    // The bit has the opposite sense of the property: SemiHidden 1 clears kInvalHeight in the sti
    // word, and 0 sets it.
    s->put_SemiHidden(1);
    EXPECT_EQ(r->Word(stdf::kStiWord) & stdf::kInvalHeight, 0);
    t->get_SemiHidden(&v);
    EXPECT_EQ(v, 1);
    s->put_SemiHidden(0);
    EXPECT_NE(r->Word(stdf::kStiWord) & stdf::kInvalHeight, 0);

    // Any nonzero value counts as true and reads back as 1. Together the two flags give 0x0003;
    // clearing HiddenUI leaves 0x0001, so HiddenUI is bit 0x0002 and AutoRedefine is bit 0x0001.
    s->put_HiddenUI(7);
    s->put_AutoRedefine(-1);
    EXPECT_EQ(r->Word(stdf::kGrfstdWord), 0x0003);
    t->get_HiddenUI(&v);
    EXPECT_EQ(v, 1);
    t->get_AutoRedefine(&v);
    EXPECT_EQ(v, 1);
    s->put_HiddenUI(0);
    EXPECT_EQ(r->Word(stdf::kGrfstdWord), 0x0001);
    s->Release();
    t->Release();
}

// The first argument of put_format picks the kind: 1 paragraph (papx), 2 character (chpx), 3 table
// (tapx). 4 is refused.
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
    // Each of the two properties takes three bytes, so a merge would have given six.
    EXPECT_EQ(model.styles.StyleChpx(15)->cb, 3u);
    EXPECT_EQ(model.styles.StyleChpx(15)->bytes()[0], 0x36);  // sprmCFItalic, not merged with bold

    TxioParagraphFormat* para = NewParagraphFormat();
    EXPECT_EQ(s->put_format(1, para), S_OK);
    EXPECT_EQ(model.styles.StylePapx(15)->cb, 2u);  // the format's leading style index
    EXPECT_EQ(s->put_format(3, bold), S_OK);  // no table-property list: the empty block
    EXPECT_EQ(model.styles.styles[15]->tapx->cb, 0u);
    EXPECT_EQ(s->put_format(4, bold), E_INVALIDARG);

    // Read-back of the style's own properties needs the read-only formats.
    TxioBase* f = nullptr;
    // With character properties stored, the call gets past the E_FAIL it gives for a style that
    // has none, and it sets the out pointer to null.
    EXPECT_EQ(s->get_format(2, &f), E_NOTIMPL);
    EXPECT_EQ(f, nullptr);

    // An object that is not a property-list format is refused, whatever its private record.
    TxioStyle* other = Item(0);
    EXPECT_EQ(s->put_format(2, other), E_INVALIDARG);
    // The refused call left the italic block in place.
    EXPECT_EQ(model.styles.StyleChpx(15)->bytes()[0], 0x36);
    // The pointers have different types, so the list's element type has to be spelled out.
    for (IUnknown* p : std::initializer_list<IUnknown*>{bold, italic, para, other, s}) p->Release();
}

TEST_F(StyleSheetTest, DefaultFontsAndMergedGetters) {
    // The valid indices are 0 to 2. 99 marks a font value that a failed call left untouched.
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
    // Starts as a non-null value to show that this getter clears its out pointer on failure, where
    // Item leaves it alone.
    TxioSpanFormatRo* span = reinterpret_cast<TxioSpanFormatRo*>(0x10);
    EXPECT_EQ(sheet->get_MergedChpxEx(&span, 0xFFF, nullptr), E_NOTIMPL);
    EXPECT_EQ(span, nullptr);
}

TEST(StyleSheetLifetime, ArenaResetLeavesEmptySlotsNotFreedRecords) {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioStyleSheet* sheet = nullptr;
    doc->get_StyleSheet(&sheet);
    // Taken before the reset and used after it: its calls must then report the empty slot instead
    // of reaching the record that is gone.
    TxioStyle* normal = nullptr;
    ASSERT_EQ(sheet->Item(0, &normal), S_OK);
    model.DeleteStories();  // the close after a save resets the arena
    LONG n = 0;
    sheet->get_count(&n);
    // The reset empties the slots but keeps all 15 of them.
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

}  // namespace
}  // namespace txio
