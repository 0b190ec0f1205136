// The bytes of one stream, kept in fixed-size chunks so that growing a large stream never copies what it
// already holds. A chunk that was never written reads as zeros; bytes past the size are undefined and are
// zeroed whenever the size grows over them.
#ifndef TXIO_PLATFORM_STORAGE_BYTE_STORE_H
#define TXIO_PLATFORM_STORAGE_BYTE_STORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace txio::storage {

class ByteStore {
public:
    static constexpr size_t kChunk = 64 * 1024;

    uint64_t size() const { return size_; }

    // Copies up to n bytes from offset into dst; returns the count copied (0 at or past the end).
    size_t Read(uint64_t offset, void* dst, size_t n) const;
    // Writes n bytes at offset, zero-filling any gap between the old end and offset. False when memory
    // cannot be had (the bytes written until then stay).
    bool Write(uint64_t offset, const void* src, size_t n);
    // Sets the size; new bytes read as zeros. False when memory cannot be had.
    bool Resize(uint64_t n);
    // For loading: the writable bytes at offset (which must be below the size) up to the end of its chunk
    // or the size, whichever is first; their content is undefined until filled. Null without memory.
    uint8_t* Span(uint64_t offset, size_t* length);

    // Calls f(pointer or null for zeros, length) for the bytes from 0 to the size in order.
    template <class F>
    void ForEachPiece(F f) const {
        uint64_t pos = 0;
        for (size_t i = 0; pos < size_; ++i) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, size_ - pos));
            f(i < chunks_.size() ? chunks_[i].get() : nullptr, n);
            pos += n;
        }
    }

private:
    uint8_t* EnsureChunk(size_t index, size_t needed, bool* fresh);
    // Chunk 0, once allocated, always holds min(size, kChunk) bytes.
    bool GrowFirst(uint64_t newSize);
    void ZeroRange(uint64_t from, uint64_t to);

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    size_t firstCapacity_ = 0;  // chunk 0 starts small and grows up to kChunk
    uint64_t size_ = 0;
};

}  // namespace txio::storage

#endif
