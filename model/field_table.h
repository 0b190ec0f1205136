// The field marks of one story: one position and one 2-byte descriptor per mark, and the stack of open
// fields.
#ifndef TXIO_MODEL_FIELD_TABLE_H
#define TXIO_MODEL_FIELD_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace txio {

struct FieldTable {
    // Byte 0 of a descriptor: the kind of mark.
    static constexpr uint8_t kBegin = 0x13;
    static constexpr uint8_t kSeparator = 0x14;
    static constexpr uint8_t kEnd = 0x15;
    static constexpr uint8_t kKindMask = 0x1F;
    // The deepest nesting: one bit of separatorMask per open field.
    static constexpr int32_t kMaxDepth = 32;

    struct OpenField {
        uint8_t resultDirty = 0;
        uint8_t resultEdited = 0;
        uint8_t locked = 0;
        size_t begin = 0;  // index of the field's begin descriptor
    };

    std::vector<uint32_t> positions;
    std::vector<std::array<uint8_t, 2>> descriptors;
    int32_t depth = 0;           // number of open fields
    uint32_t separatorMask = 0;  // bit d: the open field at depth d + 1 has its separator
    std::vector<OpenField> stack;

    // Index of the begin descriptor of the current field: the innermost open field, or when none is open
    // the last field closed; the last descriptor when it is itself a begin. The table has marks.
    size_t CurrentBegin() const;
};

}  // namespace txio

#endif
