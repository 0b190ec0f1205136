// The File Information Block at offset 0 of WordDocument. It is built in a 0x800-byte buffer that starts
// all zero: the text step stores fcMin, fcMac and the character counts, the last step of the save the
// rest, and then the block is written over the zeros at the start of the stream.
//
// The block is FibBase, fibRgW and fibRgLw (the fixed part, fields in namespace fibbase of streams/fib_base.h), the
// fc/lcb pairs of the table, then, in the standard configuration, FibRgCswNew (namespace fibcswnew) and the private
// pairs; the in-process server configuration ends the pairs with a cswNew of 0.
#ifndef TXIO_WRITER_FILE_INFORMATION_BLOCK_H
#define TXIO_WRITER_FILE_INFORMATION_BLOCK_H

#include <cstdint>

#include "platform/binary/record.h"
#include "streams/buffered_stream_writer.h"
#include "streams/fib_base.h"
#include "streams/fib_table.h"

namespace txio {

constexpr uint32_t kFcMin = 0x800;        // where the text begins
constexpr uint32_t kFibRoomSize = 0x800;  // the zero bytes reserved for the FIB in front of the text
constexpr uint32_t kFibBaseSize = 0x9A;   // FibBase, fibRgW, fibRgLw and cbRgFcLcb
#ifdef TXIO_INPROC_SERVER
constexpr uint32_t kFibCswNewSize = 2;  // cswNew alone
#else
constexpr uint32_t kFibCswNewSize = 8;  // FibRgCswNew
#endif
constexpr uint32_t kFibSize = kFibBaseSize + 8 * kFibFormatPairs + kFibCswNewSize + 8 * kFibPrivatePairs;
#ifndef TXIO_INPROC_SERVER
static_assert(kFibSize == 1722, "the FIB of the standard configuration");
#endif

// The values every saved FIB carries in the fixed part.
namespace fibbase {
#ifdef TXIO_INPROC_SERVER
constexpr uint16_t kNFibSaved = 191;
constexpr uint16_t kRgW2Saved = 0x00A4;
#else
constexpr uint16_t kNFibSaved = 193;
constexpr uint16_t kRgW2Saved = 0x00C3;
#endif
constexpr uint32_t kPnFbpNone = 0x000FFFFF;

// The values every saved FIB carries. fWhichTblStm stays 0: the table stream is 0Table.
// clang-format off
constexpr FieldValue kConstants[] = {
    {kWIdent, 0xA5EC},     {kNFib, kNFibSaved},          {kUnused, 0x8889},       {kLid, 1033},
    {kPnNext, 0},          {kFComplex, 1},               {kCQuickSaves, 1},       {kFExtChar, 1},
    {kFFarEast, 1},        {kFWhichTblStm, 0},           {kNFibBack, 191},        {kEnvr, 0},
    {kCsw, 14},            {kRgW0, 0x5351},              {kRgW1, 0x5351},         {kRgW2, kRgW2Saved},
    {kRgW3, 8},            {kLidFE, 2052},               {kCslw, 22},             {kPnFbpChpFirst, kPnFbpNone},
    {kPnFbpPapFirst, kPnFbpNone}, {kPnFbpLvcFirst, kPnFbpNone}, {kCbRgFcLcb, kFibFormatPairs},
};
// clang-format on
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
    bool writeReservation = false;      // fWriteReservation
    bool noFinalParagraphMark = false;  // the main text did not end with a paragraph mark
    bool encrypted = false;
    bool obfuscated = false;  // XOR obfuscation
    uint32_t key = 0;         // lKey
    uint32_t cbMac = 0;       // the length of WordDocument before the FIB is written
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
