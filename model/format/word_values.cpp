#include "model/format/word_values.h"

#include "platform/binary/byte_order.h"

namespace txio {

const uint32_t kIcoPalette[16] = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

std::array<uint8_t, 8> Brc::bytes() const {
    std::array<uint8_t, 8> out{};
    le::StoreU32(out.data(), cv);
    le::StoreU32(out.data() + 4, second());
    return out;
}

std::array<uint8_t, 10> Shd::bytes() const {
    std::array<uint8_t, 10> out{};
    le::StoreU32(out.data(), cvFore);
    le::StoreU32(out.data() + 4, cvBack);
    le::StoreU16(out.data() + 8, ipat);
    return out;
}

int NearestIco(uint32_t c, const uint32_t* palette, int n) {
    int best = 0;
    int32_t bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < n; ++i) {
        int32_t distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int32_t d = int32_t((palette[i] >> shift) & 0xFF) - int32_t((c >> shift) & 0xFF);
            distance += d * d;
        }
        if (distance < bestDistance) {
            if (distance == 0) return i;
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

uint8_t IcoFromColor(uint32_t c) {
    if ((c & 0xFF000000u) != 0) return uint8_t(c);
    return uint8_t(NearestIco(c, kIcoPalette, 16) + 1);
}

Brc BrcOf(const BorderValue& b) {
    Brc brc;
    brc.cv = b.crFore;
    brc.dptLineWidth = uint8_t(b.dptLineWidth);
    brc.brcType = uint8_t(b.borderType);
    brc.flags = uint16_t((b.dptSpace & 31) | (uint32_t(b.fShadow) & 1) << 5 | (uint32_t(b.fFrame) & 1) << 6);
    return brc;
}

Brc EncodeBrc(const BorderValue& b) {
    if (b.borderType == 0) {
        Brc brc;
        brc.cv = kAutoColor;
        brc.setSecond(0xFFFFFFFFu);
        return brc;
    }
    return BrcOf(b);
}

uint32_t EncodeBrc80(const Brc& brc) {
    uint32_t second = brc.second();
    if (second == 0xFFFFFFFFu) return kNilBrc80;
    uint32_t ico = second != 0 ? IcoFromColor(brc.cv) : 0;
    return uint32_t(brc.dptLineWidth) | uint32_t(brc.brcType) << 8 | ico << 16 | uint32_t(brc.flags & 0x7F) << 24;
}

BorderPair EncodeBorderPair(const BorderValue& b) {
    BorderPair pair;
    pair.brc = EncodeBrc(b);
    if (b.borderType == 0) pair.brc.setSecond(0);
    // The BRC80 names the BRC's colour whatever the rest of its second word holds; the none border's
    // automatic colour gives ico 0, so that it is 0 throughout.
    const Brc& brc = pair.brc;
    pair.brc80 = uint32_t(brc.dptLineWidth) | uint32_t(brc.brcType) << 8 | uint32_t(IcoFromColor(brc.cv)) << 16 |
                 uint32_t(brc.flags & 0x7F) << 24;
    return pair;
}

Shd ShdFromShading(const ShadingValue& s) {
    Shd shd;
    shd.cvFore = s.crFore;
    shd.cvBack = s.crBack;
    shd.ipat = uint16_t(s.ipat);
    return shd;
}

uint16_t EncodeShd80(const Shd& shd) {
    return uint16_t((IcoFromColor(shd.cvFore) & 31) | (IcoFromColor(shd.cvBack) & 31) << 5 | (shd.ipat & 63) << 10);
}

Shd DefaultShd(const Shd& cell, const Shd& row) { return cell.ipat == kShdNotSet ? row : cell; }

bool IsAutomaticShd(const Shd& shd) { return shd.ipat == 0 && shd.cvFore == kAutoColor && shd.cvBack == kAutoColor; }

uint16_t TextFlowOfOrientationCode(uint32_t code) {
    switch (code) {
        case 13: return 5;
        case 3: return 3;
        case 5: return 1;
        case 8: return 4;
        case 9: return 5;
        default: return 0;
    }
}

std::array<uint8_t, 20> EncodeTc80(const Tc80Cell& cell) {
    uint16_t tcgrf = uint16_t(Tc80MergeBits(cell.horizontalMerge) |
                              TextFlowOfOrientationCode(cell.orientationCode) << 2 | (cell.verticalMerge & 3) << 5 |
                              (cell.verticalAlignment & 3) << 7 | (cell.fitText & 1) << 12 | (cell.noWrap & 1) << 13);
    std::array<uint8_t, 20> out{};
    le::StoreU16(out.data(), tcgrf);
    // wWidth stays 0: the widths travel in the cell boundaries of the table definition.
    const Brc* sides[4] = {&cell.top, &cell.left, &cell.bottom, &cell.right};
    for (int i = 0; i < 4; ++i) le::StoreU32(out.data() + 4 + 4 * i, EncodeBrc80(*sides[i]));
    return out;
}

// --- Decoders ---

uint8_t ResolveToggleOperand(uint8_t operand, uint8_t reference) {
    if (operand == 0x80) return reference;
    if (operand == 0x81) return reference == 0 ? 1 : 0;
    return operand;
}

uint32_t IcoToColorRef(uint32_t ico) {
    if (ico == 0) return kAutoColor;
    return ico <= 16 ? kIcoPalette[ico - 1] : 0xFFFFFFFFu;
}

Brc DecodeBrc(const uint8_t* operand) {
    Brc brc;
    brc.cv = le::LoadU32(operand);
    brc.setSecond(le::LoadU32(operand + 4) & ~(uint32_t(0x80) << 16));
    return brc;
}

Brc Brc80ToBrc(uint32_t brc80) {
    Brc brc;
    brc.cv = IcoToColorRef((brc80 >> 16) & 0xFF);
    brc.dptLineWidth = uint8_t(brc80);
    brc.brcType = uint8_t(brc80 >> 8);
    brc.flags = uint16_t((brc80 >> 24) & 0x7F);
    return brc;
}

uint32_t DecodeBrc80(const uint8_t* operand) { return le::LoadU32(operand) & ~(uint32_t(0x80) << 24); }

Shd DecodeShd(const uint8_t* operand) {
    Shd shd;
    shd.cvFore = le::LoadU32(operand);
    shd.cvBack = le::LoadU32(operand + 4);
    shd.ipat = le::LoadU16(operand + 8);
    return shd;
}

BorderValue BrcToBorder(const Brc& brc) {
    return {brc.brcType,
            brc.cv,
            brc.dptLineWidth,
            uint32_t(brc.flags & 0x1F),
            int32_t((brc.flags >> 5) & 1),
            int32_t((brc.flags >> 6) & 1)};
}

}  // namespace txio
