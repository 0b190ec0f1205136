#include "model/story_text_buffer.h"

#include <algorithm>
#include <cstring>

namespace txio {

void StoryTextBuffer::NewPage() {
    const uint32_t index = count_ >> kPageShift;
    ReservePageEntry(pages_, pageCapacity_, index);
    pages_[index] = pool_ != nullptr ? static_cast<WCHAR*>(pool_->Take()) : new WCHAR[kPageUnits];
    cursor_ = pages_[index];
    pageEnd_ = cursor_ + kPageUnits;
}

void StoryTextBuffer::FreePage(WCHAR* page) {
    if (pool_ != nullptr) {
        pool_->Give(page);
    } else {
        delete[] page;
    }
}

void StoryTextBuffer::Append(WCHAR unit) {
    if (cursor_ == pageEnd_) NewPage();
    *cursor_++ = unit;
    ++count_;
    if (total_ != nullptr) ++*total_;
}

void StoryTextBuffer::AppendAcrossPages(const WCHAR* units, uint32_t n) {
    while (n != 0) {
        if (cursor_ == pageEnd_) NewPage();
        const uint32_t share = std::min<uint32_t>(n, static_cast<uint32_t>(pageEnd_ - cursor_));
        std::memcpy(cursor_, units, share * sizeof(WCHAR));
        cursor_ += share;
        count_ += share;
        if (total_ != nullptr) *total_ += share;
        units += share;
        n -= share;
    }
}

void StoryTextBuffer::RemoveLast() {
    if (count_ == 0) return;
    --count_;
    if (total_ != nullptr) --*total_;
    --cursor_;
    const uint32_t index = count_ >> kPageShift;
    if (cursor_ == pages_[index]) {
        FreePage(pages_[index]);
        pages_[index] = nullptr;
        if (index == 0) {
            cursor_ = pageEnd_ = nullptr;
        } else {
            cursor_ = pageEnd_ = pages_[index - 1] + kPageUnits;
        }
    }
}

void StoryTextBuffer::Free() {
    if (pages_ == nullptr) return;
    const uint32_t n = pageCount();
    for (uint32_t i = 0; i < n; ++i) FreePage(pages_[i]);
    delete[] pages_;
    pages_ = nullptr;
    cursor_ = pageEnd_ = nullptr;
    if (total_ != nullptr) *total_ -= count_;
    count_ = 0;
    pageCapacity_ = 0;
}

void StoryTextBuffer::CopyOut(uint32_t p, uint32_t n, WCHAR* out) const {
    while (n != 0) {
        const uint32_t offset = p & (kPageUnits - 1);
        const uint32_t share = std::min<uint32_t>(n, kPageUnits - offset);
        std::memcpy(out, pages_[p >> kPageShift] + offset, share * sizeof(WCHAR));
        out += share;
        p += share;
        n -= share;
    }
}

}  // namespace txio
