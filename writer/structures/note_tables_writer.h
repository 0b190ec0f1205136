// The footnotes and endnotes of a save: the reference plexes (PlcffndRef, PlcfendRef) with one FRD per
// reference and the text plexes (PlcffndTxt, PlcfendTxt) of the note texts' starts.
#ifndef TXIO_WRITER_STRUCTURES_NOTE_TABLES_WRITER_H
#define TXIO_WRITER_STRUCTURES_NOTE_TABLES_WRITER_H

#include <cstdint>
#include <vector>

#include "model/document_model.h"
#include "streams/table_stream_writer.h"

namespace txio {

struct NoteTextTail {
    uint32_t first, second;
};
// The two closing CPs of a note text plex: {n, n + 3}, n the note story's length.
NoteTextTail NoteTextTailOf(const DocumentModel& model, uint32_t story);

// Writes one kind of note when it has at least one reference.
void WriteNotePlexes(TableStreamWriter& table, int32_t refId, int32_t textId, const std::vector<uint32_t>& refs,
                     const std::vector<uint16_t>& descriptors, const std::vector<uint32_t>& textStarts,
                     uint32_t totalCP, NoteTextTail tail);

}  // namespace txio

#endif
