// Registration of the writer class under HKEY_CLASSES_ROOT: nine keys, each with its default value,
// created in the order of the table and deleted in the same order (each key before its parent).
#include <cstdarg>
#include <string>

#include "facades/dll_main.h"
#include "platform/ufx/sys_registry.h"
#include "platform/ufx/ufx12.h"
#include "server/inproc_server.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

namespace {

constexpr WCHAR kProgId[] = u"Quorvant.CTxioFileWriter.1";
constexpr WCHAR kVersionIndependentProgId[] = u"Quorvant.CTxioFileWriter";
constexpr WCHAR kDescription[] = u"CTxioFileWriter class";

// What fills in a key's argument or default value.
enum class Text { ClassId, ModulePath, ProgId, VersionIndependentProgId, Description };

struct RegistryEntry {
    const WCHAR* keyFormat;  // one %s
    Text argument;
    Text value;
};

constexpr RegistryEntry kEntries[] = {
    {u"CLSID\\%s\\InprocServer32", Text::ClassId, Text::ModulePath},
    {u"CLSID\\%s\\ProgID", Text::ClassId, Text::ProgId},
    {u"CLSID\\%s\\VersionIndependentProgID", Text::ClassId, Text::VersionIndependentProgId},
    {u"CLSID\\%s", Text::ClassId, Text::Description},
    {u"%s\\CLSID", Text::VersionIndependentProgId, Text::ClassId},
    {u"%s\\CurVer", Text::VersionIndependentProgId, Text::ProgId},
    {u"%s", Text::VersionIndependentProgId, Text::Description},
    {u"%s\\CLSID", Text::ProgId, Text::ClassId},
    {u"%s", Text::ProgId, Text::Description},
};

constexpr size_t kKeyPathUnits = 1024;  // the room for a key path, its terminator included

// The formatted text, cut to the room of a key path.
class KeyPathOutput final : public ufx::XU2Output {
public:
    void PutRun(const WCHAR* text, int count) override {
        for (int i = 0; i < count; ++i) PutChar(text[i]);
    }
    void PutRepeated(int count, WCHAR ch) override {
        for (int i = 0; i < count; ++i) PutChar(ch);
    }
    void PutChar(WCHAR ch) override {
        if (text.size() + 1 < kKeyPathUnits) text.push_back(ch);
    }
    std::u16string text;
};

std::u16string FormatKeyPath(const WCHAR* format, ...) {
    KeyPathOutput out;
    va_list args;
    va_start(args, format);
    _Xu2_vxprintf(&out, format, args);
    va_end(args);
    return out.text;
}

// The texts of the table; null for one that cannot be had (the module path).
struct RegistryTexts {
    WCHAR classId[39] = {};
    const WCHAR* Get(Text t) const {
        switch (t) {
            case Text::ClassId: return classId[0] != 0 ? classId : nullptr;
            case Text::ModulePath: return GetModuleFilePath();
            case Text::ProgId: return kProgId;
            case Text::VersionIndependentProgId: return kVersionIndependentProgId;
            case Text::Description: return kDescription;
        }
        return nullptr;
    }
};

void FillTexts(RegistryTexts& texts) { StringFromGUID2(CLSID_CTxioFileWriter, texts.classId, 39); }

// Releases the registry object on every path out of a registration.
struct RegistryHolder {
    ufx::XSysRegistry* registry = nullptr;
    ~RegistryHolder() {
        if (registry != nullptr) registry->Release();
    }
};

WCHAR g_modulePath[260];
const WCHAR* g_cachedModulePath = nullptr;

}  // namespace

const WCHAR* GetModuleFilePath() {
    if (g_cachedModulePath != nullptr) return g_cachedModulePath;
    DWORD n = GetModuleFileNameW(ModuleHandle(), g_modulePath, 260);
    // A path the buffer cannot hold whole is no path: registering it would name another file.
    if (n == 0 || n >= 260) return nullptr;
    for (DWORD i = 0; i < n; ++i)
        if (g_modulePath[i] == u'\\') g_modulePath[i] = u'/';
    g_cachedModulePath = g_modulePath;
    return g_cachedModulePath;
}

}  // namespace txio

HRESULT DllRegisterServer() {
    using namespace txio;
    RegistryHolder holder;
    if (_XCreateSysRegistry(HKEY_CLASSES_ROOT, 0, &holder.registry) < 0 || holder.registry == nullptr) return E_FAIL;
    RegistryTexts texts;
    FillTexts(texts);
    for (const RegistryEntry& entry : kEntries) {
        const WCHAR* argument = texts.Get(entry.argument);
        const WCHAR* value = texts.Get(entry.value);
        // Without its value the class would be registered without the file that serves it.
        if (argument == nullptr || value == nullptr) return E_FAIL;
        std::u16string path = FormatKeyPath(entry.keyFormat, argument);
        ufx::XRegKeyRef* key = holder.registry->Key(path.c_str());
        HKEY handle = nullptr;
        if (holder.registry->CreateKey(key, &handle) != ERROR_SUCCESS) return E_FAIL;
        LONG set = holder.registry->SetValue(handle, nullptr, value);
        holder.registry->CloseKey(handle);
        if (set != ERROR_SUCCESS) return E_FAIL;
    }
    return S_OK;
}

HRESULT DllUnregisterServer() {
    using namespace txio;
    RegistryHolder holder;
    if (_XCreateSysRegistry(HKEY_CLASSES_ROOT, 0, &holder.registry) < 0 || holder.registry == nullptr) return E_FAIL;
    RegistryTexts texts;
    FillTexts(texts);
    HRESULT result = S_OK;
    for (const RegistryEntry& entry : kEntries) {
        const WCHAR* argument = texts.Get(entry.argument);
        if (argument == nullptr) continue;
        std::u16string path = FormatKeyPath(entry.keyFormat, argument);
        if (holder.registry->DeleteKey(holder.registry->Key(path.c_str())) != ERROR_SUCCESS) result = E_FAIL;
    }
    return result;
}
