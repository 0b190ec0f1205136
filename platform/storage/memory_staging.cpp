// The staging block of a compound file in global memory.
#include "platform/storage/memory_staging.h"

#include "platform/win/global_memory.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

namespace txio::storage {

std::shared_ptr<MemoryStaging> MemoryStaging::Make(ILockBytes* target, uint64_t reserve) {
    HGlobalBlock* targetBlock = HGlobalBlockOf(target);
    if (targetBlock == nullptr) return nullptr;
    ILockBytes* own = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &own))) return nullptr;
    std::shared_ptr<MemoryStaging> made(new (std::nothrow)
                                            MemoryStaging(target, targetBlock, own, HGlobalBlockOf(own), reserve));
    if (!made) own->Release();
    return made;
}

MemoryStaging::MemoryStaging(ILockBytes* target, HGlobalBlock* targetBlock, ILockBytes* own, HGlobalBlock* ownBlock,
                             uint64_t reserve)
    : target_(target), targetBlock_(targetBlock), own_(own), ownBlock_(ownBlock), end_(reserve) {
    target_->AddRef();
}

MemoryStaging::~MemoryStaging() {
    if (own_ != nullptr) own_->Release();
    target_->Release();
}

bool MemoryStaging::Allocate(uint64_t n, uint64_t* offset) {
    if (sealed_ || end_ > std::numeric_limits<SIZE_T>::max() - n) return false;
    *offset = end_;
    end_ += n;
    return true;
}

bool MemoryStaging::ReadAt(uint64_t offset, void* dst, size_t n) const {
    const HGlobalBlock* from = sealed_ ? targetBlock_ : ownBlock_;
    auto* out = static_cast<uint8_t*>(dst);
    for (size_t done = 0; done < n;) {
        const ULONG step = static_cast<ULONG>(std::min<size_t>(n - done, std::numeric_limits<ULONG>::max()));
        ULONG read = 0;
        if (FAILED(from->ReadAt(offset + done, out + done, step, &read)) || read != step) return false;
        done += step;
    }
    return true;
}

bool MemoryStaging::WriteAt(uint64_t offset, const void* src, size_t n) {
    if (sealed_) return false;
    const auto* in = static_cast<const uint8_t*>(src);
    for (size_t done = 0; done < n;) {
        const ULONG step = static_cast<ULONG>(std::min<size_t>(n - done, std::numeric_limits<ULONG>::max()));
        ULONG written = 0;
        if (FAILED(ownBlock_->WriteAt(offset + done, in + done, step, &written)) || written != step) return false;
        done += step;
    }
    return true;
}

HRESULT MemoryStaging::Commit() {
    if (!win::ExchangeGlobalMemory(targetBlock_->handle(), ownBlock_->handle())) {
        // The target is locked by its holder, whose pointer would show the staging block's memory after an
        // exchange: the file is copied into the target through its handle instead. A target that grows for it
        // may move (GlobalReAlloc), as a moveable block of the system does, and the holder's pointer then
        // shows memory the block no longer has (a new lock gives the block's); one that does not grow keeps
        // its memory.
        const uint64_t n = ownBlock_->Size();
        const auto* from = static_cast<const uint8_t*>(GlobalLock(ownBlock_->handle()));
        if (from == nullptr) return STG_E_READFAULT;
        HRESULT hr = targetBlock_->SetSize(n);
        for (uint64_t done = 0; SUCCEEDED(hr) && done < n;) {
            const ULONG step = static_cast<ULONG>(std::min<uint64_t>(n - done, std::numeric_limits<ULONG>::max()));
            hr = targetBlock_->WriteAt(done, from + done, step, nullptr);
            done += step;
        }
        GlobalUnlock(ownBlock_->handle());
        if (FAILED(hr)) return hr;
    }
    sealed_ = true;
    // What the staging block holds now (the target's old content, or a copy of the new one) serves no one.
    own_->Release();
    own_ = nullptr;
    ownBlock_ = nullptr;
    return S_OK;
}

}  // namespace txio::storage
