// A stream's chunk store with a spill and a source: whatever goes to the spill's file, and whatever that file
// does (seal itself after a commit, refuse writes), and whatever of a loaded stream is still only in its
// source, the store reads back what was written, as a plain vector does.
#include "platform/storage/byte_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace txio::storage {
namespace {

constexpr size_t kChunk = ByteStore::kChunk;

// A chunk file in memory that can be sealed and made to refuse writes.
class MemoryChunkFile final : public ChunkFile {
public:
    bool Allocate(uint64_t n, uint64_t* offset) override {
        *offset = end_;
        end_ += n;
        return true;
    }
    uint64_t end() const override { return end_; }
    bool ReadAt(uint64_t offset, void* dst, size_t n) const override {
        if (offset + n > bytes_.size()) return false;
        std::memcpy(dst, bytes_.data() + offset, n);
        return true;
    }
    bool WriteAt(uint64_t offset, const void* src, size_t n) override {
        ++writes;
        if (sealed_ || refuse) return false;
        if (bytes_.size() < offset + n) bytes_.resize(offset + n);
        std::memcpy(bytes_.data() + offset, src, n);
        return true;
    }
    bool sealed() const override { return sealed_; }
    void Seal() { sealed_ = true; }

    bool refuse = false;
    int writes = 0;

private:
    std::vector<uint8_t> bytes_;
    uint64_t end_ = 512;
    bool sealed_ = false;
};

class MemorySpill final : public ChunkSpill {
public:
    std::shared_ptr<ChunkFile> Current() override {
        if (stopped) return nullptr;
        if (!file || file->sealed()) file = std::make_shared<MemoryChunkFile>();
        return file;
    }
    void Stop() override { stopped = true; }

    std::shared_ptr<MemoryChunkFile> file;
    bool stopped = false;
};

// The bytes of a loaded stream, in memory: counts what the store reads from it, refuses reads outside it,
// and can be made to fail.
class MemorySource final : public ChunkSource {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool ReadAt(uint64_t offset, void* dst, size_t n) const override {
        if (fail || offset > bytes_.size() || n > bytes_.size() - offset) return false;
        std::memcpy(dst, bytes_.data() + offset, n);
        read += n;
        return true;
    }
    mutable uint64_t read = 0;
    bool fail = false;

private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> RandomBytes(size_t n, std::mt19937* rng) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>((*rng)());
    return v;
}

std::vector<uint8_t> Contents(const ByteStore& store) {
    std::vector<uint8_t> out(static_cast<size_t>(store.size()));
    bool failed = true;
    EXPECT_EQ(store.Read(0, out.data(), out.size(), &failed), out.size());
    EXPECT_FALSE(failed);
    std::vector<uint8_t> pieces;
    EXPECT_TRUE(store.ForEachPiece([&](const uint8_t* p, size_t n) {
        if (p != nullptr) {
            pieces.insert(pieces.end(), p, p + n);
        } else {
            pieces.resize(pieces.size() + n, 0);
        }
    }));
    EXPECT_EQ(pieces, out);
    return out;
}

// A stream written front to back keeps only its last chunk in memory; the chunks it moved out read back,
// take writes in place, and come back into memory when the size ends inside them.
TEST(ByteStoreSpill, FullChunksMoveToTheFileAndStayReadable) {
    auto spill = std::make_shared<MemorySpill>();
    ByteStore store;
    store.SpillInto(spill);
    std::vector<uint8_t> model;
    std::mt19937 rng(7);
    for (size_t i = 0; i < 7 * kChunk / 2; i += 1000) {
        std::vector<uint8_t> block(1000);
        for (auto& b : block) b = static_cast<uint8_t>(rng());
        ASSERT_TRUE(store.Write(i, block.data(), block.size()));
        model.resize(i);
        model.insert(model.end(), block.begin(), block.end());
    }
    ASSERT_TRUE(spill->file);
    EXPECT_EQ(spill->file->end(), 512 + 3 * kChunk);  // chunks 0-2 are out, chunk 3 is not full
    uint64_t at = 0;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(store.ChunkIn(i, &at), spill->file.get()) << i;
    EXPECT_EQ(store.ChunkIn(3, &at), nullptr);

    // A patch across chunks 0 and 1 is written into the file.
    const uint8_t patch[4] = {1, 2, 3, 4};
    ASSERT_TRUE(store.Write(kChunk - 2, patch, 4));
    std::memcpy(model.data() + kChunk - 2, patch, 4);
    EXPECT_EQ(store.ChunkIn(0, &at), spill->file.get());
    EXPECT_EQ(Contents(store), model);

    // A size inside chunk 1 brings it back; growing again reads zeros there.
    ASSERT_TRUE(store.Resize(kChunk + 100));
    EXPECT_EQ(store.ChunkIn(1, &at), nullptr);
    ASSERT_TRUE(store.Resize(kChunk + 300));
    model.resize(kChunk + 100);
    model.resize(kChunk + 300, 0);
    EXPECT_EQ(Contents(store), model);
}

// Random writes, resizes, seals (a commit took the file), refusals (a full disk) and, for a store loaded
// from a source, the source let go, against a vector.
TEST(ByteStoreSpill, RandomOperationsMatchAPlainVector) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        auto spill = std::make_shared<MemorySpill>();
        ByteStore store;
        store.SpillInto(spill);
        std::vector<uint8_t> model;
        std::mt19937 rng(seed);
        std::shared_ptr<MemorySource> source;
        if (seed % 2 == 0) {
            model = RandomBytes(rng() % (4 * kChunk), &rng);
            source = std::make_shared<MemorySource>(model);
            store.LoadFrom(source, model.size());
        }
        for (int step = 0; step < 200; ++step) {
            uint32_t op = rng() % 10;
            if (source && step == 150) {
                ASSERT_TRUE(store.DetachSource());
                source->fail = true;
            }
            if (op < 6) {
                size_t offset = rng() % (5 * kChunk);
                std::vector<uint8_t> block(1 + rng() % (kChunk + kChunk / 2));
                for (auto& b : block) b = static_cast<uint8_t>(rng());
                ASSERT_TRUE(store.Write(offset, block.data(), block.size())) << seed << " " << step;
                if (model.size() < offset + block.size()) model.resize(offset + block.size(), 0);
                std::memcpy(model.data() + offset, block.data(), block.size());
            } else if (op < 8) {
                size_t n = rng() % (5 * kChunk);
                ASSERT_TRUE(store.Resize(n));
                model.resize(n, 0);
            } else if (op == 8 && spill->file) {
                spill->file->Seal();
            } else if (spill->file) {
                spill->file->refuse = true;
            }
            ASSERT_EQ(store.size(), model.size());
            if (step % 20 == 19) {
                ASSERT_EQ(Contents(store), model) << seed << " " << step;
            }
        }
        EXPECT_EQ(Contents(store), model) << seed;
    }
}

// Whole chunks of a write go to the file in one piece, behind the chunk the write completed first, so that
// the file holds every chunk in the order it filled; a chunk already in memory, a file that refuses the
// piece and a stopped spill keep the bytes in memory, and everything reads back.
TEST(ByteStoreSpill, WholeChunksGoToTheFileInOnePieceInTheOrderTheyFill) {
    std::mt19937 rng(11);
    auto spill = std::make_shared<MemorySpill>();
    ByteStore store;
    store.SpillInto(spill);
    std::vector<uint8_t> model = RandomBytes(1000, &rng);
    ASSERT_TRUE(store.Write(0, model.data(), model.size()));
    // Completes chunk 0, then chunks 1 to 3 whole, then 10 bytes of chunk 4.
    std::vector<uint8_t> more = RandomBytes(4 * kChunk - 1000 + 10, &rng);
    ASSERT_TRUE(store.Write(model.size(), more.data(), more.size()));
    model.insert(model.end(), more.begin(), more.end());
    ASSERT_TRUE(spill->file);
    EXPECT_EQ(spill->file->writes, 2);  // chunk 0, then chunks 1 to 3
    for (size_t i = 0; i < 4; ++i) {
        uint64_t at = 0;
        ASSERT_EQ(store.ChunkIn(i, &at), spill->file.get()) << i;
        EXPECT_EQ(at, 512 + i * kChunk) << i;
    }
    uint64_t at = 0;
    EXPECT_EQ(store.ChunkIn(4, &at), nullptr);
    EXPECT_EQ(Contents(store), model);

    // Chunk 4 is in memory: a write of the whole of it and of chunk 5 leaves chunk 4 to the usual way out,
    // and chunk 5 follows it into the file.
    std::vector<uint8_t> over = RandomBytes(2 * kChunk, &rng);
    ASSERT_TRUE(store.Write(4 * kChunk, over.data(), over.size()));
    model.resize(4 * kChunk);
    model.insert(model.end(), over.begin(), over.end());
    for (size_t i = 4; i < 6; ++i) {
        ASSERT_EQ(store.ChunkIn(i, &at), spill->file.get()) << i;
        EXPECT_EQ(at, 512 + i * kChunk) << i;
    }
    EXPECT_EQ(Contents(store), model);

    // A file that refuses the piece stops the spill: the chunks stay in memory.
    spill->file->refuse = true;
    std::vector<uint8_t> kept = RandomBytes(3 * kChunk, &rng);
    ASSERT_TRUE(store.Write(6 * kChunk, kept.data(), kept.size()));
    model.insert(model.end(), kept.begin(), kept.end());
    EXPECT_TRUE(spill->stopped);
    for (size_t i = 6; i < 9; ++i) EXPECT_EQ(store.ChunkIn(i, &at), nullptr) << i;
    EXPECT_EQ(Contents(store), model);
    ASSERT_TRUE(store.Write(9 * kChunk, kept.data(), kept.size()));
    model.insert(model.end(), kept.begin(), kept.end());
    EXPECT_EQ(Contents(store), model);
}

// Writes aligned to chunks and several chunks long, among others, with seals and refusals, against a vector.
TEST(ByteStoreSpill, LongAlignedWritesMatchAPlainVector) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        auto spill = std::make_shared<MemorySpill>();
        ByteStore store;
        store.SpillInto(spill);
        std::vector<uint8_t> model;
        std::mt19937 rng(seed);
        for (int step = 0; step < 60; ++step) {
            const uint32_t op = rng() % 12;
            if (op < 9) {
                // Mostly at a chunk's start or the end, some anywhere; up to four chunks and a half.
                size_t offset = op < 4 ? (rng() % 6) * kChunk : op < 7 ? model.size() : rng() % (6 * kChunk);
                std::vector<uint8_t> block = RandomBytes(1 + rng() % (4 * kChunk + kChunk / 2), &rng);
                if (rng() % 2) block.resize(((block.size() + kChunk - 1) / kChunk) * kChunk);
                ASSERT_TRUE(store.Write(offset, block.data(), block.size())) << seed << " " << step;
                if (model.size() < offset + block.size()) model.resize(offset + block.size(), 0);
                std::memcpy(model.data() + offset, block.data(), block.size());
            } else if (op == 9) {
                const size_t n = rng() % (8 * kChunk);
                ASSERT_TRUE(store.Resize(n));
                model.resize(n, 0);
            } else if (op == 10 && spill->file) {
                spill->file->Seal();
            } else if (spill->file && rng() % 4 == 0) {
                spill->file->refuse = true;
            }
            ASSERT_EQ(store.size(), model.size());
            if (step % 10 == 9) {
                ASSERT_EQ(Contents(store), model) << seed << " " << step;
            }
        }
        EXPECT_EQ(Contents(store), model) << seed;
    }
}

// A sealed file is never written: a write into one of its chunks brings the chunk back into memory and
// moves it, once full, to the next file.
TEST(ByteStoreSpill, SealedChunksAreCopiedBeforeTheyChange) {
    auto spill = std::make_shared<MemorySpill>();
    ByteStore store;
    store.SpillInto(spill);
    std::vector<uint8_t> bytes(2 * kChunk + 10, 0x5A);
    ASSERT_TRUE(store.Write(0, bytes.data(), bytes.size()));
    auto first = spill->file;
    first->Seal();
    const int writes = first->writes;
    const uint8_t x = 0x11;
    ASSERT_TRUE(store.Write(5, &x, 1));
    EXPECT_EQ(first->writes, writes);
    uint64_t at = 0;
    EXPECT_NE(spill->file, first);
    EXPECT_EQ(store.ChunkIn(0, &at), spill->file.get());
    EXPECT_EQ(store.ChunkIn(1, &at), first.get());
    bytes[5] = x;
    EXPECT_EQ(Contents(store), bytes);
}

// A loaded store reads from its source only what is read, and a chunk whole only when it changes or its
// size ends inside it; a source that fails a read fails the read, the write or the letting go that needs
// it, never silently.
TEST(ByteStoreSource, ChunksAreReadFromTheSourceWhenUsed) {
    std::mt19937 rng(3);
    std::vector<uint8_t> model = RandomBytes(3 * kChunk + kChunk / 2, &rng);
    auto source = std::make_shared<MemorySource>(model);
    ByteStore store;
    store.LoadFrom(source, model.size());
    EXPECT_EQ(source->read, 0u);
    EXPECT_EQ(store.size(), model.size());
    uint8_t few[10];
    ASSERT_EQ(store.Read(kChunk + 5, few, sizeof(few)), sizeof(few));
    EXPECT_EQ(std::memcmp(few, model.data() + kChunk + 5, sizeof(few)), 0);
    EXPECT_EQ(source->read, sizeof(few));

    // A write brings its chunk into memory whole, once.
    const uint8_t x = 0x77;
    ASSERT_TRUE(store.Write(2 * kChunk + 7, &x, 1));
    model[2 * kChunk + 7] = x;
    EXPECT_EQ(source->read, sizeof(few) + kChunk);
    ASSERT_EQ(store.Read(2 * kChunk, few, sizeof(few)), sizeof(few));
    EXPECT_EQ(source->read, sizeof(few) + kChunk);

    // A size inside the last chunk brings the part that stays; growing again reads zeros past it.
    ASSERT_TRUE(store.Resize(3 * kChunk + 100));
    ASSERT_TRUE(store.Resize(4 * kChunk));
    model.resize(3 * kChunk + 100);
    model.resize(4 * kChunk, 0);
    EXPECT_EQ(Contents(store), model);

    // Let go, the store no longer needs the source.
    ASSERT_TRUE(store.DetachSource());
    source->fail = true;
    EXPECT_EQ(Contents(store), model);

    auto failing = std::make_shared<MemorySource>(model);
    failing->fail = true;
    ByteStore broken;
    broken.LoadFrom(failing, model.size());
    std::vector<uint8_t> out(model.size());
    bool failed = false;
    EXPECT_EQ(broken.Read(0, out.data(), out.size(), &failed), 0u);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(broken.Write(10, &x, 1));
    EXPECT_FALSE(broken.Resize(100));
    EXPECT_FALSE(broken.DetachSource());
    EXPECT_FALSE(broken.ForEachPiece([](const uint8_t*, size_t) {}));
}

}  // namespace
}  // namespace txio::storage
