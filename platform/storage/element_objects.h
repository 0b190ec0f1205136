// Factories of the interface objects over elements, shared by the storage object's methods.
#ifndef TXIO_PLATFORM_STORAGE_ELEMENT_OBJECTS_H
#define TXIO_PLATFORM_STORAGE_ELEMENT_OBJECTS_H

#include <memory>
#include <vector>

#include "platform/storage/compound_file.h"

namespace txio::storage {

// A stream object over node; counts as an open of the element.
HRESULT MakeStreamObject(std::shared_ptr<CompoundFile> file, std::shared_ptr<Node> node, DWORD mode, IStream** out);

// A sub-storage object over node; counts as an open of the element.
HRESULT MakeSubStorage(std::shared_ptr<CompoundFile> file, std::shared_ptr<Node> node, DWORD mode, IStorage** out);

// What EnumElements reports of one element, taken when the enumerator is made.
struct ElementInfo {
    std::u16string name;
    DWORD type;
    uint64_t size;
    CLSID clsid;
    DWORD stateBits;
    FILETIME ctime, mtime, atime;
};
HRESULT MakeElementEnum(std::shared_ptr<const std::vector<ElementInfo>> elements, size_t position, IEnumSTATSTG** out);

// The property sets of storage (one reference on it, released with the object), as *out.
HRESULT MakePropertySetStorage(IStorage* storage, void** out);

// STATSTG of an element; the name (a copy in task memory) unless STATFLAG_NONAME.
HRESULT FillStat(const Node& node, const std::u16string& name, DWORD mode, DWORD flag, STATSTG* st);

}  // namespace txio::storage

#endif
