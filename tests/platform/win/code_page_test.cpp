// Code-page conversion: the 8-bit default code page (Windows-1252) and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/utf8.h"
#include "txioapi/win/kernel.h"

namespace {

std::string to_bytes(UINT cp, const std::u16string& s, BOOL* usedDefault = nullptr) {
    int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, usedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, usedDefault), n);
    }
    return out;
}

std::u16string to_wide(UINT cp, const std::string& s, DWORD flags = 0) {
    int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), &out[0], n), n);
    }
    return out;
}

TEST(CodePage, AnsiRoundTrips) {
    struct Case {
        std::u16string wide;
        std::string bytes;
    };
    const Case cases[] = {
        {u"Plain ASCII 123", "Plain ASCII 123"},
        {u"caf\u00E9", "caf\xE9"},
        {u"\u20AC \u2019 \u00FF", "\x80 \x92 \xFF"},  // the 0x80-0x9F block is not Latin-1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_bytes(CP_ACP, c.wide), c.bytes);
        EXPECT_EQ(to_wide(CP_ACP, c.bytes), c.wide);
        EXPECT_EQ(to_wide(1252, c.bytes), c.wide);
    }
    // The bytes Windows-1252 leaves undefined decode to the C1 controls of the same value.
    EXPECT_EQ(to_wide(CP_ACP, "\x81\x9D"), std::u16string(u"\u0081\u009D"));
}

TEST(CodePage, AnsiUnmappableBecomesDefaultCharacter) {
    BOOL used = FALSE;
    EXPECT_EQ(to_bytes(CP_ACP, u"a\u4E2Db", &used), "a?b");
    EXPECT_TRUE(used);
    // A surrogate pair is one character, so one '?'.
    EXPECT_EQ(to_bytes(CP_ACP, u"x\U0001F600y", &used), "x?y");
    EXPECT_EQ(to_bytes(CP_ACP, u"ok", &used), "ok");
    EXPECT_FALSE(used);
    char out[4];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", 1, out, 4, "#", nullptr), 1);
    EXPECT_EQ(out[0], '#');
}

// The one UTF-16 to UTF-8 encoder of the library: a pair is one character, any other surrogate U+FFFD.
TEST(CodePage, Utf8OfPairsSurrogatesOnlyInOrder) {
    const std::string bad = "\xEF\xBF\xBD";
    const std::string smile = "\xF0\x9F\x98\x80";
    struct Case {
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", smile},
        {std::u16string{u'a', 0xD83D}, "a" + bad},                  // high at the end
        {std::u16string{0xDE00, 0xD83D}, bad + bad},                // low before high
        {std::u16string{0xD83D, 0xD83D, 0xDE00}, bad + smile},      // a high, then a pair
        {std::u16string{0xD83D, u'b', 0xDE00}, bad + "b" + bad},    // split by a character
    };
    for (const Case& c : cases) EXPECT_EQ(txio::Utf8Of(c.wide), c.utf8) << c.utf8;
}

TEST(CodePage, Utf8WithSurrogatePairs) {
    const std::u16string wide = u"A\u00E9\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(to_bytes(CP_UTF8, wide), utf8);
    EXPECT_EQ(to_wide(CP_UTF8, utf8), wide);
    // An unpaired surrogate or an invalid byte becomes U+FFFD; with MB_ERR_INVALID_CHARS it fails.
    EXPECT_EQ(to_bytes(CP_UTF8, std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(to_bytes(CP_UTF8, std::u16string{u'a', 0xDC00}), "a\xEF\xBF\xBD");
    EXPECT_EQ(to_wide(CP_UTF8, "a\xFF" "b"), u"a\uFFFDb");
    WCHAR w[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, w, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // UTF-8 takes no default character.
    BOOL used;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, TerminatorsBuffersAndBadArguments) {
    char out[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 8, nullptr, nullptr), 4);  // with terminator
    EXPECT_STREQ(out, "abc");
    WCHAR w[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", -1, w, 8), 2);
    EXPECT_EQ(w[0], 0xE9);
    EXPECT_EQ(w[1], 0);

    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abcdef", 6, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, w, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 3, w, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, w, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(437, 0, u"a", 1, out, 8, nullptr, nullptr), 0);  // not a served page
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
