// The UTF-16 text of one story, in pages of 256 units. A page holds its units one byte each while every one
// of them lies below 0x100 (the text of Latin scripts, mostly: half the memory to fill and to read again),
// and two bytes each once one does not: the page is then widened, copied into a page of twice the size. The
// pages come from the document's slab pool when the story has one (a narrow page is half a block, a wide
// page a block), else from the heap. A page moves only when it is widened.
#ifndef TXIO_MODEL_STORY_TEXT_BUFFER_H
#define TXIO_MODEL_STORY_TEXT_BUFFER_H

#include <cstdint>
#include <cstring>

#include "model/slab_pool.h"
#include "platform/binary/unit_codec.h"
#include "txioapi/win/types.h"

namespace txio {

class StoryTextBuffer {
public:
    static constexpr uint32_t kPageUnits = 256;
    static constexpr uint32_t kPageShift = 8;

    // One page as it is held: its units one byte each (narrow) or as UTF-16 units (wide); the other
    // pointer is null.
    struct PageView {
        const uint8_t* narrow;
        const WCHAR* wide;
        uint32_t count;  // the units on the page
    };

    StoryTextBuffer() = default;
    explicit StoryTextBuffer(SlabPool* pool) : pool_(pool) {}
    StoryTextBuffer(const StoryTextBuffer&) = delete;
    StoryTextBuffer& operator=(const StoryTextBuffer&) = delete;
    ~StoryTextBuffer() {
        Free();
        CountInto(nullptr);
    }

    void Append(WCHAR unit);
    void AppendUnits(const WCHAR* units, uint32_t n) {
        // Most appends are a few units into a page with room: copied inline, without a call.
        if (n <= kInlineUnits) {
            const size_t room = static_cast<size_t>(pageEnd_ - cursor_);
            if (!wide_) {
                if (n <= room && NarrowFewUnits(cursor_, units, n)) {
                    Advance(n, n);
                    return;
                }
            } else if (2 * size_t{n} <= room) {
                CopyFew(cursor_, units, n);
                Advance(n, 2 * n);
                return;
            }
        }
        AppendAcrossPages(units, n);
    }
    // Takes back the last unit; a page left empty is freed. Nothing happens to an empty story.
    void RemoveLast();
    // Frees every page and the page table.
    void Free();
    // Keeps *total up to date with this text from now on: its units are added now, every later change
    // of the count goes there too (a running total of several texts; null stops it).
    void CountInto(uint64_t* total) {
        if (total_ != nullptr) *total_ -= count_;
        total_ = total;
        if (total_ != nullptr) *total_ += count_;
    }

    uint32_t count() const { return count_; }
    uint32_t pageCapacity() const { return pageCapacity_; }
    // Number of pages currently allocated.
    uint32_t pageCount() const { return (count_ + kPageUnits - 1) >> kPageShift; }
    // Page index (below pageCount()).
    PageView Page(uint32_t index) const {
        const uint32_t first = index << kPageShift;
        const uint32_t n = count_ - first < kPageUnits ? count_ - first : kPageUnits;
        const uintptr_t entry = Entry(index);
        if (IsWide(entry)) return PageView{nullptr, reinterpret_cast<const WCHAR*>(Address(entry)), n};
        return PageView{Address(entry), nullptr, n};
    }
    // Asks for page index (below pageCount()) to be brought into the cache: a pass over the pages reads a
    // page ahead of where it stands, whose lines lie apart from the pages before it in memory.
    void PrefetchPage(uint32_t index) const {
        const uintptr_t entry = Entry(index);
        const uint8_t* page = Address(entry);
        const size_t bytes = IsWide(entry) ? kPageUnits * sizeof(WCHAR) : kPageUnits;
        for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(page + line);
    }
    // The unit at position p (p < count()).
    WCHAR At(uint32_t p) const {
        const uintptr_t entry = Entry(p >> kPageShift);
        const uint32_t k = p & (kPageUnits - 1);
        if (IsWide(entry)) return reinterpret_cast<const WCHAR*>(Address(entry))[k];
        return Address(entry)[k];
    }
    // Changes the unit at position p (p < count()); a unit of two bytes widens a narrow page.
    void Set(uint32_t p, WCHAR unit);
    // The last unit, or 0 for an empty story.
    WCHAR Last() const { return count_ == 0 ? WCHAR(0) : At(count_ - 1); }
    // Copies n units from position p into out.
    void CopyOut(uint32_t p, uint32_t n, WCHAR* out) const;

private:
    static_assert(kPageUnits * sizeof(WCHAR) == SlabPool::kBlockSize, "a wide text page is one slab block");
    static_assert(kPageUnits == SlabPool::kHalfSize, "a narrow text page is half a slab block");
    static constexpr uint32_t kInlineUnits = 16;
    static_assert(kInlineUnits <= kNarrowFewUnits, "an inline append narrows its units in one call");

    // A page table entry is the page's address, with the low bit set for a wide page.
    uintptr_t Entry(uint32_t index) const { return reinterpret_cast<uintptr_t>(pages_[index]); }
    static bool IsWide(uintptr_t entry) { return (entry & 1) != 0; }
    static uint8_t* Address(uintptr_t entry) { return reinterpret_cast<uint8_t*>(entry & ~uintptr_t{1}); }

    void Advance(uint32_t units, size_t bytes) {
        cursor_ += bytes;
        count_ += units;
        if (total_ != nullptr) *total_ += units;
    }
    // Copies n <= kInlineUnits units: those before the last with two overlapping moves of a fixed size, the
    // last alone (as NarrowFewUnits reads it).
    static void CopyFew(uint8_t* to, const WCHAR* from, uint32_t n) {
        if (n == 0) return;
        const WCHAR last = from[n - 1];
        const auto* s = reinterpret_cast<const unsigned char*>(from);
        const size_t bytes = size_t(n - 1) * sizeof(WCHAR);
        if (bytes >= 16) {
            std::memcpy(to, s, 16);
            std::memcpy(to + bytes - 16, s + bytes - 16, 16);
        } else if (bytes >= 8) {
            std::memcpy(to, s, 8);
            std::memcpy(to + bytes - 8, s + bytes - 8, 8);
        } else if (bytes >= 4) {
            std::memcpy(to, s, 4);
            std::memcpy(to + bytes - 4, s + bytes - 4, 4);
        } else if (bytes != 0) {
            std::memcpy(to, s, 2);
        }
        std::memcpy(to + bytes, &last, sizeof last);
    }
    void AppendAcrossPages(const WCHAR* units, uint32_t n);
    // A new narrow last page.
    void NewPage();
    // Moves the narrow page index into a wide page of its own.
    void Widen(uint32_t index);
    void FreePage(uintptr_t entry);

    uint8_t* cursor_ = nullptr;   // where the next unit goes, inside the last page
    uint8_t* pageEnd_ = nullptr;  // end of the last page
    bool wide_ = false;           // the last page holds two bytes a unit
    void** pages_ = nullptr;      // the page table
    uint32_t count_ = 0;
    uint32_t pageCapacity_ = 0;
    uint64_t* total_ = nullptr;  // the running total this text counts into, or null
    SlabPool* pool_ = nullptr;   // where the pages come from, or null for the heap
};

}  // namespace txio

#endif
