// KFakeUnknown: uncounted objects, such as static factories and the parts of an object embedded in it.
#ifndef TXIO_PLATFORM_UFX_FAKE_UNKNOWN_H
#define TXIO_PLATFORM_UFX_FAKE_UNKNOWN_H

#include "txioapi/win/com.h"

namespace ufx {

// An uncounted object over an interface or a class I: AddRef answers 2, Release 1, and QueryInterface
// E_NOTIMPL without touching its out parameter. It lives exactly as long as its owner.
template <class I>
class KFakeUnknown : public I {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

}  // namespace ufx

#endif
