// GUID creation, formatting and the reproducible sequence of the test hook.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "txioapi/win/com.h"

namespace {

std::string text_of(const GUID& g) {
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(g, buffer, 39), 39);
    return std::string(buffer, buffer + 38);
}

// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}" with upper-case hex digits and Y one of 8, 9, A, B.
bool well_formed(const std::string& s) {
    if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        bool hex = (s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'F');
        if (dash ? s[i] != '-' : !hex) return false;
    }
    return s[15] == '4' && std::string("89AB").find(s[20]) != std::string::npos;
}

TEST(Guid, StringFormIsBracedUppercaseHex) {
    GUID g = {0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    OLECHAR buffer[40];
    ASSERT_EQ(StringFromGUID2(g, buffer, 40), 39);
    EXPECT_EQ(std::u16string(buffer), u"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(StringFromGUID2(g, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(g, nullptr, 39), 0);
}

// Every byte of a GUID counts in a comparison: one changed byte, in any field, makes two ids differ.
TEST(Guid, EveryByteDecidesEquality) {
    const GUID g = {0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    GUID same = g;
    EXPECT_TRUE(IsEqualGUID(g, same));
    EXPECT_TRUE(g == same);
    for (size_t i = 0; i < sizeof(GUID); ++i) {
        GUID other = g;
        reinterpret_cast<unsigned char*>(&other)[i] ^= 0x01;
        EXPECT_FALSE(IsEqualGUID(g, other)) << i;
        EXPECT_TRUE(g != other) << i;
    }
}

TEST(Guid, RandomGuidsAreDistinctVersion4) {
    TxioPlatformSeedGuids(0);
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        std::string s = text_of(g);
        EXPECT_TRUE(well_formed(s)) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(Guid, SeedGivesReproducibleSequence) {
    auto draw = [](uint64_t seed) {
        TxioPlatformSeedGuids(seed);
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            GUID g;
            CoCreateGuid(&g);
            out.push_back(text_of(g));
        }
        return out;
    };
    auto a = draw(42), b = draw(42), c = draw(43);
    TxioPlatformSeedGuids(0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a[0], a[1]);
    EXPECT_EQ(a[0][15], '4');  // still version 4
}

}  // namespace
