// A document saved into a file at a path, opened again for reading: the file's storage, and the clear
// document in it, decrypted with the password when one is given. document is null when the file does not
// open or does not decrypt (a failed expectation says which).
#ifndef TXIO_TESTS_WRITER_OPENED_DOCUMENT_H
#define TXIO_TESTS_WRITER_OPENED_DOCUMENT_H

#include <gtest/gtest.h>

#include <string>

#include "tests/crypt/fixed_password_source.h"
#include "tests/platform/storage/storage_test_util.h"
#include "txioapi/txio_crypt.h"

namespace txio::testing {

struct OpenedDocument {
    storage_test::Ref<IStorage> file, clear;
    IStorage* document = nullptr;

    OpenedDocument(const std::u16string& path, const OLECHAR* password) {
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, file.out()),
                  S_OK);
        document = file.get();
        if (document == nullptr || password == nullptr) return;
        FixedSource source(password);
        int cryptoApi = 0;
        EXPECT_EQ(DecryptWordDocument(document, &source, &cryptoApi, clear.out()), S_OK);
        document = clear.get();
    }
};

}  // namespace txio::testing

#endif  // TXIO_TESTS_WRITER_OPENED_DOCUMENT_H
