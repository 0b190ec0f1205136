#include "tests/golden/golden_documents.h"

#include <string>

namespace txio::golden {
namespace {

// Calls in a row: the first failure wins and ends the row.
struct Calls {
    HRESULT hr = S_OK;
    Calls& operator<<(HRESULT next) {
        if (SUCCEEDED(hr) && FAILED(next)) hr = next;
        return *this;
    }
};

HRESULT Para(TxioDocument* doc, const std::u16string& text) {
    std::u16string p = text + u'\r';
    return doc->AddText(p.data(), static_cast<UINT>(p.size()));
}

std::u16string Number(int i) {
    std::u16string s;
    for (char c : std::to_string(i)) s += static_cast<char16_t>(c);
    return s;
}

HRESULT Empty(TxioDocument*, TxioFactory*) { return S_OK; }

HRESULT PlainText(TxioDocument* doc, TxioFactory*) {
    Calls c;
    c << Para(doc, u"Hello") << Para(doc, u"world, in a second paragraph");
    return c.hr;
}

HRESULT NoFinalMark(TxioDocument* doc, TxioFactory*) { return doc->AddText(u"ab", 2); }

HRESULT FormattedRuns(TxioDocument* doc, TxioFactory* f) {
    Calls c;
    TxioSpanFormat* span = nullptr;
    c << f->get_SpanFormat(&span);
    if (FAILED(c.hr)) return c.hr;
    span->put_Bold(1);
    span->put_Italic(1);
    span->put_FontSize(28);
    span->put_Color(0x000000FF);
    span->put_Underline(txioUnderlineSingle);
    TxioBorder border{};
    border.borderType = txioBorderSingle;
    border.dptLineWidth = 8;
    border.crFore = 0x00FF0000;
    span->put_Border(border);
    TxioShading shade{};
    shade.crFore = 0x0000FF00;
    shade.crBack = 0x00FFFFFF;
    shade.ipat = static_cast<TxioPatType>(1);
    span->put_Fill(shade);
    c << doc->AddText(u"plain, ", 7) << doc->NewSpan(span) << doc->AddText(u"formatted over\rtwo marks", 24)
      << doc->NewNormalSpan() << Para(doc, u" and plain again");
    span->Release();

    TxioParagraphFormat* para = nullptr;
    c << f->get_ParagraphFormat(&para);
    if (FAILED(c.hr)) return c.hr;
    para->put_LeftIndent(720);
    para->put_RightIndent(360);
    para->put_FirstLineIndent(-360);
    para->put_ParagraphAlignment(txioAlignCenter);
    para->put_SpacingBefore(120);
    para->put_SpacingAfter(240);
    TxioLineSpacing spacing{360, 1};
    para->put_LineSpacing(spacing);
    para->put_KeepFollow(1);
    para->put_BorderTop(border);
    para->put_Fill(shade);
    c << doc->NewParagraph(para) << Para(doc, u"An indented, centred paragraph") << doc->NewNormalParagraph()
      << Para(doc, u"A normal one");
    para->Release();
    return c.hr;
}

HRESULT Styles(TxioDocument* doc, TxioFactory* f) {
    Calls c;
    TxioStyleSheet* sheet = nullptr;
    c << doc->get_StyleSheet(&sheet);
    if (FAILED(c.hr)) return c.hr;
    TxioStyle* quote = nullptr;
    TxioStyle* strong = nullptr;
    c << sheet->Add(&quote, u"Golden Quote", txioParagraphStyle, txioStyleUser)
      << sheet->Add(&strong, u"Golden Strong", txioCharacterStyle, txioStyleUser);
    if (FAILED(c.hr)) return c.hr;
    LONG quoteIndex = 0, strongIndex = 0;
    quote->put_BaseStyle(0);
    quote->put_NextStyle(0);
    c << quote->get_Index(&quoteIndex) << strong->get_Index(&strongIndex);
    TxioSpanFormat* bold = nullptr;
    TxioParagraphFormat* indent = nullptr;
    c << f->get_SpanFormat(&bold) << f->get_ParagraphFormat(&indent);
    if (FAILED(c.hr)) return c.hr;
    bold->put_Bold(1);
    indent->put_StyleId(quoteIndex);
    indent->put_LeftIndent(567);
    c << quote->put_format(2, bold) << quote->put_format(1, indent) << strong->put_format(2, bold);

    TxioSpanFormat* useStrong = nullptr;
    c << f->get_SpanFormat(&useStrong);
    if (FAILED(c.hr)) return c.hr;
    useStrong->put_StyleId(strongIndex);
    c << doc->NewParagraph(indent) << Para(doc, u"A quoted paragraph") << doc->NewNormalParagraph()
      << doc->AddText(u"Some ", 5) << doc->NewSpan(useStrong) << doc->AddText(u"strong", 6) << doc->NewNormalSpan()
      << Para(doc, u" words");
    useStrong->Release();
    bold->Release();
    indent->Release();
    quote->Release();
    strong->Release();

    TxioFonts* fonts = nullptr;
    LONG arial = 0, courier = 0;
    c << doc->get_Fonts(&fonts) << fonts->AddFont(u"Arial", u"", &arial)
      << fonts->AddFont(u"Courier New", u"Courier", &courier);
    TxioSpanFormat* mono = nullptr;
    c << f->get_SpanFormat(&mono);
    if (FAILED(c.hr)) return c.hr;
    mono->put_AsciiFont(courier);
    mono->put_OtherFont(arial);
    c << doc->NewSpan(mono) << Para(doc, u"in Courier New") << doc->NewNormalSpan();
    mono->Release();
    return c.hr;
}

HRESULT Lists(TxioDocument* doc, TxioFactory* f) {
    Calls c;
    TxioLists* lists = nullptr;
    c << doc->get_Lists(&lists);
    if (FAILED(c.hr)) return c.hr;
    TxioList* outline = nullptr;
    TxioList* single = nullptr;
    c << lists->NewList(&outline, 9) << lists->NewList(&single, 1);
    if (FAILED(c.hr)) return c.hr;
    for (LONG i = 0; i < 9; ++i) {
        TxioLevel* level = nullptr;
        TxioParagraphFormat* indent = nullptr;
        c << outline->get_Level(i, &level) << f->get_ParagraphFormat(&indent);
        if (FAILED(c.hr)) return c.hr;
        level->put_NumberFormat(i % 2 == 0 ? txioNFArabic : txioNFLCLetter);
        std::u16string text = u"%" + Number(i + 1) + u".";
        level->put_ListFormat(text.c_str());
        level->put_StartAt(1 + i);
        indent->put_LeftIndent(360 * (i + 1));
        indent->put_FirstLineIndent(-360);
        c << level->put_ParaFormat(indent);
        indent->Release();
        level->Release();
    }
    TxioLevel* bullet = nullptr;
    c << single->get_Level(0, &bullet);
    if (FAILED(c.hr)) return c.hr;
    bullet->put_NumberFormat(txioNFBullet);
    bullet->put_ListFormat(u"\u2022");
    bullet->Release();
    c << single->put_Name(u"GoldenBullets");

    TxioListFormatOverride* outlineUse = nullptr;
    TxioListFormatOverride* singleUse = nullptr;
    c << lists->NewListFormatOverride(outline, &outlineUse) << lists->NewListFormatOverride(single, &singleUse);
    if (FAILED(c.hr)) return c.hr;
    for (UINT level = 0; level < 3; ++level) {
        TxioParagraphFormat* p = nullptr;
        c << f->get_ParagraphFormat(&p);
        if (FAILED(c.hr)) return c.hr;
        p->put_ListLevel(level);
        p->put_ListFormatOverride(outlineUse);
        c << doc->NewParagraph(p) << Para(doc, u"outline item at level " + Number(int(level)));
        p->Release();
    }
    TxioParagraphFormat* b = nullptr;
    c << f->get_ParagraphFormat(&b);
    if (FAILED(c.hr)) return c.hr;
    b->put_ListFormatOverride(singleUse);
    b->put_ListLevel(0);
    c << doc->NewParagraph(b) << Para(doc, u"a bullet") << Para(doc, u"another bullet") << doc->NewNormalParagraph()
      << Para(doc, u"after the lists");
    b->Release();
    outlineUse->Release();
    singleUse->Release();
    outline->Release();
    single->Release();
    return c.hr;
}

HRESULT Sections(TxioDocument* doc, TxioFactory* f) {
    Calls c;
    TxioSectionFormat* first = nullptr;
    c << f->get_SectionFormat(&first);
    if (FAILED(c.hr)) return c.hr;
    first->put_PageWidth(11906);
    first->put_PageHeight(16838);
    first->put_LeftMargin(1134);
    first->put_RightMargin(1134);
    first->put_TopMargin(1417);
    first->put_BottomMargin(1134);
    first->put_PageOrientation(txioOrientPortrait);
    c << doc->NewSection(first) << Para(doc, u"First section") << doc->InsertBreak(txioPageBreak)
      << Para(doc, u"still the first section, on a new page");
    first->Release();

    TxioSectionFormat* second = nullptr;
    c << f->get_SectionFormat(&second);
    if (FAILED(c.hr)) return c.hr;
    second->put_Break(txioNewPage);
    second->put_PageWidth(16838);
    second->put_PageHeight(11906);
    second->put_PageOrientation(txioOrientLandscape);
    second->put_Columns(2);
    second->put_LineBetween(1);
    c << doc->NewSection(second) << Para(doc, u"Second section, landscape in two columns")
      << doc->InsertBreak(txioColumnBreak) << Para(doc, u"second column");
    second->Release();

    c << doc->NewNormalSection() << Para(doc, u"Third section, default pages");
    return c.hr;
}

// Many paragraphs with a run change every ten characters: many pages of runs.
HRESULT LargeText(TxioDocument* doc, TxioFactory* f) {
    Calls c;
    TxioSpanFormat* kinds[3] = {};
    for (int k = 0; k < 3; ++k) c << f->get_SpanFormat(&kinds[k]);
    if (FAILED(c.hr)) return c.hr;
    kinds[0]->put_Bold(1);
    kinds[1]->put_Italic(1);
    kinds[2]->put_FontSize(20 + 2);
    const std::u16string ten = u"0123456789";
    for (int p = 0; p < 500 && SUCCEEDED(c.hr); ++p) {
        for (int r = 0; r < 6; ++r) {
            c << doc->NewSpan(kinds[(p + r) % 3]);
            if (r == 5)
                c << Para(doc, ten.substr(0, 9));
            else
                c << doc->AddText(ten.data(), 10);
        }
    }
    for (TxioSpanFormat* k : kinds) k->Release();
    return c.hr;
}

// A paragraph whose property list is too large for its page: it goes to the Data stream.
HRESULT DataStreamProperties(TxioDocument* doc, TxioFactory* f) {
    Calls c;
    TxioParagraphFormat* big = nullptr;
    c << f->get_ParagraphFormat(&big);
    if (FAILED(c.hr)) return c.hr;
    for (int i = 0; i < 300; ++i) big->put_KeepFollow(i & 1);
    c << Para(doc, u"before") << doc->NewParagraph(big) << Para(doc, u"a paragraph with a large property list")
      << doc->NewNormalParagraph() << Para(doc, u"after");
    big->Release();
    return c.hr;
}

HRESULT Settings(TxioDocument* doc, TxioFactory*) {
    Calls c;
    TxioDocumentSettings* s = nullptr;
    c << doc->get_Settings(&s);
    if (FAILED(c.hr)) return c.hr;
    c << s->put_ZoomPercentage(150) << s->put_DefaultTabStop(567) << s->put_MirrorMargins(1)
      << s->put_TrackRevisions(1);
    c << Para(doc, u"A document with its own settings");
    return c.hr;
}

}  // namespace

const GoldenDocument kGoldenDocuments[] = {
    {"empty", Empty},
    {"plain_text", PlainText},
    {"no_final_mark", NoFinalMark},
    {"formatted_runs", FormattedRuns},
    {"styles_and_fonts", Styles},
    {"lists", Lists},
    {"sections", Sections},
    {"large_text", LargeText},
    {"data_stream_properties", DataStreamProperties},
    {"settings", Settings},
};
const size_t kGoldenDocumentCount = sizeof kGoldenDocuments / sizeof kGoldenDocuments[0];

}  // namespace txio::golden
