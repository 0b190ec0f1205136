#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "model/document_arena.h"
#include "model/property_block.h"
#include "streams/ufx_exception.h"
#include "tests/doc_reader/memory_storage.h"
#include "txioapi/txio_types.h"
#include "writer/fkp_builder.h"

namespace txio {
namespace {

using testing::MemoryStorage;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Streams over a memory storage whose WordDocument already holds fcMac bytes of text.
struct FkpFixture : ::testing::Test {
    FibRgFcLcb fib;
    MemoryStorage* storage = new MemoryStorage;
    OutputStreams out{&fib};

    void Open(uint32_t fcMac) {
        out.AttachStorage(storage);
        ASSERT_EQ(out.Open(nullptr), S_OK);
        out.wordDocument().WriteZeros(fcMac);
    }
    std::vector<uint8_t> Close(const char16_t* name) {
        out.Close();
        return storage->bytes(name);
    }
    void TearDown() override { storage->Release(); }
};

TEST_F(FkpFixture, EmptyCharacterListAndPadding) {
    const uint32_t fcMac = 0x800 + 2 * 300;  // 0xA58: 424 bytes of padding, first page 6
    Open(fcMac);
    FkpBuilder b(out, fcMac);
    EXPECT_EQ(b.pageNumber(), 6u);
    b.Begin(12, kFkpCharacter);
    b.AddRun(0x800, nullptr, 0);
    b.Finish(fcMac);
    auto word = Close(u"WordDocument");
    ASSERT_EQ(word.size(), 7u * 512);
    for (size_t i = fcMac; i < 3072; ++i) ASSERT_EQ(word[i], 0);
    const size_t page = 3072;
    EXPECT_EQ(U32(word, page), 0x800u);
    EXPECT_EQ(U32(word, page + 4), fcMac);
    EXPECT_EQ(word[page + 8], 0);  // no properties
    EXPECT_EQ(word[page + 511], 1);
    EXPECT_EQ(fib.pairs[12].lcb, 12u);  // {0x800, fcMac} and page 6
    auto table = storage->bytes(u"0Table");
    EXPECT_EQ(U32(table, 0), 0x800u);
    EXPECT_EQ(U32(table, 4), fcMac);
    EXPECT_EQ(U32(table, 8), 6u);
}

struct PapxCase {
    uint32_t length;
    uint16_t firstSprm;
    bool toData;
    uint16_t hugeSprm;
};

TEST_F(FkpFixture, ParagraphListEncodingAndMoveToData) {
    const PapxCase cases[] = {
        {3, 0x2403, false, 0},       {4, 0x2403, false, 0},       {485, 0x2403, false, 0},
        {486, 0x2403, true, 0x6645}, {486, 0x2416, true, 0x6646},
    };
    Open(0x800);
    FkpBuilder b(out, 0x800);
    b.Begin(13, kFkpParagraph);
    std::vector<std::vector<uint8_t>> lists;
    uint32_t fc = 0x800;
    for (const auto& c : cases) {
        std::vector<uint8_t> list(c.length, 0x11);
        list[0] = 0x34, list[1] = 0x02;  // istd 0x234
        if (c.length >= 4)
            list[2] = static_cast<uint8_t>(c.firstSprm), list[3] = static_cast<uint8_t>(c.firstSprm >> 8);
        b.AddRun(fc, list.data(), c.length);
        lists.push_back(list);
        fc += 2;
    }
    b.Finish(fc);
    auto word = Close(u"WordDocument");
    auto data = storage->bytes(u"Data");
    // Pages: {3, 4} share page 4, 485 takes page 5 alone, each huge one is 8 bytes in page 6.
    ASSERT_EQ(word.size(), 0x800u + 3 * 512);
    auto listAt = [&](size_t page, uint32_t run) {
        size_t base = page * 512;
        uint8_t crun = word[base + 511];
        EXPECT_LT(run, crun);
        return base + 2u * word[base + 4 * (crun + 1) + 13 * run];
    };
    size_t at = listAt(4, 0);
    EXPECT_EQ(word[at], 2);
    EXPECT_TRUE(std::equal(lists[0].begin(), lists[0].end(), word.begin() + at + 1));
    at = listAt(4, 1);
    EXPECT_EQ(word[at], 0);
    EXPECT_EQ(word[at + 1], 2);
    EXPECT_TRUE(std::equal(lists[1].begin(), lists[1].end(), word.begin() + at + 2));
    at = listAt(5, 0);
    EXPECT_EQ(word[at], 243);
    uint32_t p = 0;
    for (int k : {3, 4}) {
        at = listAt(6, static_cast<uint32_t>(k - 3));
        EXPECT_EQ(word[at], 0);  // 8 bytes: 0, then 4 words
        EXPECT_EQ(word[at + 1], 4);
        const uint8_t* r = &word[at + 2];
        EXPECT_EQ(r[0] | (r[1] << 8), 0x234);
        EXPECT_EQ(r[2] | (r[3] << 8), cases[k].hugeSprm);
        uint32_t off = r[4] | (r[5] << 8) | (r[6] << 16) | (r[7] << 24);
        EXPECT_EQ(off, p);
        EXPECT_EQ(data[p] | (data[p + 1] << 8), 484);
        EXPECT_TRUE(std::equal(lists[k].begin() + 2, lists[k].end(), data.begin() + p + 2));
        EXPECT_TRUE(std::equal(r, r + 8, data.begin() + p + 486));  // the replacement follows
        p += 486 + 8;
    }
    EXPECT_EQ(data.size(), p);
    auto table = storage->bytes(u"0Table");
    ASSERT_EQ(fib.pairs[13].lcb, 4u * 4 + 3 * 4);
    EXPECT_EQ(U32(table, 4), 0x804u);  // the boundary before the 485-byte list
    EXPECT_EQ(U32(table, 16), 4u);
}

TEST_F(FkpFixture, TablePropertiesGoToData) {
    // Extended form: {sprmPTableProps, 0, L}, L bytes of table properties, then istd and the sprms.
    std::vector<uint8_t> tableProps = {0x08, 0xD6, 0x03, 0x00, 0xAA, 0xBB};
    std::vector<uint8_t> list = {0x6B, 0x64, 0, 0, 0, 0, static_cast<uint8_t>(tableProps.size()), 0};
    list.insert(list.end(), tableProps.begin(), tableProps.end());
    const std::vector<uint8_t> own = {0x05, 0x00, 0x16, 0x24, 0x01};  // istd 5, sprmPFInTable 1
    list.insert(list.end(), own.begin(), own.end());
    const auto original = list;
    Open(0x800);
    out.GetDataStream().WriteZeros(10);
    FkpBuilder b(out, 0x800);
    b.Begin(13, kFkpParagraph);
    b.AddRun(0x800, list.data(), static_cast<uint32_t>(list.size()));
    b.AddRun(0x802, list.data(), static_cast<uint32_t>(list.size()));  // the same block a second time
    b.Finish(0x804);
    EXPECT_EQ(list, original);  // the model's block is not rewritten
    auto word = Close(u"WordDocument");
    auto data = storage->bytes(u"Data");
    const std::vector<uint8_t> expected = {0x05, 0x00, 0x6B, 0x64, 10, 0, 0, 0, 0x16, 0x24, 0x01};
    size_t base = 4 * 512;
    size_t at = base + 2u * word[base + 4 * 3];
    EXPECT_EQ(word[at], 6);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), word.begin() + at + 1));
    ASSERT_EQ(data.size(), 10u + 2 * 8);
    EXPECT_EQ(data[10], tableProps.size());
    EXPECT_TRUE(std::equal(tableProps.begin(), tableProps.end(), data.begin() + 12));
}

TEST_F(FkpFixture, RunsThatDoNotFitOpenTheNextPage) {
    Open(0x800 + 2 * 200);
    FkpBuilder b(out, 0x800 + 400);
    b.Begin(12, kFkpCharacter);
    // A different list each run (equal ones would share their bytes): 9 bytes a run, 56 runs a page.
    for (uint32_t i = 0; i < 60; ++i) {
        const uint8_t bold[3] = {0x35, 0x08, static_cast<uint8_t>(i)};
        b.AddRun(0x800 + 2 * i, bold, 3);
    }
    b.Finish(0x800 + 400);
    out.Close();
    auto table = storage->bytes(u"0Table");
    auto word = storage->bytes(u"WordDocument");
    ASSERT_EQ(fib.pairs[12].lcb, 5u * 4);
    EXPECT_EQ(U32(table, 0), 0x800u);
    EXPECT_EQ(U32(table, 4), 0x800u + 2 * 56);
    EXPECT_EQ(U32(table, 8), 0x800u + 400);
    EXPECT_EQ(U32(table, 12), 5u);
    EXPECT_EQ(U32(table, 16), 6u);
    EXPECT_EQ(word[5 * 512 + 511], 56);
    EXPECT_EQ(word[6 * 512 + 511], 4);
    EXPECT_EQ(U32(word, 5 * 512 + 4 * 56), 0x800u + 2 * 56);
}

// Equal character lists are stored once per page and every run's entry points at its list; an empty
// list takes no bytes. The lists take 9 and 13 bytes with their first entries, every further entry 5,
// so a page takes 98 runs (stored each time, the lists would fill one in 49).
TEST_F(FkpFixture, EqualCharacterListsAreStoredOncePerPage) {
    const std::vector<uint8_t> lists[] = {{0x35, 0x08, 0x01}, {0x36, 0x08, 0x01, 0x37, 0x08, 0x01}, {}};
    const auto listOf = [&](uint32_t i) -> const std::vector<uint8_t>& { return lists[i % 5 == 4 ? 2 : i % 2]; };
    const uint32_t runs = 200, fcEnd = 0x800 + 2 * runs;
    Open(fcEnd);
    FkpBuilder b(out, fcEnd);
    b.Begin(12, kFkpCharacter);
    for (uint32_t i = 0; i < runs; ++i)
        b.AddRun(0x800 + 2 * i, listOf(i).data(), static_cast<uint32_t>(listOf(i).size()));
    b.Finish(fcEnd);
    const auto word = Close(u"WordDocument");
    const size_t firstPage = (fcEnd + 511) / 512;
    std::vector<uint32_t> perPage;
    uint32_t next = 0;
    for (size_t base = firstPage * 512; base + 512 <= word.size(); base += 512) {
        const uint32_t crun = word[base + 511];
        perPage.push_back(crun);
        std::vector<uint8_t> offsets;  // where this page's lists lie
        for (uint32_t k = 0; k < crun; ++k, ++next) {
            SCOPED_TRACE(next);
            EXPECT_EQ(U32(word, base + 4 * k), 0x800u + 2 * next);
            const uint8_t offset = word[base + 4 * (crun + 1) + k];
            const auto& want = listOf(next);
            if (want.empty()) {
                EXPECT_EQ(offset, 0);
                continue;
            }
            const size_t at = base + 2u * offset;
            ASSERT_EQ(word[at], want.size());
            EXPECT_TRUE(std::equal(want.begin(), want.end(), word.begin() + static_cast<std::ptrdiff_t>(at) + 1));
            if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
        }
        EXPECT_EQ(offsets.size(), 2u) << "each list once on page " << perPage.size();
    }
    EXPECT_EQ(next, runs);
    EXPECT_EQ(perPage, (std::vector<uint32_t>{98, 98, 4}));
    EXPECT_EQ(U32(word, (firstPage + 2) * 512 + 4 * 4), fcEnd);
}

// The Data stream's record of a paragraph list holds at most 0x3FA2 bytes of sprms: a longer list fails
// the save instead of a record the format does not allow.
TEST_F(FkpFixture, ParagraphListBeyondTheDataRecordFailsTheSave) {
    Open(0x800);
    FkpBuilder b(out, 0x800);
    b.Begin(13, kFkpParagraph);
    std::vector<uint8_t> list(2 + kMaxParagraphSprms, 0x11);
    EXPECT_NO_THROW(b.AddRun(0x800, list.data(), static_cast<uint32_t>(list.size())));
    list.push_back(0x11);
    try {
        b.AddRun(0x802, list.data(), static_cast<uint32_t>(list.size()));
        ADD_FAILURE() << "no exception";
    } catch (const UfxException& e) {
        EXPECT_EQ(e.result(), TXIO_E_LIMIT);
    }
}

TEST_F(FkpFixture, CharacterListOver255BytesKeepsWholeSprms) {
    std::vector<uint8_t> list;
    while (list.size() < 252) list.insert(list.end(), {0x43, 0x4A, 0x18, 0x00});  // sprmCHps, 4 bytes each
    std::vector<uint8_t> special = list;
    special.insert(special.end(), {0x35, 0x08, 0x01, 0x55, 0x08, 0x01});  // sprmCFBold, sprmCFSpec: 258 bytes
    while (list.size() < 300) list.insert(list.end(), {0x43, 0x4A, 0x18, 0x00});
    Open(0x800);
    FkpBuilder b(out, 0x800);
    b.Begin(12, kFkpCharacter);
    b.AddRun(0x800, list.data(), static_cast<uint32_t>(list.size()));
    b.AddRun(0x802, special.data(), static_cast<uint32_t>(special.size()));
    b.Finish(0x804);
    auto word = Close(u"WordDocument");
    const size_t first = 4 * 512, second = 5 * 512;  // a page holds one list of this size
    size_t at = first + 2u * word[first + 8];
    EXPECT_EQ(word[at], 252);
    at = second + 2u * word[second + 8];
    ASSERT_EQ(word[at], 255);  // the host's sprmCFBold dropped, the special character's mark kept
    EXPECT_EQ(std::vector<uint8_t>(word.begin() + at + 253, word.begin() + at + 256),
              (std::vector<uint8_t>{0x55, 0x08, 0x01}));
    EXPECT_FALSE(storage->has(u"Data"));
}

// A special character's run is the host's list with the marks of the character behind it: when the two
// pass what a page holds, the cut drops from the host's sprms and keeps the marks.
TEST(CutCharacterList, KeepsTheMarksOfASpecialCharacter) {
    using Bytes = std::vector<uint8_t>;
    const Bytes hps = {0x43, 0x4A, 0x18, 0x00};  // sprmCHps 24, 4 bytes
    const Bytes bold = {0x35, 0x08, 0x01};       // sprmCFBold, 3 bytes
    const Bytes spec = {0x55, 0x08, 0x01};       // sprmCFSpec
    const Bytes pic = {0x03, 0x6A, 1, 2, 3, 4};  // sprmCPicLocation
    const auto repeat = [](const Bytes& b, int n) {
        Bytes out;
        for (int i = 0; i < n; ++i) out.insert(out.end(), b.begin(), b.end());
        return out;
    };
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        const char* name;
        Bytes list;
        Bytes kept;
    } cases[] = {
        // 63 x 4 = 252 bytes of the host's, then the mark: 255, all kept.
        {"fits", join({repeat(hps, 63), spec}), join({repeat(hps, 63), spec})},
        // 252 + 3 + 3 = 258: the host's last sprm goes, the mark stays.
        {"mark behind", join({repeat(hps, 63), bold, spec}), join({repeat(hps, 63), spec})},
        // 254 of the host's (62 x 4 + 2 x 3): the room left for them is 252.
        {"254 of the host's", join({repeat(hps, 62), bold, bold, spec}), join({repeat(hps, 62), bold, spec})},
        // Marks in front and behind: both kept, the host's sprms between them cut to the room left.
        {"marks around", join({pic, spec, repeat(hps, 70), spec}), join({pic, spec, repeat(hps, 60), spec})},
        // No mark: the whole sprms up to 255 bytes.
        {"no mark", repeat(hps, 75), repeat(hps, 63)},
    };
    for (const auto& c : cases) {
        Bytes out;
        const uint32_t n = CutCharacterList(c.list.data(), static_cast<uint32_t>(c.list.size()), out);
        EXPECT_EQ(n, out.size()) << c.name;
        EXPECT_LE(n, kMaxChpxList) << c.name;
        EXPECT_EQ(out, c.kept) << c.name;
    }
}

// The list level moves in front of the first list reference, whatever the order the properties were set.
TEST(LevelBeforeListReference, MovesEveryLaterLevelInFrontOfTheFirstReference) {
    using Bytes = std::vector<uint8_t>;
    const Bytes istd = {0x05, 0x00}, ilfo1 = {0x0B, 0x46, 0x01, 0x00}, ilfo2 = {0x0B, 0x46, 0x02, 0x00};
    const Bytes ilvl1 = {0x0A, 0x26, 0x01}, ilvl2 = {0x0A, 0x26, 0x02}, jc = {0x03, 0x24, 0x01};
    const auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        const char* name;
        Bytes list;
        Bytes expected;  // empty: left alone
    };
    const Case cases[] = {
        {"reference then level", cat({istd, ilfo1, ilvl1}), cat({istd, ilvl1, ilfo1})},
        {"level first", cat({istd, ilvl1, ilfo1}), {}},
        {"no reference", cat({istd, jc, ilvl1}), {}},
        {"no level", cat({istd, ilfo1, jc}), {}},
        {"others keep their places", cat({istd, jc, ilfo1, jc, ilvl1, ilfo2, ilvl2}),
         cat({istd, jc, ilvl1, ilvl2, ilfo1, jc, ilfo2})},
        {"unreadable tail kept", cat({istd, ilfo1, ilvl1, {0x43, 0x4A}}), cat({istd, ilvl1, ilfo1, {0x43, 0x4A}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out = {0xEE};
        EXPECT_EQ(LevelBeforeListReference(c.list.data(), uint32_t(c.list.size()), out), !c.expected.empty());
        EXPECT_EQ(out, c.expected.empty() ? Bytes{0xEE} : c.expected);
    }
}

// Every paragraph list of a page has its level in front of its list reference, however often lists of the
// same length and bytes, in order or not, come back in turn.
TEST_F(FkpFixture, EveryParagraphListOfAPageHasItsLevelFirst) {
    using Bytes = std::vector<uint8_t>;
    const Bytes ilvl = {0x0A, 0x26, 0x01}, ilfo = {0x0B, 0x46, 0x01, 0x00};
    // In order (level first) with style k, or the same sprms the other way round.
    const auto list = [&](uint8_t k, bool inOrder) {
        Bytes b = {k, 0x00};
        const Bytes& first = inOrder ? ilvl : ilfo;
        const Bytes& second = inOrder ? ilfo : ilvl;
        b.insert(b.end(), first.begin(), first.end());
        b.insert(b.end(), second.begin(), second.end());
        return b;
    };
    const struct {
        uint8_t style;
        bool inOrder;
    } runs[] = {{1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {4, true},
                {5, true}, {1, false}, {1, true}, {5, false}, {5, false}};
    Open(0x800);
    FkpBuilder b(out, 0x800);
    b.Begin(13, kFkpParagraph);
    uint32_t fc = 0x800;
    for (const auto& r : runs) {
        const Bytes bytes = list(r.style, r.inOrder);
        b.AddRun(fc, bytes.data(), uint32_t(bytes.size()));
        fc += 2;
    }
    b.Finish(fc);
    const auto word = Close(u"WordDocument");
    ASSERT_EQ(word.size(), 0x800u + 512);
    const size_t base = 0x800;
    ASSERT_EQ(word[base + 511], std::size(runs));
    for (uint32_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(i);
        const size_t at = base + 2u * word[base + 4 * (std::size(runs) + 1) + 13 * i];
        EXPECT_EQ(word[at], 5);  // nine bytes
        EXPECT_EQ(Bytes(word.begin() + long(at) + 1, word.begin() + long(at) + 10), list(runs[i].style, true));
    }
}

// The pages of one kind that feed gives a builder over streams whose WordDocument holds fcEnd bytes of
// text; the caller releases the storage they were written to.
template <class Feed>
MemoryStorage* WriteOneKind(uint32_t fcEnd, int32_t fibId, int kind, Feed feed) {
    FibRgFcLcb fib;
    auto* storage = new MemoryStorage;
    OutputStreams out(&fib);
    out.AttachStorage(storage);
    EXPECT_EQ(out.Open(nullptr), S_OK);
    out.wordDocument().WriteZeros(fcEnd);
    FkpBuilder b(out, fcEnd);
    b.Begin(fibId, kind);
    feed(b);
    b.Finish(fcEnd);
    out.Close();
    return storage;
}

struct SplitCase {
    const char* name;
    uint32_t paragraphs;  // of three characters each, the mark last
    uint32_t start;       // where the run starts; it ends at the text end
    uint32_t listLength;
    std::vector<uint32_t> entriesPerPage;
};

// A paragraph run over several paragraph marks: one entry per paragraph, the entries of a page pointing
// at one stored list, a new page storing it again, a list for Data moved there once.
TEST(FkpParagraphSplit, OneEntryPerParagraphSharingTheList) {
    const SplitCase cases[] = {
        {"three paragraphs", 3, 0, 5, {3}},
        {"run ending at its only mark", 1, 0, 5, {1}},
        {"run starting inside a paragraph", 3, 1, 5, {1}},
        {"fills a page", 40, 0, 5, {29, 11}},  // 23 bytes for the first entry, 17 for each further one
        {"list in Data over two pages", 40, 0, 600, {29, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t limit = 3 * c.paragraphs, fcEnd = 0x800 + 2 * limit;
        std::vector<uint32_t> ends;
        for (uint32_t p = 0; p < c.paragraphs; ++p) ends.push_back(3 * p + 2);
        std::vector<uint8_t> list(c.listLength, 0);
        list[0] = 0x07;  // istd 7, then sprmPDxaLeft 720 as often as it fits
        for (uint32_t at = 2; at + 4 <= c.listLength; at += 4)
            list[at] = 0x0F, list[at + 1] = 0x84, list[at + 2] = 0xD0, list[at + 3] = 0x02;
        MemoryStorage* storage = WriteOneKind(fcEnd, 13, kFkpParagraph, [&](FkpBuilder& b) {
            b.AddParagraphRun(0x800, c.start, limit, list.data(), c.listLength, ends);
        });
        const auto word = storage->bytes(u"WordDocument");
        const bool toData = c.listLength >= 486;
        // The list as a page stores it: the run's own bytes, or the 8-byte pointer into Data.
        std::vector<uint8_t> stored = list;
        if (toData) {
            const auto data = storage->bytes(u"Data");
            ASSERT_EQ(data.size(), 2u + (c.listLength - 2) + 8);  // moved once, its pointer behind it
            stored = {0x07, 0x00, 0x45, 0x66, 0, 0, 0, 0};
        } else {
            EXPECT_FALSE(storage->has(u"Data"));
        }
        const size_t firstPage = (fcEnd + 511) / 512;
        ASSERT_EQ(word.size(), (firstPage + c.entriesPerPage.size()) * 512);
        std::vector<uint32_t> starts = {0x800 + 2 * c.start};
        if (c.start == 0)
            for (uint32_t e : ends)
                if (e + 1 < limit) starts.push_back(0x800 + 2 * (e + 1));
        size_t next = 0;
        for (size_t page = 0; page < c.entriesPerPage.size(); ++page) {
            const size_t base = (firstPage + page) * 512;
            const uint32_t crun = word[base + 511];
            ASSERT_EQ(crun, c.entriesPerPage[page]);
            const uint8_t offset = word[base + 4 * (crun + 1)];
            for (uint32_t k = 0; k < crun; ++k, ++next) {
                EXPECT_EQ(U32(word, base + 4 * k), starts[next]);
                const size_t entry = base + 4 * (crun + 1) + 13 * k;
                EXPECT_EQ(word[entry], offset) << "entry " << k;
                for (size_t h = 1; h < 13; ++h) EXPECT_EQ(word[entry + h], 0);
            }
            EXPECT_EQ(U32(word, base + 4 * crun), next < starts.size() ? starts[next] : fcEnd);
            const size_t at = base + 2u * offset;
            const bool even = stored.size() % 2 == 0;
            EXPECT_EQ(word[at], even ? 0 : (stored.size() + 1) / 2);
            if (even) {
                EXPECT_EQ(word[at + 1], stored.size() / 2);
            }
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), word.begin() + at + (even ? 2 : 1)));
        }
        EXPECT_EQ(next, starts.size());
        storage->Release();
    }
}

// One builder takes the runs of several stories, each with its own marks, and of both kinds: a story's
// marks are found from each run's start whatever the runs before it were (a story with marks far ahead, a
// story that starts again at 0, a run without marks in it).
TEST_F(FkpFixture, RunsOfSeveralStoriesFindTheirOwnMarks) {
    const uint32_t fcMac = 0x800 + 2 * 200;
    Open(fcMac);
    const std::vector<uint32_t> first = {2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 99, 150};
    const std::vector<uint32_t> second = {1, 3, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    const std::vector<uint32_t> none;
    const PropertyBlock bold{kUnnumbered, 3, {0x35, 0x08, 0x01, 0}};
    FkpBuilder b(out, fcMac);
    b.Begin(12, kFkpCharacter);
    b.AddCharacterRun(0x800, 0, 10, bold, first);     // marks 2, 5, 8 inside
    b.AddCharacterRun(0x800, 10, 100, bold, first);   // 11 to 29 inside; 99 ends the run
    b.AddCharacterRun(0x900, 0, 5, bold, second);     // starts again at 0: marks 1, 3
    b.AddCharacterRun(0x900, 5, 9, bold, none);       // no marks
    b.AddCharacterRun(0x800, 140, 160, bold, first);  // back to the first story's marks: 150
    b.Finish(fcMac);
    const auto word = Close(u"WordDocument");
    const size_t base = (fcMac + 511) / 512 * 512;
    ASSERT_GE(word.size(), base + 512);
    std::vector<uint32_t> starts;
    for (uint32_t k = 0; k < word[base + 511]; ++k) starts.push_back(U32(word, base + 4 * k));
    std::vector<uint32_t> expected = {0x800};
    for (uint32_t e : {2, 5, 8}) expected.push_back(0x800 + 2 * (e + 1));
    expected.push_back(0x800 + 2 * 10);
    for (uint32_t e : {11, 14, 17, 20, 23, 26, 29}) expected.push_back(0x800 + 2 * (e + 1));
    expected.push_back(0x900);
    for (uint32_t e : {1, 3}) expected.push_back(0x900 + 2 * (e + 1));
    expected.push_back(0x900 + 2 * 5);
    expected.push_back(0x800 + 2 * 140);
    expected.push_back(0x800 + 2 * 151);
    EXPECT_EQ(starts, expected);
}

// A character entry as a reader sees it: where the run starts and the list its offset points at.
struct CharacterEntry {
    uint32_t fc;
    std::vector<uint8_t> list;
    uint8_t offset = 0;  // where the page stores the list (not compared)
    bool operator==(const CharacterEntry& o) const { return fc == o.fc && list == o.list; }
};

void PrintTo(const CharacterEntry& e, std::ostream* os) {
    *os << "fc 0x" << std::hex << e.fc << std::dec << ", " << e.list.size() << "-byte list";
    for (size_t i = 0; i < e.list.size() && i < 4; ++i) *os << (i == 0 ? ": " : " ") << int(e.list[i]);
}

// The character pages of WordDocument from firstPage on, read entry by entry.
std::vector<std::vector<CharacterEntry>> ReadCharacterPages(const std::vector<uint8_t>& word, size_t firstPage) {
    std::vector<std::vector<CharacterEntry>> pages;
    for (size_t base = firstPage * 512; base + 512 <= word.size(); base += 512) {
        const uint32_t crun = word[base + 511];
        pages.emplace_back();
        for (uint32_t k = 0; k < crun; ++k) {
            const uint8_t offset = word[base + 4 * (crun + 1) + k];
            CharacterEntry e{U32(word, base + 4 * k), {}, offset};
            if (offset != 0) {
                const size_t at = base + 2u * offset;
                e.list.assign(word.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                              word.begin() + static_cast<std::ptrdiff_t>(at) + 1 + word[at]);
            }
            pages.back().push_back(e);
        }
    }
    return pages;
}

// A page remembers where it holds the list of each block it has seen, and forgets it with the page: every
// entry reads its own block's list however the blocks come (in turn over page ends, equal lists in two
// blocks, more blocks than the page remembers, marks inside runs that move to a new page, a list cut to
// what a page holds), and each distinct list is stored once per page.
TEST(FkpCharacterBlocks, EveryEntryReadsItsBlocksListOnItsOwnPage) {
    using Bytes = std::vector<uint8_t>;
    DocumentArena arena;
    const auto blockOf = [&](const Bytes& bytes) -> const PropertyBlock* {
        PropertyBlock* b = AllocatePropertyBlock(arena, static_cast<uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), b->bytes());
        return b;
    };
    Bytes hps63;  // sprmCHps 24 a 63 times: 252 bytes, the most whole ones a page can store
    for (int i = 0; i < 63; ++i) hps63.insert(hps63.end(), {0x43, 0x4A, 0x18, 0x00});
    Bytes hps75 = hps63;
    for (int i = 0; i < 12; ++i) hps75.insert(hps75.end(), {0x43, 0x4A, 0x18, 0x00});
    // 0 bold, 1 italic, 2 bold in a block of its own, 3 empty, 4 a list cut to hps63, 5.. one size each.
    std::vector<const PropertyBlock*> blocks = {blockOf({0x35, 0x08, 0x01}), blockOf({0x36, 0x08, 0x01}),
                                                blockOf({0x35, 0x08, 0x01}), &kEmptyPropertyBlock, blockOf(hps75)};
    std::vector<Bytes> lists = {{0x35, 0x08, 0x01}, {0x36, 0x08, 0x01}, {0x35, 0x08, 0x01}, {}, hps63};
    for (uint8_t size = 1; size <= 20; ++size) {
        lists.push_back({0x43, 0x4A, size, 0x00});
        blocks.push_back(blockOf(lists.back()));
    }
    std::vector<int> sizes;
    for (int i = 5; i < 25; ++i) sizes.push_back(i);
    const struct {
        const char* name;
        std::vector<int> pattern;  // the blocks of the runs in turn
        uint32_t repeats;
        bool markInside;  // a paragraph mark at each run's second unit
    } cases[] = {
        {"two blocks in turn over pages", {0, 1}, 150, false},
        {"equal lists in two blocks", {0, 2, 1}, 100, false},
        {"more blocks than the page remembers", sizes, 15, false},
        {"marks inside runs over pages", {0, 1, 3}, 80, true},
        {"list cut to a page's limit", {4, 0, 4, 3}, 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t runs = c.repeats * static_cast<uint32_t>(c.pattern.size());
        const uint32_t fcEnd = 0x800 + 2 * 4 * runs;
        std::vector<uint32_t> ends;
        std::vector<CharacterEntry> expected;
        for (uint32_t r = 0; r < runs; ++r) {
            const Bytes& list = lists[static_cast<size_t>(c.pattern[r % c.pattern.size()])];
            expected.push_back({0x800 + 2 * 4 * r, list});
            if (!c.markInside) continue;
            ends.push_back(4 * r + 1);
            expected.push_back({0x800 + 2 * (4 * r + 2), list});
        }
        MemoryStorage* storage = WriteOneKind(fcEnd, 12, kFkpCharacter, [&](FkpBuilder& b) {
            for (uint32_t r = 0; r < runs; ++r)
                b.AddCharacterRun(0x800, 4 * r, 4 * r + 4,
                                  *blocks[static_cast<size_t>(c.pattern[r % c.pattern.size()])], ends);
        });
        const auto pages = ReadCharacterPages(storage->bytes(u"WordDocument"), (fcEnd + 511) / 512);
        storage->Release();
        ASSERT_GT(pages.size(), 1u);
        std::vector<CharacterEntry> read;
        for (size_t p = 0; p < pages.size(); ++p) {
            read.insert(read.end(), pages[p].begin(), pages[p].end());
            std::vector<Bytes> distinct;
            std::vector<uint8_t> offsets;  // one per stored list
            for (const CharacterEntry& e : pages[p]) {
                if (e.list.empty()) continue;
                if (std::find(distinct.begin(), distinct.end(), e.list) == distinct.end()) distinct.push_back(e.list);
                if (std::find(offsets.begin(), offsets.end(), e.offset) == offsets.end()) offsets.push_back(e.offset);
            }
            EXPECT_EQ(offsets.size(), distinct.size()) << "page " << p;
        }
        EXPECT_EQ(read.size(), expected.size());
        const auto differ = std::mismatch(read.begin(), read.end(), expected.begin(), expected.end());
        if (differ.first != read.end() && differ.second != expected.end()) {
            EXPECT_EQ(*differ.first, *differ.second) << "entry " << differ.first - read.begin();
        }
    }
}

TEST_F(FkpFixture, KindWithoutRunsWritesNothing) {
    Open(0x800);
    FkpBuilder b(out, 0x800);
    b.Begin(12, kFkpCharacter);
    b.Finish(0x800);
    EXPECT_EQ(Close(u"0Table").size(), 0u);
    EXPECT_EQ(fib.pairs[12].fc + fib.pairs[12].lcb, 0u);
}

}  // namespace
}  // namespace txio
