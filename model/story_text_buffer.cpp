#include "model/story_text_buffer.h"

#include <algorithm>
#include <cstring>

namespace txio {

namespace {

constexpr size_t kNarrowPageBytes = StoryTextBuffer::kPageUnits;
constexpr size_t kWidePageBytes = StoryTextBuffer::kPageUnits * sizeof(WCHAR);

}  // namespace

void StoryTextBuffer::NewPage() {
    const uint32_t index = count_ >> kPageShift;
    ReservePageEntry(pages_, pageCapacity_, index);
    auto* page = static_cast<uint8_t*>(pool_ != nullptr ? pool_->TakeHalf() : new uint8_t[kNarrowPageBytes]);
    pages_[index] = page;
    cursor_ = page;
    pageEnd_ = page + kNarrowPageBytes;
    wide_ = false;
}

void StoryTextBuffer::Widen(uint32_t index) {
    const uintptr_t entry = Entry(index);
    if (IsWide(entry)) return;
    auto* page = static_cast<uint8_t*>(pool_ != nullptr ? pool_->Take() : new uint8_t[kWidePageBytes]);
    const uint32_t n = std::min(count_ - (index << kPageShift), kPageUnits);
    WidenUnits(reinterpret_cast<WCHAR*>(page), Address(entry), n);
    // The last page (the one the cursor stands in) goes on in two bytes a unit. It is told by its end, not
    // by the cursor: the cursor at the end of a full last page may be where another page of the pool begins.
    const bool last = !wide_ && pageEnd_ == Address(entry) + kNarrowPageBytes;
    FreePage(entry);
    pages_[index] = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(page) | 1);
    if (last) {
        cursor_ = page + 2 * size_t{n};
        pageEnd_ = page + kWidePageBytes;
        wide_ = true;
    }
}

void StoryTextBuffer::FreePage(uintptr_t entry) {
    uint8_t* page = Address(entry);
    if (pool_ != nullptr) {
        if (IsWide(entry)) {
            pool_->Give(page);
        } else {
            pool_->GiveHalf(page);
        }
    } else {
        delete[] page;
    }
}

void StoryTextBuffer::Append(WCHAR unit) { AppendUnits(&unit, 1); }

void StoryTextBuffer::AppendAcrossPages(const WCHAR* units, uint32_t n) {
    while (n != 0) {
        if (cursor_ == pageEnd_) NewPage();
        uint32_t done = 0;
        if (!wide_) {
            const uint32_t share = std::min<uint32_t>(n, static_cast<uint32_t>(pageEnd_ - cursor_));
            done = NarrowUnits(cursor_, units, share);
            Advance(done, done);
            // A unit of two bytes, with room left on the page for it: the page goes on wide.
            if (done < share) Widen(count_ >> kPageShift);
        } else {
            done = std::min<uint32_t>(n, static_cast<uint32_t>(pageEnd_ - cursor_) / 2);
            std::memcpy(cursor_, units, size_t{done} * sizeof(WCHAR));
            Advance(done, 2 * size_t{done});
        }
        units += done;
        n -= done;
    }
}

void StoryTextBuffer::Set(uint32_t p, WCHAR unit) {
    const uint32_t index = p >> kPageShift;
    if (unit > 0xFF) Widen(index);
    const uintptr_t entry = Entry(index);
    const uint32_t k = p & (kPageUnits - 1);
    if (IsWide(entry)) {
        reinterpret_cast<WCHAR*>(Address(entry))[k] = unit;
    } else {
        Address(entry)[k] = static_cast<uint8_t>(unit);
    }
}

void StoryTextBuffer::RemoveLast() {
    if (count_ == 0) return;
    --count_;
    if (total_ != nullptr) --*total_;
    cursor_ -= wide_ ? 2 : 1;
    const uint32_t index = count_ >> kPageShift;
    if (cursor_ != Address(Entry(index))) return;
    FreePage(Entry(index));
    pages_[index] = nullptr;
    if (index == 0) {
        cursor_ = pageEnd_ = nullptr;
        wide_ = false;
        return;
    }
    // The page before is full: the next unit opens a page of its own again.
    const uintptr_t before = Entry(index - 1);
    wide_ = IsWide(before);
    cursor_ = pageEnd_ = Address(before) + (wide_ ? kWidePageBytes : kNarrowPageBytes);
}

void StoryTextBuffer::Free() {
    if (pages_ == nullptr) return;
    const uint32_t n = pageCount();
    for (uint32_t i = 0; i < n; ++i) FreePage(Entry(i));
    delete[] pages_;
    pages_ = nullptr;
    cursor_ = pageEnd_ = nullptr;
    wide_ = false;
    if (total_ != nullptr) *total_ -= count_;
    count_ = 0;
    pageCapacity_ = 0;
}

void StoryTextBuffer::CopyOut(uint32_t p, uint32_t n, WCHAR* out) const {
    while (n != 0) {
        const uint32_t offset = p & (kPageUnits - 1);
        const uint32_t share = std::min<uint32_t>(n, kPageUnits - offset);
        const uintptr_t entry = Entry(p >> kPageShift);
        if (IsWide(entry)) {
            std::memcpy(out, Address(entry) + 2 * size_t{offset}, share * sizeof(WCHAR));
        } else {
            WidenUnits(out, Address(entry) + offset, share);
        }
        out += share;
        p += share;
        n -= share;
    }
}

}  // namespace txio
