// What tests that act as a host share: a holder that releases an object the library handed out, the
// character position of a shape handle (asked through its extended interface), and a fixture with a new
// document of the writer on a memory storage.
#ifndef TXIO_TESTS_DOC_READER_HOST_OBJECTS_H
#define TXIO_TESTS_DOC_READER_HOST_OBJECTS_H

#include <gtest/gtest.h>

#include <string>

#include "tests/doc_reader/memory_storage.h"
#include "txioapi/dgio_interfaces.h"
#include "writer/file_writer.h"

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

// A new document, written into a memory storage, for a host's calls.
struct HostDocument : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
    }
    void TearDown() override {
        if (doc != nullptr) doc->Release();
        writer->Release();
        storage->Release();
    }

    void AddText(const std::u16string& text) { ASSERT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK); }
    LONG Cp() {
        LONG cp = -1;
        doc->get_CharacterPosition(&cp);
        return cp;
    }
    // A new view of the story, which the caller releases.
    TxioSubDocument* View(TxioSubDocumentType type) {
        TxioSubDocument* view = nullptr;
        EXPECT_EQ(doc->get_SubDocument(type, &view), S_OK) << type;
        return view;
    }

    MemoryStorage* storage = new MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
};

}  // namespace txio::testing

#endif
