/* Fixed-width Windows types, result codes and GUIDs for the Linux build.
 *
 * The library was designed for 32-bit Windows: HRESULT, LONG and ULONG are 32 bits, text is UTF-16 in
 * 16-bit units, and every structure that reaches a file is little-endian. These definitions keep those
 * widths on LP64, where `long` is 64 bits and `wchar_t` is 32 bits. This header is valid C and C++. */
#ifndef TXIOAPI_WIN_TYPES_H
#define TXIOAPI_WIN_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
#define TXIO_EXTERN_C extern "C"
#define TXIO_BEGIN_EXTERN_C extern "C" {
#define TXIO_END_EXTERN_C }
#else
#define TXIO_EXTERN_C extern
#define TXIO_BEGIN_EXTERN_C
#define TXIO_END_EXTERN_C
#endif

/* Functions of the platform stand-in library (libtxioplatform) and of libtxioapi that a host may call. */
#define TXIO_EXPORT __attribute__((visibility("default")))
#define TXIO_WINAPI TXIO_EXTERN_C TXIO_EXPORT

/* Calling-convention markers: the Linux ABI has one convention, so these are empty. */
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define WINAPI
#define CALLBACK

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t BOOL;
typedef uint8_t BOOLEAN;
typedef char CHAR;
typedef size_t SIZE_T;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef double DATE;
typedef int16_t VARIANT_BOOL;

#ifdef __cplusplus
typedef char16_t WCHAR;
#else
typedef uint16_t WCHAR;
#endif
typedef WCHAR OLECHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef OLECHAR* BSTR;

typedef void* HANDLE;
typedef void* HGLOBAL;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef void* HKEY;
typedef void* HDC;
typedef void* HWND;

#define TRUE 1
#define FALSE 0
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

typedef union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER;

typedef struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME;

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef GUID FMTID;

#ifdef __cplusplus
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const GUID& REFGUID;
typedef const FMTID& REFFMTID;
#else
typedef const IID* REFIID;
typedef const CLSID* REFCLSID;
typedef const GUID* REFGUID;
typedef const FMTID* REFFMTID;
#endif

/* A named GUID constant. Every id is defined in the header itself (an inline variable in C++, a static
 * constant in C), so a host needs no data symbol from the library to compare or pass an id. */
#ifdef __cplusplus
#define TXIO_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
#else
#define TXIO_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    static const GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
#endif

#ifdef __cplusplus
/* A GUID is 16 bytes without padding: compared as two 8-byte words (interface lookups are on hot paths). */
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    static_assert(sizeof(GUID) == 16, "a GUID has no padding");
    uint64_t x[2], y[2];
    memcpy(x, &a, sizeof x);
    memcpy(y, &b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
inline bool operator!=(const GUID& a, const GUID& b) { return !IsEqualGUID(a, b); }
#endif

/* Result codes. */
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define TXIO_HR(v) ((HRESULT)(uint32_t)(v))

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL TXIO_HR(0x80004001u)
#define E_NOINTERFACE TXIO_HR(0x80004002u)
#define E_POINTER TXIO_HR(0x80004003u)
#define E_ABORT TXIO_HR(0x80004004u)
#define E_FAIL TXIO_HR(0x80004005u)
#define E_UNEXPECTED TXIO_HR(0x8000FFFFu)
#define E_ACCESSDENIED TXIO_HR(0x80070005u)
#define E_HANDLE TXIO_HR(0x80070006u)
#define E_OUTOFMEMORY TXIO_HR(0x8007000Eu)
#define E_INVALIDARG TXIO_HR(0x80070057u)
#define CLASS_E_NOAGGREGATION TXIO_HR(0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE TXIO_HR(0x80040111u)
#define SELFREG_E_CLASS TXIO_HR(0x80040201u)

/* The Win32 error codes that the kernel stand-ins report through GetLastError. */
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NO_UNICODE_TRANSLATION 1113
/* A Windows error code as an HRESULT (facility 7), as Windows defines it. */
#define HRESULT_FROM_WIN32(x) ((HRESULT)(x) <= 0 ? (HRESULT)(x) : TXIO_HR(((uint32_t)(x)&0x0000FFFFu) | 0x80070000u))

#endif
