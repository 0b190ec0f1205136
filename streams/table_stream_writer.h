// The writer of the 0Table stream. Besides writing, it records for every structure its offset (fc) and
// length (lcb) under the structure's FIB id. The fc of an entry is never read back from the stream: it
// is the sum of everything recorded before it, so every byte of 0Table goes through AppendToFibEntry or
// AppendOutsideFibEntry.
#ifndef TXIO_STREAMS_TABLE_STREAM_WRITER_H
#define TXIO_STREAMS_TABLE_STREAM_WRITER_H

#include <cstdint>
#include <vector>

#include "streams/buffered_stream_writer.h"
#include "streams/fib_table.h"

namespace txio {

class TableStreamWriter : public BufferedStreamWriter {
public:
    // No stream, block size 4096, an owned buffer; all pairs of the table are set to 0.
    explicit TableStreamWriter(FibRgFcLcb* fibTable);

    // Starts recording the entry of a FIB id (0 to 163, or 0x8000 up for the private ids).
    void BeginFibEntry(int32_t id);
    void AppendToFibEntry(const void* bytes, uint32_t count) {
        Write(bytes, count);
        lcb_ += count;
    }
    void AppendU16ToFibEntry(uint16_t value) {
        WriteU16(value);
        lcb_ += 2;
    }
    void AppendU32ToFibEntry(uint32_t value) {
        WriteU32(value);
        lcb_ += 4;
    }
    void AppendUnitsToFibEntry(const char16_t* units, uint32_t count) {
        WriteUnits(units, count);
        lcb_ += 2 * count;
    }
    // Bytes of 0Table that belong to no entry.
    void AppendOutsideFibEntry(const void* bytes, uint32_t count);
    // Stores {fc, lcb} of the entry when it received bytes and moves fc behind it. An entry whose id
    // names no slot of the table is not recorded, but its bytes still move fc.
    void EndFibEntry();
    // A whole entry at once: BeginFibEntry, the bytes, EndFibEntry.
    void WriteFibEntry(int32_t id, const void* bytes, uint32_t count);
    void WriteFibEntry(int32_t id, const std::vector<uint8_t>& bytes) {
        WriteFibEntry(id, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    FibRgFcLcb* fibTable() const { return fibTable_; }
    int32_t entry() const { return entry_; }
    uint32_t fc() const { return fc_; }
    uint32_t lcb() const { return lcb_; }
    // The encryption header written ahead of the first entry sets the first fc.
    uint32_t* fcAddress() { return &fc_; }

private:
    FibRgFcLcb* fibTable_;
    int32_t entry_ = -1;
    uint32_t fc_ = 0;
    uint32_t lcb_ = 0;
};

}  // namespace txio

#endif
