// Automation strings and variants.
#include <gtest/gtest.h>

#include <cstring>

#include "txioapi/win/oleauto.h"

namespace {

// Checks automation strings, variants, property variants and task memory by their byte layout and
// by who owns what. String tests look at the raw bytes around the characters, with prefix_of
// reading the length stored in front of them. Copy tests compare pointers as well as contents,
// because a copy has to own storage of its own. CountedUnknown makes AddRef and Release visible in
// the interface cases.
uint32_t prefix_of(BSTR s) {
    uint32_t n;
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(s) - 4, 4);
    return n;
}

TEST(Bstr, LayoutHoldsByteLengthBeforeAndTerminatorAfter) {
    const OLECHAR text[] = {u'a', 0, u'b', u'c'};  // an embedded zero counts
    BSTR s = SysAllocStringLen(text, 4);
    ASSERT_NE(s, nullptr);
    // Four units of 2 bytes give 8 in the prefix, and SysStringLen turns that back into 4; a
    // length found by scanning for a zero would be 1.
    EXPECT_EQ(prefix_of(s), 8u);
    EXPECT_EQ(SysStringLen(s), 4u);
    EXPECT_EQ(SysStringByteLen(s), 8u);
    EXPECT_EQ(std::memcmp(s, text, sizeof text), 0);
    EXPECT_EQ(s[4], 0);
    SysFreeString(s);

    BSTR z = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(z), 5u);
    EXPECT_EQ(std::u16string(z), u"hello");
    SysFreeString(z);
}

TEST(Bstr, ByteLengthStringsOfOddLength) {
    BSTR s = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringByteLen(s), 3u);
    EXPECT_EQ(SysStringLen(s), 1u);  // whole units only
    const auto* bytes = reinterpret_cast<const unsigned char*>(s);
    EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
    // The terminator is two bytes even after an odd length, so it lies at offsets 3 and 4, across
    // a unit boundary.
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 0);
    SysFreeString(s);

    BSTR blank = SysAllocStringByteLen(nullptr, 5);  // room only, zero-filled
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringByteLen(blank), 5u);
    // Five bytes of room plus the two of the terminator.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(reinterpret_cast<const unsigned char*>(blank)[i], 0) << i;
    SysFreeString(blank);
}

// Null and empty strings both report length 0, yet the empty one is a real block with a terminator
// and must be freed. At the end, 0x80000000 units would need 2^32 bytes, one more than the prefix
// can hold.
TEST(Bstr, NullAndEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    BSTR e = SysAllocString(u"");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(SysStringLen(e), 0u);
    EXPECT_EQ(e[0], 0);
    SysFreeString(e);
    // A length whose byte count does not fit the 32-bit prefix is refused.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
}

// An object that counts its references, for the interface-holding variants.
struct CountedUnknown : IUnknown {
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Release only counts down and never deletes, so the object can live on the stack and its
    // count can be read afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(Variant, ClearFreesOwnedValuesAndCopyDuplicates) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"text");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, v.bstrVal);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"text");
    EXPECT_EQ(VariantClear(&v), S_OK);  // LSan: the BSTR is freed
    EXPECT_EQ(v.vt, VT_EMPTY);

    CountedUnknown unk;
    VARIANT u;
    VariantInit(&u);
    u.vt = VT_UNKNOWN;
    // u borrows the test's own reference without AddRef, so it is never cleared; only copy adds
    // one and gives it back.
    u.punkVal = &unk;
    ASSERT_EQ(VariantCopy(&copy, &u), S_OK);  // the old BSTR in copy is freed first
    EXPECT_EQ(unk.refs, 2u);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(unk.refs, 1u);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_ARRAY | VT_I4;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    // A refused type leaves the variant as it was instead of marking it empty.
    EXPECT_EQ(bad.vt, VT_ARRAY | VT_I4);
}

TEST(PropVariant, ClearReleasesEveryOwnedKind) {
    CountedUnknown unk;
    PROPVARIANT values[6];
    for (auto& p : values) PropVariantInit(&p);
    values[0].vt = VT_BSTR;
    values[0].bstrVal = SysAllocString(u"b");
    values[1].vt = VT_LPWSTR;
    values[1].pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(4));
    values[2].vt = VT_LPSTR;
    values[2].pszVal = static_cast<LPSTR>(CoTaskMemAlloc(4));
    values[3].vt = VT_BLOB;
    values[3].blob.cbSize = 3;
    values[3].blob.pBlobData = static_cast<BYTE*>(CoTaskMemAlloc(3));
    values[4].vt = VT_CLSID;
    values[4].puuid = static_cast<CLSID*>(CoTaskMemAlloc(sizeof(CLSID)));
    values[5].vt = VT_UNKNOWN;
    values[5].punkVal = &unk;
    // One reference for the test and one for values[5] to give up.
    unk.refs = 2;
    for (auto& p : values) {
        EXPECT_EQ(PropVariantClear(&p), S_OK);  // LSan checks the frees
        EXPECT_EQ(p.vt, VT_EMPTY);
    }
    EXPECT_EQ(unk.refs, 1u);
}

TEST(PropVariant, CopyMakesIndependentValues) {
    const char blobBytes[] = {1, 2, 3};
    CLSID id = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    PROPVARIANT src[4];
    for (auto& p : src) PropVariantInit(&p);
    src[0].vt = VT_LPSTR;
    src[0].pszVal = const_cast<LPSTR>("narrow");
    src[1].vt = VT_LPWSTR;
    src[1].pwszVal = const_cast<LPWSTR>(u"wide");
    src[2].vt = VT_BLOB;
    src[2].blob.cbSize = 3;
    src[2].blob.pBlobData = reinterpret_cast<BYTE*>(const_cast<char*>(blobBytes));
    src[3].vt = VT_CLSID;
    src[3].puuid = &id;
    PROPVARIANT dst[4];
    // dst goes in uninitialised: unlike VariantCopy, PropVariantCopy does not free an old value in
    // its destination. The sources point at literals and locals, so dst alone is cleared at the
    // end.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(PropVariantCopy(&dst[i], &src[i]), S_OK) << i;
    EXPECT_STREQ(dst[0].pszVal, "narrow");
    EXPECT_NE(dst[0].pszVal, src[0].pszVal);
    EXPECT_EQ(std::u16string(dst[1].pwszVal), u"wide");
    EXPECT_NE(dst[1].pwszVal, src[1].pwszVal);
    EXPECT_EQ(dst[2].blob.cbSize, 3u);
    EXPECT_EQ(std::memcmp(dst[2].blob.pBlobData, blobBytes, 3), 0);
    EXPECT_NE(dst[2].blob.pBlobData, src[2].blob.pBlobData);
    EXPECT_EQ(*dst[3].puuid, id);
    EXPECT_NE(dst[3].puuid, &id);
    for (auto& p : dst) EXPECT_EQ(PropVariantClear(&p), S_OK);
}

TEST(TaskMemory, AllocReallocFree) {
    // Even a request for zero bytes yields a block, which can then be grown.
    auto* p = static_cast<char*>(CoTaskMemAlloc(0));
    ASSERT_NE(p, nullptr);
    p = static_cast<char*>(CoTaskMemRealloc(p, 100));
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 100);
    EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr);  // frees
    CoTaskMemFree(nullptr);
}

}  // namespace
