// Reference counting for the storage layer's interface objects.
#ifndef TXIO_PLATFORM_STORAGE_COM_OBJECT_H
#define TXIO_PLATFORM_STORAGE_COM_OBJECT_H

#include <atomic>

#include "txioapi/win/storage.h"

namespace txio::storage {

// Ids that only this layer's own objects answer: QueryInterface with one of them hands out the object
// itself (with a reference), so that a function can recognise its own objects without guessing at a
// foreign one's layout.
inline constexpr GUID kOwnHGlobalLockBytes = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x01}};
inline constexpr GUID kOwnHGlobalStream = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x02}};
inline constexpr GUID kOwnStorage = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x03}};
inline constexpr GUID kOwnFileLockBytes = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x04}};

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

// An object implementing Iface with a thread-safe count that starts at 1; deleted at 0.
template <class Iface>
class RefCounted : public Iface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    virtual ~RefCounted() = default;

protected:
    // Answers IUnknown and the ids given; every id names Iface or one of its bases.
    template <class... Ids>
    HRESULT Query(REFIID riid, void** out, const Ids&... ids) {
        if (out == nullptr) return E_POINTER;
        bool match = IsEqualIID(riid, IID_IUnknown);
        ((match = match || IsEqualIID(riid, ids)), ...);
        if (!match) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<Iface*>(this);
        AddRef();
        return S_OK;
    }
    // For the private ids above: hands out the concrete object.
    template <class T>
    HRESULT QueryOwn(T* self, void** out) {
        if (out == nullptr) return E_POINTER;
        *out = self;
        AddRef();
        return S_OK;
    }

private:
    std::atomic<ULONG> refs_{1};
};

}  // namespace txio::storage

#endif
