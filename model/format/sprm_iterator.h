// Walking a property-modifier list (grpprl) sprm by sprm: each sprm's code, operand and whole length by the
// operand form of the catalogue (model/format/sprm_catalogue.h). The walk never reads past the list: it
// stops at the end, or at a tail too short to hold the sprm it begins (a cut operand, a missing count),
// and tells where it stopped.
#ifndef TXIO_MODEL_FORMAT_SPRM_ITERATOR_H
#define TXIO_MODEL_FORMAT_SPRM_ITERATOR_H

#include <cstdint>

#include "model/format/sprm_catalogue.h"

namespace txio {

// One sprm of a list.
struct SprmRef {
    uint16_t code = 0;
    uint32_t at = 0;      // offset of the code in the list
    uint32_t length = 0;  // code, count and operand
    const uint8_t* operand = nullptr;
    uint32_t operandLength = 0;
};

// Measures the sprm at the start of bytes (its at is 0). False when the available bytes do not hold its
// code, its count or all of its operand, and for a 16-bit count of 0 (it cannot count itself).
bool ReadSprm(const uint8_t* bytes, uint32_t available, SprmRef& sprm);

class SprmIterator {
public:
    // The list of count bytes, walked from offset from (a paragraph list from 2, behind its style index).
    SprmIterator(const uint8_t* bytes, uint32_t count, uint32_t from = 0) : bytes_(bytes), count_(count), pos_(from) {}

    // The next whole sprm; false at the end of the list and at a tail that does not hold a whole sprm.
    bool Next(SprmRef& sprm);
    // Where the next sprm starts: once Next has returned false, the end of the list after a whole walk,
    // else the start of the tail it could not read.
    uint32_t position() const { return pos_; }

private:
    const uint8_t* bytes_;
    uint32_t count_;
    uint32_t pos_;
};

}  // namespace txio

#endif
