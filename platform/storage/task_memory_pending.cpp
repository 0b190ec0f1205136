// Task memory until the platform layer's own allocator lands: plain heap blocks.
#include <cstdlib>

#include "txioapi/win/com.h"

void* CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void CoTaskMemFree(void* pv) { std::free(pv); }
