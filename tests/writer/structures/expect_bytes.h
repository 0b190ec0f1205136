// Little-endian pieces of an expected saved structure, for the byte-for-byte tests of the writers.
#ifndef TXIO_TESTS_WRITER_STRUCTURES_EXPECT_BYTES_H
#define TXIO_TESTS_WRITER_STRUCTURES_EXPECT_BYTES_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace txio {

struct Expect {
    std::vector<uint8_t> b;
    Expect& U16(uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    Expect& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Expect& Cps(std::initializer_list<uint32_t> cps) {
        for (uint32_t cp : cps) U32(cp);
        return *this;
    }
    Expect& Raw(const std::vector<uint8_t>& bytes) {
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // An STTB string: the count of units, the units.
    Expect& Str(const std::u16string& s) {
        U16(uint32_t(s.size()));
        for (char16_t c : s) U16(c);
        return *this;
    }
    // An Xstz: the string and a 16-bit 0.
    Expect& Xstz(const std::u16string& s) { return Str(s).U16(0); }
    Expect& Zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

}  // namespace txio

#endif
