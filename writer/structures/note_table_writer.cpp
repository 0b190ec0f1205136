/*
 * Writes the footnote plexes and then the endnote plexes into the table stream, each kind taking
 * its references, descriptors and text starts from the model's notes. Every plex is appended value
 * by value between BeginFibEntry and EndFibEntry, so the order of the appends is the file layout.
 * The reference plex closes with the length of the whole text, the text plex with two values
 * derived from the note story's length.
 */
#include "writer/structures/note_table_writer.h"

#include "writer/streams/fib_table.h"
#include "writer/streams/output_streams.h"
#include "writer/save_sequence.h"
#include "writer/structure_writers.h"
#include "writer/structures/header_table_writer.h"

namespace txio {

NoteTextTail NoteTextTailOf(const DocumentModel& model, uint32_t story) {
    const uint32_t n = StoryLength(model, story);
    return {n, n + 3};
}

void WriteNotePlexes(TableStreamWriter& table, int32_t refId, int32_t textId, const std::vector<uint32_t>& refs,
                     const std::vector<uint16_t>& descriptors, const std::vector<uint32_t>& textStarts,
                     uint32_t totalCP, NoteTextTail tail) {
    // Decided by the references alone: without one, neither plex is begun, even when textStarts
    // has entries.
    if (refs.empty()) return;
    table.BeginFibEntry(refId);
    for (uint32_t cp : refs) table.AppendU32ToFibEntry(cp);
    // A plex holds one CP more than it has records, and the CPs precede the records: three
    // references give 4 * 4 + 3 * 2 = 22 bytes.
    table.AppendU32ToFibEntry(totalCP);
    // One FRD per reference; a reference without a recorded descriptor counts as a custom mark.
    for (size_t i = 0; i < refs.size(); ++i) table.AppendU16ToFibEntry(i < descriptors.size() ? descriptors[i] : 0);
    table.EndFibEntry();

    table.BeginFibEntry(textId);
    for (uint32_t cp : textStarts) table.AppendU32ToFibEntry(cp);
    // No records follow in this plex, just CPs; a note story of length 40 ends it with 40 and 43.
    table.AppendU32ToFibEntry(tail.first);
    table.AppendU32ToFibEntry(tail.second);
    table.EndFibEntry();
}

void WriteNoteTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    const NoteTables& n = model.notes;
    WriteNotePlexes(streams.table(), fib::kPlcffndRef, fib::kPlcffndTxt, n.footnoteRefs, n.footnoteDescriptors,
                    n.footnoteTextStarts, text.totalCP, NoteTextTailOf(model, kFootnoteStory));
    WriteNotePlexes(streams.table(), fib::kPlcfendRef, fib::kPlcfendTxt, n.endnoteRefs, n.endnoteDescriptors,
                    n.endnoteTextStarts, text.totalCP, NoteTextTailOf(model, kEndnoteStory));
}

}  // namespace txio
