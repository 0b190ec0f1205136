// The Word crypter through the save: documents saved encrypted with each method decrypt here to their
// clear streams, wrong and missing passwords are refused, saves whose encryption cannot be made fail
// without leaving an encrypted-looking document, and hostile encrypted files fail cleanly.
#include "crypt/word_crypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/crypt/stream_bytes.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/method_context.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "facades/metas_facade.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;

// Saves "Alpha", 600 x "x", "Omega" into a storage, encrypted with the context when one is given.
HRESULT SaveInto(IStorage* storage, CryptContext* crypt) {
    CTxioFileWriter* writer = new CTxioFileWriter;
    EXPECT_EQ(writer->AttachStorageEncrypted(storage, crypt), S_OK);
    TxioDocument* doc = nullptr;
    writer->get_data(&doc);
    std::u16string text = u"Alpha\r" + std::u16string(600, u'x') + u"\rOmega\r";
    doc->AddText(text.data(), UINT(text.size()));
    HRESULT hr = writer->Save();
    doc->Release();
    writer->Release();
    return hr;
}

CryptContext* Context(int method, const OLECHAR* password) { return NewMethodContext(method, kFileWord, password); }

uint16_t FibFlags(const Bytes& word) { return le::LoadU16(&word[0x0A]); }
uint32_t FibKey(const Bytes& word) { return le::LoadU32(&word[0x0E]); }

TEST(WordCrypterTest, EncryptedSavesDecryptToTheirClearStreams) {
    struct Case {
        const char* name;
        int method;
        const OLECHAR* password;
        uint32_t header;  // bytes of the encryption header at the start of the table stream
        bool obfuscated;
    } cases[] = {
        {"xor", kMethodXor, u"secret", 0, true},
        {"xor with key 0", kMethodXor, u"fjqo", 0, true},
        {"rc4-md5", kMethodStandard, u"pw-md5", 52, false},
        {"cryptoapi", kMethodCryptoApi, u"P\u00e4sswort", 190, false},
    };
    IStorage* plain = NewMemoryStorage();
    ASSERT_EQ(SaveInto(plain, nullptr), S_OK);
    const Bytes plainWord = StreamBytes(plain, u"WordDocument");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = Context(c.method, c.password);
        IStorage* storage = NewMemoryStorage();
        ASSERT_EQ(SaveInto(storage, crypt), S_OK);
        const Bytes word = StreamBytes(storage, u"WordDocument");
        const Bytes table = StreamBytes(storage, u"0Table");
        EXPECT_EQ(FibFlags(word) & 0x0100, 0x0100);
        EXPECT_EQ((FibFlags(word) & 0x8000) != 0, c.obfuscated);
        if (c.header != 0) {
            EXPECT_EQ(FibKey(word), c.header);
        }
        // The clear prefix is the plain document's, but for the flags and the key.
        EXPECT_EQ(Bytes(word.begin() + 0x12, word.begin() + 68),
                  Bytes(plainWord.begin() + 0x12, plainWord.begin() + 68));
        EXPECT_NE(Bytes(word.begin() + 68, word.end()), Bytes(plainWord.begin() + 68, plainWord.end()));

        FixedSource wrong(u"wrong");
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptWordDocument(storage, &wrong, nullptr, &result), kCryptWrongPassword);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(wrong.handOvers, 0);

        FixedSource right(c.password);
        int usedCryptoApi = -1;
        ASSERT_EQ(DecryptWordDocument(storage, &right, &usedCryptoApi, &result), S_OK);
        EXPECT_EQ(usedCryptoApi, c.method == kMethodCryptoApi ? 1 : 0);
        EXPECT_EQ(right.handOvers, 1);
        EXPECT_NE(right.kept, nullptr);  // the handed-over context lives on with the source's reference
        EXPECT_FALSE(right.strange);     // handed over as a VT_I8 that holds a live context
        const Bytes clearWord = StreamBytes(result, u"WordDocument");
        const Bytes clearTable = StreamBytes(result, u"0Table");
        EXPECT_EQ(FibFlags(clearWord) & 0x0100, 0);
        EXPECT_EQ(FibKey(clearWord), 0u);
        // A header moves the table's contents (it takes the place of the plain table's four lead bytes), so
        // the FIB's offsets differ; the text and the table's contents are the plain ones.
        const size_t fibEnd = c.header == 0 ? 68 : 1024;
        EXPECT_EQ(Bytes(clearWord.begin() + fibEnd, clearWord.end()),
                  Bytes(plainWord.begin() + fibEnd, plainWord.end()));
        const Bytes plainTable = StreamBytes(plain, u"0Table");
        const size_t lead = c.header == 0 ? 0 : 4;
        EXPECT_EQ(Bytes(clearTable.begin() + c.header, clearTable.end()),
                  Bytes(plainTable.begin() + lead, plainTable.end()));
        EXPECT_EQ(clearTable.size(), table.size());
        EXPECT_EQ(Bytes(clearTable.begin(), clearTable.begin() + c.header), Bytes(c.header, 0));
        result->Release();
        storage->Release();
        ReleaseCryptContext(crypt);
    }
    plain->Release();
}

TEST(WordCrypterTest, XorKeepsZeroBytesAndClearDocumentsAreThemselves) {
    IStorage* plain = NewMemoryStorage();
    ASSERT_EQ(SaveInto(plain, nullptr), S_OK);
    CryptContext* crypt = Context(kMethodXor, u"secret");
    IStorage* storage = NewMemoryStorage();
    ASSERT_EQ(SaveInto(storage, crypt), S_OK);
    for (const OLECHAR* name : {u"WordDocument", u"0Table"}) {
        Bytes clear = StreamBytes(plain, name), obfuscated = StreamBytes(storage, name);
        ASSERT_EQ(clear.size(), obfuscated.size());
        for (size_t i = 68; i < clear.size(); ++i)
            if (clear[i] == 0) {
                ASSERT_EQ(obfuscated[i], 0) << i;
            }
    }
    // A document that is not encrypted comes back as itself.
    FixedSource source(u"x");
    IStorage* result = nullptr;
    EXPECT_EQ(DecryptWordDocument(plain, &source, nullptr, &result), 1);
    EXPECT_EQ(result, plain);
    EXPECT_EQ(source.requests, 0);
    result->Release();
    FixedSource none(nullptr);
    EXPECT_EQ(DecryptWordDocument(storage, &none, nullptr, &result), kCryptNoPassword);
    EXPECT_EQ(DecryptWordDocument(storage, nullptr, nullptr, &result), E_INVALIDARG);
    storage->Release();
    plain->Release();
    ReleaseCryptContext(crypt);
}

// The codes are those the header documents for a host: E_INVALIDARG for the two older methods, and for the
// providers' contexts the E_ACCESSDENIED of a header that cannot be keyed.
TEST(WordCrypterTest, EncryptionThatCannotBeMadeFailsTheSave) {
    struct Case {
        const char* name;
        int method;
        const OLECHAR* password;
        HRESULT code;
    } cases[] = {
        {"xor, 16 characters", kMethodXor, u"abcdefghijklmnop", E_INVALIDARG},
        {"xor, no password", kMethodXor, nullptr, E_INVALIDARG},
        {"rc4-md5, 16 characters", kMethodStandard, u"abcdefghijklmnop", E_INVALIDARG},
        // No password is not the empty one: such a file would open for anyone.
        {"rc4-md5, no password", kMethodStandard, nullptr, E_INVALIDARG},
        {"cryptoapi, no password", kMethodCryptoApi, nullptr, E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = Context(c.method, nullptr);
        if (c.password != nullptr) crypt->password = SysAllocString(c.password);
        IStorage* storage = NewMemoryStorage();
        EXPECT_EQ(SaveInto(storage, crypt), c.code);
        // Nothing is left that says it is encrypted.
        Bytes word = StreamBytes(storage, u"WordDocument");
        EXPECT_TRUE(word.size() < 32 || (FibFlags(word) & 0x0100) == 0);
        storage->Release();
        ReleaseCryptContext(crypt);
    }
}

TEST(WordCrypterTest, PropertySetsMoveIntoTheEncryptedSummaryWhenTheContextAsks) {
    const OLECHAR* const sets[] = {u"\x05SummaryInformation",
                                   u"\x05"
                                   u"DocumentSummaryInformation"};
    const Bytes props[] = {Bytes(300, 0x51), Bytes(1200, 0x52)};
    struct Case {
        const char* name;
        DWORD flags;
        bool moves;
    } cases[] = {{"properties encrypted", kFlagsPropertiesEncrypted, true},
                 {"properties clear", kFlagsPropertiesClear, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = Context(kMethodCryptoApi, u"pw");
        crypt->headerFlags = c.flags;
        IStorage* storage = NewMemoryStorage();
        for (int i = 0; i < 2; ++i) PutStream(storage, sets[i], props[i]);
        ASSERT_EQ(SaveInto(storage, crypt), S_OK);
        EXPECT_EQ(StreamBytes(storage, u"encryption").empty(), !c.moves);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(StreamBytes(storage, sets[i]).empty(), c.moves);

        // Decryption with a context of its own, made from the saved header, brings them back.
        FixedSource right(u"pw");
        IStorage* result = nullptr;
        ASSERT_EQ(DecryptWordDocument(storage, &right, nullptr, &result), S_OK);
        for (int i = 0; i < 2; ++i) {
            Bytes back = StreamBytes(result, sets[i]);
            ASSERT_GE(back.size(), props[i].size());
            EXPECT_EQ(Bytes(back.begin(), back.begin() + props[i].size()), props[i]);
            EXPECT_EQ(Bytes(back.begin() + props[i].size(), back.end()), Bytes(back.size() - props[i].size(), 0));
        }
        EXPECT_TRUE(StreamBytes(result, u"encryption").empty());
        result->Release();
        storage->Release();
        ReleaseCryptContext(crypt);
    }
    // A property set that cannot move (held open elsewhere) fails the save: it would stay in the clear
    // under a header that says it is encrypted.
    CryptContext* crypt = Context(kMethodCryptoApi, u"pw");
    SetDocumentPropertiesEncrypted(crypt, 1);
    IStorage* storage = NewMemoryStorage();
    PutStream(storage, sets[0], props[0]);
    IStream* held = nullptr;
    ASSERT_EQ(storage->OpenStream(sets[0], nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &held), S_OK);
    EXPECT_TRUE(FAILED(SaveInto(storage, crypt)));
    held->Release();
    EXPECT_TRUE(StreamBytes(storage, u"WordDocument").empty());
    EXPECT_TRUE(StreamBytes(storage, u"encryption").empty());
    storage->Release();
    ReleaseCryptContext(crypt);
}

// Summary and user-defined properties set through the metadata facade during the build move into the
// encrypted summary (the facade lets go of its sets before the encryption) and decrypt with their values.
TEST(WordCrypterTest, PropertiesSetThroughTheFacadeSaveEncryptedAndDecryptWithTheirValues) {
    CryptContext* crypt = Context(kMethodCryptoApi, u"pw");
    SetDocumentPropertiesEncrypted(crypt, 1);
    IStorage* storage = NewMemoryStorage();
    CTxioFileWriter* writer = new CTxioFileWriter;
    ASSERT_EQ(writer->AttachStorageEncrypted(storage, crypt), S_OK);
    TxioDocument* doc = nullptr;
    writer->get_data(&doc);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(doc->get_Metas(&metas), S_OK);
    ASSERT_EQ(metas->put_Title(u"Secret plan"), S_OK);
    ASSERT_EQ(metas->put_Company(u"ACME"), S_OK);
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    BSTR name = SysAllocString(u"Client"), value = SysAllocString(u"Wu");
    ASSERT_EQ(customs->Add(name, VT_BSTR, value), S_OK);
    SysFreeString(name);
    SysFreeString(value);
    std::u16string text = u"Alpha\r";
    doc->AddText(text.data(), UINT(text.size()));
    ASSERT_EQ(writer->Save(), S_OK);
    // After the save the facade holds nothing of the target.
    BSTR title = nullptr;
    EXPECT_EQ(metas->get_Title(&title), E_FAIL);
    doc->Release();
    writer->Release();
    EXPECT_FALSE(StreamBytes(storage, u"encryption").empty());
    EXPECT_TRUE(StreamBytes(storage, u"\x05SummaryInformation").empty());
    EXPECT_TRUE(StreamBytes(storage,
                            u"\x05"
                            u"DocumentSummaryInformation")
                    .empty());

    FixedSource right(u"pw");
    IStorage* result = nullptr;
    ASSERT_EQ(DecryptWordDocument(storage, &right, nullptr, &result), S_OK);
    DocumentModel model;
    model.ResetSaveState();
    model.target.attach(result);
    CTxioMetas back(&model);
    ASSERT_EQ(back.Attach(), S_OK);
    ASSERT_EQ(back.get_Title(&title), S_OK);
    EXPECT_EQ(std::u16string(title, SysStringLen(title)), u"Secret plan");
    SysFreeString(title);
    BSTR company = nullptr;
    ASSERT_EQ(back.get_Company(&company), S_OK);
    EXPECT_EQ(std::u16string(company, SysStringLen(company)), u"ACME");
    SysFreeString(company);
    ASSERT_EQ(back.get_Customs(&customs), S_OK);
    LONG count = 0;
    ASSERT_EQ(customs->count(&count), S_OK);
    ASSERT_EQ(count, 1);
    LONG type = 0;
    ASSERT_EQ(customs->get_Item(0, &name, &type, &value), S_OK);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"Client");
    EXPECT_EQ(type, VT_LPWSTR);
    EXPECT_EQ(std::u16string(value, SysStringLen(value)), u"Wu");
    SysFreeString(name);
    SysFreeString(value);
    back.Detach();
    storage->Release();
    ReleaseCryptContext(crypt);
}

// Changes a stream of a storage in place.
void Patch(IStorage* storage, const OLECHAR* name, size_t at, const Bytes& bytes) {
    IStream* s = nullptr;
    ASSERT_EQ(storage->OpenStream(name, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    SeekTo(s, static_cast<int64_t>(at), STREAM_SEEK_SET);
    WriteAll(s, bytes.data(), static_cast<ULONG>(bytes.size()));
    s->Release();
}

TEST(WordCrypterTest, HostileEncryptedDocumentsFailCleanly) {
    CryptContext* crypt = Context(kMethodStandard, u"pw");
    struct Case {
        const char* name;
        const OLECHAR* stream;
        size_t at;
        Bytes bytes;
        HRESULT result;
    } cases[] = {
        {"csw past the first block", u"WordDocument", 32, {0xFF, 0xFF}, E_ACCESSDENIED},
        {"table stream cut", u"0Table", 0, {}, E_ACCESSDENIED},
        {"header of version 4.4", u"0Table", 0, {4, 0, 4, 0}, kCryptUnsupportedVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IStorage* storage = NewMemoryStorage();
        ASSERT_EQ(SaveInto(storage, crypt), S_OK);
        if (c.bytes.empty()) {
            storage->DestroyElement(c.stream);
            IStream* empty = nullptr;
            storage->CreateStream(c.stream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &empty);
            empty->Release();
        } else {
            Patch(storage, c.stream, c.at, c.bytes);
        }
        FixedSource source(u"pw");
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptWordDocument(storage, &source, nullptr, &result), c.result);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(source.requests, 0);  // a damaged file is found before a password is asked for
        storage->Release();
    }
    ReleaseCryptContext(crypt);
}

}  // namespace
}  // namespace txio
