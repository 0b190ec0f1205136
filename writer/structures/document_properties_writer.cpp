#include "writer/structures/document_properties_writer.h"

#include "model/document_model.h"
#include "model/format/sep_record.h"
#include "model/settings/document_settings.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "writer/save_steps.h"
#include "writer/structures/section_table_writer.h"

namespace txio {

void WriteDop(TableStreamWriter& table, DocumentProperties& dop) {
    const uint32_t copts = dop.Get(dop::kCopts);
    dop.Set(dop::kCopts80, copts);
    dop.Set(dop::kCopts60, copts);  // the low 16 bits
    table.WriteFibEntry(fib::kDop, dop.bytes, dop.kSize);
}

void SetNoteNumberFormats(DocumentProperties& dop, const PropertyBlock& firstSection) {
    SepRecord sep;
    DecodeSepx(firstSection.bytes(), firstSection.cb, sep);
    dop.Set(dop::kNfcFtnRef, sep.nfcFtnRef);
    dop.Set(dop::kNfcEdnRef, sep.nfcEdnRef);
    // The older four-bit copies hold the formats up to 15; a later one is Arabic there.
    const auto older = [](uint8_t nfc) { return nfc <= dop::kNfcFtnRef1.mask() ? nfc : 0u; };
    dop.Set(dop::kNfcFtnRef1, older(sep.nfcFtnRef));
    dop.Set(dop::kNfcEdnRef1, older(sep.nfcEdnRef));
}

// The record as saved: the model's, with the note number formats of the first section and the copies of
// the compatibility options.
void SaveDocumentProperties(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    DocumentProperties dop = model.dop;
    SetNoteNumberFormats(dop, *FirstSavedSectionProps(model.sections, text.totalCP));
    WriteDop(streams.table(), dop);
}

}  // namespace txio
