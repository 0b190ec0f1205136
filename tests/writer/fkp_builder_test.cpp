#include <gtest/gtest.h>

#include <vector>

#include "tests/doc_reader/memory_storage.h"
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
        out.Close(nullptr);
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
        {3, 0x2403, false, 0},  {4, 0x2403, false, 0}, {485, 0x2403, false, 0},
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
        if (c.length >= 4) list[2] = static_cast<uint8_t>(c.firstSprm), list[3] = static_cast<uint8_t>(c.firstSprm >> 8);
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
    const uint8_t bold[3] = {0x35, 0x08, 0x01};  // need 9 bytes a run: 56 runs a page
    for (uint32_t i = 0; i < 60; ++i) b.AddRun(0x800 + 2 * i, bold, 3);
    b.Finish(0x800 + 400);
    out.Close(nullptr);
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

TEST_F(FkpFixture, CharacterListOver255BytesKeepsWholeSprms) {
    std::vector<uint8_t> list;
    while (list.size() < 300) list.insert(list.end(), {0x43, 0x4A, 0x18, 0x00});  // sprmCHps, 4 bytes each
    Open(0x800);
    FkpBuilder b(out, 0x800);
    b.Begin(12, kFkpCharacter);
    b.AddRun(0x800, list.data(), static_cast<uint32_t>(list.size()));
    b.Finish(0x802);
    auto word = Close(u"WordDocument");
    size_t base = 4 * 512;
    size_t at = base + 2u * word[base + 8];
    EXPECT_EQ(word[at], 252);
    EXPECT_FALSE(storage->has(u"Data"));
    EXPECT_EQ(WholeSprmPrefix(list.data(), 300, 255), 252u);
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
