/*
 * Builds property blocks and names in a document arena, either as plain copies or through a pool
 * that shares blocks of equal bytes. Pool lookups join the wanted bytes in image_ unless they
 * already lie in one piece, then hash them and probe a table whose slots hold block numbers, which
 * BlockNumbers turns back into addresses. Plain copies bypass the pool and stay unnumbered until a
 * BlockNumbers is asked about them.
 */
#include "model/property_block.h"

#include <algorithm>

namespace txio {

// The initial numbers 0 and 1 match the entries BlockNumbers::Clear fills in, so NumberOf resolves
// both constants in any table without writing to them.
const PropertyBlock kEmptyPropertyBlock = {0, 0, {0, 0, 0, 0}};
const PropertyBlock kNormalParagraphBlock = {1, 2, {0, 0, 0, 0}};

// Also sets up a new object, whose capacity_ of 0 forces the first allocation. A table still at 64
// entries is reused; its stale entries do no harm to NumberOf, which compares a number with size_
// before loading the entry.
void BlockNumbers::Clear() {
    constexpr uint32_t kFirstCapacity = 64;
    if (capacity_ != kFirstCapacity) {
        blocks_.reset(new const PropertyBlock*[kFirstCapacity]);
        capacity_ = kFirstCapacity;
    }
    blocks_[0] = &kEmptyPropertyBlock;
    blocks_[1] = &kNormalParagraphBlock;
    blocks_[kNoBlock] = nullptr;
    size_ = kNoBlock + 1;
}

uint32_t BlockNumbers::Add(const PropertyBlock* block) {
    if (size_ == capacity_) {
        // Entries keep their index when copied, so numbers already given stay valid. With 64
        // entries in use the table grows to 128 and the new block becomes number 64.
        const uint32_t capacity = 2 * capacity_;
        std::unique_ptr<const PropertyBlock*[]> grown(new const PropertyBlock*[capacity]);
        std::copy(blocks_.get(), blocks_.get() + size_, grown.get());
        blocks_ = std::move(grown);
        capacity_ = capacity;
    }
    const uint32_t n = size_++;
    blocks_[n] = block;
    // Replaces a number given by another BlockNumbers. That table then finds a mismatch and adds
    // the block again, while its old entry still names the block.
    block->number = n;
    return n;
}

PropertyBlock* AllocatePropertyBlock(DocumentArena& arena, uint32_t cb) {
    // At least a whole PropertyBlock, so that head[] lies inside the allocation.
    size_t size = std::max<size_t>(sizeof(PropertyBlock), PropertyBlock::kBytesOffset + static_cast<size_t>(cb));
    // With cb 2 this takes max(12, 10) = 12 bytes, with cb 20 it takes 28.
    auto* block = static_cast<PropertyBlock*>(arena.Allocate(size));
    // No size_ exceeds this value, so NumberOf adds the block instead of reading an entry for it.
    block->number = kUnnumbered;
    block->cb = cb;
    return block;
}

namespace {

// List lengths count as 16-bit values.
uint32_t MainLength(const GrpprlWriter& writer) { return static_cast<uint16_t>(writer.main().size()); }
uint32_t ExtensionLength(const GrpprlWriter& writer) { return static_cast<uint16_t>(writer.extension().size()); }

// The bytes of the block of the writer's lists: the main list, or in the extended form the prefix, the
// extension and the main list.
uint32_t ListBlockLength(const GrpprlWriter& writer) {
    // Uses the same 16-bit lengths as FillListBlock, so the space reserved equals the bytes
    // written. An extension of 5 bytes and a main list of 10 give 8 + 5 + 10 = 23.
    const uint32_t ext = ExtensionLength(writer);
    return ext == 0 ? MainLength(writer) : ext + MainLength(writer) + kExtendedPrefixSize;
}

// p needs room for ListBlockLength(writer) bytes, with the writer unchanged in between.
void FillListBlock(const GrpprlWriter& writer, uint8_t* p) {
    const uint32_t mainLength = MainLength(writer);
    const uint32_t extLength = ExtensionLength(writer);
    if (extLength != 0) {
        le::StoreU16(p, sprmPTableProps);
        p[2] = p[3] = p[4] = p[5] = 0;
        le::StoreU16(p + 6, static_cast<uint16_t>(extLength));
        std::memcpy(p + kExtendedPrefixSize, writer.extension().data(), extLength);
        p += kExtendedPrefixSize + extLength;
    }
    if (mainLength != 0) std::memcpy(p, writer.main().data(), mainLength);
}

uint64_t HashBytes(const uint8_t* bytes, uint32_t cb) {
    uint64_t h = 1469598103934665603ull ^ cb;  // FNV-1a
    for (uint32_t i = 0; i < cb; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

// Two calls with equal non-empty lists give two separate blocks; InternList is the sharing
// counterpart.
const PropertyBlock* CopyPropertyBlock(const GrpprlWriter& writer, DocumentArena& arena) {
    const uint32_t cb = ListBlockLength(writer);
    if (cb == 0) return &kEmptyPropertyBlock;
    PropertyBlock* block = AllocatePropertyBlock(arena, cb);
    FillListBlock(writer, block->bytes());
    return block;
}

// second must not be null; AppendPropertyBlock filters that case out for its callers.
const PropertyBlock* ConcatPropertyBlock(const void* bytes, uint32_t length, const PropertyBlock* second,
                                         DocumentArena& arena) {
    const uint32_t secondLength = second->cb;
    if (length == 0 && secondLength == 0) return &kEmptyPropertyBlock;
    PropertyBlock* block = AllocatePropertyBlock(arena, length + secondLength);
    if (length != 0) std::memcpy(block->bytes(), bytes, length);
    if (secondLength != 0) std::memcpy(block->bytes() + length, second->bytes(), secondLength);
    return block;
}

const PropertyBlock* AppendPropertyBlock(const PropertyBlock* block, const PropertyBlock* second,
                                         DocumentArena& arena) {
    if (second == nullptr) return block;
    // A second that is present but empty still yields a new copy of a non-empty block, not block
    // itself.
    return ConcatPropertyBlock(block->bytes(), block->cb, second, arena);
}

const PropertyBlock* CopyPropertyBlockWith(const GrpprlWriter& writer, const PropertyBlock* second,
                                           DocumentArena& arena) {
    return AppendPropertyBlock(CopyPropertyBlock(writer, arena), second, arena);
}

// The bytes are copied into the arena before returning, so the caller may reuse its buffer, as
// image_ is.
const PropertyBlock* PropertyBlockPool::Intern(const uint8_t* bytes, uint32_t cb, DocumentArena& arena) {
    if (cb == 0) return &kEmptyPropertyBlock;
    // Hosts mostly apply the same few formats over and over: the last answer is tried first.
    if (last_ != nullptr && last_->cb == cb && SameListBytes(last_->bytes(), bytes, cb)) return last_;
    if (slots_.empty()) {
        slots_.assign(64, Slot{0, 0});
        tags_.assign(64, 0);
    }
    const uint64_t hash = HashBytes(bytes, cb);
    // The tag comes from the top bits and the start index from the low ones, so tags still tell
    // apart lists that start at the same slot.
    const uint8_t tag = TagOf(hash);
    const uint32_t low = static_cast<uint32_t>(hash);
    // The slot count is a power of two, so the mask replaces a modulo: with 64 slots a probe at 63
    // goes on at 0.
    const size_t mask = slots_.size() - 1;
    // The probe ends because at least half the slots are free, and a free slot proves the list
    // absent because entries are never removed singly.
    size_t i = static_cast<size_t>(hash) & mask;
    // The tags are probed first: a list not held yet (most lookups of a host with many formats) is known
    // from them alone, a small array that stays in the cache where the slots would not.
    for (; tags_[i] != 0; i = (i + 1) & mask) {
        if (tags_[i] != tag || slots_[i].hash != low) continue;
        const PropertyBlock* b = numbers[slots_[i].number];
        // Equal hash bits only suggest a match; length and bytes decide it.
        if (b->cb == cb && std::memcmp(b->bytes(), bytes, cb) == 0) return last_ = b;
    }
    PropertyBlock* block = AllocatePropertyBlock(arena, cb);
    std::memcpy(block->bytes(), bytes, cb);
    // i is the free slot where the probe stopped, so the next lookup of these bytes reaches it.
    slots_[i] = Slot{low, numbers.NumberOf(block)};
    tags_[i] = tag;
    // With 64 slots the 32nd block still fits (64 > 64 is false) and the 33rd doubles the table to
    // 128. The new slot is already filled, so Grow moves it too.
    if (++count_ * 2 > slots_.size()) Grow();
    return last_ = block;
}

void PropertyBlockPool::Grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{0, 0});
    std::vector<uint8_t> oldTags(old.size(), 0);
    // After the swaps the members are the larger, empty arrays and the locals hold the entries to
    // move.
    old.swap(slots_);
    oldTags.swap(tags_);
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < old.size(); ++k) {
        if (oldTags[k] == 0) continue;
        // The stored low 32 bits give the same start index Intern derives from the full hash, so
        // no block has to be read.
        size_t i = old[k].hash & mask;
        while (tags_[i] != 0) i = (i + 1) & mask;
        // The entries are already distinct, so the first free slot will do without comparing.
        slots_[i] = old[k];
        tags_[i] = oldTags[k];
    }
}

// Slots refer to blocks by number, so slots and numbers have to be emptied together. Intern
// allocates 64 slots again on its next miss.
void PropertyBlockPool::Clear() {
    slots_.clear();
    tags_.clear();
    count_ = 0;
    last_ = nullptr;
    numbers.Clear();
}

// The caller puts the first part into image_ beforehand; second is appended behind it.
const PropertyBlock* PropertyBlockPool::InternImage(const PropertyBlock* second, DocumentArena& arena) {
    if (second != nullptr && second->cb != 0)
        image_.insert(image_.end(), second->bytes(), second->bytes() + second->cb);
    return Intern(image_.data(), static_cast<uint32_t>(image_.size()), arena);
}

const PropertyBlock* PropertyBlockPool::InternListAnew(const GrpprlWriter& writer, DocumentArena& arena) {
    // A plain list is its block's bytes as it is.
    if (writer.extension().empty()) return Intern(writer.main().data(), MainLength(writer), arena);
    // Whatever an earlier lookup left in image_ is overwritten, as FillListBlock writes this whole
    // length.
    image_.resize(ListBlockLength(writer));
    FillListBlock(writer, image_.data());
    return InternImage(nullptr, arena);
}

const PropertyBlock* PropertyBlockPool::InternParagraphList(const GrpprlWriter& writer, const PropertyBlock* second,
                                                            DocumentArena& arena) {
    // A lone byte cannot hold the 16-bit style index and is dropped.
    if (writer.extension().empty() && writer.main().size() < 2) {
        // Style 0 without sprms: the shared constant where nothing follows it.
        if (second == nullptr) return &kNormalParagraphBlock;
        // The two zero bytes of style 0 lead, so a second of 3 bytes gives a block of 5.
        image_.assign(kNormalParagraphBlock.bytes(), kNormalParagraphBlock.bytes() + kNormalParagraphBlock.cb);
        return InternImage(second, arena);
    }
    if (writer.leadsWithIstd() || writer.main().empty()) {
        image_.resize(ListBlockLength(writer));
        FillListBlock(writer, image_.data());
    } else {
        // Sprms without the leading style index (a cleared paragraph format): style 0 goes in front.
        const GrpprlWriter led = ParagraphListWithIstd(writer, 0);
        // The length must come from led, since the index put in front counts towards the block.
        image_.resize(ListBlockLength(led));
        FillListBlock(led, image_.data());
    }
    return InternImage(second, arena);
}

const PropertyBlock* PropertyBlockPool::InternJoined(const PropertyBlock* block, const PropertyBlock* second,
                                                     DocumentArena& arena) {
    // block is returned as it is, pooled or not; with a second, even an empty one, the answer
    // comes from Intern and may be another block with the same bytes.
    if (second == nullptr) return block;
    image_.assign(block->bytes(), block->bytes() + block->cb);
    return InternImage(second, arena);
}

const ArenaString* ArenaCopyString(DocumentArena& arena, const WCHAR* units, uint32_t count) {
    const uint32_t cb = count * 2;
    // One unit takes max(8, 6) = 8 bytes, so that head[] lies inside the allocation; five units
    // take 14.
    size_t size = std::max<size_t>(sizeof(ArenaString), sizeof(uint32_t) + static_cast<size_t>(cb));
    auto* s = static_cast<ArenaString*>(arena.Allocate(size));
    s->cb = cb;
    if (cb != 0) std::memcpy(reinterpret_cast<uint8_t*>(s) + sizeof(uint32_t), units, cb);
    return s;
}

const ArenaString* ArenaCopyString(DocumentArena& arena, const WCHAR* zeroTerminated) {
    uint32_t n = 0;
    while (zeroTerminated[n] != 0) ++n;
    return ArenaCopyString(arena, zeroTerminated, n);
}

// A result equal to count means there is no index, so callers must test for it before reading two
// bytes there.
uint32_t ParagraphStyleIndexAt(const uint8_t* bytes, uint32_t count) {
    // The count is tested first, so a list shorter than the prefix is never read and is treated as
    // plain.
    if (count < kExtendedPrefixSize || le::LoadU16(bytes) != sprmPTableProps) return count < 2 ? count : 0;
    // The prefix, the table properties and at least the style index of the paragraph's own list.
    const uint32_t at = kExtendedPrefixSize + le::LoadU16(bytes + 6);
    // With 5 bytes of table properties the index lies at 13 and needs a count of at least 15; a
    // count of 14 is returned as 14.
    return at + 2 <= count ? at : count;
}

}  // namespace txio
