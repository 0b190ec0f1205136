// The list interfaces over the list table: ids, levels and their defaults, overrides and their copies,
// number texts, level properties, and the answers to bad indexes and null or foreign arguments.
#include <gtest/gtest.h>

#include <string>

#include "facades/document_builder.h"
#include "facades/lists/list_facades.h"
#include "txioapi/txio_types.h"
#include "txioapi/win/oleauto.h"

namespace txio {
namespace {

// The model is declared before the document, which is built on its address, and so also outlives
// it. Each test releases the lists, levels and overrides it obtains; the list table and the
// factory are taken from the document and are not released here.
struct Lists : ::testing::Test {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioLists* lists = nullptr;
    TxioFactory* factory = nullptr;
    void SetUp() override {
        ASSERT_EQ(doc->get_Lists(&lists), S_OK);
        ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    }
    void TearDown() override { doc->Release(); }

    // The caller owns the reference returned. The check is an EXPECT because a fatal ASSERT cannot
    // be used in a function that returns a value.
    TxioList* NewList(LONG levels = 9) {
        TxioList* l = nullptr;
        EXPECT_EQ(lists->NewList(&l, levels), S_OK);
        return l;
    }
    // Gives a new reference on each call, to be released by the caller; two objects for the same
    // level work on the same record.
    TxioLevel* Level(TxioList* l, LONG i) {
        TxioLevel* lv = nullptr;
        EXPECT_EQ(l->get_Level(i, &lv), S_OK);
        return lv;
    }
    // Copies the text by its stored length before freeing the string, so the result does not
    // depend on a terminator.
    static std::u16string Format(TxioLevel* lv) {
        BSTR b = nullptr;
        EXPECT_EQ(lv->get_ListFormat(&b), S_OK);
        std::u16string s(b, SysStringLen(b));
        SysFreeString(b);
        return s;
    }
};

TEST_F(Lists, NewListsHaveIdsAndDefaultLevels) {
    TxioList* a = NewList();
    TxioList* b = NewList();
    // The results start at -1, a value none of these getters should give, so an answer that was
    // not written would be noticed.
    LONG id = -1, count = -1;
    EXPECT_EQ(a->get_ListId(&id), S_OK);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(b->get_ListId(&id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(lists->get_ListCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    // Each of the nine levels has to carry the defaults. 0xFFF as linked style stands for no
    // style, since 0 is a style of its own.
    for (LONG i = 0; i < 9; ++i) {
        TxioLevel* lv = Level(a, i);
        LONG v = -1;
        TxioNumberFormat nfc;
        TxioTrailingCharacterType follow;
        EXPECT_EQ(lv->get_StartAt(&v), S_OK);
        EXPECT_EQ(v, 1);
        EXPECT_EQ(lv->get_LinkedStyle(&v), S_OK);
        EXPECT_EQ(v, 0xFFF);
        EXPECT_EQ(lv->get_NumberFormat(&nfc), S_OK);
        EXPECT_EQ(nfc, 0);
        EXPECT_EQ(lv->get_TrailingCharacter(&follow), S_OK);
        EXPECT_EQ(follow, 0);
        EXPECT_EQ(Format(lv), u"");  // no number text yet
        lv->Release();
    }
    a->Release();
    b->Release();
}

TEST_F(Lists, BadIndexesAndCountsAreRefused) {
    // With three levels the valid indexes are 0 to 2, so 3 is the first one past the end, and 9 is
    // past the end for any list.
    TxioList* l = NewList(3);
    TxioLevel* lv = nullptr;
    TxioList* out = nullptr;
    TxioListFormatOverride* ov = nullptr;
    for (LONG bad : {3L, -1L, 9L}) EXPECT_EQ(l->get_Level(bad, &lv), E_FAIL) << bad;
    EXPECT_EQ(l->get_Level(0, nullptr), E_INVALIDARG);
    // A bad list or override index answers E_ACCESSDENIED, whereas a bad level index answers
    // E_FAIL. Callers can see the difference, so the two must not be merged.
    EXPECT_EQ(lists->get_List(1, &out), E_ACCESSDENIED);
    EXPECT_EQ(lists->get_List(-1, &out), E_ACCESSDENIED);
    EXPECT_EQ(lists->get_List(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(lists->get_ListFormatOverride(0, &ov), E_ACCESSDENIED);
    EXPECT_EQ(lists->NewList(nullptr, 9), E_INVALIDARG);
    // A list has 0 to 9 levels; other counts would overrun the record.
    for (LONG bad : {-1L, 10L, 0x10000L}) EXPECT_EQ(lists->NewList(&out, bad), E_INVALIDARG) << bad;
    // The refused NewList calls must not leave a half-made list behind: the one made at the top is
    // still the only one.
    LONG count = -1;
    EXPECT_EQ(lists->get_ListCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    // Shrinking must leave at least one level and cannot add any, so 0, 4 and -1 are refused for a
    // list of three. After shrinking to 2, level 2 is gone.
    for (LONG bad : {0L, 4L, -1L}) EXPECT_EQ(l->ShrinkLevels(bad), E_ACCESSDENIED) << bad;
    EXPECT_EQ(l->ShrinkLevels(2), S_OK);
    EXPECT_EQ(l->get_Level(2, &lv), E_FAIL);
    EXPECT_EQ(lists->NewListFormatOverride(nullptr, &ov), E_INVALIDARG);
    EXPECT_EQ(lists->NewListFormatOverride(l, nullptr), E_INVALIDARG);
    BSTR name = nullptr;
    EXPECT_EQ(l->get_Name(&name), E_NOTIMPL);
    l->Release();
}

TEST_F(Lists, OverridesAndTheirCopies) {
    TxioList* l = NewList();
    TxioListFormatOverride* ov = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK);
    LONG index = 0;
    EXPECT_EQ(ov->get_Index(&index), S_OK);
    // The index an override reports counts from 1, while get_ListFormatOverride counts from 0:
    // position 0 in the table is index 1.
    EXPECT_EQ(index, 1);
    // Making an override marks the list record as being in use.
    EXPECT_EQ(model.lists.lists[0]->hasOverride, 1);
    TxioListFormatOverride* again = nullptr;
    ASSERT_EQ(lists->get_ListFormatOverride(0, &again), S_OK);
    EXPECT_EQ(again->get_Index(&index), S_OK);
    EXPECT_EQ(index, 1);
    TxioListFormatOverride* none = nullptr;
    EXPECT_EQ(lists->get_ListFormatOverride(1, &none), E_ACCESSDENIED);

    TxioLevel* origin0 = Level(l, 0);
    // Put before the override is copied, so that the copy has a start number other than the
    // default to take over.
    EXPECT_EQ(origin0->put_StartAt(5), S_OK);
    TxioList* copy = nullptr;
    EXPECT_EQ(ov->IsOverrided(), 0);
    // Until Override has been called there is no copy to hand out, and asking for it is refused
    // instead of making one.
    EXPECT_EQ(ov->get_OverrideList(&copy), E_ACCESSDENIED);
    ASSERT_EQ(ov->Override(&copy), S_OK);
    EXPECT_EQ(ov->IsOverrided(), 1);
    EXPECT_EQ(again->IsOverrided(), 1);  // another object over the same record
    // The copy starts from the origin, without the start-number mark; changes through one object of
    // the copy show through another.
    TxioLevel* c0 = Level(copy, 0);
    LONG v = 0;
    EXPECT_EQ(c0->get_StartAt(&v), S_OK);
    EXPECT_EQ(v, 5);
    // The value 5 came over, but the mark that a start number was set did not; it takes a put on
    // the copy to set it.
    EXPECT_EQ(ListRecordOf(copy)->levels()[0].startSet, 0);
    EXPECT_EQ(c0->put_StartAt(3), S_OK);
    TxioList* copy2 = nullptr;
    // A second Override, even through another object, hands back the existing copy. Copying again
    // would lose the start number 3 put just before.
    ASSERT_EQ(again->Override(&copy2), S_OK);
    EXPECT_EQ(ListRecordOf(copy2), ListRecordOf(copy));
    // The copy has its own level records, so the 3 put there leaves the origin at 5.
    EXPECT_EQ(origin0->get_StartAt(&v), S_OK);
    EXPECT_EQ(v, 5);
    TxioList* originBack = nullptr;
    ASSERT_EQ(ov->get_OriginList(&originBack), S_OK);
    EXPECT_EQ(ListRecordOf(originBack), ListRecordOf(l));
    // The list of IUnknown pointers allows objects of different interfaces to be released in one
    // loop.
    for (IUnknown* p : std::initializer_list<IUnknown*>{copy, copy2, c0, originBack, origin0, again, ov, l})
        p->Release();
}

TEST_F(Lists, NumberTextPatterns) {
    // The stored form differs from the pattern: a placeholder such as %2 becomes one unit holding
    // the level number less one, here 1, and its place in the text is noted separately, counted
    // from 1. The units are given as a list because a literal would end at the unit 0 that stands
    // for %1.
    struct Case {
        const char16_t* pattern;
        std::u16string units;  // as stored after the count
        std::vector<uint8_t> positions;
        const char16_t* readBack;
    };
    // In the first case the four stored units are 0, a dot, 1 and a dot, with placeholders at
    // places 1 and 3. A doubled percent sign stores one. A percent sign followed by anything but a
    // level digit is dropped, which is why the text read back can be shorter than the pattern.
    const Case cases[] = {
        {u"%1.%2.", {0, u'.', 1, u'.'}, {1, 3}, u"%1.%2."},
        {u"%%1", {u'%', u'1'}, {}, u"%1"},
        {u"a%", {u'a'}, {}, u"a"},
        {u"%x", {u'x'}, {}, u"x"},
        {u"(%9)", {u'(', 8, u')'}, {2}, u"(%9)"},
        {u"", {}, {}, u""},
        // Placeholders beyond the ninth are dropped.
        {u"%1%2%3%4%5%6%7%8%9%1", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, u"%1%2%3%4%5%6%7%8%9"},
    };
    TxioList* l = NewList();
    TxioLevel* lv = Level(l, 0);
    // A reference to the live record, so each put in the loop shows through it. It stays valid
    // because the arena is not reset in this test.
    const LevelRecord& rec = ListRecordOf(l)->levels()[0];
    for (const Case& c : cases) {
        ASSERT_EQ(lv->put_ListFormat(c.pattern), S_OK);
        // The first unit is the count and the text follows it. The count has to be used, as the
        // text may contain zeros.
        std::u16string stored(reinterpret_cast<const char16_t*>(rec.numberText + 1), rec.numberText[0]);
        EXPECT_EQ(stored, c.units);
        std::vector<uint8_t> positions;
        // The places fill bytes 6 to 14 and end at the first 0. The bound of nine matters when all
        // are used: the next byte, 15, belongs to another field.
        for (uint32_t i = 0; i < 9 && rec.lvlf[6 + i] != 0; ++i) positions.push_back(rec.lvlf[6 + i]);
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(Format(lv), c.readBack);
    }
    // A later pattern clears the earlier positions.
    ASSERT_EQ(lv->put_ListFormat(u"%1.%2."), S_OK);
    // The first pattern left the places 1 and 3. If the 3 stayed, the shorter text would seem to
    // have a second placeholder beyond its end.
    ASSERT_EQ(lv->put_ListFormat(u"%1)"), S_OK);
    EXPECT_EQ(rec.lvlf[6], 1);
    EXPECT_EQ(rec.lvlf[7], 0);
    EXPECT_EQ(rec.lvlf[15], 0);  // ixchFollow untouched
    lv->Release();
    l->Release();
}

TEST_F(Lists, LevelPropertiesAndTheirFields) {
    TxioList* l = NewList();
    TxioLevel* lv = Level(l, 1);
    TxioLevel* other = Level(l, 2);
    const LevelRecord& rec = ListRecordOf(l)->levels()[1];
    // The start number is given to another level first, so that put_StartAs has something to copy:
    // level 1 takes the 7 and is marked as having a start number set.
    EXPECT_EQ(other->put_StartAt(7), S_OK);
    EXPECT_EQ(lv->put_StartAs(other), S_OK);
    EXPECT_EQ(rec.StartAt(), 7);
    EXPECT_EQ(rec.startSet, 1);
    EXPECT_EQ(lv->put_StartAs(nullptr), E_INVALIDARG);
    // The number format is kept in one byte, so 0x117 is stored as 0x17.
    EXPECT_EQ(lv->put_NumberFormat(TxioNumberFormat(0x117)), S_OK);
    EXPECT_EQ(rec.lvlf[4], 0x17);
    EXPECT_EQ(lv->put_Alignment(TxioParagraphAlignment(6)), S_OK);  // low two bits
    EXPECT_EQ(lv->put_Legal(5), S_OK);
    EXPECT_EQ(lv->put_NoRestart(1), S_OK);
    // Three properties share this byte. The alignment 6 leaves 2 in the low two bits, the legal
    // flag adds 0x04 and the no-restart flag 0x08. A 5 put as the legal flag sets just its one
    // bit.
    EXPECT_EQ(rec.lvlf[5], 0x02 | 0x04 | 0x08);
    EXPECT_EQ(lv->put_Legal(0), S_OK);
    // Clearing one flag must leave its neighbours in the byte alone.
    EXPECT_EQ(rec.lvlf[5], 0x02 | 0x08);
    // Stored as a signed 16-bit value, low byte first: -2 is FE FF, and the getter has to extend
    // the sign on the way back.
    EXPECT_EQ(lv->put_RestartAfterLevel(-2), S_OK);
    EXPECT_EQ(rec.lvlf[26], 0xFE);
    EXPECT_EQ(rec.lvlf[27], 0xFF);
    LONG v = 0;
    EXPECT_EQ(lv->get_RestartAfterLevel(&v), S_OK);
    EXPECT_EQ(v, -2);
    EXPECT_EQ(lv->put_TrailingCharacter(TxioTrailingCharacterType(2)), S_OK);
    EXPECT_EQ(rec.lvlf[15], 2);
    // Moves the linked style away from 0xFFF, so that its reset by put_ParaFormat further down can
    // be seen.
    EXPECT_EQ(lv->put_LinkedStyle(0), S_OK);
    EXPECT_EQ(rec.linkedStyle, 0);

    // Character properties as the span format holds them; paragraph properties without the style
    // index a constructed paragraph format leads with, and the linked style reset.
    TxioSpanFormat* span = nullptr;
    TxioParagraphFormat* para = nullptr;
    ASSERT_EQ(factory->get_SpanFormat(&span), S_OK);
    ASSERT_EQ(factory->get_ParagraphFormat(&para), S_OK);
    EXPECT_EQ(span->put_Bold(1), S_OK);
    EXPECT_EQ(para->put_LeftIndent(720), S_OK);
    EXPECT_EQ(lv->put_SpanFormat(span), S_OK);
    EXPECT_EQ(lv->put_ParaFormat(para), S_OK);
    // Both are references to the formats' own buffers, not copies, so they also show what later
    // puts add.
    const std::vector<uint8_t>& chpx = GetPrivateRecord<GrpprlWriter>(span)->main();
    const std::vector<uint8_t>& papx = GetPrivateRecord<GrpprlWriter>(para)->main();
    // The format's list is two bytes longer than the level's: those are the leading style index,
    // which is skipped in the comparison below.
    ASSERT_EQ(papx.size(), rec.cbPapx() + 2u);
    EXPECT_EQ(std::vector<uint8_t>(rec.papx, rec.papx + rec.cbPapx()),
              std::vector<uint8_t>(papx.begin() + 2, papx.end()));
    EXPECT_EQ(std::vector<uint8_t>(rec.chpx, rec.chpx + rec.cbChpx()), chpx);
    EXPECT_EQ(lv->get_LinkedStyle(&v), S_OK);
    EXPECT_EQ(v, 0xFFF);
    // A cleared paragraph format is taken as it stands.
    para->Clear();
    // Clear took the style index away, so this time there is nothing to skip and the two lists
    // must match from the first byte.
    EXPECT_EQ(para->put_LeftIndent(360), S_OK);
    EXPECT_EQ(lv->put_ParaFormat(para), S_OK);
    EXPECT_EQ(std::vector<uint8_t>(rec.papx, rec.papx + rec.cbPapx()), GetPrivateRecord<GrpprlWriter>(para)->main());
    EXPECT_EQ(lv->put_SpanFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(lv->put_ParaFormat(nullptr), E_INVALIDARG);
    // A span format stops at 255 bytes itself, the most the level's one-byte count holds.
    for (int i = 0; i < 90; ++i) span->put_Italic(1);
    // Each of these toggles takes three bytes: two for the code and one for the operand. The bold
    // put earlier and the first 84 italic ones fill 85 times 3, or 255 bytes; the rest are not
    // added.
    EXPECT_EQ(chpx.size(), 255u);
    EXPECT_EQ(lv->put_SpanFormat(span), S_OK);
    EXPECT_EQ(std::vector<uint8_t>(rec.chpx, rec.chpx + rec.cbChpx()),
              std::vector<uint8_t>(chpx.begin(), chpx.begin() + rec.cbChpx()));
    EXPECT_EQ(lv->put_PictureBullet(nullptr), E_INVALIDARG);
    DgioBlip* blip = nullptr;
    // A level without a picture bullet answers E_FAIL for a valid pointer, unlike the E_INVALIDARG
    // for a null one.
    EXPECT_EQ(lv->get_PictureBullet(&blip), E_FAIL);
    span->Release();
    para->Release();
    other->Release();
    lv->Release();
    l->Release();
}

// A level links a style of the sheet or none, and follows its number with a tab, a space or nothing; any
// other value is refused (a style index with the answer the style sheet gives for it) and the level keeps
// what it had.
TEST_F(Lists, LinkedStyleAndTrailingCharacterTakeWhatTheFormatKnows) {
    // The sheet has to hold a second style, so that a link to something other than Normal can be
    // accepted.
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* heading = nullptr;
    ASSERT_EQ(sheet->Add(&heading, u"heading 2", txioParagraphStyle, txioStyleHeading2), S_OK);
    heading->Release();
    TxioList* l = NewList();
    TxioLevel* lv = Level(l, 0);
    const LevelRecord& rec = ListRecordOf(l)->levels()[0];
    // Each row gives the value put, the answer, and what the record holds afterwards. The rows
    // build on each other: the 2 of the first row is what the refused rows must leave in place, so
    // their order matters.
    const struct {
        LONG value;
        HRESULT hr;
        uint16_t kept;
    } linked[] = {
        {2, S_OK, 2},           // heading 2
        {15, TXIO_E_LIMIT, 2},  // past the last slot
        {300, TXIO_E_LIMIT, 2},
        {-1, TXIO_E_LIMIT, 2},   // 0xFFFF
        {1, E_ACCESSDENIED, 2},  // an empty slot
        {13, E_ACCESSDENIED, 2},
        {0xFFF, S_OK, 0xFFF},  // none
        {0, S_OK, 0},          // Normal
        {0x10002, S_OK, 2},    // 16 bits kept
    };
    for (const auto& c : linked) {
        EXPECT_EQ(lv->put_LinkedStyle(c.value), c.hr) << c.value;
        EXPECT_EQ(rec.linkedStyle, c.kept) << c.value;
    }
    // 0x100 and -1 have to be refused before the value is cut to a byte: 0x100 would otherwise
    // become 0 and pass for a tab. As above, a refused row keeps the value of the last accepted
    // one.
    const struct {
        int value;
        HRESULT hr;
        uint8_t kept;
    } follow[] = {{txioTrailingSpace, S_OK, 1}, {3, E_INVALIDARG, 1},     {7, E_INVALIDARG, 1},
                  {-1, E_INVALIDARG, 1},        {0x100, E_INVALIDARG, 1}, {txioTrailingNone, S_OK, 2},
                  {txioTrailingTab, S_OK, 0}};
    for (const auto& c : follow) {
        EXPECT_EQ(lv->put_TrailingCharacter(TxioTrailingCharacterType(c.value)), c.hr) << c.value;
        // Reads the field through the record's own accessor and not through the getter, so the
        // stored byte is checked directly.
        EXPECT_EQ(rec.Get(lvlf::kIxchFollow), c.kept) << c.value;
    }
    lv->Release();
    l->Release();
}

// Two objects are taken for the same list. The bullet ids belong to the object and not to the list
// record, so b does not see what a was given.
TEST_F(Lists, PictureBulletIdsLiveInTheObject) {
    TxioList* a = NewList();
    TxioList* b = nullptr;
    ASSERT_EQ(lists->get_List(0, &b), S_OK);
    BSTR id = nullptr;
    // There is a place for each of the nine levels, 0 to 8, and an index outside them is refused
    // for both put and get.
    EXPECT_EQ(a->put_PicBulletId(9, u"x"), E_FAIL);
    EXPECT_EQ(a->put_PicBulletId(-1, u"x"), E_FAIL);
    EXPECT_EQ(a->get_PicBulletId(9, &id), E_FAIL);
    EXPECT_EQ(a->get_PicBulletId(0, &id), E_FAIL);  // none set
    EXPECT_EQ(a->put_PicBulletId(0, u"bullet-1"), S_OK);
    // Here a null out pointer answers E_FAIL, unlike the level getters, which answer E_INVALIDARG.
    EXPECT_EQ(a->get_PicBulletId(0, nullptr), E_FAIL);
    ASSERT_EQ(a->get_PicBulletId(0, &id), S_OK);
    EXPECT_EQ(std::u16string(id, SysStringLen(id)), u"bullet-1");
    SysFreeString(id);
    EXPECT_EQ(b->get_PicBulletId(0, &id), E_FAIL);  // another object of the same list
    // An empty text and a null one both remove the id, after which the getter answers as if none
    // had been set.
    EXPECT_EQ(a->put_PicBulletId(0, u""), S_OK);
    EXPECT_EQ(a->get_PicBulletId(0, &id), E_FAIL);
    EXPECT_EQ(a->put_PicBulletId(8, u"last"), S_OK);
    EXPECT_EQ(a->put_PicBulletId(8, nullptr), S_OK);
    EXPECT_EQ(a->get_PicBulletId(8, &id), E_FAIL);
    a->Release();
    b->Release();
}

// The list records live in the model's arena. After a reset the table has to count from nothing
// again instead of keeping pointers to records that are gone.
TEST_F(Lists, TheTableForgetsItsRecordsWhenTheArenaIsReset) {
    TxioList* l = NewList();
    TxioListFormatOverride* ov = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK);
    // The objects are let go before the reset, so this test is about the table alone; objects kept
    // across a reset have their own test.
    ov->Release();
    l->Release();
    model.arena.Reset();
    LONG count = -1;
    EXPECT_EQ(lists->get_ListCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lists->get_ListFormatOverrideCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    TxioList* again = NewList(1);  // a new generation of records
    LONG id = -1;
    EXPECT_EQ(again->get_ListId(&id), S_OK);
    // The ids start again at 0, so an id by itself does not tell a list from one made before the
    // reset.
    EXPECT_EQ(id, 0);
    again->Release();
}

// A level holds a plain sprm list: the style index that leads a paragraph format's list (after
// construction or Reset, whatever its value) is dropped, a cleared format's list is kept whole, and the
// host's format is left as it was.
TEST_F(Lists, LevelParagraphListsDropTheStyleIndexWhereverTheFormatHasOne) {
    using Setup = void (*)(TxioParagraphFormat*);
    // Each case prepares a new paragraph format through a lambda without captures, which converts
    // to a plain function pointer, and says whether the prepared list begins with the two-byte
    // style index.
    const struct {
        const char* what;
        Setup setup;
        bool leadsWithIstd;
    } cases[] = {
        {"style index 0x400",
         [](TxioParagraphFormat* p) {
             // The indexes tried have different byte patterns, so the leading two bytes must be
             // dropped for being the index and not for how they look.
             p->put_StyleId(0x400);
             p->put_LeftIndent(720);
         },
         true},
        {"style index 0xFFF",
         [](TxioParagraphFormat* p) {
             p->put_StyleId(0xFFF);
             p->put_RightIndent(360);
         },
         true},
        {"style index 0x1C00",
         [](TxioParagraphFormat* p) {
             // Reset brings the leading style index back, so this format is treated like a newly
             // made one.
             p->Reset();
             p->put_StyleId(0x1C00);
             p->put_LeftIndent(1);
         },
         true},
        {"style index alone", [](TxioParagraphFormat* p) { p->put_StyleId(0x123); }, true},
        {"cleared",
         [](TxioParagraphFormat* p) {
             // After Clear the list begins with a sprm. Dropping two bytes here would cut off its
             // code and spoil everything behind it.
             p->Clear();
             p->put_LeftIndent(720);
             p->put_KeepFollow(1);
         },
         false},
        {"cleared and empty", [](TxioParagraphFormat* p) { p->Clear(); }, false},
    };
    TxioList* l = NewList();
    TxioLevel* lv = Level(l, 0);
    const LevelRecord& rec = ListRecordOf(l)->levels()[0];
    for (const auto& c : cases) {
        TxioParagraphFormat* para = nullptr;
        ASSERT_EQ(factory->get_ParagraphFormat(&para), S_OK);
        c.setup(para);
        // A copy and not a reference, since it is compared with the format's buffer after the call
        // to show that the format did not change.
        const std::vector<uint8_t> before = GetPrivateRecord<GrpprlWriter>(para)->main();
        ASSERT_EQ(lv->put_ParaFormat(para), S_OK) << c.what;
        // For a style index alone this leaves an empty list, which the level has to accept as
        // well.
        const std::vector<uint8_t> expected(before.begin() + (c.leadsWithIstd ? 2 : 0), before.end());
        EXPECT_EQ(std::vector<uint8_t>(rec.papx, rec.papx + rec.cbPapx()), expected) << c.what;
        EXPECT_EQ(GetPrivateRecord<GrpprlWriter>(para)->main(), before) << c.what;
        para->Release();
    }
    lv->Release();
    l->Release();
}

// The format's limits: 0x07FE overrides (the largest index sprmPIlfo gives an override), list names of
// 255 units, number texts of 0xFFFF units. A refused call keeps nothing.
TEST_F(Lists, OverridesNamesAndNumberTextsStopAtTheFormatsLimits) {
    TxioList* l = NewList();
    // The overrides all belong to one list, and each object is released at once; the records stay
    // in the table and count towards the limit.
    for (uint32_t i = 0; i < kMaxListOverrides; ++i) {
        TxioListFormatOverride* ov = nullptr;
        ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK) << i;
        ov->Release();
    }
    // A list without overrides, so that the refused call can be seen to leave its record unmarked.
    TxioList* fresh = NewList(1);
    // A made-up address that is compared but not followed. It shows that a refused call does not
    // write to the out pointer, not even a null.
    TxioListFormatOverride* refused = reinterpret_cast<TxioListFormatOverride*>(0x10);
    EXPECT_EQ(lists->NewListFormatOverride(fresh, &refused), TXIO_E_LIMIT);
    EXPECT_EQ(refused, reinterpret_cast<TxioListFormatOverride*>(0x10));
    LONG count = -1;
    EXPECT_EQ(lists->get_ListFormatOverrideCount(&count), S_OK);
    EXPECT_EQ(count, LONG(kMaxListOverrides));
    EXPECT_EQ(ListRecordOf(fresh)->hasOverride, 0);  // not in use: not saved

    const std::u16string longest(kMaxListNameUnits, u'n');
    // A name of exactly the greatest length is accepted. The longer one after it uses another
    // letter, so the check of the first unit tells which of the two is stored.
    EXPECT_EQ(l->put_Name(reinterpret_cast<const WCHAR*>(longest.c_str())), S_OK);
    const std::u16string tooLong(kMaxListNameUnits + 1, u'x');
    EXPECT_EQ(l->put_Name(reinterpret_cast<const WCHAR*>(tooLong.c_str())), TXIO_E_LIMIT);
    EXPECT_EQ(ListRecordOf(l)->name->length(), kMaxListNameUnits);
    EXPECT_EQ(ListRecordOf(l)->name->units()[0], u'n');

    TxioLevel* lv = Level(l, 0);
    const LevelRecord& rec = ListRecordOf(l)->levels()[0];
    // As many units as the count in front of the text can express.
    const std::u16string text(kMaxNumberTextUnits, u'a');
    EXPECT_EQ(lv->put_ListFormat(reinterpret_cast<const WCHAR*>(text.c_str())), S_OK);
    EXPECT_EQ(rec.numberText[0], kMaxNumberTextUnits);
    // A short pattern with a placeholder takes the place of the long text, so that both its text
    // and its position can be checked after each refusal.
    EXPECT_EQ(lv->put_ListFormat(u"%1."), S_OK);
    // The first two texts are one unit too long once stored, as the doubled percent sign counts as
    // one. The third has 0x1FFFE units, whose low 16 bits are 0xFFFE, so a length cut to 16 bits
    // before the check would seem to fit.
    for (const std::u16string& bad : {text + u"b", text + u"%%", std::u16string(2 * kMaxNumberTextUnits, u'a')}) {
        EXPECT_EQ(lv->put_ListFormat(reinterpret_cast<const WCHAR*>(bad.c_str())), TXIO_E_LIMIT);
        EXPECT_EQ(Format(lv), u"%1.");
        EXPECT_EQ(rec.lvlf[6], 1);
    }
    for (IUnknown* p : std::initializer_list<IUnknown*>{lv, fresh, l}) p->Release();
}

// Overrides are made only of this document's live lists: a list of another document, or one whose
// records a save freed, would leave the override pointing into memory that goes away.
TEST_F(Lists, OverridesRefuseListsOfOtherDocumentsAndFreedLists) {
    // Declared before its document, as in the fixture, so that it is still there when the document
    // is released at the end.
    DocumentModel otherModel;
    CTxioDocument* other = new CTxioDocument(&otherModel);
    TxioLists* otherLists = nullptr;
    ASSERT_EQ(other->get_Lists(&otherLists), S_OK);
    TxioList* foreign = nullptr;
    ASSERT_EQ(otherLists->NewList(&foreign, 9), S_OK);
    // Made before the reset, so the object outlives its record: it is a list of the right
    // document, but no longer a live one.
    TxioList* old = NewList();
    model.arena.Reset();
    TxioListFormatOverride* ov = nullptr;
    EXPECT_EQ(lists->NewListFormatOverride(foreign, &ov), E_INVALIDARG);
    EXPECT_EQ(lists->NewListFormatOverride(old, &ov), E_INVALIDARG);
    // A list made after the reset is accepted, so the table itself still works. The count of 1
    // shows that the two refused calls added nothing.
    TxioList* mine = NewList();
    ASSERT_EQ(lists->NewListFormatOverride(mine, &ov), S_OK);
    LONG count = -1;
    EXPECT_EQ(lists->get_ListFormatOverrideCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    for (IUnknown* p : std::initializer_list<IUnknown*>{ov, mine, old, foreign}) p->Release();
    other->Release();
}

// Lists, levels and overrides kept past the end of their records (the reset at the end of a save, or
// the model's destruction with the writer) answer E_ACCESSDENIED, never reading freed memory (the
// sanitizer build proves it); what the objects hold themselves still answers.
void ExpectEveryCallRefused(TxioList* list, TxioLevel* level, TxioListFormatOverride* ov, TxioLevel* live) {
    // Variables for the answers. Those for the list and the level start at null, so that the
    // checks below can show that no object was handed out.
    LONG v = -1;
    BSTR b = nullptr;
    TxioList* outList = nullptr;
    TxioLevel* outLevel = nullptr;
    TxioNumberFormat nfc{};
    TxioParagraphAlignment jc{};
    TxioTrailingCharacterType follow{};
    TxioSpanFormatRo* spanRo = nullptr;
    TxioParagraphFormatRo* paraRo = nullptr;
    DgioBlip* blip = nullptr;
    // The calls are made while this table is being filled, and the results are checked afterwards.
    // A single expected answer can therefore be tested in one loop that names the call.
    const struct {
        const char* call;
        HRESULT hr;
    } calls[] = {
        {"get_ListId", list->get_ListId(&v)},
        {"get_Level", list->get_Level(0, &outLevel)},
        {"put_Name", list->put_Name(u"x")},
        {"ShrinkLevels", list->ShrinkLevels(1)},
        {"put_StartAt", level->put_StartAt(3)},
        {"put_StartAs", level->put_StartAs(level)},
        {"put_LinkedStyle", level->put_LinkedStyle(1)},
        {"put_Legal", level->put_Legal(1)},
        {"put_NumberFormat", level->put_NumberFormat(TxioNumberFormat(1))},
        {"put_ListFormat", level->put_ListFormat(u"%1.")},
        {"put_Alignment", level->put_Alignment(TxioParagraphAlignment(1))},
        {"put_TrailingCharacter", level->put_TrailingCharacter(TxioTrailingCharacterType(1))},
        {"put_NoRestart", level->put_NoRestart(1)},
        {"put_RestartAfterLevel", level->put_RestartAfterLevel(1)},
        {"get_StartAt", level->get_StartAt(&v)},
        {"get_LinkedStyle", level->get_LinkedStyle(&v)},
        {"get_Legal", level->get_Legal(&v)},
        {"get_NumberFormat", level->get_NumberFormat(&nfc)},
        {"get_ListFormat", level->get_ListFormat(&b)},
        {"get_Alignment", level->get_Alignment(&jc)},
        {"get_TrailingCharacter", level->get_TrailingCharacter(&follow)},
        {"get_SpanFormatRo", level->get_SpanFormatRo(&spanRo)},
        {"get_ParaFormatRo", level->get_ParaFormatRo(&paraRo)},
        {"get_NoRestart", level->get_NoRestart(&v)},
        {"get_RestartAfterLevel", level->get_RestartAfterLevel(&v)},
        {"get_PictureBullet", level->get_PictureBullet(&blip)},
        {"Override", ov->Override(&outList)},
        {"get_OriginList", ov->get_OriginList(&outList)},
        {"get_OverrideList", ov->get_OverrideList(&outList)},
    };
    for (const auto& c : calls) EXPECT_EQ(c.hr, E_ACCESSDENIED) << c.call;
    EXPECT_EQ(outList, nullptr);
    EXPECT_EQ(outLevel, nullptr);
    // This one returns no HRESULT, so for a freed record it says 0, even if Override had been
    // called before.
    EXPECT_EQ(ov->IsOverrided(), 0);
    EXPECT_EQ(ov->get_Index(&v), S_OK);  // held by the object
    EXPECT_EQ(v, 1);
    EXPECT_EQ(list->put_PicBulletId(0, u"id"), S_OK);  // ids live in the object
    ASSERT_EQ(list->get_PicBulletId(0, &b), S_OK);
    SysFreeString(b);
    // The lookups answer null for a freed record. The interface calls and code that uses the
    // records directly can both tell in this way that it is gone.
    EXPECT_EQ(ListRecordOf(list), nullptr);
    EXPECT_EQ(LevelRecordOf(level), nullptr);
    // The level whose record is gone now serves as the source. A live target answers E_INVALIDARG,
    // because the argument is at fault, whereas a freed target above answers E_ACCESSDENIED. With
    // the model deleted there is no live level to try, and null is passed.
    if (live != nullptr) {
        EXPECT_EQ(live->put_StartAs(level), E_INVALIDARG);  // a freed level gives no start
    }
}

TEST_F(Lists, ObjectsKeptPastTheArenaResetAnswerAFailure) {
    TxioList* l = NewList();
    TxioLevel* lv = Level(l, 0);
    TxioListFormatOverride* ov = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK);
    TxioList* copy = nullptr;
    // An override's copy has records of its own, so the list and level objects over it must notice
    // the reset too.
    ASSERT_EQ(ov->Override(&copy), S_OK);
    TxioLevel* copyLevel = Level(copy, 0);
    model.arena.Reset();  // the close at the end of a save
    // This list gets the id 0 that the old one had. The old objects must still be refused and must
    // not start working on the new list's record.
    TxioList* later = NewList();
    TxioLevel* live = Level(later, 0);
    ExpectEveryCallRefused(l, lv, ov, live);
    LONG v = -1;
    EXPECT_EQ(copy->get_ListId(&v), E_ACCESSDENIED);
    EXPECT_EQ(copyLevel->get_StartAt(&v), E_ACCESSDENIED);
    // Releasing objects after their records are gone has to work as well, since a host may hold
    // them for as long as it likes.
    for (IUnknown* p : std::initializer_list<IUnknown*>{live, later, copyLevel, copy, ov, lv, l}) p->Release();
}

// A level's getters check their out pointer before its record: a null one is E_INVALIDARG, whether the
// record lives or was freed.
void ExpectNullOutRefused(TxioLevel* level) {
    // As in the table above, the calls run while the array is filled. They all pass null, so one
    // expected answer fits them all.
    const struct {
        const char* call;
        HRESULT hr;
    } calls[] = {
        {"get_StartAt", level->get_StartAt(nullptr)},
        {"get_LinkedStyle", level->get_LinkedStyle(nullptr)},
        {"get_Legal", level->get_Legal(nullptr)},
        {"get_NumberFormat", level->get_NumberFormat(nullptr)},
        {"get_ListFormat", level->get_ListFormat(nullptr)},
        {"get_Alignment", level->get_Alignment(nullptr)},
        {"get_TrailingCharacter", level->get_TrailingCharacter(nullptr)},
        {"get_SpanFormatRo", level->get_SpanFormatRo(nullptr)},
        {"get_ParaFormatRo", level->get_ParaFormatRo(nullptr)},
        {"get_NoRestart", level->get_NoRestart(nullptr)},
        {"get_RestartAfterLevel", level->get_RestartAfterLevel(nullptr)},
        {"get_PictureBullet", level->get_PictureBullet(nullptr)},
    };
    for (const auto& c : calls) EXPECT_EQ(c.hr, E_INVALIDARG) << c.call;
}

TEST_F(Lists, LevelGettersRefuseANullOutPointerBeforeAFreedRecord) {
    TxioList* l = NewList();
    TxioLevel* lv = Level(l, 0);
    // The same calls run before and after the reset. The second round would answer E_ACCESSDENIED
    // if the record were looked at first.
    ExpectNullOutRefused(lv);
    model.arena.Reset();
    ExpectNullOutRefused(lv);
    lv->Release();
    l->Release();
}

TEST(ListLifetime, ObjectsKeptPastTheModelAnswerAFailure) {
    // Allocated on the heap and not held by the fixture, so that the test can destroy the model
    // while the list objects are still held.
    auto* model = new DocumentModel;
    CTxioDocument* doc = new CTxioDocument(model);
    TxioLists* lists = nullptr;
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    TxioList* l = nullptr;
    ASSERT_EQ(lists->NewList(&l, 9), S_OK);
    TxioLevel* lv = nullptr;
    ASSERT_EQ(l->get_Level(0, &lv), S_OK);
    TxioListFormatOverride* ov = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK);
    // The document goes first, because it was built on the model. The list, level and override
    // objects are kept beyond both.
    doc->Release();
    delete model;  // as the writer's release frees it
    // There is no model left to make another list in, so no live level is passed and that last
    // check is skipped.
    ExpectEveryCallRefused(l, lv, ov, nullptr);
    // The last references are dropped after the model is gone, so the objects' destruction must
    // not reach back into it.
    for (IUnknown* p : std::initializer_list<IUnknown*>{ov, lv, l}) p->Release();
}

}  // namespace
}  // namespace txio
