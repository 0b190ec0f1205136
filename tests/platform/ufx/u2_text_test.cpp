// UTF-16 formatting and the 8-bit copies.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/ufx/ufx12.h"

namespace {

// Records what arrives through each of the three operations.
struct Sink final : ufx::XU2Output {
    std::u16string text;
    std::vector<char> ops;  // 'r' run, 'p' repeated, 'c' char
    void PutRun(const WCHAR* t, int n) override {
        text.append(t, static_cast<size_t>(n));
        ops.push_back('r');
    }
    void PutRepeated(int n, WCHAR ch) override {
        text.append(static_cast<size_t>(n), ch);
        ops.push_back('p');
    }
    void PutChar(WCHAR ch) override {
        text.push_back(ch);
        ops.push_back('c');
    }
};

int format_into(Sink& sink, const WCHAR* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = _Xu2_vxprintf(&sink, fmt, ap);
    va_end(ap);
    return n;
}

template <class... Args>
std::u16string fmt(const WCHAR* f, Args... args) {
    Sink s;
    int n = format_into(s, f, args...);
    EXPECT_EQ(n, static_cast<int>(s.text.size()));
    return s.text;
}

TEST(U2Printf, PathPointsAndSignedCoordinates) {
    EXPECT_EQ(fmt(u"%u %u ", -1, 5), u"4294967295 5 ");
    EXPECT_EQ(fmt(u"%d ", -3), u"-3 ");
    EXPECT_EQ(fmt(u"%d", INT32_MIN), u"-2147483648");
}

TEST(U2Printf, ConversionsTable) {
    EXPECT_EQ(fmt(u"%x|%X|%o", 0xBEEFu, 0xBEEFu, 8u), u"beef|BEEF|10");
    EXPECT_EQ(fmt(u"[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42), u"[   42][42   ][00042][-0042]");
    EXPECT_EQ(fmt(u"[%+d][% d][%#x][%.3d][%0.2d]", 7, 7, 255u, 7, 5), u"[+7][ 7][0xff][007][05]");
    EXPECT_EQ(fmt(u"[%*d][%-*d]", 4, 1, 3, 2), u"[   1][2  ]");
    EXPECT_EQ(fmt(u"%s|%6s|%-6s|%.2s", u"abc", u"abc", u"abc", u"abc"), u"abc|   abc|abc   |ab");
    EXPECT_EQ(fmt(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
    EXPECT_EQ(fmt(u"%c%3c%%", int{u'\u00E9'}, int{u'z'}), u"\u00E9  z%");
    // l is the 32-bit LONG; ll and I64 take 64 bits.
    EXPECT_EQ(fmt(u"%ld %lu %lx", LONG{-5}, ULONG{4000000000u}, ULONG{0xABCu}), u"-5 4000000000 abc");
    EXPECT_EQ(fmt(u"%lld %I64u", -1234567890123LL, 18446744073709551615ULL), u"-1234567890123 18446744073709551615");
    EXPECT_EQ(fmt(u"%hd %hu", 70000, 70000), u"4464 4464");
    EXPECT_EQ(fmt(u"%q"), u"%q");  // unknown conversions are copied
}

TEST(U2Printf, OutputGoesThroughTheThreeOperations) {
    Sink s;
    format_into(s, u"ab%05d%c", -12, int{u'!'});
    EXPECT_EQ(s.text, u"ab-0012!");
    // run "ab", sign as one char, zero padding repeated, digits as a run, %c as one char
    EXPECT_EQ(s.ops, (std::vector<char>{'r', 'c', 'p', 'r', 'c'}));
    va_list none{};
    EXPECT_LT(_Xu2_vxprintf(nullptr, u"x", none), 0);
    EXPECT_LT(_Xu2_vxprintf(&s, nullptr, none), 0);
}

TEST(U2Text, CopiesToAndFromTheAnsiCodePage) {
    int n = -1;
    WCHAR* w = _Xu2_allocFromMBS(-1, "caf\xE9", &n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::u16string(w), u"caf\u00E9");
    _Xu2_free(w);
    w = _Xu2_allocFromMBS(1, " tail", &n);  // a count limits the input
    EXPECT_EQ(std::u16string(w), u" ");
    EXPECT_EQ(n, 1);
    _Xu2_free(w);

    char* m = _Xu2_allocMBS(u"caf\u00E9 \u4E2D", -1, &n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(n, 6);
    EXPECT_STREQ(m, "caf\xE9 ?");
    _Xu2_freeMBS(m);
    m = _Xu2_allocMBS(u"abc", 0, &n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(m, "");
    _Xu2_freeMBS(m);

    EXPECT_EQ(_Xu2_allocMBS(nullptr, 3, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(_Xu2_allocFromMBS(3, nullptr, &n), nullptr);
    _Xu2_free(nullptr);
    _Xu2_freeMBS(nullptr);
}

}  // namespace
