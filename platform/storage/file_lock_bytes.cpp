// File lock bytes, the table of files this process holds open as compound files, and the replacement of
// a file's whole content by a commit.
//
// Sharing. The opens of one file in this process are checked against each other in a table kept per file
// (device and inode). Against other processes, the first open of a file in this process takes an advisory
// lock on it (flock), held until the last open of the file in this process goes: exclusive for an
// STGM_SHARE_EXCLUSIVE open, shared otherwise. An exclusive open conflicts with every other open whatever
// its mode, and that is what the two kinds of lock express; the finer sharing modes hold within the process.
// A file system without locks is used without them.
//
// Replacement. A commit writes the whole file. The new content goes to a new file in the same directory,
// made without a name and readable by its owner alone, so that a process killed at any moment leaves
// nothing of it; it reaches the disk, takes the file's permissions and owner and this process's lock, and
// only then gets a name (linkat), which it gives up at once for the file's (rename); the directory is
// synced after. Until the rename the file keeps its old content, and on any failure the new file is
// dropped, so that a commit that fails leaves the file as it was. Where the file system makes no file
// without a name, the new file has a name of its own from the start and is removed on failure. The table
// and the lock then follow the new file; an open in another process that locked the old file just as it
// was replaced finds that its path names another file now, and opens again.
#include "platform/storage/file_lock_bytes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/com_object.h"

namespace txio::storage {
namespace {

// Opens tried when the path keeps naming another file than the one just locked.
constexpr int kOpenAttempts = 16;

using FileKey = std::pair<dev_t, ino_t>;

struct ShareEntry {
    const void* owner;
    bool reads, writes, denyRead, denyWrite;
};

// One file that this process holds open as compound files.
struct OpenFile {
    FileKey key{};
    bool exclusive = false;
    int lockFd = -1;  // holds this process's lock on the file; -1 where the file system has no locks
    std::vector<ShareEntry> opens;
};

struct ShareTable {
    std::mutex mutex;
    std::map<FileKey, std::shared_ptr<OpenFile>> files;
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
    return (a.denyRead && b.reads) || (a.denyWrite && b.writes) || (b.denyRead && a.reads) || (b.denyWrite && a.writes);
}

FileKey KeyOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// Whether path names the file that key identifies.
bool PathNames(const std::string& path, const FileKey& key) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && KeyOf(st) == key;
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
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return STG_E_MEDIUMFULL;
        default: return STG_E_UNKNOWN;
    }
}

// The result of a write, a size change or a sync that failed with err: no room (a full disk, a quota, the
// process's file-size limit) or a failure of the device.
HRESULT WriteResult(int err) {
    return err == ENOSPC || err == EDQUOT || err == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

// Takes this process's lock on fd's file, on a descriptor of its own that keeps the lock while it stays
// open. S_OK with *lockFd -1 where the file system has no locks; STG_E_SHAREVIOLATION when another
// process holds a lock that excludes this one.
HRESULT TakeLock(int fd, bool exclusive, int* lockFd) {
    *lockFd = -1;
    int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return ErrnoResult(errno, "");
    int rc;
    do {
        rc = flock(own, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        close(own);
        if (err == EWOULDBLOCK) return STG_E_SHAREVIOLATION;
        if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL || err == EBADF) return S_OK;
        return STG_E_LOCKVIOLATION;
    }
    *lockFd = own;
    return S_OK;
}

// Syncs the directory entry of a file that was just renamed into dir. A directory this process may not
// open or that cannot be synced on its file system is left as it is.
HRESULT SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return S_OK;
    int rc = fsync(fd);
    int err = errno;
    close(fd);
    return rc == 0 || err == EINVAL || err == EROFS ? S_OK : WriteResult(err);
}

// A file without a name in dir, with the permissions of mode (less the process's umask); -1 with errno
// EOPNOTSUPP where the file system (or the system) makes none, or where it could not be given a name
// later (see LinkUnderFreshName).
int OpenAnonymous(const std::string& dir, mode_t mode) {
    static const bool linkable = access("/proc/self/fd", X_OK) == 0;
    if (!linkable) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd;
    do {
        fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    // Kernels and file systems without such files answer one of these.
    if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
    return fd;
}

// Gives the file fd without a name the name `name`: 0, or the errno of the failure (EEXIST when the name
// is taken).
int LinkAs(int fd, const std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    int rc;
    do {
        rc = linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Gives the file fd without a name a new name in dir that no other file has: 0 and the name, or the errno
// of the failure.
int LinkUnderFreshName(int fd, const std::string& dir, std::string* name) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        // A name no other file is likely to have, from the process, the descriptor (which no other file of
        // this process has meanwhile), the clock and the attempt; one that is taken already is tried again.
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t own = static_cast<uint64_t>(fd) << 8 | static_cast<uint64_t>(attempt);
        uint64_t x = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                     (own * 0x9E3779B97F4A7C15ull);
        std::string candidate = dir + (dir == "/" ? "" : "/") + ".txio-";
        for (int k = 0; k < 8; ++k, x >>= 5) candidate.push_back("abcdefghijklmnopqrstuvwxyz234567"[x & 31]);
        int err = LinkAs(fd, candidate);
        if (err == 0) {
            *name = std::move(candidate);
            return 0;
        }
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

// The directory of a path as given: "." for a name without one.
std::string DirectoryOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the new file fd can be given the owner and group of the file that st describes: tried now and
// undone, so that until the commit the new file stays this process's own.
bool CanTakeOwner(int fd, const struct stat& st) {
    struct stat own;
    if (fstat(fd, &own) != 0) return false;
    if (own.st_uid == st.st_uid && own.st_gid == st.st_gid) return true;
    if (fchown(fd, st.st_uid, st.st_gid) != 0) return false;
    // Whoever may give a file away may take it back.
    return fchown(fd, own.st_uid, own.st_gid) == 0;
}

// Gives the new file fd the permissions, owner and group of the file that st describes.
bool GiveOwnerAndPermissions(int fd, const struct stat& st) {
    struct stat own;
    if (fstat(fd, &own) != 0) return false;
    if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) && fchown(fd, st.st_uid, st.st_gid) != 0) return false;
    // After the owner: a change of owner may clear the set-id bits.
    return fchmod(fd, st.st_mode & 07777) == 0;
}

// A new file that did not take the name is readable by its owner alone again.
void KeepPrivate(int fd) { fchmod(fd, 0600); }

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
    ~FileLockBytes() override {
        if (deleteOnRelease_) {
            if (!unnamed_) unlink(path_.c_str());
        } else if (removeIfCreated_ && created_ && file_ && !target_.empty() && PathNames(target_, file_->key)) {
            unlink(target_.c_str());
        }
        Unregister();
        close(fd_);
    }

    void SetDeleteOnRelease(bool on) { deleteOnRelease_ = on; }
    void RemoveIfCreated() { removeIfCreated_ = true; }
    bool created() const { return created_; }
    int descriptor() const { return fd_; }

    // Joins the table of open files. S_FALSE: the path names another file than the one opened, which
    // another process has just put in its place; the caller opens again.
    HRESULT Register(DWORD mode) {
        struct stat st;
        if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
        if (!S_ISREG(st.st_mode)) return STG_E_ACCESSDENIED;
        const FileKey key = KeyOf(st);
        const ShareEntry mine = EntryFor(this, mode);
        auto& t = Shares();
        std::lock_guard<std::mutex> g(t.mutex);
        auto it = t.files.find(key);
        std::shared_ptr<OpenFile> file;
        if (it != t.files.end()) {
            for (const auto& other : it->second->opens)
                if (Conflicts(mine, other)) return STG_E_SHAREVIOLATION;
            file = it->second;
        } else {
            file = std::make_shared<OpenFile>();
            file->key = key;
            file->exclusive = (mode & 0x70u) == STGM_SHARE_EXCLUSIVE;
            HRESULT hr = TakeLock(fd_, file->exclusive, &file->lockFd);
            if (FAILED(hr)) return hr;
        }
        if (!unnamed_ && !PathNames(path_, key)) {
            if (it == t.files.end() && file->lockFd >= 0) close(file->lockFd);
            return S_FALSE;
        }
        if (it == t.files.end()) t.files.emplace(key, file);
        file->opens.push_back(mine);
        file_ = std::move(file);
        return S_OK;
    }

    HRESULT Replace(bool sync, const ContentWriter& write, StagingFile* staging) {
        if (unnamed_) {
            // A file no one sees yet is written in place, and takes its name only once it is whole.
            HRESULT hr = write(this, sync, nullptr);
            if (SUCCEEDED(hr) && sync) hr = Flush();
            return SUCCEEDED(hr) ? TakeName(sync) : hr;
        }
        bool inPlace = false;
        HRESULT hr = ReplaceByRename(sync, write, staging, &inPlace);
        if (!inPlace) return hr;
        hr = write(this, sync, nullptr);
        if (SUCCEEDED(hr) && sync) hr = Flush();
        return hr;
    }

    // A new file beside this one that can take its name. S_OK with *out null and *inPlace set where this
    // file is to be written in place.
    HRESULT MakeStaging(uint64_t reserve, std::shared_ptr<StagingFile>* out, bool* inPlace) {
        out->reset();
        *inPlace = false;
        struct stat st;
        if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
        if (target_.empty() || st.st_nlink != 1) {
            *inPlace = true;
            return S_OK;
        }
        const std::string dir = DirectoryOf(target_);
        std::string name;
        int fd = OpenAnonymous(dir, 0600);
        if (fd < 0 && errno == EOPNOTSUPP) {
            // No file without a name here: one of its own, which goes with the staging file.
            name = dir + (dir == "/" ? "" : "/") + ".txio-XXXXXX";
            fd = mkostemp(&name[0], O_CLOEXEC);
        }
        if (fd < 0) {
            *inPlace = errno == EACCES || errno == EPERM || errno == EROFS;
            return *inPlace ? S_OK : ErrnoResult(errno, dir);
        }
        int lockFd = -1;
        bool locking = false;
        {
            std::lock_guard<std::mutex> g(Shares().mutex);
            locking = file_ && file_->lockFd >= 0;
        }
        HRESULT hr = S_OK;
        if (!CanTakeOwner(fd, st)) {
            *inPlace = true;
        } else if (locking) {
            hr = TakeLock(fd, file_->exclusive, &lockFd);
        }
        if (SUCCEEDED(hr) && !*inPlace) {
            try {
                *out = std::make_shared<StagingFile>(fd, lockFd, dir, name, reserve);
                return S_OK;
            } catch (const std::bad_alloc&) {
                hr = E_OUTOFMEMORY;
            }
        }
        if (!name.empty()) unlink(name.c_str());
        if (lockFd >= 0) close(lockFd);
        close(fd);
        return hr;
    }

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
    void FindTarget() {
        if (char* real = realpath(path_.c_str(), nullptr)) {
            target_ = real;
            free(real);
        }
    }

    // Gives the file made without a name its path. Where a file has taken the path meanwhile, an exclusive
    // create fails; any other takes the path over as a commit does (a name of its own, then a rename).
    HRESULT TakeName(bool sync) {
        std::lock_guard<std::mutex> g(Shares().mutex);
        int err = LinkAs(fd_, path_);
        if (err == EEXIST && !exclusive_) {
            std::string fresh;
            err = LinkUnderFreshName(fd_, DirectoryOfPath(path_), &fresh);
            if (err == 0 && rename(fresh.c_str(), path_.c_str()) != 0) {
                err = errno;
                unlink(fresh.c_str());
            }
        }
        if (err != 0) return ErrnoResult(err, path_);
        unnamed_ = false;
        FindTarget();
        return sync && !target_.empty() ? SyncDirectory(DirectoryOf(target_)) : S_OK;
    }

    // Writes the content into a new file beside this one (the given staging file when it can still take
    // the name) and renames it over this one. *inPlace is set, with nothing changed, where the new file
    // cannot keep this one's permissions, owner and names or cannot take its name; the content is then to
    // be written in place.
    HRESULT ReplaceByRename(bool sync, const ContentWriter& write, StagingFile* given, bool* inPlace) {
        *inPlace = false;
        struct stat st;
        if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
        if (target_.empty() || st.st_nlink != 1) {
            *inPlace = true;
            return S_OK;
        }
        std::shared_ptr<StagingFile> own;
        StagingFile* staging = given != nullptr && !given->sealed() ? given : nullptr;
        if (staging == nullptr) {
            HRESULT hr = MakeStaging(0, &own, inPlace);
            if (FAILED(hr) || *inPlace) return hr;
            staging = own.get();
        }
        DescriptorBytes* into = new (std::nothrow) DescriptorBytes(staging->fd());
        HRESULT hr = into == nullptr ? E_OUTOFMEMORY : write(into, false, staging);
        if (into != nullptr) into->Release();
        if (FAILED(hr)) return hr;
        // The file's permissions and owner as they are now, given to the new file just before it takes
        // the name; where they cannot be given, the file is written in place.
        if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
        if (!GiveOwnerAndPermissions(staging->fd(), st)) {
            KeepPrivate(staging->fd());
            *inPlace = true;
            return S_OK;
        }
        if (sync) {
            int err = staging->Sync();
            if (err != 0) {
                KeepPrivate(staging->fd());
                return WriteResult(err);
            }
        }
        // The staging file keeps its own descriptor for the chunks read from it later.
        int fd = fcntl(staging->fd(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            KeepPrivate(staging->fd());
            return ErrnoResult(errno, target_);
        }
        int err = staging->Link();
        if (err == 0) {
            // Under the table's lock, so that an open in this process finds the old file under its
            // entry or the new one under its entry.
            std::lock_guard<std::mutex> g(Shares().mutex);
            if (rename(staging->path().c_str(), target_.c_str()) == 0) {
                staging->Seal();
                Adopt(fd, staging->TakeLock());
            } else {
                err = errno;
                staging->Unlink();
            }
        }
        if (err == 0) return sync ? SyncDirectory(DirectoryOf(target_)) : S_OK;
        close(fd);
        KeepPrivate(staging->fd());
        *inPlace = err == EBUSY || err == EXDEV || err == EPERM || err == EACCES;
        return *inPlace ? S_OK : ErrnoResult(err, target_);
    }

    // The new file fd has taken this one's name: it becomes this object's descriptor, lockFd the lock of
    // every open of the file in this process, and the table finds the opens under the new file.
    // Called with the table's lock held.
    void Adopt(int fd, int lockFd) {
        struct stat st;
        if (file_) {
            auto& files = Shares().files;
            auto it = files.find(file_->key);
            if (it != files.end() && it->second == file_) files.erase(it);
            if (file_->lockFd >= 0) close(file_->lockFd);
            file_->lockFd = lockFd;
            if (fstat(fd, &st) == 0) file_->key = KeyOf(st);
            files.emplace(file_->key, file_);
        } else if (lockFd >= 0) {
            close(lockFd);
        }
        close(fd_);
        fd_ = fd;
    }

    void Unregister() {
        if (!file_) return;
        auto& t = Shares();
        std::lock_guard<std::mutex> g(t.mutex);
        auto& opens = file_->opens;
        opens.erase(std::remove_if(opens.begin(), opens.end(), [this](const ShareEntry& e) { return e.owner == this; }),
                    opens.end());
        if (opens.empty()) {
            if (file_->lockFd >= 0) close(file_->lockFd);
            file_->lockFd = -1;
            auto it = t.files.find(file_->key);
            if (it != t.files.end() && it->second == file_) t.files.erase(it);
        }
        file_.reset();
    }

    std::string path_;    // as the caller gave it
    std::string target_;  // the file's own path (no link on the way); empty where it cannot be had
    bool created_;        // the open made the file
    bool unnamed_;        // the file has no name yet
    bool exclusive_;
    bool deleteOnRelease_ = false;
    bool removeIfCreated_ = false;
    std::shared_ptr<OpenFile> file_;
};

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
            // There and gone: a link to nothing, or a file removed just now. The name is taken as it is.
            fd = open(path.c_str(), base | O_CREAT, 0666);
            if (fd < 0 && errno == EINTR) continue;
            if (fd < 0) return -1;
            break;
        }
        return -1;
    }
    // Opened without blocking (a FIFO would block the open); the descriptor itself blocks.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

StagingFile::StagingFile(int fd, int lockFd, std::string dir, std::string path, uint64_t reserve)
    : fd_(fd), lockFd_(lockFd), dir_(std::move(dir)), path_(std::move(path)), end_(reserve) {}

StagingFile::~StagingFile() {
    if (!sealed_ && !path_.empty()) unlink(path_.c_str());
    if (lockFd_ >= 0) close(lockFd_);
    close(fd_);
}

int StagingFile::Link() {
    if (!path_.empty()) return 0;
    int err = LinkUnderFreshName(fd_, dir_, &path_);
    linked_ = err == 0;
    return err;
}

void StagingFile::Unlink() {
    if (!linked_) return;
    unlink(path_.c_str());
    path_.clear();
    linked_ = false;
}

bool StagingFile::Allocate(uint64_t n, uint64_t* offset) {
    if (end_ > static_cast<uint64_t>(INT64_MAX) - n) return false;
    *offset = end_;
    end_ += n;
    return true;
}

bool StagingFile::ReadAt(uint64_t offset, void* dst, size_t n) const {
    size_t done = 0;
    while (done < n) {
        ssize_t got = pread(fd_, static_cast<uint8_t*>(dst) + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool StagingFile::WriteAt(uint64_t offset, const void* src, size_t n) {
    if (sealed_) return false;
    size_t done = 0;
    while (done < n) {
        ssize_t put = pwrite(fd_, static_cast<const uint8_t*>(src) + done, n - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    FlushBehind(offset, n);
    return true;
}

void StagingFile::FlushBehind(uint64_t offset, size_t n) {
    behindFrom_ = std::min(behindFrom_, offset);
    behindTo_ = std::max(behindTo_, offset + n);
    if (behindTo_ - behindFrom_ < kFlushBehind) return;
    // The system starts writing these bytes out now, while the content is still being made; only a head
    // start: the sync of the commit makes sure of everything and reports failures.
    sync_file_range(fd_, static_cast<off_t>(behindFrom_), static_cast<off_t>(behindTo_ - behindFrom_),
                    SYNC_FILE_RANGE_WRITE);
    behindFrom_ = UINT64_MAX;
    behindTo_ = 0;
}

int StagingFile::Sync() { return fsync(fd_) != 0 ? errno : 0; }

std::shared_ptr<StagingFile> NewStagingFile(ILockBytes* lb, uint64_t reserve) {
    auto* file = lb != nullptr ? OwnObject<FileLockBytes>(lb, kOwnFileLockBytes) : nullptr;
    if (file == nullptr) return nullptr;
    std::shared_ptr<StagingFile> staging;
    bool inPlace = false;
    file->MakeStaging(reserve, &staging, &inPlace);
    return staging;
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
            if (created && !unnamed) unlink(u8.c_str());
            close(fd);
            return E_OUTOFMEMORY;
        }
        HRESULT hr = lb->Register(mode);
        if (hr == S_OK) {
            lb->SetDeleteOnRelease(deleteOnRelease);
            *out = lb;
            return S_OK;
        }
        if (created && !unnamed && hr != S_FALSE) unlink(u8.c_str());  // a refused open leaves no file it made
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

HRESULT ReplaceContent(ILockBytes* lb, bool sync, const ContentWriter& write, StagingFile* staging) {
    if (lb == nullptr) return STG_E_INVALIDPOINTER;
    if (auto* file = OwnObject<FileLockBytes>(lb, kOwnFileLockBytes)) return file->Replace(sync, write, staging);
    HRESULT hr = write(lb, false, nullptr);
    if (SUCCEEDED(hr) && sync) hr = lb->Flush();
    return hr;
}

}  // namespace txio::storage
