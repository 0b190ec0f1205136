#include "crypt/word_crypter.h"

#include <memory>
#include <string>
#include <vector>

#include "crypt/element_modes.h"
#include "crypt/encrypted_summary.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "model/object_base.h"
#include "platform/binary/byte_order.h"

namespace txio {

using namespace element_mode;

namespace {

const OLECHAR kWordDocument[] = u"WordDocument";
const OLECHAR kData[] = u"Data";
const OLECHAR kSummary[] = u"encryption";

const OLECHAR* TableName(const uint8_t* fib) { return ReadField(fib, fibbase::kFWhichTblStm) ? u"1Table" : u"0Table"; }

// Ciphers the stream's blocks from offset 0; writes each block's bytes from `prefix` on, over the
// source (in place) or to the destination.
bool CipherBlocks(IStream* from, CryptContext* c, IStream* to, bool encrypt) {
    uint64_t prefix = 0, size = 0;
    if (!SeekTo(from, 0, STREAM_SEEK_CUR, &prefix) || !StreamSize(from, &size)) return false;
    if (size <= prefix) return true;
    if (prefix >= kWordBlockSize || !SeekTo(from, 0, STREAM_SEEK_SET)) return false;
    std::vector<BYTE> piece(kWordBlockSize);
    DWORD block = 0;
    for (uint64_t done = 0; done < size;) {
        ULONG n = 0;
        if (FAILED(from->Read(piece.data(), kWordBlockSize, &n)) || n == 0) return false;
        int ok = encrypt ? EncryptNextBlock(c, &block, piece.data(), n) : DecryptNextBlock(c, &block, piece.data(), n);
        if (!ok) return false;
        ULONG skip = static_cast<ULONG>(prefix < n ? prefix : n);
        if (n > skip) {
            if (to == nullptr && !SeekTo(from, -static_cast<int64_t>(n - skip), STREAM_SEEK_CUR)) return false;
            if (!WriteAll(to != nullptr ? to : from, piece.data() + skip, n - skip)) return false;
        }
        done += n;
        prefix = 0;
    }
    return true;
}

// Reads the FIB's prefix up to the first fibRgLw value: the FibBase, csw, fibRgW, cslw, and that value
// when cslw is not 0. The prefix must end inside the first block.
bool ReadFibPrefix(IStream* s, std::vector<uint8_t>& prefix, bool* hasLongs) {
    prefix.resize(crypt_fib::kSize + 2);
    if (!ReadAll(s, prefix.data(), static_cast<ULONG>(prefix.size()))) return false;
    uint16_t csw = le::LoadU16(&prefix[crypt_fib::kSize]);
    size_t head = prefix.size();
    prefix.resize(head + 2u * csw + 2);
    if (prefix.size() + 4 >= kWordBlockSize || !ReadAll(s, &prefix[head], static_cast<ULONG>(2u * csw + 2)))
        return false;
    uint16_t cslw = le::LoadU16(&prefix[prefix.size() - 2]);
    *hasLongs = cslw != 0;
    if (*hasLongs) {
        head = prefix.size();
        prefix.resize(head + 4);
        if (!ReadAll(s, &prefix[head], 4)) return false;
    }
    return true;
}

}  // namespace

bool DecryptStreamFrom(IStream* source, CryptContext* c, IStream* destination) {
    return source != nullptr && destination != nullptr && CipherBlocks(source, c, destination, false);
}

bool EncryptStreamFrom(IStream* stream, CryptContext* c) {
    return stream != nullptr && CipherBlocks(stream, c, nullptr, true);
}

int KCryptDocFile::IsHandledStream(const OLECHAR* name) const {
    for (const OLECHAR* handled : {kWordDocument, u"0Table", u"1Table", kData, kSummary})
        if (SameElementName(name, handled)) return 1;
    return 0;
}

HRESULT KCryptDocFile::Encrypt(IStorage* storage, CryptContext* context) {
    if (storage == nullptr || context == nullptr) return S_OK;
    context_ = context;
    HRESULT hr = E_ACCESSDENIED;
    InterfaceHolder<IStream> word, table, data;
    std::vector<uint8_t> prefix;
    bool hasLongs = false;
    // Every check comes before the first byte is encrypted, so that a refusal leaves the document as it
    // was saved.
    if (SUCCEEDED(storage->OpenStream(kWordDocument, nullptr, kReadWriteExclusive, 0, word.put())) &&
        ReadFibPrefix(word.get(), prefix, &hasLongs) && ReadField(prefix.data(), fibbase::kFEncrypted) &&
        SUCCEEDED(storage->OpenStream(TableName(prefix.data()), nullptr, kReadWriteExclusive, 0, table.put()))) {
        // XOR obfuscation writes no header (its key lives in lKey); the other methods start the table with one.
        bool headed = context->method != kMethodXor;
        uint32_t headerSize = 0;
        if (!headed || SkipEncryptionHeader(table.get(), &headerSize) == S_OK) {
            if (FAILED(storage->OpenStream(kData, nullptr, kReadWriteExclusive, 0, data.put()))) *data.put() = nullptr;
            bool ok = (!hasLongs || EncryptStreamFrom(word.get(), context)) &&
                      EncryptStreamFrom(table.get(), context) &&
                      (data.get() == nullptr || EncryptStreamFrom(data.get(), context));
            hr = ok ? WriteEncryptedSummary(storage, kSummary) : E_ACCESSDENIED;
        }
    }
    FreeContextCodecs(context);
    context_ = nullptr;
    return hr;
}

HRESULT KCryptDocFile::WriteSavedSummary(IStorage* source, IStorage* storage, CryptContext* context) {
    context_ = context;
    HRESULT hr = WriteEncryptedSummaryFrom(source, storage, kSummary);
    context_ = nullptr;
    return hr;
}

namespace {

// Checks the password of an encrypted document: XOR against the FIB's key, the other methods against the
// header at the start of the table stream, which must end inside the stream's first block (the table is
// then positioned behind it). Every size is checked before a password is asked for.
HRESULT CheckDocumentPassword(const uint8_t* fib, IStream* table, PasswordSource* passwords, CryptContext** ctx,
                              uint32_t* headerSize) {
    const uint32_t key = ReadField(fib, fibbase::kLKey);
    if (ReadField(fib, fibbase::kFObfuscated))
        return VerifyXorPassword(kFileWord, static_cast<WORD>(key >> 16), static_cast<WORD>(key), passwords, ctx);
    InterfaceHolder<IStream> head;
    if (!CopyOfNextBytes(table, kWordBlockSize - 1, head.put())) return E_ACCESSDENIED;
    HRESULT hr = ReadEncryptionHeader(kFileWord, head.get(), passwords, nullptr, ctx, headerSize);
    if (hr == S_OK && !SeekTo(table, *headerSize, STREAM_SEEK_SET)) {
        ReleaseCryptContext(*ctx);
        *ctx = nullptr;
        hr = E_ACCESSDENIED;
    }
    return hr;
}

}  // namespace

HRESULT KCryptDocFile::Decrypt(IStorage* source, PasswordSource* passwords, IStorage** result) {
    HRESULT hr = E_ACCESSDENIED;
    InterfaceHolder<IStream> word, table;
    uint8_t fib[crypt_fib::kSize];
    IStorage* out = nullptr;
    CryptContext* ctx = nullptr;
    std::vector<uint8_t> prefix;
    bool hasLongs = false;
    if (SUCCEEDED(source->OpenStream(kWordDocument, nullptr, kReadExclusive, 0, word.put())) &&
        ReadAll(word.get(), fib, sizeof(fib)) &&
        SUCCEEDED(source->OpenStream(TableName(fib), nullptr, kReadExclusive, 0, table.put()))) {
        if (!ReadField(fib, fibbase::kFEncrypted)) {
            source->AddRef();
            *result = source;
            return 1;
        }
        uint32_t headerSize = 0;
        // The FIB's clear prefix must end inside the first block.
        if (SeekTo(word.get(), 0, STREAM_SEEK_SET) && ReadFibPrefix(word.get(), prefix, &hasLongs))
            hr = CheckDocumentPassword(fib, table.get(), passwords, &ctx, &headerSize);
        context_ = ctx;
        if (hr == S_OK) {
            hr = CreateMemoryStorage(&out, nullptr);
            InterfaceHolder<IStream> newWord, newTable, newData, data;
            if (SUCCEEDED(hr)) {
                hr = E_ACCESSDENIED;
                if (SUCCEEDED(out->CreateStream(kWordDocument, kWriteExclusive, 0, 0, newWord.put())) &&
                    SUCCEEDED(out->CreateStream(TableName(fib), kWriteExclusive, 0, 0, newTable.put()))) {
                    WriteField(prefix.data(), fibbase::kFEncrypted, 0);
                    WriteField(prefix.data(), fibbase::kLKey, 0);
                    std::vector<BYTE> zeros(headerSize, 0);
                    bool ok = WriteAll(newWord.get(), prefix.data(), static_cast<ULONG>(prefix.size())) &&
                              (!hasLongs || DecryptStreamFrom(word.get(), ctx, newWord.get())) &&
                              (headerSize == 0 || WriteAll(newTable.get(), zeros.data(), headerSize)) &&
                              DecryptStreamFrom(table.get(), ctx, newTable.get());
                    if (ok && SUCCEEDED(source->OpenStream(kData, nullptr, kReadExclusive, 0, data.put())))
                        ok = SUCCEEDED(out->CreateStream(kData, kWriteExclusive, 0, 0, newData.put())) &&
                             DecryptStreamFrom(data.get(), ctx, newData.get());
                    // A summary stream that cannot be read leaves the properties out; the document
                    // itself decrypted.
                    InterfaceHolder<IStream> summary;
                    if (ok && SUCCEEDED(source->OpenStream(kSummary, nullptr, kReadExclusive, 0, summary.put())))
                        ReadEncryptedSummary(summary.get(), ctx, out);
                    if (ok) hr = S_OK;
                }
            }
            if (FAILED(hr) && out != nullptr) {
                out->Release();
                out = nullptr;
            }
        }
    }
    if (out != nullptr) {
        CopyUnhandledElements(source, out);
        *result = out;
    }
    if (ctx != nullptr) {
        usedCryptoApi_ = ctx->method == kMethodCryptoApi ? 1 : 0;
        FreeContextCodecs(ctx);
        if (hr == S_OK) HandOverContext(passwords, ctx);
        ReleaseCryptContext(ctx);
    }
    context_ = nullptr;
    return hr;
}

namespace crypt {

HRESULT EncryptWordStorageInPlace(IStorage* storage, CryptContext* c) {
    if (storage == nullptr || c == nullptr) return E_INVALIDARG;
    if (c->xorCodec == nullptr && c->rc4Codec == nullptr && c->provider == 0) return E_INVALIDARG;
    KCryptDocFile crypter;
    return crypter.Encrypt(storage, c);
}

uint32_t FibKeyFromEncryption(CryptContext* c) {
    if (c == nullptr) return 0;
    switch (c->method) {
        case kMethodXor: {
            svx::MSCodec_XorWord95 codec;
            if (c->password == nullptr || !InitXorCodecFromPassword(kFileWord, &codec, c->password)) return 0;
            return (static_cast<uint32_t>(codec.key()) << 16) | codec.verifier();
        }
        case kMethodStandard: return kStandardHeaderSize;
        case kMethodCryptoApi: {
            // The size of the header as written, for every provider name (not only those of a fixed table):
            // readers find the table's first byte behind lKey bytes.
            size_t n = c->providerName != nullptr ? std::char_traits<char16_t>::length(c->providerName) : 0;
            uint32_t hash = c->hashAlg == CALG_MD5 ? 16 : 20;
            return static_cast<uint32_t>(8 + cryptoapi_header::kSize + 2 * (n + 1) + 4 + 2 * c->salt.size() + 4 + hash);
        }
        default: return 0;
    }
}

bool IsXorEncryption(CryptContext* c) { return c != nullptr && c->method == kMethodXor; }

}  // namespace crypt

}  // namespace txio

HRESULT DecryptWordDocument(IStorage* storage, TxioPasswordSource* passwords, int* usedCryptoApi, IStorage** result) {
    if (storage == nullptr || passwords == nullptr || result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    txio::KCryptDocFile crypter;
    HRESULT hr = crypter.Decrypt(storage, passwords, result);
    if (usedCryptoApi != nullptr) *usedCryptoApi = crypter.usedCryptoApi();
    return hr;
}

HRESULT EncryptSavedDocument(IStorage* storage, TxioCryptContext* context) {
    return txio::crypt::EncryptWordStorageInPlace(storage, context);
}
