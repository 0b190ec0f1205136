// CTxioSectionFormat: the page and section properties of a section as a section grpprl (its SEPX).
#include "facades/format/txio_format.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

#define ROW(NAME) TXIO_SPRM_ROW(kSectionSprms, NAME)

// A line measure of the column separator: a negative value is 0, else the low byte.
uint8_t SeparatorMeasure(LONG v) { return v < 0 ? 0 : uint8_t(v); }

class CTxioSectionFormat final : public CTxioFormat<TxioSectionFormat> {
public:
    HRESULT STDMETHODCALLTYPE Clear() override {
        writer_.Clear();
        return S_OK;
    }
    TXIO_VALUE_SETTER(kSectionSprms, put_EvenlySpaced, LONG)
    // Word stores the number of columns minus one.
    HRESULT STDMETHODCALLTYPE put_Columns(LONG v) override {
        return Append([&] { writer_.AddSprm(ROW("put_Columns").code, uint32_t(v) - 1u); });
    }
    // Not offered: column widths are set one column at a time (put_ColumnWidth); the list is unchanged.
    HRESULT STDMETHODCALLTYPE put_ColumnsWidth(LONG) override { return E_NOTIMPL; }
    // {icol (byte), width (16-bit)}.
    HRESULT STDMETHODCALLTYPE put_ColumnWidth(LONG icol, LONG width) override {
        return Append([&] {
            writer_.AddSprm(ROW("put_ColumnWidth").code, (uint32_t(icol) & 0xFF) | (uint32_t(width) & 0xFFFF) << 8);
        });
    }
    HRESULT STDMETHODCALLTYPE put_ColumnSpaceAfter(LONG icol, LONG space) override {
        return Append([&] {
            writer_.AddSprm(ROW("put_ColumnSpaceAfter").code, (uint32_t(icol) & 0xFF) | (uint32_t(space) & 0xFFFF)
                                                                                            << 8);
        });
    }
    TXIO_VALUE_SETTER(kSectionSprms, put_LineBetween, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_PageWidth, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_PageHeight, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_LeftMargin, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_RightMargin, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_TopMargin, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_BottomMargin, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_HeaderDistance, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_FooterDistance, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_Gutter, LONG)
    // Word keeps a section's gutter at the left edge unless its right-to-left flag puts it at the right; a
    // gutter at the top of the page is the document's setting (TxioDocumentSettings::put_GutterPos), which no
    // section can hold: any position but the left is refused and the list is unchanged.
    HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle v) override {
        if (v != txioGutterPosLeft) return E_INVALIDARG;
        return Append([&] { writer_.AddSprm(ROW("put_GutterPos").code, 0); });
    }
    TXIO_VALUE_SETTER(kSectionSprms, put_DifferentFirstPageHeaderFooter, LONG)
    HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG v) override {
        return AppendPrivateByte(ROW("put_OddAndEvenPagesHeaderFooter"), uint8_t(v));
    }
    TXIO_VALUE_SETTER(kSectionSprms, put_LayoutMode, TxioLayoutMode)
    TXIO_VALUE_SETTER(kSectionSprms, put_LinePitch, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_CharSpace, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_TextOrientation, TxioTextOrientation)
    TXIO_VALUE_SETTER(kSectionSprms, put_PageNumberStart, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_ChapterPageSeparator, TxioSeparatorType)
    TXIO_VALUE_SETTER(kSectionSprms, put_HeadingLevelForChapter, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_PageNumberFormat, TxioNumberFormat)
    TXIO_VALUE_SETTER(kSectionSprms, put_PageNumberRestart, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_FootNoteNumberStart, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_FootNoteLocation, TxioFootnoteLocation)
    TXIO_VALUE_SETTER(kSectionSprms, put_FootNoteNumberingRule, txioNumberingRule)
    TXIO_VALUE_SETTER(kSectionSprms, put_FootNoteNumberStyle, TxioNoteNumberStyle)
    TXIO_VALUE_SETTER(kSectionSprms, put_EndNoteNumberStart, LONG)
    TXIO_VALUE_SETTER(kSectionSprms, put_EndNoteNumberingRule, txioNumberingRule)
    TXIO_VALUE_SETTER(kSectionSprms, put_EndNoteNumberStyle, TxioNoteNumberStyle)
    TXIO_VALUE_SETTER(kSectionSprms, put_FirstPageTray, TxioPaperTray)
    TXIO_VALUE_SETTER(kSectionSprms, put_OtherPagesTray, TxioPaperTray)
    TXIO_VALUE_SETTER(kSectionSprms, put_Break, TxioSectionBreakCode)
    TXIO_VALUE_SETTER(kSectionSprms, put_PageOrientation, TxioOrientation)
    // The 19 bytes of the manuscript record, field by field in their packed order.
    HRESULT STDMETHODCALLTYPE put_ManuScript(TxioOperandManuscript v) override {
        uint8_t payload[19];
        le::StoreN(payload + 0, v.Width, 2);
        le::StoreN(payload + 2, v.Height, 2);
        payload[4] = v.Orientation;
        le::StoreN(payload + 5, v.CharsLine, 2);
        le::StoreN(payload + 7, v.LinesPage, 2);
        le::StoreN(payload + 9, v.GirdLineType, 2);
        le::StoreN(payload + 11, v.GirdLineColor, 4);
        le::StoreN(payload + 15, v.ChineseLayout, 4);
        return Append([&] { AppendPrivate(writer_, ROW("put_ManuScript"), payload, sizeof payload); });
    }
    TXIO_BORDER_SETTER(kSectionSprms, put_PageLeftBorderEX)
    TXIO_BORDER_SETTER(kSectionSprms, put_PageRightBorderEX)
    TXIO_BORDER_SETTER(kSectionSprms, put_PageTopBorderEX)
    TXIO_BORDER_SETTER(kSectionSprms, put_PageBottomBorderEX)
    HRESULT STDMETHODCALLTYPE put_PageBorderProp(TxiotagSpgbProp v) override {
        return Append([&] { writer_.AddSprm(ROW("put_PageBorderProp").code, v.spData); });
    }
    // Only a set flag is stored, always as the text flow 9.
    HRESULT STDMETHODCALLTYPE put_fLtoRTtoB0E90WTextFlow(LONG v) override {
        if (v == 0) return S_OK;
        return AppendPrivateByte(ROW("put_fLtoRTtoB0E90WTextFlow"), 9);
    }
    TXIO_VALUE_SETTER(kSectionSprms, put_DxaColumns, LONG)
    HRESULT STDMETHODCALLTYPE put_SeparateLineWidth(LONG v) override {
        return AppendPrivateByte(ROW("put_SeparateLineWidth"), SeparatorMeasure(v));
    }
    HRESULT STDMETHODCALLTYPE put_SeparateLineHeight(LONG v) override {
        return AppendPrivateByte(ROW("put_SeparateLineHeight"), SeparatorMeasure(v));
    }
    HRESULT STDMETHODCALLTYPE put_SeparateLinePosition(TxioSeparatorLinePosition v) override {
        uint8_t position = v == txioSeparatorLineTop ? 1 : v == txioSeparatorLineBottom ? 2 : 0;
        return AppendPrivateByte(ROW("put_SeparateLinePosition"), position);
    }
    HRESULT STDMETHODCALLTYPE put_SeparateLineColor(UINT v) override {
        return AppendPrivateU32(ROW("put_SeparateLineColor"), v);
    }

private:
    // A section's list is saved behind a signed 16-bit count.
    size_t ListLimit() const override { return kMaxSectionList; }
};

}  // namespace

TxioSectionFormat* NewSectionFormat() { return new CTxioSectionFormat; }

}  // namespace txio
