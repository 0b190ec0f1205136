/*
 * Saves small documents into memory storage and compares the style sheet, font table and
 * associated strings with bytes worked out by hand, at ordinary sizes, at the format's limits and
 * beyond them. Tests on SavedTables edit through its document and call Save once, after the edits,
 * then fetch a table with Entry. The later ones make their own writer, and the added-heading test
 * cuts the style sheet out of the table stream through the parsed FIB. Two tests go below the
 * public interfaces: one forces oversized tables into the model before saving, the other measures
 * style records without a writer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facades/format/txio_format.h"
#include "tests/writer/saved_document.h"
#include "writer/structures/style_sheet_writer.h"
#include "txioapi/txio_types.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

// Puts the low byte first, as the tables store text. It adds neither a length nor a terminator, so
// callers write both around it.
Bytes Utf16(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

// Joins the parts without padding, so each expected entry has to spell out its own pad bytes.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A document saved into a memory storage, with its FIB and table stream.
struct SavedTables : testing::SavedDocument {
    // Hides the base's Save, hence the qualified call inside, without which it would call itself.
    // The paragraph goes in last, so a test needs to add only the styles and fonts it checks.
    void Save() {
        doc->AddText(u"Text\r", 5);
        SavedDocument::Save();
    }
};

// The first word, 0x12, is the size of the header after itself, so entries begin at 2 + 18 = 20.
// The second word is the slot count, 15.
const Bytes kStshHeader15 = {0x12, 0x00, 0x0F, 0x00, 0x12, 0x00, 0x01, 0x00, 0x9C, 0x00,
                             0x0F, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};

// The leading 0x38 counts the 56 bytes after it: 18 fixed, 2 for the name length, 12 of name, 2 of
// terminator, 8 and 14 for the two property lists. The first list is 5 bytes long and gets one pad
// byte that its own length leaves out.
const Bytes kNormalStd = Cat(
    {{0x38, 0x00},
     {0x00, 0x60, 0xF1, 0xFF, 0x02, 0x00, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0x06, 0x00},
     Utf16(u"Normal"),
     {0x00, 0x00},
     {0x05, 0x00, 0x00, 0x00, 0x03, 0x24, 0x03, 0x00},
     {0x0C, 0x00, 0x43, 0x4A, 0x15, 0x00, 0x4B, 0x48, 0x02, 0x00, 0x50, 0x4A, 0x01, 0x00}});

TEST_F(SavedTables, NewDocument) {
    Save();
    // Style sheet: header, Normal, fourteen empty slots; the original-sheet pair names the same bytes.
    Bytes stsh = Cat({kStshHeader15, kNormalStd});
    // An empty slot is only a zero size word, but it must be present, since a style's index is its
    // position in the table.
    for (int i = 1; i < 15; ++i) stsh.insert(stsh.end(), {0x00, 0x00});
    EXPECT_EQ(Entry(1), stsh);
    EXPECT_EQ(parsed.fib.pairs[0].fc, parsed.fib.pairs[1].fc);
    EXPECT_EQ(parsed.fib.pairs[0].lcb, parsed.fib.pairs[1].lcb);

    // Font table: the count, 0, then the two seeded records.
    const Bytes fonts = Cat({{0x02, 0x00, 0x00, 0x00},
                             {0x47, 0x16, 0x90, 0x01, 0x00, 0x00, 0x02, 0x02, 0x06, 0x03, 0x05, 0x04, 0x05, 0x02,
                              0x03, 0x04, 0x87, 0x7A, 0x00, 0x20, 0x00, 0x00, 0x00, 0x80, 0x08, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                             Utf16(u"Times New Roman"),
                             {0x00, 0x00},
                             {0x3B, 0x06, 0x90, 0x01, 0x86, 0x03, 0x02, 0x01, 0x06, 0x00, 0x03, 0x01, 0x01, 0x01,
                              0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x08, 0x10, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},
                             {0x8B, 0x5B, 0x53, 0x4F, 0x00, 0x00},
                             Utf16(u"SimSun"),
                             {0x00, 0x00}});
    // A record is 40 fixed bytes plus its terminated names: 40 + 30 + 2 = 72 for the first, 40 + 6
    // + 12 + 2 = 60 for the second, which has an alternative name. The first byte is one less than
    // the size: 0x47 = 71, 0x3B = 59.
    EXPECT_EQ(fonts.size(), 4u + 72 + 60);
    EXPECT_EQ(Entry(15), fonts);

    // Associated strings: 18 empty slots, 42 bytes.
    Bytes assoc = {0xFF, 0xFF, 0x12, 0x00, 0x00, 0x00};
    // Six bytes of header and 18 zero length words: 6 + 18 * 2 = 42.
    assoc.resize(42, 0x00);
    EXPECT_EQ(Entry(32), assoc);
}

TEST_F(SavedTables, UserStyleAndAddedFont) {
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* quote = nullptr;
    // New styles go behind the 15 slots of a new sheet, so this one gets index 15 and the next one
    // 16.
    ASSERT_EQ(sheet->Add(&quote, u"Quote Block", txioParagraphStyle, txioStyleUser), S_OK);
    quote->put_BaseStyle(0);
    quote->put_NextStyle(0);
    quote->put_SemiHidden(1);
    TxioSpanFormat* bold = NewSpanFormat();
    bold->put_Bold(1);
    quote->put_format(2, bold);
    bold->Release();
    quote->Release();
    TxioStyle* strong = nullptr;  // a character style with an odd list and hidden
    ASSERT_EQ(sheet->Add(&strong, u"S", txioCharacterStyle, txioStyleUser), S_OK);
    strong->put_HiddenUI(1);
    strong->Release();
    TxioFonts* fonts = nullptr;
    doc->get_Fonts(&fonts);
    LONG id = 0;
    fonts->AddFont(u"Courier New", u"CN", &id);
    Save();

    Bytes stsh = Entry(1);
    ASSERT_GE(stsh.size(), 20u);
    // Only the low byte of the count is compared, enough for 15 + 2 = 17.
    EXPECT_EQ(stsh[2], 17);  // cstd
    // Semi-hidden: fInvalHeight clear in bytes 0-1, fSemiHidden set in grfstd (bytes 8-9).
    Bytes quoteStd = Cat(
        {{0x34, 0x00},
         {0xFE, 0x4F, 0x01, 0x00, 0x02, 0x00, 0x34, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {0x0B, 0x00},
         Utf16(u"Quote Block"),
         {0x00, 0x00},
         {0x00, 0x00},                            // empty paragraph list
         {0x03, 0x00, 0x35, 0x08, 0x01, 0x00}});  // bold, padded
    // The word 0xFFF2 holds base 0xFFF, none, above type 2, a character style. The next word,
    // 0x0101, names the style itself, index 16, as its successor and counts one property list.
    // That list is empty, so the size is 18 + 2 + 2 + 2 + 2 = 26.
    Bytes strongStd = Cat(
        {{0x1A, 0x00},
         {0xFE, 0x6F, 0xF2, 0xFF, 0x01, 0x01, 0x1A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {0x01, 0x00},
         Utf16(u"S"),
         {0x00, 0x00},
         {0x00, 0x00}});
    Bytes expected = Cat({kNormalStd});
    for (int i = 1; i < 15; ++i) expected.insert(expected.end(), {0x00, 0x00});
    expected = Cat({expected, quoteStd, strongStd});
    EXPECT_EQ(Bytes(stsh.begin() + 20, stsh.end()), expected);

    // The added font comes third: 40 fixed bytes, 22 + 2 for "Courier New" and 4 + 2 for "CN" make
    // 70, stored as 69. The alternative name starts at character 12, after 11 letters and the
    // terminator.
    Bytes ffn = Entry(15);
    EXPECT_EQ(ffn[0], 3);
    ASSERT_EQ(ffn.size(), 4u + 72 + 60 + 70);
    EXPECT_EQ(ffn[4 + 72 + 60], 69);      // cbFfnM1
    EXPECT_EQ(ffn[4 + 72 + 60 + 5], 12);  // ixchSzAlt
}

// Reads a word with the low byte first. at() throws when the offset is out of range, so a wrong
// size in a table fails the test instead of reading past the vector.
uint16_t U16At(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }

// A style sheet and a font table filled to the format's limits save whole: cstd and the font count
// hold the real numbers, and walking the entries by their own sizes ends exactly at each table's end.
TEST_F(SavedTables, StyleSheetAndFontTableAtTheirLimits) {
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* s = nullptr;
    // This name makes the entry 18 + 2 + 32740 + 2 + 2 + 2 = 32766 bytes, the last two terms being
    // empty property lists. One more character would add two bytes and pass the limit.
    ASSERT_EQ(sheet->Add(&s, std::u16string(16370, u'L').c_str(), txioParagraphStyle, txioStyleUser), S_OK);
    s->Release();
    // Starts at 16 because the new sheet fills 0 to 14 and the long name took 15. The last
    // character differs for each n and keeps the names distinct.
    for (LONG n = 16; n < LONG(kMaxStyleSlots); ++n) {
        const std::u16string name = u"Filler " + std::u16string(1, char16_t(0x4E00 + n));
        ASSERT_EQ(sheet->Add(&s, name.c_str(), txioCharacterStyle, txioStyleUser), S_OK);
        s->Release();
    }
    TxioFonts* fonts = nullptr;
    ASSERT_EQ(doc->get_Fonts(&fonts), S_OK);
    // Two fonts are already seeded. The name repeats on purpose or not, yet the count below is
    // reached only if each call adds a record of its own.
    for (uint32_t n = 2; n < ffn::kMaxFonts; ++n) {
        LONG id = 0;
        ASSERT_EQ(fonts->AddFont(u"Arial", u"", &id), S_OK);
    }
    Save();

    const Bytes stsh = Entry(1);
    ASSERT_EQ(U16At(stsh, 2), kMaxStyleSlots);  // cstd
    // Skips the header by its stored size instead of a fixed 20, so the walk depends on nothing
    // but the saved sizes.
    size_t at = 2 + U16At(stsh, 0);
    uint32_t entries = 0;
    for (; at + 2 <= stsh.size(); ++entries) {
        const uint16_t cbStd = U16At(stsh, at);
        if (entries == 15) {
            EXPECT_EQ(cbStd, kMaxStyleEntrySize - 1);  // the longest name
        }
        // The size word does not count itself, hence the extra 2. One wrong size shifts all later
        // steps, which the final comparison with the table's end brings out.
        at += 2 + cbStd;
    }
    EXPECT_EQ(at, stsh.size());
    EXPECT_EQ(entries, kMaxStyleSlots);

    const Bytes ffn = Entry(15);
    // Before :: only namespaces and types are looked up, so ffn::kMaxFonts still finds the
    // constant although a local vector is called ffn.
    ASSERT_EQ(U16At(ffn, 0), ffn::kMaxFonts);
    at = 4;
    uint32_t records = 0;
    for (; at < ffn.size(); ++records) at += ffn.at(at) + 1u;
    EXPECT_EQ(at, ffn.size());
    EXPECT_EQ(records, ffn::kMaxFonts);
}

// A writer's document on a memory storage.
struct MemoryDocument {
    testing::MemoryStorage* storage = new testing::MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    // ASSERT macros return from the function and cannot be used in a constructor, so a failure
    // here is recorded and construction goes on.
    MemoryDocument() {
        EXPECT_EQ(writer->NewWordDocument(storage), S_OK);
        EXPECT_EQ(writer->get_data(&doc), S_OK);
    }
    // The document goes before the writer that gave it out. The storage goes last, and the
    // reference kept here is what lets a test read the streams after Save.
    ~MemoryDocument() {
        doc->Release();
        writer->Release();
        storage->Release();
    }
};

// Adds a style and sets its base (kIstdNil: none).
void AddStyle(TxioStyleSheet* sheet, const char16_t* name, TxioStyleType type, TxioBuiltinStyle sti,
              LONG base = kIstdNil) {
    TxioStyle* s = nullptr;
    ASSERT_EQ(sheet->Add(&s, name, type, sti), S_OK);
    if (base != kIstdNil) {
        EXPECT_EQ(s->put_BaseStyle(base), S_OK);
    }
    // Gives back only the reference that Add returned; the style stays in the sheet under its
    // index.
    s->Release();
}

// The first Title paragraph style a reader meets (in index order, each style after its bases) is saved
// based on an added paragraph style "Heading" without properties, which takes the Title's own base; no
// such style is added beside a style of that name, for a character style, or into a full sheet.
TEST(SavedStyleSheet, TitleBasedOnAnAddedHeading) {
    const struct {
        const char* what;
        void (*setup)(TxioStyleSheet*);
        uint16_t cstd;
        int32_t title;    // the style saved on the added one, -1 for none
        uint16_t base;    // the added style's base
        uint16_t base15;  // the saved base of style 15
    } cases[] = {
        {"a Title", [](TxioStyleSheet* sh) { AddStyle(sh, u"Title", txioParagraphStyle, txioStyleTitle); }, 17, 15,
         kIstdNil, 16},
        {"a Title based on Normal",
         [](TxioStyleSheet* sh) { AddStyle(sh, u"Title", txioParagraphStyle, txioStyleTitle, 0); }, 17, 15, 0, 16},
        {"a Title read first as the base of another",
         [](TxioStyleSheet* sh) {
             // First is 15 and Second 16, and 15 is then based on 16. A reader therefore meets 16
             // first: the added style becomes 17, 16 is based on it, and 15 keeps its base 16.
             AddStyle(sh, u"First", txioParagraphStyle, txioStyleTitle);
             AddStyle(sh, u"Second", txioParagraphStyle, txioStyleTitle);
             TxioStyle* first = nullptr;
             ASSERT_EQ(sh->Item(15, &first), S_OK);
             EXPECT_EQ(first->put_BaseStyle(16), S_OK);
             first->Release();
         },
         18, 16, kIstdNil, 16},
        {"a style named Heading",
         [](TxioStyleSheet* sh) {
             // The name alone blocks the addition, whatever the type: this Heading is a character
             // style. The count stays at 15 + 2 = 17.
             AddStyle(sh, u"Title", txioParagraphStyle, txioStyleTitle);
             AddStyle(sh, u"Heading", txioCharacterStyle, txioStyleUser);
         },
         17, -1, 0, kIstdNil},
        {"a style with the alias Heading",
         [](TxioStyleSheet* sh) {
             // The part after the comma is an alias and blocks the addition just as a main name
             // does.
             AddStyle(sh, u"Title", txioParagraphStyle, txioStyleTitle);
             AddStyle(sh, u"Chapter,Heading", txioParagraphStyle, txioStyleUser);
         },
         17, -1, 0, kIstdNil},
        {"a character style with the Title id",
         [](TxioStyleSheet* sh) { AddStyle(sh, u"Title", txioCharacterStyle, txioStyleTitle); }, 16, -1, 0, kIstdNil},
        {"a full sheet",
         [](TxioStyleSheet* sh) {
             // With every slot taken there is no room for one more style, so the Title is saved
             // without a base and the save still succeeds.
             AddStyle(sh, u"Title", txioParagraphStyle, txioStyleTitle);
             for (uint32_t n = 16; n < kMaxStyleSlots; ++n)
                 AddStyle(sh, (u"Filler " + std::u16string(1, char16_t(0x4E00 + n))).c_str(), txioCharacterStyle,
                          txioStyleUser);
         },
         uint16_t(kMaxStyleSlots), -1, 0, kIstdNil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDocument d;
        TxioStyleSheet* sheet = nullptr;
        ASSERT_EQ(d.doc->get_StyleSheet(&sheet), S_OK);
        c.setup(sheet);
        d.doc->AddText(u"Text\r", 5);
        ASSERT_EQ(d.writer->Save(), S_OK);
        const Bytes table = d.storage->bytes(u"0Table");
        const testing::ParsedDoc parsed = testing::ParseDoc(
            testing::DocStreams{d.storage->bytes(u"WordDocument"), table, {}});

        const testing::FibPair pair = parsed.fib.pairs.at(1);
        const Bytes stsh(table.begin() + pair.fc, table.begin() + pair.fc + pair.lcb);
        ASSERT_EQ(U16At(stsh, 2), c.cstd);
        std::vector<size_t> at(c.cstd);  // each entry's cbStd
        size_t p = 2 + U16At(stsh, 0);
        // The body stores p before the loop expression moves it, so at[i] is the start of entry i
        // and p finishes behind the last one.
        for (uint16_t i = 0; i < c.cstd; ++i, p += 2 + U16At(stsh, p)) at[i] = p;
        EXPECT_EQ(p, stsh.size());
        // This word keeps the type in its low 4 bits and the base in the upper 12: 0x0101 is a
        // paragraph style based on 16.
        EXPECT_EQ(U16At(stsh, at[15] + 4) >> 4, c.base15);
        if (c.title < 0) continue;
        // The added style is the last entry, so its index is the count less one: 16 when 17 are
        // saved.
        EXPECT_EQ(U16At(stsh, at[size_t(c.title)] + 4) >> 4, c.cstd - 1);
        const size_t h = at[c.cstd - 1];
        // The shift binds tighter than the or: for index 16 this gives 0x0102, the style as its
        // own successor with two property lists.
        const uint16_t next = uint16_t(c.cstd - 1) << 4 | 2;
        // Size 0x28 is 18 + 2 + 14 + 2 + 4 = 40, the 4 being two empty lists. The base is split
        // over two bytes: none, 0xFFF, gives F1 FF, and Normal, 0, gives 01 00.
        const Bytes heading = Cat({{0x28, 0x00, 0xFE, 0x6F},
                                   {uint8_t(0x01 | c.base << 4), uint8_t(c.base >> 4)},
                                   {uint8_t(next), uint8_t(next >> 8), 0x28, 0x00},
                                   Bytes(10, 0x00),
                                   {0x07, 0x00},
                                   Utf16(u"Heading"),
                                   {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}});
        // Comparing up to the end of the table also proves that nothing follows the added style.
        EXPECT_EQ(Bytes(stsh.begin() + long(h), stsh.end()), heading);
    }
}

// Tables beyond the format (the model refuses to build them; here they are forced into it) fail the
// save instead of being written with a wrapped count or size.
TEST(SavedTablesBeyondTheFormat, FailTheSave) {
    using Force = void (*)(DocumentModel&);
    const struct {
        const char* what;
        Force force;
    } cases[] = {
        {"fonts", [](DocumentModel& m) { m.fonts.fonts.resize(ffn::kMaxFonts + 1, m.fonts.fonts[0]); }},
        {"style slots", [](DocumentModel& m) { m.styles.styles.resize(kMaxStyleSlots + 1, nullptr); }},
        {"style entry",
         [](DocumentModel& m) {
             // At two bytes a character the name alone takes up about the whole limit, and the
             // fixed part and length words push the entry over it.
             const std::u16string name(kMaxStyleEntrySize / 2, u'n');
             // The record keeps the name after this function's string is gone, so the text is
             // copied into the model's arena.
             m.styles.styles[0]->name = ArenaCopyString(m.arena, name.c_str(), uint32_t(name.size()));
         }},
        {"nothing", [](DocumentModel&) {}},
    };
    for (const auto& c : cases) {
        auto* storage = new testing::MemoryStorage;
        auto* writer = new CTxioFileWriter;
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        doc->AddText(u"Text\r", 5);
        c.force(writer->model());
        const HRESULT hr = writer->Save();
        // Both sides would be pointers without the std::string, and the comparison would not look
        // at the text. This untouched case shows that the failures of the others come from the
        // forced tables.
        if (std::string(c.what) == "nothing") {
            EXPECT_EQ(hr, S_OK);
        } else {
            EXPECT_TRUE(FAILED(hr)) << c.what;
        }
        doc->Release();
        writer->Release();
        storage->Release();
    }
}

// What a host keeps of a writer's document after Save and after releasing the writer: the style and
// list objects answer E_ACCESSDENIED, never reading the freed records or model.
TEST(HeldObjects, AnswerAFailureAfterSaveAndAfterTheWritersRelease) {
    auto* storage = new testing::MemoryStorage;
    auto* writer = new CTxioFileWriter;
    ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    TxioStyleSheet* sheet = nullptr;
    TxioLists* lists = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    TxioStyle* style = nullptr;
    ASSERT_EQ(sheet->Add(&style, u"Kept", txioParagraphStyle, txioStyleUser), S_OK);
    TxioList* list = nullptr;
    ASSERT_EQ(lists->NewList(&list, 9), S_OK);
    TxioLevel* level = nullptr;
    ASSERT_EQ(list->get_Level(0, &level), S_OK);
    TxioListFormatOverride* ov = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(list, &ov), S_OK);
    doc->AddText(u"Text\r", 5);
    ASSERT_EQ(writer->Save(), S_OK);

    // Runs twice, with the writer still alive and after its release, so the objects must give the
    // same answer whether or not the model exists.
    const auto expectRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        BSTR name = nullptr;
        LONG v = -1;
        TxioList* out = nullptr;
        EXPECT_EQ(style->get_StyleName(&name), E_ACCESSDENIED);
        EXPECT_EQ(style->put_BaseStyle(0), E_ACCESSDENIED);
        EXPECT_EQ(list->get_ListId(&v), E_ACCESSDENIED);
        EXPECT_EQ(level->get_StartAt(&v), E_ACCESSDENIED);
        EXPECT_EQ(ov->get_OriginList(&out), E_ACCESSDENIED);
    };
    expectRefused("after Save");
    doc->Release();
    writer->Release();  // frees the model
    expectRefused("after the writer's release");
    // The held objects outlive the writer, so even their last Release runs without a model. The
    // list's element type converts the different interfaces to one pointer type.
    for (IUnknown* p : std::initializer_list<IUnknown*>{style, ov, level, list, storage}) p->Release();
}

TEST(StyleEntrySize, ParagraphStyleWithOddCharacterList) {
    // 18 + 2 + 12 + 2 + (2 + 2) + (2 + 4) = 44.
    DocumentModel model;
    StyleRef ref;
    model.styles.AddStyleByName(kStiUser, u"Sample", kStkParagraph, &ref);
    GrpprlWriter w;
    w.AppendIstd(0);
    ref.record->papx = CopyPropertyBlock(w, model.arena);
    // The writer is reused and the paragraph list already has its own copy in the arena. Without
    // clearing, the character list would begin with the two bytes of the style index.
    w.Clear();
    // A two-byte code and one operand byte make 3 bytes, the odd length that has to be rounded up
    // to 4 in the size.
    w.AddSprm(0x0835, 1);
    ref.record->chpx = CopyPropertyBlock(w, model.arena);
    EXPECT_EQ(StyleEntrySize(*ref.record), 44u);
    // The other types count only their own lists.
    const struct {
        uint16_t stk;
        uint32_t size;
    } types[] = {{kStkCharacter, 34 + 6}, {kStkTable, 34 + 2 + 4 + 6}, {kStkList, 34 + 4}, {0, 34}};
    // Only the type changes, while both lists stay on the record. The name part is 18 + 2 + 12 + 2
    // = 34; a table style adds 2 for an empty list of its own, then 4 and 6, giving 46, and type 0
    // counts no list.
    for (const auto& t : types) {
        ref.record->Set(stdf::kStk, t.stk);
        EXPECT_EQ(StyleEntrySize(*ref.record), t.size) << t.stk;
    }
}

}  // namespace
}  // namespace txio
