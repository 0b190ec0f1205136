// Writing the header of a prepared context, and checking a password against a file's header.
#include "crypt/encryption_header.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "txioapi/win/kernel.h"

namespace txio {

namespace {

namespace hdr = cryptoapi_header;

// InitFromHeader compares the header's provider name with this string, bare and with the suffix
// below, to decide whether a second attempt is worth making.
const OLECHAR kAesProvider[] = u"Microsoft Enhanced RSA and AES Cryptographic Provider";
const OLECHAR kPrototypeSuffix[] = u" (Prototype)";

// Releases the local reference of a context that a check made, whatever way the check ends.
struct ContextRef {
    CryptContext* c = nullptr;
    ~ContextRef() { ReleaseCryptContext(c); }
};

// Owns the BSTR that TakePassword returns. The characters are wiped before the free because
// SysFreeString does not clear memory; SysStringLen counts units, so an 8-character password wipes
// 16 bytes. The destructor does this on every early return of a check.
struct Password {
    BSTR s = nullptr;
    ~Password() {
        if (s != nullptr) {
            OPENSSL_cleanse(s, SysStringLen(s) * sizeof(OLECHAR));
            SysFreeString(s);
        }
    }
};

// Stores low byte first, so 0x0102 goes out as 02 01. A failed write becomes E_ACCESSDENIED
// whatever the stream reported.
HRESULT WriteU16(IStream* s, uint16_t v) {
    uint8_t b[2];
    le::StoreU16(b, v);
    return WriteAll(s, b, 2) ? S_OK : E_ACCESSDENIED;
}

HRESULT WriteU32(IStream* s, uint32_t v) {
    uint8_t b[4];
    le::StoreU32(b, v);
    return WriteAll(s, b, 4) ? S_OK : E_ACCESSDENIED;
}

// On a short read `*v` keeps its old value, so callers must leave on false before using it.
bool ReadU32(IStream* s, uint32_t* v) {
    uint8_t b[4];
    if (!ReadAll(s, b, 4)) return false;
    *v = le::LoadU32(b);
    return true;
}

// Reads `n` bytes that the header says follow, after checking that the stream holds them.
bool ReadCounted(IStream* s, uint32_t n, std::vector<BYTE>& out) {
    uint64_t left = 0;
    // The count comes from the file, so it is compared with the bytes left before the resize;
    // otherwise a damaged count could ask for gigabytes of memory.
    if (!BytesLeft(s, &left) || n > left) return false;
    out.resize(n);
    return n == 0 || ReadAll(s, out.data(), n);
}

// The bound is checked first because a seek past the end of a stream can succeed, and a truncated
// header would then pass as complete.
bool SkipCounted(IStream* s, uint32_t n) {
    uint64_t left = 0;
    return BytesLeft(s, &left) && n <= left && SeekTo(s, n, STREAM_SEEK_CUR);
}

// The hash of bytes with the context's hash algorithm on its provider.
bool HashOf(CryptContext* c, const BYTE* data, size_t n, std::vector<BYTE>& out) {
    HCRYPTHASH h = 0;
    if (!CryptCreateHash(c->provider, c->hashAlg, 0, 0, &h)) return false;
    DWORD size = 0, len = sizeof(size);
    // The provider is asked for the digest size first, so the buffer fits whatever algorithm the
    // context names.
    bool ok = CryptHashData(h, data, static_cast<DWORD>(n), 0) &&
              CryptGetHashParam(h, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &len, 0) && size > 0;
    if (ok) {
        out.resize(size);
        ok = CryptGetHashParam(h, HP_HASHVAL, out.data(), &size, 0) != FALSE;
    }
    // Reached on success and failure alike, so the hash handle does not leak.
    CryptDestroyHash(h);
    return ok;
}

// A null name counts as 0 units, so WriteCryptoApiHeader then writes just the closing 0 unit and
// does not touch the pointer.
size_t Units(const OLECHAR* s) { return s != nullptr ? std::char_traits<char16_t>::length(s) : 0; }

// Writes version, flags, fixed record, provider name, salt, encrypted verifier and encrypted hash
// in the order ParseCryptoApiHeader expects, adding up `written` on the way. `*size` is set only
// at the end; a failure can leave part of a header in the stream. The key must be prepared first,
// since the verifier and its hash are encrypted with it.
HRESULT WriteCryptoApiHeader(IStream* s, CryptContext* c, uint32_t* size) {
    if (!PrepareCryptoApiKey(c) || c->provider == 0) return E_ACCESSDENIED;
    size_t n = Units(c->providerName);
    uint32_t written = 0;
    HRESULT hr = WriteU16(s, kCryptoApiMajorVersion);
    if (SUCCEEDED(hr)) hr = WriteU16(s, kCryptoApiMinorVersion);
    if (SUCCEEDED(hr)) hr = WriteU32(s, c->headerFlags);
    if (FAILED(hr)) return E_ACCESSDENIED;
    written += 8;

    uint8_t record[hdr::kSize] = {};
    // The count is 32 fixed bytes, 2 per name unit and 2 for the closing 0 unit. A 10-unit name
    // gives 54, from which the readers subtract 32 and take 22 name bytes.
    WriteField(record, hdr::kHeaderSize, static_cast<uint32_t>(34 + 2 * n));
    WriteField(record, hdr::kFlags, c->headerFlags);
    WriteField(record, hdr::kAlgId, c->cipherAlg);
    WriteField(record, hdr::kAlgIdHash, c->hashAlg);
    WriteField(record, hdr::kKeySize, c->keyBits);
    WriteField(record, hdr::kProviderType, c->providerType);
    if (!WriteAll(s, record, sizeof(record))) return E_ACCESSDENIED;
    written += sizeof(record);
    std::vector<uint8_t> name;
    // Runs to `n` inclusive: the extra turn appends the 0 unit that ends the name.
    for (size_t i = 0; i <= n; ++i) le::AppendU16(name, i < n ? c->providerName[i] : 0);
    if (!WriteAll(s, name.data(), static_cast<ULONG>(name.size()))) return E_ACCESSDENIED;
    written += static_cast<uint32_t>(name.size());

    DWORD saltSize = static_cast<DWORD>(c->salt.size());
    // An empty salt is refused here because both readers reject a salt size of 0.
    if (saltSize == 0 || FAILED(WriteU32(s, saltSize)) || !WriteAll(s, c->salt.data(), saltSize)) return E_ACCESSDENIED;
    written += 4 + saltSize;

    // The verifier has the salt's length because the header stores one size for both; the readers
    // apply that size twice.
    std::vector<BYTE> verifier(saltSize), encrypted;
    if (!CryptGenRandom(c->provider, saltSize, verifier.data())) return E_ACCESSDENIED;
    // Encryption works in place, so it gets a copy: the hash below must be taken over the plain
    // verifier.
    encrypted = verifier;
    DWORD block = 0;
    if (!EncryptNextBlock(c, &block, encrypted.data(), saltSize) || !WriteAll(s, encrypted.data(), saltSize))
        return E_ACCESSDENIED;
    written += saltSize;

    // The verifier's hash, encrypted with the key stream continued after the verifier. A header without
    // it could never be opened, so a hash that cannot be made fails the header.
    std::vector<BYTE> hash;
    bool hashed = HashOf(c, verifier.data(), verifier.size(), hash);
    // Wiped before `hashed` is tested, so the plain verifier is cleared on the failing path too.
    OPENSSL_cleanse(verifier.data(), verifier.size());
    if (!hashed) return E_ACCESSDENIED;
    DWORD hashSize = static_cast<DWORD>(hash.size());
    if (FAILED(WriteU32(s, hashSize)) || !EncryptBlock(c, hash.data(), hashSize) || !WriteAll(s, hash.data(), hashSize))
        return E_ACCESSDENIED;
    // With a 16-byte salt and a 20-byte hash, the part behind the name adds 4 + 16 + 16 + 4 + 20 =
    // 60 bytes.
    written += 4 + hashSize;
    *size = written;
    return S_OK;
}

// Makes a context, without a password yet, for a checked CryptoAPI header, trying the AES provider under
// both its names.
HRESULT InitFromHeader(CryptContext* c, int fileKind, const std::u16string& provider, const uint8_t* record,
                       const std::vector<BYTE>& salt) {
    DWORD keyBits = ReadField(record, hdr::kKeySize);
    ALG_ID cipher = ReadField(record, hdr::kAlgId);
    // A key size of 0 in an RC4 header means 40 bits.
    if (keyBits == 0 && cipher == CALG_RC4) keyBits = 40;
    // Passes no password: the context is made only to learn whether the provider accepts the
    // algorithms, and ReadCryptoApiHeader sets the password later.
    auto init = [&](const OLECHAR* name) {
        return InitCryptoApiContext(c, fileKind, name, ReadField(record, hdr::kProviderType), nullptr,
                                    ReadField(record, hdr::kAlgIdHash), cipher, keyBits, salt.data(),
                                    static_cast<DWORD>(salt.size()), ReadField(record, hdr::kFlags));
    };
    HRESULT hr = init(provider.c_str());
    if (hr == S_OK) return hr;
    // The second attempt runs only when the header names one of the two AES forms, and its result
    // is then the one returned. For another provider name the first error stands.
    std::u16string prototype = std::u16string(kAesProvider) + kPrototypeSuffix;
    if (provider == kAesProvider) return init(prototype.c_str());
    if (provider == prototype) return init(kAesProvider);
    return hr;
}

// A CryptoAPI header behind its version, read whole: every size it states is checked against the bytes
// the stream holds and against the algorithms it names before a password is asked for, so that a damaged
// header is told apart from a wrong password.
struct CryptoApiHeader {
    uint8_t record[hdr::kSize] = {};
    std::u16string provider;
    // The verifier and hash are held as stored, encrypted, until ReadCryptoApiHeader decrypts them
    // in place.
    std::vector<BYTE> salt, verifier, hash;
    uint32_t size = 0;  // bytes from the version on
};

// The digest size of a hash algorithm the providers offer, 0 for another one (which no provider makes).
uint32_t DigestSize(ALG_ID hash) { return hash == CALG_SHA1 ? 20 : hash == CALG_MD5 ? 16 : 0; }

bool IsBlockCipher(ALG_ID cipher) { return cipher == CALG_AES_128 || cipher == CALG_AES_192 || cipher == CALG_AES_256; }

// Expects the stream just behind the 4 version bytes and, on success, leaves it just behind the
// stored hash. Each variable part is read only after its size has been checked.
HRESULT ParseCryptoApiHeader(int fileKind, IStream* s, CryptoApiHeader* h) {
    uint32_t flags = 0, saltSize = 0, hashSize = 0;
    // These flags are read to move past them; InitFromHeader uses the copy inside the record.
    if (!ReadU32(s, &flags) || !ReadAll(s, h->record, sizeof(h->record))) return E_ACCESSDENIED;
    const uint32_t headerSize = ReadField(h->record, hdr::kHeaderSize);
    std::vector<BYTE> nameBytes;
    // Testing for 32 or less also keeps the unsigned subtraction from wrapping: a size of 20 would
    // otherwise ask for about 4 billion name bytes.
    if (headerSize <= 32 || !ReadCounted(s, headerSize - 32, nameBytes)) return E_ACCESSDENIED;
    if (!ReadU32(s, &saltSize) || saltSize == 0 || !ReadCounted(s, saltSize, h->salt) ||
        !ReadCounted(s, saltSize, h->verifier))
        return E_ACCESSDENIED;
    // The verifier hash has the size of the named hash; with AES (OOXML packages) it is padded from 20 to
    // 32 bytes, and a block cipher takes whole 16-byte blocks only.
    const uint32_t digest = DigestSize(ReadField(h->record, hdr::kAlgIdHash));
    // The upper limit keeps `hashSize + 12` within 0x7FFFFFFF. For an algorithm DigestSize does
    // not know, any nonzero size up to that limit passes here.
    if (!ReadU32(s, &hashSize) || hashSize == 0 || (digest != 0 && hashSize != digest) || hashSize > 0x7FFFFFFFu - 12)
        return E_ACCESSDENIED;
    const uint32_t stored = fileKind == kFileOoxml ? hashSize + 12 : hashSize;
    // A 20-byte hash in an OOXML package is stored as 32 bytes and passes; the same hash under AES
    // in another file kind stays at 20, leaves a remainder of 4 and is refused.
    if (IsBlockCipher(ReadField(h->record, hdr::kAlgId)) && (saltSize % 16 != 0 || stored % 16 != 0))
        return E_ACCESSDENIED;
    if (!ReadCounted(s, stored, h->hash)) return E_ACCESSDENIED;
    // The name ends at the first 0 unit or at the end of its bytes, so a missing terminator does
    // no harm and an odd last byte is ignored.
    for (size_t i = 0; i + 1 < nameBytes.size(); i += 2) {
        char16_t u = static_cast<char16_t>(le::LoadU16(&nameBytes[i]));
        if (u == 0) break;
        h->provider.push_back(u);
    }
    // The 8 covers version and flags, and the two 4s are the salt size and hash size fields. The
    // salt size counts twice, for the salt and the verifier.
    h->size = static_cast<uint32_t>(8 + sizeof(h->record) + (headerSize - 32) + 4 + 2 * uint64_t{saltSize} + 4 +
                                    stored);
    return S_OK;
}

// Parses the header, sets up the provider, and only then takes the password, so a damaged or
// unsupported header fails without a prompt. The password is right when the hash of the decrypted
// verifier equals the decrypted stored hash. `*out` and `*size` are set only in that case.
HRESULT ReadCryptoApiHeader(int fileKind, IStream* s, PasswordSource* source, const OLECHAR* given, CryptContext** out,
                            uint32_t* size) {
    CryptoApiHeader h;
    HRESULT hr = ParseCryptoApiHeader(fileKind, s, &h);
    if (hr != S_OK) return hr;

    // The provider and its algorithm come before the password too, and so does a key length the provider
    // takes but cannot key with (one within its range that is not whole bytes).
    ContextRef ctx{AllocateCryptContext()};
    if (ctx.c == nullptr) return E_OUTOFMEMORY;
    hr = InitFromHeader(ctx.c, fileKind, h.provider, h.record, h.salt);
    if (hr != S_OK) return hr;
    if (ctx.c->keyBits % 8 != 0) return E_ACCESSDENIED;

    Password password{TakePassword(source, given)};
    if (password.s == nullptr) return kCryptNoPassword;
    // The context needs its own copy, because the local one is wiped and freed when this function
    // returns.
    ctx.c->password = SysAllocString(password.s);
    if (ctx.c->password == nullptr) return E_OUTOFMEMORY;
    if (!PrepareCryptoApiKey(ctx.c)) return kCryptNoProvider;
    // Has to come between preparing the key and the first decryption, or the verifier would be
    // decrypted with a key made from the unstretched hash.
    if (fileKind == kFileOoxml) StretchPasswordHash(ctx.c);

    // The sizes were checked above: from here on only the password decides, but for a provider that fails.
    DWORD block = 0;
    if (!DecryptNextBlock(ctx.c, &block, h.verifier.data(), static_cast<DWORD>(h.verifier.size())))
        return E_ACCESSDENIED;
    std::vector<BYTE> expected;
    if (!HashOf(ctx.c, h.verifier.data(), h.verifier.size(), expected)) return kCryptNoProvider;
    DWORD n = static_cast<DWORD>(h.hash.size());
    // Uses the block key as the verifier's decryption left it, without starting a block again,
    // which matches how the writer encrypted the two in succession. FALSE marks the data as not
    // final, so the provider strips no padding.
    if (!CryptDecrypt(ctx.c->blockKey, 0, FALSE, 0, h.hash.data(), &n)) return E_ACCESSDENIED;
    // Drops the 12 padding bytes, 32 back to 20. The parser stored at least 1 + 12 bytes, so the
    // subtraction cannot wrap.
    if (fileKind == kFileOoxml) h.hash.resize(h.hash.size() - 12);
    if (h.hash != expected) return kCryptWrongPassword;
    // The caller gets a reference of its own; `ctx` gives up the local one on return.
    RetainCryptContext(ctx.c, out);
    *size = h.size;
    return S_OK;
}

}  // namespace

// An explicit password wins over the source, which is then not asked. The caller owns the returned
// BSTR; null means there is no password, which differs from an empty one.
BSTR TakePassword(PasswordSource* source, const OLECHAR* password) {
    if (password != nullptr) return SysAllocString(password);
    if (source == nullptr) return nullptr;
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = source->Request(kRequestPassword, 0, &v);
    BSTR taken = nullptr;
    if (SUCCEEDED(hr) && v.vt == VT_BSTR) {
        // A null string is the empty one, a password like any other.
        taken = v.bstrVal != nullptr ? v.bstrVal : SysAllocString(u"");
        // Ownership has moved to `taken`. Without this line VariantClear would free the string
        // about to be returned.
        v.bstrVal = nullptr;
    }
    // Also frees whatever a source returned that is not a string.
    VariantClear(&v);
    return taken;
}

// Only a workbook gets bytes here: key and verifier, 4 in total. For Word the codec is still
// built, so a refused password is reported, but the size is 0. Other file kinds succeed with
// nothing written.
HRESULT WriteXorValues(IStream* stream, CryptContext* c, uint32_t* size) {
    if (c->fileKind != kFileWord && c->fileKind != kFileWorkbook) {
        *size = 0;
        return S_OK;
    }
    // A password the method refuses (none, or 16 or more characters) cannot be saved.
    if (c->xorCodec == nullptr) {
        // Held locally until the password is accepted, so a refusal leaves the context without a
        // half-made codec and a later call tries again.
        std::unique_ptr<svx::MSCodec_Xor95> codec;
        if (c->fileKind == kFileWord)
            codec.reset(new svx::MSCodec_XorWord95);
        else
            codec.reset(new svx::MSCodec_XorXLS95);
        if (c->password == nullptr || !InitXorCodecFromPassword(c->fileKind, codec.get(), c->password))
            return E_INVALIDARG;
        c->xorCodec = codec.release();
    }
    if (c->fileKind == kFileWord) {
        *size = 0;
        return S_OK;
    }
    if (FAILED(WriteU16(stream, c->xorCodec->key())) || FAILED(WriteU16(stream, c->xorCodec->verifier())))
        return E_ACCESSDENIED;
    *size = 4;
    return S_OK;
}

// Writes version 1.1, then salt, encrypted verifier and verifier hash at 16 bytes each, 52 bytes
// in all. A codec already in the context is reused; otherwise one is keyed from the password and
// kept.
HRESULT WriteStandardHeader(IStream* stream, CryptContext* c, uint32_t* size) {
    if (c->rc4Codec == nullptr) {
        auto codec = std::make_unique<svx::MSCodec_Rc4Md5>();
        // No password cannot key: a header keyed by the empty one would open for anyone.
        if (c->password == nullptr || !InitStandardCodecFromPassword(codec.get(), c->password, c->rc4Salt))
            return E_INVALIDARG;
        c->rc4Codec = codec.release();
    }
    BYTE verifier[16], encrypted[16], hash[16];
    // Each call draws a new verifier, so two headers written from the same context differ in their
    // last 32 bytes.
    FillRandom(verifier, sizeof(verifier));
    HRESULT hr = WriteU16(stream, 1);
    if (SUCCEEDED(hr)) hr = WriteU16(stream, 1);
    if (SUCCEEDED(hr) && !WriteAll(stream, c->rc4Salt, 16)) hr = E_ACCESSDENIED;
    // The codec may have been used before, so it is put back to block 0 before the verifier is
    // encoded.
    if (SUCCEEDED(hr) && (!c->rc4Codec->StartBlock(0) || !c->rc4Codec->EncodeBytes(verifier, 16, encrypted, 16)))
        hr = E_ACCESSDENIED;
    if (SUCCEEDED(hr) && !WriteAll(stream, encrypted, 16)) hr = E_ACCESSDENIED;
    if (SUCCEEDED(hr)) {
        c->rc4Codec->MakeVerifierHash(verifier, hash);
        if (!WriteAll(stream, hash, 16)) hr = E_ACCESSDENIED;
    }
    OPENSSL_cleanse(verifier, sizeof(verifier));
    if (SUCCEEDED(hr)) *size = kStandardHeaderSize;
    return hr;
}

// A null context means no encryption: the call succeeds, writes nothing and leaves `*size` alone,
// so the caller should set it beforehand. `*size` is likewise unchanged on failure.
HRESULT crypt::WriteEncryptionHeader(IStream* stream, CryptContext* c, uint32_t* size) {
    if (c == nullptr) return S_OK;
    if (stream == nullptr || size == nullptr) return E_INVALIDARG;
    uint32_t n = 0;
    HRESULT hr;
    switch (c->method) {
        case kMethodXor: hr = WriteXorValues(stream, c, &n); break;
        case kMethodStandard: hr = WriteStandardHeader(stream, c, &n); break;
        case kMethodCryptoApi: hr = WriteCryptoApiHeader(stream, c, &n); break;
        default: hr = E_INVALIDARG;
    }
    if (SUCCEEDED(hr)) *size = n;
    return hr;
}

// Reads the version and hands over to the matching check. 1.1 goes to VerifyStandardPassword and
// any major number with minor 2 to ReadCryptoApiHeader, so 4.2 is accepted and 4.4 is unsupported.
// Either a source or a password must be given.
HRESULT ReadEncryptionHeader(int fileKind, IStream* stream, PasswordSource* source, const OLECHAR* password,
                             CryptContext** out, uint32_t* size) {
    if (stream == nullptr || out == nullptr || size == nullptr || (source == nullptr && password == nullptr))
        return E_INVALIDARG;
    uint8_t version[4];
    if (!ReadAll(stream, version, 4)) return E_ACCESSDENIED;
    uint16_t major = le::LoadU16(version), minor = le::LoadU16(version + 2);
    // The 4 is the version already consumed, so the reported size becomes 4 + 48 = 52.
    if (major == 1 && minor == 1) return VerifyStandardPassword(fileKind, stream, source, password, out, 4, size);
    if (minor != 2) return kCryptUnsupportedVersion;
    return ReadCryptoApiHeader(fileKind, stream, source, password, out, size);
}

// Starts behind the version. `readSoFar` is what the caller has already read of the header and is
// added to the 48 bytes read here, so `*size` covers the whole header.
HRESULT VerifyStandardPassword(int fileKind, IStream* stream, PasswordSource* source, const OLECHAR* given,
                               CryptContext** out, uint32_t readSoFar, uint32_t* size) {
    if (stream == nullptr || out == nullptr || size == nullptr || (source == nullptr && given == nullptr))
        return E_INVALIDARG;
    // Holds the salt at 0, the encrypted verifier at 16 and its hash at 32. They are read before
    // the password is requested, so a truncated header does not prompt.
    BYTE fields[48];
    if (!ReadAll(stream, fields, sizeof(fields))) return E_ACCESSDENIED;
    Password password{TakePassword(source, given)};
    if (password.s == nullptr) return kCryptNoPassword;
    ContextRef ctx{AllocateCryptContext()};
    if (ctx.c == nullptr) return E_OUTOFMEMORY;
    InitStandardContext(ctx.c, fileKind, password.s, fields);
    ctx.c->rc4Codec = new svx::MSCodec_Rc4Md5;
    const OLECHAR empty[] = {0};
    // The salt comes from the context, so InitStandardContext must have run first. A context
    // without a password string is keyed with the empty one.
    bool right = InitStandardCodecFromPassword(ctx.c->rc4Codec, ctx.c->password != nullptr ? ctx.c->password : empty,
                                               ctx.c->rc4Salt) &&
                 ctx.c->rc4Codec->CheckVerifier(fields + 16, fields + 32);
    if (!right) return kCryptWrongPassword;
    RetainCryptContext(ctx.c, out);
    *size = readSoFar + 48;
    return S_OK;
}

// Takes the key and verifier from the caller instead of a stream, and the password only from the
// source.
HRESULT VerifyXorPassword(int fileKind, WORD key, WORD verifier, PasswordSource* source, CryptContext** out) {
    if (source == nullptr || out == nullptr) return E_INVALIDARG;
    Password password{TakePassword(source, nullptr)};
    if (password.s == nullptr) return kCryptNoPassword;
    ContextRef ctx{AllocateCryptContext()};
    if (ctx.c == nullptr) return E_OUTOFMEMORY;
    InitXorContext(ctx.c, fileKind, password.s);
    if (fileKind != kFileWord)
        ctx.c->xorCodec = new svx::MSCodec_XorXLS95;
    else
        ctx.c->xorCodec = new svx::MSCodec_XorWord95;
    // Converts the password with one code page, keys the codec with the result and compares that
    // with the stored pair. Each try overwrites the previous key, so after a match the codec holds
    // the encoding that fitted.
    auto tryBytes = [&](UINT codePage, size_t limit) {
        // Room for the largest limit, 60 bytes, and the 0 stored behind them.
        BYTE bytes[61] = {};
        size_t n = PasswordToBytes(codePage, password.s, bytes, limit);
        bytes[n] = 0;
        ctx.c->xorCodec->SetPasswordKey(bytes, XorKey(bytes, n), PasswordVerifier(bytes, n));
        OPENSSL_cleanse(bytes, sizeof(bytes));
        return ctx.c->xorCodec->MatchesKey(key, verifier) != 0;
    };
    // A workbook gets one try with up to 60 bytes; Word gets up to two, each with at most 15. The
    // order matters: the second conversion runs only if the first does not match, so it cannot
    // replace a key that did.
    bool match = fileKind != kFileWord ? tryBytes(CP_ACP, 60)
                                       : (tryBytes(kLowByteCodePage, 15) || tryBytes(CP_ACP, 15));
    if (!match) return kCryptWrongPassword;
    RetainCryptContext(ctx.c, out);
    return S_OK;
}

// Moves the stream behind a header and reports its size without a password or a context. Sizes are
// still checked against the bytes left, so a truncated header fails.
HRESULT SkipEncryptionHeader(IStream* stream, uint32_t* size) {
    if (stream == nullptr || size == nullptr) return E_INVALIDARG;
    uint8_t version[4];
    if (!ReadAll(stream, version, 4)) return E_ACCESSDENIED;
    uint16_t major = le::LoadU16(version), minor = le::LoadU16(version + 2);
    if (major == 1 && minor == 1) {
        // Salt, verifier and hash take 16 bytes each.
        if (!SkipCounted(stream, 48)) return E_ACCESSDENIED;
        *size = kStandardHeaderSize;
        return S_OK;
    }
    if (major != 2 && minor != 2) return kCryptUnsupportedVersion;
    uint32_t flags = 0, saltSize = 0, hashSize = 0;
    uint8_t record[hdr::kSize];
    if (!ReadU32(stream, &flags) || !ReadAll(stream, record, sizeof(record))) return E_ACCESSDENIED;
    uint32_t headerSize = ReadField(record, hdr::kHeaderSize);
    if (headerSize <= 32 || !SkipCounted(stream, headerSize - 32)) return E_ACCESSDENIED;
    // The limit keeps `2 * saltSize` within 32 bits: the largest accepted size, 0x3FFFFFFF,
    // doubles to 0x7FFFFFFE.
    if (!ReadU32(stream, &saltSize) || saltSize == 0 || saltSize > 0x7FFFFFFFu / 2) return E_ACCESSDENIED;
    if (!SkipCounted(stream, 2 * saltSize)) return E_ACCESSDENIED;
    // The signed comparison refuses 0 and every size from 0x80000000 up in one test.
    if (!ReadU32(stream, &hashSize) || static_cast<int32_t>(hashSize) <= 0 || !SkipCounted(stream, hashSize))
        return E_ACCESSDENIED;
    // Added up in 64 bits because the parts together can exceed 32; a total that does not fit
    // `*size` is refused instead of being cut off.
    uint64_t total = 8ull + sizeof(record) + (headerSize - 32) + 4 + 2ull * saltSize + 4 + hashSize;
    if (total > 0xFFFFFFFFu) return E_ACCESSDENIED;
    *size = static_cast<uint32_t>(total);
    return S_OK;
}

}  // namespace txio
