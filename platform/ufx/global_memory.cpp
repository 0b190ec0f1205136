// Global memory blocks of the foundation kit, over the platform's global memory.
#include "platform/ufx/ufx12.h"

HGLOBAL _XGblAlloc(UINT flags, SIZE_T size) { return GlobalAlloc(flags, size); }

void* _XGblLock(HGLOBAL h) { return GlobalLock(h); }

BOOL _XGblUnlock(HGLOBAL h) { return GlobalUnlock(h); }

SIZE_T _XGblSize(HGLOBAL h) { return GlobalSize(h); }

HGLOBAL _XGblFree(HGLOBAL h) { return GlobalFree(h); }
