// The presentation crypter: decrypts a presentation protected with RC4 through the cryptographic services
// (each persist object of "PowerPoint Document" with the key of its persist id, the pictures, the
// encrypted summary stream) into a memory compound file, and encrypts a clear one in place. The
// encryption header sits in a persist object of its own, which the current user edit names.
#ifndef TXIO_CRYPT_PPT_CRYPTER_H
#define TXIO_CRYPT_PPT_CRYPTER_H

#include <cstdint>
#include <vector>

#include "crypt/crypter.h"

namespace txio {

// Record header of the presentation format: version (low 4 bits) and instance, type, body length.
constexpr uint32_t kPptRecordHeaderSize = 8;
constexpr uint16_t kPptContainerVersion = 0xF;
constexpr uint16_t kCryptSession10Container = 0x2F14;

struct PptRecordHeader {
    uint16_t version = 0;
    uint16_t instance = 0;
    uint16_t type = 0;
    uint32_t length = 0;
};
PptRecordHeader ParsePptRecordHeader(const uint8_t* bytes);

struct PersistEntry {
    uint32_t id = 0;
    uint32_t offset = 0;
};
// Kept in ascending order of offset; entries with equal offsets keep their arrival order.
using PersistDirectory = std::vector<PersistEntry>;

// Fills the directory from a PersistDirectoryAtom body: words of (first id: low 20 bits, count: high 12
// bits), each followed by up to count offsets of the ids first, first + 1, ….
void ParsePersistDirectory(const uint8_t* body, uint32_t size, PersistDirectory* directory);
// 1 and the last entry of the id in the directory, or 0.
int FindPersistObject(uint32_t id, const PersistDirectory& directory, PersistEntry* found);

class KCryptPPTFile : public KCryptQVOFile {
public:
    HRESULT Decrypt(IStorage* source, PasswordSource* passwords, IStorage** result) override;
    HRESULT Encrypt(IStorage* storage, CryptContext* context) override;
    int IsHandledStream(const OLECHAR* name) const override;
    // 1 when the built-in presentation password opened the file.
    int usedDefaultPassword() const { return defaultPassword_; }

private:
    int defaultPassword_ = 0;
};

// DecryptPresentation and EncryptPresentation are the entry points of txioapi/txio_crypt.h.

}  // namespace txio

#endif
