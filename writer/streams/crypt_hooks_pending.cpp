// Encryption of the saved document comes with the encryption subsystem; until then nothing is written.
#include "writer/streams/crypt_hooks.h"

namespace txio {

HRESULT WriteEncryptionHeader(IStream*, CryptContext*, uint32_t*) { return S_OK; }
HRESULT EncryptSavedDocument(IStorage*, CryptContext*) { return S_OK; }
uint32_t FibKeyFromEncryption(CryptContext*) { return 0; }
bool IsXorEncryption(CryptContext*) { return false; }

}  // namespace txio
