#include "model/slab_pool.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace txio {

namespace {

// The heap chunks double from 8 KB, so that a small document stays small; once they would reach 512 KB,
// each further chunk is a mapping of 2 MB, the size of a huge page on x86-64.
constexpr size_t kFirstChunk = 16 * SlabPool::kBlockSize;
constexpr size_t kLargestHeapChunk = size_t(256) << 10;
constexpr size_t kMappedChunk = size_t(2) << 20;

// kMappedChunk bytes aligned to their size, so that the kernel can back them with one huge page; null
// when the system gives no mapping.
void* MapAlignedChunk() {
    const size_t span = 2 * kMappedChunk;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kMappedChunk - 1) & ~(uintptr_t(kMappedChunk) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t tail = aligned + kMappedChunk;
    if (tail < start + span) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    void* chunk = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: where the system keeps huge pages off, the chunk is faulted in small pages as usual.
    madvise(chunk, kMappedChunk, MADV_HUGEPAGE);
#endif
    return chunk;
}

}  // namespace

void SlabPool::FreeChunk(const Chunk& chunk) {
    if (chunk.mapped) {
        munmap(chunk.base, chunk.size);
    } else {
        std::free(chunk.base);
    }
}

void SlabPool::Grow() {
    const size_t last = chunks_.empty() ? 0 : chunks_.back().size;
    Chunk chunk{nullptr, last == 0 ? kFirstChunk : 2 * last, false};
    if (chunk.size > kLargestHeapChunk) {
        chunk.size = kMappedChunk;
        chunk.base = MapAlignedChunk();
        chunk.mapped = chunk.base != nullptr;
    }
    if (chunk.base == nullptr) chunk.base = std::malloc(chunk.size);
    if (chunk.base == nullptr) throw std::bad_alloc();
    try {
        chunks_.push_back(chunk);  // the table doubles as it grows
    } catch (...) {
        FreeChunk(chunk);
        throw;
    }
    next_ = static_cast<char*>(chunk.base);
    end_ = next_ + chunk.size;
    reserved_ += chunk.size;
#ifdef TXIO_SLAB_POISON
    ASAN_POISON_MEMORY_REGION(chunk.base, chunk.size);
#endif
}

void SlabPool::Release() {
    for (const Chunk& chunk : chunks_) {
#ifdef TXIO_SLAB_POISON
        ASAN_UNPOISON_MEMORY_REGION(chunk.base, chunk.size);
#endif
        FreeChunk(chunk);
    }
    chunks_.clear();
    chunks_.shrink_to_fit();
    free_ = nullptr;
    freeHalves_ = nullptr;
    next_ = end_ = nullptr;
    reserved_ = 0;
    ending_ = false;
}

}  // namespace txio
