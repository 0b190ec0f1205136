// The lock bytes over a file that OpenFileLockBytes makes, as the sources that make them
// (file_lock_bytes.cpp), keep their opens in the table of shared opens (file_share_table.cpp) and commit
// their content through a staging file (staging_file.cpp) see them.
#ifndef TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_OBJECT_H
#define TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_OBJECT_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/com_object.h"
#include "platform/storage/file_lock_bytes.h"
#include "platform/storage/file_share_table.h"
#include "platform/storage/system_errors.h"

namespace txio::storage {

// Lock bytes over an open descriptor: the reads, writes and size changes that file lock bytes and the new
// file of a replacement share. The descriptor stays its owner's.
class DescriptorBytes : public RefCounted<ILockBytes> {
public:
    explicit DescriptorBytes(int fd) : fd_(fd) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        return QueryAmong(riid, out, E_POINTER, IID_ILockBytes);
    }
    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead != nullptr) *pcbRead = 0;
        if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
        ULONG done = 0;
        while (done < cb) {
            ssize_t n = pread(fd_, static_cast<uint8_t*>(pv) + done, cb - done,
                              static_cast<off_t>(offset.QuadPart + done));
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
        if (offset.QuadPart > static_cast<uint64_t>(INT64_MAX) - cb) return STG_E_MEDIUMFULL;
        ULONG done = 0;
        while (done < cb) {
            ssize_t n = pwrite(fd_, static_cast<const uint8_t*>(pv) + done, cb - done,
                               static_cast<off_t>(offset.QuadPart + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (pcbWritten != nullptr) *pcbWritten = done;
                return n < 0 ? WriteResult(errno) : STG_E_WRITEFAULT;
            }
            done += static_cast<ULONG>(n);
        }
        if (pcbWritten != nullptr) *pcbWritten = done;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Flush() override { return fdatasync(fd_) == 0 ? S_OK : WriteResult(errno); }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) override {
        if (cb.QuadPart > static_cast<uint64_t>(INT64_MAX)) return STG_E_MEDIUMFULL;
        int rc;
        do {
            rc = ftruncate(fd_, static_cast<off_t>(cb.QuadPart));
        } while (rc != 0 && errno == EINTR);
        return rc == 0 ? S_OK : errno == EINVAL ? STG_E_MEDIUMFULL : WriteResult(errno);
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
        if ((flag & STATFLAG_NONAME) == 0 && !name_.empty()) {
            auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((name_.size() + 1) * sizeof(OLECHAR)));
            if (p == nullptr) return STG_E_INSUFFICIENTMEMORY;
            std::copy(name_.begin(), name_.end(), p);
            p[name_.size()] = 0;
            st->pwcsName = p;
        }
        return S_OK;
    }

protected:
    int fd_;
    std::u16string name_;
};

class FileLockBytes final : public DescriptorBytes {
public:
    // unnamed: the open made the file without a name; it takes the path when it first receives its
    // content (see Replace). exclusive: the path must not name a file then (a create that may not replace).
    FileLockBytes(int fd, std::u16string name, std::string path, bool created, bool unnamed, bool exclusive)
        : DescriptorBytes(fd), path_(std::move(path)), created_(created), unnamed_(unnamed), exclusive_(exclusive) {
        name_ = std::move(name);
        if (!unnamed_) FindTarget();
    }
    ~FileLockBytes() override;

    void SetDeleteOnRelease(bool on) { deleteOnRelease_ = on; }
    void RemoveIfCreated() { removeIfCreated_ = true; }
    bool created() const { return created_; }
    int descriptor() const { return fd_; }

    // Joins the table of open files. S_FALSE: the path names another file than the one opened, which
    // another process has just put in its place; the caller opens again.
    HRESULT Register(DWORD mode);

    // Gives the open its presence mark on its file (fork_sharing.h).
    HRESULT MakeMark();

    // Replaces the content (see ReplaceContent).
    HRESULT Replace(bool sync, const ContentWriter& write, StagingFile* staging);

    // A new file beside this one that can take its name. S_OK with *out null and *inPlace set where this
    // file is to be written in place.
    HRESULT MakeStaging(uint64_t reserve, std::shared_ptr<StagingFile>* out, bool* inPlace);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, kOwnFileLockBytes)) return QueryOwn(this, out);
        return DescriptorBytes::QueryInterface(riid, out);
    }

private:
    static std::string DirectoryOf(const std::string& path) {
        return path.substr(0, std::max<size_t>(path.find_last_of('/'), 1));
    }

    // The file's own path, the one a replacement renames onto: a symbolic link stays a link and its
    // target gets the content, and a later change of the working directory does not matter.
    void FindTarget();

    // Gives the file made without a name its path. Where a file has taken the path meanwhile, an exclusive
    // create fails; any other takes the path over as a commit does (a name of its own, then a rename).
    HRESULT TakeName(bool sync);

    // Writes the content into a new file beside this one (the given staging file when it can still take
    // the name) and renames it over this one. *inPlace is set, with nothing changed, where the new file
    // cannot keep this one's owner, extended attributes, permissions and names or cannot take its name; the
    // content is then to be written in place.
    HRESULT ReplaceByRename(bool sync, const ContentWriter& write, StagingFile* given, bool* inPlace);

    // Before a write in place: after a fork, holds off the writes in place of the other processes that
    // hold the file, and tells whether the second step may run (*front): not where another open anywhere
    // still holds the file, which may read its old content. STG_E_LOCKVIOLATION where writes cannot be held
    // off (see HoldWrites). EndInPlace lets the hold go.
    HRESULT BeginInPlace(bool* front);
    void EndInPlace();

    // The new file fd has taken this one's name: it becomes this object's descriptor, lockFd the lock of
    // every open of the file in this process, mark its presence mark, and the table finds the opens under
    // the new file. Called with the table's lock held.
    void Adopt(int fd, int lockFd, int mark);

    // Leaves the table of open files.
    void Unregister();

    std::string path_;    // as the caller gave it
    std::string target_;  // the file's own path (no link on the way); empty where it cannot be had
    bool created_;        // the open made the file
    bool unnamed_;        // the file has no name yet
    bool exclusive_;
    bool deleteOnRelease_ = false;
    bool removeIfCreated_ = false;
    std::shared_ptr<OpenFile> file_;
    int mark_ = -1;            // the presence mark on the file
    uint64_t markForks_ = 0;   // the fork generation when the mark was made
    uint64_t aloneForks_ = 0;  // the fork generation when no other open held the file
    // Marks of files this open left for new ones after a fork: another process may still hold and write
    // such a file, and this one still read it.
    std::vector<int> leftMarks_;
    bool holdingWrites_ = false;
};

// A file without a name in dir, with the permissions of mode (less the process's umask); -1 with errno
// EOPNOTSUPP where the file system (or the system) makes none, or where it could not be given a name
// later.
int OpenAnonymous(const std::string& dir, mode_t mode);

// The directory of a path as given: "." for a name without one.
std::string DirectoryOfPath(const std::string& path);

}  // namespace txio::storage

#endif
