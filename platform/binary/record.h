// Fixed records of the binary formats, described once as tables of named fields.
//
// A record is kept as its byte image, little-endian, exactly as it is saved (FixedRecord<N>, or a byte
// array of a record that a model object embeds); a RecordField names one value of it: `width` bits from
// bit `shift` of the unit of `size` bytes (1, 2 or 4) at byte `offset`, a width of 0 meaning the whole
// unit. A record's fields are constexpr values in a namespace named after the record, listed in a table
// that a static_assert holds inside the record's size; the values a record always carries are a table of
// FieldValue that FillRecord applies. ReadField and WriteField are the one pair that reads and fills a
// field, so that no code outside this header computes a record's offsets or bit masks.
#ifndef TXIO_PLATFORM_BINARY_RECORD_H
#define TXIO_PLATFORM_BINARY_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/binary/byte_order.h"

namespace txio {

struct RecordField {
    const char* name;
    uint16_t offset;
    uint8_t size;  // 1, 2 or 4
    uint8_t shift = 0;
    uint8_t width = 0;  // 0: the whole unit
    bool isSigned = false;

    constexpr uint32_t bits() const { return width != 0 ? width : 8u * size; }
    constexpr uint32_t mask() const { return bits() >= 32 ? 0xFFFFFFFFu : (1u << bits()) - 1; }
    constexpr uint32_t end() const { return uint32_t(offset) + size; }
    constexpr bool valid() const {
        return (size == 1 || size == 2 || size == 4) && bits() != 0 && shift + bits() <= 8u * size;
    }
};

// A run of bytes of a record that is no single value (a name, a PANOSE, an array of offsets).
struct RecordBytes {
    const char* name;
    uint16_t offset;
    uint16_t size;

    constexpr uint32_t end() const { return uint32_t(offset) + size; }
};

// A field and the value a record is filled with.
struct FieldValue {
    RecordField field;
    uint32_t value;
};

// Whether every field of a table is well formed and lies within a record of `size` bytes.
template <size_t M>
constexpr bool FieldsFit(const RecordField (&fields)[M], size_t size) {
    for (const RecordField& f : fields)
        if (!f.valid() || f.end() > size) return false;
    return true;
}
template <size_t M>
constexpr bool FieldsFit(const FieldValue (&values)[M], size_t size) {
    for (const FieldValue& v : values)
        if (!v.field.valid() || v.field.end() > size) return false;
    return true;
}

namespace record_detail {
inline uint32_t LoadUnit(const uint8_t* p, uint8_t size) {
    return size == 4 ? le::LoadU32(p) : size == 2 ? le::LoadU16(p) : p[0];
}
inline void StoreUnit(uint8_t* p, uint8_t size, uint32_t v) {
    if (size == 4)
        le::StoreU32(p, v);
    else if (size == 2)
        le::StoreU16(p, static_cast<uint16_t>(v));
    else
        p[0] = static_cast<uint8_t>(v);
}
}  // namespace record_detail

// The field's value, zero-extended, or sign-extended for a signed field.
inline uint32_t ReadField(const uint8_t* record, const RecordField& f) {
    uint32_t v = (record_detail::LoadUnit(record + f.offset, f.size) >> f.shift) & f.mask();
    if (f.isSigned && f.bits() < 32 && (v & (1u << (f.bits() - 1))) != 0) v |= ~f.mask();
    return v;
}

// Stores the value, cut to the field's width, leaving the other bits of its unit as they are.
inline void WriteField(uint8_t* record, const RecordField& f, uint32_t value) {
    uint32_t unit = record_detail::LoadUnit(record + f.offset, f.size);
    unit = (unit & ~(f.mask() << f.shift)) | ((value & f.mask()) << f.shift);
    record_detail::StoreUnit(record + f.offset, f.size, unit);
}

// Clears the record and stores the values of the table, in table order.
template <size_t M>
inline void FillRecord(uint8_t* record, size_t size, const FieldValue (&values)[M]) {
    std::memset(record, 0, size);
    for (const FieldValue& v : values) WriteField(record, v.field, v.value);
}

// A record held as its byte image.
template <size_t N>
struct FixedRecord {
    static constexpr size_t kSize = N;
    uint8_t bytes[N];

    uint32_t Get(const RecordField& f) const { return ReadField(bytes, f); }
    void Set(const RecordField& f, uint32_t value) { WriteField(bytes, f, value); }
    template <size_t M>
    void Fill(const FieldValue (&values)[M]) {
        FillRecord(bytes, N, values);
    }
};

}  // namespace txio

#endif
