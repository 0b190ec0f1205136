// The string table (STTB) of the Word format, written into the FIB entry of a TableStreamWriter. The
// extended form begins with 0xFFFF, a 16-bit count of strings and a 16-bit cbExtra (the bytes of extra
// data behind every string); the plain form (the font table) with the count and a 16-bit 0. A string is a
// 16-bit count of UTF-16 units and the units; a missing one is the count 0. A count or a length that its
// 16-bit field cannot hold raises UfxException(TXIO_E_LIMIT) rather than being written wrapped.
//
// The associated strings, the list names and the font table are written through it, and so are the
// string tables of bookmarks, comment bookmarks, revision and protection users, and the mail merge.
#ifndef TXIO_STREAMS_STTB_WRITER_H
#define TXIO_STREAMS_STTB_WRITER_H

#include <cstdint>

#include "streams/table_stream_writer.h"
#include "txioapi/win/types.h"

namespace txio {

constexpr uint32_t kMaxSttbCount = 0xFFFF;
constexpr uint32_t kMaxSttbUnits = 0xFFFF;

// Begins the entry of FIB id and writes 0xFFFF, count and cbExtra.
void BeginSttbExtended(TableStreamWriter& table, int32_t id, uint32_t count, uint32_t cbExtra);
// Begins the entry of FIB id and writes count and a 16-bit 0.
void BeginSttbPlain(TableStreamWriter& table, int32_t id, uint32_t count);
// One string of length UTF-16 units (units may be null when length is 0).
void WriteSttbString(TableStreamWriter& table, const WCHAR* units, uint32_t length);
// One string, then its extraLength bytes of extra data when there are any.
void WriteSttbEntry(TableStreamWriter& table, const WCHAR* units, uint32_t length, const void* extra,
                    uint32_t extraLength);

}  // namespace txio

#endif
