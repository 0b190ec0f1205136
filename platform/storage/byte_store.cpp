// Chunked stream bytes.
#include "platform/storage/byte_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace txio::storage {

// Returns chunk index with room for needed bytes, or null with the old chunk intact when memory
// runs out. *fresh tells the caller that the chunk is new and its bytes are uninitialised. Chunk 0
// alone may be smaller than kChunk, and firstCapacity_ records its room.
uint8_t* ByteStore::EnsureChunk(size_t index, size_t needed, bool* fresh) {
    *fresh = false;
    if (index >= chunks_.size()) {
        try {
            chunks_.resize(index + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    auto& chunk = chunks_[index];
    size_t capacity = index == 0 ? firstCapacity_ : kChunk;
    if (chunk && needed <= capacity) return chunk.get();
    size_t want = kChunk;
    // Once a second slot exists the stream has outgrown small sizes, so chunk 0 goes straight to
    // kChunk. Before that, 64 bytes of room with 100 needed become 128, and with 300 needed become
    // 320.
    if (index == 0 && chunks_.size() == 1) {
        // A small first chunk grows geometrically until it reaches the full chunk size.
        want = std::max<size_t>(needed, std::max<size_t>(64, firstCapacity_ * 2));
        want = std::min(kChunk, (want + 63) & ~size_t{63});
    }
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[want]);
    if (!grown) return nullptr;
    if (chunk) {
        // Bytes past the size are undefined, so just those inside both the old room and the
        // current size are carried over.
        size_t kept = static_cast<size_t>(std::min<uint64_t>(capacity, size_));
        std::memcpy(grown.get(), chunk.get(), kept);
        // Bytes inside the size but beyond the old capacity were never written: they are zeros.
        size_t live = static_cast<size_t>(std::min<uint64_t>(want, size_));
        if (live > kept) std::memset(grown.get() + kept, 0, live - kept);
    } else {
        *fresh = true;
    }
    // The old buffer is freed here, so a pointer taken to this chunk earlier is no longer valid.
    chunk = std::move(grown);
    if (index == 0) firstCapacity_ = want;
    return chunk.get();
}

// Clears memory only. Missing chunks already read as zeros, but a tail chunk still in the source
// must be recalled before this runs. From 65000 to 70000 it clears the last 536 bytes of chunk 0
// and the first 4464 of chunk 1.
void ByteStore::ZeroRange(uint64_t from, uint64_t to) {
    while (from < to) {
        size_t index = static_cast<size_t>(from / kChunk);
        uint64_t chunkEnd = static_cast<uint64_t>(index + 1) * kChunk;
        uint64_t end = std::min(to, chunkEnd);
        if (index < chunks_.size() && chunks_[index]) {
            size_t capacity = index == 0 ? firstCapacity_ : kChunk;
            size_t a = static_cast<size_t>(from - static_cast<uint64_t>(index) * kChunk);
            // Chunk 0 may have less room than kChunk, so the range is cut at its capacity.
            size_t b = std::min(capacity, static_cast<size_t>(end - static_cast<uint64_t>(index) * kChunk));
            if (a < b) std::memset(chunks_[index].get() + a, 0, b - a);
        }
        from = end;
    }
}

// Each piece is looked up in a file first, then in memory, then in the source, and otherwise is
// zeros. A short count can also mean the end of the stream, so only *failed tells an error apart.
size_t ByteStore::Read(uint64_t offset, void* dst, size_t n, bool* failed) const {
    if (failed != nullptr) *failed = false;
    if (offset >= size_) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < n) {
        uint64_t pos = offset + done;
        size_t index = static_cast<size_t>(pos / kChunk);
        size_t within = static_cast<size_t>(pos % kChunk);
        // A piece stops at its chunk's end: 20 bytes at 65530 are read as 6 from chunk 0 and 14
        // from chunk 1.
        size_t len = std::min(n - done, kChunk - within);
        if (InFile(index)) {
            if (!extents_[index].file->ReadAt(extents_[index].offset + within, out + done, len)) {
                if (failed != nullptr) *failed = true;
                return done;
            }
        } else if (index < chunks_.size() && chunks_[index]) {
            std::memcpy(out + done, chunks_[index].get() + within, len);
        } else if (InSource(index)) {
            if (!source_->ReadAt(pos, out + done, len)) {
                if (failed != nullptr) *failed = true;
                return done;
            }
        } else {
            std::memset(out + done, 0, len);
        }
        done += len;
    }
    return n;
}

// The last chunk may be short: at size 70000, chunk 1 has length 4464. An index at or past
// chunkCount() would make the subtraction wrap. The pointer given back is the store's own memory
// or scratch, so it lasts until the store changes or scratch is reused.
bool ByteStore::Piece(size_t i, uint8_t* scratch, const uint8_t** data, size_t* length) const {
    *length = static_cast<size_t>(std::min<uint64_t>(kChunk, size_ - static_cast<uint64_t>(i) * kChunk));
    *data = nullptr;
    if (InFile(i)) {
        if (!extents_[i].file->ReadAt(extents_[i].offset, scratch, *length)) return false;
        *data = scratch;
    } else if (i < chunks_.size() && chunks_[i]) {
        *data = chunks_[i].get();
    } else if (InSource(i)) {
        if (!source_->ReadAt(static_cast<uint64_t>(i) * kChunk, scratch, *length)) return false;
        *data = scratch;
    }
    return true;
}

// The chunk must lie in a file or the source. Its old place is given up only after the read has
// succeeded and the slot exists, so a failure leaves it readable where it was.
bool ByteStore::Recall(size_t i) {
    const uint64_t start = static_cast<uint64_t>(i) * kChunk;
    const size_t live = static_cast<size_t>(std::min<uint64_t>(kChunk, size_ - start));
    // A first chunk that is the whole stream takes only the room it needs, as it does when written.
    const size_t room = i == 0 ? std::min(kChunk, std::max<size_t>(64, (live + 63) & ~size_t{63})) : kChunk;
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[room]);
    if (!chunk) return false;
    const bool read = InFile(i) ? extents_[i].file->ReadAt(extents_[i].offset, chunk.get(), live)
                                : source_->ReadAt(start, chunk.get(), live);
    if (!read) return false;
    if (live < room) std::memset(chunk.get() + live, 0, room - live);
    try {
        if (chunks_.size() <= i) chunks_.resize(i + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    chunks_[i] = std::move(chunk);
    if (i == 0) firstCapacity_ = room;
    // Lookups try files before memory, so an extent left here would hide the recalled chunk and
    // later changes to it. The source needs no such step, because InSource checks the slot.
    if (i < extents_.size()) extents_[i] = Extent{};
    return true;
}

// The source can answer only for bytes below its own size. If a partial last chunk stayed there
// while the size grew, a later read would ask for bytes past that end.
bool ByteStore::RecallTail() {
    if (size_ % kChunk == 0) return true;
    const size_t last = static_cast<size_t>(size_ / kChunk);
    return !InSource(last) || Recall(last);
}

void ByteStore::LoadFrom(std::shared_ptr<const ChunkSource> source, uint64_t n) {
    ++version_;
    source_ = std::move(source);
    size_ = n;
    // Must follow the new size_, from which chunkCount() is computed.
    sourceChunks_ = chunkCount();
}

// The source is released only when all its chunks are in memory. After a failure a second call
// skips those already recalled. The bytes do not change, so version_ stays.
bool ByteStore::DetachSource() {
    for (size_t i = 0; i < sourceChunks_; ++i)
        if (InSource(i) && !Recall(i)) return false;
    source_.reset();
    sourceChunks_ = 0;
    return true;
}

bool ByteStore::RecallSealed() {
    // The chunkCount() bound matters because Recall subtracts the chunk's start from size_.
    for (size_t i = 0; i < extents_.size() && i < chunkCount(); ++i)
        if (extents_[i].file && extents_[i].file->sealed() && !Recall(i)) return false;
    return true;
}

void ByteStore::SpillFull(size_t from) {
    if (!spill_) return;
    // Rounds down, so a partial last chunk stays in memory: at size 200000, chunks 0 to 2 may go
    // and chunk 3 stays.
    const size_t full = static_cast<size_t>(size_ / kChunk);
    for (size_t i = from; i < full && i < chunks_.size(); ++i) {
        if (!chunks_[i]) continue;  // zeros
        std::shared_ptr<ChunkFile> file = spill_->Current();
        if (!file) return;
        try {
            if (extents_.size() < full) extents_.resize(full);
        } catch (const std::bad_alloc&) {
            return;
        }
        uint64_t at = 0;
        // Reading kChunk bytes here relies on chunk 0 having full room once the size passes its
        // end, which GrowFirst provides. A failure returns nothing to the caller, since the chunk
        // is still whole in memory.
        if (!file->Allocate(kChunk, &at) || !file->WriteAt(at, chunks_[i].get(), kChunk)) {
            spill_->Stop();
            return;
        }
        extents_[i] = Extent{std::move(file), at};
        chunks_[i].reset();
    }
}

size_t ByteStore::SpillWhole(size_t index, size_t count, const uint8_t* bytes) {
    if (!spill_) return 0;
    // Only chunks that are nowhere yet: not in memory, in a file or in the source.
    size_t n = 0;
    while (n < count && !(index + n < chunks_.size() && chunks_[index + n]) && !InFile(index + n) &&
           !InSource(index + n))
        ++n;
    if (n == 0) return 0;
    // The full chunks in front of these go first, as they would at the end of the write, so that the file
    // holds the chunks in the order they filled.
    const uint64_t start = static_cast<uint64_t>(index) * kChunk;
    // SpillFull judges fullness by size_, so the size must first cover the chunks in front of this
    // run.
    if (start > size_) size_ = start;
    SpillFull(index > 0 ? index - 1 : 0);
    std::shared_ptr<ChunkFile> file = spill_->Current();
    if (!file) return 0;
    try {
        if (extents_.size() < index + n) extents_.resize(index + n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint64_t at = 0;
    if (!file->Allocate(n * kChunk, &at) || !file->WriteAt(at, bytes, n * kChunk)) {
        spill_->Stop();
        return 0;
    }
    // One allocation serves the whole run, so the extents share a file and lie kChunk apart.
    for (size_t k = 0; k < n; ++k) extents_[index + k] = Extent{file, at + k * kChunk};
    if (start + n * kChunk > size_) size_ = start + n * kChunk;
    return n;
}

// Must run before the size grows, since reads of chunk 0 trust its room to cover the live bytes. A
// chunk 0 that is not in memory needs nothing.
bool ByteStore::GrowFirst(uint64_t newSize) {
    size_t needed = static_cast<size_t>(std::min<uint64_t>(newSize, kChunk));
    if (chunks_.empty() || !chunks_[0] || firstCapacity_ >= needed) return true;
    bool fresh = false;
    return EnsureChunk(0, needed, &fresh) != nullptr;
}

bool ByteStore::Write(uint64_t offset, const void* src, size_t n) {
    // An empty write past the end does not extend the stream or change the version.
    if (n == 0) return true;
    ++version_;
    uint64_t end = offset + n;
    uint64_t oldSize = size_;
    uint64_t newSize = std::max(end, oldSize);
    // Both steps come before ZeroRange, which can clear only bytes that have room in memory.
    if ((newSize > oldSize && !RecallTail()) || !GrowFirst(newSize)) return false;
    if (offset > oldSize) ZeroRange(oldSize, offset);
    const auto* in = static_cast<const uint8_t*>(src);
    size_t done = 0;
    while (done < n) {
        uint64_t pos = offset + done;
        size_t index = static_cast<size_t>(pos / kChunk);
        size_t within = static_cast<size_t>(pos % kChunk);
        size_t len = std::min(n - done, kChunk - within);
        if (InFile(index)) {
            Extent& x = extents_[index];
            if (!x.file->sealed() && x.file->WriteAt(x.offset + within, in + done, len)) {
                done += len;
                continue;
            }
            // A sealed file is never written; a file that refuses the write gets no more chunks.
            if (!x.file->sealed() && spill_) spill_->Stop();
            if (!Recall(index)) {
                // The size is moved up to cover the pieces already written, so they stay readable
                // after the failure.
                if (offset + done > size_) size_ = offset + done;
                return false;
            }
        } else if (InSource(index) && !Recall(index)) {
            return false;
        } else if (within == 0 && len == kChunk) {
            // Whole chunks go straight into the spill's file, as many in one write as the call holds.
            if (const size_t spilled = SpillWhole(index, (n - done) / kChunk, in + done)) {
                done += spilled * kChunk;
                continue;
            }
        }
        uint64_t chunkStart = static_cast<uint64_t>(index) * kChunk;
        // Measured against the size after the write, so that the chunk gets its room at once. On
        // an empty store, 100 bytes at offset 10 need 110, get 128, and have bytes 0 to 9 cleared.
        size_t live = static_cast<size_t>(std::min<uint64_t>(kChunk, newSize - chunkStart));
        bool fresh = false;
        uint8_t* chunk = EnsureChunk(index, live, &fresh);
        if (chunk == nullptr) {
            if (offset + done > size_) size_ = offset + done;
            return false;
        }
        if (fresh) {
            // A new chunk stands for zeros: clear what lies inside the new size but outside the write.
            if (within > 0) std::memset(chunk, 0, within);
            if (within + len < live) std::memset(chunk + within + len, 0, live - within - len);
        }
        std::memcpy(chunk + within, in + done, len);
        done += len;
    }
    size_ = newSize;
    // Runs after size_ is set, because a chunk this write filled counts as full only then.
    SpillFull(static_cast<size_t>(offset / kChunk));
    return true;
}

bool ByteStore::Resize(uint64_t n) {
    ++version_;
    if (n < size_) {
        // Rounded up, so 70000 bytes keep 2 chunks.
        size_t keep = static_cast<size_t>((n + kChunk - 1) / kChunk);
        // Only full chunks stay in files and in the source: the new last chunk comes back when the size
        // ends inside it.
        if (n % kChunk != 0 && !Resident(keep - 1) && !Recall(keep - 1)) return false;
        // The cuts start only after any recall has succeeded, so a failed shrink keeps the old
        // size and bytes.
        if (keep < extents_.size()) extents_.resize(keep);
        if (keep < chunks_.size()) chunks_.resize(keep);
        // Without this, growing again would bring back the source's old bytes where zeros are due.
        sourceChunks_ = std::min(sourceChunks_, keep);
        if (keep == 0) firstCapacity_ = 0;
        size_ = n;
        return true;
    }
    if (n > size_) {
        if (!RecallTail() || !GrowFirst(n)) return false;
        // Clears what an earlier shrink left behind: going from 100 to 40 and back to 100 must
        // give zeros from 40 on. Chunks past the old end are not allocated, as missing ones read
        // as zeros.
        ZeroRange(size_, n);
        size_ = n;
    }
    return true;
}

}  // namespace txio::storage
