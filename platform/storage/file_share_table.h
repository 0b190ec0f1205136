// The table of the files this process holds open as compound files.
//
// Sharing. The opens of one file in this process are checked against each other in a table kept per file
// (device and inode). Against other processes, the first open of a file in this process takes an advisory
// lock on it (flock), held until the last open of the file in this process goes: exclusive for an
// STGM_SHARE_EXCLUSIVE open, shared otherwise. An exclusive open conflicts with every other open whatever
// its mode, and that is what the two kinds of lock express; the finer sharing modes hold within the process.
// A file system without locks is used without them.
#ifndef TXIO_PLATFORM_STORAGE_FILE_SHARE_TABLE_H
#define TXIO_PLATFORM_STORAGE_FILE_SHARE_TABLE_H

#include <sys/types.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "txioapi/win/storage.h"

namespace txio::storage {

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

// The lock of the table, which writers on several threads use at once. A commit holds it while it gives
// a new file the name of one in the table, so that an open in this process finds the old file under its
// entry or the new one under its entry.
std::mutex& ShareLock();

// Whether path names the file that key identifies.
bool PathNames(const std::string& path, const FileKey& key);

// Takes this process's lock on fd's file, on a descriptor of its own that keeps the lock while it stays
// open. S_OK with *lockFd -1 where the file system has no locks; STG_E_SHAREVIOLATION when another
// process holds a lock that excludes this one.
HRESULT TakeLock(int fd, bool exclusive, int* lockFd);

}  // namespace txio::storage

#endif
