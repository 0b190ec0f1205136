// The sprm catalogue and the sprm iterator: every operand form measured from literal bytes, the walk's stop
// at a cut tail, and every row of the catalogue walked by the form it names.
#include "model/format/sprm_iterator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "facades/format/sprm_tables.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

struct Expected {
    uint16_t code;
    uint32_t at, length, operandAt, operandLength;
};

struct WalkCase {
    const char* name;
    Bytes bytes;
    uint32_t from;
    std::vector<Expected> sprms;
    uint32_t stop;  // position() once Next has returned false
};

TEST(SprmIterator, MeasuresEveryOperandFormAndStopsAtACutTail) {
    const WalkCase cases[] = {
        {"empty list", {}, 0, {}, 0},
        {"one byte", {0x35 /* half a code */}, 0, {}, 0},
        {"byte",
         {0x35, 0x08,  // sprmCFBold (spra 0)
          0x01},       // operand
         0,
         {{0x0835, 0, 3, 2, 1}},
         3},
        {"word, long and three bytes",
         {0x43, 0x4A, 0x15, 0x00,         // sprmCHps (spra 2), 21
          0x70, 0x68, 1, 2, 3, 4,         // sprmCCv (spra 3), a COLORREF
          0x03, 0xF2, 0x01, 0xE0, 0x10},  // sprmSDxaColWidth (spra 7), {column 1, width 0x10E0}
         0,
         {{0x4A43, 0, 4, 2, 2}, {0x6870, 4, 6, 6, 4}, {0xF203, 10, 5, 12, 3}},
         15},
        {"count byte",
         {0xFF, 0xC5,  // sprmPPrivate (spra 6)
          0x01,        // count 1
          0x00},       // sub-type 0
         0,
         {{0xC5FF, 0, 4, 3, 1}},
         4},
        {"table definition",
         {0x08, 0xD6,  // sprmTDefTable
          0x03, 0x00,  // 16-bit count 3: two bytes follow
          0xAA, 0xBB},
         0,
         {{0xD608, 0, 6, 4, 2}},
         6},
        {"tab change with count 255",
         {0x15, 0xC6,  // sprmPChgTabs
          0xFF,        // count 255: the operand's own counts give its length
          0x01,        // one deletion
          1, 2, 3, 4,  // its position and tolerance
          0x01,        // one addition
          5, 6, 7},    // its position and descriptor
         0,
         {{0xC615, 0, 12, 3, 9}},
         12},
        {"tab change with a plain count",
         {0x15, 0xC6,   // sprmPChgTabs
          0x02,         // count 2
          0x00, 0x00},  // no deletions, no additions
         0,
         {{0xC615, 0, 5, 3, 2}},
         5},
        {"from behind a style index",
         {0x05, 0x00,         // istd 5
          0x0A, 0x26, 0x01},  // sprmPIlvl 1
         2,
         {{0x260A, 2, 3, 4, 1}},
         5},
        {"cut operand",
         {0x35, 0x08, 0x01,  // sprmCFBold 1
          0x43, 0x4A,        // sprmCHps
          0x18},             // one byte of its two
         0,
         {{0x0835, 0, 3, 2, 1}},
         3},
        {"cut count", {0xFF, 0xC5 /* sprmPPrivate */, 0x05 /* count 5 */, 0x02}, 0, {}, 0},
        {"missing count", {0xFF, 0xC5 /* sprmPPrivate, no count byte */}, 0, {}, 0},
        {"cut 16-bit count", {0x08, 0xD6 /* sprmTDefTable */, 0x03 /* low byte only */}, 0, {}, 0},
        {"16-bit count of zero", {0x08, 0xD6 /* sprmTDefTable */, 0x00, 0x00 /* counts not even itself */}, 0, {}, 0},
        {"cut tab change",
         {0x15, 0xC6,   // sprmPChgTabs
          0xFF,         // count 255
          0x02,         // two deletions
          1, 2, 3, 4},  // of their eight bytes, four, and no addition count
         0,
         {},
         0},
        {"tab change without its deletion count", {0x15, 0xC6 /* sprmPChgTabs */, 0xFF /* count 255 */}, 0, {}, 0},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        SprmIterator it(c.bytes.data(), uint32_t(c.bytes.size()), c.from);
        SprmRef sprm;
        size_t i = 0;
        while (it.Next(sprm)) {
            ASSERT_LT(i, c.sprms.size());
            const Expected& e = c.sprms[i++];
            EXPECT_EQ(sprm.code, e.code);
            EXPECT_EQ(sprm.at, e.at);
            EXPECT_EQ(sprm.length, e.length);
            EXPECT_EQ(sprm.operand, c.bytes.data() + e.operandAt);
            EXPECT_EQ(sprm.operandLength, e.operandLength);
        }
        EXPECT_EQ(i, c.sprms.size());
        EXPECT_EQ(it.position(), c.stop);
        EXPECT_FALSE(it.Next(sprm)) << "the walk stays stopped";
    }
}

// A code outside the catalogue is measured by its spra bits alone; a counted code by its count byte.
TEST(SprmIterator, CodesOutsideTheCatalogueFollowTheSpra) {
    const uint32_t lengthBySpra[8] = {3, 3, 4, 6, 4, 4, 5 /* code, count 2, two bytes */, 5};
    for (uint16_t spra = 0; spra < 8; ++spra) {
        const uint16_t code = static_cast<uint16_t>(spra << 13 | 0x0123);
        const Bytes bytes = {uint8_t(code), uint8_t(code >> 8), 0x02 /* operand, or count 2 */, 0, 0, 0, 0};
        SprmRef sprm;
        ASSERT_TRUE(ReadSprm(bytes.data(), uint32_t(bytes.size()), sprm)) << spra;
        EXPECT_EQ(sprm.length, lengthBySpra[spra]) << spra;
    }
}

// Every row, given an operand of its form, is walked as one sprm of the row's code and of that length;
// names are unique (codes are: a repeated one does not compile).
TEST(SprmCatalogue, EveryRowIsWalkedByItsOperandForm) {
    Bytes list;
    std::vector<uint32_t> lengths;
    std::set<std::string> names;
    for (const SprmInfo& row : kSprmCatalogue) {
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name;
        EXPECT_EQ(row.name.substr(0, 4), "sprm");
        const size_t start = list.size();
        list.push_back(uint8_t(row.code));
        list.push_back(uint8_t(row.code >> 8));
        switch (row.operand) {
            case SprmOperandForm::kCounted: list.insert(list.end(), {2, 0xA1, 0xA2}); break;
            case SprmOperandForm::kTableCounted: list.insert(list.end(), {3, 0, 0xA1, 0xA2}); break;
            case SprmOperandForm::kTabChange: list.insert(list.end(), {0xFF, 0, 1, 0xA1, 0xA2, 0xA3}); break;
            default: list.insert(list.end(), size_t(FixedOperandSize(row.operand)), 0xA0); break;
        }
        lengths.push_back(uint32_t(list.size() - start));
    }
    SprmIterator it(list.data(), uint32_t(list.size()));
    SprmRef sprm;
    size_t i = 0;
    for (; it.Next(sprm); ++i) {
        ASSERT_LT(i, std::size(kSprmCatalogue));
        EXPECT_EQ(sprm.code, kSprmCatalogue[i].code) << kSprmCatalogue[i].name;
        EXPECT_EQ(sprm.length, lengths[i]) << kSprmCatalogue[i].name;
    }
    EXPECT_EQ(i, std::size(kSprmCatalogue));
    EXPECT_EQ(it.position(), list.size());
}

// The setters' tables name catalogue rows of the group of their format (the frame's are paragraph sprms).
TEST(SprmCatalogue, SetterTablesNameRowsOfTheirGroup) {
    const auto check = [](const auto& table, SprmGroup group, const char* format) {
        for (const SprmRow& row : table) {
            for (uint16_t code : {row.code, row.code2}) {
                if (code == 0) continue;
                bool found = false;
                for (const SprmInfo& info : kSprmCatalogue) found = found || info.code == code;
                EXPECT_TRUE(found) << format << " " << row.setter;
                EXPECT_EQ(SprmGroupOf(code), group) << format << " " << row.setter;
            }
        }
    };
    check(kSpanSprms, SprmGroup::kCharacter, "span");
    check(kParagraphSprms, SprmGroup::kParagraph, "paragraph");
    check(kFrameSprms, SprmGroup::kParagraph, "frame");
    check(kSectionSprms, SprmGroup::kSection, "section");
}

}  // namespace
}  // namespace txio
