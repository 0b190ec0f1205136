// UTF-16 text units kept one byte a unit while every one of them lies below 0x100, and back: the story text
// keeps its pages of such units so, and the text stream holds every unit as its two bytes little-endian.
// NarrowUnits and NarrowFewUnits store the low bytes of units below 0x100; WidenUnits and
// WidenUnitsLittleEndian give each byte back as a unit. With SSE2 each works in groups of a fixed size,
// without it unit by unit.
#ifndef TXIO_PLATFORM_BINARY_UNIT_CODEC_H
#define TXIO_PLATFORM_BINARY_UNIT_CODEC_H

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txio {

// The most units NarrowFewUnits takes.
constexpr uint32_t kNarrowFewUnits = 16;

namespace unit_codec {
#if defined(__SSE2__)
// True when every 16-bit lane of v that mask covers (the two bits of its bytes in a byte mask) lies below
// 0x100.
inline bool LanesNarrow(__m128i v, int mask) {
    const __m128i high = _mm_srli_epi16(v, 8);
    return (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) & mask) == mask;
}
#endif
}  // namespace unit_codec

// Stores n <= kNarrowFewUnits units one byte each at to and answers true when every one of them lies below
// 0x100; answers false otherwise, when what was stored there does not count. Nothing is stored past
// to + n. Made for the short appends of a host, inline: the units before the last are read in two
// overlapping groups of a fixed size, and the last is read alone: a host often sets it just before the
// call (a paragraph mark at the end of a line), and a wider read over a narrower store that has not
// reached the cache waits for it.
inline bool NarrowFewUnits(uint8_t* to, const char16_t* from, uint32_t n) {
    if (n == 0) return true;
    const uint32_t m = n - 1;  // the units before the last
    const char16_t last = from[m];
#if defined(__SSE2__)
    if (m >= 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + m - 8));
        if (last > 0xFF || !unit_codec::LanesNarrow(_mm_or_si128(a, b), 0xFFFF)) return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(a, a));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + m - 8), _mm_packus_epi16(b, b));
        to[m] = static_cast<uint8_t>(last);
        return true;
    }
    if (m >= 4) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + m - 4));
        if (last > 0xFF || !unit_codec::LanesNarrow(_mm_or_si128(a, b), 0xFF)) return false;
        const uint32_t x = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
        const uint32_t y = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(b, b)));
        std::memcpy(to, &x, 4);
        std::memcpy(to + m - 4, &y, 4);
        to[m] = static_cast<uint8_t>(last);
        return true;
    }
#endif
    char16_t any = last;
    for (uint32_t i = 0; i < m; ++i) any = static_cast<char16_t>(any | from[i]);
    if (any > 0xFF) return false;
    for (uint32_t i = 0; i < n; ++i) to[i] = static_cast<uint8_t>(from[i]);
    return true;
}

// Stores the units from the start of from[0, n) that lie below 0x100 at to, one byte each, up to the first
// that does not; answers how many were stored (n when every unit lies below 0x100). Nothing is stored past
// them.
inline uint32_t NarrowUnits(uint8_t* to, const char16_t* from, uint32_t n) {
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (!unit_codec::LanesNarrow(a, 0xFFFF)) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(a, a));
    }
#endif
    for (; i < n && from[i] <= 0xFF; ++i) to[i] = static_cast<uint8_t>(from[i]);
    return i;
}

// The n bytes at from as UTF-16 units little-endian at to (2 n bytes).
inline void WidenUnitsLittleEndian(uint8_t* to, const uint8_t* from, uint32_t n) {
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * i), _mm_unpacklo_epi8(a, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * i + 16), _mm_unpackhi_epi8(a, zero));
    }
#endif
    for (; i < n; ++i) {
        to[2 * i] = from[i];
        to[2 * i + 1] = 0;
    }
}

// The n bytes at from as UTF-16 units at to, in the host's order: the bytes of WidenUnitsLittleEndian
// where the host's order is little-endian.
inline void WidenUnits(char16_t* to, const uint8_t* from, uint32_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    WidenUnitsLittleEndian(reinterpret_cast<uint8_t*>(to), from, n);
#else
    for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
#endif
}

}  // namespace txio

#endif
