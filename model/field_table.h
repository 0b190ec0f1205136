// The field marks of one story: one position and one 2-byte descriptor per mark, and the stack of open
// fields. The field code fills it.
#ifndef TXIO_MODEL_FIELD_TABLE_H
#define TXIO_MODEL_FIELD_TABLE_H

#include <array>
#include <cstdint>
#include <vector>

namespace txio {

struct FieldTable {
    std::vector<uint32_t> positions;
    std::vector<std::array<uint8_t, 2>> descriptors;
    int32_t depth = 0;            // number of open fields
    uint32_t separatorMask = 0;   // bit d: the open field at depth d + 1 has its separator
    std::vector<std::array<uint8_t, 6>> stack;
};

}  // namespace txio

#endif
