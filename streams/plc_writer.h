// The plex (PLC) of the Word format as one FIB entry of 0Table: n + 1 CPs, then n data records of a fixed
// size, one per entry. A plex without data (cbData 0) is its CPs alone, as PlcfHdd and the note text
// plexes are. The section, note and header plexes are written through it, and so are the plexes of
// fields, bookmarks, comments, text boxes and shape anchors.
#ifndef TXIO_STREAMS_PLC_WRITER_H
#define TXIO_STREAMS_PLC_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "streams/table_stream_writer.h"

namespace txio {

// Raises UfxException(TXIO_E_LIMIT) when a plex of entries records of cbData bytes is longer than a
// structure of 0Table may be (the format's signed 32-bit offsets and lengths).
void RequirePlcWithinLimits(size_t entries, uint32_t cbData);

// The data record of one entry, appended to the plex as it is given.
class PlcRecord {
public:
    explicit PlcRecord(TableStreamWriter& table) : table_(table) {}
    void AddU16(uint16_t value) {
        table_.AppendU16ToFibEntry(value);
        size_ += 2;
    }
    void AddU32(uint32_t value) {
        table_.AppendU32ToFibEntry(value);
        size_ += 4;
    }
    void Add(const void* bytes, uint32_t count) {
        table_.AppendToFibEntry(bytes, count);
        size_ += count;
    }
    uint32_t size() const { return size_; }

private:
    TableStreamWriter& table_;
    uint32_t size_ = 0;
};

// Raised when a data record of a plex does not have the plex's record size: a fault of its writer.
void RaisePlcRecordSize();

// Writes a plex of entries records as FIB entry id. cpAt(i), for i from 0 to entries, gives the CPs;
// then, when cbData is not 0, dataAt(i, record) adds the cbData bytes of record i to the PlcRecord, for i
// from 0 to entries - 1 in order, so that it may write elsewhere as it goes.
template <typename CpAt, typename DataAt>
void WritePlc(TableStreamWriter& table, int32_t id, size_t entries, uint32_t cbData, CpAt&& cpAt, DataAt&& dataAt) {
    RequirePlcWithinLimits(entries, cbData);
    table.BeginFibEntry(id);
    for (size_t i = 0; i <= entries; ++i) table.AppendU32ToFibEntry(cpAt(i));
    if (cbData != 0)
        for (size_t i = 0; i < entries; ++i) {
            PlcRecord record(table);
            dataAt(i, record);
            if (record.size() != cbData) RaisePlcRecordSize();
        }
    table.EndFibEntry();
}

// A plex of CPs alone: every CP of cps, no data; nothing when cps is empty.
void WritePlcOfCps(TableStreamWriter& table, int32_t id, const std::vector<uint32_t>& cps);

}  // namespace txio

#endif
