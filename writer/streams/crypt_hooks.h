// The calls of the save into the encryption of the Word document. The encryption layer (crypt/), which
// sits above the streams, provides them by registering its hooks; while none are registered the calls
// write and change nothing.
#ifndef TXIO_WRITER_STREAMS_CRYPT_HOOKS_H
#define TXIO_WRITER_STREAMS_CRYPT_HOOKS_H

#include <cstdint>

#include "txioapi/win/storage.h"

namespace txio {

struct CryptContext;

// Writes the encryption header at the start of the new table stream and stores its size in *fc.
HRESULT WriteEncryptionHeader(IStream* tableStream, CryptContext* crypt, uint32_t* fc);
// Encrypts the closed streams of the saved document in place.
HRESULT EncryptSavedDocument(IStorage* storage, CryptContext* crypt);
// The FIB's lKey for the context, and whether it is XOR obfuscation (fObfuscated).
uint32_t FibKeyFromEncryption(CryptContext* crypt);
bool IsXorEncryption(CryptContext* crypt);

// The encryption layer's implementations of the four calls above, each given.
struct CryptHooks {
    HRESULT (*writeEncryptionHeader)(IStream* tableStream, CryptContext* crypt, uint32_t* fc);
    HRESULT (*encryptSavedDocument)(IStorage* storage, CryptContext* crypt);
    uint32_t (*fibKeyFromEncryption)(CryptContext* crypt);
    bool (*isXorEncryption)(CryptContext* crypt);
};
// Registers the hooks the calls use from then on (the structure must outlive its use); null withdraws
// them, so that the calls do nothing again.
void SetCryptHooks(const CryptHooks* hooks);

}  // namespace txio

#endif
