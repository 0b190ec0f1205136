// The path parser and unparser: path text to vertices and segments and back, malformed and truncated text,
// reading bounded by the end of the range.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "drawing/path_parser.h"

namespace {

using namespace txio;

struct ParseCase {
    const char16_t* text;
    HRESULT result;
    std::vector<std::pair<int32_t, int32_t>> points;
    std::vector<uint16_t> segments;
};

ParsedPath Parse(const std::u16string& text, HRESULT* hr) {
    ParsedPath out;
    const auto* p = reinterpret_cast<const uint16_t*>(text.data());
    *hr = ParsePath(p, p + text.size(), &out);
    return out;
}

TEST(PathParser, Table) {
    const int32_t kMax = 2147483647;
    const int32_t kMin = -kMax - 1;
    const std::vector<ParseCase> cases = {
        {u"m 0,0 l 100,0 100,100 x e", S_OK, {{0, 0}, {100, 0}, {100, 100}}, {0x4000, 0x0002, 0x6001, 0x8000}},
        {u"M 10 20 L 30 40", S_OK, {{10, 20}, {30, 40}}, {0x4000, 0x0001, 0x8000}},
        {u"m 5,5 t 10,10 20,20", S_OK, {{5, 5}, {15, 15}, {25, 25}}, {0x4000, 0x4000, 0x4000, 0x8000}},
        {u"m 1,2 qb 1,1 2,2 3,3 4,4 e", S_OK, {{1, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {0x4000, 0xA902, 0x8000}},
        {u"at 0,0,10,10,0,0,10,10", S_OK, {{0, 0}, {10, 10}, {0, 0}, {10, 10}}, {0xA304, 0x8000}},
        {u"m 5", S_OK, {{5, 0}}, {0x4000, 0x8000}},
        {u"m 0,0 z wa 1,1,2,2,3,3,4,4",
         S_OK,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}},
         {0x4000, 0x6001, 0x8000, 0xA504, 0x8000}},
        {u"m 0,0 q 1,1", E_FAIL, {}, {}},
        {u"m 0,0 b 1,1", E_FAIL, {}, {}},
        {u"m -3,-4.9 l 1e2,2.5e1", S_OK, {{-3, -4}, {100, 25}}, {0x4000, 0x0001, 0x8000}},
        // Numbers past the 32-bit range are held at its ends.
        {u"m 1e12,-99999999999 l 1e999,-1e999", S_OK, {{kMax, kMin}, {kMax, kMin}}, {0x4000, 0x0001, 0x8000}},
        // Truncated and malformed text: a trailing two-letter prefix, separators alone, a sign alone.
        {u"m 1,1 a", E_FAIL, {}, {}},
        {u"m 1,1 w", E_FAIL, {}, {}},
        {u"m ,,;", S_OK, {{0, 0}, {0, 0}}, {0x4000, 0x4000, 0x8000}},
        {u"m -", S_OK, {{0, 0}}, {0x4000, 0x8000}},
        {u"", S_OK, {}, {0x8000}},
        {u"12 34 #", S_OK, {}, {0x8000}},
        {u"ha", S_OK, {}, {0xAC00, 0x8000}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        HRESULT hr = S_OK;
        ParsedPath out = Parse(c.text, &hr);
        EXPECT_EQ(hr, c.result);
        std::vector<std::pair<int32_t, int32_t>> points;
        for (const PointInt32& p : out.points) points.push_back({p.x, p.y});
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(out.segments, c.segments);
    }
}

// A run of one command longer than an entry can count is split into entries of the same code.
TEST(PathParser, LongRunsAreSplit) {
    std::u16string text = u"m 0,0 l";
    for (int i = 0; i < 300; ++i) text += u" 1,1";
    HRESULT hr = S_OK;
    ParsedPath out = Parse(text, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(out.points.size(), 301u);
    EXPECT_EQ(out.segments, (std::vector<uint16_t>{0x4000, 0x00FF, 0x002D, 0x8000}));
}

// Reading stops at the end of the range, whatever follows it; the locale plays no part.
TEST(PathParser, ReadsOnlyItsRange) {
    std::u16string buffer =
        u"m 5"
        u"7,9 a";
    ParsedPath out;
    const auto* p = reinterpret_cast<const uint16_t*>(buffer.data());
    ASSERT_EQ(ParsePath(p, p + 3, &out), S_OK);
    ASSERT_EQ(out.points.size(), 1u);
    EXPECT_EQ(out.points[0].x, 5);
    EXPECT_EQ(out.points[0].y, 0);
    // A trailing 'a' at the very end: no read past it.
    ASSERT_EQ(ParsePath(p + 7, p + 8, &out), E_FAIL);

    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    HRESULT hr = S_OK;
    ParsedPath comma = Parse(u"m 0.5,2", &hr);
    ASSERT_EQ(comma.points.size(), 1u);
    EXPECT_EQ(comma.points[0].y, 2);
    if (old != nullptr) std::setlocale(LC_NUMERIC, "C");
}

struct UnParseCase {
    std::vector<PointInt32> points;
    std::vector<uint16_t> segments;
    HRESULT result;
    const char16_t* text;
};

TEST(PathUnParser, Table) {
    const std::vector<UnParseCase> cases = {
        {{{0, 0}, {100, 200}}, {0x4000, 0x0001, 0x6001, 0x8000}, S_OK, u"M 0 0 L 100 200 Z "},
        // Coordinates are signed.
        {{{-1, 0}}, {0x4000}, S_OK, u"M -1 0 "},
        {{{-2147483647 - 1, 2147483647}, {-30, -4}}, {0x4000, 0x0001}, S_OK, u"M -2147483648 2147483647 L -30 -4 "},
        {{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, {0xA304}, S_OK, u"at 1 2 3 4 5 6 7 8 "},
        {{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, {0xA404}, S_OK, u"ar 1 1 2 2 3 3 4 4 ar 5 5 ar ar "},
        // A code without a word is left out and takes no points; an entry whose points ran out has its word.
        {{{1, 1}}, {0xAB00, 0xB000, 0x0002}, S_OK, u"L 1 1 L "},
        {{}, {0x4000}, E_FAIL, u""},
        {{{1, 1}}, {}, E_FAIL, u""},
    };
    for (const UnParseCase& c : cases) {
        std::u16string path;
        HRESULT hr = UnParsePath(c.points.data(), static_cast<uint32_t>(c.points.size()), c.segments.data(),
                                 static_cast<uint32_t>(c.segments.size()), &path);
        EXPECT_EQ(hr, c.result);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(path, c.text);
        }
    }
}

// What the unparser writes, the parser reads back to the same points, negative ones included.
TEST(PathUnParser, TextParsesBackToItsPoints) {
    const std::vector<PointInt32> points = {{-1, 0}, {-21600, 5}, {7, -2147483647 - 1}, {2147483647, -9}};
    const std::vector<uint16_t> segments = {0x4000, 0x0003, 0x6001, 0x8000};
    std::u16string text;
    ASSERT_EQ(UnParsePath(points.data(), uint32_t(points.size()), segments.data(), uint32_t(segments.size()), &text),
              S_OK);
    HRESULT hr = E_FAIL;
    const ParsedPath back = Parse(text, &hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(back.points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.points[i].x, points[i].x);
        EXPECT_EQ(back.points[i].y, points[i].y);
    }
}

TEST(PathParser, InterfaceRefusesNullsAndOwnsItsLists) {
    auto* parser = new CDgioPathParser();
    auto* unparser = new CDgioPathUnParser();
    std::u16string text = u"m 0,0 l 100,200 x e";
    auto* b = reinterpret_cast<USHORT*>(text.data());
    EXPECT_EQ(parser->Parse(nullptr, b), E_INVALIDARG);
    EXPECT_EQ(parser->Parse(b, nullptr), E_INVALIDARG);
    EXPECT_EQ(parser->get_Vertices(nullptr), E_INVALIDARG);
    SegmentInfoArray segs{5, reinterpret_cast<USHORT*>(b)};
    ASSERT_EQ(parser->get_SegmentInfo(&segs), S_OK);
    EXPECT_EQ(segs.count, 0u);
    EXPECT_EQ(segs.array, nullptr);
    ASSERT_EQ(parser->Parse(b, b + text.size()), S_OK);
    PointInt32Array pts{};
    ASSERT_EQ(parser->get_Vertices(&pts), S_OK);
    ASSERT_EQ(parser->get_SegmentInfo(&segs), S_OK);
    ASSERT_EQ(unparser->UnParse(&pts, &segs), S_OK);
    USHORT* path = nullptr;
    LONG size = 0;
    EXPECT_EQ(unparser->get_Path(nullptr, &size), E_INVALIDARG);
    ASSERT_EQ(unparser->get_Path(&path, &size), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(path), static_cast<size_t>(size)), u"M 0 0 L 100 200 Z ");
    EXPECT_EQ(path[size], 0);
    EXPECT_EQ(unparser->UnParse(nullptr, &segs), E_INVALIDARG);
    ASSERT_EQ(unparser->get_Path(&path, &size), S_OK);  // a refused call changes nothing
    EXPECT_EQ(size, 18);

    // A call that builds no path leaves none: the earlier text is gone.
    PointInt32Array noPoints{0, nullptr};
    EXPECT_EQ(unparser->UnParse(&noPoints, &segs), E_FAIL);
    ASSERT_EQ(unparser->get_Path(&path, &size), S_OK);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(path[0], 0);
    parser->Release();
    unparser->Release();
}

}  // namespace
