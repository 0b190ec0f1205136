// Global memory blocks as growable byte arrays.
#include "platform/storage/hglobal_block.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace txio::storage {

// Reads and writes a global memory block by offset, locking its handle for the length of each
// access and resizing it as writes pass its end. The size is asked of the handle at each call, so
// no stored length can go stale. Growth under a deferral is recorded as one owed range, which
// front-to-back writes use up and ZeroOwed clears before a read or a shrink.
HRESULT HGlobalBlock::Make(HGLOBAL hGlobal, BOOL deleteOnRelease, HGlobalBlock** out) {
    bool made = false;
    if (hGlobal == nullptr) {
        hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (hGlobal == nullptr) return E_OUTOFMEMORY;
        made = true;
    } else if (GlobalLock(hGlobal) == nullptr) {
        return E_INVALIDARG;  // not a live block
    } else {
        GlobalUnlock(hGlobal);
    }
    *out = new (std::nothrow) HGlobalBlock(hGlobal, deleteOnRelease != FALSE);
    if (*out == nullptr) {
        // A block the caller passed in is left alone on this failure; one allocated above has no
        // other holder.
        if (made) GlobalFree(hGlobal);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HGlobalBlock::~HGlobalBlock() {
    // A block that is kept stays in the host's hands, so its owed bytes are zeroed first; one
    // being freed needs none of that.
    if (deleteOnRelease_)
        GlobalFree(handle_);
    else
        ZeroOwed(nullptr);
}

void HGlobalBlock::ZeroOwed(uint8_t* base) const {
    if (owedFrom_ >= owedTo_) return;
    auto* locked = base == nullptr ? static_cast<uint8_t*>(GlobalLock(handle_)) : nullptr;
    uint8_t* at = base != nullptr ? base : locked;
    if (at != nullptr) std::memset(at + owedFrom_, 0, static_cast<size_t>(owedTo_ - owedFrom_));
    if (locked != nullptr) GlobalUnlock(handle_);
    owedFrom_ = owedTo_ = 0;
}

void HGlobalBlock::EndDeferredZeroing() {
    ZeroOwed(nullptr);
    deferZeroing_ = false;
}

uint64_t HGlobalBlock::Size() const { return GlobalSize(handle_); }

HRESULT HGlobalBlock::ReadAt(uint64_t offset, void* pv, ULONG cb, ULONG* read) const {
    if (read != nullptr) *read = 0;
    if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
    uint64_t size = Size();
    if (offset >= size || cb == 0) return S_OK;
    ULONG n = static_cast<ULONG>(std::min<uint64_t>(cb, size - offset));
    auto* base = static_cast<uint8_t*>(GlobalLock(handle_));
    if (base == nullptr) return STG_E_READFAULT;
    ZeroOwed(base);
    std::memcpy(pv, base + offset, n);
    GlobalUnlock(handle_);
    if (read != nullptr) *read = n;
    return S_OK;
}

HRESULT HGlobalBlock::WriteAt(uint64_t offset, const void* pv, ULONG cb, ULONG* written) {
    if (written != nullptr) *written = 0;
    if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    // Keeps offset + cb from wrapping and within what GlobalReAlloc can be asked for.
    if (offset > std::numeric_limits<SIZE_T>::max() - cb) return STG_E_MEDIUMFULL;
    uint64_t end = offset + cb;
    uint64_t size = Size();
    if (end > size) {
        // Grown to exactly the end of this write; a gap before it is zeroed.
        if (GlobalReAlloc(handle_, static_cast<SIZE_T>(end), 0) == nullptr) return STG_E_MEDIUMFULL;
    }
    // Locked after the growth, since GlobalReAlloc may move the block and leave an earlier pointer
    // on its old memory.
    auto* base = static_cast<uint8_t*>(GlobalLock(handle_));
    if (base == nullptr) return STG_E_WRITEFAULT;
    if (offset > size) std::memset(base + size, 0, static_cast<size_t>(offset - size));
    if (owedFrom_ < owedTo_) {
        // Owed bytes this write skips over are zeroed; those it covers are owed no longer.
        if (offset > owedFrom_)
            std::memset(base + owedFrom_, 0, static_cast<size_t>(std::min(offset, owedTo_) - owedFrom_));
        // With [0, 100) owed, 20 bytes written at 10 zero 0 to 9 above and leave [30, 100) owed; a
        // later write at 5 does not move the start back.
        owedFrom_ = std::max(owedFrom_, std::min(end, owedTo_));
    }
    std::memcpy(base + offset, pv, cb);
    GlobalUnlock(handle_);
    if (written != nullptr) *written = cb;
    return S_OK;
}

HRESULT HGlobalBlock::SetSize(uint64_t size) {
    if (size > std::numeric_limits<SIZE_T>::max()) return STG_E_MEDIUMFULL;
    const uint64_t old = Size();
    if (size == old) return S_OK;
    // The owed range can grow only from the block's old end, which keeps it in one piece: [30,
    // 100) owed and a new size of 200 give [30, 200).
    if (deferZeroing_ && size > old && (owedFrom_ >= owedTo_ || owedTo_ == old)) {
        if (GlobalReAlloc(handle_, static_cast<SIZE_T>(size), 0) == nullptr) return STG_E_MEDIUMFULL;
        if (owedFrom_ >= owedTo_) owedFrom_ = old;
        owedTo_ = size;
        return S_OK;
    }
    // Must come before the resize: after a shrink the owed range could reach past the block, and
    // zeroing it would write outside the memory.
    ZeroOwed(nullptr);
    if (GlobalReAlloc(handle_, static_cast<SIZE_T>(size), GMEM_ZEROINIT) == nullptr) return STG_E_MEDIUMFULL;
    return S_OK;
}

}  // namespace txio::storage
