#include "writer/structures/dop_writer.h"

#include "model/document_model.h"
#include "model/settings/document_settings.h"
#include "writer/streams/fib_table.h"
#include "writer/streams/output_streams.h"
#include "writer/save_steps.h"

namespace txio {

void WriteDop(TableStreamWriter& table, DocumentProperties& dop) {
    const uint32_t copts = ReadDopU32(dop, dop::kCopts);
    WriteDopU32(dop, dop::kCopts80, copts);
    WriteDopU16(dop, dop::kCopts60.offset, uint16_t(copts));
    table.BeginFibEntry(fib::kDop);
    table.AppendToFibEntry(dop.bytes, DocumentProperties::kSize);
    table.EndFibEntry();
}

void SaveDocumentProperties(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteDop(streams.table(), model.dop);
}

}  // namespace txio
