/*
 * Checks the encryption of presentations in memory, from the parsing of the persist directory to
 * whole round trips, password decisions and damaged input. A fixture builds the clear streams,
 * EncryptPresentation changes them in place in their storage, and DecryptPresentation hands out a
 * storage through its last argument. The expected cipher text is built here piece by piece with
 * the lower-level block functions, so a wrong key number or piece border shows even where a round
 * trip would hide it. Where a presentation is built, the same context serves the fixture and the
 * encryption, and it must outlive both.
 */
#include "crypt/ppt_crypter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/presentation_fixture.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;

// Gives a context ready for encryption, which the caller must release with ReleaseCryptContext.
// The key length goes to the initialisation as given; the tests use the default of 0 and 128.
CryptContext* PresentationContext(const OLECHAR* password, DWORD keyBits = 0) {
    CryptContext* c = AllocateCryptContext();
    EXPECT_EQ(InitCryptoApiContext(c, kFilePresentation, kDefaultProvider, PROV_RSA_FULL, password, CALG_SHA1, CALG_RC4,
                                   keyBits, nullptr, 0, kFlagsPropertiesClear),
              S_OK);
    return c;
}

// Owns one memory storage for a scope. The destructor releases it also when a failed ASSERT leaves
// the test early. Storages that DecryptPresentation hands out are not covered and are released by
// hand.
struct Storage {
    IStorage* s = nullptr;
    Storage() { EXPECT_EQ(CreateMemoryStorage(&s, nullptr), S_OK); }
    ~Storage() { s->Release(); }
};

TEST(PersistDirectory, ParsesEntriesInOffsetOrderAndFindsTheLastOfAnId) {
    // A run starts with a word holding the first id in its low 20 bits and the count in the high
    // 12, followed by one offset per id. 0x00300005 is thus three ids from 5: offsets 100, 300,
    // 200 belong to 5, 6 and 7, and sorting by offset gives 5, 7, 6. Equal offsets stay in listed
    // order. A count larger than the words left yields just the entries present.
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        uint32_t extraBytes;  // a partial word at the end, ignored
        std::vector<std::pair<uint32_t, uint32_t>> expected;
    } cases[] = {
        {"one word for three ids", {0x00300005, 100, 300, 200}, 0, {{5, 100}, {7, 200}, {6, 300}}},
        {"two runs", {0x00200001, 40, 80, 0x00100009, 60}, 0, {{1, 40}, {9, 60}, {2, 80}}},
        {"equal offsets keep their order", {0x00200001, 50, 50, 0x00100007, 50}, 0, {{1, 50}, {2, 50}, {7, 50}}},
        {"count past the end", {0x00300001, 10}, 3, {{1, 10}}},
        {"a run of none", {0x00000004, 0x00100002, 12}, 0, {{2, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes body;
        for (uint32_t w : c.words) le::AppendU32(body, w);
        // In the case with 3 extra bytes the body is 11 bytes long: the run word, one offset and a
        // partial word that must not become a second entry.
        body.resize(body.size() + c.extraBytes, 0xAB);
        PersistDirectory dir;
        ParsePersistDirectory(body.data(), static_cast<uint32_t>(body.size()), &dir);
        // Stops the test on a wrong count, since the loop below indexes the expected list by the
        // size of the parsed one.
        ASSERT_EQ(dir.size(), c.expected.size());
        for (size_t i = 0; i < dir.size(); ++i) {
            EXPECT_EQ(dir[i].id, c.expected[i].first) << i;
            EXPECT_EQ(dir[i].offset, c.expected[i].second) << i;
        }
    }
    // An older and a newer version of id 9: the one last in offset order wins, wherever it was listed.
    Bytes body;
    // Three runs of one id each: 9 at 500, 3 at 20, 9 at 40. Sorted they are 3 at 20, 9 at 40, 9
    // at 500, so the lookup must give 500 although 40 was listed later.
    for (uint32_t w : {0x00100009u, 500u, 0x00100003u, 20u, 0x00100009u, 40u}) le::AppendU32(body, w);
    PersistDirectory dir;
    ParsePersistDirectory(body.data(), static_cast<uint32_t>(body.size()), &dir);
    PersistEntry found;
    ASSERT_EQ(FindPersistObject(9, dir, &found), 1);
    EXPECT_EQ(found.offset, 500u);
    EXPECT_EQ(FindPersistObject(4, dir, &found), 0);
}

// The bytes a persist object has once encrypted: header and body on one key stream of its persist id.
Bytes EncryptedObject(CryptContext* c, const Bytes& doc, uint32_t offset, uint32_t id) {
    // The length sits 4 bytes into the 8-byte record header and counts the body alone, hence 8 +
    // length bytes in the copy. It has to be read from the clear document, because encryption
    // covers the header too.
    uint32_t length = le::LoadU32(&doc[offset + 4]);
    Bytes object(doc.begin() + offset, doc.begin() + offset + 8 + length);
    DWORD block = id;
    // Deriving the key starts a new key stream for this id, and EncryptBlock then uses it up from
    // its beginning. The two calls must stay paired and in this order, with no other use of the
    // context between them.
    EXPECT_EQ(DeriveBlockKey(c, &block), 1);
    EXPECT_EQ(EncryptBlock(c, object.data(), static_cast<DWORD>(object.size())), 1);
    return object;
}

// The pictures once encrypted, piece by piece on fresh keys of block 0, as the fixture lays them out.
Bytes EncryptedPictures(CryptContext* c, const Bytes& pictures) {
    Bytes out = pictures;
    // Ciphers n bytes in place from a given position. An ASSERT returns from the function it
    // stands in, here the lambda, so after a failure the remaining pieces are still processed.
    auto piece = [&](size_t at, size_t n) { ASSERT_EQ(EncryptWithBlockZero(&out[at], static_cast<DWORD>(n), c), 1); };
    // The position runs on through the three records. The JPEG takes 8 + 16 + 16 + 1 + 50 = 91
    // bytes, so the PNG starts at 91; its 55 bytes put the metafile at 146, and the ciphered part
    // ends at 224.
    size_t at = 0;
    // JPEG with two UIDs: header, UID 1, UID 2, tag, data.
    for (size_t n : {8, 16, 16, 1, 50}) piece(at, n), at += n;
    // PNG: header, UID, tag, data.
    for (size_t n : {8, 16, 1, 30}) piece(at, n), at += n;
    // Metafile: header, UID, metafile header, the 20 compressed bytes; 6 bytes stay clear.
    for (size_t n : {8, 16, 34, 20}) piece(at, n), at += n;
    return out;
}

// The document expected after decryption. The user edit shrinks from 32 to 28 bytes of body,
// losing the trailing encryption id that marks the file as encrypted; all other bytes are as
// before encryption.
Bytes ClearedEdit(const PresentationFixture& p) {
    Bytes doc = p.document;
    le::StoreU32(&doc[p.userEditOffset + 4], 28);
    // Cutting the end of the stream removes the right field only because the fixture's user edit
    // is the last record.
    doc.resize(doc.size() - 4);
    return doc;
}

TEST(PresentationCrypter, EncryptsPersistObjectsAndPicturesAndDecryptsThemBack) {
    CryptContext* c = PresentationContext(u"pp");
    PresentationFixture p = BuildPresentation(c);
    Storage st;
    PutPresentation(st.s, p);
    ASSERT_EQ(EncryptPresentation(st.s, c), S_OK);

    Bytes doc = StreamBytes(st.s, u"PowerPoint Document");
    // RC4 keeps lengths, so offsets in the directory and the user edit remain valid without being
    // rewritten.
    ASSERT_EQ(doc.size(), p.document.size());
    Bytes expected = p.document;
    // Persist ids count from 1 while the offsets are indexed from 0: the object at index 0 is
    // ciphered with key number 1, the next with 2.
    for (uint32_t i = 0; i < p.objectOffsets.size(); ++i) {
        Bytes object = EncryptedObject(c, p.document, p.objectOffsets[i], i + 1);
        std::copy(object.begin(), object.end(), expected.begin() + p.objectOffsets[i]);
    }
    // The container, the directory and the user edit stay clear.
    EXPECT_EQ(doc, expected);
    Bytes pictures = StreamBytes(st.s, u"Pictures");
    EXPECT_EQ(pictures, EncryptedPictures(c, p.pictures));
    // Each part restarts the key stream: equal UIDs stay equal.
    EXPECT_TRUE(std::equal(pictures.begin() + 8, pictures.begin() + 24, pictures.begin() + 24));

    FixedSource source(u"pp");
    IStorage* clear = nullptr;
    ASSERT_EQ(DecryptPresentation(st.s, &source, &clear), S_OK);
    EXPECT_EQ(source.requests, 1);
    EXPECT_EQ(source.handOvers, 1);
    EXPECT_FALSE(source.strange);
    // An ASSERT, because the next line reads through the pointer. The source is given the context
    // after a successful decryption with an asked-for password.
    ASSERT_NE(source.kept, nullptr);
    EXPECT_EQ(source.kept->method, kMethodCryptoApi);
    EXPECT_EQ(StreamBytes(clear, u"PowerPoint Document"), ClearedEdit(p));
    EXPECT_EQ(StreamBytes(clear, u"Pictures"), p.pictures);
    EXPECT_EQ(StreamBytes(clear, u"Current User"), p.currentUser);
    clear->Release();
    ReleaseCryptContext(c);
}

TEST(PresentationCrypter, BuiltInPasswordOpensWithoutAskingAndOthersAreChecked) {
    CryptContext* builtIn = nullptr;
    // Success is reported as 1 and not as S_OK; a file kind without a built-in password gives 0
    // and leaves the pointer null, as kind 3 shows below.
    ASSERT_EQ(CreateWriteProtectionContext(kFilePresentation, &builtIn), 1);
    EXPECT_EQ(builtIn->method, kMethodCryptoApi);
    EXPECT_EQ(builtIn->fileKind, kFilePresentation);
    EXPECT_EQ(builtIn->headerFlags, kFlagsPropertiesClear);
    // Wrapping the stored password in a string compares the characters; comparing the bare
    // pointers would not.
    EXPECT_EQ(std::u16string(builtIn->password), u"/01Tobias Fennwick/01");
    CryptContext* none = nullptr;
    EXPECT_EQ(CreateWriteProtectionContext(3, &none), 0);
    EXPECT_EQ(none, nullptr);

    PresentationFixture p = BuildPresentation(builtIn);
    Storage st;
    PutPresentation(st.s, p);
    ASSERT_EQ(EncryptPresentation(st.s, builtIn), S_OK);
    // This source has no password to give. Success therefore shows that the built-in one was tried
    // before asking; a source like it ends in kCryptNoPassword further down, where the file has a
    // password of its own.
    FixedSource silent(nullptr);
    IStorage* clear = nullptr;
    ASSERT_EQ(DecryptPresentation(st.s, &silent, &clear), S_OK);
    EXPECT_EQ(silent.requests, 0);
    EXPECT_EQ(silent.handOvers, 0);  // a write-protected file sends no context
    EXPECT_EQ(StreamBytes(clear, u"PowerPoint Document"), ClearedEdit(p));
    clear->Release();
    ReleaseCryptContext(builtIn);

    CryptContext* c = PresentationContext(u"secret", 128);
    PresentationFixture q = BuildPresentation(c);
    Storage other;
    PutPresentation(other.s, q);
    ASSERT_EQ(EncryptPresentation(other.s, c), S_OK);
    struct Case {
        const OLECHAR* password;
        HRESULT expected;
    } cases[] = {{u"wrong", kCryptWrongPassword}, {nullptr, kCryptNoPassword}};
    // A wrong password is not asked for again: one request, no result storage and no context
    // handed over, the same as for a source that has none.
    for (const Case& k : cases) {
        FixedSource source(k.password);
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptPresentation(other.s, &source, &result), k.expected);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(source.requests, 1);
        EXPECT_EQ(source.handOvers, 0);
    }
    ReleaseCryptContext(c);
}

TEST(PresentationCrypter, ClearPresentationsAreHandedBackAndNotEncrypted) {
    CryptContext* c = PresentationContext(u"pp");
    // The first case changes nothing, as the fixture built with false already ends in a 28-byte
    // user edit. The second lengthens the edit to 32 bytes and writes an encryption id one above
    // the seed into the new field, at body offset 28. The third spoils the offset of the current
    // edit, held at byte 16 of the Current User stream.
    struct Case {
        const char* name;
        std::function<void(PresentationFixture&)> change;
    } cases[] = {
        {"28-byte user edit", [](PresentationFixture&) {}},
        {"encryption id above the seed",
         [](PresentationFixture& p) {
             le::StoreU32(&p.document[p.userEditOffset + 4], 32);
             p.document.resize(p.document.size() + 4);
             le::StoreU32(&p.document[p.userEditOffset + 8 + 28], p.sessionId + 1);
         }},
        {"current edit past the stream", [](PresentationFixture& p) { le::StoreU32(&p.currentUser[16], 0xFFFFFFF0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PresentationFixture p = BuildPresentation(c, false);
        k.change(p);
        Storage st;
        PutPresentation(st.s, p);
        FixedSource source(u"pp");
        IStorage* result = nullptr;
        // The answer is 1, a success code other than S_OK, and the result is the very storage
        // passed in. It carries a reference of its own, which is why it is released here in
        // addition to the release by Storage.
        EXPECT_EQ(DecryptPresentation(st.s, &source, &result), 1);
        EXPECT_EQ(result, st.s);
        if (result != nullptr) result->Release();
        EXPECT_EQ(source.requests, 0);
        // Encryption needs a user edit that names an encryption id. Without a usable one it must
        // refuse before writing, which the unchanged document on the next line confirms.
        EXPECT_EQ(EncryptPresentation(st.s, c), E_ACCESSDENIED);
        EXPECT_EQ(StreamBytes(st.s, u"PowerPoint Document"), p.document);
    }
    ReleaseCryptContext(c);
}

TEST(PresentationCrypter, EntryPointsRefuseMissingArguments) {
    CryptContext* c = PresentationContext(u"pp");
    CryptContext* unprepared = AllocateCryptContext();
    Storage st;
    FixedSource source(u"pp");
    IStorage* result = nullptr;
    // The storage is empty, so E_INVALIDARG shows that the arguments are checked before a stream
    // is looked for.
    EXPECT_EQ(DecryptPresentation(nullptr, &source, &result), E_INVALIDARG);
    EXPECT_EQ(DecryptPresentation(st.s, nullptr, &result), E_INVALIDARG);
    EXPECT_EQ(DecryptPresentation(st.s, &source, nullptr), E_INVALIDARG);
    EXPECT_EQ(EncryptPresentation(nullptr, c), E_INVALIDARG);
    EXPECT_EQ(EncryptPresentation(st.s, nullptr), E_INVALIDARG);
    // An allocated context is not enough: it must have been through an initialisation before it
    // can encrypt.
    EXPECT_EQ(EncryptPresentation(st.s, unprepared), E_INVALIDARG);
    KCryptPPTFile crypter;
    // Through the class, a null storage is accepted with S_OK, unlike the free function above.
    // Stream names are matched without regard to case, and Current User is not among the handled
    // ones.
    EXPECT_EQ(crypter.Encrypt(nullptr, c), S_OK);
    EXPECT_EQ(crypter.IsHandledStream(u"pictures"), 1);
    EXPECT_EQ(crypter.IsHandledStream(u"Current User"), 0);
    ReleaseCryptContext(unprepared);
    ReleaseCryptContext(c);
}

// Damaged and hostile presentations: lying sizes, offsets and persist entries fail cleanly, and a refused
// encryption leaves every stream as it was.
TEST(PresentationCrypter, DamagedPresentationsFailCleanly) {
    CryptContext* c = PresentationContext(u"pp");
    const PresentationFixture base = BuildPresentation(c);
    // Gives the address of a word in the directory's body, behind its 8-byte header. Word 0 is the
    // run word, and as the ids run from 1, word n holds the offset of id n. Ids 1 to 3 are the
    // ordinary objects and 4 is the encryption container, so a count of 3 in word 0 leaves the
    // container unlisted.
    auto directoryWord = [](PresentationFixture& p, uint32_t index) -> uint8_t* {
        return &p.document[p.directoryOffset + 8 + 4 * index];
    };
    // Several values lie near the top of 32 bits, where a sum can wrap: 0xFFFFFFFC + 8 is 4 in
    // 32-bit arithmetic, which a bounds check that adds first would take for a position inside the
    // stream.
    struct Case {
        const char* name;
        std::function<void(PresentationFixture&)> change;
    } cases[] = {
        {"directory length past the stream",
         [](PresentationFixture& p) { le::StoreU32(&p.document[p.directoryOffset + 4], 0xFFFFFFFF); }},
        {"directory offset past the stream",
         [](PresentationFixture& p) { le::StoreU32(&p.document[p.userEditOffset + 8 + 12], 0xFFFFFFFC); }},
        {"object offset past the stream",
         [&](PresentationFixture& p) { le::StoreU32(directoryWord(p, 2), 0xFFFFFFF0); }},
        {"no entry for the encryption id",
         [&](PresentationFixture& p) { le::StoreU32(directoryWord(p, 0), 1u | (3u << 20)); }},
        {"encryption id on an object that is no container",
         [&](PresentationFixture& p) { le::StoreU32(directoryWord(p, 4), p.objectOffsets[2]); }},
        {"overlapping objects", [&](PresentationFixture& p) { le::StoreU32(directoryWord(p, 2), 8); }},
        {"user edit cut short", [](PresentationFixture& p) { p.document.resize(p.document.size() - 2); }},
        {"atom length past the stream",
         [](PresentationFixture& p) { le::StoreU32(&p.document[p.objectOffsets[2] + 4], 0x7FFFFFF0); }},
    };
    // Only the encryption reads the lengths of these clear objects; the decryption's case is below.
    const char* const clearLengths = "atom length past the stream";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from a fresh copy of the undamaged fixture, so damage does not add up
        // from one to the next.
        PresentationFixture p = base;
        k.change(p);
        Storage st;
        PutPresentation(st.s, p);
        EXPECT_EQ(EncryptPresentation(st.s, c), E_ACCESSDENIED);
        EXPECT_EQ(StreamBytes(st.s, u"PowerPoint Document"), p.document);
        EXPECT_EQ(StreamBytes(st.s, u"Pictures"), p.pictures);
        if (k.name == clearLengths) continue;
        FixedSource source(u"pp");
        IStorage* result = nullptr;
        EXPECT_EQ(DecryptPresentation(st.s, &source, &result), E_ACCESSDENIED);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(source.handOvers, 0);
    }

    // Children and pictures whose lengths lie end their walks; what was ciphered comes back unchanged.
    PresentationFixture p = base;
    // The position is the second object's header (8), then 32 bytes into its body the header of a
    // child, then 4 bytes to that child's length. The object's own length stays true, so its range
    // can still be ciphered as a whole.
    le::StoreU32(&p.document[p.objectOffsets[1] + 8 + 32 + 4], 0x100);  // a nested container too long
    // The first picture fills 91 bytes, so the PNG's length field is at 95.
    le::StoreU32(&p.pictures[8 + 16 + 16 + 1 + 50 + 4], 0xFFFFFF);      // the PNG record too long
    Storage st;
    PutPresentation(st.s, p);
    // A false length inside an object or in the pictures is no reason to refuse, in contrast to a
    // false length of a persist object itself.
    ASSERT_EQ(EncryptPresentation(st.s, c), S_OK);
    FixedSource source(u"pp");
    IStorage* clear = nullptr;
    ASSERT_EQ(DecryptPresentation(st.s, &source, &clear), S_OK);
    EXPECT_EQ(StreamBytes(clear, u"PowerPoint Document"), ClearedEdit(p));
    EXPECT_EQ(StreamBytes(clear, u"Pictures"), p.pictures);
    clear->Release();

    // An encrypted atom whose length decrypts past the stream; and every cut of the pictures.
    Storage full;
    PutPresentation(full.s, base);
    ASSERT_EQ(EncryptPresentation(full.s, c), S_OK);
    Bytes encrypted = StreamBytes(full.s, u"PowerPoint Document");
    Bytes lying = encrypted;
    uint32_t at = base.objectOffsets[2] + 4;
    // RC4 XORs the text with a key stream, so cipher word XOR clear word is the key stream, and
    // XOR with the wanted value makes a cipher word that decrypts to it. In one byte: clear 0x10
    // under key 0x2B is 0x3B; 0x3B ^ 0x10 ^ 0x70 = 0x5B, which decrypts to 0x70. The length read
    // after decryption is thus 0x7FFFFFF0, with the password still right.
    le::StoreU32(&lying[at], le::LoadU32(&lying[at]) ^ le::LoadU32(&base.document[at]) ^ 0x7FFFFFF0u);
    Storage bad;
    PutStream(bad.s, u"Current User", base.currentUser);
    PutStream(bad.s, u"PowerPoint Document", lying);
    FixedSource refused(u"pp");
    IStorage* none = nullptr;
    EXPECT_EQ(DecryptPresentation(bad.s, &refused, &none), E_ACCESSDENIED);
    EXPECT_EQ(none, nullptr);
    Bytes pictures = StreamBytes(full.s, u"Pictures");
    // Steps of 5 from an empty stream let the cuts fall in record headers, UIDs and picture data.
    // Decryption must succeed and keep the stream's length; the bytes are not compared here.
    for (size_t cut = 0; cut < pictures.size(); cut += 5) {
        // Replaces the pictures in the storage encrypted above, leaving its document and user
        // stream intact, so the password check still passes.
        PutStream(full.s, u"Pictures", Bytes(pictures.begin(), pictures.begin() + cut));
        FixedSource s(u"pp");
        IStorage* result = nullptr;
        ASSERT_EQ(DecryptPresentation(full.s, &s, &result), S_OK) << cut;
        EXPECT_EQ(StreamBytes(result, u"Pictures").size(), cut);
        result->Release();
    }
    ReleaseCryptContext(c);
}

}  // namespace
}  // namespace txio
