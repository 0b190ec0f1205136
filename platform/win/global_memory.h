// What the library's own compound files in memory need of global memory blocks beyond the system's calls.
#ifndef TXIO_PLATFORM_WIN_GLOBAL_MEMORY_H
#define TXIO_PLATFORM_WIN_GLOBAL_MEMORY_H

#include "txioapi/win/kernel.h"

namespace txio::win {

// Exchanges the memory of two blocks (bytes, sizes and room) without copying it; each handle stays what
// its holder knows. False, with nothing changed, when either is not a live block, when they are the same
// block or when either is locked (a pointer handed out would change its block).
bool ExchangeGlobalMemory(HGLOBAL a, HGLOBAL b);

}  // namespace txio::win

#endif
