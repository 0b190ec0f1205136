// The fork generation and the presence marks of files.
#include "platform/storage/fork_sharing.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace txio::storage {
namespace {

// The byte a mark locks and the byte of the hold on writes in place: far past any content of a compound
// file (whose sectors are numbered in 32 bits), and an offset every file system takes for a lock.
constexpr off_t kMarkByte = off_t{1} << 62;
constexpr off_t kWriteByte = kMarkByte + 1;

std::atomic<uint64_t> g_forks{0};

void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

// fcntl's lock command cmd of type on the one byte at; 0 or the errno. *seen takes what F_OFD_GETLK finds.
int LockByte(int fd, int cmd, short type, off_t at, struct flock* seen = nullptr) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    l.l_pid = 0;
    int rc;
    do {
        rc = fcntl(fd, cmd, &l);
    } while (rc != 0 && errno == EINTR);
    if (seen != nullptr) *seen = l;
    return rc == 0 ? 0 : errno;
}

bool WithoutLocks(int err) { return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS; }

int OpenThrough(const std::string& path, int flags) {
    int fd;
    do {
        fd = open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

uint64_t ForkGeneration() {
    // Registered once, at the first use, before any object records the generation; the system drops the
    // handlers when the library is unloaded.
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(&CountFork, nullptr, &CountFork); });
    return g_forks.load(std::memory_order_relaxed);
}

int OpenMark(int fd, bool writable, const std::string& path) {
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    int mark = writable ? OpenThrough(proc, flags | O_RDWR) : -1;
    if (mark < 0) mark = OpenThrough(proc, flags | O_RDONLY);
    if (mark < 0 && errno == ENOENT && !path.empty()) {
        // No /proc here: the path, when it still names the file.
        mark = writable ? OpenThrough(path, flags | O_RDWR) : -1;
        if (mark < 0) mark = OpenThrough(path, flags | O_RDONLY);
        struct stat a, b;
        if (mark >= 0 && (fstat(mark, &a) != 0 || fstat(fd, &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)) {
            close(mark);
            errno = ESTALE;
            mark = -1;
        }
    }
    if (mark < 0) return -1;
    // Opened without blocking (a path that names a FIFO now would block the open); the descriptor blocks.
    fcntl(mark, F_SETFL, fcntl(mark, F_GETFL) & ~O_NONBLOCK);
    SetMark(mark);
    return mark;
}

void SetMark(int fd) { LockByte(fd, F_OFD_SETLK, F_RDLCK, kMarkByte); }

void ClearMark(int fd) { LockByte(fd, F_OFD_SETLK, F_UNLCK, kMarkByte); }

bool OnlyMark(int mark) {
    struct flock seen {};
    return LockByte(mark, F_OFD_GETLK, F_WRLCK, kMarkByte, &seen) == 0 && seen.l_type == F_UNLCK;
}

WriteHold HoldWrites(int mark) {
    for (;;) {
        int err = LockByte(mark, F_OFD_SETLK, F_WRLCK, kWriteByte);
        if (err == 0) return WriteHold::kHeld;
        if (WithoutLocks(err)) return WriteHold::kNoLocks;
        if (err != EAGAIN && err != EACCES) return WriteHold::kRefused;
        struct flock seen {};
        if (LockByte(mark, F_OFD_GETLK, F_WRLCK, kWriteByte, &seen) != 0) return WriteHold::kRefused;
        if (seen.l_type == F_UNLCK) continue;  // the holder has just let go
        // Another writer's hold is waited for; a lock over more than the byte would never go.
        if (seen.l_start != kWriteByte || seen.l_len != 1) return WriteHold::kRefused;
        return LockByte(mark, F_OFD_SETLKW, F_WRLCK, kWriteByte) == 0 ? WriteHold::kHeld : WriteHold::kRefused;
    }
}

void EndWrites(int mark) { LockByte(mark, F_OFD_SETLK, F_UNLCK, kWriteByte); }

}  // namespace txio::storage
