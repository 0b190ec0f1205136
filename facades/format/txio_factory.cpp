// CTxioFactory: the one static, uncounted factory of the format objects.
#include "facades/format/txio_format.h"
#include "model/format/table_records.h"

namespace txio {

namespace {

class CTxioFactory final : public ufx::KFakeUnknown<TxioFactory> {
public:
    // A null out parameter is refused rather than written through.
    HRESULT STDMETHODCALLTYPE get_SpanFormat(TxioSpanFormat** prop) override { return Give(prop, NewSpanFormat); }
    HRESULT STDMETHODCALLTYPE get_ParagraphFormat(TxioParagraphFormat** prop) override {
        return Give(prop, NewParagraphFormat);
    }
    HRESULT STDMETHODCALLTYPE get_SectionFormat(TxioSectionFormat** prop) override {
        return Give(prop, NewSectionFormat);
    }
    HRESULT STDMETHODCALLTYPE get_TablePosition(TxioTablePosition** prop) override {
        return Give(prop, NewTablePosition);
    }
    HRESULT STDMETHODCALLTYPE get_RowFormat(TxioRowFormat** prop) override { return Give(prop, NewRowFormat); }
    HRESULT STDMETHODCALLTYPE get_CellFormat(TxioCellFormat** prop) override { return Give(prop, NewCellFormat); }
    HRESULT STDMETHODCALLTYPE get_FrameFormat(TxioFrameFormat** prop) override { return Give(prop, NewFrameFormat); }
    // Not offered: there is no read-only section format; the out parameter is left as it was.
    HRESULT STDMETHODCALLTYPE get_SectionFormatRo(TxioSectionFormatRo**) override { return E_NOTIMPL; }

private:
    template <class I>
    static HRESULT Give(I** prop, I* (*make)()) {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = make();
        return S_OK;
    }
};

// Constant-initialised: no constructor runs at load.
CTxioFactory theFactory;

}  // namespace

}  // namespace txio

TxioFactory* TheTxioFactory() { return &txio::theFactory; }
