// The slab pool under the story texts and run tables: blocks stay distinct while the pool grows from heap
// chunks into mapped ones, come back for reuse, and the containers on it keep what they were given.
#include "model/slab_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/run_table.h"
#include "model/story_text_buffer.h"

namespace {

using txio::SlabPool;

TEST(SlabPool, BlocksStayDistinctAcrossChunksAndAreReused) {
    SlabPool pool;
    // 12 000 blocks (6 MB): past the heap chunks and across several mapped ones.
    std::vector<uint32_t*> blocks;
    for (uint32_t i = 0; i < 12000; ++i) {
        auto* b = static_cast<uint32_t*>(pool.Take());
        for (size_t w = 0; w < SlabPool::kBlockSize / 4; ++w) b[w] = i;
        blocks.push_back(b);
    }
    for (uint32_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i][0], i);
        ASSERT_EQ(blocks[i][SlabPool::kBlockSize / 4 - 1], i) << "block " << i << " overlaps the next";
        ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % alignof(std::max_align_t), 0u);
    }
    const size_t reserved = pool.reserved();
    EXPECT_GE(reserved, blocks.size() * SlabPool::kBlockSize);
    // Given back and taken again: the same memory, no new chunk.
    for (uint32_t* b : blocks) pool.Give(b);
    std::vector<uint32_t*> again;
    for (size_t i = 0; i < blocks.size(); ++i) again.push_back(static_cast<uint32_t*>(pool.Take()));
    EXPECT_EQ(pool.reserved(), reserved);
    std::sort(blocks.begin(), blocks.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, blocks);
    pool.Release();
    EXPECT_EQ(pool.reserved(), 0u);
    // A released pool starts over.
    void* b = pool.Take();
    std::memset(b, 0xAB, SlabPool::kBlockSize);
    EXPECT_GT(pool.reserved(), 0u);
}

// Half blocks come two from a block, stay distinct from each other and from the whole blocks, and come
// back for the next halves without a new block.
TEST(SlabPool, HalvesStayDistinctAndAreReused) {
    SlabPool pool;
    std::vector<uint8_t*> halves, wholes;
    for (uint32_t i = 0; i < 3000; ++i) {
        auto* h = static_cast<uint8_t*>(pool.TakeHalf());
        std::memset(h, static_cast<int>(i % 251), SlabPool::kHalfSize);
        halves.push_back(h);
        if (i % 3 == 0) {
            auto* w = static_cast<uint8_t*>(pool.Take());
            std::memset(w, 0xEE, SlabPool::kBlockSize);
            wholes.push_back(w);
        }
    }
    for (uint32_t i = 0; i < halves.size(); ++i) {
        ASSERT_EQ(halves[i][0], i % 251) << i;
        ASSERT_EQ(halves[i][SlabPool::kHalfSize - 1], i % 251) << "half " << i << " overlaps another";
        ASSERT_EQ(reinterpret_cast<uintptr_t>(halves[i]) % alignof(std::max_align_t), 0u);
    }
    EXPECT_GE(pool.reserved(), halves.size() * SlabPool::kHalfSize + wholes.size() * SlabPool::kBlockSize);
    const size_t reserved = pool.reserved();
    for (uint8_t* h : halves) pool.GiveHalf(h);
    std::vector<uint8_t*> again;
    for (size_t i = 0; i < halves.size(); ++i) again.push_back(static_cast<uint8_t*>(pool.TakeHalf()));
    EXPECT_EQ(pool.reserved(), reserved);
    std::sort(halves.begin(), halves.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, halves);
}

// A pool whose blocks' owners are going (Ending) leaves the blocks they give back as they are, and takes
// none of them back; after Release it hands out and takes back blocks again.
TEST(SlabPool, AnEndingPoolLeavesTheBlocksGivenBackUntouched) {
    SlabPool pool;
    auto* kept = static_cast<uint32_t*>(pool.Take());
    for (size_t w = 0; w < SlabPool::kBlockSize / 4; ++w) kept[w] = 0xA5A5A5A5u;
    pool.Ending();
    pool.Give(kept);
    EXPECT_EQ(kept[0], 0xA5A5A5A5u);
    auto* next = static_cast<uint32_t*>(pool.Take());
    EXPECT_NE(next, kept);
    pool.Release();
    void* first = pool.Take();
    pool.Give(first);
    EXPECT_EQ(pool.Take(), first);
}

TEST(SlabPool, TextAndRunTablesOnThePoolKeepTheirContents) {
    SlabPool pool;
    txio::StoryTextBuffer text(&pool);
    txio::RunTable runs(&pool);
    static const txio::PropertyBlock* const kBlocks[2] = {nullptr, nullptr};
    std::u16string expected;
    for (uint32_t i = 0; i < 200000; ++i) {
        const auto unit = static_cast<char16_t>('a' + i % 26);
        if (i % 7 == 0) runs.Set(text.count(), kBlocks[i % 2]);
        text.Append(unit);
        expected.push_back(unit);
    }
    // Pages emptied from the end go back and are taken again.
    for (int i = 0; i < 1000; ++i) {
        text.RemoveLast();
        expected.pop_back();
    }
    text.AppendUnits(u"xyz", 3);
    expected += u"xyz";
    runs.TrimAt(text.count());
    std::u16string got(text.count(), u'\0');
    text.CopyOut(0, text.count(), got.data());
    EXPECT_EQ(got, expected);
    ASSERT_EQ(runs.runCount(), (200000 + 6) / 7);
    for (size_t i = 0; i < runs.runCount(); ++i) ASSERT_EQ(runs.positions()[i], 7 * i);
    EXPECT_EQ(runs.positions().back(), text.count());
}

}  // namespace
