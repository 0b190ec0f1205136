// Code-page conversion: the 8-bit default code page (Windows-1252), UTF-8 and the other pages documents name.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/utf8.h"
#include "txioapi/win/kernel.h"

namespace {

std::string to_bytes(UINT cp, const std::u16string& s, BOOL* usedDefault = nullptr) {
    int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, usedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, usedDefault),
                  n);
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
        {std::u16string{u'a', 0xD83D}, "a" + bad},                // high at the end
        {std::u16string{0xDE00, 0xD83D}, bad + bad},              // low before high
        {std::u16string{0xD83D, 0xD83D, 0xDE00}, bad + smile},    // a high, then a pair
        {std::u16string{0xD83D, u'b', 0xDE00}, bad + "b" + bad},  // split by a character
    };
    for (const Case& c : cases) EXPECT_EQ(txio::Utf8Of(c.wide), c.utf8) << c.utf8;
}

TEST(CodePage, Utf8WithSurrogatePairs) {
    const std::u16string wide = u"A\u00E9\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(to_bytes(CP_UTF8, wide), utf8);
    EXPECT_EQ(to_wide(CP_UTF8, utf8), wide);
    // An unpaired surrogate or an invalid byte becomes U+FFFD; with MB_ERR_INVALID_CHARS it fails.
    EXPECT_EQ(to_bytes(CP_UTF8, std::u16string{u'a', 0xD800, u'b'}),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(to_bytes(CP_UTF8, std::u16string{u'a', 0xDC00}), "a\xEF\xBF\xBD");
    EXPECT_EQ(to_wide(CP_UTF8,
                      "a\xFF"
                      "b"),
              u"a\uFFFDb");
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
    EXPECT_EQ(WideCharToMultiByte(1200, 0, u"a", 1, out, 8, nullptr, nullptr), 0);  // not a served page
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The pages of other programs' documents: each decodes its own bytes and encodes them back.
TEST(CodePage, EveryServedPageRoundTrips) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {1250, "\x8A\xE8", u"\u0160\u010D"},  // Central European
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {1253, "\xC1\xE8", u"\u0391\u03B8"},  // Greek
        {1254, "\xD0\xFD", u"\u011E\u0131"},  // Turkish
        {1255, "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},
        {1256, "\xC7\xE1", u"\u0627\u0644"},  // Arabic
        {1257, "\xC0\xE6", u"\u0104\u0119"},  // Baltic
        {1258, "\xC3\xFD", u"\u0102\u01B0"},  // Vietnamese
        {874, "\xA1\xD2", u"\u0E01\u0E32"},   // Thai
        {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},
        {936, "\xD6\xD0\xCE\xC4\x80", u"\u4E2D\u6587\u20AC"},  // GBK, with the euro sign of 936
        {949, "\xC7\xD1\xB1\xB9", u"\uD55C\uAD6D"},
        {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
        {54936, "\x81\x30\x81\x30", u"\u0080"},
        {10000, "Caf\x8E \xA5", u"Caf\u00E9 \u2022"},  // Mac Roman
        {10007, "\x8F\xF0", u"\u041F\u0440"},          // Mac Cyrillic
        {437, "\x82\xB0", u"\u00E9\u2591"},
        {866, "\x8F\xE0", u"\u041F\u0440"},
        {20866, "\xF0\xD2", u"\u041F\u0440"},  // KOI8-R
        {28595, "\xBF\xE0", u"\u041F\u0440"},  // ISO 8859-5
        {28605, "\xA4", u"\u20AC"},            // ISO 8859-15
        {20127, "plain", u"plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_wide(c.page, c.bytes), c.wide) << c.page;
        BOOL used = TRUE;
        EXPECT_EQ(to_bytes(c.page, c.wide, &used), c.bytes) << c.page;
        EXPECT_FALSE(used) << c.page;
    }
}

TEST(CodePage, WhatAPageCannotHoldOrRead) {
    // A character the page lacks is its default character, reported.
    BOOL used = FALSE;
    EXPECT_EQ(to_bytes(1251, u"\u041F\u4E2D", &used), "\xCF?");
    EXPECT_TRUE(used);
    EXPECT_EQ(to_bytes(932, u"a\u0416\u0E01", &used), "a\x84\x47?");
    EXPECT_TRUE(used);
    // A byte a single-byte Windows page leaves undefined is the C1 control of its value, strict or not.
    EXPECT_EQ(to_wide(1251, "\x98"), u"\u0098");
    EXPECT_EQ(to_wide(1255, "\xFF", MB_ERR_INVALID_CHARS), u"\u00FF");
    // A last letter that a Hebrew or Vietnamese point could still have joined is not lost.
    EXPECT_EQ(to_wide(1255, "\xF9\xFF\xE5"), u"\u05E9\u00FF\u05D5");
    EXPECT_EQ(to_wide(1258, "\xC3"), u"\u0102");
    // A sequence a double-byte page cannot read is U+FFFD, or a failure when asked for.
    EXPECT_EQ(to_wide(932, "a\x81"), u"a\uFFFD");  // a lead byte with nothing after it
    EXPECT_EQ(to_wide(936,
                      "\xFF"
                      "b"),
              u"\uFFFDb");
    WCHAR w[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x81", 2, w, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // Pages that are not served answer a failure, never a guess.
    for (UINT page : {1200u, 1201u, 12000u, 1u, 65000u, 42u}) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(page, 0, "abc", 3, w, 8), 0) << page;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << page;
    }
}

}  // namespace
