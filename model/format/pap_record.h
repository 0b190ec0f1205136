// PapRecord: the paragraph properties a paragraph list sets, decoded field by field with one presence flag
// each. A paragraph that names a list level (list override and level) takes the level's indents and tab
// stops from the document's lists. The read-only paragraph format reports it, and the style sheet merges
// it along a style's base chain.
#ifndef TXIO_MODEL_FORMAT_PAP_RECORD_H
#define TXIO_MODEL_FORMAT_PAP_RECORD_H

#include <cstdint>

#include "model/format/property_decoding.h"

namespace txio {

struct ListTable;
struct LevelRecord;

// The most tab stops a paragraph's tab change deletes or adds as the record keeps it; the rest of a longer
// operand is not read.
constexpr unsigned kMaxTabStops = 65;

// A decoded tab change: the positions it deletes, the stops it adds (position and descriptor: alignment in
// bits 0-2, leader in bits 3-5).
struct TabRecord {
    uint8_t deleteCount = 0;
    int16_t deleted[kMaxTabStops] = {};
    uint8_t addCount = 0;
    int16_t added[kMaxTabStops] = {};
    uint8_t descriptors[kMaxTabStops] = {};
};

// The 128-byte numbering revision (NUMRM) as stored; the fields the record reports are read from it.
struct NumRM {
    static constexpr uint32_t kSize = 128;
    static constexpr uint32_t kXstAt = 64;  // 16-bit count, then up to kMaxXstUnits units
    static constexpr uint32_t kMaxXstUnits = 31;
    uint8_t bytes[kSize] = {};

    uint8_t fNumRM() const { return bytes[0]; }
    int16_t ibstNumRM() const { return le::Load<int16_t>(bytes + 2); }
    uint32_t dttmNumRM() const { return le::LoadU32(bytes + 4); }
};

constexpr uint32_t kInitialLineSpacing = 240 | uint32_t(1) << 16;  // single, in 240ths of a line

// The decoded fields: name, type, initial value, the sprm that sets it, how its operand is stored. The list
// level, the list override, the tabs and the numbering revision have rules of their own (DecodePapx).
#define TXIO_PAP_FIELDS(X)                                                             \
    X(jc, uint8_t, 0, sprmPJc, kAsGiven)                                               \
    X(fKeep, uint8_t, 0, sprmPFKeep, kToggle)                                          \
    X(fKeepFollow, uint8_t, 0, sprmPFKeepFollow, kToggle)                              \
    X(fPageBreakBefore, uint8_t, 0, sprmPFPageBreakBefore, kToggle)                    \
    X(outLvl, uint8_t, 9, sprmPOutLvl, kAsGiven)                                       \
    X(dxaRight, int16_t, 0, sprmPDxaRight, kAsGiven)                                   \
    X(dxcRight, int16_t, 0, sprmPDxcRight, kAsGiven)                                   \
    X(dxaLeft, int16_t, 0, sprmPDxaLeft, kAsGiven)                                     \
    X(dxcLeft, int16_t, 0, sprmPDxcLeft, kAsGiven)                                     \
    X(dxaLeft1, int16_t, 0, sprmPDxaLeft1, kAsGiven)                                   \
    X(dxcLeft1, int16_t, 0, sprmPDxcLeft1, kAsGiven)                                   \
    X(lspd, uint32_t, kInitialLineSpacing, sprmPDyaLine, kAsGiven)                     \
    X(fWidowControl, uint8_t, 0, sprmPFWidowControl, kToggle)                          \
    X(fAdjustRight, uint8_t, 0, sprmPFAdjustRight, kToggle)                            \
    X(fDyaBeforeAuto, uint8_t, 0, sprmPFDyaBeforeAuto, kToggle)                        \
    X(fDyaAfterAuto, uint8_t, 0, sprmPFDyaAfterAuto, kToggle)                          \
    X(dyaBefore, int16_t, 0, sprmPDyaBefore, kAsGiven)                                 \
    X(dylBefore, int16_t, 0, sprmPDylBefore, kAsGiven)                                 \
    X(dyaAfter, int16_t, 0, sprmPDyaAfter, kAsGiven)                                   \
    X(dylAfter, int16_t, 0, sprmPDylAfter, kAsGiven)                                   \
    X(fKinsoku, uint8_t, 1, sprmPFKinsoku, kToggle)                                    \
    X(snapToGrid, uint8_t, 1, sprmPFUsePgsuSettings, kToggle)                          \
    X(fWordWrap, uint8_t, 1, sprmPFWordWrap, kToggle)                                  \
    X(fTopLinePunct, uint8_t, 0, sprmPFTopLinePunct, kToggle)                          \
    X(fOverflowPunct, uint8_t, 1, sprmPFOverflowPunct, kToggle)                        \
    X(fAutoSpaceDE, uint8_t, 0, sprmPFAutoSpaceDE, kToggle)                            \
    X(fAutoSpaceDN, uint8_t, 0, sprmPFAutoSpaceDN, kToggle)                            \
    X(fNoAutoHyph, uint8_t, 0, sprmPFNoAutoHyph, kToggle)                              \
    X(fNoLineNumb, uint8_t, 0, sprmPFNoLineNumb, kToggle)                              \
    X(wAlignFont, uint16_t, 4, sprmPWAlignFont, kAsGiven)                              \
    X(brcTop, Brc, (Brc{kAutoColor, 0, 0, 0}), sprmPBrcTop, kBrc)                      \
    X(brcLeft, Brc, (Brc{kAutoColor, 0, 0, 0}), sprmPBrcLeft, kBrc)                    \
    X(brcBottom, Brc, (Brc{kAutoColor, 0, 0, 0}), sprmPBrcBottom, kBrc)                \
    X(brcRight, Brc, (Brc{kAutoColor, 0, 0, 0}), sprmPBrcRight, kBrc)                  \
    X(brcBetween, Brc, (Brc{kAutoColor, 0, 0, 0}), sprmPBrcBetween, kBrc)              \
    X(shd, Shd, (Shd{kAutoColor, kAutoColor, 0}), sprmPShd, kShd)                      \
    X(dxaAbs, int16_t, 0, sprmPDxaAbs, kAsGiven)                                       \
    X(dyaAbs, int16_t, 0, sprmPDyaAbs, kAsGiven)                                       \
    X(dxaWidth, uint16_t, 0, sprmPDxaWidth, kAsGiven)                                  \
    X(pc, uint8_t, 0, sprmPPc, kPc)                                                    \
    X(wr, int8_t, 0, sprmPWr, kAsGiven)                                                \
    X(fNoAllowOverlap, int8_t, 0, sprmPFNoAllowOverlap, kToggle)                       \
    X(wHeightAbs, uint16_t, 0, sprmPWHeightAbs, kAsGiven) /* bit 15: minimum height */ \
    X(dxaFromText, int16_t, 0, sprmPDxaFromText, kAsGiven)                             \
    X(dyaFromText, int16_t, 0, sprmPDyaFromText, kAsGiven)                             \
    X(dcs, uint16_t, 0, sprmPDcs, kLowByte)                                            \
    X(frameTextFlow, int16_t, 0, sprmPFrameTextFlow, kAsGiven)                         \
    X(fLocked, int8_t, 0, sprmPFLocked, kToggle)                                       \
    X(fInTable, uint8_t, 0, sprmPFInTable, kAsGiven)                                   \
    X(istd, uint16_t, 0, sprmPIstd, kAsGiven)                                          \
    X(fNumRMIns, uint8_t, 0, sprmPFNumRMIns, kAsGiven)

enum class PapField : unsigned { TXIO_PAP_FIELDS(TXIO_FIELD_INDEX) ilvl, ilfo, tabs, numRM, kCount };

struct PapRecord {
    using Field = PapField;

    TXIO_PAP_FIELDS(TXIO_FIELD_MEMBER)
    uint8_t ilvl = 0;
    uint16_t ilfo = 0;  // 1-based index of the list override
    TabRecord tabs;
    NumRM numRM;
    PresenceFlags present;

    bool Has(Field f) const { return present.Has(unsigned(f)); }
    void Mark(Field f) { present.Set(unsigned(f)); }
    void Unmark(Field f) { present.Clear(unsigned(f)); }
};
static_assert(unsigned(PapField::kCount) <= 64, "one presence bit per field");

inline void InitPapRecord(PapRecord& rec) { rec = PapRecord{}; }

// Decodes a plain paragraph list (a paragraph block's bytes behind its style index) onto the record as it
// stands. Toggles resolve against base when given, else against the record's value before the sprm. When
// both the list override and the level are known (the second of the two arrives, or either repeats), the
// level's left and first-line indents and tabs are applied from lists; a level that cannot be found
// (no lists, no such override, level or origin list) leaves those three absent.
void DecodePapx(const uint8_t* list, uint32_t count, PapRecord& rec, const ListTable* lists, const PapRecord* base);

// The level ilvl of the list that override ilfo (1-based) was made from; null when there is none.
const LevelRecord* FindListLevel(const ListTable* lists, uint32_t ilfo, uint32_t ilvl);

// A level's left indent, first-line indent and tabs (the whole tab change replaces the record's).
void ApplyListLevelPapx(PapRecord& rec, const uint8_t* list, uint32_t count);

// A tab change operand into tabs, replacing what it held; counts beyond kMaxTabStops, or beyond what the
// operand holds, are cut.
void DecodeTabs(TabRecord& tabs, const uint8_t* operand, uint32_t length);
// A numbering revision operand, its text count cut to the 31 units the structure holds.
void DecodeNumRM(NumRM& numRM, const uint8_t* operand, uint32_t length);

}  // namespace txio

#endif
