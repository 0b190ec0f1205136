// The bytes of one stream, kept in fixed-size chunks so that growing a large stream never copies what it
// already holds. A chunk that was never written reads as zeros; bytes past the size are undefined and are
// zeroed whenever the size grows over them.
//
// A store given a spill puts each chunk that is full (the size lies past its end) into the spill's file and
// frees its memory: a large stream then holds only its last chunk in memory, and a commit into that file
// finds the chunk already in place. Reads and writes of a chunk in a file go to the file; a chunk in a file
// that a commit has sealed is brought back into memory before it changes. Only full chunks live in files:
// a size that ends inside one brings it back.
#ifndef TXIO_PLATFORM_STORAGE_BYTE_STORE_H
#define TXIO_PLATFORM_STORAGE_BYTE_STORE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace txio::storage {

// A file that holds chunks of streams outside memory.
class ChunkFile {
public:
    virtual ~ChunkFile() = default;
    // Room for n more bytes after everything allocated so far: its offset. False when there is none.
    virtual bool Allocate(uint64_t n, uint64_t* offset) = 0;
    // The offset past the last allocation.
    virtual uint64_t end() const = 0;
    virtual bool ReadAt(uint64_t offset, void* dst, size_t n) const = 0;
    virtual bool WriteAt(uint64_t offset, const void* src, size_t n) = 0;
    // The file became a committed file: its chunks are read from now on, never written.
    virtual bool sealed() const = 0;
};

// The bytes of a loaded stream that have not been brought into memory.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;
    // Copies the n bytes of the stream at offset (which lie below its size) into dst; false when they
    // cannot be read.
    virtual bool ReadAt(uint64_t offset, void* dst, size_t n) const = 0;
};

// Where the full chunks of the stores that share it go.
class ChunkSpill {
public:
    virtual ~ChunkSpill() = default;
    // The file that takes chunks now; null when chunks are to stay in memory.
    virtual std::shared_ptr<ChunkFile> Current() = 0;
    // A write into the current file failed: chunks stay in memory from now on.
    virtual void Stop() = 0;
};

class ByteStore {
public:
    static constexpr size_t kChunk = 64 * 1024;

    uint64_t size() const { return size_; }
    // Changes with every write and size change: what was read before reads the same while it stays.
    uint64_t version() const { return version_; }
    // Full chunks written from now on go to spill's file (null: all stay in memory).
    void SpillInto(std::shared_ptr<ChunkSpill> spill) { spill_ = std::move(spill); }

    // Copies up to n bytes from offset into dst; returns the count copied (0 at or past the end). A read
    // from a chunk's file that fails ends the copy early and sets *failed.
    size_t Read(uint64_t offset, void* dst, size_t n, bool* failed = nullptr) const;
    // Writes n bytes at offset, zero-filling any gap between the old end and offset. False when memory
    // cannot be had or a chunk cannot be read back from its file (the bytes written until then stay).
    bool Write(uint64_t offset, const void* src, size_t n);
    // Sets the size; new bytes read as zeros. False when memory cannot be had or a chunk cannot be read
    // back from where it lies.
    bool Resize(uint64_t n);
    // For loading into an empty store: its n bytes lie in source and are read from there when used.
    void LoadFrom(std::shared_ptr<const ChunkSource> source, uint64_t n);
    // Brings every chunk that still lies in the source into memory and lets the source go. False when
    // memory cannot be had or a read fails (the chunks read until then stay in memory).
    bool DetachSource();
    // Brings every chunk that lies in a sealed file (a committed file, read from) back into memory, before
    // that file is written over. False when memory cannot be had or a read fails.
    bool RecallSealed();

    size_t chunkCount() const { return static_cast<size_t>((size_ + kChunk - 1) / kChunk); }
    // The file chunk i (below chunkCount()) lies in and its offset there; null for a chunk in memory.
    const ChunkFile* ChunkIn(size_t i, uint64_t* offset) const {
        if (i >= extents_.size() || !extents_[i].file) return nullptr;
        *offset = extents_[i].offset;
        return extents_[i].file.get();
    }
    // Whether Piece gives chunk i without reading it (it is in memory, or zeros).
    bool Resident(size_t i) const { return !InFile(i) && !InSource(i); }
    // The bytes of chunk i (below chunkCount()): *data points at them, or is null for zeros; a chunk in a
    // file or in the source is read into scratch (kChunk bytes). False when that read fails.
    bool Piece(size_t i, uint8_t* scratch, const uint8_t** data, size_t* length) const;

    // Calls f(pointer or null for zeros, length) for the bytes from 0 to the size in order. False when
    // a chunk cannot be read from its file or memory for reading it cannot be had.
    template <class F>
    bool ForEachPiece(F f) const {
        std::unique_ptr<uint8_t[]> scratch;
        if (!extents_.empty() || source_) {
            scratch.reset(new (std::nothrow) uint8_t[kChunk]);
            if (!scratch) return false;
        }
        for (size_t i = 0; i < chunkCount(); ++i) {
            const uint8_t* data = nullptr;
            size_t n = 0;
            if (!Piece(i, scratch.get(), &data, &n)) return false;
            f(data, n);
        }
        return true;
    }

private:
    struct Extent {
        std::shared_ptr<ChunkFile> file;
        uint64_t offset = 0;
    };

    uint8_t* EnsureChunk(size_t index, size_t needed, bool* fresh);
    // Chunk 0, once allocated, always holds min(size, kChunk) bytes.
    bool GrowFirst(uint64_t newSize);
    void ZeroRange(uint64_t from, uint64_t to);
    bool InFile(size_t i) const { return i < extents_.size() && extents_[i].file; }
    // Chunk i has not left the source: neither in memory nor in a file.
    bool InSource(size_t i) const { return i < sourceChunks_ && !(i < chunks_.size() && chunks_[i]) && !InFile(i); }
    // Brings chunk i from its file or from the source into memory.
    bool Recall(size_t i);
    // Before the size grows: a last chunk that ends inside its room and still lies in the source comes
    // into memory, where the bytes past the size are cleared.
    bool RecallTail();
    // Puts the full chunks from index `from` on that are in memory into the spill's file.
    void SpillFull(size_t from);
    // A write of whole chunks from index on (up to count of them) that lie nowhere yet (neither in memory
    // nor in a file or the source) straight into the spill's file, in one piece behind the full chunks
    // before them: the bytes never pass through chunks of memory. The count of chunks written; 0, with
    // nothing written, when there is no spill (or it stopped) or chunk index lies somewhere.
    size_t SpillWhole(size_t index, size_t count, const uint8_t* bytes);

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    std::vector<Extent> extents_;  // per chunk: where it lies when it is in a file
    std::shared_ptr<ChunkSpill> spill_;
    std::shared_ptr<const ChunkSource> source_;
    size_t sourceChunks_ = 0;   // chunks [0, sourceChunks_) that are neither in memory nor in a file lie there
    size_t firstCapacity_ = 0;  // chunk 0 starts small and grows up to kChunk
    uint64_t size_ = 0;
    uint64_t version_ = 0;
};

}  // namespace txio::storage

#endif
