// Copies of text between UTF-16 and the 8-bit default code page (CP_ACP, Windows-1252; characters that
// it lacks become '?'). A negative count means the text ends at its terminator. Every copy is
// terminated, and its length (units or bytes) excludes the terminator. Null text, or a failed
// conversion or allocation, gives a null result with length 0.
#include <cstdlib>
#include <cstring>

#include "platform/ufx/ufx12.h"

WCHAR* _Xu2_allocFromMBS(int count, const char* mbs, int* outLength) {
    if (outLength != nullptr) *outLength = 0;
    if (mbs == nullptr) return nullptr;
    size_t n = count < 0 ? std::strlen(mbs) : static_cast<size_t>(count);
    if (n > 0x3FFFFFFF) return nullptr;
    int units = n == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, mbs, static_cast<int>(n), nullptr, 0);
    if (n != 0 && units <= 0) return nullptr;
    auto* out = static_cast<WCHAR*>(std::malloc((static_cast<size_t>(units) + 1) * sizeof(WCHAR)));
    if (out == nullptr) return nullptr;
    if (units != 0) MultiByteToWideChar(CP_ACP, 0, mbs, static_cast<int>(n), out, units);
    out[units] = 0;
    if (outLength != nullptr) *outLength = units;
    return out;
}

void _Xu2_free(WCHAR* text) { std::free(text); }

char* _Xu2_allocMBS(const WCHAR* text, int count, int* outBytes) {
    if (outBytes != nullptr) *outBytes = 0;
    if (text == nullptr) return nullptr;
    size_t n = 0;
    if (count < 0)
        while (text[n] != 0) ++n;
    else
        n = static_cast<size_t>(count);
    if (n > 0x3FFFFFFF) return nullptr;
    int bytes = n == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (n != 0 && bytes <= 0) return nullptr;
    auto* out = static_cast<char*>(std::malloc(static_cast<size_t>(bytes) + 1));
    if (out == nullptr) return nullptr;
    if (bytes != 0) WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), out, bytes, nullptr, nullptr);
    out[bytes] = 0;
    if (outBytes != nullptr) *outBytes = bytes;
    return out;
}

void _Xu2_freeMBS(char* text) { std::free(text); }
