// The encrypted summary stream: the picked elements (streams and storages) move into it and come back
// from it, its layout holds the keys of the right blocks, other methods and flags leave the storage
// alone, a move that cannot be made moves nothing, and hostile streams fail cleanly.
#include "crypt/encrypted_summary.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "crypt/crypter.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/stream_bytes.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;

const OLECHAR kSummaryInfo[] = u"\x05SummaryInformation";
const OLECHAR kDocSummaryInfo[] =
    u"\x05"
    u"DocumentSummaryInformation";

// A crypter that picks the workbook's embedded storages too, so that both kinds of element move.
struct SummaryCrypter : KCryptQVOFile {
    explicit SummaryCrypter(CryptContext* c) { context_ = c; }
    HRESULT Decrypt(IStorage*, PasswordSource*, IStorage**) override { return E_NOTIMPL; }
    HRESULT Encrypt(IStorage*, CryptContext*) override { return E_NOTIMPL; }
    int IsEmbeddedStorage(const OLECHAR* name) const override {
        return name[0] == u'M' && name[1] == u'B' && name[2] == u'D';
    }
};

CryptContext* CryptoApi(DWORD flags) {
    CryptContext* c = AllocateCryptContext();
    EXPECT_EQ(InitCryptoApiContext(c, kFileWord, kDefaultProvider, PROV_RSA_FULL, u"pw", CALG_SHA1, CALG_RC4, 0,
                                   nullptr, 0, flags),
              S_OK);
    EXPECT_TRUE(PrepareCryptoApiKey(c));
    return c;
}

IStorage* NewStorage() {
    IStorage* s = nullptr;
    EXPECT_EQ(CreateMemoryStorage(&s, nullptr), S_OK);
    return s;
}

Bytes Pattern(size_t n, BYTE seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = BYTE(seed + i * 7);
    return b;
}

bool Has(IStorage* storage, const OLECHAR* name) {
    STATSTG st;
    IEnumSTATSTG* e = nullptr;
    bool found = false;
    ULONG n = 0;
    storage->EnumElements(0, nullptr, 0, &e);
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        found = found || SameElementName(st.pwcsName, name);
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    return found;
}

// The document's property sets (300 and 1500 bytes), another stream, and an embedded storage.
IStorage* Fixture() {
    IStorage* s = NewStorage();
    PutStream(s, kSummaryInfo, Pattern(300, 1));
    PutStream(s, kDocSummaryInfo, Pattern(1500, 2));
    PutStream(s, u"Other", {1, 2, 3});
    IStorage* sub = nullptr;
    EXPECT_EQ(s->CreateStorage(u"MBD00000001", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub), S_OK);
    PutStream(sub, u"Inner", Pattern(40, 3));
    sub->Release();
    return s;
}

TEST(EncryptedSummaryTest, ElementsMoveIntoTheStreamAndComeBack) {
    CryptContext* c = CryptoApi(kFlagsPropertiesEncrypted);
    IStorage* storage = Fixture();
    SummaryCrypter crypter(c);
    ASSERT_EQ(crypter.WriteEncryptedSummary(storage, u"encryption"), S_OK);
    EXPECT_TRUE(Has(storage, u"encryption"));
    EXPECT_TRUE(Has(storage, u"Other"));
    for (const OLECHAR* moved : {kSummaryInfo, kDocSummaryInfo, u"MBD00000001"}) EXPECT_FALSE(Has(storage, moved));

    // The layout, read with the keys of the blocks: head and array from block 0, each element's data
    // from its own block, in the order of the elements.
    Bytes raw = StreamBytes(storage, u"encryption");
    ASSERT_GT(raw.size(), 8u);
    Bytes head(raw.begin(), raw.begin() + 8);
    ASSERT_TRUE(DecryptWithBlockZero(head.data(), 8, c));
    const uint32_t arrayOffset = le::LoadU32(&head[0]), arraySize = le::LoadU32(&head[4]);
    ASSERT_EQ(uint64_t(arrayOffset) + arraySize, raw.size());
    Bytes array(raw.begin() + arrayOffset, raw.end());
    ASSERT_TRUE(DecryptWithBlockZero(array.data(), arraySize, c));
    ASSERT_EQ(le::LoadU32(&array[0]), 3u);
    size_t at = 4;
    uint32_t expectedOffset = 8;
    std::vector<std::u16string> names;
    for (uint16_t i = 0; i < 3; ++i) {
        const uint8_t* d = &array[at];
        const size_t n = ReadField(d, summary_descriptor::kNameLength);
        EXPECT_EQ(ReadField(d, summary_descriptor::kBlock), i);
        EXPECT_EQ(ReadField(d, summary_descriptor::kDataOffset), expectedOffset);
        EXPECT_EQ(ReadField(d, summary_descriptor::kReserved), 0u);
        EXPECT_EQ(le::LoadU16(d + 16 + 2 * n), 0);
        const uint32_t size = ReadField(d, summary_descriptor::kDataSize);
        std::u16string name;
        for (size_t k = 0; k < n; ++k) name.push_back(le::LoadU16(d + 16 + 2 * k));
        names.push_back(name);
        Bytes data(raw.begin() + expectedOffset, raw.begin() + expectedOffset + size);
        DWORD block = i;
        ASSERT_TRUE(DecryptNextBlock(c, &block, data.data(), size));
        if (name == kSummaryInfo) {
            // A short stream is kept at the size of its first memory block, zeros behind its bytes.
            EXPECT_EQ(ReadField(d, summary_descriptor::kIsStream), 1u);
            ASSERT_EQ(size, 1024u);
            EXPECT_EQ(Bytes(data.begin(), data.begin() + 300), Pattern(300, 1));
            EXPECT_EQ(Bytes(data.begin() + 300, data.end()), Bytes(724, 0));
        } else if (name == kDocSummaryInfo) {
            ASSERT_GE(size, 1500u);
            EXPECT_EQ(Bytes(data.begin(), data.begin() + 1500), Pattern(1500, 2));
        } else {
            EXPECT_EQ(ReadField(d, summary_descriptor::kIsStream), 0u);
        }
        expectedOffset += size;
        at += 18 + 2 * n;
    }
    EXPECT_EQ(expectedOffset, arrayOffset);
    EXPECT_EQ(at, arraySize);
    EXPECT_EQ(names.size(), 3u);

    IStream* summary = nullptr;
    ASSERT_EQ(storage->OpenStream(u"encryption", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &summary), S_OK);
    IStorage* out = NewStorage();
    ASSERT_EQ(ReadEncryptedSummary(summary, c, out), S_OK);
    summary->Release();
    Bytes info = StreamBytes(out, kSummaryInfo);
    ASSERT_EQ(info.size(), 1024u);
    EXPECT_EQ(Bytes(info.begin(), info.begin() + 300), Pattern(300, 1));
    Bytes doc = StreamBytes(out, kDocSummaryInfo);
    ASSERT_GE(doc.size(), 1500u);
    EXPECT_EQ(Bytes(doc.begin(), doc.begin() + 1500), Pattern(1500, 2));
    IStorage* sub = nullptr;
    ASSERT_EQ(out->OpenStorage(u"MBD00000001", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(StreamBytes(sub, u"Inner"), Pattern(40, 3));
    sub->Release();
    out->Release();
    storage->Release();
    ReleaseCryptContext(c);
}

TEST(EncryptedSummaryTest, OnlyCryptoApiContextsAskingForItMoveAnything) {
    struct Case {
        const char* name;
        CryptContext* c;
        bool storageMoves;
    } cases[] = {
        {"clear properties", CryptoApi(kFlagsPropertiesClear), true},  // embedded storages move whatever the flags
        {"xor", AllocateCryptContext(), false},
        {"rc4-md5", AllocateCryptContext(), false},
    };
    InitXorContext(cases[1].c, kFileWord, u"pw");
    InitStandardContext(cases[2].c, kFileWord, u"pw", nullptr);
    cases[1].c->headerFlags = cases[2].c->headerFlags = kFlagsPropertiesEncrypted;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IStorage* storage = Fixture();
        SummaryCrypter crypter(k.c);
        EXPECT_EQ(crypter.WriteEncryptedSummary(storage, u"encryption"), S_OK);
        EXPECT_TRUE(Has(storage, kSummaryInfo));
        EXPECT_TRUE(Has(storage, kDocSummaryInfo));
        EXPECT_EQ(Has(storage, u"MBD00000001"), !k.storageMoves);
        EXPECT_EQ(Has(storage, u"encryption"), k.storageMoves);
        storage->Release();
        ReleaseCryptContext(k.c);
    }
    // Nothing to move: no stream.
    CryptContext* c = CryptoApi(kFlagsPropertiesEncrypted);
    IStorage* storage = NewStorage();
    PutStream(storage, u"Other", {1});
    SummaryCrypter crypter(c);
    EXPECT_EQ(crypter.WriteEncryptedSummary(storage, u"encryption"), S_OK);
    EXPECT_FALSE(Has(storage, u"encryption"));
    storage->Release();
    ReleaseCryptContext(c);
}

TEST(EncryptedSummaryTest, AMoveThatCannotBeMadeMovesNothing) {
    CryptContext* c = CryptoApi(kFlagsPropertiesEncrypted);
    SummaryCrypter crypter(c);
    // A property set held open elsewhere cannot be read; a stale summary stream cannot be replaced.
    {
        IStorage* storage = Fixture();
        IStream* held = nullptr;
        ASSERT_EQ(storage->OpenStream(kDocSummaryInfo, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &held), S_OK);
        EXPECT_TRUE(FAILED(crypter.WriteEncryptedSummary(storage, u"encryption")));
        held->Release();
        EXPECT_FALSE(Has(storage, u"encryption"));
        EXPECT_EQ(StreamBytes(storage, kSummaryInfo), Pattern(300, 1));
        EXPECT_TRUE(Has(storage, u"MBD00000001"));
        storage->Release();
    }
    {
        IStorage* storage = Fixture();
        PutStream(storage, u"encryption", {9, 9});
        EXPECT_TRUE(FAILED(crypter.WriteEncryptedSummary(storage, u"encryption")));
        EXPECT_EQ(StreamBytes(storage, u"encryption"), (Bytes{9, 9}));
        EXPECT_EQ(StreamBytes(storage, kSummaryInfo), Pattern(300, 1));
        storage->Release();
    }
    ReleaseCryptContext(c);
}

// A summary stream from its parts: the head and the array are encrypted from block 0, the data as given.
Bytes Crafted(CryptContext* c, uint32_t arrayOffset, uint32_t arraySize, const Bytes& data, Bytes array) {
    Bytes head(8);
    le::StoreU32(&head[0], arrayOffset);
    le::StoreU32(&head[4], arraySize);
    EXPECT_TRUE(EncryptWithBlockZero(head.data(), 8, c));
    if (!array.empty()) {
        EXPECT_TRUE(EncryptWithBlockZero(array.data(), DWORD(array.size()), c));
    }
    Bytes out = head;
    for (const Bytes* part : std::initializer_list<const Bytes*>{&data, &array})
        for (BYTE b : *part) out.push_back(b);
    return out;
}

// A descriptor array of one stream descriptor named "S".
Bytes OneDescriptor(uint32_t count, uint32_t dataOffset, uint32_t dataSize, uint8_t nameLength) {
    Bytes a(4 + 16 + 2 + 2);
    le::StoreU32(&a[0], count);
    WriteField(&a[4], summary_descriptor::kDataOffset, dataOffset);
    WriteField(&a[4], summary_descriptor::kDataSize, dataSize);
    WriteField(&a[4], summary_descriptor::kNameLength, nameLength);
    WriteField(&a[4], summary_descriptor::kIsStream, 1);
    le::StoreU16(&a[20], u'S');
    return a;
}

TEST(EncryptedSummaryTest, HostileStreamsFailCleanly) {
    CryptContext* c = CryptoApi(kFlagsPropertiesEncrypted);
    const Bytes data(16, 0xAB);
    const uint32_t good = 8 + 16;  // the array's offset behind 16 data bytes
    const Bytes valid = Crafted(c, good, 24, data, OneDescriptor(1, 8, 16, 1));
    struct Case {
        const char* name;
        Bytes stream;
        bool firstComesBack = false;  // the descriptors before a bad one are recreated
    } cases[] = {
        {"empty", {}},
        {"head cut", Bytes(valid.begin(), valid.begin() + 5)},
        {"array cut", Bytes(valid.begin(), valid.end() - 3)},
        {"array offset huge", Crafted(c, 0xFFFFFFF0u, 0x20, data, OneDescriptor(1, 8, 16, 1))},
        {"array size huge", Crafted(c, good, 0xFFFFFFF0u, data, OneDescriptor(1, 8, 16, 1))},
        {"array inside the head", Crafted(c, 4, 24, data, OneDescriptor(1, 8, 16, 1))},
        {"array without its count", Crafted(c, good, 2, data, OneDescriptor(1, 8, 16, 1))},
        {"count beyond the array", Crafted(c, good, 24, data, OneDescriptor(0xFFFFFFFFu, 8, 16, 1)), true},
        {"name beyond the array", Crafted(c, good, 24, data, OneDescriptor(1, 8, 16, 200))},
        {"data over the array", Crafted(c, good, 24, data, OneDescriptor(1, 8, 17, 1))},
        {"data inside the head", Crafted(c, good, 24, data, OneDescriptor(1, 0, 16, 1))},
        {"data offset + size wraps", Crafted(c, good, 24, data, OneDescriptor(1, 0xFFFFFFF0u, 0x20, 1))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IStorage* storage = NewStorage();
        PutStream(storage, u"encryption", k.stream);
        IStream* s = nullptr;
        ASSERT_EQ(storage->OpenStream(u"encryption", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
        IStorage* out = NewStorage();
        EXPECT_EQ(ReadEncryptedSummary(s, c, out), E_FAIL);
        EXPECT_EQ(Has(out, u"S"), k.firstComesBack);
        s->Release();
        out->Release();
        storage->Release();
    }
    // The fixture itself is sound: its one stream comes back.
    IStorage* storage = NewStorage();
    PutStream(storage, u"encryption", valid);
    IStream* s = nullptr;
    ASSERT_EQ(storage->OpenStream(u"encryption", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    IStorage* out = NewStorage();
    EXPECT_EQ(ReadEncryptedSummary(s, c, out), S_OK);
    s->Release();
    EXPECT_EQ(StreamBytes(out, u"S").size(), 16u);
    out->Release();
    storage->Release();
    ReleaseCryptContext(c);
}

}  // namespace
}  // namespace txio
