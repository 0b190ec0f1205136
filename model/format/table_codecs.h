// The codecs of the row and table-position fields (TXIO_ROW_FIELDS, TXIO_POSITION_FIELDS): how the table
// builder saves a field's value as its sprm, and how a row read back from a file turns that sprm into the
// value again. Each codec keeps both directions side by side, so that what is written and what is read
// stay one rule.
//
// Write adds nothing for a value the saved row leaves out (most fields: their empty value). Read answers
// the marks it set: bit p for part p of the field (a side, an anchor), 1 for a field of one mark; 0, with
// the value unchanged, when the operand is shorter than the codec reads.
#ifndef TXIO_MODEL_FORMAT_TABLE_CODECS_H
#define TXIO_MODEL_FORMAT_TABLE_CODECS_H

#include <cstdint>
#include <vector>

#include "model/format/sprm_iterator.h"
#include "model/format/table_records.h"
#include "model/grpprl_writer.h"
#include "platform/binary/byte_order.h"

namespace txio {

enum class TableCodec : uint8_t {
    kNone,             // not saved as a sprm of its own, not read
    kLayout,           // the autofit flag: 0 for a fixed layout, 1 for an autofit one, nothing when not given
    kFts,              // {ftsWidth, value} when ftsWidth is not 0
    kJc,               // the alignment when not left, also in its older form (sprmTJc90) first
    kSpacing,          // a cell-range width over all sides of cell 0 when ftsWidth is not 0
    kIndent,           // the value of a width when ftsWidth is not 0; read back in twips
    kAlways,           // the 16-bit value, always
    kPaddings,         // one cell-range width per side, always, a side never given as Word's default in
                       // twips (readers take a side without a unit as no padding); read back for the sides
                       // the operand names
    kBorders,          // the six borders in the older form and in the current one, always
    kShd,              // the ten-byte shading unless it is automatic
    kTableLook,        // the table-look bits 5-8 in the high word of the TLP (itl 0) when any is set; not read
    kCantSplit,        // 1 when set, also in its older form (sprmTFCantSplit90) first; read back as bit 0
    kHeader,           // 1 when set; read back as whether the operand is not 0
    kHeight,           // the height, negative for an exact one, when it has a rule
    kDepth,            // not saved with the row (the paragraphs carry it); read back as 32 bits
    kDistance,         // the distance when it is not 0
    kOverlap,          // sprm value 1 when the table may not overlap; read back as the flag's opposite
    kAnchors,          // the vertical anchor in bits 4-5, the horizontal one in bits 6-7, when either is set
    kHorizontalPlace,  // the position (special or absolute) when not 0
    kVerticalPlace,
};

namespace table_codec {

// Side bits of the cell-range sprms (top 1, left 2, bottom 4, right 8), in padding order.
constexpr uint8_t kSideBits[4] = {0x01, 0x02, 0x04, 0x08};
// The ftsWidth of a width in twips.
constexpr uint8_t kFtsTwipsUnit = 3;

inline int16_t I16(const uint8_t* p) { return int16_t(le::LoadU16(p)); }
// {ftsWidth, 16-bit value} at p.
inline FtsValue FtsAt(const uint8_t* p) { return {p[0], I16(p + 1)}; }

inline void AddFts(GrpprlWriter& w, uint16_t sprm, const FtsValue& v) {
    w.AddSprm(sprm, uint32_t(v.fts) | uint32_t(uint16_t(v.value)) << 8);
}

// {first cell, cell after, side bits, ftsWidth, value}: the operand of the cell-range width sprms.
inline void AddCellRangeWidth(GrpprlWriter& w, uint16_t sprm, uint8_t first, uint8_t after, uint8_t sides,
                              const FtsValue& v) {
    uint8_t op[6] = {first, after, sides, v.fts, 0, 0};
    le::StoreU16(op + 4, uint16_t(v.value));
    w.AddSprmVariable(sprm, op, sizeof op);
}

// The anchors as the position code of the table sprm.
inline uint32_t PositionCode(const Anchors& a) { return (a.vertical & 3u) << 4 | (a.horizontal & 3u) << 6; }

// The six borders as the older form reads them (nil as 0) and as the current one.
inline void WriteBorders(GrpprlWriter& w, const Borders& borders) {
    std::vector<uint8_t> old, brcs;
    for (const Brc& b : borders) {
        const bool nil = b.second() == 0xFFFFFFFFu;
        le::AppendU32(old, nil ? 0 : EncodeBrc80(b));
        Brc stored = b;
        if (nil) stored.setSecond(0);
        auto bytes = stored.bytes();
        brcs.insert(brcs.end(), bytes.begin(), bytes.end());
    }
    w.AddSprmVariable(sprmTTableBorders80, old.data(), uint32_t(old.size()));
    w.AddSprmVariable(sprmTTableBorders, brcs.data(), uint32_t(brcs.size()));
}

// The sides of a cell-range width operand into paddings; the marks of the sides it names.
inline uint32_t ReadSides(const SprmRef& s, Paddings& paddings) {
    if (s.operandLength < 6) return 0;
    uint32_t sides = 0;
    for (unsigned side = 0; side < 4; ++side)
        if ((s.operand[2] & kSideBits[side]) != 0) {
            paddings[side] = FtsAt(s.operand + 3);
            sides |= 1u << side;
        }
    return sides;
}

}  // namespace table_codec

template <TableCodec C, class T>
void WriteTableField(GrpprlWriter& w, uint16_t sprm, const T& v) {
    using namespace table_codec;
    if constexpr (C == TableCodec::kLayout) {
        if (v != kLayoutNotGiven) w.AddSprm(sprm, v == kLayoutAutofit ? 1 : 0);
    } else if constexpr (C == TableCodec::kFts) {
        if (v.fts != 0) AddFts(w, sprm, v);
    } else if constexpr (C == TableCodec::kJc) {
        if (v != 0) {
            w.AddSprm(sprmTJc90, v);
            w.AddSprm(sprm, v);
        }
    } else if constexpr (C == TableCodec::kSpacing) {
        if (v.fts != 0) AddCellRangeWidth(w, sprm, 0, 1, 0x0F, v);
    } else if constexpr (C == TableCodec::kIndent) {
        if (v.fts != 0) w.AddSprm(sprm, uint32_t(v.value));
    } else if constexpr (C == TableCodec::kAlways) {
        w.AddSprm(sprm, uint32_t(v));
    } else if constexpr (C == TableCodec::kPaddings) {
        for (int side = 0; side < 4; ++side) {
            const FtsValue given = v[side].fts != 0 ? v[side] : FtsValue{kFtsTwipsUnit, kDefaultPadding[side]};
            AddCellRangeWidth(w, sprm, 0, 1, kSideBits[side], given);
        }
    } else if constexpr (C == TableCodec::kBorders) {
        WriteBorders(w, v);
    } else if constexpr (C == TableCodec::kShd) {
        if (!IsAutomaticShd(v)) {
            auto bytes = v.bytes();
            w.AddSprmVariable(sprm, bytes.data(), uint32_t(bytes.size()));
        }
    } else if constexpr (C == TableCodec::kTableLook) {
        if (const uint32_t look = v & 0x01E0u; look != 0) w.AddSprm(sprm, look << 16);
    } else if constexpr (C == TableCodec::kCantSplit) {
        if (v != 0) {
            w.AddSprm(sprmTFCantSplit90, 1);
            w.AddSprm(sprm, 1);
        }
    } else if constexpr (C == TableCodec::kHeader) {
        if (v != 0) w.AddSprm(sprm, 1);
    } else if constexpr (C == TableCodec::kHeight) {
        if (v.rule != 0) w.AddSprm(sprm, uint32_t(v.rule == 1 ? v.value : -v.value));
    } else if constexpr (C == TableCodec::kDistance) {
        if (v != 0) w.AddSprm(sprm, uint32_t(v));
    } else if constexpr (C == TableCodec::kOverlap) {
        if (v == 0) w.AddSprm(sprm, 1);
    } else if constexpr (C == TableCodec::kAnchors) {
        if (const uint32_t pc = PositionCode(v); pc != 0) w.AddSprm(sprm, pc);
    } else if constexpr (C == TableCodec::kHorizontalPlace || C == TableCodec::kVerticalPlace) {
        if (const int32_t x = v.value(); x != 0) w.AddSprm(sprm, uint32_t(x));
    } else {
        static_assert(C == TableCodec::kNone || C == TableCodec::kDepth, "a codec that saves nothing");
    }
}

template <TableCodec C, class T>
uint32_t ReadTableField(const SprmRef& s, T& v) {
    using namespace table_codec;
    const uint8_t* op = s.operand;
    const uint32_t n = s.operandLength;
    if constexpr (C == TableCodec::kLayout) {
        if (n < 1) return 0;
        v = op[0] != 0 ? kLayoutAutofit : kLayoutFixed;
    } else if constexpr (C == TableCodec::kFts) {
        if (n < 3) return 0;
        v = FtsAt(op);
    } else if constexpr (C == TableCodec::kJc) {
        if (n < 2) return 0;
        v = le::LoadU16(op);
    } else if constexpr (C == TableCodec::kSpacing) {
        if (n < 6) return 0;
        v = FtsAt(op + 3);
    } else if constexpr (C == TableCodec::kIndent) {
        if (n < 2) return 0;
        v = {3, I16(op)};
    } else if constexpr (C == TableCodec::kAlways || C == TableCodec::kDistance) {
        if (n < 2) return 0;
        v = I16(op);
    } else if constexpr (C == TableCodec::kPaddings) {
        return ReadSides(s, v);
    } else if constexpr (C == TableCodec::kBorders) {
        if (n < 48) return 0;
        for (size_t i = 0; i < v.size(); ++i) v[i] = DecodeBrc(op + 8 * i);
        return 0x3F;
    } else if constexpr (C == TableCodec::kShd) {
        if (n < 10) return 0;
        v = DecodeShd(op);
    } else if constexpr (C == TableCodec::kCantSplit) {
        if (n < 1) return 0;
        v = uint8_t(op[0] & 1);
    } else if constexpr (C == TableCodec::kHeader) {
        if (n < 1) return 0;
        v = op[0] != 0 ? 1 : 0;
    } else if constexpr (C == TableCodec::kHeight) {
        if (n < 2) return 0;
        const int16_t h = I16(op);
        v.rule = h > 0 ? 1 : h < 0 ? 2 : 0;
        v.value = int16_t(h < 0 ? -h : h);
    } else if constexpr (C == TableCodec::kDepth) {
        if (n < 4) return 0;
        v = int32_t(le::LoadU32(op));
    } else if constexpr (C == TableCodec::kOverlap) {
        if (n < 1) return 0;
        v = op[0] == 0 ? 1 : 0;
    } else if constexpr (C == TableCodec::kAnchors) {
        if (n < 1) return 0;
        v.vertical = uint8_t(op[0] >> 4 & 3);
        v.horizontal = uint8_t(op[0] >> 6 & 3);
        return 1u << kAnchorVertical | 1u << kAnchorHorizontal;
    } else if constexpr (C == TableCodec::kHorizontalPlace || C == TableCodec::kVerticalPlace) {
        // Only Word's special values go to the special byte: any other position, a negative one included,
        // is an absolute position (as the setters store it).
        if (n < 2) return 0;
        const int16_t x = I16(op);
        v.Store(x, C == TableCodec::kHorizontalPlace ? IsSpecialHorizontal(x) : IsSpecialVertical(x));
    } else {
        static_assert(C == TableCodec::kNone || C == TableCodec::kTableLook, "a codec that reads nothing");
        return 0;
    }
    return 1;
}

}  // namespace txio

// Expansions of TXIO_ROW_FIELDS and TXIO_POSITION_FIELDS: the saving of each field of the values v into the
// writer w, and the cases of a switch over the code of the sprm s that read it into the record rec, set the
// field's marks and answer them (with Field the record's field enumeration).
#define TXIO_TABLE_WRITE(NAME, TYPE, INITIAL, SPRM, CODEC) \
    ::txio::WriteTableField<::txio::TableCodec::CODEC>(w, SPRM, v.NAME);
#define TXIO_TABLE_READ(NAME, TYPE, INITIAL, SPRM, CODEC) \
    case SPRM:                                            \
        return rec.MarkParts(Field::NAME, ::txio::ReadTableField<::txio::TableCodec::CODEC>(s, rec.values.NAME));

#endif
