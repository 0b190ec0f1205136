// Story text pages, run tables, the main-story paragraph rule and the special characters.
#include "model/document_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using txio::DocumentModel;
using txio::PropertyBlock;
using txio::RunTable;
using txio::StoryTextBuffer;

std::u16string TextOf(const StoryTextBuffer& t) {
    std::u16string s(t.count(), u'\0');
    if (t.count() != 0) t.CopyOut(0, t.count(), s.data());
    return s;
}

TEST(StoryTextBuffer, PagesAndPageTableGrowth) {
    StoryTextBuffer t;
    EXPECT_EQ(t.pageCapacity(), 0u);
    for (int i = 0; i < 256; ++i) t.Append(static_cast<WCHAR>('a' + i % 26));
    EXPECT_EQ(t.pageCount(), 1u);
    EXPECT_EQ(t.pageCapacity(), 16u);
    const uint8_t* first = t.Page(0).narrow;
    ASSERT_NE(first, nullptr);  // units below 0x100 take one byte each
    t.Append(u'X');             // unit 257 opens page 2
    EXPECT_EQ(t.pageCount(), 2u);
    EXPECT_EQ(t.Page(0).narrow, first);  // pages never move but to be widened

    std::vector<WCHAR> bulk(4096 - 257);
    for (size_t i = 0; i < bulk.size(); ++i) bulk[i] = static_cast<WCHAR>(i);
    t.AppendUnits(bulk.data(), static_cast<uint32_t>(bulk.size()));
    EXPECT_EQ(t.count(), 4096u);
    EXPECT_EQ(t.pageCapacity(), 16u);
    t.Append(u'Y');  // unit 4097, page 16: the table grows to 2 * 16 + 16
    EXPECT_EQ(t.pageCapacity(), 48u);
    EXPECT_EQ(t.At(256), u'X');
    EXPECT_EQ(t.At(300), static_cast<WCHAR>(300 - 257));
    EXPECT_EQ(t.At(4096), u'Y');
    EXPECT_EQ(t.Page(0).narrow, first);
}

TEST(StoryTextBuffer, AppendUnitsAcrossPagesKeepsTheText) {
    StoryTextBuffer t;
    std::u16string expected;
    for (int i = 0; i < 5000; ++i) expected.push_back(static_cast<char16_t>('A' + i % 26));
    t.AppendUnits(u"ab", 2);
    t.AppendUnits(expected.data(), 5000);
    EXPECT_EQ(TextOf(t), u"ab" + expected);
}

TEST(StoryTextBuffer, ShortAppendsOfEveryLengthAtEveryPageRoom) {
    // Lengths around the inline copy's limit, appended where the page has room for all of them, for some
    // or for none.
    for (uint32_t before : {0u, 1u, 240u, 247u, 255u, 256u}) {
        for (uint32_t n = 0; n <= 18; ++n) {
            StoryTextBuffer t;
            std::u16string expected;
            for (uint32_t i = 0; i < before; ++i) expected.push_back(u'.');
            t.AppendUnits(expected.data(), before);
            std::u16string added;
            for (uint32_t i = 0; i < n; ++i) added.push_back(static_cast<char16_t>(u'A' + i));
            t.AppendUnits(added.data(), n);
            t.Append(u'!');
            EXPECT_EQ(TextOf(t), expected + added + u"!") << before << " units then " << n;
        }
    }
}

TEST(StoryTextBuffer, RemoveLastFreesAnEmptiedPage) {
    StoryTextBuffer t;
    t.RemoveLast();  // nothing on an empty story
    EXPECT_EQ(t.count(), 0u);
    for (int i = 0; i < 257; ++i) t.Append(u'a');
    t.RemoveLast();
    EXPECT_EQ(t.count(), 256u);
    EXPECT_EQ(t.pageCount(), 1u);
    t.Append(u'b');  // a new second page
    EXPECT_EQ(t.At(256), u'b');
    for (int i = 0; i < 257; ++i) t.RemoveLast();
    EXPECT_EQ(t.count(), 0u);
    t.Append(u'c');
    EXPECT_EQ(TextOf(t), u"c");
}

// Pages hold their units one byte each until a unit of two bytes comes, whichever way it comes (appended
// alone, in a short piece or a long one, set over an earlier unit), and then two bytes each: against a plain
// string, with pages from the heap and from a slab pool, through appends, changes and removals, every unit
// reads back and a page reads as narrow only while all its units fit in a byte.
TEST(StoryTextBuffer, PagesTurnWideWhereAUnitNeedsTwoBytes) {
    for (const bool pooled : {false, true}) {
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            txio::SlabPool pool;
            StoryTextBuffer t(pooled ? &pool : nullptr);
            std::u16string model;
            uint32_t state = seed;
            const auto next = [&state](uint32_t n) {
                state = state * 1103515245u + 12345u;
                return (state >> 8) % n;
            };
            // Mostly units of one byte; now and then one of two (seldom in some runs, often in others).
            const uint32_t wideOdds = seed % 3 == 0 ? 4 : 400;
            const auto unit = [&] {
                return static_cast<char16_t>(next(wideOdds) == 0 ? 0x0100 + next(0xFF00) : next(0x100));
            };
            for (int step = 0; step < 300; ++step) {
                const uint32_t op = next(10);
                if (op < 6) {
                    std::u16string piece(op < 4 ? next(19) : next(700), u'\0');
                    for (char16_t& u : piece) u = unit();
                    t.AppendUnits(reinterpret_cast<const WCHAR*>(piece.data()), uint32_t(piece.size()));
                    model += piece;
                } else if (op == 6) {
                    const char16_t u = unit();
                    t.Append(u);
                    model += u;
                } else if (op == 7 && !model.empty()) {
                    const uint32_t p = next(uint32_t(model.size()));
                    const char16_t u = unit();
                    t.Set(p, u);
                    model[p] = u;
                } else if (op == 8) {
                    for (uint32_t k = next(300); k > 0 && !model.empty(); --k) {
                        t.RemoveLast();
                        model.pop_back();
                    }
                }
                ASSERT_EQ(t.count(), model.size()) << seed << " " << step;
                ASSERT_EQ(t.Last(), model.empty() ? u'\0' : model.back()) << seed << " " << step;
            }
            ASSERT_EQ(TextOf(t), model) << seed;
            ASSERT_EQ(t.pageCount(), (model.size() + 255) / 256);
            for (uint32_t i = 0; i < t.pageCount(); ++i) {
                const StoryTextBuffer::PageView page = t.Page(i);
                ASSERT_EQ(page.count, std::min<size_t>(256, model.size() - 256 * i));
                bool fits = true;
                for (uint32_t k = 0; k < page.count; ++k) {
                    const char16_t u = model[256 * i + k];
                    fits = fits && u <= 0xFF;
                    ASSERT_EQ(page.narrow != nullptr ? page.narrow[k] : page.wide[k], u) << seed << " " << i;
                    ASSERT_EQ(t.At(256 * i + k), u);
                }
                EXPECT_TRUE(fits || page.narrow == nullptr) << seed << " " << i;
            }
        }
    }
}

// A page widened by Set is the last page only when it is: with pages from the pool, a full last page may end
// where an earlier page begins (page 2 takes the half that page 0 gave back when it turned wide, the block
// whose other half page 1 holds), and widening that earlier page must leave the last page where it is, so that
// the units removed and appended after it are its own.
TEST(StoryTextBuffer, SetWidensOnlyItsOwnPage) {
    struct Case {
        const char* name;
        uint32_t length;  // units before the second Set, all of one byte but unit 0
        uint32_t at;      // where the second unit of two bytes is set
    } const cases[] = {
        {"a page that begins where the full last page ends", 768, 256},
        {"the full last page itself", 768, 600},
        {"a page before a last page with room", 700, 256},
    };
    for (const Case& c : cases) {
        txio::SlabPool pool;
        StoryTextBuffer t(&pool);
        std::u16string model(300, u'a');
        t.AppendUnits(reinterpret_cast<const WCHAR*>(model.data()), 300);
        t.Set(0, 0x0100);  // page 0 turns wide and gives its half back
        model[0] = 0x0100;
        for (uint32_t i = 300; i < c.length; ++i) {
            t.Append(u'b');
            model += u'b';
        }
        if (c.length == 768) {
            ASSERT_EQ(t.Page(2).narrow + 256, t.Page(1).narrow) << "the pool hands its halves out otherwise";
        }
        t.Set(c.at, 0x0101);
        model[c.at] = 0x0101;
        for (int i = 0; i < 3; ++i) {
            t.RemoveLast();
            model.pop_back();
        }
        for (const char16_t u : {u'z', char16_t(0x0102), u'y', u'x'}) {
            t.Append(u);
            model += u;
        }
        EXPECT_EQ(t.count(), model.size()) << c.name;
        EXPECT_EQ(TextOf(t), model) << c.name;
        for (uint32_t i = 0; i < t.pageCount(); ++i) {
            const StoryTextBuffer::PageView page = t.Page(i);
            for (uint32_t k = 0; k < page.count; ++k)
                ASSERT_EQ(page.narrow != nullptr ? page.narrow[k] : page.wide[k], model[256 * i + k]) << c.name;
        }
    }
}

const PropertyBlock* Block(int i) {
    static PropertyBlock blocks[8];
    return &blocks[i];
}

TEST(RunTable, SetAndTrimTraces) {
    const auto a = Block(0), b = Block(1), c = Block(2);
    {
        RunTable t;
        t.Set(0, a);
        t.Set(5, b);
        t.TrimAt(5);
        EXPECT_EQ(t.positions(), (txio::RunTable::Positions{0, 5}));
        EXPECT_EQ(t.props(), (txio::RunTable::Blocks{a}));
    }
    {
        RunTable t;
        t.Set(0, a);
        t.Set(5, b);
        t.TrimAt(8);
        EXPECT_EQ(t.positions(), (txio::RunTable::Positions{0, 5, 8}));
        EXPECT_EQ(t.props(), (txio::RunTable::Blocks{a, b}));
    }
    {
        RunTable t;
        EXPECT_EQ(t.ReplaceLast(a), E_ACCESSDENIED);
        t.TrimAt(3);
        EXPECT_EQ(t.positions(), (txio::RunTable::Positions{3}));
        t.Set(3, c);
        EXPECT_EQ(t.positions(), (txio::RunTable::Positions{3, 3}));
        EXPECT_EQ(t.props(), (txio::RunTable::Blocks{c}));
        t.Set(3, a);  // a second change at the same position replaces the block
        EXPECT_EQ(t.props(), (txio::RunTable::Blocks{a}));
        EXPECT_EQ(t.runCount(), 1u);
    }
}

TEST(RunTable, BuildingAfterACloseKeepsEarlierRuns) {
    const auto a = Block(0), b = Block(1), c = Block(2);
    // Closed at the end of the text: a new block there starts a run, it does not recolour the last one.
    RunTable t;
    t.Set(0, a);
    t.TrimAt(4);
    t.Set(4, b);
    t.TrimAt(9);
    EXPECT_EQ(t.positions(), (txio::RunTable::Positions{0, 4, 9}));
    EXPECT_EQ(t.props(), (txio::RunTable::Blocks{a, b}));

    // A pending empty run dropped by the close stays the current properties of text that follows.
    RunTable u;
    u.Set(0, a);
    u.Set(4, c);
    u.TrimAt(4);
    EXPECT_EQ(u.LastProps(), c);
    u.TrimAt(7);  // three more units came
    EXPECT_EQ(u.positions(), (txio::RunTable::Positions{0, 4, 7}));
    EXPECT_EQ(u.props(), (txio::RunTable::Blocks{a, c}));
}

TEST(RunTable, ChangesAroundACloseTraces) {
    const PropertyBlock* const blocks[] = {Block(0), Block(1), Block(2)};
    struct Op {
        char kind;  // S Set, T TrimAt, R ReplaceLast
        uint32_t cp;
        int block;
        HRESULT result = S_OK;  // of R
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        txio::RunTable::Positions positions;
        std::vector<int> props;
        int current;
    };
    const Case cases[] = {
        // A second close with no text between keeps the pending run current.
        {"second close", {{'S', 0, 0}, {'S', 4, 2}, {'T', 4, 0}, {'T', 4, 0}, {'T', 7, 0}}, {0, 4, 7}, {0, 2}, 2},
        {"pending superseded at the close",
         {{'S', 0, 0}, {'S', 4, 2}, {'T', 4, 0}, {'S', 4, 1}, {'T', 6, 0}},
         {0, 4, 6},
         {0, 1},
         1},
        {"pending replaced", {{'S', 0, 0}, {'S', 4, 2}, {'T', 4, 0}, {'R', 0, 1}, {'T', 6, 0}}, {0, 4, 6}, {0, 1}, 1},
        // A close that dropped the only run leaves no run to replace; the pending block stays.
        {"only run dropped", {{'S', 0, 0}, {'T', 0, 0}, {'R', 0, 1, E_ACCESSDENIED}, {'T', 2, 0}}, {0, 2}, {0}, 0},
        // A closed last run that starts at cp (only trailing comment references) is replaced and
        // re-opened, never followed by an empty run.
        {"closed run at cp", {{'S', 0, 0}, {'S', 3, 1}, {'T', 4, 0}, {'S', 3, 2}}, {0, 3, 3}, {0, 2}, 2},
        // A run re-opened by text after the close is the last run: a change at its start replaces it.
        {"change at a re-opened run's start",
         {{'S', 0, 0}, {'S', 4, 2}, {'T', 4, 0}, {'T', 7, 0}, {'S', 4, 1}, {'T', 9, 0}},
         {0, 4, 9},
         {0, 1},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunTable t;
        for (const Op& op : c.ops) {
            if (op.kind == 'S') t.Set(op.cp, blocks[op.block]);
            if (op.kind == 'T') t.TrimAt(op.cp);
            if (op.kind == 'R') {
                EXPECT_EQ(t.ReplaceLast(blocks[op.block]), op.result);
            }
        }
        EXPECT_EQ(t.positions(), c.positions);
        txio::RunTable::Blocks props;
        for (int i : c.props) props.push_back(blocks[i]);
        EXPECT_EQ(t.props(), props);
        EXPECT_EQ(t.LastProps(), blocks[c.current]);
    }
}

// The rules of a run table written plainly over two vectors, to hold the paged table against.
struct ReferenceRuns {
    std::vector<uint32_t> positions{RunTable::kNoPosition};
    std::vector<const PropertyBlock*> props;
    const PropertyBlock* pending = nullptr;

    uint32_t LastStart() const { return positions[positions.size() - 2]; }
    void Reopen(uint32_t cp) {
        if (pending == nullptr || cp <= positions.back()) return;
        positions.push_back(positions.back());
        props.push_back(pending);
        pending = nullptr;
    }
    void Set(uint32_t cp, const PropertyBlock* b) {
        Reopen(cp);
        pending = nullptr;
        if (!props.empty() && LastStart() == cp) {
            props.back() = b;
            positions.back() = cp;
            return;
        }
        positions.back() = cp;
        positions.push_back(cp);
        props.push_back(b);
    }
    void TrimAt(uint32_t cp) {
        Reopen(cp);
        if (!props.empty() && LastStart() == cp) {
            pending = props.back();
            positions.pop_back();
            props.pop_back();
        }
        positions.back() = cp;
    }
    void Split(size_t i, uint32_t cp) {
        const bool open = i + 1 == props.size() && positions.back() == positions[i];
        positions.insert(positions.begin() + std::ptrdiff_t(i + 1), cp);
        props.insert(props.begin() + std::ptrdiff_t(i + 1), props[i]);
        if (open) positions.back() = cp;
    }
};

// Tables of many pages of runs follow the plain rules through every kind of change, at and across page
// ends: runs added and dropped one by one over a page end, splits in the middle and at the end, blocks
// replaced; the save's walk gives the same runs.
TEST(RunTable, PagedRunsFollowThePlainRules) {
    txio::SlabPool pool;
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        txio::BlockNumbers numbers;
        RunTable t(seed == 2 ? nullptr : &pool, seed == 3 ? nullptr : &numbers);
        ReferenceRuns r;
        uint32_t cp = 0, state = seed;
        // Runs dropped and added again at the first places of a page: 64 runs fill a page.
        for (; cp < 200; ++cp) {
            t.Set(cp, Block(int(cp % 3)));
            r.Set(cp, Block(int(cp % 3)));
            if (cp % 64 == 0 || cp % 64 == 1) {
                t.TrimAt(cp);
                r.TrimAt(cp);
                t.TrimAt(cp + 1);
                r.TrimAt(cp + 1);
            }
        }
        ASSERT_EQ(t.positions(), r.positions);
        ASSERT_EQ(t.props(), r.props);
        const auto next = [&state](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        for (int step = 0; step < 3000; ++step) {
            const uint32_t pick = next(8);
            const PropertyBlock* b = pick == 7 ? nullptr : Block(int(pick));
            switch (next(10)) {
                case 0:
                    t.TrimAt(cp);
                    r.TrimAt(cp);
                    break;
                case 1:
                    if (!r.props.empty()) {
                        EXPECT_EQ(t.ReplaceLast(b), S_OK);
                        (r.pending != nullptr ? r.pending : r.props.back()) = b;
                    }
                    break;
                case 2: {
                    // A split inside a run of at least two units, anywhere in the table (the open last run
                    // reaches to the text written so far).
                    if (r.props.empty()) break;
                    const size_t i = next(uint32_t(r.props.size()));
                    const bool last = i + 1 == r.props.size();
                    const bool open = last && r.positions.back() == r.positions[i] && r.pending == nullptr;
                    const uint32_t limit = open ? cp : r.positions[i + 1];
                    if (limit < r.positions[i] + 2) break;
                    const uint32_t at = r.positions[i] + 1;
                    t.SplitRun(i, at);
                    r.Split(i, at);
                    break;
                }
                case 3:
                    if (!r.props.empty()) {
                        const size_t i = next(uint32_t(r.props.size()));
                        t.ReplaceRun(i, b);
                        r.props[i] = b;
                    }
                    break;
                default: t.Set(cp, b); r.Set(cp, b);
            }
            cp += next(3);
            ASSERT_EQ(t.positions(), r.positions) << step;
            ASSERT_EQ(t.props(), r.props) << step;
            ASSERT_EQ(t.LastProps(), r.pending != nullptr ? r.pending : r.props.empty() ? nullptr : r.props.back());
        }
        // The save walks only runs that have a block: the runs left without one get one first.
        for (size_t i = 0; i < r.props.size(); ++i)
            if (r.props[i] == nullptr) {
                t.ReplaceRun(i, Block(0));
                r.props[i] = Block(0);
            }
        ASSERT_EQ(t.props(), r.props);
        std::vector<uint32_t> starts, limits;
        std::vector<const PropertyBlock*> blocks;
        t.ForEachRun(cp + 1, [&](uint32_t start, uint32_t limit, const PropertyBlock& block) {
            starts.push_back(start);
            limits.push_back(limit);
            blocks.push_back(&block);
        });
        ASSERT_EQ(starts.size(), r.props.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(starts[i], r.positions[i]);
            EXPECT_EQ(limits[i], i + 1 < starts.size() ? r.positions[i + 1] : cp + 1);
            EXPECT_EQ(blocks[i], r.props[i]);
        }
    }
}

// A block is numbered once by the pool that makes it, or by the numbers of the first table that takes it;
// a block numbered by other numbers, the shared constants and no block at all read back from every table.
TEST(RunTable, BlocksReadBackWhoeverNumberedThem) {
    txio::DocumentArena arena;
    txio::PropertyBlockPool pool;
    txio::GrpprlWriter bold;
    bold.AddSprm(0x0835, 1);
    const PropertyBlock* interned = pool.InternList(bold, arena);
    const uint32_t number = interned->number;
    EXPECT_EQ(pool.numbers[number], interned);
    const PropertyBlock* copy = txio::CopyPropertyBlock(bold, arena);
    EXPECT_EQ(copy->number, txio::kUnnumbered);
    RunTable shared(nullptr, &pool.numbers), own;
    const PropertyBlock* const blocks[] = {interned, copy,    &txio::kEmptyPropertyBlock, &txio::kNormalParagraphBlock,
                                           nullptr,  Block(5)};
    for (RunTable* t : {&shared, &own})
        for (uint32_t i = 0; i < 2 * std::size(blocks); ++i) t->Set(i, blocks[i % std::size(blocks)]);
    for (const RunTable* t : {&shared, &own})
        for (uint32_t i = 0; i < 2 * std::size(blocks); ++i) EXPECT_EQ(t->Block(i), blocks[i % std::size(blocks)]) << i;
    EXPECT_EQ(pool.numbers[number], interned);
    EXPECT_EQ(pool.InternList(bold, arena), interned);
    EXPECT_EQ(txio::kEmptyPropertyBlock.number, 0u);
    EXPECT_EQ(txio::kNormalParagraphBlock.number, 1u);
}

struct ModelFixture : ::testing::Test {
    void SetUp() override { model.ResetSaveState(); }
    const PropertyBlock* Props(std::initializer_list<uint8_t> bytes) {
        txio::GrpprlWriter w;
        std::vector<uint8_t> v(bytes);
        w.AppendBytes(v.data(), static_cast<uint32_t>(v.size()));
        return txio::CopyPropertyBlock(w, model.arena);
    }
    static std::vector<uint8_t> BytesOf(const PropertyBlock* b) { return {b->bytes(), b->bytes() + b->cb}; }
    DocumentModel model;
};

TEST(DocumentModelStories, ModelWithoutStoryIgnoresText) {
    DocumentModel fresh;
    fresh.AddText(u"abc", 3);
    fresh.AddChar('x');
    EXPECT_EQ(fresh.CharacterPosition(), 0u);
    EXPECT_EQ(fresh.CurrentRunProps(), nullptr);
    txio::GrpprlWriter w;
    w.AddSprm(0x0835, 1);
    EXPECT_NE(fresh.ApplyRunProps(&w), nullptr);  // still copied
}

TEST_F(ModelFixture, AddCharKeepsTheLow16Bits) {
    model.AddChar(0x1F600);
    EXPECT_EQ(model.main()->text.At(0), 0xF600);
}

TEST_F(ModelFixture, MainParagraphRuleStepsOverTrailingCommentReferences) {
    model.AddText(u"abc\r\x05", 5);
    model.ApplyParaProps(&txio::kNormalParagraphBlock);
    EXPECT_EQ(model.main()->paragraphs.positions().back(), 4u);
}

TEST_F(ModelFixture, MainParagraphRuleStartsAtTheSectionBoundary) {
    model.ApplyParaProps(&txio::kNormalParagraphBlock);
    model.AddText(u"0123456789", 10);
    model.sections.entries.push_back({10, &txio::kEmptyPropertyBlock});
    model.AddText(u"abcd", 4);
    const auto* p = Props({0, 0, 0x03, 0x24, 0x01});
    model.ApplyParaProps(p);
    EXPECT_EQ(model.main()->paragraphs.positions(), (txio::RunTable::Positions{0, 10, 10}));
    // Later paragraphs of the section start at the end of the text again.
    model.AddText(u"\r", 1);
    model.ApplyParaProps(p);
    EXPECT_EQ(model.main()->paragraphs.positions().back(), 15u);
}

TEST_F(ModelFixture, SectionBoundaryRuleHoldsAfterAClose) {
    model.ApplyParaProps(&txio::kNormalParagraphBlock);
    model.AddText(u"abc\r", 4);
    model.sections.entries.push_back({4, &txio::kEmptyPropertyBlock});
    model.AddText(u"de", 2);
    model.main()->TrimTrailingProps();  // as Finalize does
    model.ApplyParaProps(Props({0, 0, 0x03, 0x24, 0x01}));
    EXPECT_EQ(model.main()->paragraphs.positions(), (txio::RunTable::Positions{0, 4, 4}));
}

TEST_F(ModelFixture, TextPastTheLimitIsRefusedWhole) {
    model.textUnitLimit = 6;
    ASSERT_EQ(model.AddText(u"abcd", 4), S_OK);
    model.SwitchStory(txio::kFootnoteStory);  // every story counts towards the one limit
    EXPECT_EQ(model.AddText(u"xyz", 3), TXIO_E_LIMIT);
    EXPECT_EQ(model.AddText(u"x", 1), S_OK);
    EXPECT_EQ(model.AddCharIfNew(u'x'), S_OK);  // nothing new to add
    EXPECT_EQ(model.AddChar(u'y'), S_OK);
    EXPECT_EQ(model.AddChar(u'z'), TXIO_E_LIMIT);
    EXPECT_EQ(model.AddCharIfNew(u'z'), TXIO_E_LIMIT);
    EXPECT_EQ(TextOf(model.current()->text), u"xy");
    // A refused special character leaves no run behind.
    model.RestoreRunProps(Props({0x35, 0x08, 0x01}));
    const txio::RunTable::Positions runsBefore = model.current()->runs.positions();
    EXPECT_EQ(model.WriteSpecialChar(0x13), TXIO_E_LIMIT);
    EXPECT_EQ(model.WriteSpecialCharWithProps(0x14, nullptr), nullptr);
    EXPECT_EQ(model.WritePictureChar(1), nullptr);
    EXPECT_EQ(model.current()->runs.positions(), runsBefore);
    EXPECT_EQ(model.current()->runs.runCount(), 1u);
    EXPECT_EQ(model.TotalTextUnits(), 6u);
    // The total follows every change of a text: a unit taken back frees its room, deleted stories theirs.
    model.current()->text.RemoveLast();
    EXPECT_EQ(model.AddChar(u'z'), S_OK);
    model.ResetSaveState();
    EXPECT_EQ(model.TotalTextUnits(), 0u);
    EXPECT_EQ(model.AddText(u"abcdef", 6), S_OK);
}

TEST(DocumentModelStories, TextLimitKeepsEveryOffsetOfTheSavedText) {
    // All text, the marks the save adds and the reserve of pages stay below the largest signed offset.
    EXPECT_LE(uint64_t{txio::kTextStreamStart} + 2 * (uint64_t{txio::kMaxTextUnits} + txio::kStoryCount) +
                  txio::kTextTailReserve,
              uint64_t{txio::kMaxStreamOffset});
    DocumentModel fresh;
    EXPECT_EQ(fresh.CheckTextRoom(txio::kMaxTextUnits), S_OK);
    EXPECT_EQ(fresh.CheckTextRoom(uint64_t{txio::kMaxTextUnits} + 1), TXIO_E_LIMIT);
    EXPECT_EQ(fresh.CheckTextRoom(1100000000), TXIO_E_LIMIT);  // 1.1 G characters
    fresh.ResetSaveState();
    // A count that would wrap the story's 32-bit length is refused before a unit is read.
    EXPECT_EQ(fresh.AddText(u"x", 0xFFFFFFFF), TXIO_E_LIMIT);
    EXPECT_EQ(fresh.CharacterPosition(), 0u);
}

TEST_F(ModelFixture, OtherStoriesSetParagraphsAtTheirEnd) {
    model.sections.entries.push_back({10, &txio::kEmptyPropertyBlock});
    EXPECT_EQ(model.SwitchStory(txio::kFootnoteStory), txio::kMainStory);
    model.AddText(u"n\r\x05", 3);
    model.ApplyParaProps(&txio::kNormalParagraphBlock);
    EXPECT_EQ(model.current()->paragraphs.positions().back(), 2u);  // the main text's section is no bound here
    EXPECT_EQ(model.SwitchStory(txio::kMainStory), txio::kFootnoteStory);
    model.SwitchStory(txio::kFootnoteStory);
    model.AddText(u"m", 1);
    EXPECT_EQ(TextOf(model.current()->text), u"n\r\x05m");
}

TEST_F(ModelFixture, ParagraphFormatAddsFrameProperties) {
    const auto* frame = Props({0x1B, 0x26, 0x20});
    model.SetFrameProps(frame);
    txio::GrpprlWriter w;
    w.AppendIstd(3);
    model.ApplyParaFormat(w);
    EXPECT_EQ(BytesOf(model.main()->paragraphs.props().back()), (std::vector<uint8_t>{3, 0, 0x1B, 0x26, 0x20}));
}

TEST_F(ModelFixture, SpecialCharactersGetARunOfTheirOwn) {
    const auto* bold = Props({0x35, 0x08, 0x01});
    model.RestoreRunProps(bold);
    model.AddText(u"ab", 2);
    model.WriteSpecialChar(0x13);
    model.AddText(u"cd", 2);
    const auto& runs = model.main()->runs;
    EXPECT_EQ(runs.positions(), (txio::RunTable::Positions{0, 2, 3, 3}));
    EXPECT_EQ(BytesOf(runs.props()[1]), (std::vector<uint8_t>{0x35, 0x08, 0x01, 0x55, 0x08, 0x01}));
    EXPECT_EQ(runs.props()[2], bold);

    const auto* extra = Props({0x0A, 0x08, 0x01});
    const auto* sep = model.WriteSpecialCharWithProps(0x14, extra);
    EXPECT_EQ(BytesOf(sep), (std::vector<uint8_t>{0x0A, 0x08, 0x01, 0x55, 0x08, 0x01, 0x35, 0x08, 0x01}));
    const auto* pic = model.WritePictureChar(1234567890);
    EXPECT_EQ(BytesOf(pic),
              (std::vector<uint8_t>{0x03, 0x6A, 0xD2, 0x02, 0x96, 0x49, 0x55, 0x08, 0x01, 0x35, 0x08, 0x01}));
    EXPECT_EQ(model.CurrentRunProps(), bold);
    EXPECT_EQ(TextOf(model.main()->text),
              u"ab\x13"
              u"cd\x14\x01");
}

TEST_F(ModelFixture, SpecialCharacterWithoutPropertiesLeavesEmptyBlockCurrent) {
    model.WriteSpecialChar(0x02);
    EXPECT_EQ(model.CurrentRunProps(), &txio::kEmptyPropertyBlock);
    model.AddCharIfNew(0x0D);
    model.AddCharIfNew(0x0D);
    EXPECT_EQ(model.main()->text.count(), 2u);
}

}  // namespace
