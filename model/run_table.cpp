#include "model/run_table.h"

#include <algorithm>

namespace txio {

void RunTable::NewPage() {
    const uint32_t index = count_ >> kPageShift;
    ReservePageEntry(pages_, pageCapacity_, index);
    pages_[index] = pool_ != nullptr ? static_cast<Run*>(pool_->Take()) : new Run[kPageRuns];
    cursor_ = pages_[index];
    pageEnd_ = cursor_ + kPageRuns;
}

void RunTable::RemoveLast() {
    --count_;
    --cursor_;
    const uint32_t index = count_ >> kPageShift;
    if (cursor_ == pages_[index]) {
        // The last page is empty: it goes back, and the page before is the last one (full).
        if (pool_ != nullptr) {
            pool_->Give(pages_[index]);
        } else {
            delete[] pages_[index];
        }
        pages_[index] = nullptr;
        cursor_ = pageEnd_ = index == 0 ? nullptr : pages_[index - 1] + kPageRuns;
    }
    if (count_ != 0) lastStart_ = RunRef(count_ - 1).start;
}

void RunTable::Free() {
    const uint32_t pages = (count_ + kPageRuns - 1) >> kPageShift;
    for (uint32_t i = 0; i < pages; ++i) {
        if (pool_ != nullptr) {
            pool_->Give(pages_[i]);
        } else {
            delete[] pages_[i];
        }
    }
    delete[] pages_;
    pages_ = nullptr;
    cursor_ = pageEnd_ = nullptr;
    count_ = 0;
    pageCapacity_ = 0;
}

void RunTable::ReopenPendingIfTextCame(uint32_t cp) {
    if (pending_ == nullptr) return;
    // Without text since the close the run stays pending: it is still the current property set, and a
    // further close must not lose it.
    if (cp <= end_) return;
    Append(end_, numbers_->NumberOf(pending_));
    pending_ = nullptr;
}

void RunTable::SetAtEdge(uint32_t cp, const PropertyBlock* block) {
    ReopenPendingIfTextCame(cp);
    pending_ = nullptr;  // a pending run that got no text is superseded by the new block
    // A change at the start of the last run replaces its block. The start is compared, not the last
    // position: after TrimAt the last position is the closed end, and the run from cp to there is then
    // either empty or only the trailing comment references that the new paragraph properties claim, so
    // replacing (and re-opening the run at cp) changes no text already written and leaves no empty run.
    if (hasRun() && lastStart_ == cp) {
        RunRef(count_ - 1).number = numbers_->NumberOf(block);
    } else {
        Append(cp, numbers_->NumberOf(block));
    }
    end_ = cp;
}

void RunTable::TrimAt(uint32_t cp) {
    ReopenPendingIfTextCame(cp);
    if (hasRun() && lastStart_ == cp) {
        pending_ = Block(count_ - 1);
        RemoveLast();
    }
    end_ = cp;
}

HRESULT RunTable::ReplaceLast(const PropertyBlock* block) {
    // A table whose only run was dropped by a close has no run to replace.
    if (!hasRun()) return E_ACCESSDENIED;
    if (pending_ != nullptr) {
        pending_ = block;
        return S_OK;
    }
    RunRef(count_ - 1).number = numbers_->NumberOf(block);
    return S_OK;
}

const PropertyBlock* RunTable::LastProps() const {
    if (pending_ != nullptr) return pending_;
    return hasRun() ? Block(count_ - 1) : nullptr;
}

uint32_t RunTable::CurrentRunStart() const {
    if (pending_ != nullptr) return end_;
    return hasRun() ? lastStart_ : 0;
}

void RunTable::SplitRun(size_t i, uint32_t cp) {
    const bool last = i + 1 == count_;
    // The last run is open while its end repeats its start.
    const bool open = last && end_ == lastStart_;
    // A copy of the last run goes behind it, the runs after i move up by one, and run i + 1 starts at cp.
    const size_t n = count_;
    const Run tail = RunRef(n - 1);
    Append(tail.start, tail.number);
    for (size_t k = n - 1; k > i + 1; --k) RunRef(k) = RunRef(k - 1);
    RunRef(i + 1) = Run{cp, RunRef(i).number};
    lastStart_ = RunRef(count_ - 1).start;
    if (open) end_ = cp;
}

long RunTable::RunAt(uint32_t cp) const {
    for (size_t i = count_; i > 0; --i)
        if (RunRef(i - 1).start <= cp) return long(i - 1);
    return -1;
}

}  // namespace txio
