// Lock bytes over a file, with the sharing rules of the open modes enforced between the compound files
// that this process has open on the same file, and an exclusive open held against other processes too.
#ifndef TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_H
#define TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/storage/byte_store.h"
#include "txioapi/win/storage.h"

namespace txio::storage {

enum class FileOpen {
    kExisting,     // the file must exist
    kCreateNew,    // the file must not exist
    kCreateAlways  // an existing file is taken as it is; its content is replaced by the first commit
};

// Opens `path` (UTF-16, zero-terminated) for a root opened with `mode`. Results: STG_E_FILENOTFOUND,
// STG_E_PATHNOTFOUND, STG_E_FILEALREADYEXISTS (kCreateNew on an existing file), STG_E_ACCESSDENIED (no
// permission, not a regular file), STG_E_SHAREVIOLATION (the modes of another open exclude this one, in
// this process or, for an exclusive open on either side, in another one). With deleteOnRelease the file is
// removed when the lock bytes go. A file that a create makes has no name until its first content is written
// (where the file system allows that), so that the path never names a file that does not hold a whole
// compound file. The create of a compound file writes that first content at once, the empty compound file:
// a process killed within the create leaves nothing, but one killed later, while the document is built,
// leaves that empty compound file at the path (1 536 bytes, no stream). Where the file system makes no file
// without a name, the file has the name from the open on and is empty until that first write.
HRESULT OpenFileLockBytes(const WCHAR* path, DWORD mode, FileOpen how, bool deleteOnRelease, ILockBytes** out);

// For lock bytes from OpenFileLockBytes whose open created the file: the file is removed when they go, so
// that a create that failed after the open leaves nothing behind. Any other lock bytes are left alone.
void RemoveFileIfCreated(ILockBytes* lb);

// Whether lb are file lock bytes from OpenFileLockBytes whose open created the file.
bool CreatedFile(ILockBytes* lb);

// The bytes that lb holds now, kept readable for the streams of a compound file read from them, whose
// chunks are read only when they are used: for file lock bytes a descriptor of the open file itself,
// which keeps naming the same content when a commit renames a new file over it; for other lock bytes the
// lock bytes themselves (a reference held), which a commit writes in place only after those chunks were
// read. Null, with the failure in *hr, when no descriptor or memory can be had.
class BackingBytes {
public:
    virtual ~BackingBytes() = default;
    // Up to n bytes at offset into dst: the count read, short only at the end of the bytes; false when the
    // read fails.
    virtual bool ReadAt(uint64_t offset, void* dst, size_t n, size_t* got) const = 0;
};
std::shared_ptr<BackingBytes> BackingOf(ILockBytes* lb, HRESULT* hr);

// A new file beside the file of file lock bytes, made to take the file's name. A commit writes the content
// into it and renames it over the file; until then the full chunks of large streams go into it as they grow
// (allocated from `reserve` on, the header's place of a compound file), so that the commit finds them in
// place. While it is written it has no name (where the file system cannot make a file without one, a name
// of its own that it loses when it goes), it is readable by its owner alone and it is this process's own:
// a process that dies meanwhile leaves nothing of it. It takes the file's permissions and owner, and a
// name, only at the commit that renames it; a commit that gives it the file's name seals it, and its
// chunks are read, never written again. What is written into it is handed to the system's write-out a
// megabyte at a time while the content is still being made, so that the sync of a commit waits mostly for
// the last part.
//
// After a fork the parent and the child hold the same staging file. The first write of either (a chunk, or
// the commit) then goes to a file of its own: the other may read, and commit, the shared one. Where the
// other holds it no longer (it exited, or exec'd), the same file becomes this process's own; otherwise the
// content so far is copied into a new file beside it (a clone where the file system makes one), which
// takes this process's lock. The shared file is never written again by this process.
class StagingFile final : public ChunkFile {
public:
    // dir is the directory the file lies in; path its name there, or empty while it has none. lockFd, when
    // it is not -1, holds the process's lock on the file, exclusive or shared as exclusiveLock says.
    StagingFile(int fd, int lockFd, bool exclusiveLock, std::string dir, std::string path, uint64_t reserve);
    ~StagingFile() override;
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    bool Allocate(uint64_t n, uint64_t* offset) override;
    uint64_t end() const override { return end_; }
    bool ReadAt(uint64_t offset, void* dst, size_t n) const override;
    bool WriteAt(uint64_t offset, const void* src, size_t n) override;
    bool sealed() const override { return sealed_; }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Gives a file without a name a new one in its directory: 0, or the errno of the failure.
    int Link();
    // Takes the name away again from a file that Link named.
    void Unlink();
    // The file took the name: its lock now holds for the file, and the file is sealed.
    int TakeLock() {
        int lock = lockFd_;
        lockFd_ = -1;
        return lock;
    }
    void Seal();
    // Makes everything written into the file reach the disk: 0, or the errno of the failure.
    int Sync();
    // Whether the file is this process's own to write: true unless a fork came since it was made and no
    // file of its own can be had now (see above), which is then never tried again; the chunks stay
    // readable where they are.
    bool Own();

private:
    // The writes since the last flush behind span this many bytes: the disk is asked to take them.
    static constexpr uint64_t kFlushBehind = 1 << 20;
    void FlushBehind(uint64_t offset, size_t n);
    // Own() once a fork came: a file of its own in place of fd_, from the new description `fresh` of it.
    bool TakeOver(int fresh, bool locked);
    // Removes the file's name, where it still names this file.
    void RemoveName() const;

    int fd_;
    int lockFd_;
    const bool exclusiveLock_;
    uint64_t forks_;        // the fork generation when the file last was this process's own
    bool refused_ = false;  // no file of its own could be had after a fork
    std::string dir_;
    std::string path_;
    bool linked_ = false;  // the name is one that Link gave
    uint64_t end_;
    bool sealed_ = false;
    uint64_t behindFrom_ = UINT64_MAX;  // the span written since the last flush behind
    uint64_t behindTo_ = 0;
};

// A staging file for lb, with room reserved before its first allocation. Null where lb is not file lock
// bytes from OpenFileLockBytes, or where its file is written in place (see ReplaceContent).
std::shared_ptr<StagingFile> NewStagingFile(ILockBytes* lb, uint64_t reserve);

// The steps of a file written in place, each of which leaves a whole content readable at every moment.
enum class InPlaceStep {
    kNone,       // the whole content of `into` is replaced (a file no one reads meanwhile, or not a file)
    kBeside,     // the content goes beside the old one, which stays the readable one until the write's last
                 // step, one write of at most 512 bytes at offset 0 that makes the new content the readable
                 // one; a failure before it leaves the old content and size. The writer answers S_FALSE
                 // where it could put the content at the front at once (below an old content that lies
                 // beside, where a kFront that failed left it): no kFront step follows then
    kFront,      // right after kBeside: the same content moves to the front, below what kBeside wrote, again
                 // made readable by one write at offset 0, and the backing is then cut to its size
    kBesideAll,  // as kBeside, but after everything the backing holds, which another process may still
                 // read (not only the old content's sectors), and with nothing cut: no kFront follows
};
// Written in place, the backing is written over what the streams read from it later: the writer reads
// every byte they still take from it into memory first, so that the commit holds the whole content in
// memory at once (a commit that renames a new file over the old one reads nothing ahead).

// Writes the whole content of the backing: write(into, ordered, step, holds) fills `into` (from offset 0,
// or as the in-place step says) and sets its size; with `ordered` it must flush `into` at the points that
// keep a half-written backing from looking whole. Where `holds` is not null, `into` is that file and
// already holds the chunks allocated in it; every other byte is still to be written. Returns write's
// failure or the first failure of making the content reach the disk.
using ContentWriter = std::function<HRESULT(ILockBytes* into, bool ordered, InPlaceStep step, const ChunkFile* holds)>;

// Replaces the content of lb with what write produces. For file lock bytes from OpenFileLockBytes the
// content goes to a new file in the same directory (`staging` when it is given and not sealed), which is
// synced (unless `sync` is false), given the file's permissions, owner, extended attributes (its POSIX ACL
// among them) and inode flags and then takes the file's name, so that the file keeps its old content on any
// failure. Where the file's name cannot be taken over by a new file with the same permissions, owner,
// extended attributes, inode flags and links (a file linked under several names, a directory that does not
// let this process create or rename, a file that is a mount point, an attribute or a flag this process may
// not set), the content is written in place, beside the old content and then at the front (InPlaceStep),
// each step synced: a process killed at any moment leaves the old content or the whole new one, and the
// content is held in memory whole meanwhile. After a fork, processes that hold the file from before it
// write it in place one at a time, and only beside everything the file holds while another open anywhere
// still holds the file (it may still read any of it: kBesideAll). Other lock bytes are written in place
// and, with `sync`, flushed. A file whose name was taken from it while it was open (removed, or another file
// renamed over it) is reached by no one: the new file takes the path. A given staging file that takes the
// name is sealed; one that does not stays as it is.
HRESULT ReplaceContent(ILockBytes* lb, bool sync, const ContentWriter& write, StagingFile* staging = nullptr);

// Makes the file of file lock bytes from OpenFileLockBytes hold room on the disk for its first `bytes` bytes
// (its size grows to them where it is smaller), so that writes below them find room. S_OK, with nothing
// done, for other lock bytes and where the file system reserves no room ahead; STG_E_MEDIUMFULL where the
// disk has not the room.
HRESULT ReserveRoom(ILockBytes* lb, uint64_t bytes);

// UTF-16 to UTF-8; false for unpaired surrogates.
bool Utf16ToUtf8(const WCHAR* s, std::string* out);

}  // namespace txio::storage

#endif
