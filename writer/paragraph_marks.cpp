#include "writer/paragraph_marks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txio {

namespace {

constexpr WCHAR kParagraphEnd = 0x0D;
constexpr WCHAR kCellMark = 0x07;

bool IsMark(WCHAR unit) { return unit == kParagraphEnd || unit == kCellMark; }

#if defined(__SSE2__)
// One bit for each of the sixteen units from units on that lies below 0x0E (bit 2 k for unit k).
inline uint32_t UnitsBelowShiftOut(const WCHAR* units) {
    // A saturating subtraction of 0x0D leaves zero exactly for the units up to 0x0D, whatever the top bit.
    const __m128i limit = _mm_set1_epi16(0x0D);
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)), limit);
    const __m128i b = _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8)), limit);
    const uint32_t low = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, zero)));
    const uint32_t high = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(b, zero)));
    return (low | high << 16) & 0x55555555u;
}
#else
// Whether any of the four 16-bit lanes of v holds a unit below 0x0E, where both marks lie: exact for
// a limit up to 0x8000, so a group without such a unit is passed with one test.
inline bool AnyUnitBelowShiftOut(uint64_t v) { return ((v - 0x000E000E000E000Eull) & ~v & 0x8000800080008000ull) != 0; }
#endif
static_assert(kParagraphEnd < 0x0E && kCellMark < 0x0E, "the group test passes over both marks only below 0x0E");

}  // namespace

void AppendParagraphMarks(const WCHAR* units, uint32_t n, uint32_t base, std::vector<uint32_t>& ends) {
    uint32_t i = 0;
#if defined(__SSE2__)
    // Most groups hold no control character and are passed with one test, and in the others only the
    // units below 0x0E are looked at.
    for (; i + 16 <= n; i += 16)
        for (uint32_t m = UnitsBelowShiftOut(units + i); m != 0; m &= m - 1) {
            const uint32_t k = i + static_cast<uint32_t>(__builtin_ctz(m)) / 2;
            if (IsMark(units[k])) ends.push_back(base + k);
        }
#else
    for (; i + 8 <= n; i += 8) {
        uint64_t group[2];
        std::memcpy(group, units + i, sizeof group);
        if (!AnyUnitBelowShiftOut(group[0]) && !AnyUnitBelowShiftOut(group[1])) continue;
        for (uint32_t k = i; k < i + 8; ++k)
            if (IsMark(units[k])) ends.push_back(base + k);
    }
#endif
    for (; i < n; ++i)
        if (IsMark(units[i])) ends.push_back(base + i);
}

void AppendParagraphMarks(const uint8_t* units, uint32_t n, uint32_t base, std::vector<uint32_t>& ends) {
    uint32_t i = 0;
#if defined(__SSE2__)
    // Sixteen units at a time, each compared with both marks; most groups hold neither.
    const __m128i end = _mm_set1_epi8(static_cast<char>(kParagraphEnd));
    const __m128i cell = _mm_set1_epi8(static_cast<char>(kCellMark));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        for (uint32_t m = static_cast<uint32_t>(
                 _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, end), _mm_cmpeq_epi8(a, cell))));
             m != 0; m &= m - 1)
            ends.push_back(base + i + static_cast<uint32_t>(__builtin_ctz(m)));
    }
#endif
    for (; i < n; ++i)
        if (IsMark(units[i])) ends.push_back(base + i);
}

}  // namespace txio
