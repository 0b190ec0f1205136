// The calls of the save into the encryption of the Word document. The encryption subsystem provides
// them; until it does, crypt_hooks_pending.cpp gives versions that write and change nothing.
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

}  // namespace txio

#endif
