// The table of the files this process holds open as compound files, and the opens of file lock bytes in
// it.
#include "platform/storage/file_share_table.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <new>

#include "platform/storage/file_lock_bytes_object.h"
#include "platform/storage/fork_sharing.h"
#include "platform/storage/system_errors.h"

namespace txio::storage {

namespace {

// Decides which opens of one file may coexist. The table maps a file's device and inode to one
// OpenFile, shared by the opens of that file in this process, which holds their access and deny
// entries and one flock descriptor. Register checks a new open against those entries and adds it,
// Adopt moves the record to a new key when another file takes the name, and Unregister drops the
// entry and, with the last one, the lock and record. One mutex guards it all.
struct ShareTable {
    std::mutex mutex;
    std::map<FileKey, std::shared_ptr<OpenFile>> files;
};

ShareTable& Shares() {
    static auto* table = new ShareTable();  // outlives every static destructor
    return *table;
}

// Any access value but STGM_WRITE reads and any but STGM_READ writes, so each entry does at least
// one. STGM_READWRITE with STGM_SHARE_DENY_WRITE gives reads, writes and denyWrite; two such opens
// conflict, as each denies the writing the other does.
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

}  // namespace

std::mutex& ShareLock() { return Shares().mutex; }

// stat follows symbolic links, so a link matches through its target; a path that cannot be
// examined counts as not naming the file.
bool PathNames(const std::string& path, const FileKey& key) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && KeyOf(st) == key;
}

HRESULT TakeLock(int fd, bool exclusive, int* lockFd) {
    *lockFd = -1;
    // The duplicate shares fd's open file description, to which flock belongs, so the lock
    // outlasts the close of fd while the duplicate stays open.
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
        // Where locking is unavailable the open still succeeds, with *lockFd left at -1, and only
        // the table's checks apply.
        if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL || err == EBADF) return S_OK;
        return STG_E_LOCKVIOLATION;
    }
    *lockFd = own;
    return S_OK;
}

HRESULT FileLockBytes::Register(DWORD mode) {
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
        // The first open's lock kind serves later ones too: an exclusive open conflicts with any
        // other entry, so it never joins an existing record.
        file->exclusive = (mode & 0x70u) == STGM_SHARE_EXCLUSIVE;
        HRESULT hr = TakeLock(fd_, file->exclusive, &file->lockFd);
        if (FAILED(hr)) return hr;
    }
    // Checked after the lock is taken, since the name may have moved to another file meanwhile. A
    // lock just taken is closed; one from an existing record stays with its opens.
    if (!unnamed_ && !PathNames(path_, key)) {
        if (it == t.files.end() && file->lockFd >= 0) close(file->lockFd);
        return S_FALSE;
    }
    if (it == t.files.end()) t.files.emplace(key, file);
    file->opens.push_back(mine);
    file_ = std::move(file);
    return S_OK;
}

void FileLockBytes::Adopt(int fd, int lockFd, int mark) {
    struct stat st;
    if (file_) {
        auto& files = Shares().files;
        auto it = files.find(file_->key);
        // The record must leave under its old key before the key changes.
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
    // A mark from before a fork stays with the file it marks, which the other processes may still hold.
    const uint64_t forks = ForkGeneration();
    if (mark_ >= 0) {
        if (markForks_ == forks) {
            close(mark_);
        } else {
            try {
                leftMarks_.push_back(mark_);
            } catch (const std::bad_alloc&) {
                // Left open without a record: the mark must stay as long as its file may be read.
            }
        }
    }
    mark_ = mark;
    markForks_ = aloneForks_ = forks;
}

void FileLockBytes::Unregister() {
    // An open that Register refused has no record to leave.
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
        // The key may by now lead to a different record, which must stay.
        if (it != t.files.end() && it->second == file_) t.files.erase(it);
    }
    file_.reset();
}

}  // namespace txio::storage
