// The workbook crypter on small BIFF streams built here: workbooks encrypted with each method decrypt to
// their clear records at the same offsets, clear records and BoundSheet8's position stay clear, the key
// stream follows the 1024-byte blocks, the built-in password asks nothing, and hostile streams fail cleanly.
#include "crypt/workbook_crypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/method_context.h"
#include "tests/crypt/stream_bytes.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;

void AddRecord(Bytes& out, uint16_t type, const Bytes& data) {
    size_t at = out.size();
    out.resize(at + 4);
    le::StoreU16(&out[at], type);
    le::StoreU16(&out[at + 2], static_cast<uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

Bytes Filled(size_t n, BYTE seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(seed + i * 7);
    return b;
}

// The FILEPASS data a host writes for the context: the encryption type and the context's header.
Bytes FilePassData(CryptContext* c) {
    DWORD value = SpreadsheetKeyValue(c);
    Bytes data(2);
    le::StoreU16(data.data(), static_cast<uint16_t>(value >> 16));
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    uint32_t size = 0;
    EXPECT_EQ(crypt::WriteEncryptionHeader(s, c, &size), S_OK);
    SeekTo(s, 0, STREAM_SEEK_SET);
    Bytes body(size);
    ReadAll(s, body.data(), size);
    s->Release();
    data.insert(data.end(), body.begin(), body.end());
    EXPECT_EQ(data.size(), value & 0xFFFF);
    return data;
}

// A two-substream workbook: BOF, FILEPASS, INTERFACEHDR, WRITEPROT, BoundSheet8, a record ending at 2048
// exactly, one crossing 3072, EOF; then a sheet substream. Offsets of the records are noted.
struct Workbook {
    Bytes bytes;
    size_t filePass = 0, boundSheet = 0, crossing = 0;
};

Workbook BuildWorkbook(const Bytes& filePassData) {
    Workbook w;
    AddRecord(w.bytes, biff::kBof, Filled(16, 1));
    w.filePass = w.bytes.size();
    AddRecord(w.bytes, biff::kFilePass, filePassData);
    AddRecord(w.bytes, biff::kInterfaceHdr, {0xB0, 0x04});
    AddRecord(w.bytes, biff::kWriteProt, {});
    w.boundSheet = w.bytes.size();
    AddRecord(w.bytes, biff::kBoundSheet8, Filled(12, 0x40));
    AddRecord(w.bytes, 0x00FC, Filled(2048 - w.bytes.size() - 4, 3));  // ends at 2048
    AddRecord(w.bytes, 0x00FD, Filled(100, 9));
    w.crossing = w.bytes.size();
    AddRecord(w.bytes, 0x003C, Filled(3072 + 50 - w.bytes.size() - 4, 5));
    AddRecord(w.bytes, 0x000A, {});
    AddRecord(w.bytes, biff::kBof, Filled(16, 2));
    AddRecord(w.bytes, 0x0203, Filled(14, 0x21));
    AddRecord(w.bytes, 0x000A, {});
    return w;
}

CryptContext* Context(int method, const OLECHAR* password) { return NewMethodContext(method, kFileWorkbook, password); }

// The clear workbook as decryption gives it back: FILEPASS turned into a zero-filled placeholder.
Bytes WithPlaceholder(const Workbook& w) {
    Bytes b = w.bytes;
    le::StoreU16(&b[w.filePass], biff::kFilePassPlaceholder);
    uint16_t size = le::LoadU16(&b[w.filePass + 2]);
    std::fill(b.begin() + w.filePass + 4, b.begin() + w.filePass + 4 + size, 0);
    return b;
}

TEST(WorkbookCrypterTest, EncryptedWorkbooksDecryptToTheirRecordsAtTheSameOffsets) {
    struct Case {
        const char* name;
        int method;
        const OLECHAR* password;
    } cases[] = {
        {"xor", kMethodXor, u"secret"},
        {"rc4-md5", kMethodStandard, u"pw-md5"},
        {"cryptoapi", kMethodCryptoApi, u"P\u00e4sswort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = Context(c.method, c.password);
        const Workbook clear = BuildWorkbook(FilePassData(crypt));
        IStorage* storage = NewMemoryStorage();
        PutStream(storage, u"Workbook", clear.bytes);
        PutStream(storage, u"Other", {1, 2, 3});
        ASSERT_EQ(EncryptWorkbook(storage, crypt), S_OK);
        ReleaseCryptContext(crypt);

        const Bytes encrypted = StreamBytes(storage, u"Workbook");
        ASSERT_EQ(encrypted.size(), clear.bytes.size());
        // Everything up to and including INTERFACEHDR and WRITEPROT is clear, so are all record headers and
        // BoundSheet8's position; the rest of its data and the other records are not.
        EXPECT_TRUE(std::equal(clear.bytes.begin(), clear.bytes.begin() + clear.boundSheet + 8, encrypted.begin()));
        EXPECT_NE(Bytes(encrypted.begin() + clear.boundSheet + 8, encrypted.begin() + clear.boundSheet + 16),
                  Bytes(clear.bytes.begin() + clear.boundSheet + 8, clear.bytes.begin() + clear.boundSheet + 16));
        EXPECT_EQ(le::LoadU32(&encrypted[clear.crossing]), le::LoadU32(&clear.bytes[clear.crossing]));

        FixedSource wrong(u"nope");
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptWorkbook(storage, &wrong, &result), kCryptWrongPassword);
        EXPECT_EQ(result, nullptr);

        FixedSource right(c.password);
        ASSERT_EQ(DecryptWorkbook(storage, &right, &result), S_OK);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(StreamBytes(result, u"Workbook"), WithPlaceholder(clear));
        EXPECT_EQ(StreamBytes(result, u"Other"), (Bytes{1, 2, 3}));
        EXPECT_EQ(right.handOvers, 1);
        EXPECT_FALSE(right.strange);
        result->Release();
        storage->Release();
    }
}

// The key stream of a block starts at the block's first byte: a record's bytes from 2048 on are the RC4
// key stream of block 1 continued to 2047, then block 2's from its start, each XORed with the data.
TEST(WorkbookCrypterTest, RecordDataFollowTheKeysOfTheirBlocks) {
    CryptContext* c = Context(kMethodStandard, u"blocks");
    FilePassData(c);  // keys the context's codec
    Bytes data(300, 0);
    DWORD block = 0;
    ASSERT_TRUE(DeriveBlockKey(c, &block));
    // Data at offsets 1900..2199, the cipher last used at offset 99 of block 0.
    ASSERT_EQ(TransformRecordData(c, &block, 1900, data.data(), 300, 1800, true), 1);
    EXPECT_EQ(block, 2u);

    Bytes keys1(1024, 0), keys2(152, 0);
    DWORD b1 = 1, b2 = 2;
    ASSERT_TRUE(DeriveBlockKey(c, &b1) && EncryptBlock(c, keys1.data(), 1024));
    ASSERT_TRUE(DeriveBlockKey(c, &b2) && EncryptBlock(c, keys2.data(), 152));
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 148), Bytes(keys1.begin() + 876, keys1.end()));
    EXPECT_EQ(Bytes(data.begin() + 148, data.end()), keys2);

    // Data ending exactly at a block's end: the next record, behind its 4-byte header, starts block 2's key
    // stream at offset 4 rather than running on in block 1's.
    Bytes tail(100, 0), next(10, 0);
    block = 0;
    ASSERT_TRUE(DeriveBlockKey(c, &block));
    ASSERT_EQ(TransformRecordData(c, &block, 1948, tail.data(), 100, 2000, true), 1);
    ASSERT_EQ(TransformRecordData(c, &block, 2052, next.data(), 10, 4, true), 1);
    EXPECT_EQ(Bytes(tail.begin(), tail.end()), Bytes(keys1.begin() + 924, keys1.end()));
    EXPECT_EQ(next, Bytes(keys2.begin() + 4, keys2.begin() + 14));
    ReleaseCryptContext(c);
}

// XOR obfuscation starts a record's data at entry (data offset + data size) mod 16 of the array: 10 zero
// bytes at offset 100 come out as the entries 14, 15, 0, ... of 16 zero bytes at offset 0 (entries 0-15).
TEST(WorkbookCrypterTest, XorStartsAtTheEntryOfOffsetPlusSize) {
    CryptContext* c = Context(kMethodXor, u"secret");
    FilePassData(c);
    Bytes entries(16, 0), data(10, 0);
    DWORD block = kNoBlock;
    ASSERT_EQ(TransformRecordData(c, &block, 0, entries.data(), 16, 0, true), 1);
    ASSERT_EQ(TransformRecordData(c, &block, 100, data.data(), 10, 0, true), 1);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(data[i], entries[(14 + i) % 16]) << i;
    ReleaseCryptContext(c);
}

TEST(WorkbookCrypterTest, BuiltInPasswordOpensWithoutAsking) {
    CryptContext* c = nullptr;
    ASSERT_EQ(CreateWriteProtectionContext(kFileWorkbook, &c), 1);
    const Workbook clear = BuildWorkbook(FilePassData(c));
    IStorage* storage = NewMemoryStorage();
    PutStream(storage, u"Workbook", clear.bytes);
    ASSERT_EQ(EncryptWorkbook(storage, c), S_OK);
    ReleaseCryptContext(c);
    FixedSource source(u"unused");
    IStorage* result = nullptr;
    ASSERT_EQ(DecryptWorkbook(storage, &source, &result), S_OK);
    EXPECT_EQ(StreamBytes(result, u"Workbook"), WithPlaceholder(clear));
    EXPECT_EQ(source.requests, 0);
    EXPECT_EQ(source.handOvers, 0);
    result->Release();
    storage->Release();
}

// Pivot caches and the revision log: each stream is ciphered from its own offset 0 (a cache stream of a
// workbook shorter than a block too), UsrExcl stays clear in the log.
TEST(WorkbookCrypterTest, PivotCachesAndRevisionLogRoundTrip) {
    CryptContext* c = Context(kMethodStandard, u"pivot");
    Bytes small;
    AddRecord(small, biff::kBof, Filled(16, 1));
    AddRecord(small, biff::kFilePass, FilePassData(c));
    AddRecord(small, 0x0042, {0xE4, 0x04});
    AddRecord(small, 0x000A, {});
    Bytes cache;
    AddRecord(cache, 0x00C6, Filled(30, 0x11));
    AddRecord(cache, 0x00C8, Filled(8, 0x12));
    Bytes log;
    AddRecord(log, biff::kUsrExcl, Filled(20, 0x31));
    AddRecord(log, 0x0137, Filled(40, 0x32));

    IStorage* storage = NewMemoryStorage();
    PutStream(storage, u"Workbook", small);
    PutStream(storage, u"Revision Log", log);
    IStorage* caches = nullptr;
    ASSERT_EQ(storage->CreateStorage(u"_SX_DB_CUR", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &caches),
              S_OK);
    PutStream(caches, u"0001", cache);
    caches->Release();
    ASSERT_EQ(EncryptWorkbook(storage, c), S_OK);
    // The cache stream starts its own key stream: block 0's from offset 0, though the workbook (shorter
    // than a block) left block 0's key stream elsewhere.
    FilePassData(c);  // the same salt and password key the codec again
    ASSERT_EQ(storage->OpenStorage(u"_SX_DB_CUR", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &caches),
              S_OK);
    const Bytes encryptedCache = StreamBytes(caches, u"0001");
    caches->Release();
    Bytes keys(4 + 30, 0);
    DWORD zero = 0;
    ASSERT_TRUE(DeriveBlockKey(c, &zero) && EncryptBlock(c, keys.data(), DWORD(keys.size())));
    for (size_t i = 4; i < keys.size(); ++i) EXPECT_EQ(encryptedCache[i], BYTE(cache[i] ^ keys[i])) << i;
    ReleaseCryptContext(c);
    const Bytes encryptedLog = StreamBytes(storage, u"Revision Log");
    EXPECT_TRUE(std::equal(log.begin(), log.begin() + 24, encryptedLog.begin()));
    EXPECT_NE(encryptedLog, log);

    FixedSource source(u"pivot");
    IStorage* result = nullptr;
    ASSERT_EQ(DecryptWorkbook(storage, &source, &result), S_OK);
    EXPECT_EQ(StreamBytes(result, u"Revision Log"), log);
    ASSERT_EQ(result->OpenStorage(u"_SX_DB_CUR", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &caches), S_OK);
    EXPECT_EQ(StreamBytes(caches, u"0001"), cache);
    caches->Release();
    result->Release();
    storage->Release();
}

TEST(WorkbookCrypterTest, CryptoApiMovesEmbeddedStoragesButNotPropertySets) {
    CryptContext* c = Context(kMethodCryptoApi, u"embedded");
    const Workbook clear = BuildWorkbook(FilePassData(c));
    IStorage* storage = NewMemoryStorage();
    PutStream(storage, u"Workbook", clear.bytes);
    PutStream(storage, u"\x05SummaryInformation", {7, 7});
    IStorage* sub = nullptr;
    ASSERT_EQ(storage->CreateStorage(u"MBD0001ABCD", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub),
              S_OK);
    PutStream(sub, u"\x01Ole", {9});
    sub->Release();
    ASSERT_EQ(EncryptWorkbook(storage, c), S_OK);
    ReleaseCryptContext(c);
    EXPECT_FALSE(StreamBytes(storage, u"encryption").empty());
    EXPECT_EQ(StreamBytes(storage, u"\x05SummaryInformation"), (Bytes{7, 7}));
    EXPECT_NE(storage->OpenStorage(u"MBD0001ABCD", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);

    FixedSource source(u"embedded");
    IStorage* result = nullptr;
    ASSERT_EQ(DecryptWorkbook(storage, &source, &result), S_OK);
    ASSERT_EQ(result->OpenStorage(u"MBD0001ABCD", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(StreamBytes(sub, u"\x01Ole"), Bytes{9});
    sub->Release();
    EXPECT_TRUE(StreamBytes(result, u"encryption").empty());
    result->Release();
    storage->Release();
}

TEST(WorkbookCrypterTest, ClearWorkbooksAndRefusals) {
    // No FILEPASS in the first substream: the source itself, result 1, and nothing read past the second
    // BOF (the garbage behind it would otherwise be taken for a FILEPASS).
    Bytes plain;
    AddRecord(plain, biff::kBof, Filled(16, 1));
    AddRecord(plain, 0x000A, {});
    AddRecord(plain, biff::kBof, Filled(16, 2));
    AddRecord(plain, biff::kFilePass, {1, 0, 0xFF});
    IStorage* storage = NewMemoryStorage();
    PutStream(storage, u"Workbook", plain);
    FixedSource source(u"x");
    IStorage* result = nullptr;
    EXPECT_EQ(DecryptWorkbook(storage, &source, &result), 1);
    EXPECT_EQ(result, storage);
    result->Release();
    EXPECT_EQ(source.requests, 0);
    EXPECT_EQ(DecryptWorkbook(storage, nullptr, &result), E_INVALIDARG);

    // Encrypting needs key material and a FILEPASS of the context's method; a refusal changes nothing.
    CryptContext* empty = AllocateCryptContext();
    EXPECT_EQ(EncryptWorkbook(storage, empty), E_INVALIDARG);
    ReleaseCryptContext(empty);
    CryptContext* rc4 = Context(kMethodStandard, u"pw");
    FilePassData(rc4);
    EXPECT_EQ(EncryptWorkbook(storage, rc4), E_ACCESSDENIED);  // no FILEPASS
    EXPECT_EQ(StreamBytes(storage, u"Workbook"), plain);
    CryptContext* xorContext = Context(kMethodXor, u"pw");
    const Workbook other = BuildWorkbook(FilePassData(xorContext));
    PutStream(storage, u"Workbook", other.bytes);
    FilePassData(rc4);                                         // each encryption frees the codecs it used
    EXPECT_EQ(EncryptWorkbook(storage, rc4), E_ACCESSDENIED);  // an XOR FILEPASS for an RC4 context
    EXPECT_EQ(StreamBytes(storage, u"Workbook"), other.bytes);
    ReleaseCryptContext(xorContext);
    ReleaseCryptContext(rc4);
    storage->Release();
}

// Hostile workbooks: truncated streams and FILEPASS records whose sizes lie fail or stop without reading
// outside the stream; none is handed out as clear.
TEST(WorkbookCrypterTest, HostileWorkbooksFailCleanly) {
    CryptContext* c = Context(kMethodStandard, u"pw");
    const Workbook good = BuildWorkbook(FilePassData(c));
    IStorage* storage = NewMemoryStorage();
    PutStream(storage, u"Workbook", good.bytes);
    ASSERT_EQ(EncryptWorkbook(storage, c), S_OK);
    ReleaseCryptContext(c);
    const Bytes encrypted = StreamBytes(storage, u"Workbook");
    storage->Release();

    struct Case {
        const char* name;
        Bytes bytes;
        HRESULT result;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"cut inside FILEPASS", Bytes(encrypted.begin(), encrypted.begin() + good.filePass + 20), E_ACCESSDENIED});
    cases.push_back({"cut before FILEPASS's type", Bytes(encrypted.begin(), encrypted.begin() + good.filePass + 4),
                     E_ACCESSDENIED});
    Bytes small = encrypted;
    le::StoreU16(&small[good.filePass + 2], 20);  // the header runs past the record
    cases.push_back({"FILEPASS smaller than its header", small, E_ACCESSDENIED});
    Bytes pastEnd = encrypted;
    le::StoreU16(&pastEnd[good.filePass + 2], 0xFFFF);  // the header fits, the record runs past the stream
    cases.push_back({"FILEPASS longer than the stream", pastEnd, E_ACCESSDENIED});
    Bytes unknown = encrypted;
    le::StoreU16(&unknown[good.filePass + 6], 7);  // an unknown header version
    cases.push_back({"unknown header version", unknown, kCryptUnsupportedVersion});
    // A record length past the end: the records before it decrypt, the rest of the output stays zero.
    Bytes longRecord = encrypted;
    le::StoreU16(&longRecord[good.crossing + 2], 0xFFFF);
    cases.push_back({"record longer than the stream", longRecord, S_OK});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IStorage* s = NewMemoryStorage();
        PutStream(s, u"Workbook", k.bytes);
        FixedSource source(u"pw");
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptWorkbook(s, &source, &result), k.result);
        if (k.result == S_OK) {
            ASSERT_NE(result, nullptr);
            const Bytes out = StreamBytes(result, u"Workbook");
            EXPECT_EQ(out.size(), k.bytes.size());
            const Bytes clear = WithPlaceholder(good);
            EXPECT_EQ(Bytes(out.begin(), out.begin() + good.crossing),
                      Bytes(clear.begin(), clear.begin() + good.crossing));
            result->Release();
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(source.requests, 0);  // a damaged file is found before a password is asked for
        }
        s->Release();
    }
}

TEST(WorkbookCrypterTest, NameFilters) {
    KCryptXLSFile crypter;
    for (const OLECHAR* name : {u"Workbook", u"encryption", u"Revision Log"})
        EXPECT_EQ(crypter.IsHandledStream(name), 1);
    EXPECT_EQ(crypter.IsHandledStream(u"Book"), 0);
    EXPECT_EQ(crypter.IsHandledStorage(u"_SX_DB_CUR"), 1);
    EXPECT_EQ(crypter.IsEmbeddedStorage(u"LNK00000001"), 1);
    EXPECT_EQ(crypter.IsEmbeddedStorage(u"MBD0000AB01"), 1);
    EXPECT_EQ(crypter.IsEmbeddedStorage(u"MBD000AB01"), 0);  // 10 characters
    EXPECT_EQ(crypter.IsEmbeddedStorage(u"OBJ00000001"), 0);
}

}  // namespace
}  // namespace txio
