// UTF-8 text of UTF-16 units through the code-page service (WideCharToMultiByte with CP_UTF8): a
// surrogate pair becomes one four-byte character, an unpaired surrogate U+FFFD.
#ifndef TXIO_PLATFORM_WIN_UTF8_H
#define TXIO_PLATFORM_WIN_UTF8_H

#include <string>

#include "txioapi/win/kernel.h"

namespace txio {

inline std::string Utf8Of(const std::u16string& s) {
    if (s.empty()) return {};
    auto wide = reinterpret_cast<LPCWSTR>(s.data());
    const int units = static_cast<int>(s.size());
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, units, &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace txio

#endif  // TXIO_PLATFORM_WIN_UTF8_H
