#include "model/bookmark_table.h"

#include "model/document_model.h"

namespace txio {

namespace {
const RangeEntry* File(BookmarkTable& table, const RangeEntry& values, uint32_t story) {
    const RangeEntry* entry = table.owner->arena.New<RangeEntry>(values);
    table.byStory[story < BookmarkTable::kStories ? story : kMainStory].push_back(entry);
    ++table.count;
    return entry;
}
}  // namespace

BookmarkTable& EnsureRangeTable(DocumentModel& model, BookmarkTable*& slot) {
    if (slot == nullptr) {
        slot = new BookmarkTable();
        slot->owner = &model;
    }
    return *slot;
}

const RangeEntry* BookmarkTable::AddBookmark(const ArenaString* name, int32_t start, int32_t end, uint32_t story) {
    return File(*this, RangeEntry{start, end, name, -1, -1, nullptr, -1}, story);
}

const RangeEntry* BookmarkTable::AddProtRange(const ArenaString* name, int32_t start, int32_t end,
                                              TxioProtrangeAttr* attributes, uint32_t story) {
    return File(*this, RangeEntry{start, end, name, -1, -1, attributes, -1}, story);
}

}  // namespace txio
