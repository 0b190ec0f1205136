// Reference counting for the storage layer's interface objects.
#ifndef TXIO_PLATFORM_STORAGE_COM_OBJECT_H
#define TXIO_PLATFORM_STORAGE_COM_OBJECT_H

#include <atomic>

#include "platform/win/counted_object.h"
#include "txioapi/win/storage.h"

namespace txio::storage {

// Ids that only this layer's own objects answer: QueryInterface with one of them hands out the object
// itself (with a reference), so that a function can recognise its own objects without guessing at a
// foreign one's layout.
// clang-format off
inline constexpr GUID kOwnHGlobalLockBytes = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x01}};
inline constexpr GUID kOwnHGlobalStream = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x02}};
inline constexpr GUID kOwnStorage = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x03}};
inline constexpr GUID kOwnFileLockBytes = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x04}};
// clang-format on

// The object behind p when it is one of ours of type T (answering id), else null. No reference is kept.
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
