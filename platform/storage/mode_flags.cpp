// Mode checks.
#include "platform/storage/mode_flags.h"

namespace txio::storage {

// Turns an STGM mode down at the first rule it breaks and answers S_OK only when none applies. The
// bit checks come first and hold for every use; the switch then adds what depends on whether a
// root or an element is created or opened.
HRESULT CheckMode(DWORD mode, ModeUse use) {
    const DWORD known = 3u | 0x70u | STGM_TRANSACTED | STGM_CREATE | STGM_CONVERT | STGM_DELETEONRELEASE |
                        STGM_NOSCRATCH | STGM_NOSNAPSHOT | STGM_PRIORITY | STGM_SIMPLE | STGM_DIRECT_SWMR;
    if ((mode & ~known) != 0) return STG_E_INVALIDFLAG;
    if ((mode & 3u) == 3u) return STG_E_INVALIDFLAG;
    DWORD share = mode & 0x70u;
    // Inside the mask, 0x50 to 0x70 name no sharing mode and stop here; 0 passes, and only
    // elements refuse it later.
    if (share > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    if ((mode & (STGM_CONVERT | STGM_SIMPLE | STGM_PRIORITY | STGM_DIRECT_SWMR)) != 0) return STG_E_INVALIDFLAG;
    switch (use) {
        case ModeUse::kCreateRoot:
            if (!ModeWrites(mode)) return STG_E_INVALIDFLAG;
            break;
        case ModeUse::kOpenRoot:
            if ((mode & (STGM_CREATE | STGM_DELETEONRELEASE)) != 0) return STG_E_INVALIDFLAG;
            break;
        case ModeUse::kCreateElement:
        case ModeUse::kOpenElement:
            if (share != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
            if ((mode & (STGM_TRANSACTED | STGM_DELETEONRELEASE | STGM_NOSCRATCH | STGM_NOSNAPSHOT)) != 0)
                return STG_E_INVALIDFLAG;
            if (use == ModeUse::kOpenElement && (mode & STGM_CREATE) != 0) return STG_E_INVALIDFLAG;
            break;
    }
    return S_OK;
}

}  // namespace txio::storage
