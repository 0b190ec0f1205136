/*
 * Splits the fuzz input into an edit offset and two streams, lays them out as a presentation in a
 * memory storage, then decrypts it, encrypts it and decrypts it again. Each step runs only while
 * the earlier ones found nothing wrong, and the first broken promise comes back as text. The
 * encryption works on the same storage, so its effect is judged by reading the streams back from
 * there.
 */
#include "tests/fuzz/presentation_crypter_check.h"

#include <algorithm>
#include <vector>

#include "crypt/crypter.h"
#include "crypt/ppt_crypter.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/fixed_password_source.h"

namespace txio::cryptfuzz {

namespace {

using Bytes = std::vector<uint8_t>;

// One prepared context for every input: making one derives keys, far slower than a walk.
struct PresentationContext {
    // Null when the context could not be prepared, which CheckPresentationCrypter reports as "no
    // context".
    CryptContext* c = nullptr;
    PresentationContext() {
        c = AllocateCryptContext();
        const BYTE salt[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
        // The password must stay the one CheckDecrypt gives its source, or the decryption after an
        // encryption would test only a wrong password.
        if (InitCryptoApiContext(c, kFilePresentation, kDefaultProvider, PROV_RSA_FULL, u"pw", CALG_SHA1, CALG_RC4, 0,
                                 salt, 16, kFlagsPropertiesClear) != S_OK ||
            !PrepareCryptoApiKey(c)) {
            ReleaseCryptContext(c);
            c = nullptr;
        }
    }
    ~PresentationContext() { ReleaseCryptContext(c); }
};

bool Put(IStorage* storage, const OLECHAR* name, const Bytes& bytes) {
    IStream* s = nullptr;
    if (FAILED(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
        return false;
    // Empty bytes need no write: the stream just created is already what was asked for.
    bool ok = bytes.empty() || WriteAll(s, bytes.data(), static_cast<ULONG>(bytes.size()));
    s->Release();
    return ok;
}

// A stream that cannot be opened comes back empty, so the caller sees a lost stream as changed
// unless it was empty before.
Bytes Get(IStorage* storage, const OLECHAR* name) {
    IStream* s = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return {};
    uint64_t size = 0;
    StreamSize(s, &size);
    Bytes out(static_cast<size_t>(size));
    if (size > 0) ReadAll(s, out.data(), static_cast<ULONG>(size));
    s->Release();
    return out;
}

std::string CheckDecrypt(IStorage* storage) {
    FixedSource source(u"pw");
    IStorage* result = nullptr;
    KCryptPPTFile crypter;
    HRESULT hr = crypter.Decrypt(storage, &source, &result);
    const bool handedOut = result != nullptr;
    if (result != nullptr) result->Release();
    // S_OK and 1 both count as success and must come with a storage; any other code must come
    // without one.
    if ((hr == S_OK || hr == 1) != handedOut) return "a decryption handed out a storage against its result";
    // The mask drops the low 16 bits, so codes from 0xFFF40000 to 0xFFF4FFFF pass.
    if (hr != S_OK && hr != 1 && hr != E_ACCESSDENIED && (static_cast<uint32_t>(hr) & 0xFFFF0000u) != 0xFFF40000u &&
        hr != E_OUTOFMEMORY)
        return "a decryption gave an unexpected result";
    return "";
}

}  // namespace

std::string CheckPresentationCrypter(const uint8_t* bytes, size_t size) {
    static PresentationContext context;
    if (context.c == nullptr) return "no context";
    if (size < 8) return "";
    const uint32_t edit = le::LoadU32(bytes);
    // The declared size is held to what follows the 8 header bytes: in a 20-byte input, 100 gives
    // 12 document bytes and no pictures, while 5 gives 5 and 7.
    const size_t docSize = std::min<size_t>(le::LoadU32(bytes + 4), size - 8);
    const Bytes doc(bytes + 8, bytes + 8 + docSize), pictures(bytes + 8 + docSize, bytes + size);
    // Zero but for the edit offset, stored little-endian at byte 16.
    Bytes user(28, 0);
    le::StoreU32(&user[16], edit);

    IStorage* storage = nullptr;
    if (FAILED(CreateMemoryStorage(&storage, nullptr))) return "no storage";
    std::string broken;
    if (!Put(storage, u"Current User", user) || !Put(storage, u"PowerPoint Document", doc) ||
        !Put(storage, u"Pictures", pictures))
        broken = "no streams";
    if (broken.empty()) broken = CheckDecrypt(storage);
    if (broken.empty()) {
        KCryptPPTFile crypter;
        HRESULT hr = crypter.Encrypt(storage, context.c);
        // E_ACCESSDENIED is the one refusal accepted, so the branch on unchanged streams meets no
        // other code.
        if (hr != S_OK && hr != E_ACCESSDENIED)
            broken = "an encryption gave an unexpected result";
        else if (hr != S_OK && (Get(storage, u"PowerPoint Document") != doc || Get(storage, u"Pictures") != pictures))
            broken = "a refused encryption changed the presentation";
        else if (hr == S_OK && Get(storage, u"PowerPoint Document").size() != doc.size())
            broken = "an encryption changed the size of the document";
        else if (hr == S_OK)
            broken = CheckDecrypt(storage);
    }
    storage->Release();
    return broken;
}

}  // namespace txio::cryptfuzz
