// A stream over a global memory block: CreateStreamOnHGlobal and GetHGlobalFromStream. Clones share the
// block and keep their own position; the block is freed with the last of them when so asked.
#include <memory>
#include <new>

#include "platform/storage/com_object.h"
#include "platform/storage/hglobal_block.h"
#include "platform/storage/stream_common.h"

namespace txio::storage {
namespace {

// Gives a global memory block the IStream interface by adding a position to the offset-based
// access of HGlobalBlock. Clones hold the same block through a shared_ptr, so one sees what
// another writes or resizes, while each moves its own position. The create function wraps the
// block in that shared_ptr before building the first stream, and the handle is found again through
// a private interface id.
class HGlobalStream final : public RefCounted<IStream> {
public:
    explicit HGlobalStream(std::shared_ptr<HGlobalBlock> block, uint64_t pos = 0)
        : block_(std::move(block)), pos_(pos) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, kOwnHGlobalStream)) return QueryOwn(this, out);
        return QueryAmong(riid, out, E_POINTER, IID_ISequentialStream, IID_IStream);
    }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        // Counted locally because the caller may pass no pcbRead, yet the position must move by
        // what was really read: 20 bytes asked at 90 of a 100-byte block give 10 and leave the
        // position at 100.
        ULONG got = 0;
        HRESULT hr = block_->ReadAt(pos_, pv, cb, &got);
        pos_ += got;
        if (pcbRead != nullptr) *pcbRead = got;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        ULONG put = 0;
        HRESULT hr = block_->WriteAt(pos_, pv, cb, &put);
        // A failed write reports 0 bytes, so the position stays where it was.
        pos_ += put;
        if (pcbWritten != nullptr) *pcbWritten = put;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
        uint64_t target = 0;
        // The size is taken afresh, as a clone may have changed it; a refused move leaves the
        // position untouched.
        HRESULT hr = SeekTarget(pos_, block_->Size(), move, origin, &target);
        if (FAILED(hr)) return hr;
        pos_ = target;
        if (newPos != nullptr) newPos->QuadPart = pos_;
        return S_OK;
    }
    // Positions are not pulled back by a shrink. A stream at 80 in a block cut to 50 reads
    // nothing, and a 10-byte write there grows the block to 90 with 50 to 79 zeroed.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override { return block_->SetSize(size.QuadPart); }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override {
        return CopyStreamBytes(this, pstm, cb.QuadPart, pcbRead, pcbWritten);
    }
    // Writes go straight to the shared block, so there is nothing to commit, and Revert succeeds
    // without undoing them.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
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
        st->type = STGTY_STREAM;
        st->cbSize.QuadPart = block_->Size();
        st->grfMode = STGM_READWRITE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) HGlobalStream(block_, pos_);
        return *out == nullptr ? E_OUTOFMEMORY : S_OK;
    }

    HGLOBAL handle() const { return block_->handle(); }

private:
    std::shared_ptr<HGlobalBlock> block_;
    uint64_t pos_;
};

}  // namespace
}  // namespace txio::storage

using txio::storage::HGlobalBlock;
using txio::storage::HGlobalStream;

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
    if (ppstm == nullptr) return E_INVALIDARG;
    *ppstm = nullptr;
    HGlobalBlock* raw = nullptr;
    HRESULT hr = HGlobalBlock::Make(hGlobal, fDeleteOnRelease, &raw);
    if (FAILED(hr)) return hr;
    std::shared_ptr<HGlobalBlock> block;
    try {
        // Taking the pointer allocates the shared count and may throw, which must not leave a COM
        // entry point.
        block.reset(raw);
    } catch (...) {
        return E_OUTOFMEMORY;  // shared_ptr deletes raw itself when it cannot allocate
    }
    auto* s = new (std::nothrow) HGlobalStream(std::move(block));
    // Whichever shared_ptr holds the block releases it on return, so no delete is needed.
    if (s == nullptr) return E_OUTOFMEMORY;
    *ppstm = s;
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
    if (phglobal == nullptr) return E_INVALIDARG;
    *phglobal = nullptr;
    auto* own = txio::storage::OwnObject<HGlobalStream>(pstm, txio::kOwnHGlobalStream);
    // A stream of another implementation has no block to hand out and is refused, with *phglobal
    // already null.
    if (own == nullptr) return E_INVALIDARG;
    *phglobal = own->handle();
    return S_OK;
}
