// The in-process server front: the four entry points a COM client calls, the static class factory of the
// writer class CTxioFileWriter, and the registration of that class under HKEY_CLASSES_ROOT.
#ifndef TXIO_SERVER_INPROC_SERVER_H
#define TXIO_SERVER_INPROC_SERVER_H

#include "platform/ufx/fake_unknown.h"
#include "txioapi/win/com.h"

TXIO_WINAPI HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
TXIO_WINAPI HRESULT STDAPICALLTYPE DllCanUnloadNow(void);
TXIO_WINAPI HRESULT STDAPICALLTYPE DllRegisterServer(void);
TXIO_WINAPI HRESULT STDAPICALLTYPE DllUnregisterServer(void);

namespace txio {

// The class factory of CTxioFileWriter: one uncounted object (AddRef answers 2, Release 1) that lives
// until the library is unloaded.
class CTxioClassFactory final : public ufx::KFakeUnknown<IClassFactory> {
public:
    // IUnknown and IClassFactory: the factory with a reference; anything else E_NOINTERFACE and null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // A new writer asked for riid; the caller holds its only reference.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    static CTxioClassFactory& Instance();
};

// The library's own file, with forward slashes in place of backslashes, read once and kept; null when the
// system cannot give it whole.
const WCHAR* GetModuleFilePath();

}  // namespace txio

#endif
