// File lock bytes and the table of files this process holds open as compound files.
#include "platform/storage/file_lock_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// The C library's flock constant of the same name gives way to the storage lock type.
#undef LOCK_WRITE

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/storage/com_object.h"

namespace txio::storage {
namespace {

struct ShareEntry {
    const void* owner;
    bool reads, writes, denyRead, denyWrite;
};

struct ShareTable {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, std::vector<ShareEntry>> files;
};

ShareTable& Shares() {
    static auto* table = new ShareTable();  // outlives every static destructor
    return *table;
}

ShareEntry EntryFor(const void* owner, DWORD mode) {
    DWORD access = mode & 3u, share = mode & 0x70u;
    ShareEntry e{owner, access != STGM_WRITE, access != STGM_READ, false, false};
    e.denyRead = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
    e.denyWrite = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE;
    return e;
}

bool Conflicts(const ShareEntry& a, const ShareEntry& b) {
    return (a.denyRead && b.reads) || (a.denyWrite && b.writes) || (b.denyRead && a.reads) ||
           (b.denyWrite && a.writes);
}

HRESULT ErrnoResult(int err, const std::string& path) {
    switch (err) {
        case ENOENT: {
            // A missing directory on the way is a missing path; a missing last name is a missing file.
            std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
            if (dir.empty()) return STG_E_FILENOTFOUND;
            struct stat st;
            return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
        }
        case ENOTDIR:
        case ENAMETOOLONG: return STG_E_PATHNOTFOUND;
        case EEXIST: return STG_E_FILEALREADYEXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return STG_E_ACCESSDENIED;
        case EMFILE:
        case ENFILE: return STG_E_TOOMANYOPENFILES;
        case ENOSPC: return STG_E_MEDIUMFULL;
        default: return STG_E_UNKNOWN;
    }
}

class FileLockBytes final : public RefCounted<ILockBytes> {
public:
    FileLockBytes(int fd, std::u16string name, std::string path)
        : fd_(fd), name_(std::move(name)), path_(std::move(path)) {}
    ~FileLockBytes() override {
        Unregister();
        if (deleteOnRelease_) unlink(path_.c_str());
        close(fd_);
    }

    void SetDeleteOnRelease(bool on) { deleteOnRelease_ = on; }

    HRESULT Register(DWORD mode) {
        struct stat st;
        if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
        if (!S_ISREG(st.st_mode)) return STG_E_ACCESSDENIED;
        key_ = {st.st_dev, st.st_ino};
        ShareEntry mine = EntryFor(this, mode);
        auto& t = Shares();
        std::lock_guard<std::mutex> g(t.mutex);
        auto& list = t.files[key_];
        for (const auto& other : list)
            if (Conflicts(mine, other)) {
                if (list.empty()) t.files.erase(key_);
                return STG_E_SHAREVIOLATION;
            }
        list.push_back(mine);
        registered_ = true;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        return Query(riid, out, IID_ILockBytes);
    }
    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead != nullptr) *pcbRead = 0;
        if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
        ULONG done = 0;
        while (done < cb) {
            ssize_t n = pread(fd_, static_cast<uint8_t*>(pv) + done, cb - done, static_cast<off_t>(offset.QuadPart + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return STG_E_READFAULT;
            if (n == 0) break;
            done += static_cast<ULONG>(n);
        }
        if (pcbRead != nullptr) *pcbRead = done;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten != nullptr) *pcbWritten = 0;
        if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
        ULONG done = 0;
        while (done < cb) {
            ssize_t n = pwrite(fd_, static_cast<const uint8_t*>(pv) + done, cb - done,
                               static_cast<off_t>(offset.QuadPart + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (pcbWritten != nullptr) *pcbWritten = done;
                return errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
            }
            done += static_cast<ULONG>(n);
        }
        if (pcbWritten != nullptr) *pcbWritten = done;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Flush() override { return fdatasync(fd_) == 0 ? S_OK : STG_E_WRITEFAULT; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) override {
        if (cb.QuadPart > static_cast<uint64_t>(INT64_MAX)) return STG_E_MEDIUMFULL;
        return ftruncate(fd_, static_cast<off_t>(cb.QuadPart)) == 0 ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
        if (st == nullptr) return STG_E_INVALIDPOINTER;
        if (flag > STATFLAG_NOOPEN) return STG_E_INVALIDFLAG;
        struct stat fs;
        if (fstat(fd_, &fs) != 0) return STG_E_UNKNOWN;
        *st = STATSTG{};
        st->type = STGTY_LOCKBYTES;
        st->cbSize.QuadPart = static_cast<uint64_t>(fs.st_size);
        if ((flag & STATFLAG_NONAME) == 0) {
            auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((name_.size() + 1) * sizeof(OLECHAR)));
            if (p == nullptr) return STG_E_INSUFFICIENTMEMORY;
            std::copy(name_.begin(), name_.end(), p);
            p[name_.size()] = 0;
            st->pwcsName = p;
        }
        return S_OK;
    }

private:
    void Unregister() {
        if (!registered_) return;
        auto& t = Shares();
        std::lock_guard<std::mutex> g(t.mutex);
        auto it = t.files.find(key_);
        if (it == t.files.end()) return;
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const ShareEntry& e) { return e.owner == this; }),
                   list.end());
        if (list.empty()) t.files.erase(it);
    }

    int fd_;
    std::u16string name_;
    std::string path_;
    bool deleteOnRelease_ = false;
    bool registered_ = false;
    std::pair<dev_t, ino_t> key_{};
};

}  // namespace

bool Utf16ToUtf8(const WCHAR* s, std::string* out) {
    out->clear();
    for (size_t i = 0; s[i] != 0; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            uint32_t d = s[i + 1];
            if (d < 0xDC00 || d > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (c >> 6)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (c >> 12)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (c >> 18)));
            out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

HRESULT OpenFileLockBytes(const WCHAR* path, DWORD mode, FileOpen how, bool deleteOnRelease, ILockBytes** out) {
    *out = nullptr;
    if (path == nullptr) return STG_E_INVALIDPOINTER;
    std::string u8;
    if (!Utf16ToUtf8(path, &u8) || u8.empty()) return STG_E_INVALIDNAME;
    std::u16string name;
    for (size_t i = 0; path[i] != 0; ++i) name.push_back(path[i]);
    DWORD access = mode & 3u;
    int flags = O_CLOEXEC | O_NONBLOCK | (access == STGM_READ && how == FileOpen::kExisting ? O_RDONLY : O_RDWR);
    if (how == FileOpen::kCreateNew) flags |= O_CREAT | O_EXCL;
    if (how == FileOpen::kCreateAlways) flags |= O_CREAT;
    int fd;
    do {
        fd = open(u8.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrnoResult(errno, u8);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto* lb = new (std::nothrow) FileLockBytes(fd, std::move(name), u8);
    if (lb == nullptr) {
        close(fd);
        return E_OUTOFMEMORY;
    }
    HRESULT hr = lb->Register(mode);
    if (SUCCEEDED(hr) && how == FileOpen::kCreateAlways && ftruncate(fd, 0) != 0) hr = STG_E_ACCESSDENIED;
    if (FAILED(hr)) {
        delete lb;  // never handed out: its count is still the first reference
        return hr;
    }
    lb->SetDeleteOnRelease(deleteOnRelease);
    *out = lb;
    return S_OK;
}

}  // namespace txio::storage
