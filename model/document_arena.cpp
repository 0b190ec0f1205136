#include "model/document_arena.h"

namespace txio {

namespace {
constexpr size_t RoundUp(size_t size) {
    return (size + DocumentArena::kAlignment - 1) & ~(DocumentArena::kAlignment - 1);
}
}  // namespace

void* DocumentArena::Allocate(size_t size) {
    size = RoundUp(size);
    if (static_cast<size_t>(top_ - base_) >= size) {
        top_ -= size;
        return top_;
    }
    if (size >= kBlockPayload) {
        // A block of its own, behind the current block, which keeps its room.
        auto* block = static_cast<char*>(::operator new(size + kLinkSize));
        if (base_ != nullptr) {
            char* current = base_ - kLinkSize;
            LinkOf(block) = LinkOf(current);
            LinkOf(current) = block;
        } else {
            LinkOf(block) = nullptr;
            base_ = top_ = block + kLinkSize;
        }
        return block + kLinkSize;
    }
    auto* block = static_cast<char*>(::operator new(kBlockSize));
    LinkOf(block) = base_ == nullptr ? nullptr : base_ - kLinkSize;
    base_ = block + kLinkSize;
    top_ = block + kBlockSize;
    top_ -= size;
    return top_;
}

void* DocumentArena::AllocateWithCleanup(size_t size, Cleanup cleanup) {
    auto* record = static_cast<CleanupRecord*>(Allocate(RoundUp(size) + kCleanupRecordSize));
    record->previous = cleanups_;
    record->function = cleanup;
    cleanups_ = record;
    return reinterpret_cast<char*>(record) + kCleanupRecordSize;
}

void DocumentArena::Reset() {
    // Callbacks run before any block is freed, so they may read any record of the arena.
    while (cleanups_ != nullptr) {
        CleanupRecord* record = cleanups_;
        record->function(reinterpret_cast<char*>(record) + kCleanupRecordSize);
        cleanups_ = record->previous;
    }
    char* block = base_ == nullptr ? nullptr : base_ - kLinkSize;
    while (block != nullptr) {
        char* next = LinkOf(block);
        ::operator delete(block);
        block = next;
    }
    base_ = top_ = nullptr;
}

size_t DocumentArena::BlockCount() const {
    size_t n = 0;
    for (char* block = base_ == nullptr ? nullptr : base_ - kLinkSize; block != nullptr; block = LinkOf(block)) ++n;
    return n;
}

}  // namespace txio
