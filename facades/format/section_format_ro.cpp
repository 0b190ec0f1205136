// CTxioSectionFormatRo: the read-only view of one section's properties, decoded once from its list.
#include <cstring>

#include "facades/format/read_only_format.h"
#include "facades/format/read_only_formats.h"
#include "model/document_properties.h"
#include "model/settings/document_settings.h"

namespace txio {

namespace {

class CTxioSectionFormatRo final : public CTxioFormatRo<TxioSectionFormatRo, SepRecord> {
public:
    // dop is kept as a plain pointer and not read here, so construction works with a null one and
    // with a document whose settings are still to change.
    CTxioSectionFormatRo(const uint8_t* list, uint32_t count, const DocumentProperties* dop) : dop_(dop) {
        // rec_ is a member of the base class and so can't be set in the initializer list. It is
        // filled here, before a getter can run, and the getters read it without going back to the
        // list.
        DecodeSepx(list, count, rec_);
    }

    TXIO_RO_FIELD(get_EvenlySpaced, LONG, fEvenlySpaced)
    TXIO_RO_FIELD(get_Columns, LONG, columns)
    // No sprm carries a uniform column width.
    HRESULT STDMETHODCALLTYPE get_ColumnsWidth(LONG* prop) override { return prop == nullptr ? E_INVALIDARG : E_FAIL; }
    // The width of one column, counted from 0. It fails on its own: a section may hold a width for
    // column 2 and none for column 1, and then icol 2 answers S_OK and icol 1 answers E_FAIL.
    HRESULT STDMETHODCALLTYPE get_ColumnWidth(LONG icol, LONG* prop) override {
        return Column(icol, prop, rec_.columnWidth, rec_.hasColumnWidth);
    }
    // Works as get_ColumnWidth does, but on its own pair of arrays, so a column can have a width
    // and no spacing, or the reverse.
    HRESULT STDMETHODCALLTYPE get_ColumnSpaceAfter(LONG icol, LONG* prop) override {
        return Column(icol, prop, rec_.columnSpacing, rec_.hasColumnSpacing);
    }
    TXIO_RO_FIELD(get_LineBetween, LONG, lBetween)
    TXIO_RO_FIELD(get_PageWidth, LONG, xaPage)
    TXIO_RO_FIELD(get_PageHeight, LONG, yaPage)
    TXIO_RO_FIELD(get_LeftMargin, LONG, dxaLeft)
    TXIO_RO_FIELD(get_RightMargin, LONG, dxaRight)
    TXIO_RO_FIELD(get_TopMargin, LONG, dyaTop)
    TXIO_RO_FIELD(get_BottomMargin, LONG, dyaBottom)
    TXIO_RO_FIELD(get_HeaderDistance, LONG, dyaHdrTop)
    TXIO_RO_FIELD(get_FooterDistance, LONG, dyaHdrBottom)
    TXIO_RO_FIELD(get_Gutter, LONG, dzaGutter)
    TXIO_RO_FIELD(get_GutterPos, TxioGutterStyle, fRTLGutter)
    TXIO_RO_FIELD(get_DifferentFirstPageHeaderFooter, LONG, fTitlePage)
    // The document's setting, as it stands at each call: a section format's own value is not read back.
    HRESULT STDMETHODCALLTYPE get_OddAndEvenPagesHeaderFooter(LONG* prop) override {
        // The null test comes first because the next line writes through prop in all cases.
        if (prop == nullptr) return E_INVALIDARG;
        *prop = dop_ != nullptr && dop_->Get(dop::kFacingPages) != 0 ? 1 : 0;
        // A missing document is not a failure here. It reads as 0 with S_OK, where the
        // record-backed getters would answer E_FAIL for a value that is not set.
        return S_OK;
    }
    TXIO_RO_FIELD(get_LayoutMode, TxioLayoutMode, clm)
    TXIO_RO_FIELD(get_LinePitch, LONG, dyaLinePitch)
    TXIO_RO_FIELD(get_CharSpace, LONG, dxtCharSpace)
    TXIO_RO_FIELD(get_TextOrientation, TxioTextOrientation, textFlow)
    TXIO_RO_FIELD(get_PageNumberStart, LONG, pgnStart)
    TXIO_RO_FIELD(get_ChapterPageSeparator, TxioSeparatorType, cnsPgn)
    TXIO_RO_FIELD(get_HeadingLevelForChapter, LONG, iHeadingPgn)
    TXIO_RO_FIELD(get_PageNumberFormat, TxioNumberFormat, nfcPgn)
    TXIO_RO_FIELD(get_PageNumberRestart, LONG, fPgnRestart)
    TXIO_RO_FIELD(get_FootNoteNumberStart, LONG, nFtn)
    TXIO_RO_FIELD(get_FootNoteLocation, TxioFootnoteLocation, fpc)
    TXIO_RO_FIELD(get_FootNoteNumberingRule, txioNumberingRule, rncFtn)
    TXIO_RO_FIELD(get_FootNoteNumberStyle, TxioNoteNumberStyle, nfcFtnRef)
    TXIO_RO_FIELD(get_EndNoteNumberStart, LONG, nEdn)
    TXIO_RO_FIELD(get_EndNoteNumberingRule, txioNumberingRule, rncEdn)
    TXIO_RO_FIELD(get_EndNoteNumberStyle, TxioNoteNumberStyle, nfcEdnRef)
    TXIO_RO_FIELD(get_FirstPageTray, TxioPaperTray, dmBinFirst)
    TXIO_RO_FIELD(get_OtherPagesTray, TxioPaperTray, dmBinOther)
    TXIO_RO_FIELD(get_Break, TxioSectionBreakCode, bkc)
    TXIO_RO_FIELD(get_PageOrientation, TxioOrientation, orientation)
    // The 19 bytes as the setter packed them, field by field.
    TXIO_RO_CONVERTED(get_ManuScript, TxioOperandManuscript, manuscript, [&] {
        // The record is packed, 2 + 2 + 1 + 2 + 2 + 2 + 4 + 4 = 19 bytes, so each field is loaded
        // from its own offset; copying the bytes over the struct would depend on the padding the
        // compiler gives it.
        TxioOperandManuscript m;
        m.Width = le::LoadU16(v + 0);
        m.Height = le::LoadU16(v + 2);
        // This single byte puts the fields after it at odd offsets (5, 7, 9, 11, 15), which is why
        // they go through the le loaders and not through a cast pointer.
        m.Orientation = v[4];
        m.CharsLine = le::LoadU16(v + 5);
        m.LinesPage = le::LoadU16(v + 7);
        m.GirdLineType = le::LoadU16(v + 9);
        m.GirdLineColor = le::LoadU32(v + 11);
        // Takes bytes 15 to 18, the last of the 19. A field added here would need a longer payload
        // in put_ManuScript too.
        m.ChineseLayout = le::LoadU32(v + 15);
        // The lambda is called on the spot, so the macro receives one finished value as its
        // conversion expression.
        return m;
    }())
    TXIO_RO_CONVERTED(get_PageLeftBorder, TxioBorder, brcLeft, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_PageRightBorder, TxioBorder, brcRight, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_PageTopBorder, TxioBorder, brcTop, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_PageBottomBorder, TxioBorder, brcBottom, TxioBorderOf(v))
    TXIO_RO_CONVERTED(get_PageBorderProp, TxiotagSpgbProp, pgbProp, TxiotagSpgbProp{USHORT(v)})
    TXIO_RO_CONVERTED(get_fLtoRTtoB0E90WTextFlow, LONG, textFlowCode, LONG(v == 9 ? 1 : 0))
    TXIO_RO_FIELD(get_DxaColumns, LONG, dxaColumns)
    TXIO_RO_FIELD(get_SeparateLineWidth, LONG, separatorWidth)
    TXIO_RO_FIELD(get_SeparateLineHeight, LONG, separatorHeight)
    TXIO_RO_FIELD(get_SeparateLinePosition, TxioSeparatorLinePosition, separatorPosition)
    TXIO_RO_FIELD(get_SeparateLineColor, UINT, separatorColor)

private:
    // Shared by the two per-column getters. values and present are parallel arrays indexed by
    // column, and both must have kMaxSectionColumns entries, since that is the bound checked
    // before either is read.
    static HRESULT Column(LONG icol, LONG* out, const uint32_t* values, const uint8_t* present) {
        // The cast to unsigned lets one comparison refuse both ends: -1 becomes 4294967295, which
        // is above the limit just as an index past the last column is.
        if (out == nullptr || static_cast<ULONG>(icol) >= kMaxSectionColumns) return E_INVALIDARG;
        // The flag is read before the value so that an unset column is told apart from one set to
        // 0. On this path *out keeps what the caller had in it.
        if (present[icol] == 0) return E_FAIL;
        *out = LONG(values[icol]);
        return S_OK;
    }

    // Not owned and may be null. It is read at each get_OddAndEvenPagesHeaderFooter call, so a
    // document passed in has to outlive the view.
    const DocumentProperties* dop_;
};

}  // namespace

TxioSectionFormatRo* NewSectionFormatRo(const uint8_t* list, uint32_t count, const DocumentProperties* dop) {
    return new CTxioSectionFormatRo(list, count, dop);
}

}  // namespace txio
