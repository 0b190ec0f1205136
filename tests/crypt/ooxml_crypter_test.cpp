// The OOXML package crypter on packages encrypted by the tests' own encryptor: the clear package comes back
// byte for byte and cut at its stated size, the built-in password asks nothing, agile headers are refused
// without asking, and missing, truncated or lying streams fail without handing out a stream.
#include "crypt/ooxml_crypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/ooxml_package_fixture.h"
#include "tests/crypt/stream_bytes.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;

// Fills n bytes with a fixed pattern, 7, 38, 69 and so on modulo 256. As 31 is odd, the values
// repeat only after 256 bytes, so a 16-byte cipher block that is lost, doubled or moved to a
// neighbouring place shows in the comparison.
Bytes Package(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i * 31 + 7);
    return b;
}

// Lays the two streams out under the names the crypter looks up. The caller owns the returned
// storage and must release it.
IStorage* StorageWith(const fixture::EncryptedPackage& e) {
    IStorage* s = nullptr;
    EXPECT_EQ(CreateMemoryStorage(&s, nullptr), S_OK);
    PutStream(s, u"EncryptionInfo", e.info);
    PutStream(s, u"EncryptedPackage", e.package);
    return s;
}

// Seeks to the start before reading, because the decrypted stream is handed over with its position
// at the end and a plain read would find nothing.
Bytes AllOf(IStream* s) {
    uint64_t size = 0;
    StreamSize(s, &size);
    SeekTo(s, 0, STREAM_SEEK_SET);
    Bytes out(size);
    ReadAll(s, out.data(), static_cast<ULONG>(size));
    return out;
}

TEST(OoxmlCrypterTest, PackagesDecryptToTheirExactBytes) {
    // The requests column counts how often the password source is asked. It is 0 for the built-in
    // password, which the crypter tries by itself first, and 1 for the others, the empty password
    // included.
    struct Case {
        const char* name;
        size_t size;
        uint16_t major;
        const char16_t* password;
        int requests;
        size_t trailing;  // bytes behind the padded package, which are not part of it
    } cases[] = {
        {"1000 bytes stored as 1008, version 3.2", 1000, 3, u"Password1234_", 1, 0},
        {"several pieces, version 4.2", 1600, 4, u"P\u00e4ss", 1, 0},
        {"empty package", 0, 3, u"x", 1, 0},
        {"built-in password", 700, 4, u"VelvetSweatshop", 0, 0},
        {"empty password", 500, 3, u"", 1, 0},
        {"bytes behind the padding", 1000, 3, u"pw", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes zip = Package(c.size);
        fixture::EncryptedPackage e = fixture::EncryptPackage(zip, c.password, c.major);
        // An 8-byte size field comes before the padded cipher text: 1000 bytes give 8 + 1008 =
        // 1016, and an empty package is the size field alone.
        EXPECT_EQ(e.package.size(), 8 + (c.size + 15) / 16 * 16);
        // With 5 more bytes the body is 1013 long, no multiple of 16. Decryption must still
        // succeed, since the stated size of 1000 needs just the first 1008.
        e.package.insert(e.package.end(), c.trailing, 0xEE);
        IStorage* storage = StorageWith(e);
        FixedSource source(c.password);
        IStream* out = nullptr;
        ASSERT_EQ(DecryptOoxmlPackage(storage, &source, &out), S_OK);
        ASSERT_NE(out, nullptr);
        uint64_t position = 0;
        // A move of 0 from the current position reads the position. This has to come before AllOf,
        // which moves it.
        SeekTo(out, 0, STREAM_SEEK_CUR, &position);
        EXPECT_EQ(position, c.size);  // left where the writing ended
        EXPECT_EQ(AllOf(out), zip);
        EXPECT_EQ(source.requests, c.requests);
        EXPECT_EQ(source.handOvers, 0);
        out->Release();
        storage->Release();
    }
}

TEST(OoxmlCrypterTest, RefusedPasswordsHeadersAndDamagedStreams) {
    const fixture::EncryptedPackage good = fixture::EncryptPackage(Package(1000), u"right");
    struct Case {
        const char* name;
        Bytes info, package;
        const char16_t* password;
        HRESULT result;
        int requests;
    };
    // The damaged streams and the agile header expect 0 requests: they are refused before a
    // password is asked for. In the cut by 5 bytes, 1003 body bytes remain, more than the stated
    // 1000, yet the last cipher block is incomplete and the package fails.
    std::vector<Case> cases = {
        {"wrong password", good.info, good.package, u"wrong", kCryptWrongPassword, 1},
        {"source without a password", good.info, good.package, nullptr, kCryptNoPassword, 1},
        {"agile header", fixture::EncryptPackage(Package(10), u"right", 4, 4).info, good.package, u"right",
         kCryptUnsupportedVersion, 0},
        {"package shorter than its size", good.info, Bytes(good.package.begin(), good.package.begin() + 8 + 512),
         u"right", E_ACCESSDENIED, 0},
        {"package cut inside a cipher block", good.info, Bytes(good.package.begin(), good.package.end() - 5), u"right",
         E_ACCESSDENIED, 0},
        {"no size field", good.info, Bytes(good.package.begin(), good.package.begin() + 5), u"right", E_ACCESSDENIED,
         0},
        {"truncated header", Bytes(good.info.begin(), good.info.begin() + 60), good.package, u"right", E_ACCESSDENIED,
         0},
    };
    Bytes huge = good.package;
    // Overwrites the 8-byte size in front of the cipher text, leaving the 1008 bytes behind it as
    // they were. The stated size must be held against the stream's real length.
    le::StoreU64(huge.data(), 0xFFFFFFFFFFFFull);
    cases.push_back({"size far beyond the data", good.info, huge, u"right", E_ACCESSDENIED, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IStorage* storage = StorageWith({c.info, c.package});
        FixedSource source(c.password);
        IStream* out = nullptr;
        EXPECT_EQ(DecryptOoxmlPackage(storage, &source, &out), c.result);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(source.requests, c.requests);
        storage->Release();
    }

    IStorage* storage = nullptr;
    ASSERT_EQ(CreateMemoryStorage(&storage, nullptr), S_OK);
    PutStream(storage, u"EncryptionInfo", good.info);
    FixedSource source(u"right");
    IStream* out = nullptr;
    // This storage has the header stream alone, so a good header and the right password are not
    // enough.
    EXPECT_EQ(DecryptOoxmlPackage(storage, &source, &out), E_ACCESSDENIED);  // no EncryptedPackage
    EXPECT_EQ(DecryptOoxmlPackage(storage, nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(DecryptOoxmlPackage(nullptr, &source, &out), E_INVALIDARG);
    KCryptMSOXFile crypter;
    IStorage* result = nullptr;
    // The class's storage-to-storage Decrypt answers E_INVALIDARG even with all three arguments
    // given; the decrypted package is had as a stream from DecryptOoxmlPackage.
    EXPECT_EQ(crypter.Decrypt(storage, &source, &result), E_INVALIDARG);
    EXPECT_EQ(crypter.Encrypt(storage, nullptr), E_NOTIMPL);
    storage->Release();
}

}  // namespace
}  // namespace txio
