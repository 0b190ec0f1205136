#include "tests/doc_check/sprm_walk.h"

namespace txio::doccheck {

namespace {
constexpr uint16_t kSprmTDefTable = 0xD608;
constexpr uint16_t kSprmTDefTable10 = 0xD606;
constexpr uint16_t kSprmPChgTabs = 0xC615;
}  // namespace

long OperandSize(uint16_t sprm, const uint8_t* operand, size_t room) {
    switch (sprm >> 13) {
        case 0:
        case 1: return 1;
        case 2:
        case 4:
        case 5: return 2;
        case 3: return 4;
        case 7: return 3;
        default: break;
    }
    if (sprm == kSprmTDefTable || sprm == kSprmTDefTable10) {
        // A 16-bit count of the bytes that follow it, plus one.
        if (room < 2) return -1;
        const long cb = operand[0] | (operand[1] << 8);
        return cb + 1;
    }
    if (room < 1) return -1;
    if (sprm == kSprmPChgTabs && operand[0] == 255) {
        // The size follows from the two tab lists: deleted positions with their close zones (4 bytes a
        // tab), then added positions with their descriptors (3 bytes a tab).
        if (room < 2) return -1;
        size_t at = 1;
        const size_t deleted = operand[at];
        at += 1 + 4 * deleted;
        if (at >= room) return -1;
        const size_t added = operand[at];
        at += 1 + 3 * added;
        return static_cast<long>(at);
    }
    return 1 + static_cast<long>(operand[0]);
}

std::string Hex(uint32_t value, int digits) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string h = "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) h += kDigits[(value >> shift) & 15];
    return h;
}

SprmWalk WalkSprms(const uint8_t* bytes, size_t count) {
    SprmWalk walk;
    size_t at = 0;
    while (at < count) {
        if (count - at < 2) {
            walk.error = "a sprm code cut at byte " + std::to_string(at) + " of " + std::to_string(count);
            return walk;
        }
        const uint16_t code = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        const size_t operandAt = at + 2;
        const long size = OperandSize(code, bytes + operandAt, count - operandAt);
        if (size < 0 || static_cast<size_t>(size) > count - operandAt) {
            walk.error = "sprm " + Hex(code) + " at byte " + std::to_string(at) +
                         " has an operand past the end of the " + std::to_string(count) + "-byte list";
            return walk;
        }
        walk.sprms.push_back(Sprm{code, at, operandAt, static_cast<size_t>(size)});
        at = operandAt + static_cast<size_t>(size);
    }
    return walk;
}

}  // namespace txio::doccheck
