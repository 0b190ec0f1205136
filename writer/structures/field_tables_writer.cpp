// The field plexes of the eight stories, in 0Table: PlcfFldMom, PlcfFldFtn, PlcfFldHdr, PlcfFldMcr,
// PlcfFldAtn, PlcfFldEdn, PlcfFldTxbx, PlcffldHdrTxbx (FIB ids 16, 18, 17, 20, 19, 48, 57, 59): per story
// the positions of its field marks (relative to the story), closed by the total CP count, and one 2-byte
// descriptor per mark.
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/plc_writer.h"
#include "writer/save_steps.h"

namespace txio {

namespace {
constexpr uint32_t kFldSize = 2;

struct FieldPlex {
    uint32_t story;
    int32_t id;
};
// In the order the plexes are written.
constexpr FieldPlex kFieldPlexes[] = {
    {kMainStory, fib::kPlcfFldMom},         {kFootnoteStory, fib::kPlcfFldFtn},
    {kHeaderFooterStory, fib::kPlcfFldHdr}, {kMacroStory, fib::kPlcfFldMcr},
    {kCommentStory, fib::kPlcfFldAtn},      {kEndnoteStory, fib::kPlcfFldEdn},
    {kTextBoxStory, fib::kPlcfFldTxbx},     {kHeaderTextBoxStory, fib::kPlcffldHdrTxbx},
};
}  // namespace

void SaveFieldTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    for (const FieldPlex& plex : kFieldPlexes) {
        const FieldTable* t = model.fields[plex.story];
        if (t == nullptr || t->positions.empty()) continue;
        const size_t n = t->positions.size();
        WritePlc(
            streams.table(), plex.id, n, kFldSize, [&](size_t i) { return i < n ? t->positions[i] : text.totalCP; },
            [&](size_t i, PlcRecord& fld) { fld.Add(t->descriptors[i].data(), kFldSize); });
    }
}

}  // namespace txio
