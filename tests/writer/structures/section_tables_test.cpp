// The section plex with its SEPXs and the header plex: the sections the save writes, the orientation
// every reader understands, and the limit of a SEPX.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/document_arena.h"
#include "model/property_block.h"
#include "streams/output_streams.h"
#include "streams/ufx_exception.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/structures/header_table_writer.h"
#include "writer/structures/section_table_writer.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kPortrait = {0x1D, 0x30, 0x01}, kLandscape = {0x1D, 0x30, 0x02}, kOther = {0x1D, 0x30, 0x00};
const Bytes kWidth = {0x1F, 0xB0, 0x40, 0x2E};  // sprmSXaPage 11840

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Portrait is no orientation at all; of several orientations only the last one counts.
TEST(SepxForReaders, OnlyTheLastOrientationAndNeverPortrait) {
    struct Case {
        const char* name;
        Bytes list;
        Bytes saved;
    };
    const Case cases[] = {
        {"none", kWidth, kWidth},
        {"portrait", Cat({kPortrait, kWidth}), kWidth},
        {"landscape", Cat({kWidth, kLandscape}), Cat({kWidth, kLandscape})},
        {"landscape, then portrait", Cat({kLandscape, kWidth, kPortrait}), kWidth},
        {"portrait, then landscape", Cat({kPortrait, kWidth, kLandscape}), Cat({kWidth, kLandscape})},
        {"landscape twice", Cat({kLandscape, kWidth, kLandscape}), Cat({kWidth, kLandscape})},
        {"another value passes", Cat({kOther, kWidth}), Cat({kOther, kWidth})},
        {"unreadable tail kept", Cat({kPortrait, {0x1F, 0xB0}}), Bytes{0x1F, 0xB0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        const bool changed = SepxForReaders(c.list.data(), uint32_t(c.list.size()), out);
        EXPECT_EQ(changed, c.saved != c.list);
        EXPECT_EQ(changed ? out : c.list, c.saved);
    }
}

struct SectionFixture : ::testing::Test {
    FibRgFcLcb fib;
    testing::MemoryStorage* storage = new testing::MemoryStorage;
    OutputStreams out{&fib};
    DocumentArena arena;

    void SetUp() override {
        out.AttachStorage(storage);
        ASSERT_EQ(out.Open(nullptr), S_OK);
    }
    void TearDown() override {
        out.Close();
        storage->Release();
    }
    const PropertyBlock* Block(const Bytes& bytes) {
        PropertyBlock* b = AllocatePropertyBlock(arena, uint32_t(bytes.size()));
        if (!bytes.empty()) std::memcpy(b->bytes(), bytes.data(), bytes.size());
        return b;
    }
};

TEST_F(SectionFixture, SepxCarriesTheOrientationReadersUnderstand) {
    SectionTable t;
    t.entries = {{0, Block(Cat({kPortrait, kWidth}))}, {4, Block(Cat({kWidth, kLandscape}))}};
    out.wordDocument().WriteZeros(0x800);
    WriteSections(SectionsToSave(t, 8), out.wordDocument(), out.table(), 8);
    out.Close();
    const Bytes word = storage->bytes(u"WordDocument");
    EXPECT_EQ(Bytes(word.begin() + 0x800, word.end()), Cat({{4, 0}, kWidth, {7, 0}, kWidth, kLandscape}));
}

// A section list beyond the signed 16-bit count of a SEPX fails the save instead of a wrapped count.
TEST_F(SectionFixture, SepxBeyondItsCountFailsTheSave) {
    SectionTable t;
    Bytes huge;
    while (huge.size() < 0x8000) huge.insert(huge.end(), {0x19, 0x30, 0x01});  // sprmSLBetween
    t.entries = {{0, Block(huge)}};
    try {
        WriteSections(SectionsToSave(t, 8), out.wordDocument(), out.table(), 8);
        ADD_FAILURE() << "no exception";
    } catch (const UfxException& e) {
        EXPECT_EQ(e.result(), TXIO_E_LIMIT);
    }
    huge.resize(0x7FFE);  // 10922 whole sprms
    t.entries = {{0, Block(huge)}};
    EXPECT_NO_THROW(WriteSections(SectionsToSave(t, 8), out.wordDocument(), out.table(), 8));
}

// The header plex counts the same sections as the section plex: with a leading section the save adds,
// the recorded headers stay with the section they were recorded for.
TEST(HeaderCpArray, FollowsTheSectionsTheSaveWrites) {
    struct Case {
        const char* name;
        uint32_t firstSection;
        std::vector<uint32_t> expected;
    };
    // One recorded section: six note separators, its six headers and footers, the end of all of them.
    const std::vector<uint32_t> recorded = {0, 0, 0, 0, 0, 0, 0, 5, 9, 9, 9, 9, 9};
    const Case cases[] = {
        {"recorded at cp 0", 0, {0, 0, 0, 0, 0, 0, 0, 5, 9, 9, 9, 9, 9, 12}},
        {"text before it", 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 9, 9, 9, 9, 9, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionTable t;
        t.entries = {{c.firstSection, &kEmptyPropertyBlock}};
        t.headerPositions = recorded;
        const SavedSections saved = SectionsToSave(t, 20);
        EXPECT_EQ(saved.entries.size(), c.firstSection == 0 ? 1u : 2u);
        EXPECT_EQ(HeaderCpArray(t, saved, 9), c.expected);
        EXPECT_EQ(c.expected.size(), saved.entries.size() * 6 + 8);
    }
}

}  // namespace
}  // namespace txio
