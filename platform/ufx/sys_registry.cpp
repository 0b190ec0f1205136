// The registry object over the store of txioapi/win/registry.h.
#include "platform/ufx/sys_registry.h"

#include <deque>
#include <map>
#include <new>

#include "platform/extensions/extensions.h"
#include "txioapi/win/kernel.h"

namespace ufx {

struct XRegKeyRef {
    std::u16string path;
};

namespace {

XSysRegistryTrace* g_trace = nullptr;

void trace(const std::string& call) {
    if (g_trace != nullptr) g_trace->calls.push_back(call);
}

// Counts down one of the trace's failures: true when this call is the one to fail.
bool fails_now(int XSysRegistryTrace::*counter) {
    if (g_trace == nullptr || g_trace->*counter == 0) return false;
    return --(g_trace->*counter) == 0;
}

class SysRegistry final : public XSysRegistry {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        if (ppv != nullptr) *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override {
        trace("release");
        ULONG left = --count_;
        if (left == 0) delete this;
        return left;
    }
    XRegKeyRef* STDMETHODCALLTYPE Key(LPCWSTR path) override {
        if (path == nullptr) return nullptr;
        keys_.push_back(XRegKeyRef{path});
        return &keys_.back();
    }
    LONG STDMETHODCALLTYPE CreateKey(XRegKeyRef* key, HKEY* handle) override {
        if (key == nullptr || handle == nullptr) return ERROR_INVALID_PARAMETER;
        *handle = nullptr;
        trace("create " + txio::Utf8Of(key->path));
        if (fails_now(&XSysRegistryTrace::failCreateAt)) return ERROR_ACCESS_DENIED;
        LONG r = RegCreateKeyW(HKEY_CLASSES_ROOT, key->path.c_str(), handle);
        if (r == ERROR_SUCCESS) paths_[*handle] = key->path;
        return r;
    }
    LONG STDMETHODCALLTYPE OpenKey(XRegKeyRef* key, HKEY* handle) override {
        if (key == nullptr || handle == nullptr) return ERROR_INVALID_PARAMETER;
        *handle = nullptr;
        trace("open " + txio::Utf8Of(key->path));
        LONG size = 0;
        if (LONG r = RegQueryValueW(HKEY_CLASSES_ROOT, key->path.c_str(), nullptr, &size); r != ERROR_SUCCESS) return r;
        LONG r = RegCreateKeyW(HKEY_CLASSES_ROOT, key->path.c_str(), handle);
        if (r == ERROR_SUCCESS) paths_[*handle] = key->path;
        return r;
    }
    LONG STDMETHODCALLTYPE CloseKey(HKEY handle) override {
        trace("close " + txio::Utf8Of(path_of(handle)));
        paths_.erase(handle);
        return RegCloseKey(handle);
    }
    LONG STDMETHODCALLTYPE DeleteKey(XRegKeyRef* key) override {
        if (key == nullptr) return ERROR_INVALID_PARAMETER;
        trace("delete " + txio::Utf8Of(key->path));
        if (fails_now(&XSysRegistryTrace::failDeleteAt)) return ERROR_ACCESS_DENIED;
        return RegDeleteKeyW(HKEY_CLASSES_ROOT, key->path.c_str());
    }
    LONG STDMETHODCALLTYPE SetValue(HKEY handle, LPCWSTR name, LPCWSTR value) override {
        if (value == nullptr) return ERROR_INVALID_PARAMETER;
        trace("set " + txio::Utf8Of(path_of(handle)) + "=" + txio::Utf8Of(value));
        // Only the default value is kept by the store.
        if (name != nullptr && name[0] != 0) return ERROR_INVALID_PARAMETER;
        if (fails_now(&XSysRegistryTrace::failSetAt)) return ERROR_ACCESS_DENIED;
        return RegSetValueW(handle, nullptr, REG_SZ, value, 0);
    }

private:
    ~SysRegistry() = default;

    std::u16string path_of(HKEY handle) const {
        auto it = paths_.find(handle);
        return it != paths_.end() ? it->second : std::u16string();
    }

    ULONG count_ = 1;
    std::deque<XRegKeyRef> keys_;  // a deque keeps the references handed out in place
    std::map<HKEY, std::u16string> paths_;
};

}  // namespace

void SetSysRegistryTrace(XSysRegistryTrace* trace) { g_trace = trace; }

}  // namespace ufx

HRESULT _XCreateSysRegistry(HKEY root, DWORD reserved, ufx::XSysRegistry** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (root != HKEY_CLASSES_ROOT || reserved != 0) return E_INVALIDARG;
    if (ufx::g_trace != nullptr && ufx::g_trace->failCreation) return E_FAIL;
    auto* registry = new (std::nothrow) ufx::SysRegistry();
    if (registry == nullptr) return E_OUTOFMEMORY;
    *out = registry;
    return S_OK;
}
