// What tests that act as a host share: a holder that releases an object the library handed out, and the
// character position of a shape handle, asked through its extended interface.
#ifndef TXIO_TESTS_DOC_READER_HOST_OBJECTS_H
#define TXIO_TESTS_DOC_READER_HOST_OBJECTS_H

#include <gtest/gtest.h>

#include "txioapi/dgio_interfaces.h"

namespace txio::testing {

// Releases what a test got from the library at the end of its scope.
template <class T>
struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p != nullptr) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

inline HRESULT ShapeCp(DgioShape* shape, LONG* cp) {
    void* p = nullptr;
    EXPECT_EQ(shape->QueryInterface(IID_DgioShapeEx, &p), S_OK);
    if (p == nullptr) return E_NOINTERFACE;
    auto* ex = static_cast<DgioShapeEx*>(p);
    const HRESULT hr = ex->get_cp(cp);
    ex->Release();
    return hr;
}

}  // namespace txio::testing

#endif
