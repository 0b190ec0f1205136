// Reference counting for the storage layer's interface objects.
#ifndef TXIO_PLATFORM_STORAGE_COM_OBJECT_H
#define TXIO_PLATFORM_STORAGE_COM_OBJECT_H

#include <atomic>

#include "platform/extensions/extensions.h"
#include "txioapi/win/storage.h"

namespace txio::storage {

// The object behind p when it is one of ours of type T (answering id, one of the private ids that hand out
// the object itself), else null. No reference is kept.
template <class T>
T* OwnObject(IUnknown* p, REFIID id) {
    if (p == nullptr) return nullptr;
    void* v = nullptr;
    if (FAILED(p->QueryInterface(id, &v)) || v == nullptr) return nullptr;
    T* t = static_cast<T*>(v);
    t->Release();
    return t;
}

// The storage objects count with an atomic count, because threads share them; each one's QueryInterface
// answers through QueryAmong with E_POINTER for a null out parameter, and its private id through QueryOwn.
template <class Iface>
using RefCounted = CountedObject<Iface, std::atomic<ULONG>>;

// For the private ids above: hands out the concrete object with a reference.
template <class T>
HRESULT QueryOwn(T* self, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = self;
    self->AddRef();
    return S_OK;
}

}  // namespace txio::storage

#endif
