// The font table (SttbfFfn) in the table stream, FIB id 15.
#ifndef TXIO_WRITER_STRUCTURES_FONT_TABLE_WRITER_H
#define TXIO_WRITER_STRUCTURES_FONT_TABLE_WRITER_H

#include "model/styles/font_table.h"
#include "streams/table_stream_writer.h"

namespace txio {

// The 16-bit count of fonts, a 16-bit 0, then every FFN record as the table holds it. Raises
// UfxException(TXIO_E_LIMIT) for more fonts than the table may hold.
void WriteFontTable(TableStreamWriter& table, const FontTable& fonts);

}  // namespace txio

#endif
