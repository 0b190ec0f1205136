// The saved list, document-property, section, header and note tables, byte for byte, from documents
// built through the writer on a memory storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "facades/lists/list_facades.h"
#include "model/settings/document_settings.h"
#include "platform/binary/byte_order.h"
#include "streams/fib_table.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/file_writer.h"
#include "writer/structures/header_table_writer.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::DocStreams;
using testing::MemoryStorage;
using testing::ParsedDoc;

void U16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32(Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
uint32_t ReadU32(const Bytes& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

struct SavedTables : ::testing::Test {
    MemoryStorage* storage = new MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;
    ParsedDoc parsed;
    Bytes table, wordDocument;

    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    }
    void TearDown() override {
        doc->Release();
        writer->Release();
        storage->Release();
    }
    // A new writer on a new storage, for each case of a table in one test.
    void Reopen() {
        TearDown();
        storage = new MemoryStorage;
        writer = new CTxioFileWriter;
        SetUp();
    }
    DocumentModel& model() { return writer->model(); }
    void Text(const std::u16string& s) {
        ASSERT_EQ(doc->AddText(reinterpret_cast<const WCHAR*>(s.data()), UINT(s.size())), S_OK);
    }
    void Save() {
        ASSERT_EQ(writer->Save(), S_OK);
        table = storage->bytes(u"0Table");
        wordDocument = storage->bytes(u"WordDocument");
        parsed = testing::ParseDoc(DocStreams{wordDocument, table, storage->bytes(u"Data")});
    }
    testing::FibPair Pair(int32_t id) const { return parsed.fib.pairs.at(size_t(id)); }
    Bytes Entry(int32_t id) const {
        testing::FibPair p = Pair(id);
        return Bytes(table.begin() + p.fc, table.begin() + p.fc + p.lcb);
    }
};

TEST_F(SavedTables, DocumentPropertiesWithTheirCompatibilityCopies) {
    TxioDocumentSettings* settings = nullptr;
    ASSERT_EQ(doc->get_Settings(&settings), S_OK);
    ASSERT_EQ(settings->put_Compatibility(TxioCompatibility(2), 1), S_OK);
    ASSERT_EQ(settings->put_Compatibility(TxioCompatibility(40), 1), S_OK);  // beyond the 32 copied bits
    ASSERT_EQ(settings->put_PunctuateRuleBefore(u"!?"), S_OK);
    Text(u"Body\r");
    Save();
    Bytes dop = Entry(fib::kDop);
    ASSERT_EQ(dop.size(), 616u);
    DocumentProperties expected;
    txio::le::StoreU32(expected.bytes + 508, 0x00000004);
    txio::le::StoreU16(expected.bytes + 512, 0x0100);
    txio::le::StoreU32(expected.bytes + 0x54, 0x00000004);
    txio::le::StoreU16(expected.bytes + 0x08, 0x0004);
    txio::le::StoreU16(expected.bytes + 90, 0x0113);
    txio::le::StoreU16(expected.bytes + 92, 2);
    txio::le::StoreU16(expected.bytes + 96, u'!');
    txio::le::StoreU16(expected.bytes + 98, u'?');
    expected.Set(dop::kNfcEdnRef, 2);  // the section's default: lower-Roman endnotes
    expected.Set(dop::kNfcEdnRef1, 2);
    EXPECT_EQ(dop, Bytes(expected.bytes, expected.bytes + 616));
    // No list is used: the list entries stay empty.
    for (int32_t id : {fib::kPlfLst, fib::kPlfLfo, fib::kSttbListNames}) EXPECT_EQ(Pair(id).lcb, 0u) << id;
}

// The document's note number formats are those the first saved section gives, its defaults included;
// the older four-bit copies hold those up to 15.
TEST_F(SavedTables, DocumentPropertiesTakeTheNoteNumberFormatsOfTheFirstSection) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sections;  // footnote and endnote style of each NewSection, -1 unset
        bool textFirst;                             // text before the first section
        uint32_t footnote, endnote, footnote1, endnote1;
    };
    const Case cases[] = {
        {"no section", {}, true, 0, 2, 0, 2},
        {"set by the first section", {{2, 3}}, false, 2, 3, 2, 3},
        {"beyond the older copies", {{18, 56}}, false, 18, 56, 0, 0},
        {"only the endnotes", {{-1, 0}}, false, 0, 0, 0, 0},
        {"set by the second section only", {{-1, -1}, {4, 4}}, false, 0, 2, 0, 2},
        {"the leading section comes first", {{1, 1}}, true, 0, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        if (c.textFirst) Text(u"Lead\r");
        for (const auto& [footnote, endnote] : c.sections) {
            TxioSectionFormat* s = nullptr;
            ASSERT_EQ(factory->get_SectionFormat(&s), S_OK);
            if (footnote >= 0) s->put_FootNoteNumberStyle(TxioNoteNumberStyle(footnote));
            if (endnote >= 0) s->put_EndNoteNumberStyle(TxioNoteNumberStyle(endnote));
            ASSERT_EQ(doc->NewSection(s), S_OK);
            s->Release();
            Text(u"Body\r");
        }
        Save();
        DocumentProperties dop;
        const Bytes saved = Entry(fib::kDop);
        ASSERT_EQ(saved.size(), dop.kSize);
        std::copy(saved.begin(), saved.end(), dop.bytes);
        EXPECT_EQ(dop.Get(dop::kNfcFtnRef), c.footnote);
        EXPECT_EQ(dop.Get(dop::kNfcEdnRef), c.endnote);
        EXPECT_EQ(dop.Get(dop::kNfcFtnRef1), c.footnote1);
        EXPECT_EQ(dop.Get(dop::kNfcEdnRef1), c.endnote1);
        EXPECT_EQ(dop.Get(dop::kEpc), 3u);  // the neighbour in the same word stays
    }
}

TEST_F(SavedTables, UnusedListsAreNotWritten) {
    TxioLists* lists = nullptr;
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    TxioList* l = nullptr;
    ASSERT_EQ(lists->NewList(&l, 9), S_OK);
    l->Release();
    Text(u"Body\r");
    Save();
    for (int32_t id : {fib::kPlfLst, fib::kPlfLfo, fib::kSttbListNames}) {
        EXPECT_EQ(Pair(id).fc, 0u) << id;
        EXPECT_EQ(Pair(id).lcb, 0u) << id;
    }
}

// Three used lists (nine levels, one level, three levels) and one unused; the first override has its
// own copy with a new start number on level 0.
TEST_F(SavedTables, ListsLevelsAndOverrides) {
    TxioLists* lists = nullptr;
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    TxioList *a = nullptr, *b = nullptr, *c = nullptr, *unused = nullptr;
    ASSERT_EQ(lists->NewList(&a, 9), S_OK);
    ASSERT_EQ(lists->NewList(&unused, 9), S_OK);
    ASSERT_EQ(lists->NewList(&b, 1), S_OK);
    ASSERT_EQ(lists->NewList(&c, 3), S_OK);
    ASSERT_EQ(a->put_Name(u"Alpha"), S_OK);
    // The headings the levels link.
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    for (int sti : {3, 7}) {
        TxioStyle* heading = nullptr;
        ASSERT_EQ(sheet->Add(&heading, (u"heading " + std::u16string(1, char16_t(u'0' + sti))).c_str(),
                             txioParagraphStyle, TxioBuiltinStyle(sti)),
                  S_OK);
        heading->Release();
    }
    TxioLevel* a0 = nullptr;
    ASSERT_EQ(a->get_Level(0, &a0), S_OK);
    ASSERT_EQ(a0->put_ListFormat(u"%1."), S_OK);
    ASSERT_EQ(a0->put_LinkedStyle(7), S_OK);
    TxioParagraphFormat* para = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&para), S_OK);
    ASSERT_EQ(para->put_LeftIndent(720), S_OK);  // sprmPDxaLeft
    TxioLevel* a1 = nullptr;
    ASSERT_EQ(a->get_Level(1, &a1), S_OK);
    ASSERT_EQ(a1->put_ParaFormat(para), S_OK);
    ASSERT_EQ(a1->put_LinkedStyle(3), S_OK);
    const Bytes papx(GetPrivateRecord<GrpprlWriter>(para)->main().begin() + 2,
                     GetPrivateRecord<GrpprlWriter>(para)->main().end());
    TxioListFormatOverride *oa = nullptr, *ob = nullptr, *oc = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(a, &oa), S_OK);
    ASSERT_EQ(lists->NewListFormatOverride(b, &ob), S_OK);
    ASSERT_EQ(lists->NewListFormatOverride(c, &oc), S_OK);
    TxioList* copy = nullptr;
    ASSERT_EQ(oa->Override(&copy), S_OK);
    TxioLevel* copy0 = nullptr;
    ASSERT_EQ(copy->get_Level(0, &copy0), S_OK);
    ASSERT_EQ(copy0->put_StartAt(3), S_OK);
    for (IUnknown* p : std::initializer_list<IUnknown*>{a, b, c, unused, a0, a1, para, oa, ob, oc, copy, copy0})
        p->Release();
    Text(u"Body\r");
    Save();

    Bytes plf;
    U16(plf, 3);
    U32(plf, 0), U32(plf, 0);
    for (uint32_t istd : {7u, 3u, 0xFFFu, 0xFFFu, 0xFFFu, 0xFFFu, 0xFFFu, 0xFFFu, 0xFFFu}) U16(plf, istd);
    plf.push_back(0), plf.push_back(0);
    // Entries of levels a list does not have link no style (0xFFF), like the levels it has.
    U32(plf, 2), U32(plf, 2);
    for (int i = 0; i < 9; ++i) U16(plf, 0xFFF);
    plf.push_back(1), plf.push_back(0);  // fSimpleList
    U32(plf, 3), U32(plf, 3);
    for (int i = 0; i < 9; ++i) U16(plf, 0xFFF);
    plf.push_back(0), plf.push_back(0);
    EXPECT_EQ(Entry(fib::kPlfLst), plf);

    // The LVLs fill the gap between PlfLst and PlfLfo: 9 + 1 + 9 (the three-level list padded).
    const size_t lvlStart = Pair(fib::kPlfLst).fc + Pair(fib::kPlfLst).lcb;
    size_t lvlEnd = lvlStart;
    for (size_t n = 0; n < 19; ++n) {
        lvlEnd += 28 + table.at(lvlEnd + 24) + table.at(lvlEnd + 25);
        lvlEnd += 2 + 2 * (table.at(lvlEnd) | table.at(lvlEnd + 1) << 8);
    }
    ASSERT_EQ(Pair(fib::kPlfLfo).fc, lvlEnd);
    Bytes level0 = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    U16(level0, 2), U16(level0, 0), U16(level0, u'.');  // "%1." as {2; 0, '.'}
    EXPECT_EQ(Bytes(table.begin() + lvlStart, table.begin() + lvlStart + level0.size()), level0);
    Bytes level1 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(papx.size()),
                    0, 0};
    level1.insert(level1.end(), papx.begin(), papx.end());
    U16(level1, 0);  // no number text
    const size_t at1 = lvlStart + level0.size();
    EXPECT_EQ(Bytes(table.begin() + at1, table.begin() + at1 + level1.size()), level1);

    Bytes lfo;
    U32(lfo, 3);
    for (uint32_t lsid : {0u, 2u, 3u}) {
        U32(lfo, lsid), U32(lfo, 0), U32(lfo, 0);
        lfo.push_back(lsid == 0 ? 1 : 0), lfo.push_back(0), lfo.push_back(0), lfo.push_back(0);
    }
    U32(lfo, 0xFFFFFFFF), U32(lfo, 3), U32(lfo, 0x10);  // level 0, fStartAt
    U32(lfo, 0xFFFFFFFF);
    U32(lfo, 0xFFFFFFFF);
    EXPECT_EQ(Entry(fib::kPlfLfo), lfo);

    Bytes names;
    U16(names, 0xFFFF), U16(names, 3), U16(names, 0);
    U16(names, 5);
    for (char16_t u : std::u16string(u"Alpha")) U16(names, u);
    U16(names, 0), U16(names, 0);
    EXPECT_EQ(Entry(fib::kSttbListNames), names);
}

// A level with a picture bullet (as the drawing layer marks it): the two bullet sprms follow the level's
// character properties and are counted in its cbGrpprlChpx. A simple list has one LVL.
TEST_F(SavedTables, PictureBulletLevel) {
    TxioLists* lists = nullptr;
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    TxioList* l = nullptr;
    ASSERT_EQ(lists->NewList(&l, 1), S_OK);
    TxioSpanFormat* span = nullptr;
    ASSERT_EQ(factory->get_SpanFormat(&span), S_OK);
    ASSERT_EQ(span->put_Bold(1), S_OK);
    TxioLevel* lv = nullptr;
    ASSERT_EQ(l->get_Level(0, &lv), S_OK);
    ASSERT_EQ(lv->put_SpanFormat(span), S_OK);
    LevelRecord& rec = ListRecordOf(l)->levels()[0];
    rec.pictureBullet = 2;
    rec.pictureBulletBytes = kPictureBulletBytes;
    TxioListFormatOverride* ov = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK);
    const Bytes chpx = GetPrivateRecord<GrpprlWriter>(span)->main();
    for (IUnknown* p : std::initializer_list<IUnknown*>{l, span, lv, ov}) p->Release();
    Text(u"Body\r");
    Save();
    const size_t at = Pair(fib::kPlfLst).fc + Pair(fib::kPlfLst).lcb;
    Bytes lvl(table.begin() + at, table.begin() + Pair(fib::kPlfLfo).fc);
    ASSERT_EQ(lvl.size(), 28 + chpx.size() + 10 + 2);
    EXPECT_EQ(lvl[24], chpx.size() + 10);
    EXPECT_EQ(lvl[25], 0);
    Bytes tail(chpx);
    for (uint8_t b : {0x87, 0x68, 0x02, 0x00, 0x00, 0x00, 0x88, 0x48, 0x01, 0x00, 0x00, 0x00}) tail.push_back(b);
    EXPECT_EQ(Bytes(lvl.begin() + 28, lvl.end()), tail);
}

// Lists at the format's limits save whole: 0x07FE overrides, a name of 255 units.
TEST_F(SavedTables, ListsAtTheirLimits) {
    TxioLists* lists = nullptr;
    ASSERT_EQ(doc->get_Lists(&lists), S_OK);
    TxioList* l = nullptr;
    ASSERT_EQ(lists->NewList(&l, 1), S_OK);
    const std::u16string name(kMaxListNameUnits, u'N');
    ASSERT_EQ(l->put_Name(name.c_str()), S_OK);
    for (uint32_t i = 0; i < kMaxListOverrides; ++i) {
        TxioListFormatOverride* ov = nullptr;
        ASSERT_EQ(lists->NewListFormatOverride(l, &ov), S_OK);
        ov->Release();
    }
    l->Release();
    Text(u"Body\r");
    Save();
    const Bytes lfo = Entry(fib::kPlfLfo);
    ASSERT_EQ(lfo.size(), 4 + kMaxListOverrides * (16 + 4));
    EXPECT_EQ(ReadU32(lfo, 0), kMaxListOverrides);
    const Bytes names = Entry(fib::kSttbListNames);
    ASSERT_EQ(names.size(), 6 + 2 + 2 * kMaxListNameUnits);
    EXPECT_EQ(names[6] | names[7] << 8, int(kMaxListNameUnits));
}

// List tables beyond the format (forced into the model, which refuses to build them) fail the save
// instead of being written with a wrapped count or length.
TEST(SavedListsBeyondTheFormat, FailTheSave) {
    using Force = void (*)(DocumentModel&);
    const struct {
        const char* what;
        Force force;
        bool fails;
    } cases[] = {
        {"overrides",
         [](DocumentModel& m) {
             ListRecord* list = m.lists.NewList(1);
             for (uint32_t i = 0; i <= kMaxListOverrides; ++i) m.lists.NewOverride(list, nullptr);
         },
         true},
        {"list name",
         [](DocumentModel& m) {
             ListRecord* list = m.lists.NewList(9);
             m.lists.NewOverride(list, nullptr);
             const std::u16string name(kMaxListNameUnits + 1, u'n');
             list->name = ArenaCopyString(m.arena, name.c_str(), uint32_t(name.size()));
         },
         true},
        {"a list within the limits", [](DocumentModel& m) { m.lists.NewOverride(m.lists.NewList(9), nullptr); }, false},
    };
    for (const auto& c : cases) {
        auto* storage = new MemoryStorage;
        auto* writer = new CTxioFileWriter;
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        ASSERT_EQ(doc->AddText(u"Body\r", 5), S_OK);
        c.force(writer->model());
        const HRESULT hr = writer->Save();
        EXPECT_EQ(FAILED(hr), c.fails) << c.what;
        doc->Release();
        writer->Release();
        storage->Release();
    }
}

TEST_F(SavedTables, SectionsAndTheirPropertiesBehindThePages) {
    TxioSectionFormat *s1 = nullptr, *s2 = nullptr;
    ASSERT_EQ(factory->get_SectionFormat(&s1), S_OK);
    ASSERT_EQ(factory->get_SectionFormat(&s2), S_OK);
    ASSERT_EQ(s2->put_PageWidth(15840), S_OK);
    ASSERT_EQ(s2->put_PageHeight(12240), S_OK);
    ASSERT_EQ(doc->NewSection(s1), S_OK);  // empty format: a SEPX of 0 bytes
    ASSERT_EQ(doc->NewNormalParagraph(), S_OK);
    ASSERT_EQ(doc->NewNormalSpan(), S_OK);
    Text(u"one\r");
    ASSERT_EQ(doc->NewSection(s2), S_OK);
    Text(u"two\r");
    const Bytes second = GetPrivateRecord<GrpprlWriter>(s2)->main();
    s1->Release();
    s2->Release();
    Save();

    Bytes sed = Entry(fib::kPlcfSed);
    ASSERT_EQ(sed.size(), 3 * 4 + 2 * 12u);
    EXPECT_EQ(ReadU32(sed, 0), 0u);
    EXPECT_EQ(ReadU32(sed, 4), 4u);
    EXPECT_EQ(ReadU32(sed, 8), 8u);
    // The paragraph pages come last; the last page number closes the bin table of FIB id 13.
    const Bytes bte = Entry(fib::kPlcfBtePapx);
    ASSERT_GE(bte.size(), 12u);
    const uint32_t pagesEnd = 512 * (ReadU32(bte, bte.size() - 4) + 1);
    const uint32_t fc0 = ReadU32(sed, 12 + 2), fc1 = ReadU32(sed, 24 + 2);
    EXPECT_EQ(fc0, pagesEnd);
    EXPECT_EQ(fc1, fc0 + 2);
    for (size_t at : {12u, 24u}) {
        EXPECT_EQ(sed[at] | sed[at + 1] << 8, 0);
        EXPECT_EQ(sed[at + 6] | sed[at + 7] << 8, 0);
        EXPECT_EQ(ReadU32(sed, at + 8), 0xFFFFFFFFu);
    }
    EXPECT_EQ(Bytes(wordDocument.begin() + fc0, wordDocument.begin() + fc0 + 2), (Bytes{0, 0}));
    Bytes sepx;
    U16(sepx, uint32_t(second.size()));
    sepx.insert(sepx.end(), second.begin(), second.end());
    EXPECT_EQ(Bytes(wordDocument.begin() + fc1, wordDocument.begin() + fc1 + sepx.size()), sepx);
    // Nothing follows them but the zeros that make a short WordDocument 4096 bytes long.
    const size_t end = fc1 + sepx.size();
    EXPECT_EQ(parsed.fib.cbMac, std::max<size_t>(end, 4096));
    EXPECT_EQ(wordDocument.size(), parsed.fib.cbMac);
    EXPECT_TRUE(
        std::all_of(wordDocument.begin() + std::ptrdiff_t(end), wordDocument.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(Pair(fib::kPlcfHdd).lcb, 0u);  // no header positions recorded
}

// Text that no recorded section covers gets a leading section of no properties, so that readers show it.
TEST_F(SavedTables, TextBeforeAnySectionGetsALeadingSection) {
    Text(u"Text without any section.\r");
    Save();
    Bytes sed = Entry(fib::kPlcfSed);
    ASSERT_EQ(sed.size(), 2 * 4 + 12u);
    EXPECT_EQ(ReadU32(sed, 0), 0u);
    EXPECT_EQ(ReadU32(sed, 4), 26u);
    const uint32_t fc = ReadU32(sed, 8 + 2);
    EXPECT_EQ(Bytes(wordDocument.begin() + fc, wordDocument.begin() + fc + 2), (Bytes{0, 0}));
}

TEST_F(SavedTables, EmptyDocumentHasItsMarkCovered) {
    Save();
    // One section of no properties over the added mark: CPs 0 and 1, never an empty section behind it.
    Bytes sed = Entry(fib::kPlcfSed);
    ASSERT_EQ(sed.size(), 2 * 4 + 12u);
    EXPECT_EQ(ReadU32(sed, 0), 0u);
    EXPECT_EQ(ReadU32(sed, 4), 1u);
}

TEST_F(SavedTables, SectionOnEmptyText) {
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    Save();
    // The save adds the mark; the section the host recorded at 0 holds it, and no second one is added.
    Bytes sed = Entry(fib::kPlcfSed);
    ASSERT_EQ(sed.size(), 2 * 4 + 12u);
    EXPECT_EQ(ReadU32(sed, 0), 0u);
    EXPECT_EQ(ReadU32(sed, 4), 1u);
}

TEST_F(SavedTables, HeaderPositionsAreCompleted) {
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    Text(u"Body\r");
    DocumentModel& m = model();
    m.SwitchStory(kHeaderFooterStory);
    m.AddText(std::u16string(40, u'h').c_str(), 40);
    m.SwitchStory(kMainStory);
    for (uint32_t i = 0; i < 12; ++i) m.sections.headerPositions.push_back(i < 7 ? 0 : 20);
    Save();
    Bytes hdd = Entry(fib::kPlcfHdd);
    ASSERT_EQ(hdd.size(), 14 * 4u);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(ReadU32(hdd, 4 * i), i < 7 ? 0u : 20u) << i;
    EXPECT_EQ(ReadU32(hdd, 48), 40u);
    EXPECT_EQ(ReadU32(hdd, 52), 43u);
}

TEST(HeaderCpArray, ResizesKeepsAndCloses) {
    SectionTable t;
    t.entries = {{0, &kEmptyPropertyBlock}, {5, &kEmptyPropertyBlock}};
    t.headerPositions.assign(30, 7);  // more than 2 x 6 + 8: cut
    EXPECT_EQ(HeaderCpArray(t, SectionsToSave(t, 10), 9),
              (std::vector<uint32_t>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 12}));
    t.headerPositions = {1, 2};
    const std::vector<uint32_t> cps = HeaderCpArray(t, SectionsToSave(t, 10), 9);
    EXPECT_EQ(cps.size(), 20u);
    EXPECT_EQ(cps[1], 2u);
    EXPECT_EQ(cps[2], 9u);
    EXPECT_EQ(cps[19], 12u);
    // The model's positions stay as they were recorded: the save reads the document, it does not change it.
    EXPECT_EQ(t.headerPositions, (std::vector<uint32_t>{1, 2}));
}

TEST_F(SavedTables, FootnotePlexes) {
    Text(
        u"ab\x02"
        u"cd\x02\r");
    DocumentModel& m = model();
    m.SwitchStory(kFootnoteStory);
    m.AddText(u"\x02n1\r\x02n2\r", 8);
    m.SwitchStory(kMainStory);
    m.notes.footnoteRefs = {2, 5};
    m.notes.footnoteDescriptors = {1, 2};
    m.notes.footnoteTextStarts = {0, 4};
    m.notes.endnoteTextStarts = {0};  // endnote text without a reference: nothing written
    Save();
    const uint32_t totalCP = 7 + 9 + 1;
    Bytes ref;
    U32(ref, 2), U32(ref, 5), U32(ref, totalCP), U16(ref, 1), U16(ref, 2);
    EXPECT_EQ(Entry(fib::kPlcffndRef), ref);
    Bytes txt;
    U32(txt, 0), U32(txt, 4), U32(txt, 8), U32(txt, 11);
    EXPECT_EQ(Entry(fib::kPlcffndTxt), txt);
    EXPECT_EQ(Pair(fib::kPlcfendRef).lcb, 0u);
    EXPECT_EQ(Pair(fib::kPlcfendTxt).lcb, 0u);
}

}  // namespace
}  // namespace txio
