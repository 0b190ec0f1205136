#include "model/format/chp_record.h"

namespace txio {

namespace {
// Sub-type of the private character sprm that carries the short-cut key.
constexpr uint8_t kShortKeySubType = 0;
}  // namespace

void DecodeChpx(const uint8_t* list, uint32_t count, ChpRecord& rec, const ChpRecord* base) {
    if (list == nullptr) return;
    using Field = ChpRecord::Field;
    SprmIterator it(list, count);
    SprmRef sprm;
    while (it.Next(sprm)) {
        const ChpRecord& ref = base != nullptr ? *base : rec;
        switch (sprm.code) {
            TXIO_CHP_FIELDS(TXIO_FIELD_CASE)
            case sprmCPrivate:
                if (sprm.operandLength >= 5 && sprm.operand[0] == kShortKeySubType) {
                    rec.shortKey = le::LoadU32(sprm.operand + 1);
                    rec.Mark(Field::shortKey);
                }
                break;
            default: break;
        }
    }
}

uint16_t ChpxStyleIndex(const uint8_t* list, uint32_t count) {
    uint16_t istd = 4095;
    if (list == nullptr) return istd;
    SprmIterator it(list, count);
    SprmRef sprm;
    while (it.Next(sprm))
        if (sprm.code == sprmCIstd) istd = le::LoadU16(sprm.operand);
    return istd;
}

void MergeChp(ChpRecord& destination, const ChpRecord* source) {
    if (source == nullptr) return;
#define TXIO_MERGE_FIELD(NAME, TYPE, INITIAL, SPRM, RULE) \
    if (source->Has(ChpField::NAME)) {                    \
        destination.NAME = source->NAME;                  \
        destination.Mark(ChpField::NAME);                 \
    }
    TXIO_CHP_FIELDS(TXIO_MERGE_FIELD)
#undef TXIO_MERGE_FIELD
}

}  // namespace txio
