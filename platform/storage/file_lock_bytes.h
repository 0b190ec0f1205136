// Lock bytes over a file, with the sharing rules of the open modes enforced between the compound files
// that this process has open on the same file.
#ifndef TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_H
#define TXIO_PLATFORM_STORAGE_FILE_LOCK_BYTES_H

#include <string>

#include "txioapi/win/storage.h"

namespace txio::storage {

enum class FileOpen {
    kExisting,    // the file must exist
    kCreateNew,   // the file must not exist
    kCreateAlways  // an existing file is emptied
};

// Opens `path` (UTF-16, zero-terminated) for a root opened with `mode`. Results: STG_E_FILENOTFOUND,
// STG_E_PATHNOTFOUND, STG_E_FILEALREADYEXISTS (kCreateNew on an existing file), STG_E_ACCESSDENIED (no
// permission, not a regular file), STG_E_SHAREVIOLATION (the modes of another open exclude this one).
// With deleteOnRelease the file is removed when the lock bytes go.
HRESULT OpenFileLockBytes(const WCHAR* path, DWORD mode, FileOpen how, bool deleteOnRelease, ILockBytes** out);

// UTF-16 to UTF-8; false for unpaired surrogates.
bool Utf16ToUtf8(const WCHAR* s, std::string* out);

}  // namespace txio::storage

#endif
