// Appending one setter's sprm(s), as its table row describes them, to a format's list.
#ifndef TXIO_FACADES_FORMAT_SPRM_APPEND_H
#define TXIO_FACADES_FORMAT_SPRM_APPEND_H

#include <cstdint>

#include "facades/format/sprm_tables.h"
#include "model/format/word_values.h"
#include "model/grpprl_writer.h"

namespace txio {

// The value truncated to the operand size of each code of the row (the same value twice for a pair).
void AppendValue(GrpprlWriter& w, const SprmRow& row, uint32_t value);
// The ico of the colour under the older code (readers of the 16-colour index see the nearest one), then
// the COLORREF under the newer one.
void AppendColor(GrpprlWriter& w, const SprmRow& row, uint32_t color);
// BRC80 under the older code, then count 8 and the BRC under the newer one.
void AppendBorder(GrpprlWriter& w, const SprmRow& row, const BorderValue& border);
// SHD80 under the older code, then count 10 and the SHD under the newer one.
void AppendShading(GrpprlWriter& w, const SprmRow& row, const ShadingValue& shading);
// The DTTM of the date under the row's code.
void AppendDate(GrpprlWriter& w, const SprmRow& row, DATE date);
// A private sprm: count byte, the row's sub-type byte, then the payload.
void AppendPrivate(GrpprlWriter& w, const SprmRow& row, const uint8_t* payload, uint32_t length);

}  // namespace txio

#endif
