#include "tests/fuzz/compound_decrypt_check.h"

#include <vector>

#include "crypt/crypter.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/fuzz/compound_file_bytes.h"
#include "txioapi/txio_crypt.h"

namespace txio::cryptfuzz {
namespace {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Reads every stream of the storage and its sub-storages whole: a clear copy handed out must be readable.
bool ReadsWhole(IStorage* storage, int depth = 0) {
    IEnumSTATSTG* elements = nullptr;
    if (depth > 32 || FAILED(storage->EnumElements(0, nullptr, 0, &elements))) return false;
    bool ok = true;
    STATSTG st;
    ULONG fetched = 0;
    while (ok && elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            ok = SUCCEEDED(storage->OpenStream(st.pwcsName, nullptr, kRead, 0, &s));
            std::vector<uint8_t> bytes(static_cast<size_t>(st.cbSize.QuadPart));
            ok = ok && (bytes.empty() || ReadAll(s, bytes.data(), static_cast<ULONG>(bytes.size())));
            if (s != nullptr) s->Release();
        } else if (st.type == STGTY_STORAGE) {
            IStorage* sub = nullptr;
            ok = SUCCEEDED(storage->OpenStorage(st.pwcsName, nullptr, kRead, nullptr, 0, &sub)) &&
                 ReadsWhole(sub, depth + 1);
            if (sub != nullptr) sub->Release();
        }
        CoTaskMemFree(st.pwcsName);
    }
    elements->Release();
    return ok;
}

// The package size the encrypted package states.
bool StatedPackageSize(IStorage* storage, uint64_t* size) {
    IStream* s = nullptr;
    if (FAILED(storage->OpenStream(u"EncryptedPackage", nullptr, kRead, 0, &s))) return false;
    uint8_t field[8];
    bool ok = ReadAll(s, field, 8);
    s->Release();
    *size = le::LoadU64(field);
    return ok;
}

enum Entry { kWord, kWorkbook, kPresentation, kPackage };

std::string CheckEntry(IStorage* storage, Entry entry) {
    static const char* const kNames[] = {"DecryptWordDocument: ", "DecryptWorkbook: ", "DecryptPresentation: ",
                                         "DecryptOoxmlPackage: "};
    const std::string name = kNames[entry];
    // The fuzz password for the first request only: a crypter that asks again is caught by the count.
    FixedSource source(kFuzzPassword, 1);
    IStorage* clear = nullptr;
    IStream* package = nullptr;
    HRESULT hr = E_UNEXPECTED;
    int usedCryptoApi = -1;
    switch (entry) {
        case kWord: hr = DecryptWordDocument(storage, &source, &usedCryptoApi, &clear); break;
        case kWorkbook: hr = DecryptWorkbook(storage, &source, &clear); break;
        case kPresentation: hr = DecryptPresentation(storage, &source, &clear); break;
        case kPackage: hr = DecryptOoxmlPackage(storage, &source, &package); break;
    }
    std::string broken;
    if (hr == S_OK) {
        if (entry == kPackage) {
            uint64_t stated = 0, got = 0;
            if (package == nullptr || !StreamSize(package, &got))
                broken = "success without a package";
            else if (!StatedPackageSize(storage, &stated) || got != stated)
                broken = "a package not of its stated size";
        } else if (clear == nullptr || clear == storage) {
            broken = "success without a clear copy";
        } else if (!ReadsWhole(clear)) {
            broken = "a clear copy that cannot be read";
        }
        if (entry == kWord && usedCryptoApi != 0 && usedCryptoApi != 1) broken = "no used-CryptoAPI flag";
    } else if (hr == 1) {
        if (entry == kPackage || clear != storage) broken = "a clear file not handed back as itself";
    } else if (SUCCEEDED(hr)) {
        broken = "a result code that is neither 0, 1 nor a failure";
    } else if (hr == E_INVALIDARG || hr == E_POINTER || hr == E_UNEXPECTED) {
        broken = "valid arguments refused";
    } else if (clear != nullptr || package != nullptr) {
        broken = "a failure that handed out a result";
    }
    if (broken.empty() && source.requests > 1) broken = "a password asked for more than once";
    if (broken.empty() && source.strange) broken = "a request of an unknown code or a hand-over of no context";
    if (broken.empty() && (source.handOvers > (hr == S_OK && entry != kPackage ? 1 : 0)))
        broken = "a context handed over without a decryption";
    if (clear != nullptr) clear->Release();
    if (package != nullptr) package->Release();
    return broken.empty() ? broken : name + broken;
}

}  // namespace

std::string CheckCompoundDecryption(const uint8_t* bytes, size_t size) {
    IStorage* storage = fuzz::OpenStorageOnBytes(bytes, size, kRead);
    if (storage == nullptr) return "";
    std::string broken;
    for (Entry entry : {kWord, kWorkbook, kPresentation, kPackage}) {
        broken = CheckEntry(storage, entry);
        if (!broken.empty()) break;
    }
    storage->Release();
    return broken;
}

}  // namespace txio::cryptfuzz
