// The File Information Block at offset 0 of WordDocument. It is built in a 0x800-byte buffer that starts
// all zero: the text step stores fcMin, fcMac and the character counts, the last step of the save the
// rest, and then the block is written over the zeros at the start of the stream.
//
// The block is FibBase, fibRgW and fibRgLw (the fixed part, fields in namespace fibbase), the fc/lcb pairs
// of the table, then, in the standard configuration, FibRgCswNew (namespace fibcswnew) and the private
// pairs; the in-process server configuration ends the pairs with a cswNew of 0.
#ifndef TXIO_WRITER_FILE_INFORMATION_BLOCK_H
#define TXIO_WRITER_FILE_INFORMATION_BLOCK_H

#include <cstdint>

#include "platform/binary/record.h"
#include "writer/streams/buffered_stream_writer.h"
#include "writer/streams/fib_table.h"

namespace txio {

constexpr uint32_t kFcMin = 0x800;       // where the text begins
constexpr uint32_t kFibRoomSize = 0x800;  // the zero bytes reserved for the FIB in front of the text
constexpr uint32_t kFibBaseSize = 0x9A;   // FibBase, fibRgW, fibRgLw and cbRgFcLcb
#ifdef TXIO_INPROC_SERVER
constexpr uint32_t kFibCswNewSize = 2;    // cswNew alone
#else
constexpr uint32_t kFibCswNewSize = 8;    // FibRgCswNew
#endif
constexpr uint32_t kFibSize = kFibBaseSize + 8 * kFibFormatPairs + kFibCswNewSize + 8 * kFibPrivatePairs;
#ifndef TXIO_INPROC_SERVER
static_assert(kFibSize == 1722, "the FIB of the standard configuration");
#endif

// The fields of the fixed part, by offset from the start of WordDocument.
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
    {"ccpText", 0x4C, 4}, {"ccpFtn", 0x50, 4},  {"ccpHdd", 0x54, 4},  {"ccpMcr", 0x58, 4},
    {"ccpAtn", 0x5C, 4},  {"ccpEdn", 0x60, 4},  {"ccpTxbx", 0x64, 4}, {"ccpHdrTxbx", 0x68, 4},
};
constexpr RecordField kPnFbpChpFirst{"pnFbpChpFirst", 0x6C, 4};
constexpr RecordField kPnFbpPapFirst{"pnFbpPapFirst", 0x78, 4};
constexpr RecordField kPnFbpLvcFirst{"pnFbpLvcFirst", 0x84, 4};
constexpr RecordField kCbRgFcLcb{"cbRgFcLcb", 0x98, 2};

#ifdef TXIO_INPROC_SERVER
constexpr uint16_t kNFibSaved = 191;
constexpr uint16_t kRgW2Saved = 0x00A4;
#else
constexpr uint16_t kNFibSaved = 193;
constexpr uint16_t kRgW2Saved = 0x00C3;
#endif
constexpr uint32_t kPnFbpNone = 0x000FFFFF;

// The values every saved FIB carries. fWhichTblStm stays 0: the table stream is 0Table.
constexpr FieldValue kConstants[] = {
    {kWIdent, 0xA5EC},     {kNFib, kNFibSaved},          {kUnused, 0x8889},       {kLid, 1033},
    {kPnNext, 0},          {kFComplex, 1},               {kCQuickSaves, 1},       {kFExtChar, 1},
    {kFFarEast, 1},        {kFWhichTblStm, 0},           {kNFibBack, 191},        {kEnvr, 0},
    {kCsw, 14},            {kRgW0, 0x5351},              {kRgW1, 0x5351},         {kRgW2, kRgW2Saved},
    {kRgW3, 8},            {kLidFE, 2052},               {kCslw, 22},             {kPnFbpChpFirst, kPnFbpNone},
    {kPnFbpPapFirst, kPnFbpNone}, {kPnFbpLvcFirst, kPnFbpNone}, {kCbRgFcLcb, kFibFormatPairs},
};
static_assert(FieldsFit(kConstants, kFibBaseSize), "the constants lie in the fixed part");
static_assert(FieldsFit(kCcp, kFibBaseSize), "the counts lie in the fixed part");
// fMac and the spare bits: 0x10, or 0x30 when the main text did not end with a paragraph mark.
constexpr uint8_t kSpareEnded = 0x10;
constexpr uint8_t kSpareNoFinalMark = 0x30;
}  // namespace fibbase

// FibRgCswNew, written behind the pairs of the format's table; the in-process server configuration writes
// its cswNew alone, 0.
namespace fibcswnew {
constexpr uint32_t kSize = kFibCswNewSize;
constexpr RecordField kCswNew{"cswNew", 0, 2};
#ifdef TXIO_INPROC_SERVER
constexpr FieldValue kConstants[] = {{kCswNew, 0}};
#else
constexpr RecordField kNFibNew{"nFibNew", 2, 2};
constexpr RecordField kCQuickSavesNew{"cQuickSavesNew", 4, 2};
constexpr FieldValue kConstants[] = {{kCswNew, 2}, {kNFibNew, 0x010C}, {kCQuickSavesNew, 0}};
#endif
static_assert(FieldsFit(kConstants, kSize), "the fields lie in the record");
}  // namespace fibcswnew

// Document kinds of the save: 1 and 3 mark a template (fDot), every other value a document.
constexpr int kDocumentKindNormal = 2;

struct FibCompletion {
    int documentKind = kDocumentKindNormal;
    bool writeReservation = false;   // fWriteReservation
    bool noFinalParagraphMark = false;  // the main text did not end with a paragraph mark
    bool encrypted = false;
    bool obfuscated = false;          // XOR obfuscation
    uint32_t key = 0;                 // lKey
    uint32_t cbMac = 0;               // the length of WordDocument before the FIB is written
};

class FileInformationBlock {
public:
    FileInformationBlock();

    void SetTextRange(uint32_t fcMin, uint32_t fcMac);
    void SetCcp(int story, uint32_t ccp);
    // The fixed fields and those of the completion.
    void Complete(const FibCompletion& c);
    // Seeks WordDocument to 0 and writes the block with the pairs of the table, slot 0 (fcStshfOrig)
    // first made a copy of slot 1 (fcStshf).
    void Write(BufferedStreamWriter& wordDocument, FibRgFcLcb& table) const;

    const uint8_t* bytes() const { return buffer_.bytes; }

private:
    FixedRecord<kFibRoomSize> buffer_;
};

}  // namespace txio

#endif
