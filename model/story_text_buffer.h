// The UTF-16 text of one story, in pages of 256 units that never move once written. The pages come from the
// document's slab pool when the story has one (a page is one block), else from the heap.
#ifndef TXIO_MODEL_STORY_TEXT_BUFFER_H
#define TXIO_MODEL_STORY_TEXT_BUFFER_H

#include <cstdint>
#include <cstring>

#include "model/slab_pool.h"
#include "txioapi/win/types.h"

namespace txio {

class StoryTextBuffer {
public:
    static constexpr uint32_t kPageUnits = 256;
    static constexpr uint32_t kPageShift = 8;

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
        if (n <= kInlineUnits && n <= static_cast<uint32_t>(pageEnd_ - cursor_)) {
            CopyFew(cursor_, units, n);
            cursor_ += n;
            count_ += n;
            if (total_ != nullptr) *total_ += n;
            return;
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
    // The unit at position p (p < count()).
    WCHAR At(uint32_t p) const { return pages_[p >> kPageShift][p & (kPageUnits - 1)]; }
    WCHAR* UnitAddress(uint32_t p) { return &pages_[p >> kPageShift][p & (kPageUnits - 1)]; }
    const WCHAR* UnitAddress(uint32_t p) const { return &pages_[p >> kPageShift][p & (kPageUnits - 1)]; }
    void Set(uint32_t p, WCHAR unit) { *UnitAddress(p) = unit; }
    // The last unit, or 0 for an empty story.
    WCHAR Last() const { return count_ == 0 ? WCHAR(0) : At(count_ - 1); }
    // Copies n units from position p into out.
    void CopyOut(uint32_t p, uint32_t n, WCHAR* out) const;

private:
    static_assert(kPageUnits * sizeof(WCHAR) == SlabPool::kBlockSize, "a text page is one slab block");
    static constexpr uint32_t kInlineUnits = 16;
    // Copies n <= kInlineUnits units with two overlapping moves of a fixed size.
    static void CopyFew(WCHAR* to, const WCHAR* from, uint32_t n) {
        auto* d = reinterpret_cast<unsigned char*>(to);
        const auto* s = reinterpret_cast<const unsigned char*>(from);
        const size_t bytes = size_t(n) * sizeof(WCHAR);
        if (bytes >= 16) {
            std::memcpy(d, s, 16);
            std::memcpy(d + bytes - 16, s + bytes - 16, 16);
        } else if (bytes >= 8) {
            std::memcpy(d, s, 8);
            std::memcpy(d + bytes - 8, s + bytes - 8, 8);
        } else if (bytes >= 4) {
            std::memcpy(d, s, 4);
            std::memcpy(d + bytes - 4, s + bytes - 4, 4);
        } else if (bytes != 0) {
            std::memcpy(d, s, 2);
        }
    }
    void AppendAcrossPages(const WCHAR* units, uint32_t n);
    void NewPage();
    void FreePage(WCHAR* page);

    WCHAR* cursor_ = nullptr;   // where the next unit goes, inside the last page
    WCHAR* pageEnd_ = nullptr;  // end of the last page
    WCHAR** pages_ = nullptr;   // the page table
    uint32_t count_ = 0;
    uint32_t pageCapacity_ = 0;
    uint64_t* total_ = nullptr;  // the running total this text counts into, or null
    SlabPool* pool_ = nullptr;   // where the pages come from, or null for the heap
};

}  // namespace txio

#endif
