// Checks of the STGM modes given to roots and to elements.
#ifndef TXIO_PLATFORM_STORAGE_MODE_FLAGS_H
#define TXIO_PLATFORM_STORAGE_MODE_FLAGS_H

#include "txioapi/win/storage.h"

namespace txio::storage {

enum class ModeUse { kCreateRoot, kOpenRoot, kCreateElement, kOpenElement };

// STG_E_INVALIDFLAG for a mode that is malformed or asks for what this layer does not do: two access
// values at once, an unknown sharing value, unknown bits, STGM_CONVERT, STGM_SIMPLE, STGM_PRIORITY or
// STGM_DIRECT_SWMR; a root created without write access, STGM_CREATE or STGM_DELETEONRELEASE when opening;
// for elements anything but STGM_SHARE_EXCLUSIVE sharing, STGM_TRANSACTED or STGM_DELETEONRELEASE.
HRESULT CheckMode(DWORD mode, ModeUse use);

inline bool ModeReads(DWORD mode) { return (mode & 3u) != STGM_WRITE; }
inline bool ModeWrites(DWORD mode) { return (mode & 3u) != STGM_READ; }

}  // namespace txio::storage

#endif
