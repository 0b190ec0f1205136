// The results of the storage calls for the errno of a failed system call.
#ifndef TXIO_PLATFORM_STORAGE_SYSTEM_ERRORS_H
#define TXIO_PLATFORM_STORAGE_SYSTEM_ERRORS_H

#include <string>

#include "txioapi/win/storage.h"

namespace txio::storage {

// The result of an open, a lock or a change of names that failed with err on path (the path a missing
// file or directory is told apart by; empty where there is none).
HRESULT ErrnoResult(int err, const std::string& path);

// The result of a write, a size change or a sync that failed with err: no room (a full disk, a quota, the
// process's file-size limit) or a failure of the device.
HRESULT WriteResult(int err);

}  // namespace txio::storage

#endif
