// Fields of fixed records: bit fields read back what was written, writes stay inside their bits, signed
// fields extend their sign, and the tables that describe records are checked for fields that leave the
// record or their unit.
#include "platform/binary/record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace txio;

TEST(RecordField, WritesOnlyItsBitsAndReadsThemBack) {
    const struct {
        RecordField field;
        uint32_t written;
        uint32_t read;  // what comes back: cut to the width, sign-extended when signed
        Bytes bytes;    // the record of 6 bytes, all 0xFF before the write
    } cases[] = {
        {{"byte", 1, 1}, 0x1234, 0x34, {0xFF, 0x34, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"word", 0, 2}, 0xA5EC, 0xA5EC, {0xEC, 0xA5, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"dword", 2, 4}, 0x00172A27, 0x00172A27, {0xFF, 0xFF, 0x27, 0x2A, 0x17, 0x00}},
        {{"bit 0 of a word", 0, 2, 0, 1}, 0, 0, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"bit 15 of a word", 0, 2, 15, 1}, 0, 0, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"12 bits from bit 4", 0, 2, 4, 12}, 0x1FFE, 0xFFE, {0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"3 bits from bit 4 of a byte", 3, 1, 4, 3}, 2, 2, {0xFF, 0xFF, 0xFF, 0xAF, 0xFF, 0xFF}},
        {{"signed word", 4, 2, 0, 16, true}, 0xFFFFFFFE, 0xFFFFFFFE, {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF}},
        {{"signed 4 bits", 0, 1, 2, 4, true}, 0x8, 0xFFFFFFF8, {0xE3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"signed 4 bits, positive", 0, 1, 2, 4, true}, 0x7, 0x7, {0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{"signed dword", 0, 4, 0, 32, true}, 0x80000000u, 0x80000000u, {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        FixedRecord<6> r;
        for (uint8_t& b : r.bytes) b = 0xFF;
        r.Set(c.field, c.written);
        EXPECT_EQ(Bytes(r.bytes, r.bytes + 6), c.bytes) << c.field.name;
        EXPECT_EQ(r.Get(c.field), c.read) << c.field.name;
    }
}

TEST(RecordField, FillClearsThenAppliesTheTableInOrder) {
    constexpr RecordField kWord{"word", 0, 2};
    constexpr RecordField kLowBit{"low bit", 0, 2, 0, 1};
    constexpr RecordField kTail{"tail", 2, 2};
    constexpr FieldValue kValues[] = {{kWord, 0x5014}, {kLowBit, 1}, {kTail, 0x0102}};
    static_assert(FieldsFit(kValues, 4));
    FixedRecord<6> r;
    for (uint8_t& b : r.bytes) b = 0xAA;
    r.Fill(kValues);
    EXPECT_EQ(Bytes(r.bytes, r.bytes + 6), (Bytes{0x15, 0x50, 0x02, 0x01, 0x00, 0x00}));
}

TEST(RecordField, TablesWithAFieldOutsideTheRecordOrItsUnitDoNotFit) {
    constexpr RecordField kFits[] = {{"a", 0, 4}, {"b", 4, 2, 15, 1}, {"c", 6, 1, 0, 8}};
    static_assert(FieldsFit(kFits, 7));
    static_assert(!FieldsFit(kFits, 6), "c ends at byte 7");
    constexpr RecordField kPastUnit[] = {{"bits past the word", 0, 2, 12, 8}};
    static_assert(!FieldsFit(kPastUnit, 8));
    constexpr RecordField kOddUnit[] = {{"three-byte unit", 0, 3}};
    static_assert(!FieldsFit(kOddUnit, 8));
    constexpr RecordField kNoBits[] = {{"zero-width unit", 0, 0}};
    static_assert(!FieldsFit(kNoBits, 8));
    SUCCEED();
}

}  // namespace
