// Lock bytes over a file, with the sharing rules of the open modes enforced between the compound files
// that this process has open on the same file, and an exclusive open held against other processes too.
#ifndef TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_H
#define TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_H

#include <functional>
#include <string>

#include "txioapi/win/storage.h"

namespace txio::storage {

enum class FileOpen {
    kExisting,    // the file must exist
    kCreateNew,   // the file must not exist
    kCreateAlways  // an existing file is taken as it is; its content is replaced by the first commit
};

// Opens `path` (UTF-16, zero-terminated) for a root opened with `mode`. Results: STG_E_FILENOTFOUND,
// STG_E_PATHNOTFOUND, STG_E_FILEALREADYEXISTS (kCreateNew on an existing file), STG_E_ACCESSDENIED (no
// permission, not a regular file), STG_E_SHAREVIOLATION (the modes of another open exclude this one, in
// this process or, for an exclusive open on either side, in another one). With deleteOnRelease the file is
// removed when the lock bytes go.
HRESULT OpenFileLockBytes(const WCHAR* path, DWORD mode, FileOpen how, bool deleteOnRelease, ILockBytes** out);

// For lock bytes from OpenFileLockBytes whose open created the file: the file is removed when they go, so
// that a create that failed after the open leaves nothing behind. Any other lock bytes are left alone.
void RemoveFileIfCreated(ILockBytes* lb);

// Writes the whole content of the backing: write(into, ordered) fills `into` from offset 0 and sets its
// size; with `ordered` it must flush `into` at the points that keep a half-written backing from looking
// whole. Returns write's failure or the first failure of making the content reach the disk.
using ContentWriter = std::function<HRESULT(ILockBytes* into, bool ordered)>;

// Replaces the content of lb with what write produces. For file lock bytes from OpenFileLockBytes the
// content goes to a new file in the same directory, which is synced (unless `sync` is false) and then takes
// the file's name, so that the file keeps its old content on any failure; where the file's name cannot be
// taken over by a new file with the same permissions, owner and links (a file linked under several names, a
// directory that does not let this process create or rename, a file that is a mount point), the content is
// written in place, ordered and synced. Other lock bytes are written in place and, with `sync`, flushed.
HRESULT ReplaceContent(ILockBytes* lb, bool sync, const ContentWriter& write);

// UTF-16 to UTF-8; false for unpaired surrogates.
bool Utf16ToUtf8(const WCHAR* s, std::string* out);

}  // namespace txio::storage

#endif
