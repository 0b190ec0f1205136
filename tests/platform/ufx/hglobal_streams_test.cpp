// Streams and lock bytes over global memory blocks, as the foundation kit hands them out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ufx/ufx12.h"

namespace {

ULARGE_INTEGER At(ULONGLONG v) {
    ULARGE_INTEGER u;
    u.QuadPart = v;
    return u;
}

TEST(HGlobalStreams, StreamOnANewBlockGrowsItToTheHighestByteWritten) {
    IStream* s = nullptr;
    ASSERT_EQ(_XCreateStreamOnHGBL(nullptr, TRUE, &s), S_OK);
    LARGE_INTEGER off;
    off.QuadPart = 2000;
    ASSERT_EQ(s->Seek(off, STREAM_SEEK_SET, nullptr), S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write("0123456789", 10, &n), S_OK);
    EXPECT_EQ(n, 10u);
    HGLOBAL h = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(s, &h), S_OK);
    EXPECT_EQ(_XGblSize(h), 2010u);
    auto* p = static_cast<const unsigned char*>(_XGblLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[1999], 0);
    EXPECT_EQ(std::memcmp(p + 2000, "0123456789", 10), 0);
    _XGblUnlock(h);
    s->Release();  // frees the block (leak-checked)
}

TEST(HGlobalStreams, LockBytesKeepTheirBlockAndSizeWhenWrittenInside) {
    HGLOBAL h = _XGblAlloc(0x42, 1024);
    ASSERT_NE(h, nullptr);
    ILockBytes* lb = nullptr;
    ASSERT_EQ(_XCreateILockBytesOnHGBL(h, FALSE, &lb), S_OK);
    ULONG n = 0;
    std::vector<unsigned char> data(100, 0x5A);
    ASSERT_EQ(lb->WriteAt(At(0), data.data(), 100, &n), S_OK);
    HGLOBAL back = nullptr;
    ASSERT_EQ(_XGetHGBLFromILockBytes(lb, &back), S_OK);
    EXPECT_EQ(back, h);
    EXPECT_EQ(_XGblSize(h), 1024u);
    lb->Release();
    EXPECT_EQ(_XGblSize(h), 1024u);  // not deleted on release
    _XGblFree(h);
}

TEST(HGlobalStreams, NullArgumentsAreRefused) {
    EXPECT_EQ(_XCreateStreamOnHGBL(nullptr, TRUE, nullptr), E_INVALIDARG);
    EXPECT_EQ(_XCreateILockBytesOnHGBL(nullptr, TRUE, nullptr), E_INVALIDARG);
    HGLOBAL h = nullptr;
    EXPECT_EQ(_XGetHGBLFromILockBytes(nullptr, &h), E_INVALIDARG);
}

}  // namespace
