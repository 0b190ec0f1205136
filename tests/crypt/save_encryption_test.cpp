// The encryption of a Word save: its ciphers give the key streams of the context's block ciphering at
// every position, each save keys with a fresh salt, the writer keeps the context it was given, no clear
// byte of the document or of its encrypted properties is ever handed to the target, and codecs leave no
// key behind.
#include "crypt/save_encryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "crypt/word_crypter.h"
#include "facades/metas_facade.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/method_context.h"
#include "tests/crypt/stream_bytes.h"
#include "tests/doc_reader/forwarding_storage.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;

const std::u16string kMarker = u"Marker text of the document";

Bytes Utf16(const std::u16string& s) {
    Bytes out;
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

bool Holds(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

struct ContextCase {
    const char* name;
    std::function<CryptContext*()> make;
};

CryptContext* CryptoApi(const OLECHAR* provider, ALG_ID hash, DWORD bits, DWORD flags = kFlagsPropertiesClear) {
    CryptContext* c = AllocateCryptContext();
    EXPECT_EQ(InitCryptoApiContext(c, kFileWord, provider, PROV_RSA_FULL, u"pw", hash, CALG_RC4, bits, nullptr, 0,
                                   flags),
              S_OK);
    return c;
}

const OLECHAR kEnhanced[] = u"Microsoft Enhanced Cryptographic Provider v1.0";

const ContextCase kContexts[] = {
    {"xor", [] { return NewMethodContext(kMethodXor, kFileWord, u"pw"); }},
    {"rc4-md5", [] { return NewMethodContext(kMethodStandard, kFileWord, u"pw"); }},
    {"cryptoapi-40", [] { return CryptoApi(kDefaultProvider, CALG_SHA1, 40); }},
    {"cryptoapi-56", [] { return CryptoApi(kDefaultProvider, CALG_SHA1, 56); }},
    {"cryptoapi-128", [] { return CryptoApi(kEnhanced, CALG_SHA1, 128); }},
    {"cryptoapi-128-md5", [] { return CryptoApi(kEnhanced, CALG_MD5, 128); }},
};

// The bytes enciphered through the context's own block ciphering, a block at a time from offset 0.
Bytes BlockCiphered(CryptContext* c, Bytes bytes) {
    DWORD block = 0;
    for (size_t at = 0; at < bytes.size(); at += kWordBlockSize) {
        DWORD n = static_cast<DWORD>(std::min<size_t>(kWordBlockSize, bytes.size() - at));
        EXPECT_TRUE(EncryptNextBlock(c, &block, bytes.data() + at, n));
    }
    return bytes;
}

// Pieces handed to a cipher in the order a writer hands them: in order, across block ends, restarting
// inside a block, and seeking back to the start (the FIB written last).
TEST(WordSaveEncryption, CiphersGiveTheBlockKeyStreamAtEveryPosition) {
    const std::vector<std::pair<uint32_t, uint32_t>> pieces = {
        {190, 4096}, {4286, 17}, {4303, 700}, {0, 190}, {600, 30}};
    Bytes clear(5003);
    for (size_t i = 0; i < clear.size(); ++i) clear[i] = static_cast<BYTE>(i * 13 + 1);
    for (const ContextCase& c : kContexts) {
        SCOPED_TRACE(c.name);
        CryptContext* host = c.make();
        std::unique_ptr<crypt::WordSaveEncryption> e;
        ASSERT_EQ(crypt::WordSaveEncryption::Make(host, nullptr, &e), S_OK);
        const Bytes expected = BlockCiphered(e->context(), clear);
        for (SavedStream stream : {SavedStream::kData, SavedStream::kWordDocument}) {
            Bytes out = clear;
            for (const auto& piece : pieces) {
                // A piece written again comes clear again from the writer.
                std::copy_n(clear.begin() + piece.first, piece.second, out.begin() + piece.first);
                ASSERT_TRUE(e->Cipher(stream)->Encipher(piece.first, out.data() + piece.first, piece.second));
            }
            const size_t clearPrefix = stream == SavedStream::kWordDocument ? kWordClearPrefix : 0;
            EXPECT_EQ(Bytes(out.begin(), out.begin() + clearPrefix), Bytes(clear.begin(), clear.begin() + clearPrefix));
            EXPECT_EQ(Bytes(out.begin() + clearPrefix, out.end()),
                      Bytes(expected.begin() + clearPrefix, expected.end()));
        }
        e.reset();
        ReleaseCryptContext(host);
    }
}

// Long calls, whose blocks the RC4 cipher of WordDocument keys several at a time, give the bytes of the
// context's block ciphering: calls that start and end inside blocks, and calls over bytes enciphered
// before (written again, they come clear again from the writer). A long call whose blocks pass the last
// block number fails.
TEST(WordSaveEncryption, LongCallsGiveTheBlockKeyStream) {
    struct Piece {
        uint32_t at, n;
    };
    const Piece pieces[] = {{0, 190},        {190, 150001},          {150191, 7},          {150198, 99000},
                            {249198, 70313}, {3 * 512 + 100, 65537}, {40 * 512, 65 * 1024}};
    Bytes clear(319511);
    for (size_t i = 0; i < clear.size(); ++i) clear[i] = static_cast<BYTE>(i * 29 + 3);
    for (const ContextCase& c : {kContexts[2], kContexts[4], kContexts[5]}) {
        SCOPED_TRACE(c.name);
        CryptContext* host = c.make();
        std::unique_ptr<crypt::WordSaveEncryption> e;
        ASSERT_EQ(crypt::WordSaveEncryption::Make(host, nullptr, &e), S_OK);
        StreamCipher* cipher = e->Cipher(SavedStream::kWordDocument);
        Bytes out = clear;
        for (const Piece& piece : pieces) {
            std::copy_n(clear.begin() + piece.at, piece.n, out.begin() + piece.at);
            ASSERT_TRUE(cipher->Encipher(piece.at, out.data() + piece.at, piece.n));
        }
        const Bytes expected = BlockCiphered(e->context(), clear);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + kWordClearPrefix),
                  Bytes(clear.begin(), clear.begin() + kWordClearPrefix));
        EXPECT_TRUE(std::equal(out.begin() + kWordClearPrefix, out.end(), expected.begin() + kWordClearPrefix));

        Bytes last(256 * 1024);
        const uint64_t nearEnd = (uint64_t{0xFFFFFFFF} - 200) * kWordBlockSize;
        EXPECT_FALSE(cipher->Encipher(nearEnd, last.data(), static_cast<uint32_t>(last.size())));
        e.reset();
        ReleaseCryptContext(host);
    }
}

// Saves a text into a storage with the context (the writer's open takes the storage as it is).
HRESULT SaveText(IStorage* storage, CryptContext* crypt, const std::u16string& text, bool releaseFirst = false) {
    CTxioFileWriter* writer = new CTxioFileWriter;
    EXPECT_EQ(writer->AttachStorageEncrypted(storage, crypt), S_OK);
    // The host may give up its own reference at once: the writer holds one until the save has ended.
    if (releaseFirst) ReleaseCryptContext(crypt);
    TxioDocument* doc = nullptr;
    writer->get_data(&doc);
    doc->AddText(text.data(), UINT(text.size()));
    HRESULT hr = writer->Save();
    doc->Release();
    writer->Release();
    return hr;
}

std::u16string Text(char16_t fill) { return u"Alpha\r" + std::u16string(3000, fill) + u"\rOmega\r"; }

Bytes Xor(const Bytes& a, const Bytes& b) {
    Bytes out(std::min(a.size(), b.size()));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<BYTE>(a[i] ^ b[i]);
    return out;
}

// The context of a document decrypted here, as a host that saves it again receives it.
CryptContext* HandedOver() {
    CryptContext* first = NewMethodContext(kMethodCryptoApi, kFileWord, u"pw");
    IStorage* storage = NewMemoryStorage();
    EXPECT_EQ(SaveText(storage, first, Text(u'h')), S_OK);
    ReleaseCryptContext(first);
    FixedSource source(u"pw");
    IStorage* clear = nullptr;
    EXPECT_EQ(DecryptWordDocument(storage, &source, nullptr, &clear), S_OK);
    CryptContext* kept = nullptr;
    EXPECT_EQ(RetainCryptContext(source.kept, &kept), 1);
    clear->Release();
    storage->Release();
    return kept;
}

// Two saves with one context: the salts (and so the key streams) differ, so the two ciphertexts do not
// give away the XOR of the two texts; both decrypt; the host's context keeps its own salt.
TEST(WordSaveEncryption, EverySaveKeysWithAFreshSalt) {
    const ContextCase cases[] = {
        {"rc4-md5", [] { return NewMethodContext(kMethodStandard, kFileWord, u"pw"); }},
        {"cryptoapi", [] { return NewMethodContext(kMethodCryptoApi, kFileWord, u"pw"); }},
        {"handed over by a decryption", HandedOver},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = c.make();
        const Bytes hostSalt = crypt->method == kMethodCryptoApi ? crypt->salt
                                                                 : Bytes(crypt->rc4Salt, crypt->rc4Salt + 16);
        IStorage* storages[2] = {NewMemoryStorage(), NewMemoryStorage()};
        IStorage* plains[2] = {NewMemoryStorage(), NewMemoryStorage()};
        const std::u16string texts[2] = {Text(u'a'), Text(u'b')};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(SaveText(storages[i], crypt, texts[i]), S_OK);
            ASSERT_EQ(SaveText(plains[i], nullptr, texts[i]), S_OK);
        }
        const Bytes tables[2] = {StreamBytes(storages[0], u"0Table"), StreamBytes(storages[1], u"0Table")};
        const size_t header = le::LoadU32(&StreamBytes(storages[0], u"WordDocument")[0x0E]);
        ASSERT_GT(tables[0].size(), header);
        EXPECT_NE(Bytes(tables[0].begin(), tables[0].begin() + header),
                  Bytes(tables[1].begin(), tables[1].begin() + header));
        const Bytes words[2] = {StreamBytes(storages[0], u"WordDocument"), StreamBytes(storages[1], u"WordDocument")};
        const Bytes clearWords[2] = {StreamBytes(plains[0], u"WordDocument"), StreamBytes(plains[1], u"WordDocument")};
        const Bytes cipherXor = Xor(words[0], words[1]), clearXor = Xor(clearWords[0], clearWords[1]);
        ASSERT_EQ(cipherXor.size(), clearXor.size());
        EXPECT_NE(Bytes(cipherXor.begin() + 0x800, cipherXor.end()), Bytes(clearXor.begin() + 0x800, clearXor.end()));
        for (int i = 0; i < 2; ++i) {
            FixedSource source(u"pw");
            IStorage* result = nullptr;
            ASSERT_EQ(DecryptWordDocument(storages[i], &source, nullptr, &result), S_OK);
            const Bytes back = StreamBytes(result, u"WordDocument");
            ASSERT_EQ(back.size(), clearWords[i].size());
            EXPECT_TRUE(std::equal(back.begin() + 0x800, back.end(), clearWords[i].begin() + 0x800));
            result->Release();
            storages[i]->Release();
            plains[i]->Release();
        }
        EXPECT_EQ(crypt->method == kMethodCryptoApi ? crypt->salt : Bytes(crypt->rc4Salt, crypt->rc4Salt + 16),
                  hostSalt);
        ReleaseCryptContext(crypt);
    }
}

// A host that releases its context right after the open still saves encrypted (the writer's own
// reference keeps the context; without it the save reads freed memory).
TEST(WordSaveEncryption, TheWriterKeepsTheContextUntilTheSaveEnds) {
    for (int method : {kMethodXor, kMethodStandard, kMethodCryptoApi}) {
        SCOPED_TRACE(method);
        IStorage* storage = NewMemoryStorage();
        ASSERT_EQ(SaveText(storage, NewMethodContext(method, kFileWord, u"pw"), Text(u'k'), true), S_OK);
        FixedSource source(u"pw");
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptWordDocument(storage, &source, nullptr, &result), S_OK);
        if (result != nullptr) result->Release();
        storage->Release();
    }
    // A writer released without a save gives its reference back too (LeakSanitizer shows a leak).
    CryptContext* crypt = NewMethodContext(kMethodCryptoApi, kFileWord, u"pw");
    CTxioFileWriter* writer = new CTxioFileWriter;
    IStorage* storage = NewMemoryStorage();
    ASSERT_EQ(writer->AttachStorageEncrypted(storage, crypt), S_OK);
    ReleaseCryptContext(crypt);
    writer->Release();
    storage->Release();
}

// Records every byte the streams of a forwarding storage are handed, in the order they come. Property
// sets asked for through the storage go straight to the inner file (they are not recorded: the final file
// shows them).
struct WriteLog final : testing::StorageWatch {
    Bytes bytes;
    void Writing(const void* pv, ULONG count) override {
        bytes.insert(bytes.end(), static_cast<const BYTE*>(pv), static_cast<const BYTE*>(pv) + count);
    }
};

// Every byte an encrypted save hands to the target, and the finished target, hold neither the text nor,
// when the context encrypts the properties, the title set through the metadata facade.
TEST(WordSaveEncryption, NoClearByteOfTheDocumentIsHandedToTheTarget) {
    const ContextCase cases[] = {
        {"xor", [] { return NewMethodContext(kMethodXor, kFileWord, u"pw"); }},
        {"rc4-md5", [] { return NewMethodContext(kMethodStandard, kFileWord, u"pw"); }},
        {"cryptoapi", [] { return NewMethodContext(kMethodCryptoApi, kFileWord, u"pw"); }},
        {"cryptoapi, properties encrypted",
         [] { return CryptoApi(kDefaultProvider, CALG_SHA1, 40, kFlagsPropertiesEncrypted); }},
    };
    const std::u16string title = u"Secret title";
    std::u16string text;
    for (int i = 0; i < 300; ++i) text += kMarker + u"\r";
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = c.make();
        IStorage* inner = NewMemoryStorage();
        inner->AddRef();
        WriteLog log;
        IStorage* storage = testing::NewForwardingStorage(inner, &log);
        CTxioFileWriter* writer = new CTxioFileWriter;
        ASSERT_EQ(writer->AttachStorageEncrypted(storage, crypt), S_OK);
        TxioDocument* doc = nullptr;
        writer->get_data(&doc);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(doc->get_Metas(&metas), S_OK);
        ASSERT_EQ(metas->put_Title(title.c_str()), S_OK);
        doc->AddText(text.data(), UINT(text.size()));
        ASSERT_EQ(writer->Save(), S_OK);
        doc->Release();
        writer->Release();

        const bool propertiesHidden = AreDocumentPropertiesEncrypted(crypt) != 0;
        std::vector<Bytes> finished;
        for (const OLECHAR* name : {u"WordDocument", u"0Table", u"\x05SummaryInformation", u"encryption"})
            finished.push_back(StreamBytes(inner, name));
        const Bytes narrowTitle(title.begin(), title.end());
        finished.push_back(log.bytes);
        for (const Bytes* bytes = finished.data(); bytes != finished.data() + finished.size(); ++bytes) {
            EXPECT_FALSE(Holds(*bytes, Utf16(kMarker)));
            if (propertiesHidden) {
                EXPECT_FALSE(Holds(*bytes, Utf16(title)));
                EXPECT_FALSE(Holds(*bytes, narrowTitle));
            }
        }
        // The properties are where the context says: in the encrypted summary, or in their own stream.
        EXPECT_EQ(finished[2].empty(), propertiesHidden);
        EXPECT_EQ(finished[3].empty(), !propertiesHidden);

        FixedSource source(u"pw");
        IStorage* result = nullptr;
        ASSERT_EQ(DecryptWordDocument(inner, &source, nullptr, &result), S_OK);
        DocumentModel model;
        model.ResetSaveState();
        model.target.attach(result);
        CTxioMetas back(&model);
        ASSERT_EQ(back.Attach(), S_OK);
        BSTR got = nullptr;
        ASSERT_EQ(back.get_Title(&got), S_OK);
        EXPECT_EQ(std::u16string(got, SysStringLen(got)), title);
        SysFreeString(got);
        back.Detach();
        storage->Release();
        inner->Release();
        ReleaseCryptContext(crypt);
    }
}

// Codecs leave none of their key in the memory they lived in.
TEST(WordSaveEncryption, CodecsWipeTheirKeysWhenTheyGo) {
    alignas(svx::MSCodec_XorWord95) unsigned char xorRoom[sizeof(svx::MSCodec_XorWord95)];
    auto* x = new (xorRoom) svx::MSCodec_XorWord95;
    ASSERT_TRUE(InitXorCodecFromPassword(kFileWord, x, u"secret"));
    const Bytes array(x->xor_array(), x->xor_array() + 16);
    x->~MSCodec_XorWord95();
    EXPECT_FALSE(Holds(Bytes(xorRoom, xorRoom + sizeof xorRoom), array));

    alignas(svx::MSCodec_Rc4Md5) unsigned char rc4Room[sizeof(svx::MSCodec_Rc4Md5)];
    auto* r = new (rc4Room) svx::MSCodec_Rc4Md5;
    const BYTE salt[16] = {1, 2, 3};
    ASSERT_TRUE(InitStandardCodecFromPassword(r, u"secret", salt));
    const Bytes base(r->key_base(), r->key_base() + 5);
    r->~MSCodec_Rc4Md5();
    EXPECT_FALSE(Holds(Bytes(rc4Room, rc4Room + sizeof rc4Room), base));
}

}  // namespace
}  // namespace txio
