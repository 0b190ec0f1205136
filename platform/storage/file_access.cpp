// Owner, extended attributes, permissions and inode flags given from a file to the new file that takes its
// name.
#include "platform/storage/file_access.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace txio::storage {

namespace {

// The extended attribute that holds a file's POSIX ACL; its permission bits and the ACL are one.
constexpr char kAclAttribute[] = "system.posix_acl_access";

// The names of the extended attributes of fd; false when they cannot be listed. A file system without
// extended attributes lists none.
bool AttributeNames(int fd, std::vector<std::string>* names) {
    names->clear();
    for (;;) {
        const ssize_t n = flistxattr(fd, nullptr, 0);
        if (n < 0) return errno == ENOTSUP;
        std::vector<char> list(static_cast<size_t>(n));
        const ssize_t got = n == 0 ? 0 : flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
        if (got < 0) return false;
        for (size_t i = 0; i < static_cast<size_t>(got);) {
            const std::string name(&list[i]);
            i += name.size() + 1;
            if (!name.empty()) names->push_back(name);
        }
        return true;
    }
}

// The value of fd's attribute `name`; false when it cannot be read.
bool AttributeValue(int fd, const std::string& name, std::vector<char>* value) {
    for (;;) {
        const ssize_t n = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (n < 0) return false;
        value->assign(static_cast<size_t>(n), 0);
        const ssize_t got = n == 0 ? 0 : fgetxattr(fd, name.c_str(), value->data(), value->size());
        if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (got < 0) return false;
        value->resize(static_cast<size_t>(got));
        return true;
    }
}

// Gives the new file `to` exactly the extended attributes of the file `from`: the ones `to` has and `from`
// lacks go (an ACL it took from the directory's default ACL), and every one of `from` is copied, the ACL
// last. False where one cannot be read, removed or set (an attribute this process may not set, such as
// another's security label): the file is then written in place, which keeps them all.
bool GiveAttributes(int from, int to) {
    std::vector<std::string> theirs, ours;
    if (!AttributeNames(from, &theirs) || !AttributeNames(to, &ours)) return false;
    for (const std::string& name : ours)
        if (std::find(theirs.begin(), theirs.end(), name) == theirs.end() && fremovexattr(to, name.c_str()) != 0)
            return false;
    std::stable_partition(theirs.begin(), theirs.end(), [](const std::string& n) { return n != kAclAttribute; });
    std::vector<char> value;
    for (const std::string& name : theirs)
        if (!AttributeValue(from, name, &value) || fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    return true;
}

// The inode flags (chattr's) that a file's owner may ask for on a regular file, which the new file gets as
// the old one has them: secure deletion, undeletable, compressed, synchronous updates, no dump, no access
// times, not compressed, data journaling (which needs a capability), no tail merging, no copy on write
// (which takes only on an empty file), direct access. The others are no one's to set (extents, inline
// data, encryption, verity and the like, which the file system keeps for itself), flags of directories,
// or flags under which the old file takes no writes at all (immutable, append only).
constexpr int kCarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                              FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_DAX_FL;

// The inode flags of fd: 1, or 0 where its file system has none, or -1 where they cannot be read.
int InodeFlags(int fd, int* flags) {
    *flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, flags) == 0) return 1;
    return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS ? 0 : -1;
}

}  // namespace

bool GiveFlagsOf(int from, int to) {
    int theirs = 0, ours = 0;
    const int had = InodeFlags(from, &theirs);
    if (had <= 0) return had == 0;
    const int wanted = theirs & kCarriedFlags;
    const int has = InodeFlags(to, &ours);
    if (has <= 0) return has == 0 && wanted == 0;
    if ((ours & kCarriedFlags) == wanted) return true;
    // The new file's own flags (those it took from its directory among them) give way to the old one's; a
    // flag that does not take (one this process may not set, one that takes only on an empty file) leaves
    // the file to be written in place.
    int flags = (ours & ~kCarriedFlags) | wanted;
    return ioctl(to, FS_IOC_SETFLAGS, &flags) == 0 && InodeFlags(to, &ours) > 0 && (ours & kCarriedFlags) == wanted;
}

// Whether the new file fd can be given the owner and group of the file that st describes: tried now and
// undone, so that until the commit the new file stays this process's own.
bool CanTakeOwner(int fd, const struct stat& st) {
    struct stat own;
    if (fstat(fd, &own) != 0) return false;
    if (own.st_uid == st.st_uid && own.st_gid == st.st_gid) return true;
    if (fchown(fd, st.st_uid, st.st_gid) != 0) return false;
    // Whoever may give a file away may take it back.
    return fchown(fd, own.st_uid, own.st_gid) == 0;
}

// Gives the new file `to` what decides who may use the file `from` (st): its owner and group, then its
// extended attributes, the ACL among them, then its permissions, after the owner, whose change may clear
// the set-id bits, and after the ACL, which the permissions' group bits (its mask) then leave as it is;
// then its inode flags, as they are now. At no step may anyone do more with the new file than with the
// old: it is this process's own and readable by its owner alone until then.
bool GiveAccessOf(int from, int to, const struct stat& st) {
    struct stat own;
    if (fstat(to, &own) != 0) return false;
    if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) && fchown(to, st.st_uid, st.st_gid) != 0) return false;
    return GiveAttributes(from, to) && fchmod(to, st.st_mode & 07777) == 0 && GiveFlagsOf(from, to);
}

// A new file that did not take the name is readable by its owner alone again: no ACL, permissions 0600.
void KeepPrivate(int fd) {
    fremovexattr(fd, kAclAttribute);
    fchmod(fd, 0600);
}

}  // namespace txio::storage
