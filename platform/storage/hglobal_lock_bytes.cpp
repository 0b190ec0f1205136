// Lock bytes over a global memory block: CreateILockBytesOnHGlobal and GetHGlobalFromILockBytes.
#include <memory>
#include <new>

#include "platform/storage/com_object.h"
#include "platform/storage/hglobal_block.h"

namespace txio::storage {
namespace {

// Presents a global memory block as COM lock bytes, passing each read, write and resize to the
// HGlobalBlock it owns. The create function makes the block first and then the object that takes
// it over. The way back from an interface pointer to the block or its handle goes through a
// private interface id, which tells these lock bytes from other implementations.
class HGlobalLockBytes final : public RefCounted<ILockBytes> {
public:
    explicit HGlobalLockBytes(HGlobalBlock* block) : block_(block) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, kOwnHGlobalLockBytes)) return QueryOwn(this, out);
        return QueryAmong(riid, out, E_POINTER, IID_ILockBytes);
    }
    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* read) override {
        return block_->ReadAt(offset.QuadPart, pv, cb, read);
    }
    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* written) override {
        return block_->WriteAt(offset.QuadPart, pv, cb, written);
    }
    // Writes land in the block's memory directly, so nothing is buffered here to flush.
    HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) override { return block_->SetSize(cb.QuadPart); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
        if (st == nullptr) return STG_E_INVALIDPOINTER;
        if (flag > STATFLAG_NOOPEN) return STG_E_INVALIDFLAG;
        *st = STATSTG{};
        st->type = STGTY_LOCKBYTES;
        // The fields not set here stay zero from the reset above, so the name is null whatever the
        // flag and no lock types are reported.
        st->cbSize.QuadPart = block_->Size();
        return S_OK;
    }

    HGLOBAL handle() const { return block_->handle(); }
    HGlobalBlock* block() const { return block_.get(); }

private:
    std::unique_ptr<HGlobalBlock> block_;
};

}  // namespace

HGlobalBlock* HGlobalBlockOf(ILockBytes* lb) {
    auto* own = lb != nullptr ? OwnObject<HGlobalLockBytes>(lb, kOwnHGlobalLockBytes) : nullptr;
    // The pointer is borrowed: the lock bytes keep ownership, so it is good only while they live.
    return own != nullptr ? own->block() : nullptr;
}

}  // namespace txio::storage

using txio::storage::HGlobalBlock;
using txio::storage::HGlobalLockBytes;

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
    if (pplkbyt == nullptr) return E_INVALIDARG;
    *pplkbyt = nullptr;
    HGlobalBlock* block = nullptr;
    HRESULT hr = HGlobalBlock::Make(hGlobal, fDeleteOnRelease, &block);
    if (FAILED(hr)) return hr;
    auto* lb = new (std::nothrow) HGlobalLockBytes(block);
    if (lb == nullptr) {
        // No object took the block over, so it has to be deleted here.
        delete block;
        return E_OUTOFMEMORY;
    }
    *pplkbyt = lb;
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
    if (phglobal == nullptr) return E_INVALIDARG;
    *phglobal = nullptr;
    auto* own = txio::storage::OwnObject<HGlobalLockBytes>(plkbyt, txio::kOwnHGlobalLockBytes);
    if (own == nullptr) return E_INVALIDARG;
    *phglobal = own->handle();
    return S_OK;
}
