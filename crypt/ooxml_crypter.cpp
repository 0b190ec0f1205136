#include "crypt/ooxml_crypter.h"

#include <algorithm>
#include <vector>

#include "crypt/element_modes.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "model/object_base.h"
#include "platform/binary/byte_order.h"
#include "platform/ufx/ufx12.h"

namespace txio {

using namespace element_mode;

namespace {

// Bytes of the cipher blocks that hold `n` bytes of the package.
uint64_t WholeBlocks(uint64_t n) { return n + (kPackageCipherBlock - n % kPackageCipherBlock) % kPackageCipherBlock; }

// The package stream holds its stated size in whole cipher blocks behind the size field: checked before
// a password is asked for, so that a damaged package is not taken for a wrong password.
bool HoldsItsPackage(IStream* package) {
    uint64_t size = 0;
    BYTE sizeField[8];
    if (!StreamSize(package, &size) || size < 8 || !SeekTo(package, 0, STREAM_SEEK_SET) ||
        !ReadAll(package, sizeField, 8))
        return false;
    const uint64_t stated = le::LoadU64(sizeField);
    return stated <= size - 8 && WholeBlocks(stated) <= size - 8;
}

}  // namespace

HRESULT DecryptPackageStream(IStream* package, CryptContext* c, IStream* output) {
    if (package == nullptr || c == nullptr || output == nullptr) return E_INVALIDARG;
    DWORD block = 0;
    if (!DeriveBlockKey(c, &block)) return E_FAIL;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    HRESULT hr = package->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    BYTE sizeField[8];
    ULONG got = 0;
    hr = package->Read(sizeField, 8, &got);
    if (FAILED(hr)) return hr;
    if (got != 8) return E_ACCESSDENIED;
    const uint64_t streamSize = le::LoadU64(sizeField);
    std::vector<BYTE> piece(kPackagePieceSize);
    uint64_t written = 0;
    while (written < streamSize) {
        // Only the blocks that hold the package are read: bytes behind its padding are not part of it.
        const ULONG want = static_cast<ULONG>(std::min<uint64_t>(kPackagePieceSize, WholeBlocks(streamSize - written)));
        got = 0;
        hr = package->Read(piece.data(), want, &got);
        if (FAILED(hr)) return hr;
        if (got == 0) break;
        // A cipher block cut short cannot be decrypted.
        DWORD n = got;
        if (!CryptDecrypt(c->blockKey, 0, FALSE, 0, piece.data(), &n)) return E_ACCESSDENIED;
        ULONG keep = static_cast<ULONG>(std::min<uint64_t>(got, streamSize - written));
        if (keep > 0 && !WriteAll(output, piece.data(), keep)) return E_OUTOFMEMORY;
        written += keep;
    }
    // A package shorter than its stated size is damaged, not a smaller package.
    return written == streamSize ? S_OK : E_ACCESSDENIED;
}

HRESULT KCryptMSOXFile::DecryptPackage(IStorage* storage, PasswordSource* passwords, IStream** package) {
    if (storage == nullptr || package == nullptr) return E_INVALIDARG;
    *package = nullptr;
    InterfaceHolder<IStream> info, encrypted, clear;
    if (FAILED(storage->OpenStream(u"EncryptionInfo", nullptr, kReadExclusive, 0, info.put())) ||
        FAILED(storage->OpenStream(u"EncryptedPackage", nullptr, kReadExclusive, 0, encrypted.put())) ||
        !HoldsItsPackage(encrypted.get()))
        return E_ACCESSDENIED;
    CryptContext* ctx = nullptr;
    uint32_t size = 0;
    // The built-in password first: a package protected only by it opens without asking. A damaged header
    // fails both reads before any password is asked for.
    HRESULT hr = ReadEncryptionHeader(kFileOoxml, info.get(), passwords, kWorkbookDefaultPassword, &ctx, &size);
    if (hr != S_OK) {
        ReleaseCryptContext(ctx);
        ctx = nullptr;
        if (!SeekTo(info.get(), 0, STREAM_SEEK_SET)) return E_ACCESSDENIED;
        hr = ReadEncryptionHeader(kFileOoxml, info.get(), passwords, nullptr, &ctx, &size);
    }
    if (hr == S_OK) hr = _XCreateStreamOnHGBL(nullptr, TRUE, clear.put());
    if (hr == S_OK) hr = DecryptPackageStream(encrypted.get(), ctx, clear.get());
    if (hr == S_OK) *package = clear.detach();
    ReleaseCryptContext(ctx);
    return hr;
}

}  // namespace txio

HRESULT DecryptOoxmlPackage(IStorage* storage, TxioPasswordSource* passwords, IStream** package) {
    if (storage == nullptr || passwords == nullptr || package == nullptr) return E_INVALIDARG;
    txio::KCryptMSOXFile crypter;
    return crypter.DecryptPackage(storage, passwords, package);
}
