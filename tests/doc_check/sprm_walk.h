// Walking a property-modifier list (grpprl) sprm by sprm with the operand lengths of the Word binary
// format: the operand size comes from the spra bits (13-15) of each 16-bit sprm code; the variable size
// (spra 6) is a count byte in front of the operand, except for the table definitions, whose count is a
// 16-bit word, and the tab-change modifier, whose count byte 255 means "computed from the operand".
#ifndef TXIO_TESTS_DOC_CHECK_SPRM_WALK_H
#define TXIO_TESTS_DOC_CHECK_SPRM_WALK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace txio::doccheck {

// The property kind of a sprm (sgc, bits 10-12): 1 paragraph, 2 character, 3 picture, 4 section, 5 table.
inline int SprmKind(uint16_t sprm) { return (sprm >> 10) & 7; }

struct Sprm {
    uint16_t code = 0;
    size_t at = 0;         // offset of the code in the list
    size_t operandAt = 0;  // offset of the operand
    size_t operandSize = 0;
};

struct SprmWalk {
    std::vector<Sprm> sprms;
    // Empty when the list is a whole number of sprms; else why it is not ("a sprm code cut at byte 3").
    std::string error;
};

SprmWalk WalkSprms(const uint8_t* bytes, size_t count);

// The size of the operand of `sprm` that starts at `operand` with `room` bytes left, or -1 when the
// bytes that give the size are themselves missing.
long OperandSize(uint16_t sprm, const uint8_t* operand, size_t room);

// "0x" and the value in `digits` upper-case hexadecimal digits.
std::string Hex(uint32_t value, int digits = 4);

}  // namespace txio::doccheck

#endif
