// Modules: run-time loading over the dynamic linker, and module file names.
//
// A module handle is either what LoadLibraryA returned (a dynamic-linker handle) or, for a module that
// names itself, any address inside that module (a library passes the address of one of its functions).
// Handles from LoadLibraryA are remembered, so the two kinds are told apart without guessing.
#include "txioapi/win/kernel.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex& loaded_mutex() {
    static std::mutex m;
    return m;
}

// Open handles with their open counts.
std::map<void*, unsigned>& loaded() {
    static auto* handles = new std::map<void*, unsigned>();  // outlives every static destructor
    return *handles;
}

bool is_loaded_handle(void* h) {
    std::lock_guard<std::mutex> g(loaded_mutex());
    return loaded().count(h) != 0;
}

// The file's full path with every link resolved, as the system reports a module's file; the name as the
// dynamic linker holds it when it cannot be resolved.
void resolve_path(std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return;
    path = real;
    std::free(real);
}

bool module_path(HMODULE hModule, std::string& path) {
    if (hModule == nullptr) {
        char buffer[4096];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
        path.assign(buffer, static_cast<size_t>(n));
        return true;
    }
    if (is_loaded_handle(hModule)) {
        link_map* map = nullptr;
        if (dlinfo(hModule, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
            map->l_name[0] == 0)
            return false;
        path = map->l_name;
        resolve_path(path);
        return true;
    }
    Dl_info info{};
    if (dladdr(hModule, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == 0) return false;
    path = info.dli_fname;
    resolve_path(path);
    return true;
}

}  // namespace

BOOL DisableThreadLibraryCalls(HMODULE) {
    // The dynamic linker makes no per-thread calls into a library, so there is nothing to turn off.
    return TRUE;
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    if (lpLibFileName == nullptr || lpLibFileName[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* h = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(loaded_mutex());
    ++loaded()[h];
    return h;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (hModule == nullptr || !is_loaded_handle(hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Lookup by ordinal (a value below 0x10000 in place of a name) has no counterpart here.
    if (reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(hModule, lpProcName);
    if (sym == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc;
    static_assert(sizeof proc == sizeof sym, "function and object pointers have one size");
    std::memcpy(&proc, &sym, sizeof proc);
    return proc;
}

BOOL FreeLibrary(HMODULE hLibModule) {
    {
        std::lock_guard<std::mutex> g(loaded_mutex());
        auto it = loaded().find(hLibModule);
        if (hLibModule == nullptr || it == loaded().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second == 0) loaded().erase(it);
    }
    return dlclose(hLibModule) == 0 ? TRUE : FALSE;
}

// The path in UTF-16. When it does not fit, the buffer holds as much as fits and a terminator, the result
// is nSize and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::string path;
    if (!module_path(hModule, path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (lpFilename == nullptr || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    int units = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (units <= 0) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), &wide[0], units);
    if (wide.size() < nSize) {
        std::memcpy(lpFilename, wide.data(), wide.size() * sizeof(WCHAR));
        lpFilename[wide.size()] = 0;
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(wide.size());
    }
    std::memcpy(lpFilename, wide.data(), (nSize - 1) * sizeof(WCHAR));
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
}
