// The style sheet's merged getters over base chains: a three-style chain merged nearest style first,
// toggles against the merged base, later changes of a chain's styles and list levels seen at the next
// request, the defaults where a chain ends or names nothing, and a chain that comes back to itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "facades/document_builder.h"
#include "facades/format/read_only_formats.h"
#include "facades/format/txio_format.h"
#include "model/styles/style_merge.h"
#include "model/styles/style_table.h"
#include "tests/facades/styles/one_level_list.h"

namespace txio {
namespace {

struct StyleMerge : ::testing::Test {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioStyleSheet* sheet = nullptr;

    void SetUp() override { ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK); }
    void TearDown() override { doc->Release(); }

    // A new paragraph style based on base, with the character and paragraph properties the callbacks set.
    LONG AddStyle(const char16_t* name, LONG base, void (*chars)(TxioSpanFormat*), void (*paras)(TxioParagraphFormat*),
                  TxioStyleType type = txioParagraphStyle) {
        TxioStyle* s = nullptr;
        EXPECT_EQ(sheet->Add(&s, name, type, txioStyleUser), S_OK);
        if (base != kNoStyle) {
            EXPECT_EQ(s->put_BaseStyle(base), S_OK);
        }
        if (chars != nullptr) {
            TxioSpanFormat* f = NewSpanFormat();
            chars(f);
            EXPECT_EQ(s->put_format(2, f), S_OK);
            f->Release();
        }
        if (paras != nullptr) {
            TxioParagraphFormat* f = NewParagraphFormat();
            paras(f);
            EXPECT_EQ(s->put_format(1, f), S_OK);
            f->Release();
        }
        LONG istd = -1;
        s->get_Index(&istd);
        s->Release();
        return istd;
    }
    template <class Ro, class T>
    static std::string Read(Ro* ro, HRESULT (STDMETHODCALLTYPE Ro::*get)(T*)) {
        T v{};
        const HRESULT hr = (ro->*get)(&v);
        return hr == S_OK ? std::to_string(static_cast<long long>(v)) : hr == E_FAIL ? "E_FAIL" : "hr";
    }
};

TEST_F(StyleMerge, ThreeStyleChainNearestStyleWins) {
    // Normal (0): 10.5 points, justified (older alignment only, not read). Base: bold, 12 points, left
    // indent 720, space after 120. Middle: italic, 14 points, left indent 360. Top: bold toggled, alignment.
    const LONG base = AddStyle(
        u"Base", 0,
        [](TxioSpanFormat* f) {
            f->put_Bold(1);
            f->put_FontSize(24);
        },
        [](TxioParagraphFormat* f) {
            f->put_LeftIndent(720);
            f->put_SpacingAfter(120);
        });
    const LONG middle = AddStyle(
        u"Middle", base,
        [](TxioSpanFormat* f) {
            f->put_Italic(1);
            f->put_FontSize(28);
        },
        [](TxioParagraphFormat* f) { f->put_LeftIndent(360); });
    const LONG top = AddStyle(
        u"Top", middle, [](TxioSpanFormat* f) { f->put_Bold(0x81); },
        [](TxioParagraphFormat* f) { f->put_ParagraphAlignment(txioAlignCenter); });

    TxioSpanFormatRo* chp = nullptr;
    ASSERT_EQ(sheet->get_MergedChpxAtPStyle(&chp, top), S_OK);
    ASSERT_NE(chp, nullptr);
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Bold), "0");  // 0x81 against the merged base's bold
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Italic), "1");
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_FontSize), "28");
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Kerning), "2");  // from Normal
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Strike), "E_FAIL");
    chp->Release();

    TxioParagraphFormatRo* pap = nullptr;
    ASSERT_EQ(sheet->get_MergedPapx(&pap, top), S_OK);
    ASSERT_NE(pap, nullptr);
    EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_LeftIndent), "360");
    EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_SpacingAfter), "120");
    EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_ParagraphAlignment), std::to_string(int(txioAlignCenter)));
    EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_StyleId), "0");  // the chain's records keep no style index
    pap->Release();

    // The middle style was merged on the way; a change to it shows at the next request all the same. Its
    // new list replaces the old one: strike instead of italic and 14 points.
    TxioStyle* m = nullptr;
    ASSERT_EQ(sheet->Item(middle, &m), S_OK);
    TxioSpanFormat* strike = NewSpanFormat();
    strike->put_Strike(1);
    ASSERT_EQ(m->put_format(2, strike), S_OK);
    ASSERT_EQ(sheet->get_MergedChpxAtPStyle(&chp, middle), S_OK);
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Strike), "1");
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Italic), "E_FAIL");
    EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_FontSize), "24");  // the base's again
    chp->Release();
    strike->Release();
    m->Release();

    // Normal's paragraph list holds only the older alignment: nothing is present.
    ASSERT_EQ(sheet->get_MergedPapx(&pap, 0), S_OK);
    EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_ParagraphAlignment), "E_FAIL");
    pap->Release();
}

TEST_F(StyleMerge, CharacterStylesOverParagraphStyles) {
    const LONG para = AddStyle(
        u"Para", kNoStyle, [](TxioSpanFormat* f) { f->put_Bold(1); }, nullptr);
    const LONG emphasis = AddStyle(
        u"Emphasis", kNoStyle,
        [](TxioSpanFormat* f) {
            f->put_Bold(0x81);
            f->put_Italic(1);
        },
        nullptr, txioCharacterStyle);
    struct Case {
        const char* name;
        std::function<HRESULT(TxioSpanFormatRo**)> get;
        const char* bold;
        const char* italic;
    } cases[] = {
        {"paragraph style only", [&](TxioSpanFormatRo** o) { return sheet->get_MergedChpx(o, kNoStyle, para); }, "1",
         "E_FAIL"},
        {"character style over it", [&](TxioSpanFormatRo** o) { return sheet->get_MergedChpx(o, emphasis, para); }, "0",
         "1"},
        {"character style merged in", [&](TxioSpanFormatRo** o) { return sheet->get_MergedChpxAll(o, emphasis, para); },
         "0", "1"},
        {"character style alone", [&](TxioSpanFormatRo** o) { return sheet->get_MergedChpx(o, emphasis, kNoStyle); },
         "1", "1"},
        {"over no base", [&](TxioSpanFormatRo** o) { return sheet->get_MergedChpxEx(o, emphasis, nullptr); }, "1", "1"},
    };
    for (const Case& c : cases) {
        TxioSpanFormatRo* ro = nullptr;
        ASSERT_EQ(c.get(&ro), S_OK) << c.name;
        ASSERT_NE(ro, nullptr) << c.name;
        EXPECT_EQ(Read(ro, &TxioSpanFormatRo::get_Bold), c.bold) << c.name;
        EXPECT_EQ(Read(ro, &TxioSpanFormatRo::get_Italic), c.italic) << c.name;
        ro->Release();
    }

    // A view handed out by the sheet serves as the base; a writing format is no view.
    TxioSpanFormatRo* base = nullptr;
    ASSERT_EQ(sheet->get_MergedChpxAtPStyle(&base, para), S_OK);
    TxioSpanFormatRo* ro = nullptr;
    ASSERT_EQ(sheet->get_MergedChpxEx(&ro, emphasis, base), S_OK);
    EXPECT_EQ(Read(ro, &TxioSpanFormatRo::get_Bold), "0");
    ro->Release();
    base->Release();
    TxioSpanFormat* writing = NewSpanFormat();
    ro = reinterpret_cast<TxioSpanFormatRo*>(0x10);
    EXPECT_EQ(sheet->get_MergedChpxEx(&ro, emphasis, reinterpret_cast<TxioSpanFormatRo*>(writing)), E_INVALIDARG);
    EXPECT_EQ(ro, nullptr);
    writing->Release();

    // Indexes that name no style answer a failure and no object, and null out pointers.
    for (LONG istd : {LONG(14), LONG(5000), LONG(-1), LONG(kNoStyle)}) {
        TxioParagraphFormatRo* pap = reinterpret_cast<TxioParagraphFormatRo*>(0x10);
        EXPECT_EQ(sheet->get_MergedPapx(&pap, istd), E_FAIL) << istd;
        EXPECT_EQ(pap, nullptr) << istd;
        ro = reinterpret_cast<TxioSpanFormatRo*>(0x10);
        EXPECT_EQ(sheet->get_MergedChpxAtPStyle(&ro, istd), E_FAIL) << istd;
        EXPECT_EQ(ro, nullptr) << istd;
    }
    EXPECT_EQ(sheet->get_MergedPapx(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(sheet->get_MergedChpx(nullptr, kNoStyle, kNoStyle), E_INVALIDARG);
}

// Every request merges the chain as it is then: a changed list of a base style, a new base, a character
// style's new list and the list level that a style's paragraph list names all show at the next request.
TEST_F(StyleMerge, LaterChangesShowAtTheNextRequest) {
    testing::OneLevelList list(doc);
    list.Indent(500);

    // Top, on Base, names level 1 of the list; Emphasis is a character style of its own.
    const LONG base = AddStyle(
        u"Base", kNoStyle, [](TxioSpanFormat* f) { f->put_Bold(1); },
        [](TxioParagraphFormat* f) { f->put_SpacingAfter(120); });
    const LONG top = AddStyle(
        u"Top", base, [](TxioSpanFormat* f) { f->put_Italic(1); }, nullptr);
    const LONG emphasis = AddStyle(
        u"Emphasis", kNoStyle, [](TxioSpanFormat* f) { f->put_Caps(1); }, nullptr, txioCharacterStyle);
    TxioStyle* b = nullptr;
    TxioStyle* t = nullptr;
    TxioStyle* e = nullptr;
    ASSERT_EQ(sheet->Item(base, &b), S_OK);
    ASSERT_EQ(sheet->Item(top, &t), S_OK);
    ASSERT_EQ(sheet->Item(emphasis, &e), S_OK);
    list.NameIn(t);
    const auto putChars = [](TxioStyle* style, HRESULT (STDMETHODCALLTYPE TxioSpanFormat::*put)(LONG)) {
        TxioSpanFormat* f = NewSpanFormat();
        (f->*put)(1);
        EXPECT_EQ(style->put_format(2, f), S_OK);
        f->Release();
    };

    // What the three getters read for Top (and Emphasis over it).
    const auto merged = [&] {
        std::string out;
        TxioSpanFormatRo* chp = nullptr;
        EXPECT_EQ(sheet->get_MergedChpxAtPStyle(&chp, top), S_OK);
        out += "bold " + Read(chp, &TxioSpanFormatRo::get_Bold) + ", strike " +
               Read(chp, &TxioSpanFormatRo::get_Strike);
        chp->Release();
        EXPECT_EQ(sheet->get_MergedChpx(&chp, emphasis, top), S_OK);
        out += ", caps " + Read(chp, &TxioSpanFormatRo::get_Caps) + ", small caps " +
               Read(chp, &TxioSpanFormatRo::get_SmallCaps);
        chp->Release();
        TxioParagraphFormatRo* pap = nullptr;
        EXPECT_EQ(sheet->get_MergedPapx(&pap, top), S_OK);
        out += ", after " + Read(pap, &TxioParagraphFormatRo::get_SpacingAfter) + ", indent " +
               Read(pap, &TxioParagraphFormatRo::get_LeftIndent);
        pap->Release();
        return out;
    };
    EXPECT_EQ(merged(), "bold 1, strike E_FAIL, caps 1, small caps E_FAIL, after 120, indent 500");
    putChars(b, &TxioSpanFormat::put_Strike);
    EXPECT_EQ(merged(), "bold E_FAIL, strike 1, caps 1, small caps E_FAIL, after 120, indent 500");
    putChars(e, &TxioSpanFormat::put_SmallCaps);
    list.Indent(900);
    EXPECT_EQ(merged(), "bold E_FAIL, strike 1, caps E_FAIL, small caps 1, after 120, indent 900");
    ASSERT_EQ(t->put_BaseStyle(kNoStyle), S_OK);
    EXPECT_EQ(merged(), "bold E_FAIL, strike E_FAIL, caps E_FAIL, small caps 1, after E_FAIL, indent 900");

    for (IUnknown* p : std::initializer_list<IUnknown*>{b, t, e}) p->Release();
}

// A style without properties of its own has those of its base chain: the getters hand out an object that
// shows them (the defaults at the chain's end), and a style based on it inherits through it.
TEST_F(StyleMerge, StyleWithoutPropertiesOfItsOwnHasItsChains) {
    const LONG strong = AddStyle(
        u"Strong", kNoStyle, [](TxioSpanFormat* f) { f->put_Bold(1); },
        [](TxioParagraphFormat* f) { f->put_LeftIndent(720); });
    const LONG plain = AddStyle(u"Plain", strong, nullptr, nullptr);
    const LONG over = AddStyle(
        u"Over", plain, [](TxioSpanFormat* f) { f->put_Italic(1); },
        [](TxioParagraphFormat* f) { f->put_SpacingAfter(120); });
    const LONG alone = AddStyle(u"Alone", kNoStyle, nullptr, nullptr);
    const struct {
        LONG istd;
        const char *bold, *italic, *indent, *after;
    } cases[] = {
        {plain, "1", "E_FAIL", "720", "E_FAIL"},
        {over, "1", "1", "720", "120"},
        {alone, "E_FAIL", "E_FAIL", "E_FAIL", "E_FAIL"},
    };
    for (const auto& c : cases) {
        TxioSpanFormatRo* chp = nullptr;
        ASSERT_EQ(sheet->get_MergedChpxAtPStyle(&chp, c.istd), S_OK) << c.istd;
        ASSERT_NE(chp, nullptr) << c.istd;
        EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Bold), c.bold) << c.istd;
        EXPECT_EQ(Read(chp, &TxioSpanFormatRo::get_Italic), c.italic) << c.istd;
        chp->Release();
        TxioParagraphFormatRo* pap = nullptr;
        ASSERT_EQ(sheet->get_MergedPapx(&pap, c.istd), S_OK) << c.istd;
        ASSERT_NE(pap, nullptr) << c.istd;
        EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_LeftIndent), c.indent) << c.istd;
        EXPECT_EQ(Read(pap, &TxioParagraphFormatRo::get_SpacingAfter), c.after) << c.istd;
        pap->Release();
    }
}

// Base chains the style sheet itself refuses to make, written into the records directly: a cycle merges
// each style once and ends on the default record; a base that names an empty slot merges on the default.
TEST_F(StyleMerge, CyclesAndMissingBasesEndOnTheDefaults) {
    const LONG a = AddStyle(
        u"A", kNoStyle, [](TxioSpanFormat* f) { f->put_Bold(0x81); }, nullptr);
    const LONG b = AddStyle(
        u"B", a, [](TxioSpanFormat* f) { f->put_Italic(1); }, nullptr);
    model.styles.styles[a]->SetIstdBase(uint16_t(b));
    const LONG orphan = AddStyle(
        u"Orphan", kNoStyle, [](TxioSpanFormat* f) { f->put_Caps(1); }, nullptr);
    model.styles.styles[orphan]->SetIstdBase(13);  // an empty fixed slot

    StyleMergeCache cache(&model.styles, &model.lists);
    const ChpRecord* ra = cache.MergedParaStyleChp(a);
    ASSERT_NE(ra, nullptr);
    // A on B, B on the default (its base A is being merged): bold toggled against B's 0, italic from B.
    EXPECT_EQ(ra->bold, 1);
    EXPECT_EQ(ra->italic, 1);
    const ChpRecord* rb = cache.MergedParaStyleChp(b);
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->Has(ChpField::bold));
    EXPECT_EQ(cache.MergedParaStyleChp(a), ra);  // kept
    const ChpRecord* ro = cache.MergedParaStyleChp(orphan);
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(ro->present.bits, uint64_t(1) << unsigned(ChpField::caps));

    TxioSpanFormatRo* view = nullptr;
    ASSERT_EQ(sheet->get_MergedChpxAtPStyle(&view, b), S_OK);
    EXPECT_EQ(Read(view, &TxioSpanFormatRo::get_Italic), "1");
    view->Release();
}

}  // namespace
}  // namespace txio
