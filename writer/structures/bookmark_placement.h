// The ranges of a bookmark holder placed in the document: every story's ranges at document positions
// (the story's position plus the lengths of the stories before it). The ends are listed story by story,
// ascending within each story (the order of PlcfBkl); the ranges are sorted by start, each naming its
// end's index in that list. The bookmarks and the protection bookmarks are placed this way.
#ifndef TXIO_WRITER_STRUCTURES_BOOKMARK_PLACEMENT_H
#define TXIO_WRITER_STRUCTURES_BOOKMARK_PLACEMENT_H

#include <cstdint>
#include <vector>

#include "model/document_model.h"
#include "writer/save_sequence.h"

namespace txio {

struct PlacedRange {
    const RangeEntry* entry;
    uint32_t start;
    uint32_t end;
    uint16_t ibkl;  // index of its end in the list of ends
};

struct PlacedRanges {
    std::vector<PlacedRange> byStart;
    std::vector<uint32_t> ends;
    uint32_t closing;  // the sum of the stories' lengths + 1
};

PlacedRanges PlaceRanges(const DocumentModel& model, const BookmarkTable& table, const TextLayout& text);

}  // namespace txio

#endif
