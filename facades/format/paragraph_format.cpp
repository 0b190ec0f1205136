// CTxioParagraphFormat: the properties of a paragraph as a paragraph grpprl led by its 2-byte style index.
#include <vector>

#include "facades/format/txio_format.h"
#include "model/lists/list_table.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

#define ROW(NAME) TXIO_SPRM_ROW(kParagraphSprms, NAME)

class CTxioParagraphFormat final : public CTxioFormat<TxioParagraphFormat> {
public:
    CTxioParagraphFormat() { Reset(); }

    HRESULT STDMETHODCALLTYPE Reset() override {
        writer_.Clear();
        writer_.AppendIstd(0);
        return S_OK;
    }
    // Leaves a list without the style index (list levels use such lists; a paragraph built from it takes
    // style 0).
    void STDMETHODCALLTYPE Clear() override { writer_.Clear(); }
    // Overwrites the style index in place. A cleared format has none: its first bytes are a sprm, which
    // must not be overwritten, so the call changes nothing there.
    HRESULT STDMETHODCALLTYPE put_StyleId(LONG v) override {
        writer_.SetIstd(uint16_t(v));
        return S_OK;
    }
    TXIO_VALUE_SETTER(kParagraphSprms, put_FirstLineIndent, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_CharacterUnitFirstLineIndent, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_LeftIndent, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_CharacterUnitLeftIndent, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_RightIndent, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_CharacterUnitRightIndent, LONG)
    TXIO_BORDER_SETTER(kParagraphSprms, put_BorderTop)
    TXIO_BORDER_SETTER(kParagraphSprms, put_BorderBottom)
    TXIO_BORDER_SETTER(kParagraphSprms, put_BorderLeft)
    TXIO_BORDER_SETTER(kParagraphSprms, put_BorderRight)
    TXIO_BORDER_SETTER(kParagraphSprms, put_BorderBetween)
    TXIO_VALUE_SETTER(kParagraphSprms, put_ParagraphAlignment, TxioParagraphAlignment)
    TXIO_VALUE_SETTER(kParagraphSprms, put_TextAlignment, TextAlignment)
    TXIO_VALUE_SETTER(kParagraphSprms, put_SpacingBefore, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_CharacterUnitSpacingBefore, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_SpacingBeforeAuto, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_SpacingAfter, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_CharacterUnitSpacingAfter, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_SpacingAfterAuto, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_SpacingContext, LONG)
    // LSPD: dyaLine in the low 16 bits, fMultLinespace in the high 16 bits.
    HRESULT STDMETHODCALLTYPE put_LineSpacing(TxioLineSpacing v) override {
        return Append([&] {
            writer_.AddSprm(ROW("put_LineSpacing").code,
                            uint32_t(uint16_t(v.dyaLine)) | uint32_t(uint16_t(v.fMultLinespace)) << 16);
        });
    }
    TXIO_VALUE_SETTER(kParagraphSprms, put_SnapToGrid, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_AddSpaceBetweenFarEastAndDigit, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_AddSpaceBetweenFarEastAndAlpha, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_WidowControl, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_KeepFollow, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_KeepLine, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_PageBreakBefore, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_OutLineLevel, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_NoLineNumber, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_NoAutoHyphens, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_WordWrap, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_OverflowPunct, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_TopLinePunct, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_Kinsoku, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_AdjustRight, LONG)
    TXIO_SHADING_SETTER(kParagraphSprms, put_Fill)

    // Operand: the positions to delete, then the tab stops to add with one TBD byte each. A null array with
    // a count, or an operand longer than its count byte can state (255), is refused.
    HRESULT STDMETHODCALLTYPE put_TabStops(const tagTxioTabStop* add, UINT addCount, const LONG* del,
                                           UINT delCount) override {
        if ((add == nullptr && addCount != 0) || (del == nullptr && delCount != 0)) return E_INVALIDARG;
        uint64_t length = 2 + 2 * uint64_t(delCount) + 3 * uint64_t(addCount);
        if (length > 255) return E_INVALIDARG;
        std::vector<uint8_t> operand;
        operand.reserve(size_t(length));
        operand.push_back(uint8_t(delCount));
        for (UINT i = 0; i < delCount; ++i) {
            le::AppendU16(operand, static_cast<uint16_t>(del[i]));
        }
        operand.push_back(uint8_t(addCount));
        for (UINT i = 0; i < addCount; ++i) {
            le::AppendU16(operand, static_cast<uint16_t>(add[i].tabPosition));
        }
        for (UINT i = 0; i < addCount; ++i)
            operand.push_back(uint8_t((uint32_t(add[i].tabLeader) & 7) << 3 | (uint32_t(add[i].tabAlign) & 7)));
        return Append(
            [&] { writer_.AddSprmVariable(ROW("put_TabStops").code, operand.data(), uint32_t(operand.size())); });
    }
    // The override's index as the list format override id.
    HRESULT STDMETHODCALLTYPE put_ListFormatOverride(TxioListFormatOverride* v) override {
        if (v == nullptr) return E_INVALIDARG;
        LONG index = 0;
        HRESULT hr = v->get_Index(&index);
        if (FAILED(hr)) return hr;
        return Append([&] { writer_.AddSprm(ROW("put_ListFormatOverride").code, uint32_t(index)); });
    }
    TXIO_VALUE_SETTER(kParagraphSprms, put_ListFormatOverrideId, LONG)
    // A list has levels 0 to 8: a higher level names none of them, so readers would show the paragraph
    // outside its list. It is refused, and nothing is added.
    HRESULT STDMETHODCALLTYPE put_ListLevel(UINT v) override {
        if (v >= kMaxListLevels) return E_INVALIDARG;
        return Append([&] { AppendValue(writer_, ROW("put_ListLevel"), v); });
    }
    TXIO_VALUE_SETTER(kParagraphSprms, put_Around, enumWrapCode)
    // Position code: the two line-border flags in bits 0-1, pcVert in bits 4-5, pcHorz in bits 6-7.
    HRESULT STDMETHODCALLTYPE put_RelativePosition(tagPositionCode v) override {
        uint32_t pc = (uint32_t(v.fBrLnAbove) & 1) | (uint32_t(v.fBrLnBelow) & 1) << 1 | (uint32_t(v.pcVert) & 3) << 4 |
                      (uint32_t(v.pcHorz) & 3) << 6;
        return Append([&] { writer_.AddSprm(ROW("put_RelativePosition").code, pc); });
    }
    TXIO_VALUE_SETTER(kParagraphSprms, put_HorizontalPositions, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_VerticalPositions, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_Locked, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_FrameWith, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_FrameHeight, LONG)
    TXIO_VALUE_SETTER(kParagraphSprms, put_HorizontalFromText, LONG)
    // DCS: lines in bits 3-7, fdct in bits 0-2.
    HRESULT STDMETHODCALLTYPE put_DropCap(const tagDropCapSpecifier* v) override {
        if (v == nullptr) return E_FAIL;
        return Append([&] {
            writer_.AddSprm(ROW("put_DropCap").code, (uint32_t(v->lines) & 31) << 3 | (uint32_t(v->fdct) & 7));
        });
    }
    // Marks a diagonal separator paragraph; 0 marks nothing.
    HRESULT STDMETHODCALLTYPE put_DiagonalSep(LONG v) override {
        if (v == 0) return S_FALSE;
        return Append([&] { AppendPrivate(writer_, ROW("put_DiagonalSep"), nullptr, 0); });
    }
    // Numbering revision: sprmPFNumRMIns = 1, then the 128-byte NumRM with the author and the DTTM.
    HRESULT STDMETHODCALLTYPE put_NumRMData(LONG uid, DATE time) override {
        if (time == 0.0) return E_FAIL;
        const SprmRow& row = ROW("put_NumRMData");
        uint8_t numRM[128] = {};
        le::StoreN(numRM + 2, uint32_t(uid), 2);
        le::StoreN(numRM + 4, DttmFromDate(time), 4);
        return Append([&] {
            writer_.AddSprm(row.code, 1);
            writer_.AddSprmVariable(row.code2, numRM, sizeof numRM);
        });
    }
    HRESULT STDMETHODCALLTYPE get_Clone(TxioParagraphFormat** prop) override {
        return CloneAs<CTxioParagraphFormat>(prop);
    }
    HRESULT STDMETHODCALLTYPE put_ShortKey(UINT v) override { return AppendPrivateU32(ROW("put_ShortKey"), v); }

private:
    // The sprms behind the style index must fit the Data stream's record of a paragraph list too large
    // for a page. A list without the index (after Clear) takes style 0 in a paragraph, so it leaves room
    // for one.
    size_t ListLimit() const override { return kMaxParagraphSprms + (writer_.leadsWithIstd() ? 2 : 0); }
};

}  // namespace

TxioParagraphFormat* NewParagraphFormat() { return new CTxioParagraphFormat; }

}  // namespace txio
