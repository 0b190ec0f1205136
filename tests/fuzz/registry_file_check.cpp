#include "tests/fuzz/registry_file_check.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "txioapi/win/registry.h"

namespace txio::registryfuzz {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One store file for the process, in a directory made on first use.
const std::string& StoreFile() {
    static const std::string file = [] {
        char tmpl[] = "/tmp/txio-registry-fuzz-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        return std::string(dir != nullptr ? dir : "/tmp") + "/registry";
    }();
    return file;
}

}  // namespace

std::string CheckRegistryFile(const uint8_t* bytes, size_t size) {
    const std::string& file = StoreFile();
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << input;
    }
    TxioPlatformSetRegistryFile(file.c_str());
    LONG bytesOfValue = 0;
    const LONG read = RegQueryValueW(HKEY_CLASSES_ROOT, u"Fuzz", nullptr, &bytesOfValue);
    const LONG set = RegSetValueW(HKEY_CLASSES_ROOT, u"Fuzz\\Added", REG_SZ, u"value\twith\nspecials %", 0);
    std::string broken;
    if (read == ERROR_BADDB || set == ERROR_BADDB) {
        if (read != ERROR_BADDB || set != ERROR_BADDB)
            broken = "a file both read and refused";
        else if (ReadAll(file) != input)
            broken = "a refused file was changed";
    } else if (set != ERROR_SUCCESS) {
        broken = "a readable file took no value: " + std::to_string(set);
    } else {
        WCHAR value[64];
        LONG cb = sizeof value;
        if (RegQueryValueW(HKEY_CLASSES_ROOT, u"fuzz\\ADDED", value, &cb) != ERROR_SUCCESS ||
            std::u16string(value) != u"value\twith\nspecials %")
            broken = "the value written does not read back";
        // The rewritten file is its own fixed point: another write gives the same text but for the key.
        const std::string rewritten = ReadAll(file);
        // The file may hold keys below the new one, which keep it from being deleted.
        const LONG deleted = RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Fuzz\\Added");
        if (deleted != ERROR_SUCCESS && deleted != ERROR_ACCESS_DENIED) broken = "the new key cannot be deleted";
        if (RegSetValueW(HKEY_CLASSES_ROOT, u"Fuzz\\Added", REG_SZ, u"value\twith\nspecials %", 0) != ERROR_SUCCESS ||
            ReadAll(file) != rewritten)
            broken = "the rewritten file does not read back as itself";
    }
    TxioPlatformSetRegistryFile(nullptr);
    return broken;
}

}  // namespace txio::registryfuzz
