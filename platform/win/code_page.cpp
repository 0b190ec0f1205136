// Code-page conversion over iconv.
//
// The pages served are UTF-8 (65001), the 8-bit default CP_ACP, which is Windows-1252 (also by its own
// number, 1252), and the code pages that documents of other programs name (their property sets): the
// other Windows pages (874, 1250-1258), the East Asian double-byte pages (932 Shift-JIS, 936 GBK, 949,
// 950 Big5, 1361 Johab, 54936 GB18030, 20932/51932 EUC-JP, 51949 EUC-KR), the Macintosh pages (10000
// Roman, 10007 Cyrillic, 10029 Central European, 10079 Icelandic), the DOS pages (437, 850, 852, 855,
// 857, 860-866, 869), KOI8-R and KOI8-U (20866, 21866), US-ASCII (20127) and ISO 8859 (28591-28599, 28603,
// 28605). Any other page (UTF-16 among them: 1200 is no multi-byte page) fails with
// ERROR_INVALID_PARAMETER, so that a caller never gets a guess.
//
// A UTF-16 character that a page lacks becomes the default character ('?' unless the caller gives one)
// and is reported through lpUsedDefaultChar, without best-fit substitution. The bytes that a single-byte
// Windows page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D in Windows-1252) decode to the C1 controls
// of the same value, as on Windows. In every other page, an invalid byte sequence becomes U+FFFD, or fails
// the call with ERROR_NO_UNICODE_TRANSLATION when MB_ERR_INVALID_CHARS is given; in UTF-8, so does an
// unpaired surrogate.
//
// The result is computed in full before anything is stored, so a buffer that is too small receives
// nothing: the call answers 0 with ERROR_INSUFFICIENT_BUFFER.
#include "txioapi/win/kernel.h"

#include <iconv.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/binary/byte_order.h"

namespace {

// How a page's bytes are read: UTF-8; a single-byte Windows page, whose undefined bytes are the C1
// controls; any other page, whose invalid sequences are errors.
enum class Kind { Invalid, Utf8, WindowsSingleByte, Other };

struct Page {
    Kind kind = Kind::Invalid;
    const char* iconvName = nullptr;
};

Page page_of(UINT codePage) {
    struct Entry {
        UINT number;
        Kind kind;
        const char* iconvName;
    };
    static const Entry kPages[] = {
        {CP_ACP, Kind::WindowsSingleByte, "WINDOWS-1252"},
        {CP_UTF8, Kind::Utf8, "UTF-8"},
        {874, Kind::WindowsSingleByte, "WINDOWS-874"},
        {1250, Kind::WindowsSingleByte, "WINDOWS-1250"},
        {1251, Kind::WindowsSingleByte, "WINDOWS-1251"},
        {1252, Kind::WindowsSingleByte, "WINDOWS-1252"},
        {1253, Kind::WindowsSingleByte, "WINDOWS-1253"},
        {1254, Kind::WindowsSingleByte, "WINDOWS-1254"},
        {1255, Kind::WindowsSingleByte, "WINDOWS-1255"},
        {1256, Kind::WindowsSingleByte, "WINDOWS-1256"},
        {1257, Kind::WindowsSingleByte, "WINDOWS-1257"},
        {1258, Kind::WindowsSingleByte, "WINDOWS-1258"},
        {932, Kind::Other, "CP932"},
        {936, Kind::Other, "CP936"},
        {949, Kind::Other, "CP949"},
        {950, Kind::Other, "CP950"},
        {1361, Kind::Other, "JOHAB"},
        {54936, Kind::Other, "GB18030"},
        {20932, Kind::Other, "EUC-JP"},
        {51932, Kind::Other, "EUC-JP"},
        {51949, Kind::Other, "EUC-KR"},
        {10000, Kind::Other, "MACINTOSH"},
        {10007, Kind::Other, "MAC-CYRILLIC"},
        {10029, Kind::Other, "MAC-CENTRALEUROPE"},
        {10079, Kind::Other, "MAC-IS"},
        {437, Kind::Other, "IBM437"},
        {850, Kind::Other, "IBM850"},
        {852, Kind::Other, "IBM852"},
        {855, Kind::Other, "IBM855"},
        {857, Kind::Other, "IBM857"},
        {860, Kind::Other, "IBM860"},
        {861, Kind::Other, "IBM861"},
        {862, Kind::Other, "IBM862"},
        {863, Kind::Other, "IBM863"},
        {864, Kind::Other, "IBM864"},
        {865, Kind::Other, "IBM865"},
        {866, Kind::Other, "IBM866"},
        {869, Kind::Other, "IBM869"},
        {20127, Kind::Other, "ASCII"},
        {20866, Kind::Other, "KOI8-R"},
        {21866, Kind::Other, "KOI8-U"},
        {28591, Kind::Other, "ISO-8859-1"},
        {28592, Kind::Other, "ISO-8859-2"},
        {28593, Kind::Other, "ISO-8859-3"},
        {28594, Kind::Other, "ISO-8859-4"},
        {28595, Kind::Other, "ISO-8859-5"},
        {28596, Kind::Other, "ISO-8859-6"},
        {28597, Kind::Other, "ISO-8859-7"},
        {28598, Kind::Other, "ISO-8859-8"},
        {28599, Kind::Other, "ISO-8859-9"},
        {28603, Kind::Other, "ISO-8859-13"},
        {28605, Kind::Other, "ISO-8859-15"},
    };
    for (const Entry& e : kPages)
        if (e.number == codePage) return {e.kind, e.iconvName};
    return {};
}

// What to do at an input position iconv cannot convert: bytes to skip and bytes to emit instead; a
// negative skip ends the conversion with a failure.
struct Substitution {
    long skip;
    std::string replacement;
};

// Appends what the converter still holds and returns it to its initial state.
bool flush(iconv_t cd, std::string& out) {
    char chunk[64];
    char* dst = chunk;
    size_t room = sizeof chunk;
    const size_t r = iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(chunk, static_cast<size_t>(dst - chunk));
    return r != static_cast<size_t>(-1);
}

// The C library loads a converter's module when the first descriptor of its pair of charsets is opened
// and unloads it with the last one; its own locks around that are invisible to a thread checker, and
// loading a module again for every call costs time. So each thread keeps one descriptor per pair, opened
// on first use, and the first descriptor of each pair in the process is kept open for good; the opens
// and closes are serialised under one lock.
std::mutex& converter_mutex() {
    static std::mutex m;
    return m;
}

class ThreadConverters {
public:
    ThreadConverters() = default;
    ThreadConverters(const ThreadConverters&) = delete;
    ThreadConverters& operator=(const ThreadConverters&) = delete;
    ~ThreadConverters() {
        std::lock_guard<std::mutex> lock(converter_mutex());
        for (auto& kv : open_) iconv_close(kv.second);
    }

    // The descriptor from one charset to the other in its initial state, or (iconv_t)-1.
    iconv_t Get(const char* from, const char* to) {
        const std::string key = std::string(from) + '>' + to;
        auto it = open_.find(key);
        if (it == open_.end()) {
            iconv_t cd = Open(key, from, to);
            if (cd == kNone) return kNone;
            it = open_.emplace(key, cd).first;
        }
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    static iconv_t Open(const std::string& key, const char* from, const char* to) {
        std::lock_guard<std::mutex> lock(converter_mutex());
        // Never closed, and kept where they stay reachable: the modules stay loaded.
        static auto* pinned = new std::map<std::string, iconv_t>();
        if (pinned->count(key) == 0) {
            iconv_t first = iconv_open(to, from);
            if (first == kNone) return kNone;
            pinned->emplace(key, first);
        }
        return iconv_open(to, from);
    }

    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    std::map<std::string, iconv_t> open_;
};

template <class OnError>
bool convert(const char* from, const char* to, const char* in, size_t inBytes, std::string& out, OnError onError) {
    thread_local ThreadConverters converters;
    iconv_t cd = converters.Get(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    char chunk[1024];
    auto* src = const_cast<char*>(in);
    size_t left = inBytes;
    bool ok = true;
    while (left > 0) {
        char* dst = chunk;
        size_t room = sizeof chunk;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(chunk, static_cast<size_t>(dst - chunk));
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno != EILSEQ && errno != EINVAL) {
            ok = false;
            break;
        }
        Substitution s = onError(static_cast<size_t>(src - in));
        if (s.skip <= 0 || static_cast<size_t>(s.skip) > left) {
            ok = false;
            break;
        }
        // What the converter holds back (a base character that a combining mark might still join) comes
        // before the replacement.
        if (!flush(cd, out)) {
            ok = false;
            break;
        }
        out += s.replacement;
        src += s.skip;
        left -= static_cast<size_t>(s.skip);
    }
    if (ok) ok = flush(cd, out);
    return ok;
}

const char kUtf8Replacement[] = "\xEF\xBF\xBD";

std::string utf16le_of(char16_t c) {
    uint8_t b[2];
    txio::le::StoreU16(b, c);
    return std::string(reinterpret_cast<const char*>(b), 2);
}

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
    const Page page = page_of(CodePage);
    if (page.kind == Kind::Invalid || lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (lpWideCharStr == nullptr && cchWideChar != 0))
        return fail(ERROR_INVALID_PARAMETER);
    size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    std::string bytes;
    bool ok = convert(page.iconvName, "UTF-16LE", lpMultiByteStr, n, bytes, [&](size_t at) -> Substitution {
        if (page.kind == Kind::WindowsSingleByte)
            return {1, utf16le_of(static_cast<unsigned char>(lpMultiByteStr[at]))};
        if (strict) return {-1, {}};
        return {1, utf16le_of(0xFFFD)};
    });
    if (!ok) return fail(strict ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INVALID_PARAMETER);
    size_t units = bytes.size() / 2;
    if (units > static_cast<size_t>(INT_MAX)) return fail(ERROR_INSUFFICIENT_BUFFER);
    if (cchWideChar == 0) return static_cast<int>(units);
    if (units > static_cast<size_t>(cchWideChar)) return fail(ERROR_INSUFFICIENT_BUFFER);
    for (size_t i = 0; i < units; ++i)
        lpWideCharStr[i] = txio::le::LoadU16(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 * i);
    return static_cast<int>(units);
}

int WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar) {
    const Page page = page_of(CodePage);
    if (page.kind == Kind::Invalid || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (lpMultiByteStr == nullptr && cbMultiByte != 0))
        return fail(ERROR_INVALID_PARAMETER);
    // UTF-8 can encode every character, so it takes no default character.
    if (page.kind == Kind::Utf8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))
        return fail(ERROR_INVALID_PARAMETER);
    size_t n = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[n] != 0) ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    std::string in;
    in.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) in += utf16le_of(lpWideCharStr[i]);
    const char defaultChar = lpDefaultChar != nullptr ? lpDefaultChar[0] : '?';
    bool usedDefault = false;
    std::string out;
    bool ok = convert("UTF-16LE", page.iconvName, in.data(), in.size(), out, [&](size_t at) -> Substitution {
        size_t unit = at / 2;
        if (page.kind == Kind::Utf8) return {2, kUtf8Replacement};
        usedDefault = true;
        // A surrogate pair is one character and becomes one default character.
        bool pair = is_high(lpWideCharStr[unit]) && unit + 1 < n && is_low(lpWideCharStr[unit + 1]);
        return {pair ? 4 : 2, std::string(1, defaultChar)};
    });
    if (!ok) return fail(ERROR_INVALID_PARAMETER);
    if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    if (out.size() > static_cast<size_t>(INT_MAX)) return fail(ERROR_INSUFFICIENT_BUFFER);
    if (cbMultiByte == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(cbMultiByte)) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(lpMultiByteStr, out.data(), out.size());
    return static_cast<int>(out.size());
}
