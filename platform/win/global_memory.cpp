// Global memory blocks: handles to heap blocks of an exact size with a lock count.
//
// Handles are checked against the set of live blocks, so a stale or foreign handle is refused instead of
// being dereferenced. A block's size is what it was last given; its memory may be larger. A block that
// grows (GlobalReAlloc to a larger size) takes half as much again as it needs, up to kMostSlack more, so
// that a block grown by a little at a time (a stream or lock bytes written to its end) is copied a few
// times in all rather than at every step; a block that shrinks to a quarter of its memory or less gives
// the rest back, unless it is locked: a block moves only when it grows beyond its memory, so that a
// holder's pointer stays good across any size change but such a growth.
#include "platform/win/global_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>

namespace {

struct GlobalBlock {
    size_t size = 0;
    size_t capacity = 0;  // the bytes data holds, size or more (at least one)
    unsigned locks = 0;
    unsigned char* data = nullptr;
};

constexpr size_t kMostSlack = size_t(64) << 20;

std::mutex& registry_mutex() {
    static std::mutex m;
    return m;
}

std::unordered_set<GlobalBlock*>& registry() {
    static auto* live = new std::unordered_set<GlobalBlock*>();  // outlives every static destructor
    return *live;
}

GlobalBlock* lookup(HGLOBAL h) {
    auto* b = static_cast<GlobalBlock*>(h);
    if (b == nullptr || registry().count(b) == 0) return nullptr;
    return b;
}

// A zero-length block still owns one byte so that its lock returns a usable, distinct pointer.
unsigned char* allocate_bytes(size_t n, bool zero) {
    size_t want = n == 0 ? 1 : n;
    void* p = zero ? std::calloc(want, 1) : std::malloc(want);
    return static_cast<unsigned char*>(p);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    auto* data = allocate_bytes(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* b = new (std::nothrow) GlobalBlock();
    if (b == nullptr) {
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    b->size = dwBytes;
    b->capacity = dwBytes == 0 ? 1 : dwBytes;
    b->data = data;
    try {
        std::lock_guard<std::mutex> g(registry_mutex());
        registry().insert(b);
    } catch (...) {
        std::free(data);
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return b;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    std::lock_guard<std::mutex> g(registry_mutex());
    GlobalBlock* b = lookup(hMem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const size_t want = dwBytes == 0 ? 1 : dwBytes;
    size_t capacity = b->capacity;
    if (want > capacity) {
        const size_t slack = std::min(want / 2, kMostSlack);
        capacity = want + std::min(slack, SIZE_MAX - want);
    } else if (want <= capacity / 4 && b->locks == 0) {
        capacity = want;
    }
    if (capacity != b->capacity) {
        auto* data = static_cast<unsigned char*>(std::realloc(b->data, capacity));
        if (data == nullptr && capacity > want) {  // no room for the slack: the size alone
            capacity = want;
            data = static_cast<unsigned char*>(std::realloc(b->data, capacity));
        }
        if (data == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        b->data = data;
        b->capacity = capacity;
    }
    if ((uFlags & GMEM_ZEROINIT) != 0 && dwBytes > b->size) std::memset(b->data + b->size, 0, dwBytes - b->size);
    b->size = dwBytes;
    return b;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    std::lock_guard<std::mutex> g(registry_mutex());
    GlobalBlock* b = lookup(hMem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    std::lock_guard<std::mutex> g(registry_mutex());
    GlobalBlock* b = lookup(hMem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (b->locks > 0) --b->locks;
    SetLastError(ERROR_SUCCESS);
    return b->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    std::lock_guard<std::mutex> g(registry_mutex());
    GlobalBlock* b = lookup(hMem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->size;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr) return nullptr;
    std::lock_guard<std::mutex> g(registry_mutex());
    GlobalBlock* b = lookup(hMem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    registry().erase(b);
    std::free(b->data);
    delete b;
    return nullptr;
}

namespace txio::win {

bool ExchangeGlobalMemory(HGLOBAL a, HGLOBAL b) {
    std::lock_guard<std::mutex> g(registry_mutex());
    GlobalBlock* x = lookup(a);
    GlobalBlock* y = lookup(b);
    if (x == nullptr || y == nullptr || x == y || x->locks > 0 || y->locks > 0) return false;
    std::swap(x->data, y->data);
    std::swap(x->size, y->size);
    std::swap(x->capacity, y->capacity);
    return true;
}

}  // namespace txio::win
