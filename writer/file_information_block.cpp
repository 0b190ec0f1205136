#include "writer/file_information_block.h"

#include <cstring>

namespace txio {

namespace {
#ifdef TXIO_INPROC_SERVER
constexpr uint16_t kNFib = 191;
constexpr uint16_t kRgW2 = 0x00A4;
#else
constexpr uint16_t kNFib = 193;
constexpr uint16_t kRgW2 = 0x00C3;
#endif
constexpr uint16_t kNFibBack = 191;
constexpr uint16_t kFlagsBase = 0x5014;  // fComplex, cQuickSaves 1, fExtChar, fFarEast
constexpr uint16_t kFlagDot = 0x0001;
constexpr uint16_t kFlagWriteReservation = 0x0800;
constexpr uint16_t kFlagEncrypted = 0x0100;
constexpr uint16_t kFlagObfuscated = 0x8000;
constexpr uint32_t kPnFbpNone = 0x000FFFFF;
}  // namespace

FileInformationBlock::FileInformationBlock() { std::memset(buffer_, 0, sizeof buffer_); }

void FileInformationBlock::PutU16(uint32_t offset, uint16_t value) {
    buffer_[offset] = static_cast<uint8_t>(value);
    buffer_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void FileInformationBlock::PutU32(uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void FileInformationBlock::SetTextRange(uint32_t fcMin, uint32_t fcMac) {
    PutU32(0x18, fcMin);
    PutU32(0x1C, fcMac);
}

void FileInformationBlock::SetCcp(int story, uint32_t ccp) { PutU32(0x4C + 4 * static_cast<uint32_t>(story), ccp); }

void FileInformationBlock::Complete(const FibCompletion& c) {
    PutU16(0x00, 0xA5EC);  // wIdent
    PutU16(0x02, kNFib);
    PutU16(0x04, 0x8889);
    PutU16(0x06, 1033);  // lid
    PutU16(0x08, 0);     // pnNext
    uint16_t flags = kFlagsBase;  // fWhichTblStm stays 0: the table stream is 0Table
    if (c.documentKind == 1 || c.documentKind == 3) flags |= kFlagDot;
    if (c.writeReservation) flags |= kFlagWriteReservation;
    if (c.encrypted) {
        flags |= kFlagEncrypted;
        if (c.obfuscated) flags |= kFlagObfuscated;
    }
    PutU16(0x0A, flags);
    PutU16(0x0C, kNFibBack);
    PutU32(0x0E, c.encrypted ? c.key : 0);  // lKey
    buffer_[0x12] = 0;                       // envr
    buffer_[0x13] = c.noFinalParagraphMark ? 0x30 : 0x10;
    PutU16(0x20, 14);  // csw
    PutU16(0x22, 0x5351);
    PutU16(0x24, 0x5351);
    PutU16(0x26, kRgW2);
    PutU16(0x28, 8);
    PutU16(0x3C, 2052);  // lidFE
    PutU16(0x3E, 22);    // cslw
    PutU32(0x40, c.cbMac);
    PutU32(0x6C, kPnFbpNone);  // pnFbpChpFirst
    PutU32(0x78, kPnFbpNone);  // pnFbpPapFirst
    PutU32(0x84, kPnFbpNone);  // pnFbpLvcFirst
    PutU16(0x98, static_cast<uint16_t>(kFibFormatPairs));  // cbRgFcLcb
}

void FileInformationBlock::Write(BufferedStreamWriter& w, FibRgFcLcb& table) const {
    table.pairs[fib::kStshfOrig] = table.pairs[fib::kStshf];
    w.SeekTo(0);
    w.Write(buffer_, kFibBaseSize);
    for (uint32_t i = 0; i < kFibFormatPairs; ++i) {
        w.WriteU32(table.pairs[i].fc);
        w.WriteU32(table.pairs[i].lcb);
    }
#ifdef TXIO_INPROC_SERVER
    w.WriteU16(0);  // cswNew: no FibRgCswNew
#else
    static const uint8_t cswNew[8] = {0x02, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x00, 0x00};  // cswNew 2, nFibNew 0x010C
    w.Write(cswNew, sizeof cswNew);
    for (uint32_t i = kFibFormatPairs; i < kFibPairCount; ++i) {
        w.WriteU32(table.pairs[i].fc);
        w.WriteU32(table.pairs[i].lcb);
    }
#endif
}

}  // namespace txio
