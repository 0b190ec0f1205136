// Byte access to a global memory block that grows as it is written. The block's size is always exactly
// the end of the highest byte written or the size last set.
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

private:
    HGlobalBlock(HGLOBAL h, bool owns) : handle_(h), deleteOnRelease_(owns) {}
    HGLOBAL handle_;
    bool deleteOnRelease_;
};

}  // namespace txio::storage

#endif
