// The fc/lcb pairs of the File Information Block, indexed by FIB id.
//
// Slot n (n < kFibFormatPairs) is the n-th pair of the format's FibRgFcLcb (0 fcStshfOrig, 1 fcStshf,
// ...). In the standard configuration the 31 private ids from 0x8000 up follow in slots 164 to 194;
// the in-process server configuration writes the shorter table of 133 pairs and has no private slots.
#ifndef TXIO_STREAMS_FIB_TABLE_H
#define TXIO_STREAMS_FIB_TABLE_H

#include <cstdint>

namespace txio {

#ifdef TXIO_INPROC_SERVER
constexpr uint32_t kFibFormatPairs = 133;
constexpr uint32_t kFibPrivatePairs = 0;
#else
constexpr uint32_t kFibFormatPairs = 164;
constexpr uint32_t kFibPrivatePairs = 31;
#endif
constexpr uint32_t kFibPairCount = kFibFormatPairs + kFibPrivatePairs;
constexpr int32_t kFibFirstPrivateId = 0x8000;

struct FcLcb {
    uint32_t fc;
    uint32_t lcb;
};

struct FibRgFcLcb {
    FcLcb pairs[kFibPairCount];
};

// The slot of a FIB id, or -1 when the id names no slot of this configuration's table.
constexpr int32_t FibSlotOf(int32_t id) {
    if (id >= 0 && static_cast<uint32_t>(id) < kFibFormatPairs) return id;
    if (id >= kFibFirstPrivateId && static_cast<uint32_t>(id - kFibFirstPrivateId) < kFibPrivatePairs)
        return static_cast<int32_t>(kFibFormatPairs) + (id - kFibFirstPrivateId);
    return -1;
}

// The FIB ids of the structures this system writes (the format's names of the pairs).
namespace fib {
constexpr int32_t kStshfOrig = 0;
constexpr int32_t kStshf = 1;
constexpr int32_t kPlcffndRef = 2;
constexpr int32_t kPlcffndTxt = 3;
constexpr int32_t kPlcfandRef = 4;
constexpr int32_t kPlcfandTxt = 5;
constexpr int32_t kPlcfSed = 6;
constexpr int32_t kPlcfHdd = 11;
constexpr int32_t kPlcfBteChpx = 12;
constexpr int32_t kPlcfBtePapx = 13;
constexpr int32_t kSttbfFfn = 15;
constexpr int32_t kPlcfFldMom = 16;
constexpr int32_t kPlcfFldHdr = 17;
constexpr int32_t kPlcfFldFtn = 18;
constexpr int32_t kPlcfFldAtn = 19;
constexpr int32_t kPlcfFldMcr = 20;
constexpr int32_t kSttbfBkmk = 21;
constexpr int32_t kPlcfBkf = 22;
constexpr int32_t kPlcfBkl = 23;
constexpr int32_t kCmds = 24;
constexpr int32_t kDop = 31;
constexpr int32_t kSttbfAssoc = 32;
constexpr int32_t kClx = 33;
constexpr int32_t kGrpXstAtnOwners = 36;
constexpr int32_t kSttbfAtnBkmk = 37;
constexpr int32_t kPlcSpaMom = 40;
constexpr int32_t kPlcSpaHdr = 41;
constexpr int32_t kPlcfAtnBkf = 42;
constexpr int32_t kPlcfAtnBkl = 43;
constexpr int32_t kPms = 44;
constexpr int32_t kPlcfendRef = 46;
constexpr int32_t kPlcfendTxt = 47;
constexpr int32_t kPlcfFldEdn = 48;
constexpr int32_t kDggInfo = 50;
constexpr int32_t kSttbfRMark = 51;
constexpr int32_t kPlcftxbxTxt = 56;
constexpr int32_t kPlcfFldTxbx = 57;
constexpr int32_t kPlcfHdrtxbxTxt = 58;
constexpr int32_t kPlcffldHdrTxbx = 59;
constexpr int32_t kStwUser = 60;
constexpr int32_t kSttbFnm = 72;
constexpr int32_t kPlfLst = 73;
constexpr int32_t kPlfLfo = 74;
constexpr int32_t kPlcfTxbxBkd = 75;
constexpr int32_t kPlcfTxbxHdrBkd = 76;
constexpr int32_t kPlcocx = 85;
constexpr int32_t kSttbListNames = 91;
constexpr int32_t kAtrdExtra = 112;
constexpr int32_t kPmsNew = 126;
constexpr int32_t kODSO = 127;
constexpr int32_t kSttbfBkmkProt = 141;
constexpr int32_t kPlcfBkfProt = 142;
constexpr int32_t kPlcfBklProt = 143;
constexpr int32_t kSttbProtUser = 144;
}  // namespace fib

}  // namespace txio

#endif
