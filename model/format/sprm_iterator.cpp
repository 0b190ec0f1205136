#include "model/format/sprm_iterator.h"

#include "platform/binary/byte_order.h"

namespace txio {

bool ReadSprm(const uint8_t* bytes, uint32_t available, SprmRef& sprm) {
    if (available < 2) return false;
    const uint16_t code = le::LoadU16(bytes);
    const SprmOperandForm form = SprmOperandFormOf(code);
    uint32_t operandAt;
    uint64_t length;
    switch (form) {
        case SprmOperandForm::kTableCounted: {
            if (available < 4) return false;
            const uint32_t count = le::LoadU16(bytes + 2);
            if (count == 0) return false;
            operandAt = 4;
            length = 4 + uint64_t(count) - 1;
            break;
        }
        case SprmOperandForm::kCounted:
        case SprmOperandForm::kTabChange:
            if (available < 3) return false;
            operandAt = 3;
            length = 3 + uint64_t(bytes[2]);
            if (form == SprmOperandForm::kTabChange && bytes[2] == 0xFF) {
                // {deletions, then 4 bytes per deletion}, {additions, then 3 bytes per addition}.
                if (available < 4) return false;
                const uint64_t additionsAt = 4 + 4 * uint64_t(bytes[3]);
                if (available < additionsAt + 1) return false;
                length = additionsAt + 1 + 3 * uint64_t(bytes[additionsAt]);
            }
            break;
        default:
            operandAt = 2;
            length = 2 + static_cast<uint32_t>(FixedOperandSize(form));
            break;
    }
    if (length > available) return false;
    sprm.code = code;
    sprm.at = 0;
    sprm.length = static_cast<uint32_t>(length);
    sprm.operand = bytes + operandAt;
    sprm.operandLength = sprm.length - operandAt;
    return true;
}

bool SprmIterator::Next(SprmRef& sprm) {
    if (pos_ >= count_ || !ReadSprm(bytes_ + pos_, count_ - pos_, sprm)) return false;
    sprm.at = pos_;
    pos_ += sprm.length;
    return true;
}

}  // namespace txio
