// The unit codec against a unit-by-unit reading of the same text: every length up to 40 (around the
// groups of 4, 8 and 16 the codec works in), a unit of two bytes at each position, sources and targets at
// every offset from a 16-byte boundary, and no byte stored outside what the call answers for.
#include "platform/binary/unit_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

using namespace txio;
using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

constexpr uint32_t kMaxUnits = 40;
constexpr uint8_t kGuard = 0xA5;

// The units below 0x100 of a text: all 0xFF (the highest that stays one byte), or a mix of low and high
// bytes that tells each position from its neighbours.
uint8_t LowUnit(bool allFF, uint32_t i) { return allFF ? 0xFF : static_cast<uint8_t>(i * 0x35 + 0x80); }

// Succeeds when [begin, end) holds the units of LowUnit from its start up to stored, and target holds
// guard everywhere else.
template <class T>
AssertionResult StoredAlone(const T* target, const T* targetEnd, const T* begin, uint32_t stored, bool allFF, T guard,
                            uint32_t step = 1) {
    for (const T* p = target; p < targetEnd; ++p) {
        const uint32_t at = static_cast<uint32_t>(p - begin);
        const bool inside = p >= begin && at < stored * step;
        const T want = !inside ? guard : at % step == 0 ? LowUnit(allFF, at / step) : 0;
        if (*p != want)
            return AssertionFailure() << (inside ? "unit byte " : "outside, at ") << (p - begin) << ": " << int(*p)
                                      << " where " << int(want) << " belongs";
    }
    return AssertionSuccess();
}

TEST(UnitCodec, NarrowStopsAtTheFirstUnitOfTwoBytes) {
    alignas(16) char16_t source[kMaxUnits + 16];
    alignas(16) uint8_t target[kMaxUnits + 32];
    for (bool allFF : {true, false}) {
        for (uint32_t offset = 0; offset < 8; ++offset) {
            for (uint32_t n = 0; n <= kMaxUnits; ++n) {
                // wideAt == n: every unit lies below 0x100.
                for (uint32_t wideAt = 0; wideAt <= n; ++wideAt) {
                    for (char16_t wide : {char16_t(0x100), char16_t(0x8000), char16_t(0xFFFF)}) {
                        char16_t* from = source + offset;
                        for (uint32_t i = 0; i < n; ++i) from[i] = i == wideAt ? wide : LowUnit(allFF, i);
                        uint8_t* to = target + offset;
                        const auto where = [&] {
                            return testing::Message()
                                   << "n " << n << ", unit " << std::hex << int(wide) << std::dec << " at " << wideAt
                                   << ", offset " << offset << (allFF ? ", 0xFF" : ", mixed");
                        };

                        std::fill(std::begin(target), std::end(target), kGuard);
                        const uint32_t stored = NarrowUnits(to, from, n);
                        ASSERT_EQ(stored, wideAt) << where();
                        ASSERT_TRUE(StoredAlone<uint8_t>(target, std::end(target), to, stored, allFF, kGuard))
                            << where();

                        if (n > kNarrowFewUnits) continue;
                        std::fill(std::begin(target), std::end(target), kGuard);
                        const bool narrow = NarrowFewUnits(to, from, n);
                        ASSERT_EQ(narrow, wideAt == n) << where() << ", NarrowFewUnits";
                        // Refused, it may have stored anything inside the n bytes, but nothing outside them.
                        if (!narrow) std::fill(to, to + n, kGuard);
                        ASSERT_TRUE(StoredAlone<uint8_t>(target, std::end(target), to, narrow ? n : 0, allFF, kGuard))
                            << where() << ", NarrowFewUnits";
                    }
                }
            }
        }
    }
}

TEST(UnitCodec, WidenGivesEveryByteBackAsAUnit) {
    alignas(16) uint8_t source[kMaxUnits + 16];
    alignas(16) uint8_t bytes[2 * kMaxUnits + 32];
    alignas(16) char16_t wide[kMaxUnits + 16];
    for (bool allFF : {true, false}) {
        for (uint32_t offset = 0; offset < 16; ++offset) {
            for (uint32_t n = 0; n <= kMaxUnits; ++n) {
                const uint8_t* from = source + offset;
                for (uint32_t i = 0; i < n; ++i) source[offset + i] = LowUnit(allFF, i);
                const auto where = [&] {
                    return testing::Message() << "n " << n << ", offset " << offset << (allFF ? ", 0xFF" : ", mixed");
                };
                // Little-endian bytes at a target of any byte offset, the source's or another.
                for (uint32_t at : {offset, (offset + 1) % 16, (offset + 7) % 16}) {
                    std::fill(std::begin(bytes), std::end(bytes), kGuard);
                    WidenUnitsLittleEndian(bytes + at, from, n);
                    ASSERT_TRUE(StoredAlone<uint8_t>(bytes, std::end(bytes), bytes + at, n, allFF, kGuard, 2))
                        << where() << ", target " << at;
                }
                // Units in the host's order.
                const uint32_t at = offset % 8;
                std::fill(std::begin(wide), std::end(wide), char16_t(0xA5A5));
                WidenUnits(wide + at, from, n);
                ASSERT_TRUE(StoredAlone<char16_t>(wide, std::end(wide), wide + at, n, allFF, char16_t(0xA5A5)))
                    << where() << ", WidenUnits";
            }
        }
    }
}

}  // namespace
