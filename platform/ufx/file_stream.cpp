// A read-only IStream over a file. The UTF-16 path is converted to UTF-8 for the file system.
//
// The stream reads from its own position with pread, so it never depends on the descriptor's offset.
// Writing, resizing, copying, region locks and cloning are not offered.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/ufx/ufx12.h"
#include "platform/extensions/extensions.h"

namespace ufx {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kSeconds1601To1970 = 11644473600;

FILETIME filetime_of(const timespec& t) {
    int64_t ticks = (static_cast<int64_t>(t.tv_sec) + kSeconds1601To1970) * kTicksPerSecond + t.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
    return ft;
}

HRESULT error_of(int err) {
    switch (err) {
        case ENOENT: return STG_E_FILENOTFOUND;
        case ENOTDIR: return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return STG_E_ACCESSDENIED;
        case EMFILE:
        case ENFILE: return STG_E_TOOMANYOPENFILES;
        case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
        default: return STG_E_READFAULT;
    }
}

class KFileReadStream : public txio::CountedObject<IStream, ULONG, &IID_ISequentialStream, &IID_IStream> {
public:
    KFileReadStream(int fd, std::u16string name, DWORD mode) : fd_(fd), name_(std::move(name)), mode_(mode) {}
    ~KFileReadStream() override { close(fd_); }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead != nullptr) *pcbRead = 0;
        if (pv == nullptr) return STG_E_INVALIDPOINTER;
        ULONG got = 0;
        while (got < cb) {
            ssize_t n = pread(fd_, static_cast<char*>(pv) + got, cb - got, static_cast<off_t>(position_ + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                position_ += got;
                if (pcbRead != nullptr) *pcbRead = got;
                return STG_E_READFAULT;
            }
            if (n == 0) break;
            got += static_cast<ULONG>(n);
        }
        position_ += got;
        if (pcbRead != nullptr) *pcbRead = got;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* pcbWritten) override {
        if (pcbWritten != nullptr) *pcbWritten = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        int64_t base;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<int64_t>(position_); break;
            case STREAM_SEEK_END: {
                struct stat st {};
                if (fstat(fd_, &st) != 0) return STG_E_SEEKERROR;
                base = static_cast<int64_t>(st.st_size);
                break;
            }
            default: return STG_E_INVALIDFUNCTION;
        }
        int64_t target;
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(target);
        if (newPosition != nullptr) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        if (pstatstg == nullptr) return STG_E_INVALIDPOINTER;
        struct stat st {};
        if (fstat(fd_, &st) != 0) return error_of(errno);
        STATSTG out{};
        if ((grfStatFlag & STATFLAG_NONAME) == 0) {
            out.pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((name_.size() + 1) * sizeof(OLECHAR)));
            if (out.pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
            std::memcpy(out.pwcsName, name_.c_str(), (name_.size() + 1) * sizeof(OLECHAR));
        }
        out.type = STGTY_STREAM;
        out.cbSize.QuadPart = static_cast<ULONGLONG>(st.st_size);
        out.mtime = filetime_of(st.st_mtim);
        out.ctime = filetime_of(st.st_ctim);
        out.atime = filetime_of(st.st_atim);
        out.grfMode = mode_;
        *pstatstg = out;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override {
        if (ppstm != nullptr) *ppstm = nullptr;
        return E_NOTIMPL;
    }

private:
    int fd_;
    std::u16string name_;
    DWORD mode_;
    uint64_t position_ = 0;
};

}  // namespace
}  // namespace ufx

HRESULT _XCreateStreamOnFile(LPCWSTR path, DWORD mode, IStream** ppstm) {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    if (path == nullptr) return STG_E_INVALIDPOINTER;
    if ((mode & (STGM_WRITE | STGM_READWRITE)) != 0) return STG_E_INVALIDFLAG;
    if (path[0] == 0) return STG_E_FILENOTFOUND;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return STG_E_INVALIDNAME;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, &utf8[0], bytes, nullptr, nullptr);
    int fd = open(utf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ufx::error_of(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        HRESULT hr = S_ISDIR(st.st_mode) ? STG_E_ACCESSDENIED : STG_E_FILENOTFOUND;
        close(fd);
        return hr;
    }
    auto* stream = new (std::nothrow) ufx::KFileReadStream(fd, std::u16string(path), mode);
    if (stream == nullptr) {
        close(fd);
        return STG_E_INSUFFICIENTMEMORY;
    }
    *ppstm = stream;
    return S_OK;
}
