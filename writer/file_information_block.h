// The File Information Block at offset 0 of WordDocument. It is built in a 0x800-byte buffer that starts
// all zero: the text step stores fcMin, fcMac and the character counts, the last step of the save the
// rest, and then the block is written over the zeros at the start of the stream.
#ifndef TXIO_WRITER_FILE_INFORMATION_BLOCK_H
#define TXIO_WRITER_FILE_INFORMATION_BLOCK_H

#include <cstdint>

#include "writer/streams/buffered_stream_writer.h"
#include "writer/streams/fib_table.h"

namespace txio {

constexpr uint32_t kFcMin = 0x800;       // where the text begins
constexpr uint32_t kFibRoomSize = 0x800;  // the zero bytes reserved for the FIB in front of the text
constexpr uint32_t kFibBaseSize = 0x9A;   // FibBase, fibRgW, fibRgLw and cbRgFcLcb
#ifdef TXIO_INPROC_SERVER
constexpr uint32_t kFibSize = kFibBaseSize + 8 * kFibFormatPairs + 2;
#else
constexpr uint32_t kFibSize = kFibBaseSize + 8 * kFibFormatPairs + 8 + 8 * kFibPrivatePairs;  // 1722
#endif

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

    const uint8_t* bytes() const { return buffer_; }

private:
    void PutU16(uint32_t offset, uint16_t value);
    void PutU32(uint32_t offset, uint32_t value);

    uint8_t buffer_[kFibRoomSize];
};

}  // namespace txio

#endif
