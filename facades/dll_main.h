// The library's entry point with its Windows signature. On Linux the dynamic linker has no such call, so
// a constructor of the library calls it once at load with DLL_PROCESS_ATTACH and the module handle (an
// address inside the library, which the kernel stand-ins accept as its handle), and a destructor calls
// it with DLL_PROCESS_DETACH at unload.
#ifndef TXIO_FACADES_DLL_MAIN_H
#define TXIO_FACADES_DLL_MAIN_H

#include "txioapi/win/types.h"

TXIO_WINAPI BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

namespace txio {
// The module handle that DllMain recorded, or null before the first call.
HINSTANCE ModuleHandle();
}  // namespace txio

#endif
