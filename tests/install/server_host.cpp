// A COM-style host of the in-process server configuration: registers the installed library in a registry
// of its own (the file registry in the working directory), finds the writer class's file from its ProgID,
// loads it, creates a writer through the class factory, saves host-server.doc and unregisters.
#include <dlfcn.h>
#include <txioapi/txioapi.h>
#include <txioapi/win/registry.h>

#include <cstdio>
#include <string>

extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();

namespace {

std::string Value(const WCHAR* key) {
    WCHAR buffer[1024];
    LONG bytes = sizeof buffer;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, key, buffer, &bytes) != ERROR_SUCCESS) return {};
    std::u16string wide(buffer);
    return std::string(wide.begin(), wide.end());
}

}  // namespace

int main() {
    TxioPlatformSetRegistryFile("registry");
    if (DllRegisterServer() != S_OK) return 1;
    WCHAR classId[39];
    StringFromGUID2(CLSID_CTxioFileWriter, classId, 39);
    if (Value(u"Quorvant.CTxioFileWriter.1\\CLSID") != std::string(classId, classId + 38)) return 2;
    const std::string file = Value((u"CLSID\\" + std::u16string(classId) + u"\\InprocServer32").c_str());
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return 3;
    auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    if (getClassObject == nullptr ||
        getClassObject(CLSID_CTxioFileWriter, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
        return 4;
    TxioFileWriter* writer = nullptr;
    if (factory->CreateInstance(nullptr, IID_TxioFileWriter, reinterpret_cast<void**>(&writer)) != S_OK) return 5;
    TxioDocument* doc = nullptr;
    if (writer->NewWordDocfile(u"host-server.doc", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE) != S_OK ||
        writer->get_data(&doc) != S_OK || doc->AddText(u"Made through the class factory.\r", 32) != S_OK ||
        writer->Save() != S_OK)
        return 6;
    doc->Release();
    writer->Release();
    dlclose(library);
    if (DllUnregisterServer() != S_OK) return 7;
    std::puts("server host ok");
    return 0;
}
