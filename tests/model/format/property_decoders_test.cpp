// The value decoders and the character, paragraph and section decoders over literal lists: every store
// rule, toggles against the record and against a base, the last sprm winning, the list-level rule, and
// lists that are cut, zero-length or name fields beyond the record.
#include <gtest/gtest.h>

#include <vector>

#include "model/document_model.h"
#include "model/format/chp_record.h"
#include "model/format/pap_record.h"
#include "model/format/sep_record.h"
#include "model/lists/list_table.h"
#include "tests/facades/format/format_test_support.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

ChpRecord Chp(const Bytes& list, const ChpRecord* base = nullptr) {
    ChpRecord rec;
    DecodeChpx(list.data(), uint32_t(list.size()), rec, base);
    return rec;
}
PapRecord Pap(const Bytes& list, const PapRecord* base = nullptr, const ListTable* lists = nullptr) {
    PapRecord rec;
    DecodePapx(list.data(), uint32_t(list.size()), rec, lists, base);
    return rec;
}
SepRecord Sep(const Bytes& list) {
    SepRecord rec;
    DecodeSepx(list.data(), uint32_t(list.size()), rec);
    return rec;
}

TEST(ValueDecoders, ReverseTheEncoders) {
    EXPECT_EQ(IcoToColorRef(0), 0xFF000000u);
    EXPECT_EQ(IcoToColorRef(6), 0x0000FFu);
    EXPECT_EQ(IcoToColorRef(16), 0xC0C0C0u);
    EXPECT_EQ(IcoToColorRef(17), 0xFFFFFFFFu);
    for (uint32_t ico = 1; ico <= 16; ++ico) EXPECT_EQ(IcoFromColor(IcoToColorRef(ico)), ico);

    // BRC80 08 02 06 26: width 8, type 2, ico 6, dptSpace 6 with fShadow.
    const Brc brc = Brc80ToBrc(0x26060208);
    EXPECT_EQ(brc.cv, 0x0000FFu);
    const BorderValue b = BrcToBorder(brc);
    EXPECT_EQ(b.dptLineWidth, 8u);
    EXPECT_EQ(b.borderType, 2u);
    EXPECT_EQ(b.dptSpace, 6u);
    EXPECT_EQ(b.fShadow, 1);
    EXPECT_EQ(b.fFrame, 0);
    EXPECT_EQ(Brc80ToBrc(0xFFFFFFFF).second(), 0x007FFFFFu);
    const uint8_t brc80[4] = {1, 2, 3, 0xFF};
    EXPECT_EQ(DecodeBrc80(brc80), 0x7F030201u);

    // A border and a shading through their encoders and back.
    const BorderValue border{3, 0x123456, 12, 4, 1, 1};
    const auto bytes = EncodeBrc(border).bytes();
    const BorderValue back = BrcToBorder(DecodeBrc(bytes.data()));
    EXPECT_EQ(back.borderType, 3u);
    EXPECT_EQ(back.crFore, 0x123456u);
    EXPECT_EQ(back.dptLineWidth, 12u);
    EXPECT_EQ(back.dptSpace, 4u);
    EXPECT_EQ(back.fShadow, 1);
    EXPECT_EQ(back.fFrame, 1);
    const Shd shd = ShdFromShading({0x010203, 0xFF000000, 14});
    const Shd shdBack = DecodeShd(shd.bytes().data());
    EXPECT_EQ(shdBack.cvFore, 0x010203u);
    EXPECT_EQ(shdBack.cvBack, 0xFF000000u);
    EXPECT_EQ(shdBack.ipat, 14);

    // Dates: the DTTM of 2011-03-15 14:30 back to the host's record; a DTTM of no valid date leaves the date.
    const TxioDate d = DttmToTxioDate(DttmFromDate(test::kMarch15));
    EXPECT_EQ(d.Year, 2011);
    EXPECT_EQ(d.mom, 3);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(d.hour, 14);
    EXPECT_EQ(d.min, 30);
    EXPECT_EQ(d.sec, 0);
    EXPECT_EQ(d.dayofWeek, 2);
    DATE date = 7.0;
    EXPECT_FALSE(DttmToDate(0, &date));  // month 0
    EXPECT_EQ(date, 7.0);
    EXPECT_EQ(DttmToTxioDate(0).Year, 1899);
}

TEST(ChpDecoder, StoresEachRuleAndResolvesToggles) {
    const ChpRecord fresh;
    EXPECT_FALSE(fresh.present.Any());
    EXPECT_EQ(fresh.hps, 21);
    EXPECT_EQ(fresh.istd, 4095);

    ChpRecord bold = Chp({0x35, 0x08, 0x81});  // sprmCFBold 0x81: the inverse of the record's 0
    EXPECT_EQ(bold.bold, 1);
    EXPECT_TRUE(bold.Has(ChpField::bold));
    ChpRecord base;
    base.bold = 1;
    EXPECT_EQ(Chp({0x35, 0x08, 0x81}, &base).bold, 0);
    EXPECT_EQ(Chp({0x35, 0x08, 0x80}, &base).bold, 1);
    EXPECT_EQ(Chp({0x68, 0x08, 0x80}).snapToGrid, 1);  // 0x80 keeps the initial 1, now present
    EXPECT_TRUE(Chp({0x68, 0x08, 0x80}).Has(ChpField::snapToGrid));
    EXPECT_EQ(Chp({0x35, 0x08, 0x01, 0x35, 0x08, 0x00}).bold, 0);  // the last sprm wins
    // Without a base, 0x81 twice toggles twice.
    EXPECT_EQ(Chp({0x35, 0x08, 0x81, 0x35, 0x08, 0x81}).bold, 0);

    EXPECT_EQ(Chp({0x00, 0x08, 0x05}).rmarkDel, 1);  // sprmCFRMarkDel 5
    EXPECT_EQ(Chp({0x55, 0x08, 0x00}).fSpec, 1);     // sprmCFSpec 0
    EXPECT_EQ(Chp({0x40, 0x88, 0xEC, 0xFF}).dxaSpace, -20);
    EXPECT_EQ(Chp({0x09, 0x6A, 0x03, 0x00, 0x41, 0x00}).symbol, 0x00410003u);

    const ChpRecord layout = Chp({0x78, 0xCA, 0x06, 0x01, 0x12, 0x34, 0x56, 0x78, 0x9A});
    EXPECT_EQ(layout.feLayout, 0x1201);
    EXPECT_EQ(Chp({0xFF, 0xC9, 0x05, 0x01, 0x07, 0x00, 0x00, 0x00}).present.Any(), false);  // sub-type 1
    const ChpRecord key = Chp({0xFF, 0xC9, 0x05, 0x00, 0x07, 0x00, 0x00, 0x00});
    EXPECT_EQ(key.shortKey, 7u);
    EXPECT_TRUE(key.Has(ChpField::shortKey));

    // Older forms and languages are skipped by their size and the walk goes on.
    const ChpRecord skipped = Chp({0x65, 0x68, 1, 2, 3, 4, 0x6D, 0x48, 0x09, 0x04, 0x43, 0x4A, 0x18, 0x00});
    EXPECT_EQ(skipped.present.bits, uint64_t(1) << unsigned(ChpField::hps));
    EXPECT_EQ(skipped.hps, 24);
}

TEST(ChpDecoder, StyleIndexAndMerge) {
    const Bytes twice = {0x30, 0x4A, 0x0A, 0x00, 0x30, 0x4A, 0x0B, 0x00};
    EXPECT_EQ(ChpxStyleIndex(twice.data(), uint32_t(twice.size())), 11);  // the last one, as decoded
    EXPECT_EQ(Chp(twice).istd, 11);
    EXPECT_EQ(ChpxStyleIndex(nullptr, 0), 4095);

    ChpRecord destination = Chp({0x35, 0x08, 0x01, 0xFF, 0xC9, 0x05, 0x00, 0x09, 0x00, 0x00, 0x00});
    const ChpRecord source = Chp({0x36, 0x08, 0x01, 0xFF, 0xC9, 0x05, 0x00, 0x07, 0x00, 0x00, 0x00});
    MergeChp(destination, &source);
    EXPECT_EQ(destination.bold, 1);
    EXPECT_EQ(destination.italic, 1);
    EXPECT_TRUE(destination.Has(ChpField::italic));
    EXPECT_EQ(destination.shortKey, 9u);  // never merged
    MergeChp(destination, nullptr);
}

TEST(PapDecoder, StoresEachRule) {
    EXPECT_FALSE(Pap({0x03, 0x24, 0x03}).Has(PapField::jc));  // the older alignment is not read
    EXPECT_EQ(Pap({0x61, 0x24, 0x01}).jc, 1);
    EXPECT_EQ(Pap({0x33, 0x24, 0x81}).fKinsoku, 0);
    PapRecord base;
    base.fKinsoku = 0;
    EXPECT_EQ(Pap({0x33, 0x24, 0x81}, &base).fKinsoku, 1);
    EXPECT_EQ(Pap({0x30, 0x24, 0x81}).fLocked, 1);
    EXPECT_EQ(Pap({0x30, 0x24, 0xFF}).fLocked, -1);
    EXPECT_EQ(Pap({0x1B, 0x26, 0xFF}).pc, 0xF3);
    EXPECT_EQ(Pap({0x2C, 0x44, 0x23, 0x01}).dcs, 0x0023);
    EXPECT_EQ(Pap({0x12, 0x64, 0x68, 0x01, 0x01, 0x00}).lspd, 360u | 1u << 16);
    EXPECT_EQ(Pap({0x00, 0x46, 0x05, 0x00}).istd, 5);

    // Two tab changes: the second replaces the first.
    const PapRecord tabs = Pap({0x0D, 0xC6, 0x05, 0x00, 0x01, 0xD0, 0x02, 0x09,  // add 720, centre dots
                                0x0D, 0xC6, 0x04, 0x01, 0x68, 0x01, 0x00});      // delete 360
    EXPECT_EQ(tabs.tabs.deleteCount, 1);
    EXPECT_EQ(tabs.tabs.deleted[0], 360);
    EXPECT_EQ(tabs.tabs.addCount, 0);

    // The numbering revision, its text count beyond the structure cut to it.
    Bytes numRM = {0x45, 0xC6, 0x80};
    Bytes body(128, 0);
    body[2] = 5;
    body[64] = 200;  // xst count
    numRM.insert(numRM.end(), body.begin(), body.end());
    const PapRecord rm = Pap(numRM);
    EXPECT_TRUE(rm.Has(PapField::numRM));
    EXPECT_EQ(rm.numRM.ibstNumRM(), 5);
    EXPECT_EQ(le::LoadU16(rm.numRM.bytes + NumRM::kXstAt), NumRM::kMaxXstUnits);
}

TEST(PapDecoder, TabChangesBeyondTheRecordAreCut) {
    struct Case {
        const char* name;
        unsigned deletions, additions;
        unsigned expectDeleted, expectAdded;
    } cases[] = {
        {"80 additions", 0, 80, 0, 65},
        {"120 deletions", 120, 0, 65, 0},
        {"65 of each", 65, 0, 65, 0},
    };
    for (const Case& c : cases) {
        Bytes op = {uint8_t(c.deletions)};
        for (unsigned i = 0; i < c.deletions; ++i) le::AppendU16(op, uint16_t(i));
        op.push_back(uint8_t(c.additions));
        for (unsigned i = 0; i < c.additions; ++i) le::AppendU16(op, uint16_t(1000 + i));
        for (unsigned i = 0; i < c.additions; ++i) op.push_back(0xFF);
        TabRecord tabs;
        DecodeTabs(tabs, op.data(), uint32_t(op.size()));
        EXPECT_EQ(tabs.deleteCount, c.expectDeleted) << c.name;
        EXPECT_EQ(tabs.addCount, c.expectAdded) << c.name;
        if (c.expectAdded != 0) {
            EXPECT_EQ(tabs.added[64], 1064) << c.name;
            EXPECT_EQ(tabs.descriptors[64], 0x3F) << c.name;
        }
        // The same operand cut anywhere never reads past it.
        for (uint32_t n = 0; n < op.size(); ++n) DecodeTabs(tabs, op.data(), n);
    }
}

TEST(PapDecoder, ListLevelRule) {
    DocumentModel model;
    ListTable& lists = model.lists;
    ListRecord* list = lists.NewList(9);
    // Level 1: left 720, first line -360, one tab at 1080.
    const Bytes levelPapx = {0x5E, 0x84, 0xD0, 0x02, 0x60, 0x84, 0x98, 0xFE,
                             0x0D, 0xC6, 0x05, 0x00, 0x01, 0x38, 0x04, 0x00};
    list->levels()[1].papx = levelPapx.data();
    list->levels()[1].Set(lvlf::kCbGrpprlPapx, uint32_t(levelPapx.size()));
    lists.NewOverride(list, nullptr);
    lists.NewOverride(list, nullptr);

    const PapRecord found = Pap({0x0A, 0x26, 0x01, 0x0B, 0x46, 0x02, 0x00}, nullptr, &lists);
    EXPECT_TRUE(found.Has(PapField::dxaLeft));
    EXPECT_EQ(found.dxaLeft, 720);
    EXPECT_EQ(found.dxaLeft1, -360);
    EXPECT_EQ(found.tabs.addCount, 1);
    EXPECT_EQ(found.tabs.added[0], 1080);

    // No override 5: the three level properties are absent, until a later sprm sets one again.
    const Bytes missing = {0x5E, 0x84, 0x64, 0x00, 0x0B, 0x46, 0x05, 0x00, 0x0A, 0x26, 0x00};
    const PapRecord absent = Pap(missing, nullptr, &lists);
    EXPECT_FALSE(absent.Has(PapField::dxaLeft));
    EXPECT_FALSE(absent.Has(PapField::dxaLeft1));
    EXPECT_FALSE(absent.Has(PapField::tabs));
    Bytes again = missing;
    again.insert(again.end(), {0x5E, 0x84, 0xC8, 0x00});
    EXPECT_EQ(Pap(again, nullptr, &lists).dxaLeft, 200);
    EXPECT_EQ(FindListLevel(&lists, 0, 0), nullptr);
    EXPECT_EQ(FindListLevel(&lists, 1, 9), nullptr);
    EXPECT_EQ(FindListLevel(nullptr, 1, 1), nullptr);
}

TEST(SepDecoder, StoresEachRule) {
    EXPECT_EQ(Sep({0x0B, 0x50, 0x01, 0x00}).columns, 2);
    EXPECT_EQ(Sep({0x0B, 0x50, 0xFF, 0xFF}).columns, 0);
    const SepRecord width = Sep({0x03, 0xF2, 0x01, 0xE0, 0x10});
    EXPECT_EQ(width.columnWidth[1], 4320u);
    EXPECT_EQ(width.hasColumnWidth[1], 1);
    EXPECT_EQ(width.hasColumnWidth[0], 0);
    EXPECT_EQ(Sep({0x2F, 0x52, 0x23, 0x01}).pgbProp, 0x0023);
    EXPECT_EQ(Sep({0x40, 0x50, 0x02, 0x01}).nfcFtnRef, 2);
    EXPECT_FALSE(Sep({0xFF, 0xD1, 0x02, 0x03, 0x01}).present.Any());  // odd and even pages
    EXPECT_EQ(Sep({0xFF, 0xD1, 0x02, 0x05, 0x09}).textFlowCode, 9);
    const SepRecord color = Sep({0xFF, 0xD1, 0x05, 0x0C, 0xFF, 0x00, 0x00, 0x00});
    EXPECT_EQ(color.separatorColor, 0xFFu);
    EXPECT_TRUE(color.Has(SepField::separatorColor));
    EXPECT_EQ(Sep({0x1F, 0xB0, 0xE0, 0x3D, 0x1F, 0xB0, 0xD0, 0x2F}).xaPage, 12240);
    EXPECT_FALSE(Sep({}).present.Any());
    // The older page borders play no part.
    EXPECT_FALSE(Sep({0x2B, 0x70, 1, 2, 3, 4}).present.Any());

    // A record always reflects one list.
    SepRecord rec;
    const Bytes a = {0x1F, 0xB0, 0xE0, 0x3D};
    const Bytes b = {0x20, 0xB0, 0xE0, 0x3D};
    DecodeSepx(a.data(), uint32_t(a.size()), rec);
    DecodeSepx(b.data(), uint32_t(b.size()), rec);
    EXPECT_FALSE(rec.Has(SepField::xaPage));
    EXPECT_TRUE(rec.Has(SepField::yaPage));

    // Column indexes beyond the record's 90 are skipped.
    const SepRecord beyond = Sep({0x03, 0xF2, 90, 0x64, 0x00, 0x04, 0xF2, 200, 0x64, 0x00});
    for (unsigned i = 0; i < kMaxSectionColumns; ++i) {
        EXPECT_EQ(beyond.hasColumnWidth[i], 0);
        EXPECT_EQ(beyond.hasColumnSpacing[i], 0);
    }
}

// Lists that a hostile source or a cut block could hand the decoders: each is walked clean (the sanitizer
// build checks the reads) and sets only what a whole sprm sets.
TEST(PropertyDecoders, HostileLists) {
    const Bytes lists[] = {
        {0x35},                                      // half a code
        {0x35, 0x08},                                // a code without its operand
        {0x72, 0xCA, 0x02, 0x01, 0x02},              // a border of 2 bytes
        {0x71, 0xCA, 0x08, 1, 2, 3, 4, 5, 6, 7, 8},  // a shading of 8 bytes
        {0x72, 0xCA, 0xFF, 0x01},                    // a count beyond the list
        {0xFF, 0xD1, 0x00},                          // a private sprm without its sub-type
        {0xFF, 0xD1, 0x01, 0x04},                    // a manuscript without its bytes
        {0xFF, 0xD1, 0x02, 0x0C, 0x01},              // a colour of 1 byte
        {0xFF, 0xC9, 0x02, 0x00, 0x01},              // a short-cut key of 1 byte
        {0x78, 0xCA, 0x01, 0x01},                    // an East Asian layout of 1 byte
        {0x08, 0xD6, 0x00, 0x00},                    // a table definition whose count is 0
        {0x00, 0x00, 0x00, 0x00, 0x00},              // zero codes, then a cut one
        {0x03, 0xF2, 0x05},                          // a column width cut
    };
    for (const Bytes& list : lists) {
        ChpRecord chp = Chp(list);
        PapRecord pap = Pap(list);
        SepRecord sep = Sep(list);
        EXPECT_FALSE(chp.present.Any()) << ::testing::PrintToString(list);
        EXPECT_FALSE(pap.present.Any()) << ::testing::PrintToString(list);
        EXPECT_FALSE(sep.present.Any()) << ::testing::PrintToString(list);
    }
    ChpRecord chp;
    DecodeChpx(nullptr, 10, chp, nullptr);
    PapRecord pap;
    DecodePapx(nullptr, 10, pap, nullptr, nullptr);
    SepRecord sep;
    DecodeSepx(nullptr, 10, sep);
    EXPECT_FALSE(chp.present.Any() || pap.present.Any() || sep.present.Any());
}

}  // namespace
}  // namespace txio
