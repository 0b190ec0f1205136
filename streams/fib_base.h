// The fields of the FIB's fixed part (FibBase, fibRgW, fibRgLw and cbRgFcLcb), by offset from the start
// of WordDocument: the save writes them, the encryption layer reads and sets the few it needs.
#ifndef TXIO_STREAMS_FIB_BASE_H
#define TXIO_STREAMS_FIB_BASE_H

#include "platform/binary/record.h"

namespace txio {

namespace fibbase {
constexpr RecordField kWIdent{"wIdent", 0x00, 2};
constexpr RecordField kNFib{"nFib", 0x02, 2};
constexpr RecordField kUnused{"unused", 0x04, 2};
constexpr RecordField kLid{"lid", 0x06, 2};
constexpr RecordField kPnNext{"pnNext", 0x08, 2};
constexpr RecordField kFDot{"fDot", 0x0A, 2, 0, 1};
constexpr RecordField kFComplex{"fComplex", 0x0A, 2, 2, 1};
constexpr RecordField kCQuickSaves{"cQuickSaves", 0x0A, 2, 4, 4};
constexpr RecordField kFEncrypted{"fEncrypted", 0x0A, 2, 8, 1};
constexpr RecordField kFWhichTblStm{"fWhichTblStm", 0x0A, 2, 9, 1};
constexpr RecordField kFWriteReservation{"fWriteReservation", 0x0A, 2, 11, 1};
constexpr RecordField kFExtChar{"fExtChar", 0x0A, 2, 12, 1};
constexpr RecordField kFFarEast{"fFarEast", 0x0A, 2, 14, 1};
constexpr RecordField kFObfuscated{"fObfuscated", 0x0A, 2, 15, 1};
constexpr RecordField kNFibBack{"nFibBack", 0x0C, 2};
constexpr RecordField kLKey{"lKey", 0x0E, 4};
constexpr RecordField kEnvr{"envr", 0x12, 1};
constexpr RecordField kFMacAndSpare{"fMac and the spare bits", 0x13, 1};
constexpr RecordField kFcMin{"fcMin", 0x18, 4};
constexpr RecordField kFcMac{"fcMac", 0x1C, 4};
constexpr RecordField kCsw{"csw", 0x20, 2};
constexpr RecordField kRgW0{"fibRgW word 0", 0x22, 2};
constexpr RecordField kRgW1{"fibRgW word 1", 0x24, 2};
constexpr RecordField kRgW2{"fibRgW word 2", 0x26, 2};
constexpr RecordField kRgW3{"fibRgW word 3", 0x28, 2};
constexpr RecordField kLidFE{"lidFE", 0x3C, 2};
constexpr RecordField kCslw{"cslw", 0x3E, 2};
constexpr RecordField kCbMac{"cbMac", 0x40, 4};
// ccpText, ccpFtn, ccpHdd, ccpMcr, ccpAtn, ccpEdn, ccpTxbx, ccpHdrTxbx: one per story, in story order.
constexpr RecordField kCcp[8] = {
    {"ccpText", 0x4C, 4}, {"ccpFtn", 0x50, 4}, {"ccpHdd", 0x54, 4},  {"ccpMcr", 0x58, 4},
    {"ccpAtn", 0x5C, 4},  {"ccpEdn", 0x60, 4}, {"ccpTxbx", 0x64, 4}, {"ccpHdrTxbx", 0x68, 4},
};
constexpr RecordField kPnFbpChpFirst{"pnFbpChpFirst", 0x6C, 4};
constexpr RecordField kPnFbpPapFirst{"pnFbpPapFirst", 0x78, 4};
constexpr RecordField kPnFbpLvcFirst{"pnFbpLvcFirst", 0x84, 4};
constexpr RecordField kCbRgFcLcb{"cbRgFcLcb", 0x98, 2};
}  // namespace fibbase

}  // namespace txio

#endif
