// Reading a compound file (version 3 or 4) into the in-memory tree.
#ifndef TXIO_PLATFORM_STORAGE_CFB_READER_H
#define TXIO_PLATFORM_STORAGE_CFB_READER_H

#include <cstdint>
#include <memory>

#include "platform/storage/storage_tree.h"

namespace txio::storage {

// Reads every element of the file that lb holds. Not a compound file: STG_E_FILEALREADYEXISTS; a header
// that this reader cannot take: STG_E_INVALIDHEADER; damaged structures (chains that loop, leave the file
// or overlap, a directory that cycles, sizes beyond the file): STG_E_DOCFILECORRUPT. Memory and work are
// bounded by what the file's structures reference (the sectors its FAT describes and its chains take),
// not by its apparent size.
HRESULT ReadCompoundFile(ILockBytes* lb, std::shared_ptr<Node>* root);

// The bytes of lb that the compound file it holds uses: *from is the first byte after the 512-byte header
// that it uses (the rest of a larger header sector counts as used), *to the end of the last sector it
// uses, at most lb's size. A sector is used when the FAT gives it a value other than free, or when it
// is one of the FAT's own sectors or a DIFAT sector. Fails as ReadCompoundFile does when lb holds no
// compound file whose header and FAT this reader takes.
HRESULT FindUsedSpan(ILockBytes* lb, uint64_t* from, uint64_t* to);

// S_OK when lb starts with the compound-file signature, S_FALSE when not, or the read failure.
HRESULT CheckSignature(ILockBytes* lb);

}  // namespace txio::storage

#endif
