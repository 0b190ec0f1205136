// Fixed-size blocks for the bulk of a document's memory: the pages of the story texts and the nodes of the
// run tables; half blocks for the text pages of one byte a unit. A large document touches tens of megabytes of fresh
// memory while it is built, and taking that from the kernel a small page at a time costs more than building the
// document: the pool hands the blocks out of chunks that grow to 2 MB, and from there on each chunk is one aligned
// mapping that the kernel may back with a huge page. Blocks given back are reused; the chunks go back at Release (or
// with the pool): the heap chunks to the heap, the mapped ones to the system. Not thread-safe: one pool serves one
// document.
#ifndef TXIO_MODEL_SLAB_POOL_H
#define TXIO_MODEL_SLAB_POOL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TXIO_SLAB_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TXIO_SLAB_POISON 1
#endif
#endif
#ifdef TXIO_SLAB_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace txio {

class SlabPool {
public:
    static constexpr size_t kBlockSize = 512;
    static constexpr size_t kHalfSize = kBlockSize / 2;

    SlabPool() = default;
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;
    ~SlabPool() { Release(); }

    // A block of kBlockSize bytes, aligned for any scalar; its contents are unspecified. Throws
    // std::bad_alloc when the system has no memory left.
    void* Take() {
        if (free_ != nullptr) {
            FreeBlock* block = free_;
            Unpoison(block);
            free_ = block->next;
            return block;
        }
        if (next_ == end_) Grow();
        void* block = next_;
        next_ += kBlockSize;
        Unpoison(block);
        return block;
    }
    // Gives back a block that Take handed out. While the pool is ending (Ending), nothing is taken back:
    // the blocks go with their chunks at Release, and the block is not touched.
    void Give(void* block) {
        if (ending_) return;
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free_;
        free_ = b;
        Poison(block);
    }
    // Half a block (kHalfSize bytes, aligned as a block's start), unspecified contents: a block is split and
    // its other half kept for the next call. Throws std::bad_alloc as Take does.
    void* TakeHalf() {
        if (freeHalves_ != nullptr) {
            FreeBlock* half = freeHalves_;
            UnpoisonHalf(half);
            freeHalves_ = half->next;
            return half;
        }
        char* block = static_cast<char*>(Take());
        auto* other = reinterpret_cast<FreeBlock*>(block + kHalfSize);
        other->next = nullptr;
        freeHalves_ = other;
        PoisonHalf(other);
        return block;
    }
    // Gives back a half that TakeHalf handed out; it serves the next TakeHalf (halves are never joined
    // again). Nothing is taken back while the pool is ending.
    void GiveHalf(void* half) {
        if (ending_) return;
        auto* h = static_cast<FreeBlock*>(half);
        h->next = freeHalves_;
        freeHalves_ = h;
        PoisonHalf(half);
    }
    // The owners of the blocks are about to go, the pool with them (Release next): their blocks need not
    // come back one by one, each a write into memory long out of the cache.
    void Ending() { ending_ = true; }
    // Gives every chunk back; every block handed out is invalid from here on. The pool serves again.
    void Release();

    // Bytes held in chunks (handed out or not).
    size_t reserved() const { return reserved_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        void* base;
        size_t size;
        bool mapped;  // a mapping of its own, else from the heap
    };
    void Grow();
    static void FreeChunk(const Chunk& chunk);
    // Under the address sanitizer a block in the pool reads as freed memory, so that a use after Give
    // (or of a block never handed out) is reported as it is for the heap. The link of a free block is
    // written before it is poisoned and read after it is unpoisoned.
    static void Poison(void* block) {
#ifdef TXIO_SLAB_POISON
        ASAN_POISON_MEMORY_REGION(block, kBlockSize);
#else
        (void)block;
#endif
    }
    static void Unpoison(void* block) {
#ifdef TXIO_SLAB_POISON
        ASAN_UNPOISON_MEMORY_REGION(block, kBlockSize);
#else
        (void)block;
#endif
    }
    static void PoisonHalf(void* half) {
#ifdef TXIO_SLAB_POISON
        ASAN_POISON_MEMORY_REGION(half, kHalfSize);
#else
        (void)half;
#endif
    }
    static void UnpoisonHalf(void* half) {
#ifdef TXIO_SLAB_POISON
        ASAN_UNPOISON_MEMORY_REGION(half, kHalfSize);
#else
        (void)half;
#endif
    }

    std::vector<Chunk> chunks_;
    FreeBlock* free_ = nullptr;
    FreeBlock* freeHalves_ = nullptr;
    char* next_ = nullptr;  // the unused part of the newest chunk
    char* end_ = nullptr;
    size_t reserved_ = 0;
    bool ending_ = false;
};

// Makes room for entry index in the table of a paged container (the story texts, the run tables): the table
// grows to twice its size plus 16 entries (16, 48, 112, ...), the new entries null.
template <class Page>
void ReservePageEntry(Page**& pages, uint32_t& capacity, uint32_t index) {
    if (index < capacity) return;
    const uint32_t grown = 2 * capacity + 16;
    auto** table = new Page*[grown]();
    if (pages != nullptr) std::copy(pages, pages + capacity, table);
    delete[] pages;
    pages = table;
    capacity = grown;
}

// An allocator for standard containers whose node size is SlabPool::kBlockSize (a std::deque of 4- or
// 8-byte elements): allocations of exactly one block come from the pool, every other one (the deque's
// map) from the heap. A default-made allocator has no pool and takes everything from the heap.
template <class T>
class SlabAllocator {
public:
    using value_type = T;

    SlabAllocator() = default;
    explicit SlabAllocator(SlabPool* pool) : pool_(pool) {}
    template <class U>
    SlabAllocator(const SlabAllocator<U>& other) : pool_(other.pool()) {}

    T* allocate(size_t n) {
        if (pool_ != nullptr && n * sizeof(T) == SlabPool::kBlockSize) return static_cast<T*>(pool_->Take());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (pool_ != nullptr && n * sizeof(T) == SlabPool::kBlockSize) {
            pool_->Give(p);
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }

    SlabPool* pool() const { return pool_; }
    template <class U>
    bool operator==(const SlabAllocator<U>& other) const {
        return pool_ == other.pool();
    }
    template <class U>
    bool operator!=(const SlabAllocator<U>& other) const {
        return pool_ != other.pool();
    }

private:
    SlabPool* pool_ = nullptr;
};

}  // namespace txio

#endif
