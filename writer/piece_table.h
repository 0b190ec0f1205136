// The piece table (Clx): the whole text of all stories is one UTF-16 piece at fcMin.
#ifndef TXIO_WRITER_PIECE_TABLE_H
#define TXIO_WRITER_PIECE_TABLE_H

#include <cstdint>

#include "streams/table_stream_writer.h"

namespace txio {

constexpr uint32_t kClxSize = 21;

// Writes the Clx under FIB id 33.
void WritePieceTable(TableStreamWriter& table, uint32_t totalCP, uint32_t fcText);

}  // namespace txio

#endif
