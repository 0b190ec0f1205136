// The class template of the read-only formats (facades/format/read_only_formats.h): a counted snapshot of one
// decoded record, which it answers to PrivateImplIID, and the getter shapes they share.
#ifndef TXIO_FACADES_FORMAT_READ_ONLY_FORMAT_H
#define TXIO_FACADES_FORMAT_READ_ONLY_FORMAT_H

#include "model/format/word_values.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

template <class I, class Record>
class CTxioFormatRo : public CTxioBase<I> {
public:
    using Field = typename Record::Field;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
            *ppv = &rec_;
            return S_OK;
        }
        return CTxioBase<I>::QueryInterface(riid, ppv);
    }

protected:
    // The value when the field is present: E_INVALIDARG for a null out pointer first, E_FAIL with the out
    // value untouched for an absent field.
    template <class T, class F>
    HRESULT Report(T* out, Field field, F&& value) const {
        if (out == nullptr) return E_INVALIDARG;
        if (!rec_.Has(field)) return E_FAIL;
        *out = value();
        return S_OK;
    }

    Record rec_;
};

// The record behind view when it is a read-only format of interface iid from this library, else null.
template <class Record>
const Record* FormatRoRecord(IUnknown* view, const IID& iid) {
    if (view == nullptr) return nullptr;
    void* p = nullptr;
    if (FAILED(view->QueryInterface(iid, &p)) || p == nullptr) return nullptr;
    static_cast<IUnknown*>(p)->Release();
    return GetPrivateRecord<const Record>(view);
}

inline TxioBorder TxioBorderOf(const Brc& brc) {
    const BorderValue b = BrcToBorder(brc);
    return {static_cast<TxioBorderType>(b.borderType), b.crFore, b.dptLineWidth, b.dptSpace, b.fShadow, b.fFrame};
}

inline TxioShading TxioShadingOf(const Shd& shd) {
    return {shd.cvFore, shd.cvBack, static_cast<TxioPatType>(shd.ipat)};
}

}  // namespace txio

// A getter of a field widened to the out type (zero-extended from an unsigned field, sign-extended from a
// signed one).
#define TXIO_RO_FIELD(NAME, TYPE, FIELD)                                                  \
    HRESULT STDMETHODCALLTYPE NAME(TYPE* prop) override {                                 \
        return Report(prop, Field::FIELD, [&] { return static_cast<TYPE>(rec_.FIELD); }); \
    }
// A getter whose value is an expression of the record's field v.
#define TXIO_RO_CONVERTED(NAME, TYPE, FIELD, EXPR)        \
    HRESULT STDMETHODCALLTYPE NAME(TYPE* prop) override { \
        return Report(prop, Field::FIELD, [&] {           \
            [[maybe_unused]] const auto& v = rec_.FIELD;  \
            return EXPR;                                  \
        });                                               \
    }

#endif
