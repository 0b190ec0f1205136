// CTxioSpanFormatRo: the read-only view of one set of character properties.
#include "facades/format/read_only_format.h"
#include "facades/format/read_only_formats.h"

namespace txio {

namespace {

// Holds a finished record and does no decoding itself; the factories below decide where the record
// comes from. The getters don't mirror the setters exactly: the two language ids can be set but
// have no getter here, and get_fSpecial has no setter in CTxioSpanFormat.
class CTxioSpanFormatRo final : public CTxioFormatRo<TxioSpanFormatRo, ChpRecord> {
public:
    // Assigned in the body because rec_ belongs to the base class. It is a copy, so the caller's
    // record may be changed or destroyed afterwards.
    explicit CTxioSpanFormatRo(const ChpRecord& rec) { rec_ = rec; }

    // The view has no base record to consult, so a toggle such as bold must already be settled in
    // the record by the time it gets here.
    TXIO_RO_FIELD(get_StyleId, LONG, istd)
    TXIO_RO_FIELD(get_FontSize, LONG, hps)
    TXIO_RO_FIELD(get_Color, UINT, cv)
    TXIO_RO_FIELD(get_Bold, LONG, bold)
    TXIO_RO_FIELD(get_Italic, LONG, italic)
    TXIO_RO_FIELD(get_Strike, LONG, strike)
    TXIO_RO_FIELD(get_Outline, LONG, outline)
    TXIO_RO_FIELD(get_Shadow, LONG, shadow)
    TXIO_RO_FIELD(get_SmallCaps, LONG, smallCaps)
    TXIO_RO_FIELD(get_Caps, LONG, caps)
    TXIO_RO_FIELD(get_Vanish, LONG, vanish)
    TXIO_RO_FIELD(get_DoubleStrike, LONG, doubleStrike)
    TXIO_RO_FIELD(get_Imprint, LONG, imprint)
    TXIO_RO_FIELD(get_Emboss, LONG, emboss)
    TXIO_RO_FIELD(get_Underline, TxioUnderline, kul)
    TXIO_RO_FIELD(get_UnderlineColor, UINT, cvUl)
    TXIO_RO_FIELD(get_Highlight, UINT, highlight)  // the ico index, as stored
    TXIO_RO_CONVERTED(get_Border, TxioBorder, brc, TxioBorderOf(v))
    TXIO_RO_FIELD(get_CharaterSpace, LONG, dxaSpace)
    TXIO_RO_FIELD(get_SpanPosition, LONG, hpsPos)
    TXIO_RO_FIELD(get_CharaterScale, LONG, charScale)
    TXIO_RO_FIELD(get_CharaterSnapToGrid, LONG, snapToGrid)
    TXIO_RO_FIELD(get_TextAnimation, LONG, sfxText)
    TXIO_RO_FIELD(get_RevisionMarkDelete, LONG, rmarkDel)
    TXIO_RO_FIELD(get_RevisionMarkDeleteAuthorId, LONG, ibstRMarkDel)
    TXIO_RO_CONVERTED(get_RevisionMarkDeleteDateTime, TxioDate, dttmRMarkDel, DttmToTxioDate(v))
    TXIO_RO_FIELD(get_RevisionMark, LONG, rmarkIns)
    TXIO_RO_FIELD(get_RevisionMarkAuthorId, LONG, ibstRMark)
    TXIO_RO_CONVERTED(get_RevisionMarkDateTime, TxioDate, dttmRMark, DttmToTxioDate(v))
    TXIO_RO_CONVERTED(get_Fill, TxioShading, shd, TxioShadingOf(v))
    TXIO_RO_FIELD(get_AsciiFont, LONG, ftcAscii)
    TXIO_RO_FIELD(get_FarEastFont, LONG, ftcFarEast)
    TXIO_RO_FIELD(get_OtherFont, LONG, ftcOther)
    TXIO_RO_FIELD(get_SSScript, TxioSSSubscript, iss)
    TXIO_RO_FIELD(get_fSpecial, LONG, fSpec)
    TXIO_RO_FIELD(get_Emphasize, TxioEmphasisMark, kcd)
    TXIO_RO_FIELD(get_Kerning, LONG, hpsKern)
    // ftcSym in the low 16 bits, xchSym in the high 16 bits, as the setter packs them.
    TXIO_RO_CONVERTED(get_Symbol, TxioSymbol, symbol, [&] {
        // Filling opval sets both halves at once: 0xF0B70003 is read by the caller as font 3 and
        // character 0xF0B7.
        TxioSymbol s;
        s.opval = v;
        return s;
    }())
    TXIO_RO_FIELD(get_UseFarEastFont, LONG, idctHint)
    // The layout id is not kept: it reads 0.
    TXIO_RO_CONVERTED(get_AsianLoyout, TxioAsianLayout, feLayout,
                      (TxioAsianLayout{INT(v & 0xFF), INT((v >> 8) & 0x0F), INT((v >> 12) & 0x0F), 0}))
    TXIO_RO_FIELD(get_ShortKey, UINT, shortKey)
};

}  // namespace

// Decodes first and wraps the result second. A list that sets nothing still gives a view, one
// whose getters answer E_FAIL.
TxioSpanFormatRo* NewSpanFormatRo(const uint8_t* list, uint32_t count, const ChpRecord* base) {
    ChpRecord rec;
    // base is passed for the length of this call and is not stored in the view, so it need not
    // live on after it. Null means that there is no reference for toggles.
    DecodeChpx(list, count, rec, base);
    // rec is a local, and the copy taken by the constructor is what the view keeps.
    return new CTxioSpanFormatRo(rec);
}

// There is no base parameter because nothing is decoded: the toggles in rec are taken as they are.
TxioSpanFormatRo* NewSpanFormatRo(const ChpRecord& rec) { return new CTxioSpanFormatRo(rec); }

// The interface id limits the answer to character views. The record is the view's own, so the
// caller should hold its reference to the view for as long as it uses the pointer.
const ChpRecord* SpanFormatRoRecord(IUnknown* view) { return FormatRoRecord<ChpRecord>(view, IID_TxioSpanFormatRo); }

}  // namespace txio
