#include <gtest/gtest.h>

#include "streams/output_streams.h"
#include "streams/ufx_exception.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/platform/storage/storage_test_util.h"

namespace txio {
namespace {

using testing::MemoryStorage;
using testing::MemoryStream;

struct OutputStreamsTest : ::testing::Test {
    FibRgFcLcb fib;
    MemoryStorage* storage = new MemoryStorage;
    void TearDown() override {
        EXPECT_EQ(storage->refs(), 1u);
        storage->Release();
        EXPECT_EQ(MemoryStream::live, 0);
        EXPECT_EQ(MemoryStorage::live, 0);
    }
};

TEST_F(OutputStreamsTest, AttachOpenWriteClose) {
    OutputStreams out(&fib);
    EXPECT_EQ(out.Open(nullptr), E_ACCESSDENIED);
    EXPECT_EQ(out.AttachStorage(storage), S_OK);
    EXPECT_EQ(out.AttachStorage(nullptr), E_INVALIDARG);
    EXPECT_EQ(out.storage(), storage);
    EXPECT_EQ(storage->refs(), 2u);
    ASSERT_EQ(out.Open(nullptr), S_OK);
    EXPECT_TRUE(storage->has(u"WordDocument"));
    EXPECT_TRUE(storage->has(u"0Table"));
    EXPECT_FALSE(storage->has(u"Data"));  // only on first use
    out.wordDocument().WriteU16(0xA5EC);
    out.table().AppendOutsideFibEntry("t", 1);
    out.GetDataStream().WriteU32(0x01020304);
    EXPECT_EQ(&out.GetDataStream(), &out.data());
    EXPECT_NE(out.OpenMsoDataStore(), nullptr);
    out.Close();
    EXPECT_EQ(out.storage(), nullptr);
    EXPECT_EQ(storage->commits, 1);
    EXPECT_EQ(storage->bytes(u"WordDocument"), (std::vector<uint8_t>{0xEC, 0xA5}));
    EXPECT_EQ(storage->bytes(u"0Table"), (std::vector<uint8_t>{'t'}));
    EXPECT_EQ(storage->bytes(u"Data"), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(storage->stream(u"WordDocument")->refs(), 1u);  // only the storage's own
    out.Close();                                              // nothing attached: nothing happens
    EXPECT_EQ(storage->commits, 1);
}

TEST_F(OutputStreamsTest, OpenReturnsTheFailureAndKeepsNoStream) {
    storage->FailCreate(u"0Table", STG_E_ACCESSDENIED);
    OutputStreams out(&fib);
    out.AttachStorage(storage);
    EXPECT_EQ(out.Open(nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(out.wordDocument().stream(), nullptr);
    EXPECT_EQ(storage->stream(u"WordDocument")->refs(), 1u);
    out.Close();
}

TEST_F(OutputStreamsTest, DataStreamThatCannotBeCreatedFailsTheClose) {
    storage->FailCreate(u"Data", STG_E_MEDIUMFULL);
    OutputStreams out(&fib);
    out.AttachStorage(storage);
    ASSERT_EQ(out.Open(nullptr), S_OK);
    out.wordDocument().WriteU16(1);
    out.GetDataStream().WriteU16(1);  // buffered in front of no stream
    HRESULT raised = S_OK;
    try {
        out.Close();
    } catch (const UfxException& e) {
        raised = e.result();
    }
    EXPECT_EQ(raised, STG_E_INVALIDPOINTER);
    // Everything was released and committed all the same. The streams after the failed one were not
    // flushed: WordDocument, which would hold the File Information Block, never tells a reader that the
    // document is whole.
    EXPECT_EQ(out.storage(), nullptr);
    EXPECT_EQ(storage->commits, 1);
    EXPECT_EQ(storage->bytes(u"WordDocument").size(), 0u);
}

TEST_F(OutputStreamsTest, DestroyedWithoutCloseReleasesEverything) {
    {
        OutputStreams out(&fib);
        out.AttachStorage(storage);
        ASSERT_EQ(out.Open(nullptr), S_OK);
        storage->stream(u"WordDocument")->FailAfter(0);
        out.wordDocument().WriteU32(5);  // the destructor's write fails silently
        out.GetDataStream();
        out.OpenMsoDataStore();
    }
    EXPECT_EQ(storage->commits, 0);
}

// Close answers the commit's failure: a close whose storage did not take the document is no success.
TEST(OutputStreamsClose, ReturnsTheCommitsFailure) {
    storage_test::MemoryLockBytes bytes;
    storage_test::Ref<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(&bytes, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                           storage.out()),
              S_OK);
    FibRgFcLcb fib;
    OutputStreams out(&fib);
    ASSERT_EQ(out.AttachStorage(storage.get()), S_OK);
    ASSERT_EQ(out.Open(nullptr), S_OK);
    out.wordDocument().WriteU32(7);
    bytes.budget = 0;  // the medium is full
    EXPECT_EQ(out.Close(), STG_E_MEDIUMFULL);
    EXPECT_EQ(out.storage(), nullptr);
    bytes.budget = -1;
    EXPECT_EQ(out.Close(), S_OK);  // nothing attached
}

}  // namespace
}  // namespace txio
