// A reference-counted implementation of an interface T derived from IUnknown, for the kit's own objects
// (lock buffers, file streams). QueryInterface answers IUnknown and the ids listed in Iids; the count
// starts at 1, and during the final destruction it stands at 0x7FFFFFFF so that calls the destructor makes
// on the object cannot destroy it twice.
#ifndef TXIO_PLATFORM_UFX_COUNTED_OBJECT_H
#define TXIO_PLATFORM_UFX_COUNTED_OBJECT_H

#include "txioapi/win/com.h"

namespace ufx {

template <class T, const IID*... Iids>
class KCountedObject : public T {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_INVALIDARG;
        if (IsEqualIID(riid, IID_IUnknown) || (IsEqualIID(riid, *Iids) || ...)) {
            *ppv = static_cast<T*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --count_;
        if (left == 0) {
            count_ = 0x7FFFFFFF;
            delete this;
        }
        return left;
    }
    virtual ~KCountedObject() = default;

protected:
    KCountedObject() = default;
    KCountedObject(const KCountedObject&) = delete;
    KCountedObject& operator=(const KCountedObject&) = delete;

private:
    ULONG count_ = 1;
};

}  // namespace ufx

#endif
