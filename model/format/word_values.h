// Encoders from the host's colour, border, shading and date values to the Word 97-2003 binary
// structures that the property modifiers carry: BRC, BRC80, SHD, SHD80, TC80, ico and DTTM; and the
// decoders that read those structures back, each beside the encoder of the same value.
#ifndef TXIO_MODEL_FORMAT_WORD_VALUES_H
#define TXIO_MODEL_FORMAT_WORD_VALUES_H

#include <array>
#include <cstdint>

#include "txioapi/txio_types.h"
#include "txioapi/win/types.h"

namespace txio {

// A border as the host describes it (the fields of TxioBorder, in the same units).
struct BorderValue {
    uint32_t borderType;    // Word's brcType; 0 is no border
    uint32_t crFore;        // COLORREF
    uint32_t dptLineWidth;  // eighths of a point
    uint32_t dptSpace;      // points
    int32_t fShadow;
    int32_t fFrame;
};

// A shading as the host describes it (the fields of TxioShading).
struct ShadingValue {
    uint32_t crFore;
    uint32_t crBack;
    uint32_t ipat;  // Word's shading pattern code
};

// The 8-byte BRC.
struct Brc {
    uint32_t cv = 0;
    uint8_t dptLineWidth = 0;
    uint8_t brcType = 0;
    uint16_t flags = 0;  // bits 0-4 dptSpace, bit 5 fShadow, bit 6 fFrame

    // The second 32-bit word: width, type and flags as stored.
    uint32_t second() const { return uint32_t(dptLineWidth) | uint32_t(brcType) << 8 | uint32_t(flags) << 16; }
    void setSecond(uint32_t w) {
        dptLineWidth = uint8_t(w);
        brcType = uint8_t(w >> 8);
        flags = uint16_t(w >> 16);
    }
    std::array<uint8_t, 8> bytes() const;
    bool operator==(const Brc& o) const { return cv == o.cv && second() == o.second(); }
};

// The 10-byte SHD.
struct Shd {
    uint32_t cvFore = 0;
    uint32_t cvBack = 0;
    uint16_t ipat = 0;

    std::array<uint8_t, 10> bytes() const;
    bool operator==(const Shd& o) const { return cvFore == o.cvFore && cvBack == o.cvBack && ipat == o.ipat; }
};

constexpr uint32_t kAutoColor = 0xFF000000u;
constexpr uint32_t kNilBrc80 = 0xFFFFFFFFu;
// A cell shading whose ipat is this value was never set and takes the row's shading.
constexpr uint16_t kShdNotSet = 0xFFFF;

// The 16 colours of Word's ico table; ico n is kIcoPalette[n - 1] (ico 0 is automatic).
extern const uint32_t kIcoPalette[16];

// Index of the palette entry nearest to c by squared RGB distance; the lower index wins a tie. n below 1
// gives 0.
int NearestIco(uint32_t c, const uint32_t* palette, int n);
// ico of a COLORREF: a colour with any bit of its top byte set is an automatic or index colour and gives
// its low byte; any other colour gives its nearest palette entry, 1-based.
uint8_t IcoFromColor(uint32_t c);

// BRC of a border, field by field (a type 0 border too).
Brc BrcOf(const BorderValue& b);
// BRC of a border; no border (type 0) gives the nil BRC {0xFF000000, 0xFFFFFFFF}.
Brc EncodeBrc(const BorderValue& b);
// BRC80 (as a little-endian 32-bit value) of a BRC; the nil BRC gives the nil BRC80 0xFFFFFFFF.
uint32_t EncodeBrc80(const Brc& brc);

// The two forms a border setter writes: no border gives BRC {0xFF000000, 0} and BRC80 0; the BRC80's ico
// is always that of the BRC's colour.
struct BorderPair {
    uint32_t brc80;
    Brc brc;
};
BorderPair EncodeBorderPair(const BorderValue& b);

Shd ShdFromShading(const ShadingValue& s);
// SHD80 (16 bits): icoFore, icoBack, ipat.
uint16_t EncodeShd80(const Shd& shd);
// A cell shading that was never set takes the row's.
Shd DefaultShd(const Shd& cell, const Shd& row);
bool IsAutomaticShd(const Shd& shd);

// The inputs of a TC80 from the table builder's cell record.
struct Tc80Cell {
    uint32_t horizontalMerge;
    uint32_t orientationCode;  // 0, 13, 3, 5, 8 or 9 as stored by the cell format
    uint32_t verticalMerge;
    uint32_t verticalAlignment;
    uint32_t fitText;
    uint32_t noWrap;
    Brc top, left, bottom, right;
};
// The 20-byte TC80.
std::array<uint8_t, 20> EncodeTc80(const Tc80Cell& cell);
// A cell's horizontal merge (txioTcHoriFirstMerge 3, txioTcHoriMerged 2) as the TC80's two merge bits, and
// back. The first cell of a merge carries fFirstMerged alone: fMerged says that a cell merges into the one
// before it, which the first cell does not. Bit 0 of the host's value marks a first cell.
constexpr bool IsFirstMergedCell(uint32_t merge) { return (merge & 1) != 0; }
constexpr bool IsMergedCell(uint32_t merge) { return (merge & 3) == 2; }
constexpr uint16_t Tc80MergeBits(uint32_t merge) { return IsFirstMergedCell(merge) ? 1 : IsMergedCell(merge) ? 2 : 0; }
constexpr uint8_t HorizontalMergeOfTc80(uint16_t tcgrf) {
    return (tcgrf & 1) != 0 ? uint8_t(txioTcHoriFirstMerge) : (tcgrf & 2) != 0 ? uint8_t(txioTcHoriMerged) : 0;
}
// Text flow of a cell's stored orientation code.
uint16_t TextFlowOfOrientationCode(uint32_t code);

// DTTM of an OLE date. All 32 bits are set from the date; a date the foundation kit cannot break down
// gives 0 (no date).
uint32_t DttmFromDate(DATE date);

// --- Decoders ---

// The value of a toggle property after a sprm with operand: 0x80 takes the reference (the base style's
// value, or the value before the sprm), 0x81 its inverse; any other operand is the value itself.
uint8_t ResolveToggleOperand(uint8_t operand, uint8_t reference);

// COLORREF of an ico: 0 is automatic, 1-16 the palette; 17 or more gives 0xFFFFFFFF.
uint32_t IcoToColorRef(uint32_t ico);

// The BRC of an 8-byte operand, bit 7 of its flags cleared.
Brc DecodeBrc(const uint8_t* operand);
// The BRC of a BRC80 (a little-endian 32-bit value): the ico becomes a COLORREF, the flags keep bits 0-6.
Brc Brc80ToBrc(uint32_t brc80);
// The BRC80 of a 4-byte operand, bit 7 of its flags byte cleared.
uint32_t DecodeBrc80(const uint8_t* operand);
// The SHD of a 10-byte operand.
Shd DecodeShd(const uint8_t* operand);
// A BRC as the host describes borders (the inverse of EncodeBrc's fields).
BorderValue BrcToBorder(const Brc& brc);

// The OLE date of a DTTM, written into date only when the foundation kit accepts its fields (the minute,
// hour, day, month and year bits; the weekday bits are not read). False when it refuses them.
bool DttmToDate(uint32_t dttm, DATE* date);
// A DTTM as the host reads dates back: its OLE date (1899-12-30 00:00 when the DTTM names no valid date)
// broken down by the foundation kit.
TxioDate DttmToTxioDate(uint32_t dttm);

}  // namespace txio

#endif
