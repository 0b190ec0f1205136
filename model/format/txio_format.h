// The class template of the four list-based format objects (span, paragraph, section, frame): a counted
// object whose whole content is the property-modifier list its setters build. The document reaches that
// list by QueryInterface with PrivateImplIID and copies it; it keeps no pointer to the format object.
#ifndef TXIO_MODEL_FORMAT_TXIO_FORMAT_H
#define TXIO_MODEL_FORMAT_TXIO_FORMAT_H

#include "model/format/sprm_append.h"
#include "model/grpprl_writer.h"
#include "model/txio_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

template <class I>
class CTxioFormat : public CTxioBase<I> {
public:
    // PrivateImplIID answers the GrpprlWriter, without a reference; every other id goes to the base.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
            *ppv = &writer_;
            return S_OK;
        }
        return CTxioBase<I>::QueryInterface(riid, ppv);
    }

    GrpprlWriter& writer() { return writer_; }

protected:
    GrpprlWriter writer_;
};

inline BorderValue BorderOf(const TxioBorder& b) {
    return {uint32_t(b.borderType), b.crFore, b.dptLineWidth, b.dptSpace, b.fShadow, b.fFrame};
}

inline ShadingValue ShadingOf(const TxioShading& s) { return {s.crFore, s.crBack, uint32_t(s.ipat)}; }

// Creation of the format objects, each with a count of 1 that the caller owns.
TxioSpanFormat* NewSpanFormat();
TxioParagraphFormat* NewParagraphFormat();
TxioSectionFormat* NewSectionFormat();
TxioFrameFormat* NewFrameFormat();

}  // namespace txio

// Setters whose row in the format's table says everything: a value, a border, a shading or a date.
#define TXIO_VALUE_SETTER(TABLE, NAME, TYPE)                                 \
    HRESULT STDMETHODCALLTYPE NAME(TYPE v) override {                       \
        constexpr const ::txio::SprmRow& row = ::txio::SprmOf(TABLE, #NAME); \
        static_assert(row.kind == ::txio::OperandKind::kValue);              \
        ::txio::AppendValue(writer_, row, static_cast<uint32_t>(v));         \
        return S_OK;                                                         \
    }
#define TXIO_BORDER_SETTER(TABLE, NAME)                                      \
    HRESULT STDMETHODCALLTYPE NAME(TxioBorder v) override {                 \
        constexpr const ::txio::SprmRow& row = ::txio::SprmOf(TABLE, #NAME); \
        static_assert(row.kind == ::txio::OperandKind::kBorder);             \
        ::txio::AppendBorder(writer_, row, ::txio::BorderOf(v));             \
        return S_OK;                                                         \
    }
#define TXIO_SHADING_SETTER(TABLE, NAME)                                     \
    HRESULT STDMETHODCALLTYPE NAME(TxioShading v) override {                \
        constexpr const ::txio::SprmRow& row = ::txio::SprmOf(TABLE, #NAME); \
        static_assert(row.kind == ::txio::OperandKind::kShading);            \
        ::txio::AppendShading(writer_, row, ::txio::ShadingOf(v));           \
        return S_OK;                                                         \
    }
#define TXIO_DATE_SETTER(TABLE, NAME)                                        \
    HRESULT STDMETHODCALLTYPE NAME(DATE v) override {                       \
        constexpr const ::txio::SprmRow& row = ::txio::SprmOf(TABLE, #NAME); \
        static_assert(row.kind == ::txio::OperandKind::kDate);               \
        ::txio::AppendDate(writer_, row, v);                                 \
        return S_OK;                                                         \
    }

#endif
