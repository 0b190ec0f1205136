// What the decoders of character, paragraph and section lists share: the rules by which a sprm's operand
// becomes a field of a decoded record, and the presence flags that say which fields a list set.
//
// Each record is described once, as a list of rows FIELD(name, type, initial value, sprm, rule); the record's
// members, its initial state, its decoder's cases and its merge are expanded from that list. A sprm whose
// operand is shorter than its rule reads (a hostile counted operand) sets nothing: the walk never reads
// past an operand, and past the list (model/format/sprm_iterator.h).
#ifndef TXIO_MODEL_FORMAT_PROPERTY_DECODING_H
#define TXIO_MODEL_FORMAT_PROPERTY_DECODING_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "model/format/sprm_iterator.h"
#include "model/format/word_values.h"
#include "platform/binary/byte_order.h"

namespace txio {

enum class StoreRule : uint8_t {
    kAsGiven,   // the operand's first bytes in the field's width
    kToggle,    // ResolveToggleOperand against the reference value
    kNonZero,   // 1 when the operand byte is not 0, else 0
    kOne,       // 1 whatever the operand
    kLowByte,   // the operand's low byte, the rest of the field 0
    kPc,        // a position code: the operand byte with bits 2 and 3 cleared
    kPlusOne,   // the operand plus 1, in the field's width
    kBrc,       // DecodeBrc of 8 bytes
    kShd,       // DecodeShd of 10 bytes
    kFELayout,  // East Asian layout: type byte | flags byte << 8; the layout id is not read
};

// Stores the operand of sprm into field by rule; reference is the value a toggle resolves against. False,
// with the field unchanged, when the operand is too short for the rule.
template <StoreRule R, class T>
bool StoreOperand(const SprmRef& sprm, T& field, const T& reference) {
    const uint8_t* op = sprm.operand;
    const uint32_t n = sprm.operandLength;
    if constexpr (R == StoreRule::kBrc) {
        if (n < 8) return false;
        field = DecodeBrc(op);
    } else if constexpr (R == StoreRule::kShd) {
        if (n < 10) return false;
        field = DecodeShd(op);
    } else {
        static_assert(std::is_integral_v<T>, "a scalar field");
        if (n < 1) return false;
        if constexpr (R == StoreRule::kAsGiven || R == StoreRule::kPlusOne) {
            if (n < sizeof(T)) return false;
            field = le::Load<T>(op);
            if constexpr (R == StoreRule::kPlusOne) field = T(field + 1);
        } else if constexpr (R == StoreRule::kToggle) {
            field = T(ResolveToggleOperand(op[0], uint8_t(reference)));
        } else if constexpr (R == StoreRule::kNonZero) {
            field = T(op[0] != 0 ? 1 : 0);
        } else if constexpr (R == StoreRule::kOne) {
            field = T(1);
        } else if constexpr (R == StoreRule::kLowByte) {
            field = T(op[0]);
        } else if constexpr (R == StoreRule::kPc) {
            field = T(op[0] & ~0x0C);
        } else if constexpr (R == StoreRule::kFELayout) {
            if (n < 2) return false;
            field = T(op[0] | op[1] << 8);
        }
    }
    return true;
}

// Presence flags of up to 64 fields, by the index of a field in its record's list.
struct PresenceFlags {
    uint64_t bits = 0;
    bool Has(unsigned field) const { return (bits >> field & 1) != 0; }
    void Set(unsigned field) { bits |= uint64_t(1) << field; }
    void Clear(unsigned field) { bits &= ~(uint64_t(1) << field); }
    bool Any() const { return bits != 0; }
};

}  // namespace txio

// Expansions of a record's field list (NAME, TYPE, INITIAL, SPRM, RULE): the members, the field indices, the
// initial values, and the cases of the decoder's switch (which store into rec from the reference ref).
#define TXIO_FIELD_MEMBER(NAME, TYPE, INITIAL, SPRM, RULE) TYPE NAME = INITIAL;
#define TXIO_FIELD_INDEX(NAME, TYPE, INITIAL, SPRM, RULE) NAME,
#define TXIO_FIELD_CASE(NAME, TYPE, INITIAL, SPRM, RULE)                                                    \
    case SPRM:                                                                                              \
        if (::txio::StoreOperand<::txio::StoreRule::RULE>(sprm, rec.NAME, ref.NAME)) rec.Mark(Field::NAME); \
        break;

#endif
