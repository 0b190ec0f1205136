// A storage that passes every call to the storage it wraps, and wraps the streams and storages it hands
// out likewise, telling a watcher of each call: a test sees what the library does while it saves, call by
// call, into a target of any kind (a file at a path, the library's compound file in memory, a host's own).
// Interfaces other than IUnknown, IStorage and IStream are asked of the wrapped object (the property sets
// of a storage, the private ids of the platform's own objects).
#ifndef TXIO_TESTS_DOC_READER_FORWARDING_STORAGE_H
#define TXIO_TESTS_DOC_READER_FORWARDING_STORAGE_H

#include "txioapi/win/storage.h"

namespace txio::testing {

class StorageWatch {
public:
    virtual ~StorageWatch() = default;
    // Bytes a stream is about to be handed by Write.
    virtual void Writing(const void* bytes, ULONG count) {
        (void)bytes;
        (void)count;
    }
    // A call of the storage, a sub-storage or a stream returned.
    virtual void Returned() {}
};

// Takes over the caller's reference on inner; watch must outlive the storage and what it hands out.
IStorage* NewForwardingStorage(IStorage* inner, StorageWatch* watch);

}  // namespace txio::testing

#endif
