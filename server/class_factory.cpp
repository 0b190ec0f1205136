// The class object of CTxioFileWriter and the entry points that hand it out.
#include <cstring>
#include <new>

#include "server/inproc_server.h"
#include "txioapi/txio_interfaces.h"
#include "writer/file_writer.h"

namespace txio {

CTxioClassFactory& CTxioClassFactory::Instance() {
    // Made on first use and never destroyed before the library is unloaded.
    static CTxioClassFactory factory;
    return factory;
}

HRESULT CTxioClassFactory::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IClassFactory) || IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CTxioClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    CTxioFileWriter* writer = nullptr;
    try {
        writer = new (std::nothrow) CTxioFileWriter();
    } catch (const std::bad_alloc&) {
        writer = nullptr;
    }
    if (writer == nullptr) return E_OUTOFMEMORY;
    // The query takes the caller's reference; the release drops the one of construction, destroying the
    // writer when the query failed.
    HRESULT hr = writer->QueryInterface(riid, ppv);
    writer->Release();
    return hr;
}

HRESULT CTxioClassFactory::LockServer(BOOL) { return S_OK; }

}  // namespace txio

HRESULT DllCanUnloadNow() {
    // The factory lives until the process ends, so COM never unloads the library.
    return S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) return E_POINTER;
    if (std::memcmp(&rclsid, &CLSID_CTxioFileWriter, sizeof(CLSID)) != 0) return CLASS_E_CLASSNOTAVAILABLE;
    return txio::CTxioClassFactory::Instance().QueryInterface(riid, ppv);
}
