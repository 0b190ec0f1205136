// The registry store behind txioapi/win/registry.h: keys of HKEY_CLASSES_ROOT with their default values,
// in a text file of one key a line:
//
//   HKEY_CLASSES_ROOT\CLSID\{...}<TAB>CTxioFileWriter class
//
// the key's full path, then, when the key has a default value, a tab and the value. The text is UTF-8;
// '%', tab, line feed and carriage return inside a name or value are written as %25, %09, %0A and %0D.
// Lines that begin with '#' are comments. A file that does not parse is left alone and every call on it
// fails with ERROR_BADDB, so that a damaged store is never overwritten.
#include "txioapi/win/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/win/utf8.h"
#include "txioapi/win/kernel.h"

namespace {

constexpr char kRootName[] = "HKEY_CLASSES_ROOT";

struct Key {
    std::u16string path;  // as created, components joined by '\'
    std::optional<std::u16string> value;
};

// Keys by their folded path; the root is implicit and never stored.
using Store = std::map<std::u16string, Key>;

// An open key: the folded and the created form of its path ("" for the root).
struct OpenKey {
    std::u16string folded;
    std::u16string path;
};

std::mutex& store_mutex() {
    static std::mutex m;
    return m;
}

std::string& file_override() {
    static auto* path = new std::string();  // outlives every static destructor
    return *path;
}

std::set<OpenKey*>& open_keys() {
    static auto* keys = new std::set<OpenKey*>();
    return *keys;
}

std::string store_file() {
    if (!file_override().empty()) return file_override();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dir;
    if (config != nullptr && config[0] == '/') {
        dir = config;
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home != nullptr ? home : "") + "/.config";
    }
    return dir + "/txioapi/registry";
}

std::u16string fold(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

std::u16string from_utf8(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n);
    return out;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\t': out += "%09"; break;
            case '\n': out += "%0A"; break;
            case '\r': out += "%0D"; break;
            default: out += c;
        }
    }
    return out;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        std::string code = s.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "09")
            out += '\t';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return false;
        i += 2;
    }
    return true;
}

// Splits a path into its names; false for an empty name (two backslashes in a row, or one at an end).
bool split(const std::u16string& path, std::vector<std::u16string>& names) {
    names.clear();
    size_t start = 0;
    while (true) {
        size_t end = path.find(u'\\', start);
        std::u16string name = path.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (name.empty()) return false;
        names.push_back(name);
        if (end == std::u16string::npos) return true;
        start = end + 1;
    }
}

LONG load(Store& store) {
    store.clear();
    FILE* f = std::fopen(store_file().c_str(), "rb");
    if (f == nullptr) return errno == ENOENT || errno == ENOTDIR ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return ERROR_REGISTRY_IO_FAILED;
    const std::string root = std::string(kRootName) + "\\";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        std::string path8, value8;
        if (line.compare(0, root.size(), root) != 0) return ERROR_BADDB;
        if (!unescape(line.substr(root.size(), tab == std::string::npos ? std::string::npos : tab - root.size()),
                      path8))
            return ERROR_BADDB;
        Key key{from_utf8(path8), std::nullopt};
        if (tab != std::string::npos) {
            if (!unescape(line.substr(tab + 1), value8)) return ERROR_BADDB;
            key.value = from_utf8(value8);
        }
        std::vector<std::u16string> names;
        if (!split(key.path, names)) return ERROR_BADDB;
        store[fold(key.path)] = key;
    }
    // Every key's parents exist, whatever the file says.
    Store parents;
    for (const auto& [folded, key] : store) {
        for (size_t cut = key.path.rfind(u'\\'); cut != std::u16string::npos && cut > 0;
             cut = key.path.rfind(u'\\', cut - 1)) {
            std::u16string parent = key.path.substr(0, cut);
            if (store.count(fold(parent)) == 0) parents[fold(parent)] = Key{parent, std::nullopt};
        }
    }
    store.insert(parents.begin(), parents.end());
    return ERROR_SUCCESS;
}

bool make_parent_directory(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    std::string dir = file.substr(0, slash);
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!make_parent_directory(dir)) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes the whole store to a temporary file beside the store's and renames it over the old one.
LONG save(const Store& store) {
    const std::string file = store_file();
    if (!make_parent_directory(file)) return ERROR_REGISTRY_IO_FAILED;
    std::string text = "# txioapi registry: a key a line, then a tab and its default value when it has one\n";
    for (const auto& entry : store) {
        const Key& key = entry.second;
        text += std::string(kRootName) + "\\" + escape(txio::Utf8Of(key.path));
        if (key.value) text += "\t" + escape(txio::Utf8Of(*key.value));
        text += "\n";
    }
    std::string temp = file + ".tmp." + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return ERROR_REGISTRY_IO_FAILED;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

// The full path of the key that hKey and lpSubKey name; ERROR_INVALID_HANDLE for a bad handle,
// ERROR_INVALID_PARAMETER for a bad name.
LONG resolve(HKEY hKey, LPCWSTR lpSubKey, std::u16string& path) {
    std::u16string base;
    if (hKey == HKEY_CLASSES_ROOT) {
        base.clear();
    } else if (open_keys().count(static_cast<OpenKey*>(hKey)) != 0) {
        base = static_cast<OpenKey*>(hKey)->path;
    } else {
        return ERROR_INVALID_HANDLE;
    }
    std::u16string sub = lpSubKey != nullptr ? std::u16string(lpSubKey) : std::u16string();
    std::vector<std::u16string> names;
    if (!sub.empty() && !split(sub, names)) return ERROR_INVALID_PARAMETER;
    path = base.empty() ? sub : (sub.empty() ? base : base + u"\\" + sub);
    return ERROR_SUCCESS;
}

// Adds the key and every missing key above it.
void create(Store& store, const std::u16string& path) {
    for (size_t cut = path.find(u'\\');; cut = path.find(u'\\', cut + 1)) {
        std::u16string prefix = path.substr(0, cut);
        store.emplace(fold(prefix), Key{prefix, std::nullopt});
        if (cut == std::u16string::npos) break;
    }
}

bool exists(const Store& store, const std::u16string& path) { return path.empty() || store.count(fold(path)) != 0; }

// A handle's key was deleted when it is no longer in the store.
bool deleted(HKEY hKey, const Store& store) {
    return hKey != HKEY_CLASSES_ROOT && !exists(store, static_cast<OpenKey*>(hKey)->path);
}

// The store as the file holds it, for a handle whose key is still there.
LONG load_for(HKEY hKey, Store& store) {
    if (LONG r = load(store); r != ERROR_SUCCESS) return r;
    return deleted(hKey, store) ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard<std::mutex> g(store_mutex());
    std::u16string path;
    if (LONG r = resolve(hKey, lpSubKey, path); r != ERROR_SUCCESS) return r;
    Store store;
    if (LONG r = load_for(hKey, store); r != ERROR_SUCCESS) return r;
    if (!exists(store, path)) {
        create(store, path);
        if (LONG r = save(store); r != ERROR_SUCCESS) return r;
    }
    auto* key = new OpenKey{fold(path), path.empty() ? path : store[fold(path)].path};
    open_keys().insert(key);
    *phkResult = key;
    return ERROR_SUCCESS;
}

LONG RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD) {
    if (dwType != REG_SZ || lpData == nullptr) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> g(store_mutex());
    std::u16string path;
    if (LONG r = resolve(hKey, lpSubKey, path); r != ERROR_SUCCESS) return r;
    // The root holds no value of its own here.
    if (path.empty()) return ERROR_ACCESS_DENIED;
    Store store;
    if (LONG r = load_for(hKey, store); r != ERROR_SUCCESS) return r;
    create(store, path);
    store[fold(path)].value = std::u16string(lpData);
    return save(store);
}

LONG RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, LONG* lpcbData) {
    if (lpcbData == nullptr && lpData != nullptr) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> g(store_mutex());
    std::u16string path;
    if (LONG r = resolve(hKey, lpSubKey, path); r != ERROR_SUCCESS) return r;
    Store store;
    if (LONG r = load_for(hKey, store); r != ERROR_SUCCESS) return r;
    if (!exists(store, path)) return ERROR_FILE_NOT_FOUND;
    std::u16string value = path.empty() ? std::u16string() : store[fold(path)].value.value_or(std::u16string());
    const LONG bytes = static_cast<LONG>((value.size() + 1) * sizeof(WCHAR));
    if (lpData == nullptr) {
        if (lpcbData != nullptr) *lpcbData = bytes;
        return ERROR_SUCCESS;
    }
    if (*lpcbData < bytes) {
        *lpcbData = bytes;
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpData, value.c_str(), static_cast<size_t>(bytes));
    *lpcbData = bytes;
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    if (lpSubKey == nullptr || lpSubKey[0] == 0) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> g(store_mutex());
    std::u16string path;
    if (LONG r = resolve(hKey, lpSubKey, path); r != ERROR_SUCCESS) return r;
    Store store;
    if (LONG r = load_for(hKey, store); r != ERROR_SUCCESS) return r;
    auto it = store.find(fold(path));
    if (it == store.end()) return ERROR_FILE_NOT_FOUND;
    const std::u16string below = it->first + u"\\";
    auto child = store.lower_bound(below);
    if (child != store.end() && child->first.compare(0, below.size(), below) == 0) return ERROR_ACCESS_DENIED;
    store.erase(it);
    return save(store);
}

LONG RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> g(store_mutex());
    auto* key = static_cast<OpenKey*>(hKey);
    if (open_keys().erase(key) == 0) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

void TxioPlatformSetRegistryFile(const char* path) {
    std::lock_guard<std::mutex> g(store_mutex());
    file_override() = path != nullptr ? path : "";
}
