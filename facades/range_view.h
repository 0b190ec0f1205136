// RangeView: a window [cpFirst, cpLim) over the entries of one run table, as the paragraph and span
// collections read a story. An entry belongs to the window when it starts before cpLim; what the window
// gives of it is clipped to the window: its start raised to cpFirst, its next position lowered to cpLim.
// The last entry of a table runs to cpLim: while the story is built its end position is still open (it
// repeats the entry's start), and the text up to the window's limit is the entry's.
//
// The window fixes its positions when it is made and reads the table's entries at each call, so an entry
// added later is counted but lies outside the window.
#ifndef TXIO_FACADES_RANGE_VIEW_H
#define TXIO_FACADES_RANGE_VIEW_H

#include <algorithm>
#include <cstdint>

#include "model/property_block.h"
#include "model/run_table.h"

namespace txio {

// One entry as a window reads it; an entry outside the window reads start -1, next -1, no block.
struct RangeEntryRecord {
    int32_t start = -1;
    int32_t next = -1;
    const PropertyBlock* block = nullptr;
};

class RangeView {
public:
    RangeView(const RunTable* table, uint32_t cpFirst, uint32_t cpLim)
        : table_(table), cpFirst_(cpFirst), cpLim_(cpLim) {}

    // The entry count of the whole table (entries outside the window included); 0 without a table.
    size_t count() const { return table_ != nullptr ? table_->runCount() : 0; }

    RangeEntryRecord EntryAt(size_t i) const {
        RangeEntryRecord r;
        if (table_ == nullptr || i >= table_->runCount()) return r;
        const auto& positions = table_->positions();
        const uint32_t start = positions[i];
        // Positions ascend; the unsigned compare keeps the initial open end (all ones) outside.
        if (start >= cpLim_ || start == RunTable::kNoPosition) return r;
        const bool last = i + 1 == table_->runCount();
        const uint32_t next = last ? cpLim_ : std::min(positions[i + 1], cpLim_);
        r.start = int32_t(std::max(start, cpFirst_));
        r.next = int32_t(next);
        r.block = table_->Block(i);
        return r;
    }

private:
    const RunTable* table_;
    uint32_t cpFirst_;
    uint32_t cpLim_;
};

}  // namespace txio

#endif
