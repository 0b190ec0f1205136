// The block allocator of a document's records.
//
// Records are never freed one by one: the whole arena is released at once when the document ends. Blocks
// are 2048-byte heap allocations filled from their end downward; a request too large for an ordinary
// block gets a block of its own, linked behind the current one so that the current block keeps its free
// room. A record may register a cleanup callback that Reset runs, newest first, before any block is freed.
//
// Every block starts with a link to the next older block. On a 64-bit build the link is a pointer, and
// every request is rounded up to kAlignment so that records holding pointers stay naturally aligned; the
// thresholds below follow from those two widths.
#ifndef TXIO_MODEL_DOCUMENT_ARENA_H
#define TXIO_MODEL_DOCUMENT_ARENA_H

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace txio {

class DocumentArena {
public:
    using Cleanup = void (*)(void* payload);

    static constexpr size_t kBlockSize = 2048;
    static constexpr size_t kAlignment = 8;
    static constexpr size_t kLinkSize = (sizeof(void*) + kAlignment - 1) / kAlignment * kAlignment;
    // Usable bytes of an ordinary block; a rounded request of this size or more gets a block of its own.
    static constexpr size_t kBlockPayload = kBlockSize - kLinkSize;
    // The record {previous cleanup, function} placed directly before a payload that has a cleanup.
    static constexpr size_t kCleanupRecordSize = 2 * sizeof(void*);

    DocumentArena() = default;
    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;
    ~DocumentArena() { Reset(); }

    // size bytes, contents undefined, aligned to kAlignment. Raises std::bad_alloc when the heap fails.
    void* Allocate(size_t size);
    // size bytes whose cleanup runs at Reset with their address.
    void* AllocateWithCleanup(size_t size, Cleanup cleanup);
    // Runs every cleanup, newest first, then frees every block; the arena is empty afterwards.
    void Reset();

    // Constructs a T in the arena. A type that needs destruction is destroyed by Reset.
    template <class T, class... Args>
    T* New(Args&&... args) {
        static_assert(alignof(T) <= kAlignment, "arena records are aligned to kAlignment");
        if constexpr (std::is_trivially_destructible_v<T>) {
            return ::new (Allocate(sizeof(T))) T(std::forward<Args>(args)...);
        } else {
            void* p = AllocateWithCleanup(sizeof(T), [](void* q) { static_cast<T*>(q)->~T(); });
            return ::new (p) T(std::forward<Args>(args)...);
        }
    }

    bool empty() const { return base_ == nullptr; }
    // Free room of the current block.
    size_t FreeRoom() const { return static_cast<size_t>(top_ - base_); }
    // Number of blocks in the chain (for diagnostics and tests).
    size_t BlockCount() const;
    // Start of the current block (its link word), or null.
    const void* CurrentBlock() const { return base_ == nullptr ? nullptr : base_ - kLinkSize; }

private:
    struct CleanupRecord {
        CleanupRecord* previous;
        Cleanup function;
    };
    static_assert(sizeof(CleanupRecord) == kCleanupRecordSize, "cleanup record layout");

    static char*& LinkOf(char* block) { return *reinterpret_cast<char**>(block); }

    char* base_ = nullptr;  // first payload byte of the current block; null without a block
    char* top_ = nullptr;   // allocation pointer, moving down toward base_
    CleanupRecord* cleanups_ = nullptr;
};

}  // namespace txio

#endif
