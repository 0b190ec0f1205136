// What decides who may use a file (its owner and group, its extended attributes with the POSIX ACL among
// them, its permissions) and its inode flags, handed from a file to the new file that is to take its name.
#ifndef TXIO_PLATFORM_STORAGE_FILE_ACCESS_H
#define TXIO_PLATFORM_STORAGE_FILE_ACCESS_H

#include <sys/stat.h>

namespace txio::storage {

// Whether the new file fd can be given the owner and group of the file that st describes: tried now and
// undone, so that until the commit the new file stays this process's own.
bool CanTakeOwner(int fd, const struct stat& st);

// Gives the new file `to` the inode flags (chattr's) of the file `from` that a file's owner may set on a
// regular file, and takes from it those of them that `from` lacks (flags its directory handed it); the
// flags no one sets (extents, encryption, ...) stay as each file has them. False where one does not take
// (one this process may not set, one that takes only on an empty file while `to` is not): the file is
// then to be written in place. Given once while the new file is empty, and again before it takes the name.
bool GiveFlagsOf(int from, int to);

// Gives the new file `to` what decides who may use the file `from` (st): its owner and group, then its
// extended attributes, the ACL among them, then its permissions, then its inode flags (GiveFlagsOf). At no
// step may anyone do more with the new file than with the old. False where one of them cannot be read or
// given (an attribute this process may not set, such as another's security label): the file is then to
// be written in place, which keeps them all.
bool GiveAccessOf(int from, int to, const struct stat& st);

// A new file that did not take the name is readable by its owner alone again: no ACL, permissions 0600.
void KeepPrivate(int fd);

}  // namespace txio::storage

#endif
