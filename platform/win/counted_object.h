// Reference counting for every object the platform and the library hand out over an interface T
// (derived from IUnknown): the storage objects, the foundation kit's lock buffers and file streams, and
// the document objects' bases.
//
// The count starts at 1 and the object deletes itself when it reaches 0; during that destruction the
// count stands at kCountInDestruction, so that calls the destructor makes on the object itself cannot
// destroy it a second time. Count is ULONG for objects used on one thread at a time and
// std::atomic<ULONG> for objects that threads share. QueryInterface answers IUnknown and the ids Iids
// with the object as T and a reference; an object with other ids, or another answer to a null out
// parameter, overrides it through QueryAmong.
#ifndef TXIO_PLATFORM_WIN_COUNTED_OBJECT_H
#define TXIO_PLATFORM_WIN_COUNTED_OBJECT_H

#include "txioapi/win/com.h"

namespace txio {

constexpr ULONG kCountInDestruction = 0x7FFFFFFF;

template <class T, class Count, const IID*... Iids>
class CountedObject : public T {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return QueryAmong(riid, ppv, E_INVALIDARG, *Iids...);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --count_;
        if (left == 0) {
            count_ = kCountInDestruction;
            delete this;
        }
        return left;
    }

    // Declared after T's methods, so the destructor takes the last slots of the table.
    virtual ~CountedObject() = default;

protected:
    CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;

    // The object as T with a reference when riid is IUnknown or one of ids; otherwise E_NOINTERFACE and
    // null. A null ppv answers nullOut.
    template <class... Ids>
    HRESULT QueryAmong(REFIID riid, void** ppv, HRESULT nullOut, const Ids&... ids) {
        if (ppv == nullptr) return nullOut;
        if (IsEqualIID(riid, IID_IUnknown) || (IsEqualIID(riid, ids) || ...)) {
            *ppv = static_cast<T*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    Count count_{1};
};

}  // namespace txio

#endif
