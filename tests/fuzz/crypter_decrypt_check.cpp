#include "tests/fuzz/crypter_decrypt_check.h"

#include <vector>

#include "crypt/crypter.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/fixed_password_source.h"
#include "txioapi/txio_crypt.h"

namespace txio::cryptfuzz {
namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

bool Put(IStorage* storage, const OLECHAR* name, const uint8_t* bytes, size_t size) {
    IStream* s = nullptr;
    if (FAILED(storage->CreateStream(name, kCreate, 0, 0, &s))) return false;
    bool ok = size == 0 || WriteAll(s, bytes, static_cast<ULONG>(size));
    s->Release();
    return ok;
}

uint64_t SizeOf(IStorage* storage, const OLECHAR* name) {
    IStream* s = nullptr;
    uint64_t size = 0;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return ~0ull;
    StreamSize(s, &size);
    s->Release();
    return size;
}

std::string CheckWorkbook(IStorage* storage, const uint8_t* bytes, size_t size, bool more) {
    if (!Put(storage, u"Workbook", bytes, size)) return "";
    if (more) {
        IStorage* caches = nullptr;
        if (!Put(storage, u"Revision Log", bytes, size) ||
            FAILED(storage->CreateStorage(u"_SX_DB_CUR", kCreate, 0, 0, &caches)))
            return "";
        Put(caches, u"0001", bytes, size);
        caches->Release();
    }
    FixedSource source(u"pw");
    IStorage* result = nullptr;
    const HRESULT hr = DecryptWorkbook(storage, &source, &result);
    std::string broken;
    if (hr == S_OK) {
        if (result == nullptr || result == storage)
            broken = "success without a clear copy";
        else if (SizeOf(result, u"Workbook") != size)
            broken = "clear workbook of another size";
    } else if (hr == 1) {
        if (result != storage) broken = "a clear workbook not handed back as itself";
    } else if (hr >= 0 || result != nullptr) {
        broken = "a failure that handed out a result";
    }
    if (result != nullptr) result->Release();
    return broken;
}

std::string CheckPackage(IStorage* storage, const uint8_t* bytes, size_t size) {
    if (size < 2) return "";
    size_t infoSize = le::LoadU16(bytes);
    bytes += 2;
    size -= 2;
    if (infoSize > size) infoSize = size;
    if (!Put(storage, u"EncryptionInfo", bytes, infoSize) ||
        !Put(storage, u"EncryptedPackage", bytes + infoSize, size - infoSize))
        return "";
    FixedSource source(u"pw");
    IStream* package = nullptr;
    const HRESULT hr = DecryptOoxmlPackage(storage, &source, &package);
    std::string broken;
    if (hr == S_OK) {
        uint64_t got = 0;
        if (package == nullptr || !StreamSize(package, &got))
            broken = "success without a package";
        else if (size - infoSize < 8 || got != le::LoadU64(bytes + infoSize))
            broken = "package not of its stated size";
    } else if (package != nullptr) {
        broken = "a failure that handed out a package";
    }
    if (package != nullptr) package->Release();
    return broken;
}

}  // namespace

std::string CheckDecrypters(const uint8_t* bytes, size_t size) {
    if (size == 0) return "";
    IStorage* storage = nullptr;
    if (FAILED(CreateMemoryStorage(&storage, nullptr))) return "";
    const uint8_t choice = bytes[0];
    std::string broken = (choice & 1) != 0 ? CheckPackage(storage, bytes + 1, size - 1)
                                           : CheckWorkbook(storage, bytes + 1, size - 1, (choice & 2) != 0);
    storage->Release();
    return broken;
}

}  // namespace txio::cryptfuzz
