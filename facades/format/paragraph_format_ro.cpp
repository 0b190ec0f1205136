// CTxioParagraphFormatRo: the read-only view of one set of paragraph properties, with the record of the
// style it is read under (the base), which decides whether a style's character-unit indent hides a twips
// indent of the paragraph.
#include "facades/format/read_only_format.h"
#include "facades/format/read_only_formats.h"
#include "facades/format_context.h"

namespace txio {

namespace {

// bits bits of v from bit shift, as a signed number.
LONG SignedBits(uint32_t v, unsigned shift, unsigned bits) {
    // The mask is built with a 32-bit shift, so bits must lie between 1 and 31.
    const uint32_t field = (v >> shift) & ((1u << bits) - 1);
    // With 15 bits, 0x7FFF has its top bit 0x4000 set and gives 32767 - 32768 = -1, while 0x3FFF
    // stays 16383.
    return (field & (1u << (bits - 1))) != 0 ? LONG(field) - LONG(1u << bits) : LONG(field);
}

// Works on copies of two decoded records: rec_ holds the paragraph's own properties and base_
// those of its style. Most getters report one field of rec_, or E_FAIL where it is absent. Indents
// and spacings exist in two units, so their getters go through the four private helpers, which let
// at most one of the two units answer.
class CTxioParagraphFormatRo final : public CTxioFormatRo<TxioParagraphFormatRo, PapRecord> {
public:
    CTxioParagraphFormatRo(const PapRecord& rec, const FormatContext* context, const PapRecord* base)
        : context_(context) {
        // rec_ belongs to the base class template, so it can't be set in the initializer list and
        // is assigned here.
        rec_ = rec;
        if (base != nullptr) base_ = *base;
    }

    HRESULT STDMETHODCALLTYPE get_StyleId(LONG* prop) override {
        // There is no presence test for the style index: the call succeeds for a non-null prop
        // even when the source held no index.
        if (prop == nullptr) return E_INVALIDARG;
        *prop = rec_.istd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FirstLineIndent(LONG* prop) override {
        // Where the paragraph has 420 twips and no character-unit value of its own, but its style
        // has 200 units, this fails. get_CharacterUnitFirstLineIndent fails too, because it
        // reports only the paragraph's own value.
        return TwipsIndent(prop, Field::dxaLeft1, Field::dxcLeft1, rec_.dxaLeft1, rec_.dxcLeft1, base_.dxcLeft1);
    }
    HRESULT STDMETHODCALLTYPE get_CharacterUnitFirstLineIndent(LONG* prop) override {
        return CharacterIndent(prop, Field::dxaLeft1, Field::dxcLeft1, rec_.dxcLeft1, base_.dxcLeft1);
    }
    HRESULT STDMETHODCALLTYPE get_LeftIndent(LONG* prop) override {
        return TwipsIndent(prop, Field::dxaLeft, Field::dxcLeft, rec_.dxaLeft, rec_.dxcLeft, base_.dxcLeft);
    }
    HRESULT STDMETHODCALLTYPE get_CharacterUnitLeftIndent(LONG* prop) override {
        return CharacterIndent(prop, Field::dxaLeft, Field::dxcLeft, rec_.dxcLeft, base_.dxcLeft);
    }
    HRESULT STDMETHODCALLTYPE get_RightIndent(LONG* prop) override {
        return TwipsIndent(prop, Field::dxaRight, Field::dxcRight, rec_.dxaRight, rec_.dxcRight, base_.dxcRight);
    }
    HRESULT STDMETHODCALLTYPE get_CharacterUnitRightIndent(LONG* prop) override {
        return CharacterIndent(prop, Field::dxaRight, Field::dxcRight, rec_.dxcRight, base_.dxcRight);
    }
    TXIO_RO_CONVERTED(get_BorderTop, TxioBorder, brcTop, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_BorderBottom, TxioBorder, brcBottom, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_BorderLeft, TxioBorder, brcLeft, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_BorderRight, TxioBorder, brcRight, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_BorderBetween, TxioBorder, brcBetween, TxioBorderOf(v))
    TXIO_RO_FIELD(get_ParagraphAlignment, TxioParagraphAlignment, jc)
    TXIO_RO_FIELD(get_TextAlignment, TextAlignment, wAlignFont)
    HRESULT STDMETHODCALLTYPE get_SpacingBefore(LONG* prop) override {
        // Unlike the indents, spacing is judged from the paragraph's record alone; the style in
        // base_ plays no part.
        return TwipsSpacing(prop, Field::dyaBefore, Field::dylBefore, Field::fDyaBeforeAuto, rec_.dyaBefore,
                            rec_.dylBefore, rec_.fDyaBeforeAuto);
    }
    HRESULT STDMETHODCALLTYPE get_CharacterUnitSpacingBefore(LONG* prop) override {
        return LineSpacing(prop, Field::dyaBefore, Field::dylBefore, Field::fDyaBeforeAuto, rec_.dylBefore,
                           rec_.fDyaBeforeAuto);
    }
    // A present flag of 0 is reported as 0 with S_OK; only an absent flag gives E_FAIL.
    TXIO_RO_FIELD(get_SpacingBeforeAuto, LONG, fDyaBeforeAuto)
    HRESULT STDMETHODCALLTYPE get_SpacingAfter(LONG* prop) override {
        return TwipsSpacing(prop, Field::dyaAfter, Field::dylAfter, Field::fDyaAfterAuto, rec_.dyaAfter, rec_.dylAfter,
                            rec_.fDyaAfterAuto);
    }
    HRESULT STDMETHODCALLTYPE get_CharacterUnitSpacingAfter(LONG* prop) override {
        return LineSpacing(prop, Field::dyaAfter, Field::dylAfter, Field::fDyaAfterAuto, rec_.dylAfter,
                           rec_.fDyaAfterAuto);
    }
    TXIO_RO_FIELD(get_SpacingAfterAuto, LONG, fDyaAfterAuto)
    // Contextual spacing is written but never read back.
    HRESULT STDMETHODCALLTYPE get_SpacingContext(LONG* prop) override {
        return prop == nullptr ? E_INVALIDARG : E_NOTIMPL;
    }
    // Reverses the packing of put_LineSpacing: 0x00010168 reads as dyaLine 360 and fMultLinespace
    // 1, and a low word of 0xFE98 reads as -360. The outer parentheses are needed because the
    // comma inside the braces would otherwise split the macro argument.
    TXIO_RO_CONVERTED(get_LineSpacing, TxioLineSpacing, lspd, (TxioLineSpacing{SHORT(v & 0xFFFF), SHORT(v >> 16)}))
    TXIO_RO_FIELD(get_SnapToGrid, LONG, snapToGrid)
    TXIO_RO_FIELD(get_AddSpaceBetweenFarEastAndDigit, LONG, fAutoSpaceDN)
    TXIO_RO_FIELD(get_AddSpaceBetweenFarEastAndAlpha, LONG, fAutoSpaceDE)
    TXIO_RO_FIELD(get_WidowControl, LONG, fWidowControl)
    TXIO_RO_FIELD(get_KeepFollow, LONG, fKeepFollow)
    TXIO_RO_FIELD(get_KeepLine, LONG, fKeep)
    TXIO_RO_FIELD(get_PageBreakBefore, LONG, fPageBreakBefore)
    TXIO_RO_FIELD(get_OutLineLevel, LONG, outLvl)
    TXIO_RO_FIELD(get_NoLineNumber, LONG, fNoLineNumb)
    TXIO_RO_FIELD(get_NoAutoHyphens, LONG, fNoAutoHyph)
    TXIO_RO_FIELD(get_WordWrap, LONG, fWordWrap)
    TXIO_RO_FIELD(get_OverflowPunct, LONG, fOverflowPunct)
    TXIO_RO_FIELD(get_TopLinePunct, LONG, fTopLinePunct)
    TXIO_RO_FIELD(get_Kinsoku, LONG, fKinsoku)
    TXIO_RO_FIELD(get_AdjustRight, LONG, fAdjustRight)
    TXIO_RO_CONVERTED(get_Fill, TxioShading, shd, TxioShadingOf(v))
    // The deleted positions and the added stops, at most 65 of each (the record keeps no more).
    HRESULT STDMETHODCALLTYPE get_TabStops(tagTxioTabStop* add, UINT* addCount, LONG* del, UINT* delCount) override {
        // All four pointers are required, even by a caller that wants only one of the lists. The
        // counts are output only: their incoming values are not read as capacities, so each array
        // must have room for the most stops a record can keep.
        if (add == nullptr || addCount == nullptr || del == nullptr || delCount == nullptr) return E_INVALIDARG;
        if (!rec_.Has(Field::tabs)) return E_FAIL;
        const TabRecord& t = rec_.tabs;
        *delCount = t.deleteCount;
        for (unsigned i = 0; i < t.deleteCount; ++i) del[i] = t.deleted[i];
        *addCount = t.addCount;
        // The descriptor byte has the alignment in bits 0-2 and the leader in bits 3-5, as
        // put_TabStops packs it: 0x0A gives alignment 2 and leader 1.
        for (unsigned i = 0; i < t.addCount; ++i)
            add[i] = {t.added[i], static_cast<TxioTabAlignment>(t.descriptors[i] & 7),
                      static_cast<TxioTabLeader>((t.descriptors[i] >> 3) & 7)};
        return S_OK;
    }
    TXIO_RO_FIELD(get_ListFormatOverrideId, LONG, ilfo)
    TXIO_RO_FIELD(get_ListLevel, UINT, ilvl)
    TXIO_RO_FIELD(get_Around, enumWrapCode, wr)
    TXIO_RO_CONVERTED(get_RelativePosition, tagPositionCode, pc,
                      (tagPositionCode{LONG(v & 1), LONG((v >> 1) & 1),
                                       static_cast<enumTxioRelativeVerticalPosition>((v >> 4) & 3),
                                       static_cast<enumTxioRelativeHorizontalPosition>((v >> 6) & 3)}))
    TXIO_RO_FIELD(get_HorizontalPositions, LONG, dxaAbs)
    TXIO_RO_FIELD(get_VerticalPositions, LONG, dyaAbs)
    TXIO_RO_FIELD(get_FrameWith, LONG, dxaWidth)
    // The height without the minimum-height flag (bit 15), as a signed 15-bit number.
    TXIO_RO_CONVERTED(get_FrameHeight, LONG, wHeightAbs, SignedBits(v, 0, 15))
    TXIO_RO_FIELD(get_AbsNoOverlap, LONG, fNoAllowOverlap)
    TXIO_RO_FIELD(get_HorizontalFromText, LONG, dxaFromText)
    TXIO_RO_FIELD(get_VerticalFromText, LONG, dyaFromText)
    TXIO_RO_FIELD(get_TextFlow, LONG, frameTextFlow)
    TXIO_RO_FIELD(get_Locked, LONG, fLocked)
    // The type (bits 0-2) and the lines (bits 3-7) as the unsigned numbers saved: a cap dropped 20 lines reads 20.
    TXIO_RO_CONVERTED(get_DropCap, tagDropCapSpecifier, dcs,
                      (tagDropCapSpecifier{static_cast<enumTxioDropCapType>(v & 7), LONG((v >> 3) & 31)}))
    TXIO_RO_FIELD(get_InTable, LONG, fInTable)
    // No sprm carries a list restart.
    HRESULT STDMETHODCALLTYPE get_ListRestart(LONG* prop) override { return prop == nullptr ? E_INVALIDARG : E_FAIL; }
    // Absence is an answer here, 0 with S_OK, whereas the getters of the mark's flag, author and
    // date return E_FAIL without a mark. Callers can use this one to test for it first.
    HRESULT STDMETHODCALLTYPE get_NumRMMark(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = rec_.Has(Field::numRM) ? 1 : 0;
        return S_OK;
    }
    TXIO_RO_FIELD(get_NumRMIns, LONG, fNumRMIns)
    TXIO_RO_CONVERTED(get_NumRMfNumRM, LONG, numRM, LONG(v.fNumRM()))
    TXIO_RO_CONVERTED(get_NumRMAuthorId, LONG, numRM, LONG(v.ibstNumRM()))
    TXIO_RO_CONVERTED(get_NumRMDate, TxioDate, numRM, DttmToTxioDate(v.dttmNumRM()))
    // The short-cut key and the diagonal separator travel in the library's private paragraph sprm, which
    // the paragraph decoder does not read.
    HRESULT STDMETHODCALLTYPE get_ShortKey(UINT* prop) override { return prop == nullptr ? E_INVALIDARG : E_FAIL; }
    HRESULT STDMETHODCALLTYPE get_DiagonalSep(LONG* prop) override { return prop == nullptr ? E_INVALIDARG : E_FAIL; }

private:
    // A non-zero character-unit indent (the paragraph's, or else the style's) hides the twips one.
    HRESULT TwipsIndent(LONG* out, Field twips, Field units, int16_t t, int16_t c, int16_t baseC) const {
        if (out == nullptr) return E_INVALIDARG;
        // Only the paragraph's own twips value is reported; one set by the style alone is not
        // looked up here.
        if (!rec_.Has(twips)) return E_FAIL;
        if (rec_.Has(units) && c != 0) return E_FAIL;
        // The style counts only when the paragraph has no character-unit value. An own value of 0
        // cancels the style's: with 420 twips, own units 0 and style units 200, the result is 420.
        if (!rec_.Has(units) && base_.Has(units) && baseC != 0) return E_FAIL;
        *out = t;
        return S_OK;
    }
    // A zero character-unit indent counts only where it overrides a style's non-zero one.
    HRESULT CharacterIndent(LONG* out, Field twips, Field units, int16_t c, int16_t baseC) const {
        if (out == nullptr) return E_INVALIDARG;
        if (!rec_.Has(units)) return E_FAIL;
        // With own units 0 and style units 200, the 0 is reported if the paragraph has no twips
        // value; if it has one, this fails and TwipsIndent answers instead. The two helpers
        // therefore never both succeed for the same indent.
        if (c == 0 && (rec_.Has(twips) || !base_.Has(units) || baseC == 0)) return E_FAIL;
        *out = c;
        return S_OK;
    }
    // Automatic spacing, or a non-zero spacing in lines, hides the twips one.
    HRESULT TwipsSpacing(LONG* out, Field twips, Field lines, Field automatic, int16_t t, int16_t l, uint8_t a) const {
        if (out == nullptr) return E_INVALIDARG;
        if (!rec_.Has(twips)) return E_FAIL;
        // A flag or line value that is present but 0 hides nothing: 240 twips with 0 lines and no
        // automatic flag reads 240.
        if ((rec_.Has(automatic) && a != 0) || (rec_.Has(lines) && l != 0)) return E_FAIL;
        *out = t;
        return S_OK;
    }
    // The counterpart of TwipsSpacing, arranged so that both never succeed for the same spacing.
    // When automatic spacing is on, both fail and only the automatic getter has an answer.
    HRESULT LineSpacing(LONG* out, Field twips, Field lines, Field automatic, int16_t l, uint8_t a) const {
        if (out == nullptr) return E_INVALIDARG;
        if (!rec_.Has(lines)) return E_FAIL;
        // A zero line value gives way to a twips value but is reported as 0 when it stands alone.
        // CharacterIndent differs: it reports a lone 0 only against a style's non-zero value.
        if ((rec_.Has(automatic) && a != 0) || (l == 0 && rec_.Has(twips))) return E_FAIL;
        *out = l;
        return S_OK;
    }

    // Read only for the character-unit indents of the style; its other properties are not merged
    // into the getters' answers.
    PapRecord base_;
    // Kept for the views that reach styles and levels through it; the getters do not use it.
    [[maybe_unused]] const FormatContext* context_;
};

// Without a context the decoder is given a null list table.
const ListTable* ListsOf(const FormatContext* context) { return context != nullptr ? context->lists : nullptr; }

}  // namespace

// Expects the layout CTxioParagraphFormat builds after Reset: a 2-byte little-endian style index,
// then the sprms. A list without the index belongs in NewParagraphFormatRo, since its first two
// bytes would be taken for a style here.
TxioParagraphFormatRo* NewParagraphFormatRoFromBlock(uint32_t cb, const uint8_t* bytes, const FormatContext* context,
                                                     const PapRecord* base) {
    PapRecord rec;
    // A block too short to hold its style index (an emptied format's) holds no properties either.
    if (cb >= 2 && bytes != nullptr) {
        rec.istd = le::LoadU16(bytes);
        // The test above keeps cb - 2 from wrapping around; a block of exactly 2 bytes decodes an
        // empty list.
        DecodePapx(bytes + 2, cb - 2, rec, ListsOf(context), base);
    }
    return new CTxioParagraphFormatRo(rec, context, base);
}

// For a bare sprm list with no leading style index, so decoding starts at the first byte.
TxioParagraphFormatRo* NewParagraphFormatRo(const uint8_t* list, uint32_t count, const FormatContext* context,
                                            const PapRecord* base) {
    PapRecord rec;
    DecodePapx(list, count, rec, ListsOf(context), base);
    return new CTxioParagraphFormatRo(rec, context, base);
}

// For a record that is already decoded: nothing is parsed, and the view takes its own copy.
TxioParagraphFormatRo* NewParagraphFormatRo(const PapRecord& rec, const FormatContext* context, const PapRecord* base) {
    return new CTxioParagraphFormatRo(rec, context, base);
}

// Gives null unless view answers the paragraph interface. That check must come first, because
// every CTxioFormatRo answers PrivateImplIID whatever its record type, and another format's record
// would be read as a PapRecord. The result points into the view and carries no reference, so the
// caller must keep the view alive while using it.
const PapRecord* ParagraphFormatRoRecord(IUnknown* view) {
    return FormatRoRecord<PapRecord>(view, IID_TxioParagraphFormatRo);
}

}  // namespace txio
