// The bookmarks, in 0Table: SttbfBkmk, PlcfBkf, PlcfBkl (FIB ids 21, 22, 23); only when the model has a
// bookmark holder with bookmarks.
//
// The names and PlcfBkf list the placed bookmarks by start, each BKF naming its end's index in PlcfBkl,
// which lists their ends story by story (bookmark_placement.h).
#include <algorithm>
#include <vector>

#include "model/property_block.h"
#include "writer/save_steps.h"
#include "writer/structures/bookmark_placement.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/plc_writer.h"
#include "streams/sttb_writer.h"
#include "writer/structures/header_table_writer.h"

namespace txio {

namespace {
constexpr uint32_t kBkfSize = 4;
constexpr uint16_t kColumnBookmark = 0x8000;

// A position inside [0, the story's text length]: a range past the end of its story's text would reach
// into the next story.
uint32_t InStory(int32_t cp, uint32_t length) {
    if (cp < 0) return 0;
    return static_cast<uint32_t>(cp) < length ? static_cast<uint32_t>(cp) : length;
}

uint16_t ColumnBits(const RangeEntry& e) {
    if (e.firstColumn == -1) return 0;
    return static_cast<uint16_t>(kColumnBookmark | (e.lastColumn & 0x7F) << 8 | (e.firstColumn & 0x7F));
}
}  // namespace

PlacedRanges PlaceRanges(const DocumentModel& model, const BookmarkTable& table, const TextLayout& text) {
    PlacedRanges placed;
    placed.byStart.reserve(table.count);
    uint32_t offset = 0;
    placed.closing = 1;
    for (uint32_t story = 0; story < kStoryCount; ++story) {
        std::vector<const RangeEntry*> entries = table.byStory[story];
        const auto byEnd = [](const RangeEntry* x, const RangeEntry* y) { return x->end < y->end; };
        // Ranges a host adds in the order of the text are in order already, and sorting would keep them so.
        if (!std::is_sorted(entries.begin(), entries.end(), byEnd))
            std::stable_sort(entries.begin(), entries.end(), byEnd);
        const uint32_t length = StoryLength(model, story);
        for (const RangeEntry* e : entries) {
            const uint32_t start = InStory(e->start, length);
            const uint32_t end = std::max(start, InStory(e->end, length));
            placed.byStart.push_back({e, start + offset, end + offset, static_cast<uint16_t>(placed.byStart.size())});
        }
        offset += text.ccp[story];
        placed.closing += text.ccp[story];
    }
    placed.ends.resize(placed.byStart.size());
    for (size_t i = 0; i < placed.byStart.size(); ++i) placed.ends[i] = placed.byStart[i].end;
    const auto byStart = [](const PlacedRange& x, const PlacedRange& y) { return x.start < y.start; };
    if (!std::is_sorted(placed.byStart.begin(), placed.byStart.end(), byStart))
        std::stable_sort(placed.byStart.begin(), placed.byStart.end(), byStart);
    return placed;
}

void SaveBookmarkTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    const BookmarkTable* table = model.bookmarks;
    if (table == nullptr || table->count == 0) return;
    const PlacedRanges ranges = PlaceRanges(model, *table, text);
    const std::vector<PlacedRange>& placed = ranges.byStart;
    const std::vector<uint32_t>& ends = ranges.ends;
    const uint32_t closing = ranges.closing;
    const size_t n = placed.size();

    TableStreamWriter& t = streams.table();
    BeginSttbExtended(t, fib::kSttbfBkmk, static_cast<uint32_t>(n), 0);
    for (const PlacedRange& b : placed) {
        const ArenaString* name = b.entry->name;
        WriteSttbString(t, name == nullptr ? nullptr : name->units(), name == nullptr ? 0 : name->length());
    }
    t.EndFibEntry();
    WritePlc(
        t, fib::kPlcfBkf, n, kBkfSize, [&](size_t i) { return i < n ? placed[i].start : closing; },
        [&](size_t i, PlcRecord& bkf) {
            bkf.AddU16(placed[i].ibkl);
            bkf.AddU16(ColumnBits(*placed[i].entry));
        });
    WritePlc(
        t, fib::kPlcfBkl, n, 0, [&](size_t i) { return i < n ? ends[i] : closing; }, [](size_t, PlcRecord&) {});
}

}  // namespace txio
