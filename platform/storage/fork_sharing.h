// What a process shares with the processes it forks: every open file description it holds. A fork copies
// the descriptors, not the files behind them, so that after it the parent and the child write and read the
// same staging files and the same open files; each of them must then keep its writes out of whatever the
// other may still read or commit.
//
// The fork generation tells an object whether a fork came since it was made. Presence marks tell a process
// whether another one (or another open of its own) still holds a file: a mark is an open file description
// of its own on the file, carrying a read lock on one byte far past any content (a lock past the end of a
// file is allowed and changes nothing in it). A fork shares the mark with the child, and its lock goes only
// when every process closed the mark (by its exit, an exec, or the release of what holds it), so that a
// file whose marks all belong to the asking process is read by no other.
#ifndef TXIO_PLATFORM_STORAGE_FORK_SHARING_H
#define TXIO_PLATFORM_STORAGE_FORK_SHARING_H

#include <cstdint>
#include <string>

namespace txio::storage {

// A count that changes at every fork in both processes (in the parent before it, in the child after it).
uint64_t ForkGeneration();

// A new mark of the file that fd is open on (through /proc/self/fd, which also reaches a file without a
// name; where that is missing, through path, when it names the same file): open for reading and, with
// writable, writing, and marked when the file system has locks. -1, with errno, when no open can be had.
int OpenMark(int fd, bool writable, const std::string& path);

// Marks the file through fd's own open file description, or takes that mark away again.
void SetMark(int fd);
void ClearMark(int fd);

// Whether mark holds the only mark of its file: false also where the system cannot tell.
bool OnlyMark(int mark);

// Keeps the writes in place of the other holders of the file out until EndWrites: each takes this hold on
// a mark of its own before it writes in place, and waits for the one that holds it. kHeld, or kNoLocks
// where the file system has none (the writes then go unguarded, as the file's other locks do there), or
// kRefused where a lock of another kind over the byte (a lock over the whole file, as some network file
// systems make of a share lock) keeps it from ever being taken.
enum class WriteHold { kHeld, kNoLocks, kRefused };
WriteHold HoldWrites(int mark);
void EndWrites(int mark);

}  // namespace txio::storage

#endif
