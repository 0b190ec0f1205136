// The document settings: the defaults of the document properties record, the facades' puts and gets,
// the compatibility bits, the book-fold states and the punctuation rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facades/document_builder.h"
#include "facades/settings/settings_facades.h"
#include "platform/binary/byte_order.h"
#include "txioapi/win/oleauto.h"

namespace txio {
namespace {

// Checks that settings put through one facade land in the right bits of the document properties
// record and read back through another. The fixture's document sits on a model; set writes and get
// reads, and both reach the same record, model.dop, so a test can put a value, read it back and
// then load the raw little-endian words at fixed offsets. SetUp has to obtain both facades before
// a test body uses them, and the model outlives the document, which TearDown releases. The
// defaults test needs just a bare record, and the book-fold test puts its facades straight on a
// record with no document.
struct Settings : ::testing::Test {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioDocumentSettings* set = nullptr;
    TxioDocumentSettingsRo* get = nullptr;
    void SetUp() override {
        ASSERT_EQ(doc->get_Settings(&set), S_OK);
        ASSERT_EQ(doc->get_SettingsRo(&get), S_OK);
    }
    void TearDown() override { doc->Release(); }
    // Takes the length from the BSTR itself, not from a terminator, so a stray null inside the
    // string would show up in the comparison. The getter hands over ownership, hence the free
    // after copying.
    std::u16string Bstr(HRESULT (TxioDocumentSettingsRo::*getter)(BSTR*)) {
        BSTR b = nullptr;
        EXPECT_EQ((get->*getter)(&b), S_OK);
        std::u16string s(b, SysStringLen(b));
        SysFreeString(b);
        return s;
    }
    // The odd start value exposes a getter that returns S_OK without writing its result.
    LONG Long(HRESULT (TxioDocumentSettingsRo::*getter)(LONG*)) {
        LONG v = -12345;
        EXPECT_EQ((get->*getter)(&v), S_OK);
        return v;
    }
};

// Every byte of a new record: the listed defaults, zero elsewhere.
TEST(DocumentPropertiesDefaults, EveryByte) {
    DocumentProperties dop;
    std::vector<uint8_t> expected(616, 0);
    // Lays bytes over the zeroed image in memory order, so 16-bit and 32-bit defaults are spelled
    // low byte first: {0xA4, 0x01} is 0x01A4.
    auto put = [&](size_t at, std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) expected[at + i] = bytes[i];
    };
    put(0, {0x20, 0x00});
    put(2, {0x04, 0x00});
    put(4, {0x01, 0x08});
    put(6, {0x88, 0x18});
    put(10, {0xA4, 0x01});
    put(14, {0x68, 0x01});
    put(32, {0x01, 0x00});
    put(46, {0x01, 0x00});
    put(48, {0x01, 0, 0, 0});
    put(52, {0x04, 0x00});
    put(54, {0x03, 0x00});
    put(56, {0x01, 0, 0, 0});
    put(68, {0x01, 0x00});
    put(70, {0x01, 0, 0, 0});
    put(74, {0x01, 0, 0, 0});
    put(90, {0x03, 0x00});
    put(548, {0x29, 0xF0, 0xFF, 0x0F, 0x01, 0x00, 0x01, 0x3F});
    put(558, {0xA8, 0x03, 0x00, 0x00});
    // Seven 32-bit values of 0x7FFFFFFF, at 562, 566 and so on to 586; the last ends at 590, where
    // the next default begins.
    for (size_t at = 562; at <= 586; at += 4) put(at, {0xFF, 0xFF, 0xFF, 0x7F});
    put(590, {0x27, 0x2A, 0x17, 0x00});
    put(598, {0x32, 0x00});
    // Comparing the whole record also catches a default written where zero is expected.
    EXPECT_EQ(std::vector<uint8_t>(dop.bytes, dop.bytes + 616), expected);
}

TEST_F(Settings, NewDocumentReadsItsDefaults) {
    EXPECT_EQ(Long(&TxioDocumentSettingsRo::get_ZoomPercentage), 0);
    // 420 is 0x01A4, the word the record holds at offset 10.
    EXPECT_EQ(Long(&TxioDocumentSettingsRo::get_DefaultTabStop), 420);
    EXPECT_EQ(Long(&TxioDocumentSettingsRo::get_TrackRevisions), 0);
    EXPECT_EQ(Long(&TxioDocumentSettingsRo::get_KerningByAlgorithm), 1);
    EXPECT_EQ(Long(&TxioDocumentSettingsRo::get_BookFoldPrint), 0);
    EXPECT_EQ(Long(&TxioDocumentSettingsRo::get_BookFoldRevPrint), 0);
    TxioViewType view;
    EXPECT_EQ(get->get_ViewType(&view), S_OK);
    EXPECT_EQ(view, 0);
    TxioJustificationMode jm;
    EXPECT_EQ(get->get_JustificationMode(&jm), S_OK);
    EXPECT_EQ(jm, 1);
    TxioEndnoteLocation epc;
    EXPECT_EQ(get->get_EndNoteLocation(&epc), S_OK);
    EXPECT_EQ(epc, 3);
    EXPECT_EQ(Bstr(&TxioDocumentSettingsRo::get_PunctuateRuleBefore), u"");
    EXPECT_EQ(Bstr(&TxioDocumentSettingsRo::get_PunctuateRuleAfter), u"");
    // The 48 options fill three 16-bit words, and in a new document none of them is on.
    for (int n = 0; n < 48; ++n) {
        LONG v = -1;
        EXPECT_EQ(get->get_Compatibility(TxioCompatibility(n), &v), S_OK);
        EXPECT_EQ(v, 0) << n;
    }
}

// Values cut to their fields, read back through the other facade, and where they land in the record.
TEST_F(Settings, PutsAreCutToTheirFields) {
    // Pairs a put with its getter. Values are full LONGs, wider than the fields, so that the cut
    // is visible in readBack.
    struct Case {
        const char* name;
        HRESULT (TxioDocumentSettings::*put)(LONG);
        HRESULT (TxioDocumentSettingsRo::*get)(LONG*);
        LONG value, readBack;
    };
    // Zoom falls to a whole hundred (250 gives 200, 99 gives 0). The tab stop keeps its low 16
    // bits. Grid distances and origins are 16 bits read as signed, so 0x18000 becomes 0x8000,
    // which is -0x8000. The display spacing keeps seven bits: 200 - 128 = 72. A flag keeps its
    // lowest bit, so 3 is on and 2 is off.
    const Case cases[] = {
        {"zoom 250", &TxioDocumentSettings::put_ZoomPercentage, &TxioDocumentSettingsRo::get_ZoomPercentage, 250, 200},
        {"zoom 99", &TxioDocumentSettings::put_ZoomPercentage, &TxioDocumentSettingsRo::get_ZoomPercentage, 99, 0},
        {"tab stop", &TxioDocumentSettings::put_DefaultTabStop, &TxioDocumentSettingsRo::get_DefaultTabStop, 0x12345,
         0x2345},
        {"grid -1", &TxioDocumentSettings::put_GridDistanceHorizontal,
         &TxioDocumentSettingsRo::get_GridDistanceHorizontal, -1, -1},
        {"grid y", &TxioDocumentSettings::put_GridOriginVertical, &TxioDocumentSettingsRo::get_GridOriginVertical,
         0x18000, -0x8000},
        {"display 200", &TxioDocumentSettings::put_GridSpaceBetweenHorizontalLines,
         &TxioDocumentSettingsRo::get_GridSpaceBetweenHorizontalLines, 200, 72},
        {"track 3", &TxioDocumentSettings::put_TrackRevisions, &TxioDocumentSettingsRo::get_TrackRevisions, 3, 1},
        {"track 2", &TxioDocumentSettings::put_TrackRevisions, &TxioDocumentSettingsRo::get_TrackRevisions, 2, 0},
        {"mirror", &TxioDocumentSettings::put_MirrorMargins, &TxioDocumentSettingsRo::get_MirrorMargins, 1, 1},
        {"2 on 1", &TxioDocumentSettings::put_TwoPagesOnOne, &TxioDocumentSettingsRo::get_TwoPagesOnOne, 1, 1},
    };
    // The cases share one document and run in order, so the checks after the loop see the last
    // value put into each field.
    for (const Case& c : cases) {
        EXPECT_EQ((set->*c.put)(c.value), S_OK) << c.name;
        EXPECT_EQ(Long(c.get), c.readBack) << c.name;
    }
    // Neighbours of the fields kept their defaults.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 4), 0x0801);  // fRevMarking set then cleared
    // Mirrored margins and two pages on one each add a 0x0020 bit, in different words, on top of
    // the defaults 0x1888 and 0x0003.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 6), 0x1888 | 0x0020);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 90), 0x0003 | 0x0020);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 82), 0);  // zoom 99 came last: pctWwdSaved 0
    // The spacing sits in the high byte of its word, above a low byte that stays zero.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 408), 72 << 8);
}

TEST_F(Settings, CompatibilityOptionsAreBitsOfTheCopts) {
    // Option n is bit n % 16 of the word at 508 + 2 * (n / 16). For 47 that is bit 15 of the word
    // at 512, or 0x8000.
    EXPECT_EQ(set->put_Compatibility(TxioCompatibility(47), 1), S_OK);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 512), 0x8000);
    // A nonzero value is stored as a single set bit, so 7 reads back as 1 and does not spill into
    // options 3 and 4.
    EXPECT_EQ(set->put_Compatibility(TxioCompatibility(2), 7), S_OK);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 508), 0x0004);
    LONG v = -1;
    EXPECT_EQ(get->get_Compatibility(TxioCompatibility(2), &v), S_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(set->put_Compatibility(TxioCompatibility(2), 0), S_OK);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 508), 0);
    // By the same arithmetic option 48 would fall on bit 0 of byte 514, just past the three words.
    // The byte is kept to show that a refused index writes nothing there.
    const uint8_t before = model.dop.bytes[514];
    for (int bad : {48, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(set->put_Compatibility(TxioCompatibility(bad), 1), E_NOTIMPL) << bad;
        EXPECT_EQ(get->get_Compatibility(TxioCompatibility(bad), &v), E_NOTIMPL) << bad;
    }
    EXPECT_EQ(model.dop.bytes[514], before);
    EXPECT_EQ(set->put_SnapToGrid(1), E_NOTIMPL);
    EXPECT_EQ(set->put_SnapToShapes(1), E_NOTIMPL);
    EXPECT_EQ(get->get_SnapToGrid(&v), E_NOTIMPL);
    EXPECT_EQ(get->get_SnapToShapes(&v), E_NOTIMPL);
}

TEST(SettingsBookFold, ThreeStates) {
    struct Step {
        bool rev;
        LONG value;
    };
    struct Case {
        std::vector<Step> steps;
        LONG print, rev;
    };
    // The two switches share one state. Turning one on replaces the other, while turning one off
    // matters only if it is the one in force: reverse on, then plain off, leaves reverse on.
    const Case cases[] = {
        {{{false, 1}}, 1, 0},
        {{{true, 1}}, 0, 1},
        {{{true, 1}, {false, 0}}, 0, 1},
        {{{false, 1}, {true, 0}}, 1, 0},
        {{{true, 1}, {true, 0}}, 0, 0},
        {{{true, 1}, {false, 1}}, 1, 0},
        {{{false, 1}, {false, 0}}, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A new record for each case, so no state carries over from the steps of the one before.
        DocumentModel model;
        CTxioDocSettings set(&model.dop);
        CTxioDocSettingsRo get(&model.dop);
        for (const Step& s : cases[i].steps)
            EXPECT_EQ(s.rev ? set.put_BookFoldRevPrint(s.value) : set.put_BookFoldPrint(s.value), S_OK);
        LONG print = -1, rev = -1;
        EXPECT_EQ(get.get_BookFoldPrint(&print), S_OK);
        EXPECT_EQ(get.get_BookFoldRevPrint(&rev), S_OK);
        EXPECT_EQ(print, cases[i].print) << i;
        EXPECT_EQ(rev, cases[i].rev) << i;
        // Only the two folio bits of the Dop2002 flags change.
        EXPECT_EQ(model.dop.bytes[548] & 0x3F, 0x29) << i;
        // The state is the top two bits of byte 548: 0 for neither, 1 for book fold, 3 for reverse
        // book fold.
        EXPECT_EQ(model.dop.bytes[548] >> 6, cases[i].print ? 1 : cases[i].rev ? 3 : 0) << i;
    }
}

TEST_F(Settings, PunctuationIsCutAndSetsTheKinsokuLevel) {
    std::u16string sixty;
    // The letters run on from A to Z and start again, so the text cut at 51 units ends in Y and a
    // cut one unit off would show.
    for (int i = 0; i < 60; ++i) sixty += char16_t(u'A' + i % 26);
    EXPECT_EQ(set->put_PunctuateRuleAfter(sixty.c_str()), S_OK);
    EXPECT_EQ(Bstr(&TxioDocumentSettingsRo::get_PunctuateRuleAfter), sixty.substr(0, 51));
    // The stored count is that of the cut string, not the 60 units passed in.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 94), 51);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 90),
              0x0113);                                       // (0x0003 & 0x27) | 0x110: iLevelOfKinsoku 2, iCustomKsu 2
    // The array starts at 298 and holds 51 units of two bytes, so it ends at 298 + 102 = 400. A
    // 52nd unit would overwrite this word.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 400), 0);  // the array ends before the grid

    EXPECT_EQ(set->put_PunctuateRuleBefore(u"!?"), S_OK);
    // The leading set has its own count at 92 and its own array from 96, apart from the other
    // set's 94 and 298.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 92), 2);
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 96), u'!');
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 98), u'?');
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 100), 0);
    EXPECT_EQ(Bstr(&TxioDocumentSettingsRo::get_PunctuateRuleBefore), u"!?");
    // A shorter string clears what a longer one left; a null string is empty.
    EXPECT_EQ(set->put_PunctuateRuleAfter(nullptr), S_OK);
    EXPECT_EQ(Bstr(&TxioDocumentSettingsRo::get_PunctuateRuleAfter), u"");
    // This is the first unit of the array, which held A before. Resetting the count alone would
    // leave it behind.
    EXPECT_EQ(txio::le::LoadU16(model.dop.bytes + 298), 0);
}

TEST_F(Settings, NullOutPointersAreRefused) {
    EXPECT_EQ(get->get_ZoomPercentage(nullptr), E_INVALIDARG);
    EXPECT_EQ(get->get_DefaultTabStop(nullptr), E_INVALIDARG);
    EXPECT_EQ(get->get_PunctuateRuleBefore(nullptr), E_INVALIDARG);
    EXPECT_EQ(get->get_Compatibility(TxioCompatibility(0), nullptr), E_INVALIDARG);
    EXPECT_EQ(get->get_BookFoldPrint(nullptr), E_INVALIDARG);
    EXPECT_EQ(get->get_BookFoldPrintSheets(nullptr), E_INVALIDARG);
    // A negative sheet count is accepted and comes back with its sign, neither clamped nor widened
    // to a positive number.
    EXPECT_EQ(set->put_BookFoldPrintSheets(SHORT(-2)), S_OK);
    SHORT sheets = 0;
    EXPECT_EQ(get->get_BookFoldPrintSheets(&sheets), S_OK);
    EXPECT_EQ(sheets, -2);
}

}  // namespace
}  // namespace txio
