// Task memory: the heap that out-parameters of the component model are allocated from.
#include "txioapi/win/com.h"

#include <cstdlib>

// A zero-byte request still gives a distinct block, so that success and failure stay distinguishable.
void* CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void* CoTaskMemRealloc(void* pv, SIZE_T cb) {
    if (pv == nullptr) return CoTaskMemAlloc(cb);
    if (cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb);
}

void CoTaskMemFree(void* pv) { std::free(pv); }
