#include "writer/structures/font_table_writer.h"

#include "streams/sttb_writer.h"
#include "writer/save_steps.h"
#include "streams/ufx_exception.h"

namespace txio {

void WriteFontTable(TableStreamWriter& table, const FontTable& fonts) {
    // The model keeps within the count; a table beyond it fails the save rather than wrap it.
    if (fonts.count() > ffn::kMaxFonts) throw UfxException(TXIO_E_LIMIT);
    BeginSttbPlain(table, fib::kSttbfFfn, fonts.count());
    for (const uint8_t* record : fonts.fonts) table.AppendToFibEntry(record, FfnSize(record));
    table.EndFibEntry();
}

void SaveFontTable(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteFontTable(streams.table(), model.fonts);
}

}  // namespace txio
