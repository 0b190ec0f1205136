// A position table of property runs: run i has the block Block(i) (props()[i]) and covers [positions()[i],
// positions()[i + 1]).
//
// While a story is built the last run is open: the last position repeats its start. TrimAt closes the
// table at the end of the text and drops a run that would be empty.
//
// A run is one record of its start and its block's number in the document's BlockNumbers (a table made
// without them numbers its blocks itself): eight bytes, where a position and a pointer took twelve. The
// records lie in pages of one slab block each, from the document's slab pool when the table has one (else
// from the heap), behind a page table; the last position (the end of the last run) is kept beside them.
#ifndef TXIO_MODEL_RUN_TABLE_H
#define TXIO_MODEL_RUN_TABLE_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "model/property_block.h"
#include "model/slab_pool.h"
#include "txioapi/win/types.h"

namespace txio {

class RunTable {
public:
    static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

    // What positions() and props() compare equal to (the tables' checks build them).
    using Positions = std::vector<uint32_t>;
    using Blocks = std::vector<const PropertyBlock*>;

    struct Run {
        uint32_t start;
        uint32_t number;  // of the run's block
    };

    // numbers null: the table numbers its blocks itself.
    explicit RunTable(SlabPool* pool = nullptr, BlockNumbers* numbers = nullptr)
        : own_(numbers == nullptr ? std::make_unique<BlockNumbers>() : nullptr),
          numbers_(numbers != nullptr ? numbers : own_.get()),
          pool_(pool) {}
    RunTable(const RunTable&) = delete;
    RunTable& operator=(const RunTable&) = delete;
    ~RunTable() { Free(); }

    // Properties block from cp on. A change at the start of the last run replaces its block (and
    // re-opens that run when the table was closed); otherwise the previous run ends at cp and a new run
    // starts there.
    void Set(uint32_t cp, const PropertyBlock* block) {
        // While a story is built (no close pending) a change past the last run's start opens a run: the
        // common case, inline.
        if (pending_ == nullptr && count_ != 0 && lastStart_ != cp) {
            Append(cp, numbers_->NumberOf(block));
            end_ = cp;
            return;
        }
        SetAtEdge(cp, block);
    }
    // Closes the table at cp: an empty last run (starting at cp) is removed, and the last position
    // becomes cp.
    void TrimAt(uint32_t cp);
    // E_ACCESSDENIED without a run; otherwise the block of the current run (the pending one, when a
    // close dropped it) becomes block.
    HRESULT ReplaceLast(const PropertyBlock* block);
    // The properties that apply to text appended now, or null when there is no run.
    const PropertyBlock* LastProps() const;
    // Where the current run starts (a pending run at the closed end), 0 when there is none.
    uint32_t CurrentRunStart() const;
    // Where the last run starts, a pending one left aside; 0 when there is none.
    uint32_t LastRunStart() const { return hasRun() ? lastStart_ : 0; }
    // The run that covers cp (the last one that starts at or before it), or -1 when none does.
    long RunAt(uint32_t cp) const;
    // Gives run i (from RunAt) another block.
    void ReplaceRun(size_t i, const PropertyBlock* block) { RunRef(i).number = numbers_->NumberOf(block); }
    // Splits run i at cp, which lies inside it after its start: run i ends at cp, and run i + 1, of the
    // same block, covers the rest.
    void SplitRun(size_t i, uint32_t cp);

    size_t runCount() const { return count_; }
    bool hasRun() const { return count_ != 0; }
    // The block of run i, and the block of a number.
    const PropertyBlock* Block(size_t i) const { return (*numbers_)[RunRef(i).number]; }
    const PropertyBlock* BlockNumbered(uint32_t number) const { return (*numbers_)[number]; }
    // The last position: the end of the last run (its start while it is open), kNoPosition in a table
    // that was never set or closed.
    uint32_t end() const { return end_; }

    // Calls f(start, limit, block) for every run in order, limit being the next run's start and, for the
    // last run, lastLimit. Walks the pages directly: the save's pass over every run.
    template <class F>
    void ForEachRun(uint32_t lastLimit, F f) const {
        size_t left = count_;
        if (left == 0) return;
        const BlockNumbers& numbers = *numbers_;
        Run* const* page = pages_;
        const Run* run = *page;
        const Run* pageEnd = run + kPageRuns;
        for (;;) {
            const Run current = *run;
            if (--left == 0) {
                f(current.start, lastLimit, *numbers[current.number]);
                return;
            }
            if (++run == pageEnd) {
                run = *++page;
                pageEnd = run + kPageRuns;
                // The pages lie apart in the slab: the one after next is fetched while this one is read.
                if (left > 2 * kPageRuns) Prefetch(page[2]);
            }
            f(current.start, run->start, *numbers[current.number]);
        }
    }

    // The positions (every run's start, then the last position) and the runs' blocks, as sequences read
    // from the table (valid while it is unchanged).
    class PositionList;
    class BlockList;
    PositionList positions() const;
    BlockList props() const;

private:
    static constexpr uint32_t kPageRuns = SlabPool::kBlockSize / sizeof(Run);
    static constexpr uint32_t kPageShift = 6;
    static_assert(kPageRuns == 1u << kPageShift, "a page of runs is one slab block");

    static void Prefetch(const Run* page) {
        for (uint32_t line = 0; line < SlabPool::kBlockSize; line += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(page) + line);
    }
    const Run& RunRef(size_t i) const { return pages_[i >> kPageShift][i & (kPageRuns - 1)]; }
    Run& RunRef(size_t i) { return pages_[i >> kPageShift][i & (kPageRuns - 1)]; }
    // Appends the run {start, number}, which becomes the last run.
    void Append(uint32_t start, uint32_t number) {
        if (cursor_ == pageEnd_) NewPage();
        *cursor_++ = Run{start, number};
        ++count_;
        lastStart_ = start;
    }
    void NewPage();
    // Removes the last run.
    void RemoveLast();
    void Free();
    // Re-opens the run that TrimAt dropped once text came after the close (cp past the closed end).
    void ReopenPendingIfTextCame(uint32_t cp);
    // Set for a table without a run, with a pending run, or at the last run's start.
    void SetAtEdge(uint32_t cp, const PropertyBlock* block);

    std::unique_ptr<BlockNumbers> own_;  // a table's own numbers, when it was given none
    BlockNumbers* numbers_;
    SlabPool* pool_;              // where the pages come from, or null for the heap
    Run** pages_ = nullptr;       // the page table
    Run* cursor_ = nullptr;       // where the next run goes, inside the last page
    Run* pageEnd_ = nullptr;      // end of the last page
    uint32_t pageCapacity_ = 0;   // entries of the page table
    uint32_t count_ = 0;          // runs
    uint32_t lastStart_ = 0;      // the last run's start while there is a run
    uint32_t end_ = kNoPosition;  // the last position
    // The block of an empty run dropped by TrimAt while the story goes on being built: it is still the
    // story's current property set.
    const PropertyBlock* pending_ = nullptr;
};

// Sequences of a run table by index: an iterator is the table and a place.
template <class List, class Value>
class RunTableIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = const Value*;
    using reference = Value;

    RunTableIterator() = default;
    RunTableIterator(const List* list, difference_type at) : list_(list), at_(at) {}
    Value operator*() const { return (*list_)[static_cast<size_t>(at_)]; }
    Value operator[](difference_type n) const { return (*list_)[static_cast<size_t>(at_ + n)]; }
    RunTableIterator& operator++() {
        ++at_;
        return *this;
    }
    RunTableIterator operator++(int) {
        RunTableIterator was = *this;
        ++at_;
        return was;
    }
    RunTableIterator& operator--() {
        --at_;
        return *this;
    }
    RunTableIterator& operator+=(difference_type n) {
        at_ += n;
        return *this;
    }
    RunTableIterator& operator-=(difference_type n) {
        at_ -= n;
        return *this;
    }
    RunTableIterator operator+(difference_type n) const { return RunTableIterator(list_, at_ + n); }
    RunTableIterator operator-(difference_type n) const { return RunTableIterator(list_, at_ - n); }
    difference_type operator-(const RunTableIterator& other) const { return at_ - other.at_; }
    bool operator==(const RunTableIterator& other) const { return at_ == other.at_; }
    bool operator!=(const RunTableIterator& other) const { return at_ != other.at_; }
    bool operator<(const RunTableIterator& other) const { return at_ < other.at_; }

private:
    const List* list_ = nullptr;
    difference_type at_ = 0;
};

// Whether a list of a run table holds the entries of a copy, in the same order.
template <class List, class Copy>
bool SameEntries(const List& list, const Copy& copy) {
    if (copy.size() != list.size()) return false;
    for (size_t i = 0; i < copy.size(); ++i)
        if (list[i] != copy[i]) return false;
    return true;
}

class RunTable::PositionList {
public:
    using value_type = uint32_t;
    using const_iterator = RunTableIterator<PositionList, uint32_t>;
    using iterator = const_iterator;

    explicit PositionList(const RunTable& table) : table_(&table) {}
    size_t size() const { return table_->count_ + 1; }
    uint32_t operator[](size_t i) const { return i < table_->count_ ? table_->RunRef(i).start : table_->end_; }
    uint32_t back() const { return table_->end_; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, static_cast<std::ptrdiff_t>(size())); }
    // A copy that stays as it is while the table changes.
    operator Positions() const { return Positions(begin(), end()); }
    bool operator==(const Positions& positions) const { return SameEntries(*this, positions); }

private:
    const RunTable* table_;
};

class RunTable::BlockList {
public:
    using value_type = const PropertyBlock*;
    using const_iterator = RunTableIterator<BlockList, const PropertyBlock*>;
    using iterator = const_iterator;

    explicit BlockList(const RunTable& table) : table_(&table) {}
    size_t size() const { return table_->count_; }
    bool empty() const { return table_->count_ == 0; }
    const PropertyBlock* operator[](size_t i) const { return table_->Block(i); }
    // Raises std::out_of_range past the last run.
    const PropertyBlock* at(size_t i) const {
        if (i >= size()) throw std::out_of_range("RunTable::BlockList::at");
        return table_->Block(i);
    }
    const PropertyBlock* back() const { return table_->Block(table_->count_ - 1); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, static_cast<std::ptrdiff_t>(size())); }
    bool operator==(const Blocks& blocks) const { return SameEntries(*this, blocks); }

private:
    const RunTable* table_;
};

inline RunTable::PositionList RunTable::positions() const { return PositionList(*this); }
inline RunTable::BlockList RunTable::props() const { return BlockList(*this); }

}  // namespace txio

#endif
