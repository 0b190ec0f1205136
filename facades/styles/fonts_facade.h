// The font table as the host sees it: the uncounted facade embedded in the document.
#ifndef TXIO_FACADES_STYLES_FONTS_FACADE_H
#define TXIO_FACADES_STYLES_FONTS_FACADE_H

#include "model/object_base.h"
#include "model/styles/font_table.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class CTxioFonts : public ufx::KFakeUnknown<CTxioBase<TxioFonts>> {
public:
    explicit CTxioFonts(FontTable* table) : table_(table) {}

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Charset(LONG fontId, LONG* Charset) override;
    HRESULT STDMETHODCALLTYPE AddFont(LPCWSTR Name, LPCWSTR altername, LONG* fontId) override;
    HRESULT STDMETHODCALLTYPE get_Font(LONG fontId, TxioFont* font) override;

private:
    FontTable* table_;
};

}  // namespace txio

#endif
