// Helpers of the encryption tests: bytes from hex text, and a plain RC4 of the tests' own to compare key
// streams with.
#ifndef TXIO_TESTS_PLATFORM_CRYPTO_KNOWN_ANSWERS_H
#define TXIO_TESTS_PLATFORM_CRYPTO_KNOWN_ANSWERS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace txio_test {

using Bytes = std::vector<uint8_t>;

// Spaces between the pairs of digits are skipped, so that tests can group the bytes by field.
inline Bytes Hex(const char* hex) {
    Bytes out;
    for (size_t i = 0; hex[i] && hex[i + 1];) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

inline Bytes Rc4Stream(const Bytes& key, size_t n) {
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 255;
        std::swap(s[i], s[j]);
    }
    Bytes out;
    for (size_t k = 0, i = 0, j = 0; k < n; ++k) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        out.push_back(s[(s[i] + s[j]) & 255]);
    }
    return out;
}

// The UTF-16LE bytes of a password.
inline Bytes Utf16Bytes(const char16_t* text) {
    Bytes out;
    for (; *text; ++text) {
        out.push_back(static_cast<uint8_t>(*text));
        out.push_back(static_cast<uint8_t>(*text >> 8));
    }
    return out;
}

}  // namespace txio_test

#endif
