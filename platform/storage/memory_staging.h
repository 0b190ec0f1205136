// Where the full chunks of the streams of a compound file in global memory go until its next commit: a
// block of its own, which the commit fills with the whole file around the chunks (they stay where they lie,
// as in a staging file on disk) and then exchanges with the file's block. The chunks are so written once,
// and the file's block keeps its last committed content until the commit's last step.
#ifndef TXIO_PLATFORM_STORAGE_MEMORY_STAGING_H
#define TXIO_PLATFORM_STORAGE_MEMORY_STAGING_H

#include <memory>

#include "platform/storage/byte_store.h"
#include "platform/storage/hglobal_block.h"

namespace txio::storage {

class MemoryStaging final : public ChunkFile {
public:
    // A staging block for target (lock bytes over a global memory block, which it holds a reference on),
    // with its first `reserve` bytes left for the header; null when target is not such lock bytes or no
    // block can be had.
    static std::shared_ptr<MemoryStaging> Make(ILockBytes* target, uint64_t reserve);
    ~MemoryStaging() override;
    MemoryStaging(const MemoryStaging&) = delete;
    MemoryStaging& operator=(const MemoryStaging&) = delete;

    bool Allocate(uint64_t n, uint64_t* offset) override;
    uint64_t end() const override { return end_; }
    // Before the commit from the staging block; after it from the target, where the bytes then lie.
    bool ReadAt(uint64_t offset, void* dst, size_t n) const override;
    bool WriteAt(uint64_t offset, const void* src, size_t n) override;
    bool sealed() const override { return sealed_; }

    // Where the commit writes the file (null once sealed).
    ILockBytes* lockBytes() const { return own_; }
    HGlobalBlock* block() const { return ownBlock_; }
    // The file written into lockBytes() becomes the target's content, and the staging is sealed. Called
    // after the deferral of the staging block's zeroing has ended.
    HRESULT Commit();

private:
    MemoryStaging(ILockBytes* target, HGlobalBlock* targetBlock, ILockBytes* own, HGlobalBlock* ownBlock,
                  uint64_t reserve);
    ILockBytes* target_;
    HGlobalBlock* targetBlock_;
    ILockBytes* own_;
    HGlobalBlock* ownBlock_;
    uint64_t end_;
    bool sealed_ = false;
};

}  // namespace txio::storage

#endif
