// The encryption of one save of a Word document. Each save keys a context of its own from the host's
// (same method, password, provider, algorithms, key length and property flags) with a fresh salt and
// verifier, so that no two saves share a key stream, and the host's context is only read. The streams
// are enciphered as the writer's buffers leave memory: RC4 with MD5 and the cryptographic services with
// the key of each 512-byte block, XOR obfuscation by the position in its 16-byte array. The FIB's first
// bytes and the encryption header stay clear, as the format keeps them.
//
// The document's property sets of an encrypted save are kept in a storage in memory until the save
// ends: Finish then writes them into the target, in the encrypted summary stream when the context asks
// for encrypted properties, else as they are.
#ifndef TXIO_CRYPT_SAVE_ENCRYPTION_H
#define TXIO_CRYPT_SAVE_ENCRYPTION_H

#include <cstdint>
#include <memory>
#include <vector>

#include "crypt/crypt_context.h"
#include "streams/stream_encryption.h"

namespace txio::crypt {

class WordSaveEncryption final : public StreamEncryption {
public:
    // Keys the encryption of a save with the host's context; propertySets (may be null) is where the
    // document's property sets were kept. Fails with the keying's result (E_INVALIDARG for a password the
    // method refuses or none, E_ACCESSDENIED when the provider cannot key) and makes nothing.
    static HRESULT Make(CryptContext* context, IStorage* propertySets, std::unique_ptr<WordSaveEncryption>* out);
    // Releases the save's context: its password copy, salt and keys are wiped.
    ~WordSaveEncryption() override;
    WordSaveEncryption(const WordSaveEncryption&) = delete;
    WordSaveEncryption& operator=(const WordSaveEncryption&) = delete;

    HRESULT WriteTableHeader(IStream* table, uint32_t* size) override;
    StreamCipher* Cipher(SavedStream stream) override;
    HRESULT Finish(IStorage* storage) override;

    // The FIB's lKey and fObfuscated for this save.
    uint32_t fibKey() const { return fibKey_; }
    bool obfuscated() const { return c_->method == kMethodXor; }
    // The save's own context (keyed, with its fresh salt).
    CryptContext* context() const { return c_; }

private:
    WordSaveEncryption(CryptContext* c, IStorage* propertySets);
    // The cipher of a stream under the keyed context c; the failure of a context it cannot cipher with.
    static HRESULT MakeCipher(CryptContext* c, SavedStream stream, std::unique_ptr<StreamCipher>* out);

    CryptContext* c_;
    IStorage* propertySets_;
    std::vector<BYTE> header_;
    uint32_t fibKey_ = 0;
    std::unique_ptr<StreamCipher> ciphers_[3];
};

// A storage in memory that holds copies of the target's document property sets, for the metadata facade
// of an encrypted save to write into.
HRESULT NewPropertySetStorage(IStorage* target, IStorage** out);

}  // namespace txio::crypt

#endif
