/*
 * Saves the footnotes and then the endnotes, each as a reference plex and a text plex, through
 * WritePlc, which takes the CPs and the records from callbacks. The callbacks supply the closing
 * CPs too, by answering for indexes past the end of the model's vectors. Both kinds share
 * WriteNotePlexes and differ in their FIB ids, vectors and note story.
 */
#include "writer/structures/note_tables_writer.h"

#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/plc_writer.h"
#include "writer/save_sequence.h"
#include "writer/save_steps.h"
#include "writer/structures/header_table_writer.h"

namespace txio {

namespace {
// Must equal what the record callback adds for each reference, a single 16-bit value.
constexpr uint32_t kFrdSize = 2;
}  // namespace

NoteTextTail NoteTextTailOf(const DocumentModel& model, uint32_t story) {
    const uint32_t n = StoryLength(model, story);
    return {n, n + 3};
}

void WriteNotePlexes(TableStreamWriter& table, int32_t refId, int32_t textId, const std::vector<uint32_t>& refs,
                     const std::vector<uint16_t>& descriptors, const std::vector<uint32_t>& textStarts,
                     uint32_t totalCP, NoteTextTail tail) {
    // Stops before either plex, so a kind without references leaves both of its FIB entries
    // unwritten.
    if (refs.empty()) return;
    // One FRD per reference; a reference without a recorded descriptor counts as a custom mark.
    WritePlc(
        table, refId, refs.size(), kFrdSize, [&](size_t i) { return i < refs.size() ? refs[i] : totalCP; },
        [&](size_t i, PlcRecord& frd) { frd.AddU16(i < descriptors.size() ? descriptors[i] : 0); });

    const size_t starts = textStarts.size();
    // Two starts in a story of length 40 are passed as a count of 3, which makes four CPs: indexes
    // 0 and 1 give the starts, 2 gives 40 and 3 gives 43. The record size of 0 leaves the plex
    // with CPs alone.
    const auto textCpAt = [&](size_t i) { return i < starts ? textStarts[i] : i == starts ? tail.first : tail.second; };
    WritePlc(table, textId, starts + 1, 0, textCpAt, [](size_t, PlcRecord&) {});
}

void SaveNoteTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    const NoteTables& n = model.notes;
    WriteNotePlexes(streams.table(), fib::kPlcffndRef, fib::kPlcffndTxt, n.footnoteRefs, n.footnoteDescriptors,
                    n.footnoteTextStarts, text.totalCP, NoteTextTailOf(model, kFootnoteStory));
    WriteNotePlexes(streams.table(), fib::kPlcfendRef, fib::kPlcfendTxt, n.endnoteRefs, n.endnoteDescriptors,
                    n.endnoteTextStarts, text.totalCP, NoteTextTailOf(model, kEndnoteStory));
}

}  // namespace txio
