/* Kernel services: global memory, module loading, times, errors and code-page conversion. */
#ifndef TXIOAPI_WIN_KERNEL_H
#define TXIOAPI_WIN_KERNEL_H

#include "txioapi/win/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

typedef intptr_t (*FARPROC)(void);

TXIO_BEGIN_EXTERN_C

/* Global memory blocks. A block keeps its exact requested size; GlobalLock returns its first byte and
 * counts locks, GlobalUnlock returns non-zero while a lock remains. Every block is moveable: GlobalReAlloc
 * keeps the handle, and may move the memory when it grows the block, locked or not (a pointer from an
 * earlier GlobalLock is then stale: lock again); a change that does not grow a locked block leaves its
 * memory where it is. A handle that this layer did not make, or one already freed, is refused (null
 * pointer, size 0, ERROR_INVALID_HANDLE). */
TXIO_EXPORT HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
TXIO_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
TXIO_EXPORT LPVOID GlobalLock(HGLOBAL hMem);
TXIO_EXPORT BOOL GlobalUnlock(HGLOBAL hMem);
TXIO_EXPORT SIZE_T GlobalSize(HGLOBAL hMem);
TXIO_EXPORT HGLOBAL GlobalFree(HGLOBAL hMem);

TXIO_EXPORT DWORD GetLastError(void);
TXIO_EXPORT void SetLastError(DWORD dwErrCode);
TXIO_EXPORT BOOL DisableThreadLibraryCalls(HMODULE hLibModule);
TXIO_EXPORT DWORD GetTickCount(void);
TXIO_EXPORT DWORD GetVersion(void);

TXIO_EXPORT HMODULE LoadLibraryA(LPCSTR lpLibFileName);
TXIO_EXPORT FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
TXIO_EXPORT BOOL FreeLibrary(HMODULE hLibModule);
TXIO_EXPORT DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

TXIO_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
TXIO_EXPORT BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime);
TXIO_EXPORT void GetSystemTime(SYSTEMTIME* lpSystemTime);
TXIO_EXPORT void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime);

/* Code pages: CP_UTF8, CP_ACP (also by its number 1252), which is Windows-1252, and the other Windows,
 * East Asian, Macintosh, DOS, KOI8, ASCII and ISO 8859 pages that documents name (see code_page.cpp for
 * the list); any other page fails with ERROR_INVALID_PARAMETER. A character that the page lacks becomes
 * the default character ('?' unless given); an invalid byte sequence becomes U+FFFD (the C1 control of
 * the same value for a byte a single-byte Windows page leaves undefined), or fails the call with
 * ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS. A buffer too small receives nothing: 0 with
 * ERROR_INSUFFICIENT_BUFFER. */
TXIO_EXPORT int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                    LPWSTR lpWideCharStr, int cchWideChar);
TXIO_EXPORT int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                    LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                    BOOL* lpUsedDefaultChar);

TXIO_END_EXTERN_C

#endif
