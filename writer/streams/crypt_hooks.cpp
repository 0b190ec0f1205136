// The encryption calls of the save go to the hooks the encryption layer registered; without them
// nothing is written or changed: no header, no encryption, key 0, not obfuscated.
#include "writer/streams/crypt_hooks.h"

namespace txio {

namespace {
const CryptHooks* g_hooks = nullptr;
}  // namespace

void SetCryptHooks(const CryptHooks* hooks) { g_hooks = hooks; }

HRESULT WriteEncryptionHeader(IStream* tableStream, CryptContext* crypt, uint32_t* fc) {
    return g_hooks != nullptr ? g_hooks->writeEncryptionHeader(tableStream, crypt, fc) : S_OK;
}

HRESULT EncryptSavedDocument(IStorage* storage, CryptContext* crypt) {
    return g_hooks != nullptr ? g_hooks->encryptSavedDocument(storage, crypt) : S_OK;
}

uint32_t FibKeyFromEncryption(CryptContext* crypt) {
    return g_hooks != nullptr ? g_hooks->fibKeyFromEncryption(crypt) : 0;
}

bool IsXorEncryption(CryptContext* crypt) { return g_hooks != nullptr && g_hooks->isXorEncryption(crypt); }

}  // namespace txio
