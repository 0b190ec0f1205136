// The results of the storage calls for the errno of a failed system call.
#include "platform/storage/system_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace txio::storage {

HRESULT ErrnoResult(int err, const std::string& path) {
    switch (err) {
        case ENOENT: {
            // A missing directory on the way is a missing path; a missing last name is a missing file.
            std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
            if (dir.empty()) return STG_E_FILENOTFOUND;
            struct stat st;
            return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
        }
        case ENOTDIR:
        case ENAMETOOLONG: return STG_E_PATHNOTFOUND;
        case EEXIST: return STG_E_FILEALREADYEXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return STG_E_ACCESSDENIED;
        case EMFILE:
        case ENFILE: return STG_E_TOOMANYOPENFILES;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return STG_E_MEDIUMFULL;
        default: return STG_E_UNKNOWN;
    }
}

HRESULT WriteResult(int err) {
    return err == ENOSPC || err == EDQUOT || err == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

}  // namespace txio::storage
