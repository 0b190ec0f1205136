#include "model/annotation_table.h"

#include <algorithm>

#include "platform/binary/byte_order.h"

namespace txio {

void AnnotationTable::AddRecords(uint32_t authorIndex, const char16_t* initials, uint32_t initialsLength, uint32_t dttm,
                                 uint32_t start, uint32_t rangeLength, uint32_t commentTextStart) {
    const uint32_t k = static_cast<uint32_t>(count());
    const uint32_t tag = k + 1;
    ordinals.push_back(k);
    refPositions.push_back(start + rangeLength);

    FixedRecord<atrd::kSize> ref{};
    const uint32_t n = initials == nullptr ? 0 : std::min(initialsLength, atrd::kMaxInitials);
    ref.Set(atrd::kInitialsCount, n);
    for (uint32_t i = 0; i < n; ++i) le::StoreU16(ref.bytes + atrd::kInitials.offset + 2 * i, initials[i]);
    ref.Set(atrd::kIbst, authorIndex);
    ref.Set(atrd::kTagBkmk, tag);
    refRecords.push_back(ref);

    FixedRecord<atrd_extra::kSize> date{};
    date.Set(atrd_extra::kDttm, dttm);
    dateRecords.push_back(date);

    rangeStarts.push_back(start);
    rangeEnds.push_back(start + rangeLength);

    FixedRecord<atnbe::kSize> bookmark{};
    bookmark.Fill(atnbe::kConstants);
    bookmark.Set(atnbe::kTag, tag);
    bookmarkRecords.push_back(bookmark);

    textStarts.push_back(commentTextStart);
    tags.push_back(tag);
}

}  // namespace txio
