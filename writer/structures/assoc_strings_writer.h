// The associated strings (SttbfAssoc) in the table stream, FIB id 32.
#ifndef TXIO_WRITER_STRUCTURES_ASSOC_STRINGS_WRITER_H
#define TXIO_WRITER_STRUCTURES_ASSOC_STRINGS_WRITER_H

#include "model/document_model.h"
#include "streams/table_stream_writer.h"

namespace txio {

// 0xFFFF (extended strings), the 16-bit slot count, a 16-bit 0, then per slot its 16-bit unit count and
// units; an empty slot is the count 0.
void WriteAssocStrings(TableStreamWriter& table, const AssocStrings& strings);

}  // namespace txio

#endif
