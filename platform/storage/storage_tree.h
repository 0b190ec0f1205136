// The in-memory tree of a compound file: storages holding named elements, streams holding bytes. The
// whole tree lives in memory; a commit writes it out in one piece.
#ifndef TXIO_PLATFORM_STORAGE_STORAGE_TREE_H
#define TXIO_PLATFORM_STORAGE_STORAGE_TREE_H

#include <map>
#include <memory>
#include <string>

#include "platform/storage/byte_store.h"
#include "platform/storage/element_name.h"
#include "txioapi/win/storage.h"

namespace txio::storage {

struct Node {
    std::u16string name;
    DWORD type = STGTY_STREAM;  // STGTY_STORAGE or STGTY_STREAM; the root is a storage
    CLSID clsid{};
    DWORD stateBits = 0;
    FILETIME ctime{};
    FILETIME mtime{};
    FILETIME atime{};
    ByteStore data;                                                      // streams only
    std::map<std::u16string, std::shared_ptr<Node>, NameLess> children;  // storages only
    Node* parent = nullptr;
    int openCount = 0;  // interface objects currently open on this element (clones excluded)

    bool IsStorage() const { return type == STGTY_STORAGE; }
    // True when this element or anything below it is open.
    bool AnyOpen() const;
};

}  // namespace txio::storage

#endif
