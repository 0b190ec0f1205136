// The style sheet as the host sees it: CTxioStyleSheet, the uncounted facade embedded in the document,
// and CTxioStyle, one counted object per request over one style record. Several CTxioStyle objects may
// name one record; a change through one is seen by all.
//
// A CTxioStyle may outlive its record (the end of a save frees the records, the writer's release frees
// the model): from then on every call that would read or change the record answers E_ACCESSDENIED; the
// style index the object holds itself still answers.
//
// Every getter shows the styles as they are at the call: the merged getters merge the styles along their
// base chains anew for each request (model/styles/style_merge.h), and CTxioStyle::get_format decodes the
// style's own lists each time, so that a later put_format, base style or list level is seen.
#ifndef TXIO_FACADES_STYLES_STYLE_SHEET_FACADE_H
#define TXIO_FACADES_STYLES_STYLE_SHEET_FACADE_H

#include "facades/format_context.h"
#include "model/format/chp_record.h"
#include "model/format/pap_record.h"
#include "model/object_base.h"
#include "model/styles/style_merge.h"
#include "model/styles/style_table.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class CTxioStyleSheet : public ufx::KFakeUnknown<CTxioBase<TxioStyleSheet>> {
public:
    CTxioStyleSheet(StyleTable* table, const FormatContext* context) : table_(table), context_(context) {}

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Style(LPCWSTR StyleName, TxioStyle** prop) override;
    HRESULT STDMETHODCALLTYPE Item(LONG Index, TxioStyle** prop) override;
    HRESULT STDMETHODCALLTYPE Add(TxioStyle** prop, LPCWSTR StyleName, TxioStyleType styleType,
                                  TxioBuiltinStyle Style) override;
    HRESULT STDMETHODCALLTYPE get_MergedChpx(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) override;
    HRESULT STDMETHODCALLTYPE get_MergedChpxEx(TxioSpanFormatRo** prop, LONG istdChpx,
                                               TxioSpanFormatRo* baseon) override;
    HRESULT STDMETHODCALLTYPE get_MergedPapx(TxioParagraphFormatRo** prop, LONG istd) override;
    HRESULT STDMETHODCALLTYPE get_MergedChpxAtPStyle(TxioSpanFormatRo** prop, LONG istdPara) override;
    HRESULT STDMETHODCALLTYPE get_DefaultFont(LONG idx, UINT* prop) override;
    HRESULT STDMETHODCALLTYPE get_MergedChpxAll(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) override;

private:
    // The merges of one request, over the styles and the document's lists as they are now.
    StyleMergeCache NewMerges() const { return StyleMergeCache(table_, context_->lists); }
    // The character properties of a paragraph style (the defaults for kNoStyle), with a character style's
    // merged properties taken in (replace) or merged in (merge), then the character style's own list decoded
    // on top with the paragraph properties as the reference of toggles.
    HRESULT MergedChpOver(StyleMergeCache& merges, TxioSpanFormatRo** prop, LONG istdChpx, const ChpRecord& base,
                          bool merge);

    StyleTable* table_;
    const FormatContext* context_;
};

class CTxioStyle : public CTxioBase<TxioStyle> {
public:
    CTxioStyle(const StyleRef& ref, const FormatContext* context);

    HRESULT STDMETHODCALLTYPE get_Index(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_type(TxioStyleType* prop) override;
    HRESULT STDMETHODCALLTYPE get_BuiltinStyle(TxioBuiltinStyle* prop) override;
    HRESULT STDMETHODCALLTYPE put_BaseStyle(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_NextStyle(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_LinkStyle(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_HiddenUI(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_SemiHidden(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_AutoRedefine(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_format(LONG subType, TxioBase* format) override;
    HRESULT STDMETHODCALLTYPE get_BaseStyle(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_NextStyle(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_LinkStyle(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_HiddenUI(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_SemiHidden(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_AutoRedefine(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_format(LONG subType, TxioBase** format) override;
    HRESULT STDMETHODCALLTYPE get_StyleName(BSTR* prop) override;

    const StyleRef& ref() const { return ref_; }

private:
    // The record, or null when the records of the table have been freed since this object was made.
    StyleRecord* Record() const { return alive_.alive() ? ref_.record : nullptr; }
    // S_OK when a style index field may take value: an existing style, or one of the given values that
    // mean "none" to that field; else the table's answer for the index (TXIO_E_LIMIT, E_ACCESSDENIED).
    HRESULT CheckStyleIndex(uint16_t value, uint16_t none) const;
    // Whether the chain of base styles from base reaches this style.
    bool LeadsBackHere(uint16_t base) const;

    StyleRef ref_;
    // The document's styles and lists, over which get_format builds its read-only formats (see above).
    // A copy: it names tables of the model, which alive_ guards, and the style may outlive the facade.
    FormatContext context_;
    LivenessToken alive_;
};

}  // namespace txio

#endif
