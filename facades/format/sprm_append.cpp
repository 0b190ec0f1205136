/*
 * Turns one setter's value into one or two sprms in the caller's GrpprlWriter, taking the codes
 * from the setter's table row. Where a row has a pair, the older code is written first, so a
 * reader that knows both and applies them in order ends with the newer, fuller value.
 */
#include "facades/format/sprm_append.h"

#include <vector>

namespace txio {

void AppendValue(GrpprlWriter& w, const SprmRow& row, uint32_t value) {
    w.AddSprm(row.code, value);
    // Without this test, a row with a single code would also append a sprm with code 0.
    if (row.code2 != 0) w.AddSprm(row.code2, value);
}

// Writes code2 untested, as the border and shading functions do, so the row has to be a pair.
void AppendColor(GrpprlWriter& w, const SprmRow& row, uint32_t color) {
    w.AddSprm(row.code, IcoFromColor(color));
    w.AddSprm(row.code2, color);
}

void AppendBorder(GrpprlWriter& w, const SprmRow& row, const BorderValue& border) {
    BorderPair pair = EncodeBorderPair(border);
    w.AddSprm(row.code, pair.brc80);
    auto brc = pair.brc.bytes();
    w.AddSprmVariable(row.code2, brc.data(), uint32_t(brc.size()));
}

void AppendShading(GrpprlWriter& w, const SprmRow& row, const ShadingValue& shading) {
    Shd shd = ShdFromShading(shading);
    w.AddSprm(row.code, EncodeShd80(shd));
    auto bytes = shd.bytes();
    w.AddSprmVariable(row.code2, bytes.data(), uint32_t(bytes.size()));
}

void AppendDate(GrpprlWriter& w, const SprmRow& row, DATE date) { w.AddSprm(row.code, DttmFromDate(date)); }

void AppendPrivate(GrpprlWriter& w, const SprmRow& row, const uint8_t* payload, uint32_t length) {
    std::vector<uint8_t> operand;
    operand.reserve(1 + length);
    operand.push_back(row.subType);
    // The guard allows a null payload with length 0; the operand is then the sub-type byte alone.
    // A four-byte payload gives five bytes.
    if (length != 0) operand.insert(operand.end(), payload, payload + length);
    w.AddSprmVariable(row.code, operand.data(), uint32_t(operand.size()));
}

}  // namespace txio
