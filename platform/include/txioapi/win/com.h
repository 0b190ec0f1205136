/* The component object basics: IUnknown, task memory and GUID services. */
#ifndef TXIOAPI_WIN_COM_H
#define TXIOAPI_WIN_COM_H

#include "txioapi/win/types.h"

TXIO_DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(GUID_NULL, 0x00000000, 0x0000, 0x0000, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00);

#ifdef __cplusplus
/* Every interface is a class of pure virtual methods and nothing else, so that its table holds exactly
 * its methods in declaration order after those of its base (no destructor slot). */
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;
};
#endif

TXIO_BEGIN_EXTERN_C

TXIO_EXPORT void* CoTaskMemAlloc(SIZE_T cb);
TXIO_EXPORT void* CoTaskMemRealloc(void* pv, SIZE_T cb);
TXIO_EXPORT void CoTaskMemFree(void* pv);

/* A random version-4 GUID. */
TXIO_EXPORT HRESULT CoCreateGuid(GUID* pguid);
/* Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its terminator (39 units); returns the units
 * written including the terminator, or 0 when cchMax is too small. */
TXIO_EXPORT int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

/* Test hook: with a non-zero seed, CoCreateGuid draws from a reproducible sequence started at that
 * seed; with 0 it returns to the system's random source. */
TXIO_EXPORT void TxioPlatformSeedGuids(uint64_t seed);

TXIO_END_EXTERN_C

#endif
