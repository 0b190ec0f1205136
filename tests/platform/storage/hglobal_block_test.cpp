// A memory block whose zeroing is deferred while a writer fills it: whatever the writer does (writes front
// to back, skips ahead, reads, sizes the block again, ends, or lets the block go without ending), no byte the
// host reads through the handle is left over from what the memory held before.
#include "platform/storage/hglobal_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace txio::storage {
namespace {

constexpr size_t kKept = 600000;    // the block's size before the writer sizes it
constexpr size_t kSized = 1200000;  // the size the writer gives it
constexpr uint8_t kStale = 0xAA, kWritten = 0x5C;

TEST(HGlobalBlock, DeferredZeroingLeavesNothingStale) {
    struct Case {
        const char* what;
        std::function<void(HGlobalBlock&)> write;
        bool end;  // the writer ends the deferral; otherwise the block goes while bytes are still owed
    };
    const std::vector<uint8_t> bytes(300000, kWritten);
    auto put = [&](HGlobalBlock& b, uint64_t at, size_t n) {
        ULONG written = 0;
        ASSERT_EQ(b.WriteAt(at, bytes.data(), static_cast<ULONG>(n), &written), S_OK);
        ASSERT_EQ(written, n);
    };
    const Case cases[] = {
        {"nothing written", [](HGlobalBlock&) {}, true},
        {"front to back, part of it", [&](HGlobalBlock& b) { put(b, 0, 1000), put(b, kKept - 10, 250000); }, true},
        {"skipping ahead", [&](HGlobalBlock& b) { put(b, kKept + 100000, 1000); }, true},
        {"a write at the end", [&](HGlobalBlock& b) { put(b, kSized - 500, 500); }, true},
        {"a write past the size",
         [&](HGlobalBlock& b) {
             put(b, kKept + 10, 100);
             put(b, kSized + 4000, 100);
         },
         true},
        {"read meanwhile",
         [&](HGlobalBlock& b) {
             put(b, kKept, 100);
             uint8_t got[64];
             ULONG read = 0;
             ASSERT_EQ(b.ReadAt(kKept + 5000, got, sizeof got, &read), S_OK);
             ASSERT_EQ(read, sizeof got);
             for (uint8_t c : got) ASSERT_EQ(c, 0);
             put(b, kKept + 200, 100);
         },
         true},
        {"sized again",
         [&](HGlobalBlock& b) {
             put(b, kKept, 100);
             ASSERT_EQ(b.SetSize(kKept + 3000), S_OK);
             ASSERT_EQ(b.SetSize(kSized), S_OK);
             put(b, kKept + 5000, 100);
         },
         true},
        {"released while owed", [&](HGlobalBlock& b) { put(b, kKept, 100); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Memory that held other bytes: the block keeps it when it shrinks by less than three quarters.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, kSized);
        ASSERT_NE(h, nullptr);
        std::memset(GlobalLock(h), kStale, kSized);
        GlobalUnlock(h);
        ASSERT_EQ(GlobalReAlloc(h, kKept, 0), h);
        HGlobalBlock* block = nullptr;
        ASSERT_EQ(HGlobalBlock::Make(h, FALSE, &block), S_OK);
        block->DeferZeroing();
        ASSERT_EQ(block->SetSize(kSized), S_OK);
        c.write(*block);
        if (c.end) block->EndDeferredZeroing();
        delete block;
        const size_t size = GlobalSize(h);
        ASSERT_GE(size, kSized);
        const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
        for (size_t i = 0; i < kKept; ++i)
            ASSERT_TRUE(p[i] == kStale || p[i] == kWritten) << i;  // the block's own bytes stay
        for (size_t i = kKept; i < size; ++i) ASSERT_TRUE(p[i] == 0 || p[i] == kWritten) << i;
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

}  // namespace
}  // namespace txio::storage
