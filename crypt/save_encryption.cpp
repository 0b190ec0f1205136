// The encryption of one Word save: its own keyed context, the header it writes, the ciphers of the three
// streams, and the property sets it writes at the end.
#include "crypt/save_encryption.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "crypt/element_modes.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "crypt/word_crypter.h"
#include "model/object_base.h"
#include "platform/binary/byte_order.h"

namespace txio::crypt {

using namespace element_mode;

namespace {

const OLECHAR* const kPropertySets[] = {u"\x05SummaryInformation",
                                        u"\x05"
                                        u"DocumentSummaryInformation"};

// Ciphers keyed anew at the start of every block of kWordBlockSize bytes, whose key stream runs on
// through the block. A call that continues where the last one ended keys nothing; any other keys its
// block and moves the key stream to its offset. Bytes below clearBelow take their share of the key
// stream and stay clear.
class BlockKeyedCipher : public StreamCipher {
public:
    explicit BlockKeyedCipher(uint64_t clearBelow) : clearBelow_(clearBelow) {}

    bool Encipher(uint64_t position, uint8_t* bytes, uint32_t n) override {
        while (n > 0) {
            const uint64_t block = position / kWordBlockSize;
            const uint32_t at = static_cast<uint32_t>(position % kWordBlockSize);
            if (!keyed_ || block != block_ || at < at_) {
                if (block > 0xFFFFFFFFu || !StartBlock(static_cast<DWORD>(block))) return false;
                keyed_ = true;
                block_ = block;
                at_ = 0;
            }
            if (at > at_ && !Skip(at - at_)) return false;
            const uint32_t k = std::min<uint32_t>(n, kWordBlockSize - at);
            const uint32_t clear = position < clearBelow_
                                       ? static_cast<uint32_t>(std::min<uint64_t>(clearBelow_ - position, k))
                                       : 0;
            if (clear != 0 && !Skip(clear)) return false;
            if (k > clear && !Crypt(bytes + clear, k - clear)) return false;
            at_ = at + k;
            position += k;
            bytes += k;
            n -= k;
        }
        return true;
    }

protected:
    virtual bool StartBlock(DWORD block) = 0;
    // Runs the block's key stream over the bytes (in place).
    virtual bool Crypt(uint8_t* bytes, uint32_t n) = 0;

private:
    bool Skip(uint32_t n) {
        uint8_t scratch[kWordBlockSize] = {};
        return Crypt(scratch, n);
    }

    const uint64_t clearBelow_;
    bool keyed_ = false;
    uint64_t block_ = 0;
    uint32_t at_ = 0;  // where in the block the key stream stands
};

// RC4 with MD5: the codec of the save's key base, one per stream.
class StandardCipher final : public BlockKeyedCipher {
public:
    StandardCipher(const CryptContext* c, uint64_t clearBelow) : BlockKeyedCipher(clearBelow) {
        ok_ = c->password != nullptr && InitStandardCodecFromPassword(&codec_, c->password, c->rc4Salt) != 0;
    }
    bool ok() const { return ok_; }

private:
    bool StartBlock(DWORD block) override { return codec_.StartBlock(block) != 0; }
    bool Crypt(uint8_t* bytes, uint32_t n) override { return codec_.EncodeBytes(bytes, n, bytes, n) != 0; }

    svx::MSCodec_Rc4Md5 codec_;
    bool ok_ = false;
};

// The RC4 key stream: the cipher of the cryptographic services, run here for each block rather than
// through the providers' handles, whose cost per key would dwarf a 512-byte block. The providers' RC4
// and this one are checked against each other.
class Rc4 {
public:
    ~Rc4() { OPENSSL_cleanse(s_, sizeof s_); }
    // Keys of 1 to 16 bytes.
    void SetKey(const uint8_t* key, size_t n) {
        uint8_t expanded[256];
        for (size_t k = 0; k < 256; k += n) std::memcpy(expanded + k, key, std::min(n, 256 - k));
        for (unsigned k = 0; k < 256; ++k) s_[k] = k;
        unsigned j = 0;
        for (unsigned k = 0; k < 256; ++k) {
            const unsigned a = s_[k];
            j = (j + a + expanded[k]) & 0xFF;
            s_[k] = s_[j];
            s_[j] = a;
        }
        OPENSSL_cleanse(expanded, sizeof expanded);
        i_ = j_ = 0;
    }
    void Crypt(uint8_t* bytes, size_t n) {
        // The state in whole words: byte-wide entries would cost a partial-register merge per byte.
        unsigned i = i_, j = j_;
        for (size_t k = 0; k < n; ++k) {
            i = (i + 1) & 0xFF;
            const unsigned a = s_[i];
            j = (j + a) & 0xFF;
            const unsigned b = s_[j];
            s_[i] = b;
            s_[j] = a;
            bytes[k] = static_cast<uint8_t>(bytes[k] ^ s_[(a + b) & 0xFF]);
        }
        i_ = i;
        j_ = j;
    }

private:
    unsigned s_[256];
    unsigned i_ = 0, j_ = 0;
};

// The RC4 key streams of four blocks, each with a key of its own, run side by side: one state's steps
// wait on each other (each swap feeds the next index), the steps of independent states overlap. Each
// lane's index is a variable of its own, so that it stays in a register, and the states hold whole words,
// as Rc4's does. Keys of 1 to 16 bytes; each block is kWordBlockSize bytes, ciphered in place.
inline void Rc4SetupStep(uint32_t* s, unsigned& j, unsigned k, unsigned keyByte) {
    const uint32_t a = s[k];
    j = (j + a + keyByte) & 0xFF;
    s[k] = s[j];
    s[j] = a;
}

inline void Rc4CryptStep(uint32_t* s, unsigned& j, unsigned i, uint8_t* byte) {
    const uint32_t a = s[i];
    j = (j + a) & 0xFF;
    const uint32_t b = s[j];
    s[i] = b;
    s[j] = a;
    *byte = static_cast<uint8_t>(*byte ^ s[(a + b) & 0xFF]);
}

// What four blocks are keyed and ciphered with: kept by the cipher and wiped when it goes, so that no key
// or state stays behind on the stack.
struct alignas(64) Rc4Lanes {
    uint8_t keys[4][16];
    uint32_t s[4][256];
};

void Rc4FourBlocks(Rc4Lanes& lanes, size_t keyLength, uint8_t* bytes) {
    auto& s = lanes.s;
    const auto& keys = lanes.keys;
    for (unsigned k = 0; k < 256; ++k) s[0][k] = s[1][k] = s[2][k] = s[3][k] = k;
    unsigned j0 = 0, j1 = 0, j2 = 0, j3 = 0;
    for (unsigned k = 0, m = 0; k < 256; ++k) {
        Rc4SetupStep(s[0], j0, k, keys[0][m]);
        Rc4SetupStep(s[1], j1, k, keys[1][m]);
        Rc4SetupStep(s[2], j2, k, keys[2][m]);
        Rc4SetupStep(s[3], j3, k, keys[3][m]);
        if (++m == keyLength) m = 0;
    }
    j0 = j1 = j2 = j3 = 0;
    for (unsigned k = 0; k < kWordBlockSize; ++k) {
        const unsigned i = (k + 1) & 0xFF;
        uint8_t* at = bytes + k;
        Rc4CryptStep(s[0], j0, i, at);
        Rc4CryptStep(s[1], j1, i, at + kWordBlockSize);
        Rc4CryptStep(s[2], j2, i, at + 2 * kWordBlockSize);
        Rc4CryptStep(s[3], j3, i, at + 3 * kWordBlockSize);
    }
}

// RC4 of the cryptographic services: the key of block b is the first key-length bytes of the hash of the
// hashed password and b (little-endian); a 40-bit key is followed by 11 zero bytes, as the providers
// salt it. The same key as a block key of the context (DeriveBlockKey).
//
// The whole blocks of a call are keyed and ciphered four at a time; the parts of blocks at either end
// (and block 0, whose start stays clear) go through the block-keyed path. Each block depends on its own
// key alone, so the output is the same however a stream is cut into calls. Each block key is hashed from
// a copy of the hash that has absorbed the hashed password.
class CryptoApiRc4Cipher final : public BlockKeyedCipher {
public:
    CryptoApiRc4Cipher(const CryptContext* c, uint64_t clearBelow)
        : BlockKeyedCipher(clearBelow),
          digest_(EVP_MD_fetch(nullptr, c->hashAlg == CALG_MD5 ? "MD5" : "SHA1", nullptr)),
          prefix_(EVP_MD_CTX_new()),
          hash_(EVP_MD_CTX_new()) {
        keyBytes_ = c->keyBits / 8;
        keyLength_ = c->keyBits == 40 ? 16 : keyBytes_;
        ok_ = digest_ != nullptr && prefix_ != nullptr && hash_ != nullptr && !c->baseHash.empty() && keyBytes_ != 0 &&
              keyBytes_ <= static_cast<size_t>(EVP_MD_get_size(digest_)) && keyLength_ <= kMaxKeyLength &&
              EVP_DigestInit_ex2(prefix_, digest_, nullptr) == 1 &&
              EVP_DigestUpdate(prefix_, c->baseHash.data(), c->baseHash.size()) == 1;
    }
    ~CryptoApiRc4Cipher() override {
        OPENSSL_cleanse(&lanes_, sizeof lanes_);
        EVP_MD_CTX_free(hash_);
        EVP_MD_CTX_free(prefix_);
        EVP_MD_free(digest_);
    }
    CryptoApiRc4Cipher(const CryptoApiRc4Cipher&) = delete;
    CryptoApiRc4Cipher& operator=(const CryptoApiRc4Cipher&) = delete;
    bool ok() const { return ok_; }

    bool Encipher(uint64_t position, uint8_t* bytes, uint32_t n) override {
        uint64_t head = (kWordBlockSize - position % kWordBlockSize) % kWordBlockSize;
        if (position < kWordBlockSize) head = kWordBlockSize - position;
        if (head >= n) return BlockKeyedCipher::Encipher(position, bytes, n);
        const uint32_t groups = static_cast<uint32_t>((n - head) / kGroupBytes);
        const uint64_t whole = uint64_t{groups} * kGroupBytes;
        // The parts at either end through the block-keyed path: the groups do not use its key stream.
        if (head != 0 && !BlockKeyedCipher::Encipher(position, bytes, static_cast<uint32_t>(head))) return false;
        const uint64_t tail = head + whole;
        if (tail < n && !BlockKeyedCipher::Encipher(position + tail, bytes + tail, static_cast<uint32_t>(n - tail)))
            return false;
        const uint64_t first = (position + head) / kWordBlockSize;
        for (uint32_t g = 0; g < groups; ++g)
            if (!CryptFourBlocks(first + 4 * uint64_t{g}, bytes + head + size_t{g} * kGroupBytes)) return false;
        return true;
    }

private:
    static constexpr size_t kMaxKeyLength = sizeof Rc4Lanes::keys[0];
    static constexpr uint32_t kGroupBytes = 4 * kWordBlockSize;

    // The key of a block into key (keyLength_ bytes, zeros behind the hash's share).
    bool BlockKey(EVP_MD_CTX* hash, uint64_t block, uint8_t* key) const {
        if (block > 0xFFFFFFFFu) return false;
        uint8_t number[4];
        le::StoreU32(number, static_cast<uint32_t>(block));
        uint8_t h[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        const bool ok = EVP_MD_CTX_copy_ex(hash, prefix_) == 1 && EVP_DigestUpdate(hash, number, sizeof number) == 1 &&
                        EVP_DigestFinal_ex(hash, h, &n) == 1 && n >= keyBytes_;
        if (ok) {
            std::memset(key, 0, keyLength_);
            std::memcpy(key, h, keyBytes_);
        }
        OPENSSL_cleanse(h, sizeof h);
        return ok;
    }
    bool CryptFourBlocks(uint64_t first, uint8_t* bytes) {
        for (int l = 0; l < 4; ++l)
            if (!BlockKey(hash_, first + l, lanes_.keys[l])) return false;
        Rc4FourBlocks(lanes_, keyLength_, bytes);
        return true;
    }
    bool StartBlock(DWORD block) override {
        uint8_t key[kMaxKeyLength];
        const bool ok = BlockKey(hash_, block, key);
        if (ok) rc4_.SetKey(key, keyLength_);
        OPENSSL_cleanse(key, sizeof key);
        return ok;
    }
    bool Crypt(uint8_t* bytes, uint32_t n) override {
        rc4_.Crypt(bytes, n);
        return true;
    }

    EVP_MD* digest_;
    EVP_MD_CTX* prefix_;  // the hash with the hashed password absorbed
    EVP_MD_CTX* hash_;    // where each block key is hashed
    Rc4Lanes lanes_;
    Rc4 rc4_;
    size_t keyBytes_ = 0;
    size_t keyLength_ = 0;
    bool ok_ = false;
};

// XOR obfuscation: the byte at position p takes entry p mod 16 of the array (each block restarts the
// array, and a block holds whole turns of it).
class XorCipher final : public StreamCipher {
public:
    XorCipher(svx::MSCodec_Xor95* codec, uint64_t clearBelow) : codec_(codec), clearBelow_(clearBelow) {}
    bool Encipher(uint64_t position, uint8_t* bytes, uint32_t n) override {
        static_assert(kWordBlockSize % 16 == 0, "a block holds whole turns of the XOR array");
        if (position < clearBelow_) {
            const uint64_t clear = std::min<uint64_t>(clearBelow_ - position, n);
            position += clear;
            bytes += clear;
            n -= static_cast<uint32_t>(clear);
        }
        codec_->ResetKeyOffset();
        codec_->AdvanceKeyOffset(static_cast<size_t>(position % 16));
        codec_->EncodeBytes(bytes, n);
        return true;
    }

private:
    svx::MSCodec_Xor95* codec_;
    const uint64_t clearBelow_;
};

// A context of the host's method for one Word save: the host's password, provider, algorithms, key length
// and flags, with a new salt.
HRESULT NewSaveContext(const CryptContext* host, CryptContext** out) {
    CryptContext* c = AllocateCryptContext();
    if (c == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    switch (host->method) {
        case kMethodXor: hr = InitXorContext(c, kFileWord, host->password); break;
        case kMethodStandard: hr = InitStandardContext(c, kFileWord, host->password, nullptr); break;
        case kMethodCryptoApi:
            // Word documents are ciphered with RC4 under a hash the key derivation here knows.
            if (host->cipherAlg != CALG_RC4 || (host->hashAlg != CALG_SHA1 && host->hashAlg != CALG_MD5)) {
                hr = E_INVALIDARG;
                break;
            }
            hr = InitCryptoApiContext(c, kFileWord, host->providerName, host->providerType, host->password,
                                      host->hashAlg, host->cipherAlg, host->keyBits, nullptr, 0, host->headerFlags);
            break;
        default: hr = E_INVALIDARG;
    }
    if (hr != S_OK) {
        ReleaseCryptContext(c);
        return FAILED(hr) ? hr : E_INVALIDARG;
    }
    *out = c;
    return S_OK;
}

// The bytes a stream holds from its start.
bool ReadWhole(IStream* s, std::vector<BYTE>& out) {
    uint64_t size = 0;
    if (!StreamSize(s, &size) || size > 0xFFFFFFFFu || !SeekTo(s, 0, STREAM_SEEK_SET)) return false;
    out.resize(static_cast<size_t>(size));
    return size == 0 || ReadAll(s, out.data(), static_cast<ULONG>(size));
}

// Copies the stream of that name from one storage into the other, replacing one there.
HRESULT CopyStream(IStorage* from, IStorage* to, const OLECHAR* name) {
    InterfaceHolder<IStream> source, copy;
    HRESULT hr = from->OpenStream(name, nullptr, kReadExclusive, 0, source.put());
    if (FAILED(hr)) return hr;
    hr = to->CreateStream(name, STGM_CREATE | kReadWriteExclusive, 0, 0, copy.put());
    if (FAILED(hr)) return hr;
    STATSTG st = {};
    hr = source.get()->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER read = {}, written = {};
    hr = source.get()->CopyTo(copy.get(), st.cbSize, &read, &written);
    if (SUCCEEDED(hr) && written.QuadPart != st.cbSize.QuadPart) hr = STG_E_MEDIUMFULL;
    return hr;
}

}  // namespace

WordSaveEncryption::WordSaveEncryption(CryptContext* c, IStorage* propertySets) : c_(c), propertySets_(propertySets) {
    if (propertySets_ != nullptr) propertySets_->AddRef();
}

WordSaveEncryption::~WordSaveEncryption() {
    for (auto& cipher : ciphers_) cipher.reset();
    ReleaseCryptContext(c_);
    if (propertySets_ != nullptr) propertySets_->Release();
}

HRESULT WordSaveEncryption::Make(CryptContext* context, IStorage* propertySets,
                                 std::unique_ptr<WordSaveEncryption>* out) {
    if (context == nullptr || out == nullptr) return E_INVALIDARG;
    CryptContext* c = nullptr;
    HRESULT hr = NewSaveContext(context, &c);
    if (FAILED(hr)) return hr;
    std::unique_ptr<WordSaveEncryption> e(new (std::nothrow) WordSaveEncryption(c, propertySets));
    if (e == nullptr) {
        ReleaseCryptContext(c);
        return E_OUTOFMEMORY;
    }
    // The header is made first: it keys the context (fresh verifier, derived keys) or refuses it.
    InterfaceHolder<IStream> header;
    hr = CreateStreamOnHGlobal(nullptr, TRUE, header.put());
    if (FAILED(hr)) return hr;
    uint32_t size = 0;
    hr = WriteEncryptionHeader(header.get(), c, &size);
    if (FAILED(hr)) return hr;
    if (!ReadWhole(header.get(), e->header_) || e->header_.size() != size) return E_FAIL;
    e->fibKey_ = FibKeyFromEncryption(c);

    for (int i = 0; i < 3; ++i) {
        hr = MakeCipher(c, static_cast<SavedStream>(i), &e->ciphers_[i]);
        if (FAILED(hr)) return hr;
    }
    *out = std::move(e);
    return S_OK;
}

HRESULT WordSaveEncryption::WriteTableHeader(IStream* table, uint32_t* size) {
    if (table == nullptr || size == nullptr) return E_INVALIDARG;
    if (!header_.empty() && !WriteAll(table, header_.data(), static_cast<ULONG>(header_.size()))) return E_ACCESSDENIED;
    *size = static_cast<uint32_t>(header_.size());
    return S_OK;
}

StreamCipher* WordSaveEncryption::Cipher(SavedStream stream) { return ciphers_[static_cast<int>(stream)].get(); }

HRESULT WordSaveEncryption::MakeCipher(CryptContext* c, SavedStream stream, std::unique_ptr<StreamCipher>* out) {
    // The FIB's first bytes stay clear.
    const uint64_t clearBelow = stream == SavedStream::kWordDocument ? kWordClearPrefix : 0;
    switch (c->method) {
        case kMethodXor:
            if (c->xorCodec == nullptr) return E_INVALIDARG;
            out->reset(new (std::nothrow) XorCipher(c->xorCodec, clearBelow));
            break;
        case kMethodStandard: {
            auto* cipher = new (std::nothrow) StandardCipher(c, clearBelow);
            out->reset(cipher);
            if (cipher != nullptr && !cipher->ok()) return E_INVALIDARG;
            break;
        }
        default: {
            auto* cipher = new (std::nothrow) CryptoApiRc4Cipher(c, clearBelow);
            out->reset(cipher);
            if (cipher != nullptr && !cipher->ok()) return E_ACCESSDENIED;
        }
    }
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT WordSaveEncryption::Finish(IStorage* storage) {
    if (storage == nullptr) return E_INVALIDARG;
    if (AreDocumentPropertiesEncrypted(c_)) {
        KCryptDocFile crypter;
        return crypter.WriteSavedSummary(propertySets_ != nullptr ? propertySets_ : storage, storage, c_);
    }
    if (propertySets_ == nullptr) return S_OK;
    for (const OLECHAR* name : kPropertySets) {
        HRESULT hr = CopyStream(propertySets_, storage, name);
        if (FAILED(hr) && hr != STG_E_FILENOTFOUND) return hr;
    }
    return S_OK;
}

HRESULT NewPropertySetStorage(IStorage* target, IStorage** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    InterfaceHolder<IStorage> memory;
    HRESULT hr = CreateMemoryStorage(memory.put(), nullptr);
    if (FAILED(hr)) return hr;
    // The sets the target holds already (a host's storage) are where the facade finds them; one that
    // cannot be read stays in the target alone.
    if (target != nullptr)
        for (const OLECHAR* name : kPropertySets) CopyStream(target, memory.get(), name);
    *out = memory.get();
    (*out)->AddRef();
    return S_OK;
}

}  // namespace txio::crypt
