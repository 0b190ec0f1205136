// Contexts and storages for the crypter tests: a new context of one method for a file kind (the
// cryptographic services over the default provider, properties left clear), and an empty compound file
// in memory.
#ifndef TXIO_TESTS_CRYPT_METHOD_CONTEXT_H
#define TXIO_TESTS_CRYPT_METHOD_CONTEXT_H

#include <gtest/gtest.h>

#include "crypt/crypter.h"

namespace txio {

inline CryptContext* NewMethodContext(int method, int fileKind, const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    if (method == kMethodXor) InitXorContext(c, fileKind, password);
    if (method == kMethodStandard) InitStandardContext(c, fileKind, password, nullptr);
    if (method == kMethodCryptoApi) {
        EXPECT_EQ(InitCryptoApiContext(c, fileKind, kDefaultProvider, PROV_RSA_FULL, password, CALG_SHA1, CALG_RC4, 0,
                                       nullptr, 0, kFlagsPropertiesClear),
                  S_OK);
    }
    return c;
}

inline IStorage* NewMemoryStorage() {
    IStorage* s = nullptr;
    EXPECT_EQ(CreateMemoryStorage(&s, nullptr), S_OK);
    return s;
}

}  // namespace txio

#endif
