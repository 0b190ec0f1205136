#include <gtest/gtest.h>

#include <string>

#include "facades/document_builder.h"
#include "txioapi/txio_types.h"

namespace txio {
namespace {

const char16_t kSongTi[] = {0x5B8B, 0x4F53, 0};

struct FontsTest : ::testing::Test {
    DocumentModel model;
    CTxioDocument* doc = new CTxioDocument(&model);
    TxioFonts* fonts = nullptr;

    void SetUp() override { ASSERT_EQ(doc->get_Fonts(&fonts), S_OK); }
    void TearDown() override { doc->Release(); }

    LONG Count() {
        LONG n = 0;
        EXPECT_EQ(fonts->get_count(&n), S_OK);
        return n;
    }
    LONG Add(const char16_t* name, const char16_t* alt = u"") {
        LONG id = -1;
        EXPECT_EQ(fonts->AddFont(name, alt, &id), S_OK);
        return id;
    }
    TxioFont Font(LONG id) {
        TxioFont f;
        EXPECT_EQ(fonts->get_Font(id, &f), S_OK) << id;
        return f;
    }
};

TEST_F(FontsTest, SeededFonts) {
    EXPECT_EQ(Count(), 2);
    TxioFont f0 = Font(0);
    EXPECT_EQ(std::u16string(f0.Name), u"Times New Roman");
    EXPECT_EQ(f0.altername[0], 0);
    EXPECT_EQ(f0.family, 1);
    EXPECT_EQ(f0.Charset, 0);
    EXPECT_EQ(f0.fTrueType, 1);
    EXPECT_EQ(f0.panose.bFamilyType, 2);
    EXPECT_EQ(f0.panose.bXHeight, 4);
    EXPECT_EQ(f0.signature.fsUsb[0], 0x20007A87u);
    EXPECT_EQ(f0.signature.fsUsb[1], 0x80000000u);
    EXPECT_EQ(f0.signature.fsCsb[0], 0x000001FFu);
    TxioFont f1 = Font(1);
    EXPECT_EQ(std::u16string(f1.Name), kSongTi);
    EXPECT_EQ(std::u16string(f1.altername), u"SimSun");
    EXPECT_EQ(f1.Charset, 134);
    EXPECT_EQ(f1.family, 0);
    EXPECT_EQ(f1.signature.fsUsb[1], 0x080E0000u);
    EXPECT_EQ(f1.signature.fsCsb[0], 0x00040001u);

    const struct { LONG id, charset; } charsets[] = {{0, 0}, {1, 134}, {2, -1}, {-1, -1}, {0x7FFFFFFF, -1}};
    for (const auto& c : charsets) {
        LONG v = 7;
        EXPECT_EQ(fonts->get_Charset(c.id, &v), S_OK);
        EXPECT_EQ(v, c.charset) << c.id;
    }
    TxioFont f;
    f.Name[0] = u'x';
    f.family = 9;
    EXPECT_EQ(fonts->get_Font(2, &f), E_FAIL);
    EXPECT_EQ(f.Name[0], 0);  // cleared
    EXPECT_EQ(f.family, 0);
    EXPECT_EQ(fonts->get_Font(-1, &f), E_FAIL);
}

TEST_F(FontsTest, AddFontRules) {
    EXPECT_EQ(Add(u"Arial"), 2);
    EXPECT_EQ(Add(u"Arial"), 3);  // names are not compared with added fonts
    EXPECT_EQ(Count(), 4);

    // Times New Roman with a zero charset keeps the seeded record.
    EXPECT_EQ(Add(u"Times New Roman", u"X"), 0);
    EXPECT_EQ(Count(), 4);
    TxioFont f0 = Font(0);
    EXPECT_EQ(f0.panose.bSerifStyle, 2);
    EXPECT_EQ(f0.altername[0], 0);

    // The SongTi name always replaces font 1.
    EXPECT_EQ(Add(kSongTi), 1);
    TxioFont f1 = Font(1);
    EXPECT_EQ(f1.Charset, 0);
    EXPECT_EQ(f1.altername[0], 0);
    EXPECT_EQ(f1.fTrueType, 0);

    EXPECT_EQ(Add(u"times new roman"), 4);  // case matters
    LONG id = Add(u"Courier New", u"CN");
    EXPECT_EQ(id, 5);
    TxioFont c = Font(id);
    EXPECT_EQ(std::u16string(c.Name), u"Courier New");
    EXPECT_EQ(std::u16string(c.altername), u"CN");
    EXPECT_EQ(c.family, 0);
    EXPECT_EQ(c.Charset, 0);
    EXPECT_EQ(c.fTrueType, 0);
    const uint8_t* r = model.fonts.fonts[5];
    EXPECT_EQ(FfnSize(r), 70u);
    EXPECT_EQ(r[5], 12);  // ixchSzAlt
    EXPECT_EQ(r[1], 0x00);
    EXPECT_EQ(r[2] | (r[3] << 8), 400);

    EXPECT_EQ(fonts->AddFont(nullptr, u"", &id), E_INVALIDARG);
    EXPECT_EQ(fonts->AddFont(u"Arial", u"", nullptr), E_INVALIDARG);
    EXPECT_EQ(fonts->AddFont(u"Arial", nullptr, &id), S_OK);  // a null alternate name is none
    EXPECT_EQ(Count(), 7);
    EXPECT_EQ(fonts->get_count(nullptr), E_INVALIDARG);
    EXPECT_EQ(fonts->get_Charset(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(fonts->get_Font(0, nullptr), E_INVALIDARG);
}

TEST_F(FontsTest, LongNamesStayInsideTheRecord) {
    // Record length = 40 + 2 x (units of the names with their terminators), at most 256 bytes.
    const struct {
        size_t name, alt;
        uint32_t size;    // expected record length
        size_t nameKept;  // units of the name read back
        bool altKept;
    } cases[] = {
        {107, 0, 256, 107, false},  // the longest name that fits
        {108, 0, 256, 107, false},  // cut
        {200, 5, 256, 107, false},  // cut, and the alternate name dropped
        {100, 6, 256, 100, true},   // both fit exactly
        {100, 7, 242, 100, false},  // alternate name does not fit: dropped
    };
    for (const auto& c : cases) {
        std::u16string name(c.name, u'n'), alt(c.alt, u'a');
        LONG id = Add(name.c_str(), alt.c_str());
        const uint8_t* r = model.fonts.fonts[static_cast<size_t>(id)];
        EXPECT_EQ(FfnSize(r), c.size) << c.name << "+" << c.alt;
        TxioFont f = Font(id);
        EXPECT_EQ(std::u16string(f.Name).size(), c.nameKept) << c.name;
        EXPECT_EQ(f.altername[0] != 0, c.altKept) << c.name << "+" << c.alt;
        // The record ends with the terminator of its last name.
        EXPECT_EQ(r[FfnSize(r) - 1], 0);
        EXPECT_EQ(r[FfnSize(r) - 2], 0);
    }
    // A surrogate pair is not split by the cut.
    std::u16string name(106, u'n');
    name += u"\U0001F600";  // units 106 and 107
    LONG id = Add(name.c_str());
    TxioFont f = Font(id);
    EXPECT_EQ(std::u16string(f.Name).size(), 106u);
}

// The font table holds at most 0x7FF0 fonts (its saved count may not pass it): a font that would be
// appended beyond is refused, while the two seeded names still answer their fonts.
TEST_F(FontsTest, AppendedFontsStopAtTheTablesLimit) {
    for (LONG n = Count(); n < LONG(ffn::kMaxFonts); ++n) ASSERT_EQ(Add(u"Arial"), n);
    LONG id = -7;
    EXPECT_EQ(fonts->AddFont(u"Courier New", u"", &id), TXIO_E_LIMIT);
    EXPECT_EQ(id, -7);
    EXPECT_EQ(Count(), LONG(ffn::kMaxFonts));
    EXPECT_EQ(Add(u"Times New Roman"), 0);
    EXPECT_EQ(Add(kSongTi), 1);
    EXPECT_EQ(Count(), LONG(ffn::kMaxFonts));
}

TEST(FontTableLifetime, ArenaResetLeavesTheSeededFonts) {
    DocumentModel model;
    FontSummary s;
    s.name = u"Arial";
    int32_t id = 0;
    model.fonts.AddFont(s, &id);
    EXPECT_EQ(model.fonts.count(), 3u);
    model.DeleteStories();
    EXPECT_EQ(model.fonts.count(), 2u);
    EXPECT_EQ(model.fonts.Charset(1), 134);
    model.fonts.AddFont(s, &id);
    EXPECT_EQ(id, 2);
}

}  // namespace
}  // namespace txio
