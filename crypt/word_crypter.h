// The Word document crypter: encrypts a saved document in place (WordDocument behind its clear FIB
// prefix, the table stream behind its encryption header, Data), decrypts an encrypted one into a memory
// compound file, and gives the save its FIB values for a context.
#ifndef TXIO_CRYPT_WORD_CRYPTER_H
#define TXIO_CRYPT_WORD_CRYPTER_H

#include <cstdint>

#include "crypt/crypter.h"
#include "platform/binary/record.h"
#include "streams/fib_base.h"

namespace txio {

// The FibBase fields the crypter reads and changes, all within the first 32 bytes of WordDocument.
namespace crypt_fib {
constexpr size_t kSize = 32;
constexpr RecordField kFields[] = {fibbase::kFWhichTblStm, fibbase::kFEncrypted, fibbase::kFObfuscated, fibbase::kLKey};
static_assert(FieldsFit(kFields, kSize), "FibBase fields of the crypter");
}  // namespace crypt_fib

// Streams are ciphered in blocks of this size from offset 0, each block with its own key.
constexpr uint32_t kWordBlockSize = 512;

class KCryptDocFile : public KCryptQVOFile {
public:
    HRESULT Decrypt(IStorage* source, PasswordSource* passwords, IStorage** result) override;
    HRESULT Encrypt(IStorage* storage, CryptContext* context) override;
    int IsHandledStream(const OLECHAR* name) const override;
    int usedCryptoApi() const { return usedCryptoApi_; }
    // Writes the encrypted summary stream of a save into storage with the save's context, taking the
    // property sets from source (see WriteEncryptedSummaryFrom).
    HRESULT WriteSavedSummary(IStorage* source, IStorage* storage, CryptContext* context);

private:
    int usedCryptoApi_ = 0;
};

// Decrypts the source from its position to its end into the destination, and encrypts a stream in place
// from its position on; the bytes before the position pass through the cipher unwritten.
bool DecryptStreamFrom(IStream* source, CryptContext* c, IStream* destination);
bool EncryptStreamFrom(IStream* stream, CryptContext* c);

// The first bytes of WordDocument that stay clear in an encrypted document: the FibBase, csw, fibRgW,
// cslw and the first fibRgLw value (cbMac), as the FIB of a save lays them out.
constexpr uint32_t kWordClearPrefix = 68;
static_assert(kWordClearPrefix == fibbase::kCbMac.end() && fibbase::kCslw.end() == fibbase::kCbMac.offset,
              "the clear part of the FIB ends behind its first fibRgLw value");

// DecryptWordDocument and the host's EncryptSavedDocument are the entry points of txioapi/txio_crypt.h.

namespace crypt {
// Encrypts in place a Word document whose encryption header the context wrote (the host's
// EncryptSavedDocument).
HRESULT EncryptWordStorageInPlace(IStorage* storage, CryptContext* c);
// The FIB's lKey for a context whose header is written, and whether it is XOR obfuscation (fObfuscated).
uint32_t FibKeyFromEncryption(CryptContext* c);
bool IsXorEncryption(CryptContext* c);
}  // namespace crypt

}  // namespace txio

#endif
