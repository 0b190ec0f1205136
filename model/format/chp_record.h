// ChpRecord: the character properties a character list sets, decoded field by field with one presence
// flag each, and the merge of two such records. The read-only character format reports it, and the style
// sheet merges it along a style's base chain.
#ifndef TXIO_MODEL_FORMAT_CHP_RECORD_H
#define TXIO_MODEL_FORMAT_CHP_RECORD_H

#include <cstdint>

#include "model/format/property_decoding.h"

namespace txio {

// The decoded fields: name, type, initial value, the sprm that sets it, how its operand is stored.
#define TXIO_CHP_FIELDS(X)                                                           \
    X(bold, uint8_t, 0, sprmCFBold, kToggle)                                         \
    X(italic, uint8_t, 0, sprmCFItalic, kToggle)                                     \
    X(outline, uint8_t, 0, sprmCFOutline, kToggle)                                   \
    X(smallCaps, uint8_t, 0, sprmCFSmallCaps, kToggle)                               \
    X(caps, uint8_t, 0, sprmCFCaps, kToggle)                                         \
    X(vanish, uint8_t, 0, sprmCFVanish, kToggle)                                     \
    X(strike, uint8_t, 0, sprmCFStrike, kToggle)                                     \
    X(shadow, uint8_t, 0, sprmCFShadow, kToggle)                                     \
    X(emboss, uint8_t, 0, sprmCFEmboss, kToggle)                                     \
    X(imprint, uint8_t, 0, sprmCFImprint, kToggle)                                   \
    X(doubleStrike, uint8_t, 0, sprmCFDStrike, kToggle)                              \
    X(idctHint, uint8_t, 0, sprmCIdctHint, kAsGiven)                                 \
    X(rmarkDel, uint8_t, 0, sprmCFRMarkDel, kNonZero)                                \
    X(ibstRMarkDel, uint16_t, 0, sprmCIbstRMarkDel, kAsGiven)                        \
    X(dttmRMarkDel, uint32_t, 0, sprmCDttmRMarkDel, kAsGiven)                        \
    X(rmarkIns, uint8_t, 0, sprmCFRMarkIns, kNonZero)                                \
    X(ibstRMark, uint16_t, 0, sprmCIbstRMark, kAsGiven)                              \
    X(dttmRMark, uint32_t, 0, sprmCDttmRMark, kAsGiven)                              \
    X(brc, Brc, (Brc{kAutoColor, 0, 0, 0}), sprmCBrc, kBrc)                          \
    X(shd, Shd, (Shd{kAutoColor, kAutoColor, 0}), sprmCShd, kShd)                    \
    X(sfxText, uint8_t, 0, sprmCSfxText, kAsGiven)                                   \
    X(ftcAscii, uint16_t, 0, sprmCRgFtc0, kAsGiven)                                  \
    X(ftcFarEast, uint16_t, 1, sprmCRgFtc1, kAsGiven)                                \
    X(ftcOther, uint16_t, 0, sprmCRgFtc2, kAsGiven)                                  \
    X(hps, uint16_t, 21, sprmCHps, kAsGiven)                                         \
    X(hpsKern, int16_t, 0, sprmCHpsKern, kAsGiven)                                   \
    X(iss, uint8_t, 0, sprmCIss, kAsGiven)                                           \
    X(kul, uint8_t, 0, sprmCKul, kAsGiven)                                           \
    X(charScale, uint16_t, 100, sprmCCharScale, kAsGiven)                            \
    X(cvUl, uint32_t, kAutoColor, sprmCCvUl, kAsGiven)                               \
    X(dxaSpace, int16_t, 0, sprmCDxaSpace, kAsGiven)                                 \
    X(cv, uint32_t, kAutoColor, sprmCCv, kAsGiven)                                   \
    X(highlight, uint8_t, 0, sprmCHighlight, kAsGiven)                               \
    X(hpsPos, int16_t, 0, sprmCHpsPos, kAsGiven)                                     \
    X(kcd, uint8_t, 0, sprmCKcd, kAsGiven)                                           \
    X(snapToGrid, uint8_t, 1, sprmCFUsePgsuSettings, kToggle)                        \
    X(symbol, uint32_t, 0, sprmCSymbol, kAsGiven)      /* ftcSym low, xchSym high */ \
    X(feLayout, uint16_t, 0, sprmCFELayout, kFELayout) /* type | flags << 8 */       \
    X(fSpec, uint8_t, 0, sprmCFSpec, kOne)                                           \
    X(istd, uint16_t, 4095, sprmCIstd, kAsGiven)

enum class ChpField : unsigned { TXIO_CHP_FIELDS(TXIO_FIELD_INDEX) shortKey, kCount };

struct ChpRecord {
    using Field = ChpField;

    TXIO_CHP_FIELDS(TXIO_FIELD_MEMBER)
    uint32_t shortKey = 0;  // the library's private sprm, sub-type 0
    PresenceFlags present;

    bool Has(Field f) const { return present.Has(unsigned(f)); }
    void Mark(Field f) { present.Set(unsigned(f)); }
};
static_assert(unsigned(ChpField::kCount) <= 64, "one presence bit per field");

// The record every field of which has its initial value and no flag: a default-constructed ChpRecord.
inline void InitChpRecord(ChpRecord& rec) { rec = ChpRecord{}; }

// Decodes the list onto the record as it stands (a later sprm of a field overwrites an earlier one). Toggles
// resolve against base when given, else against the record's value before the sprm. Sprms the record keeps
// no field for (the older border and shading forms, the languages, unknown codes) are skipped by their size.
void DecodeChpx(const uint8_t* list, uint32_t count, ChpRecord& rec, const ChpRecord* base);

// The character style a list names: its last sprmCIstd (as the decoder reads it), 4095 when it has none.
uint16_t ChpxStyleIndex(const uint8_t* list, uint32_t count);

// Copies every field present in source, with its flag, into destination; the short-cut key is never merged.
void MergeChp(ChpRecord& destination, const ChpRecord* source);

}  // namespace txio

#endif
