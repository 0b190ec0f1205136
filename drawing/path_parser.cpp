#include "drawing/path_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace txio {

namespace {

constexpr uint16_t kNoCode = 0xBB;
constexpr uint16_t kMoveTo = 0x40;
constexpr uint16_t kEnd = 0x80;
constexpr uint16_t kEndSegment = 0x8000;

bool IsLetter(uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSpace(uint16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsSeparator(uint16_t c) { return c == ' ' || c == ',' || c == ';'; }
bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }
uint16_t Lower(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }

// A command word, lowered: at most two letters.
struct Word {
    char text[3] = {};
    bool is(const char* w) const { return text[0] == w[0] && text[1] == w[1] && (w[1] == 0 || text[2] == w[2]); }
};

struct CommandCode {
    const char* word;
    uint16_t code;
    int values;  // values per repetition
};

// The command words (either case) with their codes and value counts.
constexpr CommandCode kCommands[] = {
    {"m", 0x40, 2},  {"t", 0x40, 2},  {"l", 0x00, 2},  {"r", 0x00, 2},  {"c", 0x20, 6},  {"v", 0x20, 6},
    {"x", 0x60, 0},  {"z", 0x60, 0},  {"e", 0x80, 0},  {"ae", 0xA1, 6}, {"al", 0xA2, 6}, {"at", 0xA3, 8},
    {"ar", 0xA4, 8}, {"wa", 0xA5, 8}, {"wr", 0xA6, 8}, {"qx", 0xA7, 2}, {"qy", 0xA8, 2}, {"qb", 0xA9, 2},
    {"nf", 0xAA, 0}, {"ns", 0xAB, 0}, {"ha", 0xAC, 0}, {"hb", 0xAD, 0}, {"hc", 0xAE, 0}, {"hd", 0xAF, 0},
    {"he", 0xB0, 0}, {"hf", 0xB1, 0}, {"hg", 0xB2, 0}, {"hh", 0xB3, 0}, {"hi", 0xB4, 0},
};

const CommandCode* FindCommand(const Word& w) {
    for (const CommandCode& c : kCommands) {
        if (w.is(c.word)) return &c;
    }
    return nullptr;
}

// Values per repetition of a segment code, as the unparser consumes points.
int SegmentValueCount(uint16_t code) {
    switch (code) {
        case 0x40:
        case 0x00:
        case 0xA7:
        case 0xA8:
        case 0xA9: return 2;
        case 0x20:
        case 0xA1:
        case 0xA2: return 6;
        case 0xA3:
        case 0xA4:
        case 0xA5:
        case 0xA6: return 8;
        default: return 0;
    }
}

// The word the unparser writes for a code, or null for a code it leaves out.
const char16_t* CodeWord(uint16_t code) {
    switch (code) {
        case 0x40: return u"M";
        case 0x00: return u"L";
        case 0x20: return u"C";
        case 0x60: return u"Z";
        case 0x80: return u"E";
        case 0xAA: return u"nf";
        case 0xA1: return u"ae";
        case 0xA2: return u"al";
        case 0xA3: return u"at";
        case 0xA4: return u"ar";
        case 0xA5: return u"wa";
        case 0xA6: return u"wr";
        case 0xA7: return u"qx";
        case 0xA8: return u"qy";
        case 0xA9: return u"qb";
        default: return nullptr;
    }
}

// Reads the command word at a letter; returns the position after it.
const uint16_t* ReadPathCommandWord(const uint16_t* p, const uint16_t* end, Word* w) {
    uint16_t c = Lower(*p);
    uint16_t d = p + 1 < end ? Lower(p[1]) : 0;
    int length = 0;
    bool pair = (c == 'a' && (d == 'e' || d == 'l' || d == 'r' || d == 't')) || (c == 'n' && (d == 'f' || d == 's')) ||
                (c == 'q' && (d == 'b' || d == 'x' || d == 'y')) || (c == 'w' && (d == 'a' || d == 'r'));
    if (pair) {
        length = 2;
    } else if (c == 'a' || c == 'n' || c == 'q' || c == 'w') {
        *w = Word{};  // no word: the lookup fails
        return p + 1;
    } else if (c == 'c' || c == 'e' || c == 'l' || c == 'm' || c == 'r' || c == 't' || c == 'v' || c == 'x' ||
               c == 'z') {
        length = 1;
    } else {
        length = p + 1 < end ? 2 : 1;  // any other letter takes the character after it
    }
    *w = Word{};
    for (int i = 0; i < length && IsLetter(p[i]); ++i) w->text[i] = static_cast<char>(Lower(p[i]));
    return p + length;
}

// Truncates toward zero, holding values beyond the 32-bit range at its ends (NaN cannot arise).
int32_t ToInt32(double v) {
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A decimal number after optional white space and sign: digits with an optional fraction and exponent.
// Nothing readable leaves the position and gives 0.
double ReadDecimal(const uint16_t*& p, const uint16_t* end) {
    const uint16_t* q = p;
    while (q < end && IsSpace(*q)) ++q;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    std::string text;
    bool digits = false;
    while (q < end && IsDigit(*q)) text.push_back(static_cast<char>(*q++)), digits = true;
    if (q < end && *q == '.') {
        const uint16_t* r = q + 1;
        std::string fraction = ".";
        while (r < end && IsDigit(*r)) fraction.push_back(static_cast<char>(*r++)), digits = true;
        if (digits) {
            text += fraction;
            q = r;
        }
    }
    if (!digits) return 0.0;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const uint16_t* r = q + 1;
        std::string exponent = "e";
        if (r < end && (*r == '+' || *r == '-')) exponent.push_back(static_cast<char>(*r++));
        bool expDigits = false;
        while (r < end && IsDigit(*r)) exponent.push_back(static_cast<char>(*r++)), expDigits = true;
        if (expDigits) {
            text += exponent;
            q = r;
        }
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small in magnitude: an exponent sign tells which.
        value = text.find("e-") != std::string::npos ? 0.0 : std::numeric_limits<double>::infinity();
    }
    p = q;
    return negative ? -value : value;
}

// A number of the path text: a leading '-' negates the number read after it.
double ReadNumber(const uint16_t*& p, const uint16_t* end) {
    if (p < end && *p == '-') {
        ++p;
        return -ReadDecimal(p, end);
    }
    return ReadDecimal(p, end);
}

// Reads the numbers of one command, up to the next letter, as points.
void ReadPathNumbers(std::vector<PointInt32>& points, const uint16_t*& p, const uint16_t* end) {
    while (p < end && IsSpace(*p)) ++p;
    while (p < end && !IsLetter(*p)) {
        int32_t x = ToInt32(ReadNumber(p, end));
        if (p >= end || IsLetter(*p)) {
            points.push_back({x, 0});
            return;
        }
        while (p < end && !IsSeparator(*p)) ++p;
        if (p >= end) {
            points.push_back({x, 0});
            return;
        }
        ++p;
        if (p < end && IsLetter(*p)) {
            points.push_back({x, 0});
            return;
        }
        int32_t y = ToInt32(ReadNumber(p, end));
        points.push_back({x, y});
        if (p >= end || IsLetter(*p)) return;
        while (p < end && !IsSeparator(*p)) ++p;
        if (p >= end) return;
        ++p;
        if (p < end && IsLetter(*p)) return;
        while (p < end && IsSpace(*p)) ++p;
        if (p >= end) return;
    }
}

// Reads the arguments of a command word; answers its repetition count.
uint32_t ParsePathArguments(std::vector<PointInt32>& points, const uint16_t*& p, const uint16_t* end, const Word& w,
                            const CommandCode* command) {
    size_t before = points.size();
    ReadPathNumbers(points, p, end);
    size_t read = points.size() - before;
    // Relative commands take the last point before them as the base of all their points.
    if ((w.is("v") || w.is("t") || w.is("r")) && before > 0) {
        PointInt32 base = points[before - 1];
        for (size_t i = before; i < points.size(); ++i) {
            points[i].x = static_cast<int32_t>(static_cast<uint32_t>(points[i].x) + static_cast<uint32_t>(base.x));
            points[i].y = static_cast<int32_t>(static_cast<uint32_t>(points[i].y) + static_cast<uint32_t>(base.y));
        }
    }
    uint64_t v = command != nullptr ? static_cast<uint64_t>(command->values) : 0;
    if (w.is("qb") && v > 0) v += 2;
    if (v == 0) return w.is("x") || w.is("z") ? 1 : 0;
    // round(2 * read / v), in integers
    uint64_t count = (4 * static_cast<uint64_t>(read) + v) / (2 * v);
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

void AppendRun(std::vector<uint16_t>& segments, uint16_t code, uint32_t count) {
    // Runs past the 8-bit count go out as several entries of the same code.
    do {
        uint32_t n = count > kMaxSegmentCount ? kMaxSegmentCount : count;
        segments.push_back(static_cast<uint16_t>((code << 8) | n));
        count -= n;
    } while (count > 0);
}

void EmitPathSegment(std::vector<uint16_t>& segments, uint16_t code, uint32_t count) {
    if (code == kNoCode) return;
    if (code == kMoveTo) {
        segments.insert(segments.end(), count, static_cast<uint16_t>(kMoveTo << 8));
    } else if (code >= 0xA3 && code <= 0xA6) {
        segments.push_back(static_cast<uint16_t>((code << 8) | 4));
    } else {
        AppendRun(segments, code, count);
    }
}

// A coordinate as signed decimal text and a space: path text takes signed coordinates.
void AppendNumber(std::u16string& out, int32_t value) {
    if (value < 0) out.push_back(u'-');
    uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char16_t digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) out.push_back(digits[--n]);
    out.push_back(u' ');
}

}  // namespace

HRESULT ParsePath(const uint16_t* begin, const uint16_t* end, ParsedPath* out) {
    out->points.clear();
    out->segments.clear();
    uint16_t pendingCode = kNoCode;
    uint32_t pendingCount = 0;
    bool waSeen = false;
    Word previous;
    const uint16_t* p = begin;
    while (p < end) {
        if (!IsLetter(*p)) {
            ++p;
            continue;
        }
        Word w;
        p = ReadPathCommandWord(p, end, &w);
        const CommandCode* command = FindCommand(w);
        uint32_t count = ParsePathArguments(out->points, p, end, w, command);
        if (command == nullptr) {
            out->points.clear();
            out->segments.clear();
            return E_FAIL;
        }
        if (w.is("wa")) waSeen = true;
        EmitPathSegment(out->segments, pendingCode, pendingCount);
        // After a close, an arc to clockwise starts a new path: the old one gets its end.
        if (previous.is("z") && waSeen) {
            out->segments.push_back(kEndSegment);
            previous = Word{};
            previous.text[0] = 'e';
            waSeen = false;
        }
        pendingCount = count;
        pendingCode = command->code;
        previous = w;
    }
    EmitPathSegment(out->segments, pendingCode, pendingCount);
    if (pendingCode != kEnd) out->segments.push_back(kEndSegment);
    return S_OK;
}

HRESULT UnParsePath(const PointInt32* points, uint32_t pointCount, const uint16_t* segments, uint32_t segmentCount,
                    std::u16string* path) {
    // A call that builds no path leaves none: the text of an earlier call is not this one's.
    path->clear();
    if (pointCount == 0 || segmentCount == 0) return E_FAIL;
    uint32_t next = 0;
    for (uint32_t i = 0; i < segmentCount; ++i) {
        uint16_t s = segments[i];
        uint16_t code = static_cast<uint16_t>(s >> 8);
        const char16_t* word = CodeWord(code);
        if (word == nullptr) continue;
        uint32_t repeat = (s & 0xFF) == 0 ? 1 : (s & 0xFF);
        if (code == 0xA5 || code == 0xA3) repeat = 1;  // "wa" and "at"
        if (code == kEnd) continue;                    // "E" writes nothing
        int values = SegmentValueCount(code);
        for (uint32_t r = 0; r < repeat; ++r) {
            path->append(word);
            path->push_back(u' ');
            for (int k = 0; k < values / 2 && next < pointCount; ++k, ++next) {
                AppendNumber(*path, points[next].x);
                AppendNumber(*path, points[next].y);
            }
        }
    }
    return S_OK;
}

HRESULT CDgioPathParser::Parse(USHORT* pStart, USHORT* pEnd) {
    if (pStart == nullptr || pEnd == nullptr) return E_INVALIDARG;
    if (pEnd < pStart) return E_INVALIDARG;
    return ParsePath(pStart, pEnd, &path_);
}

HRESULT CDgioPathParser::get_SegmentInfo(SegmentInfoArray* out) {
    if (out == nullptr) return E_INVALIDARG;
    out->count = static_cast<UINT>(path_.segments.size());
    out->array = path_.segments.empty() ? nullptr : path_.segments.data();
    return S_OK;
}

HRESULT CDgioPathParser::get_Vertices(PointInt32Array* out) {
    if (out == nullptr) return E_INVALIDARG;
    out->count = static_cast<UINT>(path_.points.size());
    out->array = path_.points.empty() ? nullptr : path_.points.data();
    return S_OK;
}

HRESULT CDgioPathUnParser::UnParse(PointInt32Array* rgVerticie, SegmentInfoArray* rgSegmentInfo) {
    if (rgVerticie == nullptr || rgSegmentInfo == nullptr) return E_INVALIDARG;
    if ((rgVerticie->count != 0 && rgVerticie->array == nullptr) ||
        (rgSegmentInfo->count != 0 && rgSegmentInfo->array == nullptr)) {
        return E_INVALIDARG;
    }
    return UnParsePath(rgVerticie->array, rgVerticie->count, rgSegmentInfo->array, rgSegmentInfo->count, &path_);
}

HRESULT CDgioPathUnParser::get_Path(USHORT** ppPath, LONG* pSize) {
    if (ppPath == nullptr || pSize == nullptr) return E_INVALIDARG;
    static_assert(sizeof(char16_t) == sizeof(USHORT), "UTF-16 units are 16-bit");
    *ppPath = reinterpret_cast<USHORT*>(path_.data());
    *pSize = static_cast<LONG>(path_.size());
    return S_OK;
}

}  // namespace txio
