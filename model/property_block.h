// Property blocks: immutable arena copies of property-modifier lists, as the stories, sections, styles
// and table records hold them and the save copies them into the file.
//
// A block is its number (below), a 32-bit byte count and that many bytes. A character or section block
// holds sprms only; a paragraph block starts with the 16-bit style index. A block built from a writer with a non-empty
// extension list has the extended form: {sprmPTableProps, 32-bit 0, 16-bit extension length}, the
// extension bytes, then the main list.
#ifndef TXIO_MODEL_PROPERTY_BLOCK_H
#define TXIO_MODEL_PROPERTY_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "model/document_arena.h"
#include "model/format/sprm_catalogue.h"
#include "model/grpprl_writer.h"
#include "platform/binary/byte_order.h"
#include "txioapi/win/types.h"

namespace txio {

// The number of a block that no BlockNumbers has numbered yet.
constexpr uint32_t kUnnumbered = 0xFFFFFFFF;

struct PropertyBlock {
    // Where the block stands in its document's BlockNumbers, so that a run table keeps 32 bits per run
    // instead of a pointer. Bookkeeping beside the content, which never changes: the pool numbers each block
    // it makes, a block made otherwise (a copy, a concatenation) is numbered when a run table first takes it.
    mutable uint32_t number;
    uint32_t cb;
    uint8_t head[4];  // the first bytes; a block's bytes continue past this array in its allocation

    static constexpr size_t kBytesOffset = 2 * sizeof(uint32_t);
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this) + kBytesOffset; }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this) + kBytesOffset; }
    // The leading style index of a paragraph block (0 when the block is too short to hold one).
    uint16_t istd() const { return cb >= 2 ? le::LoadU16(bytes()) : 0; }
};

// The two shared constants; never freed, never changed. Every BlockNumbers gives them the same numbers.
extern const PropertyBlock kEmptyPropertyBlock;    // {0}: no properties; number 0
extern const PropertyBlock kNormalParagraphBlock;  // {2, istd 0}: style 0, no sprms; number 1

// The blocks of a document under 32-bit numbers: a story holds many runs of few distinct blocks, and a run
// table keeps each run's block as its number here. A number once given stays with its block until Clear.
// A block keeps its number in itself, and the entry at that number names the block, so that a lookup is
// two loads; a block numbered by other numbers (a shared test block) is numbered here anew. No block (null)
// has a number of its own too.
class BlockNumbers {
public:
    static constexpr uint32_t kNoBlock = 2;

    BlockNumbers() { Clear(); }
    BlockNumbers(const BlockNumbers&) = delete;
    BlockNumbers& operator=(const BlockNumbers&) = delete;
    uint32_t NumberOf(const PropertyBlock* block) {
        // The empty block, which a host sets for every plain run, is known by its address.
        if (block == &kEmptyPropertyBlock) return 0;
        if (block == nullptr) return kNoBlock;
        const uint32_t n = block->number;
        if (n < size_ && blocks_[n] == block) return n;
        return Add(block);
    }
    const PropertyBlock* operator[](uint32_t number) const { return blocks_[number]; }
    // Forgets every block but the two shared constants (and null).
    void Clear();
    size_t size() const { return size_; }

private:
    uint32_t Add(const PropertyBlock* block);

    // The blocks by number; the table doubles as it grows.
    std::unique_ptr<const PropertyBlock*[]> blocks_;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

constexpr uint32_t kExtendedPrefixSize = 8;

// Where the style index of a paragraph list lies: at 0, or behind the table properties of a list in the
// extended form (it begins with sprmPTableProps); count when the list is too short to hold one there.
uint32_t ParagraphStyleIndexAt(const uint8_t* bytes, uint32_t count);

// A new arena block of cb bytes, contents undefined, not numbered.
PropertyBlock* AllocatePropertyBlock(DocumentArena& arena, uint32_t cb);

// The writer's lists as a block: kEmptyPropertyBlock itself for two empty lists (nothing allocated).
const PropertyBlock* CopyPropertyBlock(const GrpprlWriter& writer, DocumentArena& arena);
// {length + second's cb, bytes, second's bytes}; kEmptyPropertyBlock when both are empty.
const PropertyBlock* ConcatPropertyBlock(const void* bytes, uint32_t length, const PropertyBlock* second,
                                         DocumentArena& arena);
// block itself when second is null, else their concatenation.
const PropertyBlock* AppendPropertyBlock(const PropertyBlock* block, const PropertyBlock* second, DocumentArena& arena);
// CopyPropertyBlock of the writer followed by second (the current frame properties of a story).
const PropertyBlock* CopyPropertyBlockWith(const GrpprlWriter& writer, const PropertyBlock* second,
                                           DocumentArena& arena);
// Blocks kept once per distinct content. A block never changes once made, so runs and paragraphs whose
// properties are equal share one: each Intern answers the block already made with the same bytes, or a
// new arena copy. The pool points into its arena and is cleared whenever the arena is reset.
// Whether the cb bytes of two property lists at a and b are equal: short lists (most character lists) byte
// by byte in place, where a call would cost more, longer ones by memcmp.
inline bool SameListBytes(const uint8_t* a, const uint8_t* b, uint32_t cb) {
    if (cb > 16) return std::memcmp(a, b, cb) == 0;
    for (uint32_t i = 0; i < cb; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

class PropertyBlockPool {
public:
    // The block holding these cb bytes (kEmptyPropertyBlock for none).
    const PropertyBlock* Intern(const uint8_t* bytes, uint32_t cb, DocumentArena& arena);
    // The writer's lists, formed as CopyPropertyBlock forms them. A plain list equal to the last answer
    // (a host applying one format again and again) is answered here, without a call.
    const PropertyBlock* InternList(const GrpprlWriter& writer, DocumentArena& arena) {
        if (last_ != nullptr && writer.extension().empty()) {
            const std::vector<uint8_t>& list = writer.main();
            if (last_->cb == static_cast<uint16_t>(list.size()) &&
                SameListBytes(last_->bytes(), list.data(), last_->cb))
                return last_;
        }
        return InternListAnew(writer, arena);
    }
    // A paragraph list with second behind it (the current frame properties of a story). A main list that
    // does not lead with a style index (too short to hold one, or sprms only, GrpprlWriter::leadsWithIstd)
    // is taken as style 0, so that every paragraph block starts with one.
    const PropertyBlock* InternParagraphList(const GrpprlWriter& writer, const PropertyBlock* second,
                                             DocumentArena& arena);
    // block itself when second is null, else the block of their concatenation (AppendPropertyBlock's
    // bytes): every paragraph of a table cell or a frame shares one block.
    const PropertyBlock* InternJoined(const PropertyBlock* block, const PropertyBlock* second, DocumentArena& arena);
    // Forgets the blocks, and their numbers.
    void Clear();
    // Distinct blocks held.
    size_t size() const { return count_; }

    // The numbers of the document's blocks: those the pool makes, and those the run tables take.
    BlockNumbers numbers;

private:
    const PropertyBlock* InternListAnew(const GrpprlWriter& writer, DocumentArena& arena);
    // A block held: the low half of its hash and its number (numbers names it).
    struct Slot {
        uint32_t hash;
        uint32_t number;
    };
    void Grow();
    // The block of the bytes in image_ followed by second's (when given).
    const PropertyBlock* InternImage(const PropertyBlock* second, DocumentArena& arena);

    // The top seven bits of a hash with the eighth set: never 0, which marks a free slot.
    static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(hash >> 57 | 0x80); }

    std::vector<Slot> slots_;    // open addressing; a power of two, at most half full
    std::vector<uint8_t> tags_;  // per slot: 0 when it is free, else the tag of its block's hash
    size_t count_ = 0;
    const PropertyBlock* last_ = nullptr;  // the last block Intern answered
    std::vector<uint8_t> image_;           // the bytes of the block being looked up
};

// A name kept in the arena: a 32-bit byte count (twice the units) and the UTF-16 units, no terminator.
struct ArenaString {
    uint32_t cb;
    uint8_t head[4];

    uint32_t length() const { return cb / 2; }
    const WCHAR* units() const {
        return reinterpret_cast<const WCHAR*>(reinterpret_cast<const uint8_t*>(this) + sizeof(uint32_t));
    }
};

const ArenaString* ArenaCopyString(DocumentArena& arena, const WCHAR* units, uint32_t count);
// Copies a zero-terminated string without its terminator.
const ArenaString* ArenaCopyString(DocumentArena& arena, const WCHAR* zeroTerminated);

}  // namespace txio

#endif
