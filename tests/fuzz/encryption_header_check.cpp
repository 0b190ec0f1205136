#include "tests/fuzz/encryption_header_check.h"

#include <vector>

#include "crypt/crypter.h"
#include "crypt/encrypted_summary.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"

namespace txio::cryptfuzz {

namespace {

IStream* StreamOf(const uint8_t* bytes, size_t size) {
    IStream* s = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return nullptr;
    if (size > 0) WriteAll(s, bytes, static_cast<ULONG>(size));
    SeekTo(s, 0, STREAM_SEEK_SET);
    return s;
}

// One context for every input: making one derives keys, far slower than a read.
struct SummaryContext {
    CryptContext* c = nullptr;
    SummaryContext() {
        c = AllocateCryptContext();
        const BYTE salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        if (InitCryptoApiContext(c, kFileWord, kDefaultProvider, PROV_RSA_FULL, u"pw", CALG_SHA1, CALG_RC4, 0, salt, 16,
                                 kFlagsPropertiesEncrypted) != S_OK ||
            !PrepareCryptoApiKey(c)) {
            ReleaseCryptContext(c);
            c = nullptr;
        }
    }
    ~SummaryContext() { ReleaseCryptContext(c); }
};

// The input is a summary stream in the clear: its head, and the descriptor array where the head puts it,
// are encrypted as a writer would, so that the reader's checks see the input's values.
std::string CheckSummaryReader(const uint8_t* bytes, size_t size) {
    static SummaryContext context;
    if (context.c == nullptr) return "no context";
    std::vector<uint8_t> stream(bytes, bytes + size);
    if (size >= kSummaryHeadSize) {
        const uint64_t offset = le::LoadU32(stream.data()), length = le::LoadU32(stream.data() + 4);
        EncryptWithBlockZero(stream.data(), kSummaryHeadSize, context.c);
        if (offset >= kSummaryHeadSize && offset + length <= size && length > 0)
            EncryptWithBlockZero(stream.data() + offset, static_cast<DWORD>(length), context.c);
    }
    IStream* s = StreamOf(stream.data(), stream.size());
    IStorage* out = nullptr;
    if (s == nullptr || FAILED(CreateMemoryStorage(&out, nullptr))) {
        if (s != nullptr) s->Release();
        return "no stream";
    }
    HRESULT hr = ReadEncryptedSummary(s, context.c, out);
    out->Release();
    s->Release();
    return hr == S_OK || hr == E_FAIL ? "" : "the summary reader gave an unexpected result";
}

}  // namespace

std::string CheckHeaderReaders(const uint8_t* bytes, size_t size) {
    std::string broken;
    for (int fileKind : {kFileWord, kFileOoxml}) {
        IStream* s = StreamOf(bytes, size);
        if (s == nullptr) return "no stream";
        CryptContext* out = nullptr;
        uint32_t read = 0;
        HRESULT hr = ReadEncryptionHeader(fileKind, s, nullptr, u"pw", &out, &read);
        if (hr == S_OK && (out == nullptr || read > size)) broken = "a header read past the input";
        if (hr != S_OK && out != nullptr) broken = "a failed check left a context";
        ReleaseCryptContext(out);
        s->Release();
    }
    IStream* s = StreamOf(bytes, size);
    if (s == nullptr) return "no stream";
    uint32_t skipped = 0;
    if (SkipEncryptionHeader(s, &skipped) == S_OK && skipped > size) broken = "a header skipped past the input";
    s->Release();
    const std::string summary = CheckSummaryReader(bytes, size);
    return broken.empty() ? summary : broken;
}

}  // namespace txio::cryptfuzz
