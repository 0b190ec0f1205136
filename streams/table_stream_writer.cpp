#include "streams/table_stream_writer.h"

#include <cstring>

namespace txio {

TableStreamWriter::TableStreamWriter(FibRgFcLcb* fibTable) : BufferedStreamWriter(nullptr, 4096), fibTable_(fibTable) {
    std::memset(fibTable_->pairs, 0, sizeof fibTable_->pairs);
}

void TableStreamWriter::BeginFibEntry(int32_t id) {
    lcb_ = 0;
    entry_ = id;
}

void TableStreamWriter::AppendOutsideFibEntry(const void* bytes, uint32_t count) {
    if (count == 0) return;
    Write(bytes, count);
    fc_ += count;
}

void TableStreamWriter::EndFibEntry() {
    if (lcb_ != 0) {
        int32_t slot = FibSlotOf(entry_);
        if (slot >= 0) fibTable_->pairs[slot] = FcLcb{fc_, lcb_};
        fc_ += lcb_;
    }
    entry_ = -1;
    lcb_ = 0;
}

void TableStreamWriter::WriteFibEntry(int32_t id, const void* bytes, uint32_t count) {
    BeginFibEntry(id);
    AppendToFibEntry(bytes, count);
    EndFibEntry();
}

}  // namespace txio
