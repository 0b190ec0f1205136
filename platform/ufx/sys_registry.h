// The foundation kit's registry object: keys of the system registry named by their path, created,
// opened, closed, deleted and given their default value through the table below. It works on the store of
// txioapi/win/registry.h.
#ifndef TXIO_PLATFORM_UFX_SYS_REGISTRY_H
#define TXIO_PLATFORM_UFX_SYS_REGISTRY_H

#include <string>
#include <vector>

#include "txioapi/win/registry.h"

namespace ufx {

// A key named by its path below the object's root; the object owns it until its release.
struct XRegKeyRef;

// The table of the registry object, slot by slot.
struct XSysRegistry {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) = 0;  // 0: E_NOINTERFACE
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;                                   // 1
    virtual ULONG STDMETHODCALLTYPE Release() = 0;                                  // 2
    virtual XRegKeyRef* STDMETHODCALLTYPE Key(LPCWSTR path) = 0;                    // 3: null for a null path
    virtual LONG STDMETHODCALLTYPE CreateKey(XRegKeyRef* key, HKEY* handle) = 0;    // 4: creates or opens
    virtual LONG STDMETHODCALLTYPE OpenKey(XRegKeyRef* key, HKEY* handle) = 0;      // 5: an existing key only
    virtual LONG STDMETHODCALLTYPE CloseKey(HKEY handle) = 0;                       // 6
    virtual LONG STDMETHODCALLTYPE DeleteKey(XRegKeyRef* key) = 0;                  // 7
    virtual LONG STDMETHODCALLTYPE SetValue(HKEY handle, LPCWSTR name,
                                            LPCWSTR value) = 0;  // 8: null name: the default value
protected:
    ~XSysRegistry() = default;
};

// Test hook: while set, every registry object writes its calls into the trace ("create PATH", "open
// PATH", "set PATH=VALUE", "close PATH", "delete PATH", "release", in UTF-8) and fails where it says.
struct XSysRegistryTrace {
    bool failCreation = false;  // _XCreateSysRegistry fails
    int failCreateAt = 0;       // the n-th CreateKey from now (1 the next) fails; 0 none
    int failDeleteAt = 0;       // the n-th DeleteKey from now fails; 0 none
    int failSetAt = 0;          // the n-th SetValue from now fails; 0 none
    std::vector<std::string> calls;
};
void SetSysRegistryTrace(XSysRegistryTrace* trace);

}  // namespace ufx

extern "C" {
// A registry object over the root key (HKEY_CLASSES_ROOT; reserved is 0), with one reference. A negative
// result, and null, for another root or when the object cannot be made.
HRESULT _XCreateSysRegistry(HKEY root, DWORD reserved, ufx::XSysRegistry** out);
}

#endif
