// The class template of the four list-based format objects (span, paragraph, section, frame): a counted
// object whose whole content is the property-modifier list its setters build. The document reaches that
// list by QueryInterface with PrivateImplIID and copies it; it keeps no pointer to the format object.
//
// Every setter appends through Append, which keeps the list within the longest list that the format's
// saved form can hold: a setter whose sprms would pass it answers TXIO_E_LIMIT and appends nothing.
#ifndef TXIO_FACADES_FORMAT_TXIO_FORMAT_H
#define TXIO_FACADES_FORMAT_TXIO_FORMAT_H

#include <atomic>
#include <cstddef>
#include <cstring>

#include "facades/format/sprm_append.h"
#include "model/grpprl_writer.h"
#include "model/object_base.h"
#include "platform/binary/byte_order.h"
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
    // The longest main list the format's saved form can hold.
    virtual size_t ListLimit() const = 0;

    // Runs append (which adds the setter's sprms to the main list) and keeps what it added while the
    // list stays within ListLimit; otherwise takes it back and answers TXIO_E_LIMIT.
    template <class F>
    HRESULT Append(F&& append, HRESULT kept = S_OK) {
        const size_t before = writer_.main().size();
        append();
        if (writer_.main().size() <= ListLimit()) return kept;
        writer_.TruncateMain(before);
        return TXIO_E_LIMIT;
    }

    // A private sprm of the row whose payload is one byte, or a 32-bit value stored little-endian.
    HRESULT AppendPrivateByte(const SprmRow& row, uint8_t value) {
        return Append([&] { AppendPrivate(writer_, row, &value, 1); });
    }
    HRESULT AppendPrivateU32(const SprmRow& row, uint32_t value) {
        uint8_t payload[4];
        le::StoreN(payload, value, 4);
        return Append([&] { AppendPrivate(writer_, row, payload, sizeof payload); });
    }

    // get_Clone of a format class C: a new C, counted from 1 for the caller, holding a copy of this list;
    // E_FAIL for a null out pointer.
    template <class C>
    HRESULT CloneAs(I** out) const {
        if (out == nullptr) return E_FAIL;
        auto* clone = new C;
        clone->writer() = writer_;
        *out = clone;
        return S_OK;
    }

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

// The first word of a COM object: the table of its methods.
inline const void* MethodTableOf(const void* object) {
    const void* methods = nullptr;
    std::memcpy(&methods, object, sizeof methods);
    return methods;
}
// The first word of the span format objects this library makes (the table of their methods, which no
// object of another class shares), or null before the first one is made.
extern std::atomic<const void*> g_spanFormatMethods;

// The list of a span format object this library made, known by its first word without a
// QueryInterface call (a builder's hot path); null for every other object, which the caller then asks
// for its private record.
inline const GrpprlWriter* OwnSpanFormatList(TxioSpanFormat* format) {
    if (MethodTableOf(format) != g_spanFormatMethods.load(std::memory_order_relaxed)) return nullptr;
    return &static_cast<CTxioFormat<TxioSpanFormat>*>(format)->writer();
}

}  // namespace txio

// Setters whose row in the format's table says everything: a value, a colour, a border, a shading or a
// date.
#define TXIO_ROW_SETTER(TABLE, NAME, TYPE, KIND, APPEND)                     \
    HRESULT STDMETHODCALLTYPE NAME(TYPE v) override {                        \
        constexpr const ::txio::SprmRow& row = ::txio::SprmOf(TABLE, #NAME); \
        static_assert(row.kind == ::txio::OperandKind::KIND);                \
        return Append([&] { APPEND; });                                      \
    }
#define TXIO_VALUE_SETTER(TABLE, NAME, TYPE) \
    TXIO_ROW_SETTER(TABLE, NAME, TYPE, kValue, ::txio::AppendValue(writer_, row, static_cast<uint32_t>(v)))
#define TXIO_COLOR_SETTER(TABLE, NAME) \
    TXIO_ROW_SETTER(TABLE, NAME, UINT, kColor, ::txio::AppendColor(writer_, row, static_cast<uint32_t>(v)))
#define TXIO_BORDER_SETTER(TABLE, NAME) \
    TXIO_ROW_SETTER(TABLE, NAME, TxioBorder, kBorder, ::txio::AppendBorder(writer_, row, ::txio::BorderOf(v)))
#define TXIO_SHADING_SETTER(TABLE, NAME) \
    TXIO_ROW_SETTER(TABLE, NAME, TxioShading, kShading, ::txio::AppendShading(writer_, row, ::txio::ShadingOf(v)))
#define TXIO_DATE_SETTER(TABLE, NAME) TXIO_ROW_SETTER(TABLE, NAME, DATE, kDate, ::txio::AppendDate(writer_, row, v))

#endif
