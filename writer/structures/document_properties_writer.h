// The document properties (Dop) of a save.
#ifndef TXIO_WRITER_STRUCTURES_DOCUMENT_PROPERTIES_WRITER_H
#define TXIO_WRITER_STRUCTURES_DOCUMENT_PROPERTIES_WRITER_H

#include "model/document_properties.h"
#include "model/property_block.h"
#include "streams/table_stream_writer.h"

namespace txio {

// Copies the first 32 compatibility bits of the Dop2000 copts into Copts80 and their low 16 into
// copts60, so that older readers see the same options, then writes the 616 bytes as FIB id 31.
void WriteDop(TableStreamWriter& table, DocumentProperties& dop);

// The document's footnote and endnote number formats (nfcFtnRef and nfcEdnRef, and their older four-bit
// copies) from the first section's list: readers that number notes after the document properties then
// show what the sections ask, and a document whose sections ask nothing says the sections' own defaults
// (Arabic footnotes, lower-Roman endnotes) in both places.
void SetNoteNumberFormats(DocumentProperties& dop, const PropertyBlock& firstSection);

}  // namespace txio

#endif
