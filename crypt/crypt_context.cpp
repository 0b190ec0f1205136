// The encryption context: initialisers, counting, the provider and the keys of each block, and the
// operations a host reads and changes a context with.
#include "crypt/crypt_context.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/binary/byte_order.h"
#include "txioapi/win/kernel.h"

namespace txio {

const OLECHAR kDefaultProvider[] = u"Microsoft Base Cryptographic Provider v1.0";
const OLECHAR kPresentationDefaultPassword[] = u"/01Tobias Fennwick/01";

// The write-protection password of workbooks that the Office encryption format gives: a file encrypted
// with it opens without asking. A format constant, not a secret.
const OLECHAR kWorkbookDefaultPassword[] = u"VelvetSweatshop";

namespace {

const OLECHAR kOfficeXor[] = u"OfficeXor";
const OLECHAR kOfficeStandard[] = u"OfficeStandard";

// The providers whose header size is known; compared exactly, with case.
const OLECHAR* const kKnownProviders[] = {
    u"Microsoft Base Cryptographic Provider v1.0",
    u"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider",
    u"Microsoft DH SChannel Cryptographic Provider",
    u"Microsoft Enhanced Cryptographic Provider v1.0",
    u"Microsoft Enhanced DSS and Diffie-Hellman Cryptographic Provider",
    u"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)",
    u"Microsoft RSA SChannel Cryptographic Provider",
    u"Microsoft Strong Cryptographic Provider",
};

size_t Units(const OLECHAR* s) { return std::char_traits<char16_t>::length(s); }

bool Equal(const OLECHAR* a, const OLECHAR* b) { return std::char_traits<char16_t>::compare(a, b, Units(b) + 1) == 0; }

// The name's length when it is a known provider, else 0.
size_t KnownProviderLength(const OLECHAR* name) {
    if (name == nullptr) return 0;
    for (const OLECHAR* known : kKnownProviders)
        if (Equal(name, known)) return Units(known);
    return 0;
}

void FreeString(BSTR& s) {
    if (s == nullptr) return;
    OPENSSL_cleanse(s, Units(s) * sizeof(OLECHAR));  // passwords are wiped before their memory goes back
    SysFreeString(s);
    s = nullptr;
}

BSTR CopyOrNull(const OLECHAR* s) { return s != nullptr && *s != 0 ? SysAllocString(s) : nullptr; }

// The initialisers keep any password they are given: the empty one is a password a file can be encrypted
// with, unlike a null one.
BSTR CopyPassword(const OLECHAR* s) { return s != nullptr ? SysAllocString(s) : nullptr; }

BOOL AcquireProvider(HCRYPTPROV* out, const OLECHAR* name, DWORD type, DWORD flags) {
    if (out == nullptr || name == nullptr) return FALSE;
    if (CryptAcquireContextW(out, nullptr, name, type, flags)) return TRUE;
    if (GetLastError() != NTE_BAD_KEYSET) return FALSE;
    // One attempt to create the default key container, then one more acquisition; never a loop.
    HCRYPTPROV created = 0;
    if (!CryptAcquireContextW(&created, nullptr, name, type, flags | CRYPT_NEWKEYSET)) return FALSE;
    CryptReleaseContext(created, 0);
    return CryptAcquireContextW(out, nullptr, name, type, flags);
}

// A hash of the context's algorithm over the given pieces.
bool HashPieces(CryptContext* c, std::initializer_list<std::pair<const BYTE*, size_t>> pieces, HCRYPTHASH* out) {
    HCRYPTHASH h = 0;
    if (!CryptCreateHash(c->provider, c->hashAlg, 0, 0, &h)) return false;
    for (const auto& piece : pieces)
        if (!CryptHashData(h, piece.first, static_cast<DWORD>(piece.second), 0)) {
            CryptDestroyHash(h);
            return false;
        }
    *out = h;
    return true;
}

// The hash value into out, over its old bytes: a hashed password never lies in freed memory.
bool ReadHashValue(HCRYPTHASH h, std::vector<BYTE>& out) {
    DWORD size = 0, n = sizeof(size);
    if (!CryptGetHashParam(h, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &n, 0) || size == 0) return false;
    BYTE value[64];
    if (size > sizeof value || !CryptGetHashParam(h, HP_HASHVAL, value, &size, 0)) return false;
    if (out.capacity() < size) {
        OPENSSL_cleanse(out.data(), out.size());
        std::vector<BYTE>().swap(out);
        out.reserve(sizeof value);
    }
    out.assign(value, value + size);
    OPENSSL_cleanse(value, sizeof value);
    return true;
}

void FreeContext(CryptContext* c) {
    ReleaseProviderHandles(c);
    OPENSSL_cleanse(c->salt.data(), c->salt.size());
    c->salt.clear();
    c->keyBits = 0;
    c->hashAlg = 0;
    c->cipherAlg = 0;
    FreeString(c->methodName);
    FreeString(c->password);
    FreeString(c->providerName);
    if (c->method != kMethodCryptoApi) FreeContextCodecs(c);
    OPENSSL_cleanse(c->rc4Salt, sizeof(c->rc4Salt));
    delete c;
}

CryptContext* NewStandardContext(int fileKind, const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    if (c != nullptr) InitStandardContext(c, fileKind, password, nullptr);
    return c;
}

// RC4 over the default provider at its default key length, a random salt and clear properties; null when
// the initialiser fails, since such a context would read as XOR without a password.
CryptContext* NewDefaultCryptoApiContext(int fileKind, const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    if (c != nullptr && InitCryptoApiContext(c, fileKind, kDefaultProvider, PROV_RSA_FULL, password, CALG_SHA1,
                                             CALG_RC4, 0, nullptr, 0, kFlagsPropertiesClear) != S_OK) {
        ReleaseCryptContext(c);
        return nullptr;
    }
    return c;
}

// Offers a context to the host's collector: the sixteenth entry of the collector's table, called with the
// object first. The table is read as the host laid it out, so that the object need not be one of C++ (a C
// host fills its own table).
void OfferContext(TxioCryptContextCollector* collector, CryptContext* c) {
    using Collect = HRESULT(STDMETHODCALLTYPE*)(TxioCryptContextCollector*, CryptContext*, LONG);
    constexpr size_t kCollectSlot = 15;
    const Collect* table = *reinterpret_cast<const Collect* const*>(collector);
    table[kCollectSlot](collector, c, 0);
}

}  // namespace

CryptContext* AllocateCryptContext() { return new (std::nothrow) CryptContext(); }

void FillRandom(BYTE* bytes, size_t count) {
    if (count == 0) return;
    // The system source; a failure of it must not leave predictable bytes behind.
    if (RAND_bytes(bytes, static_cast<int>(count)) != 1) std::abort();
}

HRESULT InitXorContext(CryptContext* c, int fileKind, const OLECHAR* password) {
    c->count = 1;
    c->method = kMethodXor;
    c->methodName = SysAllocString(kOfficeXor);
    c->headerFlags = kFlagsPropertiesClear;
    c->password = CopyPassword(password);
    c->fileKind = fileKind;
    return S_OK;
}

HRESULT InitStandardContext(CryptContext* c, int fileKind, const OLECHAR* password, const BYTE* salt) {
    c->count = 1;
    c->method = kMethodStandard;
    c->headerFlags = kFlagsPropertiesClear;
    c->methodName = SysAllocString(kOfficeStandard);
    c->password = CopyPassword(password);
    c->fileKind = fileKind;
    if (salt != nullptr)
        std::memcpy(c->rc4Salt, salt, sizeof(c->rc4Salt));
    else
        FillRandom(c->rc4Salt, sizeof(c->rc4Salt));
    return S_OK;
}

HRESULT InitCryptoApiContext(CryptContext* c, int fileKind, const OLECHAR* providerName, DWORD providerType,
                             const OLECHAR* password, ALG_ID hashAlg, ALG_ID cipherAlg, DWORD keyBits, const BYTE* salt,
                             DWORD saltSize, DWORD headerFlags) {
    HCRYPTPROV prov = 0;
    if (!AcquireProvider(&prov, providerName, providerType, CRYPT_SILENT)) return kCryptNoProvider;
    PROV_ENUMALGS_EX record = {};
    DWORD n = sizeof(record);
    bool found = false;
    for (DWORD flags = CRYPT_FIRST;
         CryptGetProvParam(prov, PP_ENUMALGS_EX, reinterpret_cast<BYTE*>(&record), &n, flags); flags = 0) {
        if (record.aiAlgid == cipherAlg) {
            found = true;
            break;
        }
        n = sizeof(record);
    }
    if (!found) {
        CryptReleaseContext(prov, 0);
        return kCryptNoAlgorithm;
    }
    c->cipher = record;
    c->count = 1;
    c->method = kMethodCryptoApi;
    c->fileKind = fileKind;
    c->providerName = SysAllocString(providerName);
    std::u16string shortName(record.szName, record.szName + std::strlen(record.szName));
    c->methodName = SysAllocString(shortName.c_str());
    c->providerType = providerType;
    c->keyBits = keyBits >= record.dwMinLen && keyBits <= record.dwMaxLen ? keyBits : record.dwDefaultLen;
    c->headerFlags = headerFlags;
    c->password = CopyPassword(password);
    c->hashAlg = hashAlg;
    c->cipherAlg = cipherAlg;
    if (salt != nullptr && saltSize != 0) {
        c->salt.assign(salt, salt + saltSize);
    } else {
        c->salt.resize(16);
        if (!CryptGenRandom(prov, 16, c->salt.data())) FillRandom(c->salt.data(), 16);
    }
    CryptReleaseContext(prov, 0);
    return S_OK;
}

void FreeContextCodecs(CryptContext* c) {
    if (c == nullptr || c->method == kMethodCryptoApi) return;
    delete c->xorCodec;
    c->xorCodec = nullptr;
    delete c->rc4Codec;
    c->rc4Codec = nullptr;
}

void ReleaseProviderHandles(CryptContext* c) {
    if (c == nullptr || c->method != kMethodCryptoApi) return;
    if (c->blockKey != 0) CryptDestroyKey(c->blockKey);
    c->blockKey = 0;
    OPENSSL_cleanse(c->baseHash.data(), c->baseHash.size());
    c->baseHash.clear();
    if (c->provider != 0) CryptReleaseContext(c->provider, 0);
    c->provider = 0;
}

int PrepareCryptoApiKey(CryptContext* c) {
    if (c == nullptr || c->method != kMethodCryptoApi || c->password == nullptr || c->salt.empty()) return 0;
    ReleaseProviderHandles(c);
    if (!AcquireProvider(&c->provider, c->providerName, c->providerType, 0)) {
        c->provider = 0;
        return 0;
    }
    std::vector<BYTE> password;
    password.reserve(2 * Units(c->password));  // one buffer, wiped below: no copy left by growing
    for (const OLECHAR* p = c->password; *p != 0; ++p) {
        le::AppendU16(password, static_cast<uint16_t>(*p));
    }
    HCRYPTHASH h = 0;
    bool ok = HashPieces(c, {{c->salt.data(), c->salt.size()}, {password.data(), password.size()}}, &h);
    OPENSSL_cleanse(password.data(), password.size());
    if (ok) {
        ok = ReadHashValue(h, c->baseHash);
        CryptDestroyHash(h);
    }
    if (!ok) {
        CryptReleaseContext(c->provider, 0);
        c->provider = 0;
        c->baseHash.clear();
        return 0;
    }
    return 1;
}

void StretchPasswordHash(CryptContext* c) {
    if (c == nullptr || c->provider == 0) return;
    for (DWORD i = 0; i < 50000; ++i) {
        BYTE counter[4];
        le::StoreU32(counter, i);
        HCRYPTHASH h = 0;
        if (!HashPieces(c, {{counter, 4}, {c->baseHash.data(), c->baseHash.size()}}, &h)) continue;
        ReadHashValue(h, c->baseHash);
        CryptDestroyHash(h);
    }
}

int DeriveBlockKey(CryptContext* c, DWORD* block) {
    if (c == nullptr || block == nullptr) return 0;
    switch (c->method) {
        case kMethodXor:
            if (c->xorCodec == nullptr) return 0;
            c->xorCodec->ResetKeyOffset();
            return 1;
        case kMethodStandard: return c->rc4Codec != nullptr ? c->rc4Codec->StartBlock(*block) : 0;
        case kMethodCryptoApi: {
            if (c->provider == 0) return 0;
            BYTE number[4];
            le::StoreU32(number, *block);
            HCRYPTHASH h = 0;
            if (!HashPieces(c, {{c->baseHash.data(), c->baseHash.size()}, {number, 4}}, &h)) return 0;
            if (c->blockKey != 0) CryptDestroyKey(c->blockKey);
            c->blockKey = 0;
            BOOL ok = CryptDeriveKey(c->provider, c->cipherAlg, h, c->keyBits << 16, &c->blockKey);
            if (ok && c->fileKind == kFileOoxml) {
                DWORD mode = CRYPT_MODE_ECB;
                CryptSetKeyParam(c->blockKey, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0);
            }
            if (!ok) c->blockKey = 0;
            CryptDestroyHash(h);
            return ok ? 1 : 0;
        }
        default: return 0;
    }
}

int DecryptBlock(CryptContext* c, BYTE* bytes, DWORD length) {
    if (c == nullptr) return 0;
    switch (c->method) {
        case kMethodXor:
            if (c->xorCodec == nullptr) return 0;
            c->xorCodec->DecodeBytes(bytes, length);
            return 1;
        case kMethodStandard:
            return c->rc4Codec != nullptr ? c->rc4Codec->DecodeBytes(bytes, length, bytes, length) : 0;
        case kMethodCryptoApi: {
            DWORD n = length;
            return c->blockKey != 0 && CryptDecrypt(c->blockKey, 0, FALSE, 0, bytes, &n) ? 1 : 0;
        }
        default: return 0;
    }
}

int EncryptBlock(CryptContext* c, BYTE* bytes, DWORD length) {
    if (c == nullptr) return 0;
    switch (c->method) {
        case kMethodXor:
            if (c->xorCodec == nullptr) return 0;
            c->xorCodec->EncodeBytes(bytes, length);
            return 1;
        case kMethodStandard:
            return c->rc4Codec != nullptr ? c->rc4Codec->EncodeBytes(bytes, length, bytes, length) : 0;
        case kMethodCryptoApi: {
            DWORD n = length;
            return c->blockKey != 0 && CryptEncrypt(c->blockKey, 0, FALSE, 0, bytes, &n, length) ? 1 : 0;
        }
        default: return 0;
    }
}

int DecryptNextBlock(CryptContext* c, DWORD* block, BYTE* bytes, DWORD length) {
    if (!DeriveBlockKey(c, block)) return 0;
    int r = DecryptBlock(c, bytes, length);
    ++*block;
    return r;
}

int EncryptNextBlock(CryptContext* c, DWORD* block, BYTE* bytes, DWORD length) {
    if (!DeriveBlockKey(c, block)) return 0;
    int r = EncryptBlock(c, bytes, length);
    ++*block;
    return r;
}

int EncryptWithBlockZero(BYTE* bytes, DWORD length, CryptContext* c) {
    DWORD block = 0;
    return c != nullptr ? EncryptNextBlock(c, &block, bytes, length) : 0;
}

int DecryptWithBlockZero(BYTE* bytes, DWORD length, CryptContext* c) {
    DWORD block = 0;
    return c != nullptr ? DecryptNextBlock(c, &block, bytes, length) : 0;
}

}  // namespace txio

using txio::CryptContext;

// ---- the operations for hosts ----

// The count is changed atomically: writers on several threads may share one context.
int RetainCryptContext(CryptContext* c, CryptContext** out) {
    if (c == nullptr || out == nullptr) return 0;
    ULONG count = __atomic_load_n(&c->count, __ATOMIC_RELAXED);
    do {
        if (count == 0) return 0;
    } while (!__atomic_compare_exchange_n(&c->count, &count, count + 1, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED));
    *out = c;
    return 1;
}

int ReleaseCryptContext(CryptContext* c) {
    if (c == nullptr) return 0;
    ULONG count = __atomic_load_n(&c->count, __ATOMIC_ACQUIRE);
    while (count > 0 &&
           !__atomic_compare_exchange_n(&c->count, &count, count - 1, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    }
    if (count <= 1) txio::FreeContext(c);
    return 1;
}

int IsCryptoApiContext(CryptContext* c) { return c != nullptr && c->method == txio::kMethodCryptoApi ? 1 : 0; }
BSTR GetContextProviderName(CryptContext* c) { return c != nullptr ? c->providerName : nullptr; }
BSTR GetContextMethodName(CryptContext* c) { return c != nullptr ? c->methodName : nullptr; }
DWORD GetContextDefaultKeyBits(CryptContext* c) { return c != nullptr ? c->cipher.dwDefaultLen : 0; }
DWORD GetContextMinKeyBits(CryptContext* c) { return c != nullptr ? c->cipher.dwMinLen : 0; }
DWORD GetContextMaxKeyBits(CryptContext* c) { return c != nullptr ? c->cipher.dwMaxLen : 0; }
BSTR GetContextPassword(CryptContext* c) { return c != nullptr ? c->password : nullptr; }
DWORD GetContextKeyBits(CryptContext* c) { return c != nullptr ? c->keyBits : 0; }

int SetContextPassword(CryptContext* c, const OLECHAR* password) {
    if (c == nullptr) return 0;
    txio::ReleaseProviderHandles(c);
    if (c->method != txio::kMethodCryptoApi && password != nullptr && txio::Units(password) >= 16) return 0;
    txio::FreeString(c->password);
    c->password = txio::CopyOrNull(password);
    return 1;
}

int SetContextKeyBits(CryptContext* c, DWORD bits) {
    if (c == nullptr) return 0;
    if (c->method != txio::kMethodCryptoApi) return 1;
    if (bits < c->cipher.dwMinLen || bits > c->cipher.dwMaxLen || bits % 8 != 0) return 0;
    txio::ReleaseProviderHandles(c);
    c->keyBits = bits;
    return 1;
}

int AreDocumentPropertiesEncrypted(CryptContext* c) {
    return c != nullptr && c->method == txio::kMethodCryptoApi && c->headerFlags == txio::kFlagsPropertiesEncrypted;
}

int SetDocumentPropertiesEncrypted(CryptContext* c, int on) {
    if (c == nullptr) return 0;
    if (c->method == txio::kMethodCryptoApi)
        c->headerFlags = on ? txio::kFlagsPropertiesEncrypted : txio::kFlagsPropertiesClear;
    return 1;
}

DWORD ProviderHeaderSize(const OLECHAR* name) {
    size_t n = txio::KnownProviderLength(name);
    return n != 0 ? static_cast<DWORD>(106 + 2 * n) : 0;
}

DWORD ProviderFilepassValue(const OLECHAR* name) {
    size_t n = txio::KnownProviderLength(name);
    return n != 0 ? static_cast<DWORD>(0x10000 + 108 + 2 * n) : 0x10000;
}

DWORD SpreadsheetKeyValue(CryptContext* c) {
    if (c == nullptr) return 0;
    switch (c->method) {
        case txio::kMethodXor: return 6;
        case txio::kMethodStandard: return 0x10036;
        default: return ProviderFilepassValue(c->providerName);
    }
}

const OLECHAR* DefaultProviderName(int method) {
    return method == txio::kMethodCryptoApi ? txio::kDefaultProvider : nullptr;
}

int CreateDefaultCryptoApiContext(CryptContext** out) {
    if (out == nullptr) return 0;
    CryptContext* c = txio::NewDefaultCryptoApiContext(txio::kFileWord, nullptr);
    if (c == nullptr) return 0;
    *out = c;
    return 1;
}

int CreateWriteProtectionContext(int kind, CryptContext** out) {
    if (out == nullptr) return 0;
    CryptContext* c = nullptr;
    if (kind == txio::kFilePresentation)
        c = txio::NewDefaultCryptoApiContext(txio::kFilePresentation, txio::kPresentationDefaultPassword);
    else if (kind == txio::kFileWorkbook)
        c = txio::NewStandardContext(txio::kFileWorkbook, txio::kWorkbookDefaultPassword);
    if (c == nullptr) return 0;
    *out = c;
    return 1;
}

void EnumerateStandardContexts(TxioCryptContextCollector* collector, int fileKind) {
    if (collector == nullptr || (fileKind != txio::kFileWord && fileKind != txio::kFileWorkbook)) return;
    if (CryptContext* x = txio::AllocateCryptContext()) {
        txio::InitXorContext(x, fileKind, nullptr);
        txio::OfferContext(collector, x);
        ReleaseCryptContext(x);
    }
    if (CryptContext* s = txio::NewStandardContext(fileKind, nullptr)) {
        txio::OfferContext(collector, s);
        ReleaseCryptContext(s);
    }
}

void EnumerateCryptoApiContexts(TxioCryptContextCollector* collector, int fileKind) {
    if (collector == nullptr) return;
    for (DWORD i = 0;; ++i) {
        DWORD type = 0, size = 0;
        if (!CryptEnumProvidersW(i, nullptr, 0, &type, nullptr, &size) || size >= 1024) break;
        std::u16string name(size / sizeof(OLECHAR), u'\0');
        if (!CryptEnumProvidersW(i, nullptr, 0, &type, name.data(), &size)) break;
        name.resize(txio::Units(name.c_str()));
        CryptContext* c = txio::AllocateCryptContext();
        if (c == nullptr) break;
        if (txio::InitCryptoApiContext(c, fileKind, name.c_str(), type, nullptr, CALG_SHA1, CALG_RC4, 0, nullptr, 0,
                                       txio::kFlagsPropertiesClear) == S_OK)
            txio::OfferContext(collector, c);
        ReleaseCryptContext(c);
    }
}
