// File lock bytes: the open of a file at a path for a compound file, the reads and writes of its
// content, and what the file's streams read from it later. The opens of one file are checked against each
// other in the table of shared opens (file_share_table.cpp); a commit replaces the file's whole content
// through a staging file (staging_file.cpp).
#include "platform/storage/file_lock_bytes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/storage/file_lock_bytes_object.h"

namespace txio::storage {
namespace {

// Opens tried when the path keeps naming another file than the one just locked.
constexpr int kOpenAttempts = 16;

// Opens path for reading and, unless readOnly, writing. *created tells whether this open made the file,
// *unnamed whether it made it without a name (where the path names nothing and the file system allows it),
// so that the path names the file only once it holds its first content.
int OpenPath(const std::string& path, bool readOnly, FileOpen how, bool* created, bool* unnamed) {
    *created = false;
    *unnamed = false;
    const int base = O_CLOEXEC | O_NONBLOCK | (readOnly ? O_RDONLY : O_RDWR);
    int fd = -1;
    struct stat st;
    if (how != FileOpen::kExisting && lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        fd = OpenAnonymous(DirectoryOfPath(path), 0666);
        if (fd >= 0) {
            *created = true;
            *unnamed = true;
            return fd;
        }
        if (errno != EOPNOTSUPP) return -1;
    }
    for (;;) {
        if (how != FileOpen::kExisting) {
            fd = open(path.c_str(), base | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                *created = true;
                break;
            }
            if (errno == EINTR) continue;
            if (errno != EEXIST || how == FileOpen::kCreateNew) return -1;
        }
        fd = open(path.c_str(), base);
        if (fd >= 0) break;
        if (errno == EINTR) continue;
        if (errno == ENOENT && how == FileOpen::kCreateAlways) {
            // There and gone: a link to nothing, or a file removed just now. The name is taken as it is,
            // and the file made there is this open's, to go again when the create fails.
            fd = open(path.c_str(), base | O_CREAT, 0666);
            if (fd < 0 && errno == EINTR) continue;
            if (fd < 0) return -1;
            *created = true;
            break;
        }
        return -1;
    }
    // Opened without blocking (a FIFO would block the open); the descriptor itself blocks.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Removes the file that an open of path made (through a link, the file the link names).
void RemoveMade(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    unlink(real != nullptr ? real : path.c_str());
    free(real);
}

}  // namespace

FileLockBytes::~FileLockBytes() {
    if (deleteOnRelease_) {
        if (!unnamed_) unlink(path_.c_str());
    } else if (removeIfCreated_ && created_ && file_ && !target_.empty() && PathNames(target_, file_->key)) {
        unlink(target_.c_str());
    }
    Unregister();
    for (int mark : leftMarks_) close(mark);
    if (mark_ >= 0) close(mark_);
    close(fd_);
}

void FileLockBytes::FindTarget() {
    if (char* real = realpath(path_.c_str(), nullptr)) {
        target_ = real;
        free(real);
    }
}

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
    const bool readOnly = (mode & 3u) == STGM_READ && how == FileOpen::kExisting;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        bool created = false, unnamed = false;
        int fd = OpenPath(u8, readOnly, how, &created, &unnamed);
        if (fd < 0) return ErrnoResult(errno, u8);
        auto* lb = new (std::nothrow) FileLockBytes(fd, name, u8, created, unnamed, how == FileOpen::kCreateNew);
        if (lb == nullptr) {
            if (created && !unnamed) RemoveMade(u8);
            close(fd);
            return E_OUTOFMEMORY;
        }
        HRESULT hr = lb->MakeMark();
        if (SUCCEEDED(hr)) hr = lb->Register(mode);
        if (hr == S_OK) {
            lb->SetDeleteOnRelease(deleteOnRelease);
            *out = lb;
            return S_OK;
        }
        if (created && !unnamed && hr != S_FALSE) RemoveMade(u8);  // a refused open leaves no file it made
        lb->Release();
        if (hr != S_FALSE) return hr;
    }
    return STG_E_LOCKVIOLATION;
}

void RemoveFileIfCreated(ILockBytes* lb) {
    if (auto* file = OwnObject<FileLockBytes>(lb, kOwnFileLockBytes)) file->RemoveIfCreated();
}

bool CreatedFile(ILockBytes* lb) {
    auto* file = lb != nullptr ? OwnObject<FileLockBytes>(lb, kOwnFileLockBytes) : nullptr;
    return file != nullptr && file->created();
}

HRESULT ReserveRoom(ILockBytes* lb, uint64_t bytes) {
    auto* file = lb != nullptr ? OwnObject<FileLockBytes>(lb, kOwnFileLockBytes) : nullptr;
    if (file == nullptr || bytes == 0) return S_OK;
    if (bytes > static_cast<uint64_t>(INT64_MAX)) return STG_E_MEDIUMFULL;
    int rc;
    do {
        rc = fallocate(file->descriptor(), 0, 0, static_cast<off_t>(bytes));
    } while (rc != 0 && errno == EINTR);
    // File systems (and kernels) that reserve nothing ahead leave the room to the writes.
    return rc == 0 || errno == EOPNOTSUPP || errno == ENOSYS ? S_OK : WriteResult(errno);
}

namespace {

// The content of an open file, through a descriptor of its own on the same open file.
class DescriptorBacking final : public BackingBytes {
public:
    explicit DescriptorBacking(int fd) : fd_(fd) {}
    ~DescriptorBacking() override { close(fd_); }
    DescriptorBacking(const DescriptorBacking&) = delete;
    DescriptorBacking& operator=(const DescriptorBacking&) = delete;
    bool ReadAt(uint64_t offset, void* dst, size_t n, size_t* got) const override {
        *got = 0;
        if (offset > static_cast<uint64_t>(INT64_MAX) - n) return false;
        while (*got < n) {
            ssize_t r = pread(fd_, static_cast<uint8_t*>(dst) + *got, n - *got, static_cast<off_t>(offset + *got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return false;
            if (r == 0) break;
            *got += static_cast<size_t>(r);
        }
        return true;
    }

private:
    int fd_;
};

// The content of other lock bytes, through the lock bytes.
class LockBytesBacking final : public BackingBytes {
public:
    explicit LockBytesBacking(ILockBytes* lb) : lb_(lb) { lb_->AddRef(); }
    ~LockBytesBacking() override { lb_->Release(); }
    LockBytesBacking(const LockBytesBacking&) = delete;
    LockBytesBacking& operator=(const LockBytesBacking&) = delete;
    bool ReadAt(uint64_t offset, void* dst, size_t n, size_t* got) const override {
        *got = 0;
        while (*got < n) {
            ULONG part = static_cast<ULONG>(std::min<size_t>(n - *got, 1u << 30));
            ULONG read = 0;
            ULARGE_INTEGER at;
            at.QuadPart = offset + *got;
            if (FAILED(lb_->ReadAt(at, static_cast<uint8_t*>(dst) + *got, part, &read))) return false;
            *got += read;
            if (read < part) break;
        }
        return true;
    }

private:
    ILockBytes* lb_;
};

}  // namespace

std::shared_ptr<BackingBytes> BackingOf(ILockBytes* lb, HRESULT* hr) {
    *hr = STG_E_INVALIDPOINTER;
    if (lb == nullptr) return nullptr;
    *hr = STG_E_INSUFFICIENTMEMORY;
    try {
        if (auto* file = OwnObject<FileLockBytes>(lb, kOwnFileLockBytes)) {
            int fd = fcntl(file->descriptor(), F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                *hr = ErrnoResult(errno, "");
                return nullptr;
            }
            try {
                auto backing = std::make_shared<DescriptorBacking>(fd);
                *hr = S_OK;
                return backing;
            } catch (const std::bad_alloc&) {
                close(fd);
                return nullptr;
            }
        }
        auto backing = std::make_shared<LockBytesBacking>(lb);
        *hr = S_OK;
        return backing;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace txio::storage
