// The crypter base: the copy of the elements a crypter does not handle, where an element the result
// already holds keeps the result's version, and the summary-stream filter that follows the context.
#include "crypt/crypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/crypt/stream_bytes.h"
#include "crypt/stream_io.h"
#include "crypt/word_crypter.h"

namespace txio {
namespace {

using Bytes = std::vector<BYTE>;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Exposes the context the filters read, as a crypter holds it during a call.
struct TestDocCrypter : KCryptDocFile {
    void Use(CryptContext* c) { context_ = c; }
};

TEST(CrypterTest, UnhandledElementsAreCopiedAndTheResultKeepsItsOwn) {
    IStorage *source = nullptr, *result = nullptr;
    ASSERT_EQ(CreateMemoryStorage(&source, nullptr), S_OK);
    ASSERT_EQ(CreateMemoryStorage(&result, nullptr), S_OK);
    PutStream(source, u"WordDocument", {1, 2, 3});
    PutStream(source, u"Data", {4});
    PutStream(source, u"\x05SummaryInformation", {0xA, 0xA});
    IStorage* pool = nullptr;
    ASSERT_EQ(source->CreateStorage(u"ObjectPool", kCreate, 0, 0, &pool), S_OK);
    PutStream(pool, u"_1", {7, 7, 7});
    pool->Release();
    PutStream(result, u"\x05SummaryInformation", {0xB});

    TestDocCrypter crypter;
    crypter.CopyUnhandledElements(source, result);
    EXPECT_TRUE(StreamBytes(result, u"WordDocument").empty());
    EXPECT_TRUE(StreamBytes(result, u"Data").empty());
    EXPECT_EQ(StreamBytes(result, u"\x05SummaryInformation"), Bytes{0xB});
    IStorage* copied = nullptr;
    ASSERT_EQ(result->OpenStorage(u"objectpool", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &copied), S_OK);
    EXPECT_EQ(StreamBytes(copied, u"_1"), (Bytes{7, 7, 7}));
    copied->Release();
    source->Release();
    result->Release();
}

TEST(CrypterTest, NameFilters) {
    TestDocCrypter crypter;
    for (const OLECHAR* name : {u"WordDocument", u"wordDOCUMENT", u"0Table", u"1Table", u"Data", u"encryption"})
        EXPECT_EQ(crypter.IsHandledStream(name), 1);
    EXPECT_EQ(crypter.IsHandledStream(u"ObjectPool"), 0);
    EXPECT_EQ(crypter.IsHandledStorage(u"ObjectPool"), 0);
    // Summary streams only while the context asks for encrypted document properties.
    EXPECT_EQ(crypter.IsSummaryStream(u"\x05SummaryInformation"), 0);
    CryptContext* c = nullptr;
    ASSERT_EQ(CreateDefaultCryptoApiContext(&c), 1);
    crypter.Use(c);
    EXPECT_EQ(crypter.IsSummaryStream(u"\x05SummaryInformation"), 0);
    SetDocumentPropertiesEncrypted(c, 1);
    EXPECT_EQ(crypter.IsSummaryStream(u"\x05summaryinformation"), 1);
    EXPECT_EQ(crypter.IsSummaryStream(u"\x05"
                                      u"DocumentSummaryInformation"),
              1);
    EXPECT_EQ(crypter.IsSummaryStream(u"SummaryInformation"), 0);
    crypter.Use(nullptr);
    ReleaseCryptContext(c);
}

}  // namespace
}  // namespace txio
