/*
 * Refreshes two copies of the kCopts value inside the model's own record, then writes that record
 * as one FIB entry.
 */
#include "writer/structures/dop_writer.h"

#include "model/document_model.h"
#include "model/settings/document_settings.h"
#include "writer/streams/fib_table.h"
#include "writer/streams/output_streams.h"
#include "writer/save_steps.h"

namespace txio {

void WriteDop(TableStreamWriter& table, DocumentProperties& dop) {
    const uint32_t copts = dop.Get(dop::kCopts);
    // Both copies must be set before the append, which takes the record's bytes as they stand.
    dop.Set(dop::kCopts80, copts);
    dop.Set(dop::kCopts60, copts);  // the low 16 bits
    table.BeginFibEntry(fib::kDop);
    table.AppendToFibEntry(dop.bytes, dop.kSize);
    table.EndFibEntry();
}

void SaveDocumentProperties(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteDop(streams.table(), model.dop);
}

}  // namespace txio
