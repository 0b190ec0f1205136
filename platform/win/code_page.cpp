// Code-page conversion over iconv.
//
// Two code pages are served: UTF-8 (65001) and the 8-bit default CP_ACP, which is Windows-1252 (also
// accepted by its own number, 1252). Windows-1252 is the default code page of the Western European
// Windows installations the documents are exchanged with; a UTF-16 character it lacks becomes the default
// character ('?' unless the caller gives one) and is reported through lpUsedDefaultChar, without
// best-fit substitution. Its five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 controls
// of the same value, as on Windows. In UTF-8, an unpaired surrogate or an invalid byte becomes U+FFFD, or
// fails the call with ERROR_NO_UNICODE_TRANSLATION when MB_ERR_INVALID_CHARS is given.
//
// The result is computed in full before anything is stored, so a buffer that is too small receives
// nothing: the call answers 0 with ERROR_INSUFFICIENT_BUFFER.
#include "txioapi/win/kernel.h"

#include <iconv.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/binary/byte_order.h"

namespace {

enum class Page { Invalid, Ansi, Utf8 };

Page page_of(UINT codePage) {
    if (codePage == CP_ACP || codePage == 1252) return Page::Ansi;
    if (codePage == CP_UTF8) return Page::Utf8;
    return Page::Invalid;
}

const char* iconv_name(Page p) { return p == Page::Utf8 ? "UTF-8" : "WINDOWS-1252"; }

// What to do at an input position iconv cannot convert: bytes to skip and bytes to emit instead; a
// negative skip ends the conversion with a failure.
struct Substitution {
    long skip;
    std::string replacement;
};

template <class OnError>
bool convert(const char* from, const char* to, const char* in, size_t inBytes, std::string& out, OnError onError) {
    iconv_t cd = iconv_open(to, from);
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
        out += s.replacement;
        src += s.skip;
        left -= static_cast<size_t>(s.skip);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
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
    Page page = page_of(CodePage);
    if (page == Page::Invalid || lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (lpWideCharStr == nullptr && cchWideChar != 0))
        return fail(ERROR_INVALID_PARAMETER);
    size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    std::string bytes;
    bool ok = convert(iconv_name(page), "UTF-16LE", lpMultiByteStr, n, bytes, [&](size_t at) -> Substitution {
        if (page == Page::Ansi) return {1, utf16le_of(static_cast<unsigned char>(lpMultiByteStr[at]))};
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
    Page page = page_of(CodePage);
    if (page == Page::Invalid || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (lpMultiByteStr == nullptr && cbMultiByte != 0))
        return fail(ERROR_INVALID_PARAMETER);
    // UTF-8 can encode every character, so it takes no default character.
    if (page == Page::Utf8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))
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
    bool ok = convert("UTF-16LE", iconv_name(page), in.data(), in.size(), out, [&](size_t at) -> Substitution {
        size_t unit = at / 2;
        if (page == Page::Utf8) return {2, kUtf8Replacement};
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
