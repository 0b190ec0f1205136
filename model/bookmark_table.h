// Per-story ranges: bookmarks, protected ranges or protection bookmarks. Each range is an arena record
// filed under the story that was current when it was made, in the order of creation. The holder itself
// is owned by the model and freed by the close of the document; its records die with the arena.
#ifndef TXIO_MODEL_BOOKMARK_TABLE_H
#define TXIO_MODEL_BOOKMARK_TABLE_H

#include <array>
#include <cstdint>
#include <vector>

#include "txioapi/txio_types.h"

namespace txio {

class DocumentModel;
struct ArenaString;

// The longest name a saved string table can hold.
constexpr uint32_t kMaxRangeNameUnits = 0xFFFF;

struct RangeEntry {
    int32_t start;
    int32_t end;
    const ArenaString* name;
    int32_t firstColumn;            // -1 unless the bookmark spans table columns
    int32_t lastColumn;             // -1 likewise
    TxioProtrangeAttr* attributes;  // a protected range's copy of its attributes (changed by its item), else null
    int32_t user;                   // a protection bookmark's index in the protection users, else -1 (none)
};

struct BookmarkTable {
    static constexpr uint32_t kStories = 8;

    uint32_t count = 0;  // over all stories
    std::array<std::vector<const RangeEntry*>, kStories> byStory;
    DocumentModel* owner = nullptr;

    // Files a bookmark {start, end, name, -1, -1} made in the owner's arena under story.
    const RangeEntry* AddBookmark(const ArenaString* name, int32_t start, int32_t end, uint32_t story);
    // Files a protected range {start, end, name, attributes} likewise.
    const RangeEntry* AddProtRange(const ArenaString* name, int32_t start, int32_t end, TxioProtrangeAttr* attributes,
                                   uint32_t story);
};

// The table in the model's slot (bookmarks, protRanges or protectionBookmarks), made empty on first use.
BookmarkTable& EnsureRangeTable(DocumentModel& model, BookmarkTable*& slot);

}  // namespace txio

#endif
