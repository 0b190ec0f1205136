// The exported entry points of the document model: _txio_CreateDocument and DllMain.
#include <dlfcn.h>

#include <new>

#include "facades/dll_main.h"
#include "facades/document_builder.h"
#include "txioapi/win/kernel.h"

namespace {
// Keeps the library's own module handle and creates document facades. At load, AttachLibrary asks
// dladdr for the base address of the image holding its own code and passes it to DllMain, which
// stores it here for ModuleHandle; DetachLibrary passes the same handle back at unload. If dladdr
// fails, the handle is null.
HINSTANCE g_module = nullptr;

// The load-time call of DllMain (see dll_main.h).
__attribute__((constructor)) void AttachLibrary() {
    Dl_info info{};
    HINSTANCE module = nullptr;
    if (dladdr(reinterpret_cast<void*>(&AttachLibrary), &info) != 0) module = info.dli_fbase;
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void DetachLibrary() { DllMain(g_module, DLL_PROCESS_DETACH, nullptr); }
}  // namespace

namespace txio {
HINSTANCE ModuleHandle() { return g_module; }
}  // namespace txio

TXIO_WINAPI BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID) {
    g_module = hinstDLL;
    if (fdwReason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(hinstDLL);
    return TRUE;
}

TXIO_WINAPI HRESULT STDAPICALLTYPE _txio_CreateDocument(txio::DocumentModel* model, TxioDocument** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    // Checked after *out is cleared, so a caller that passes a null model still finds null in
    // *out.
    if (model == nullptr) return E_INVALIDARG;
    auto* doc = new (std::nothrow) txio::CTxioDocument(model);
    if (doc == nullptr) return E_OUTOFMEMORY;
    *out = doc;
    return S_OK;
}
