// The staging file of a commit and the replacement of a file's whole content by a commit.
//
// Replacement. A commit writes the whole file. The new content goes to a new file in the same directory,
// made without a name and readable by its owner alone, so that a process killed at any moment leaves
// nothing of it; it reaches the disk, takes the file's owner, extended attributes (its POSIX ACL among
// them), permissions and inode flags and this process's lock, and only then gets a name (linkat), which it
// gives up at once for the file's (rename); the directory is synced after. Until the rename the file keeps
// its old content, and on any failure the new file is dropped, so that a commit that fails leaves the file
// as it was. Where the file system makes no file without a name, the new file has a name of its own from the
// start and is removed on failure. The table and the lock then follow the new file; an open in another
// process that locked the old file just as it was replaced finds that its path names another file now, and
// opens again.
//
// Where no new file can take the file's name as the file is (a second hard link, a directory this process
// may not write to, a mount point, an owner, an attribute or an inode flag it may not give, a path too
// long for the new file's name beside it), the content is written into the file itself, in two steps that
// each leave a whole content readable: beside the old content, which stays the readable one until the new
// content is whole, then at the front, where the old one was. The old content is kept nowhere else
// meanwhile: in the file itself, under its own header, until the new header replaces it. What the file
// holds beyond the sectors of its readable content (room a second step that failed did not give back) is
// used again, and a content that fits below the readable one goes to the front at once.
#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/storage/file_access.h"
#include "platform/storage/file_lock_bytes_object.h"
#include "platform/storage/fork_sharing.h"

namespace txio::storage {

namespace {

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

// Writes the content into the file itself (see the top of this file): beside the old content, then at the
// front (unless the first step could put it there at once). A process killed at any moment leaves the old
// content or the whole new one. Once the first step has made the new content the readable one (and, with
// sync, made it reach the disk) the commit has succeeded: a second step that fails leaves the new content
// beside the room it did not take back, which the next commit uses again. Without `front` (another process
// may still read what the file holds) the content goes after all of it and the file keeps that room.
HRESULT ReplaceInPlace(ILockBytes* file, bool sync, const ContentWriter& write, bool front) {
    HRESULT hr = write(file, sync, front ? InPlaceStep::kBeside : InPlaceStep::kBesideAll, nullptr);
    if (hr == S_OK && front) write(file, sync, InPlaceStep::kFront, nullptr);
    return FAILED(hr) ? hr : S_OK;
}

// A new file in dir readable by its owner alone, without a name where the file system makes such files
// (*name empty), else under a name of its own (*name); -1 with errno when none can be had.
int NewFileIn(const std::string& dir, std::string* name) {
    name->clear();
    int fd = OpenAnonymous(dir, 0600);
    if (fd < 0 && errno == EOPNOTSUPP) {
        *name = dir + (dir == "/" ? "" : "/") + ".txio-XXXXXX";
        fd = mkostemp(&(*name)[0], O_CLOEXEC);
        if (fd < 0) name->clear();
    }
    return fd;
}

// Copies the whole content of the file from into the empty file to: a clone where the file system makes
// one, else a copy within the system, else through memory. 0, or the errno of the failure.
int CopyContent(int from, int to) {
    struct stat st;
    if (fstat(from, &st) != 0) return errno;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size == 0 || ioctl(to, FICLONE, from) == 0) return 0;
    off_t in = 0, out = 0;
    while (static_cast<uint64_t>(in) < size) {
        ssize_t n = copy_file_range(from, &in, to, &out, static_cast<size_t>(size - static_cast<uint64_t>(in)), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && in == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n < 0) return errno;
        if (n == 0) return EIO;  // nothing writes the file: it cannot end early
    }
    if (static_cast<uint64_t>(in) == size) return 0;
    constexpr size_t kPiece = 1 << 20;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kPiece]);
    if (!buffer) return ENOMEM;
    for (uint64_t at = 0; at < size;) {
        ssize_t got = pread(from, buffer.get(), static_cast<size_t>(std::min<uint64_t>(kPiece, size - at)),
                            static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got < 0 ? errno : EIO;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = pwrite(to, buffer.get() + done, static_cast<size_t>(got - done),
                                 static_cast<off_t>(at) + done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return put < 0 ? errno : EIO;
            done += put;
        }
        at += static_cast<uint64_t>(got);
    }
    return 0;
}

}  // namespace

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

std::string DirectoryOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

HRESULT FileLockBytes::Replace(bool sync, const ContentWriter& write, StagingFile* staging) {
    if (unnamed_) {
        // A file no one sees yet is written in place, and takes its name only once it is whole.
        HRESULT hr = write(this, sync, InPlaceStep::kNone, nullptr);
        if (SUCCEEDED(hr) && sync) hr = Flush();
        return SUCCEEDED(hr) ? TakeName(sync) : hr;
    }
    bool inPlace = false;
    HRESULT hr = ReplaceByRename(sync, write, staging, &inPlace);
    if (!inPlace) return hr;
    bool front = true;
    hr = BeginInPlace(&front);
    if (FAILED(hr)) return hr;
    hr = ReplaceInPlace(this, sync, write, front);
    EndInPlace();
    return hr;
}

HRESULT FileLockBytes::BeginInPlace(bool* front) {
    *front = true;
    const uint64_t forks = ForkGeneration();
    if (aloneForks_ == forks) return S_OK;
    if (markForks_ != forks) {
        // The mark from before the fork is the other processes' too: this process takes one of its own.
        int fresh = OpenMark(fd_, true, target_);
        if (fresh < 0) return ErrnoResult(errno, target_);
        if (mark_ >= 0) close(mark_);
        mark_ = fresh;
        markForks_ = forks;
    }
    switch (HoldWrites(mark_)) {
        case WriteHold::kHeld: holdingWrites_ = true; break;
        case WriteHold::kNoLocks: break;
        case WriteHold::kRefused: return STG_E_LOCKVIOLATION;
    }
    // Where another open anywhere still holds the file, it may read what lies there: the new content goes
    // beside it only, and the file keeps the room until a commit finds itself alone.
    *front = OnlyMark(mark_);
    if (*front) aloneForks_ = forks;
    return S_OK;
}

void FileLockBytes::EndInPlace() {
    if (holdingWrites_) EndWrites(mark_);
    holdingWrites_ = false;
}

HRESULT FileLockBytes::MakeMark() {
    const bool writable = (fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR;
    mark_ = OpenMark(fd_, writable, unnamed_ ? std::string() : path_);
    if (mark_ < 0) return ErrnoResult(errno, path_);
    markForks_ = aloneForks_ = ForkGeneration();
    return S_OK;
}

HRESULT FileLockBytes::MakeStaging(uint64_t reserve, std::shared_ptr<StagingFile>* out, bool* inPlace) {
    out->reset();
    *inPlace = false;
    struct stat st;
    if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
    if (target_.empty() || st.st_nlink > 1) {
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
        // A name beside the file longer than a path may be (the file's own is just short enough) is no
        // name a new file can have: the file is written in place, as where the directory takes none.
        *inPlace = errno == EACCES || errno == EPERM || errno == EROFS || errno == ENAMETOOLONG;
        return *inPlace ? S_OK : ErrnoResult(errno, dir);
    }
    int lockFd = -1;
    bool locking = false, exclusive = false;
    {
        std::lock_guard<std::mutex> g(ShareLock());
        locking = file_ && file_->lockFd >= 0;
        exclusive = file_ && file_->exclusive;
    }
    HRESULT hr = S_OK;
    // The flags that take only on an empty file are given now, while the new file is.
    if (!CanTakeOwner(fd, st) || !GiveFlagsOf(fd_, fd)) {
        *inPlace = true;
    } else if (locking) {
        hr = TakeLock(fd, exclusive, &lockFd);
    }
    if (SUCCEEDED(hr) && !*inPlace) {
        try {
            *out = std::make_shared<StagingFile>(fd, lockFd, exclusive, dir, name, reserve);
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

HRESULT FileLockBytes::TakeName(bool sync) {
    std::lock_guard<std::mutex> g(ShareLock());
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

HRESULT FileLockBytes::ReplaceByRename(bool sync, const ContentWriter& write, StagingFile* given, bool* inPlace) {
    *inPlace = false;
    struct stat st;
    if (fstat(fd_, &st) != 0) return STG_E_UNKNOWN;
    if (target_.empty() || st.st_nlink > 1) {
        *inPlace = true;
        return S_OK;
    }
    std::shared_ptr<StagingFile> own;
    // A staging file shared with another process since a fork that cannot become this process's own
    // stays as it is: its chunks are read from there into a new one.
    StagingFile* staging = given != nullptr && !given->sealed() && given->Own() ? given : nullptr;
    if (staging == nullptr) {
        HRESULT hr = MakeStaging(0, &own, inPlace);
        if (FAILED(hr) || *inPlace) return hr;
        staging = own.get();
    }
    DescriptorBytes* into = new (std::nothrow) DescriptorBytes(staging->fd());
    HRESULT hr = into == nullptr ? E_OUTOFMEMORY : write(into, false, InPlaceStep::kNone, staging);
    if (into != nullptr) into->Release();
    if (FAILED(hr)) return hr;
    // The mark the file takes with its new content, made while the new file is still readable by this
    // process alone.
    const int mark = OpenMark(staging->fd(), true, staging->path());
    if (mark < 0) return ErrnoResult(errno, target_);
    // The file's owner, extended attributes and permissions as they are now, given to the new file just
    // before it takes the name; where one cannot be given, the file is written in place.
    if (fstat(fd_, &st) != 0) {
        close(mark);
        return STG_E_UNKNOWN;
    }
    if (!GiveAccessOf(fd_, staging->fd(), st)) {
        close(mark);
        KeepPrivate(staging->fd());
        *inPlace = true;
        return S_OK;
    }
    if (sync) {
        int err = staging->Sync();
        if (err != 0) {
            close(mark);
            KeepPrivate(staging->fd());
            return WriteResult(err);
        }
    }
    // The staging file keeps its own descriptor for the chunks read from it later.
    int fd = fcntl(staging->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        close(mark);
        KeepPrivate(staging->fd());
        return ErrnoResult(errno, target_);
    }
    int err = staging->Link();
    if (err == 0) {
        // Under the table's lock, so that an open in this process finds the old file under its
        // entry or the new one under its entry.
        std::lock_guard<std::mutex> g(ShareLock());
        if (rename(staging->path().c_str(), target_.c_str()) == 0) {
            staging->Seal();
            Adopt(fd, staging->TakeLock(), mark);
        } else {
            err = errno;
            staging->Unlink();
        }
    }
    if (err == 0) return sync ? SyncDirectory(DirectoryOf(target_)) : S_OK;
    close(mark);
    close(fd);
    KeepPrivate(staging->fd());
    *inPlace = err == EBUSY || err == EXDEV || err == EPERM || err == EACCES || err == ENAMETOOLONG;
    return *inPlace ? S_OK : ErrnoResult(err, target_);
}

StagingFile::StagingFile(int fd, int lockFd, bool exclusiveLock, std::string dir, std::string path, uint64_t reserve)
    : fd_(fd),
      lockFd_(lockFd),
      exclusiveLock_(exclusiveLock),
      forks_(ForkGeneration()),
      dir_(std::move(dir)),
      path_(std::move(path)),
      end_(reserve) {
    // Marked, so that after a fork each process can tell whether the other still holds the file.
    SetMark(fd_);
}

StagingFile::~StagingFile() {
    if (!sealed_) RemoveName();
    if (lockFd_ >= 0) close(lockFd_);
    close(fd_);
}

void StagingFile::RemoveName() const {
    if (path_.empty()) return;
    // After a fork the other process may have removed the name, and another file taken it since.
    struct stat named, own;
    if (stat(path_.c_str(), &named) == 0 && fstat(fd_, &own) == 0 && named.st_dev == own.st_dev &&
        named.st_ino == own.st_ino)
        unlink(path_.c_str());
}

void StagingFile::Seal() {
    sealed_ = true;
    // The file's marks are those of the lock bytes that take it as their file from now on.
    ClearMark(fd_);
}

bool StagingFile::Own() {
    if (sealed_ || refused_) return false;
    const uint64_t forks = ForkGeneration();
    if (forks == forks_) return true;
    // A new description of the file, marked before this process lets go of the shared one, so that a
    // process that looks meanwhile finds it still there.
    const int fresh = OpenMark(fd_, true, path_);
    if (fresh < 0) {
        refused_ = true;
        return false;
    }
    const bool locked = lockFd_ >= 0;
    if (locked) close(lockFd_);
    lockFd_ = -1;
    close(fd_);
    fd_ = fresh;
    if (!TakeOver(fresh, locked)) {
        refused_ = true;
        return false;
    }
    forks_ = forks;
    behindFrom_ = UINT64_MAX;
    behindTo_ = 0;
    return true;
}

bool StagingFile::TakeOver(int fresh, bool locked) {
    const bool writable = (fcntl(fresh, F_GETFL) & O_ACCMODE) == O_RDWR;
    if (!writable || !OnlyMark(fresh)) {
        // Another process still holds the file: what it holds so far goes into a new one.
        std::string name;
        const int copy = NewFileIn(dir_, &name);
        if (copy < 0) return false;
        if (CopyContent(fresh, copy) != 0) {
            if (!name.empty()) unlink(name.c_str());
            close(copy);
            return false;
        }
        SetMark(copy);
        // The other process takes a file of its own too before it writes: the shared name is no one's.
        RemoveName();
        path_ = std::move(name);
        close(fresh);
        fd_ = copy;
    }
    if (!locked) return true;
    int lock = -1;
    if (FAILED(storage::TakeLock(fd_, exclusiveLock_, &lock))) return false;
    lockFd_ = lock;
    return true;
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
    if (sealed_ || !Own()) return false;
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

HRESULT ReplaceContent(ILockBytes* lb, bool sync, const ContentWriter& write, StagingFile* staging) {
    if (lb == nullptr) return STG_E_INVALIDPOINTER;
    if (auto* file = OwnObject<FileLockBytes>(lb, kOwnFileLockBytes)) return file->Replace(sync, write, staging);
    HRESULT hr = write(lb, false, InPlaceStep::kNone, nullptr);
    if (SUCCEEDED(hr) && sync) hr = lb->Flush();
    return hr;
}

}  // namespace txio::storage
