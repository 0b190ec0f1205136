// Byte access to a global memory block that grows as it is written. The block's size is always exactly
// the end of the highest byte written or the size last set.
//
// A writer that fills a block front to back after giving it its size (a compound file written whole) may
// defer the zeroing of what the size adds: the bytes added then are zeroed only where a write skips over
// them, and the rest when the writer ends the deferral, when they are read, when the size changes again
// or when the block goes. The deferral ends before control returns to the host, so that no byte the host
// reads through the handle is left over from other memory: writers hold it by a ZeroingDeferred.
#ifndef TXIO_PLATFORM_STORAGE_HGLOBAL_BLOCK_H
#define TXIO_PLATFORM_STORAGE_HGLOBAL_BLOCK_H

#include "txioapi/win/kernel.h"
#include "txioapi/win/storage.h"

namespace txio::storage {

class HGlobalBlock {
public:
    // Takes hGlobal, or a new empty block when it is null; frees it at destruction when deleteOnRelease.
    static HRESULT Make(HGLOBAL hGlobal, BOOL deleteOnRelease, HGlobalBlock** out);
    ~HGlobalBlock();
    HGlobalBlock(const HGlobalBlock&) = delete;
    HGlobalBlock& operator=(const HGlobalBlock&) = delete;

    HGLOBAL handle() const { return handle_; }
    uint64_t Size() const;
    HRESULT ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* read) const;
    HRESULT WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* written);
    HRESULT SetSize(uint64_t size);

    // From now on a SetSize that grows the block leaves the added bytes to the writes that follow.
    void DeferZeroing() { deferZeroing_ = true; }
    // Zeroes the bytes added since DeferZeroing that no write reached, and zeroes at once again from then on.
    void EndDeferredZeroing();

private:
    HGlobalBlock(HGLOBAL h, bool owns) : handle_(h), deleteOnRelease_(owns) {}
    // Zeroes the bytes still owed, with the block's memory at base (or locked here when base is null).
    void ZeroOwed(uint8_t* base) const;
    HGLOBAL handle_;
    bool deleteOnRelease_;
    bool deferZeroing_ = false;
    // [owedFrom_, owedTo_): bytes a deferred size added that no write has reached yet (empty when equal).
    // Reads zero them first, hence mutable.
    mutable uint64_t owedFrom_ = 0, owedTo_ = 0;
};

// Defers the zeroing of a block (DeferZeroing) while it lives and ends the deferral when it goes, on every
// way out of the writer's scope; a null block is left alone.
class ZeroingDeferred {
public:
    explicit ZeroingDeferred(HGlobalBlock* block) : block_(block) {
        if (block_ != nullptr) block_->DeferZeroing();
    }
    ~ZeroingDeferred() {
        if (block_ != nullptr) block_->EndDeferredZeroing();
    }
    ZeroingDeferred(const ZeroingDeferred&) = delete;
    ZeroingDeferred& operator=(const ZeroingDeferred&) = delete;

private:
    HGlobalBlock* block_;
};

// The block under lock bytes that CreateILockBytesOnHGlobal made; null for any other lock bytes.
HGlobalBlock* HGlobalBlockOf(ILockBytes* lb);

}  // namespace txio::storage

#endif
