// Reading a compound file (version 3 or 4) into the in-memory tree.
#ifndef TXIO_PLATFORM_STORAGE_CFB_READER_H
#define TXIO_PLATFORM_STORAGE_CFB_READER_H

#include <memory>

#include "platform/storage/storage_tree.h"

namespace txio::storage {

// Reads every element of the file that lb holds. Not a compound file: STG_E_FILEALREADYEXISTS; a header
// that this reader cannot take: STG_E_INVALIDHEADER; damaged structures (chains that loop, leave the file
// or overlap, a directory that cycles, sizes beyond the file): STG_E_DOCFILECORRUPT. Memory and work are
// bounded by what the file's structures reference (the sectors its FAT describes and its chains take),
// not by its apparent size.
HRESULT ReadCompoundFile(ILockBytes* lb, std::shared_ptr<Node>* root);

// S_OK when lb starts with the compound-file signature, S_FALSE when not, or the read failure.
HRESULT CheckSignature(ILockBytes* lb);

}  // namespace txio::storage

#endif
