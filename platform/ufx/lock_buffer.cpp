// Lock buffers: counted holds on a copy of bytes taken from memory, a stream or a file.
//
// Each buffer owns a global memory block of exactly the byte count. The bytes are copied when the buffer
// is made, so the source may change or go away afterwards.
#include <cstring>
#include <new>

#include "platform/ufx/ufx12.h"
#include "platform/extensions/extensions.h"

namespace ufx {

class KHGblLockBuffer : public txio::CountedObject<DgioLockBuffer, ULONG, &IID_DgioLockBuffer> {
public:
    explicit KHGblLockBuffer(HGLOBAL block) : block_(block) {}
    ~KHGblLockBuffer() override {
        if (block_ != nullptr) _XGblFree(block_);
    }

    HRESULT STDMETHODCALLTYPE Lock(void** ppv, UINT* pLBSize) override {
        if (ppv == nullptr) return E_INVALIDARG;
        void* p = block_ != nullptr ? _XGblLock(block_) : nullptr;
        if (p == nullptr) {
            *ppv = nullptr;
            if (pLBSize != nullptr) *pLBSize = 0;
            return E_ACCESSDENIED;
        }
        *ppv = p;
        if (pLBSize != nullptr) *pLBSize = static_cast<UINT>(_XGblSize(block_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unlock() override {
        if (block_ == nullptr) return E_ACCESSDENIED;
        _XGblUnlock(block_);
        return S_OK;
    }

private:
    HGLOBAL block_;
};

}  // namespace ufx

namespace {

constexpr UINT kMovableZeroed = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Hands a filled block to a new lock buffer; the block is freed when that fails.
HRESULT make_buffer(HGLOBAL block, DgioLockBuffer** ppLB) {
    auto* lb = new (std::nothrow) ufx::KHGblLockBuffer(block);
    if (lb == nullptr) {
        _XGblFree(block);
        return E_OUTOFMEMORY;
    }
    *ppLB = lb;
    return S_OK;
}

// Reads exactly count bytes from the stream's position into a new block.
HRESULT read_block(IStream* stream, UINT count, HGLOBAL* out) {
    HGLOBAL block = _XGblAlloc(kMovableZeroed, count);
    if (block == nullptr) return E_OUTOFMEMORY;
    auto* p = static_cast<unsigned char*>(_XGblLock(block));
    if (p == nullptr) {
        _XGblFree(block);
        return E_ACCESSDENIED;
    }
    // A stream may deliver less than asked in one call without being at its end.
    UINT got = 0;
    HRESULT hr = S_OK;
    while (got < count) {
        ULONG n = 0;
        hr = stream->Read(p + got, count - got, &n);
        if (FAILED(hr) || n == 0) break;
        got += n;
    }
    _XGblUnlock(block);
    if (FAILED(hr) || got != count) {
        _XGblFree(block);
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    *out = block;
    return S_OK;
}

}  // namespace

HRESULT _XCreateLBOnHGBL(HGLOBAL block, DgioLockBuffer** ppLB) {
    if (ppLB == nullptr || block == nullptr) {
        if (block != nullptr) _XGblFree(block);
        return E_INVALIDARG;
    }
    *ppLB = nullptr;
    return make_buffer(block, ppLB);
}

HRESULT _XCreateLBFromBuffer(DgioLockBuffer** ppLB, const void* data, UINT cbData) {
    if (ppLB == nullptr) return E_INVALIDARG;
    *ppLB = nullptr;
    if (data == nullptr && cbData != 0) return E_INVALIDARG;
    HGLOBAL block = _XGblAlloc(kMovableZeroed, cbData);
    if (block == nullptr) return E_OUTOFMEMORY;
    if (cbData != 0) {
        void* p = _XGblLock(block);
        if (p == nullptr) {
            _XGblFree(block);
            return E_ACCESSDENIED;
        }
        std::memcpy(p, data, cbData);
        _XGblUnlock(block);
    }
    return make_buffer(block, ppLB);
}

HRESULT _XCreateLBFromStream(DgioLockBuffer** ppLB, IStream* stream, const ULARGE_INTEGER* offset, UINT cbSize) {
    if (ppLB == nullptr) return E_INVALIDARG;
    *ppLB = nullptr;
    if (stream == nullptr || offset == nullptr) return E_INVALIDARG;
    LARGE_INTEGER move;
    move.QuadPart = static_cast<LONGLONG>(offset->QuadPart);
    if (move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    HRESULT hr = stream->Seek(move, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    HGLOBAL block = nullptr;
    HRESULT read = read_block(stream, cbSize, &block);
    if (FAILED(read)) return read;
    HRESULT made = make_buffer(block, ppLB);
    return FAILED(made) ? made : hr;
}

HRESULT _XCreateLBFromFile(DgioLockBuffer** ppLB, LPCWSTR path) {
    if (ppLB == nullptr) return E_INVALIDARG;
    *ppLB = nullptr;
    if (path == nullptr) return E_INVALIDARG;
    IStream* stream = nullptr;
    HRESULT hr = _XCreateStreamOnFile(path, STGM_READ | STGM_SHARE_DENY_WRITE, &stream);
    if (FAILED(hr)) return hr;
    STATSTG st{};
    hr = stream->Stat(&st, STATFLAG_NONAME);
    // The byte count of a lock buffer is 32 bits; a larger file cannot be held.
    if (SUCCEEDED(hr) && st.cbSize.QuadPart > 0xFFFFFFFFull) hr = E_OUTOFMEMORY;
    HGLOBAL block = nullptr;
    if (SUCCEEDED(hr)) hr = read_block(stream, static_cast<UINT>(st.cbSize.QuadPart), &block);
    stream->Release();
    if (FAILED(hr)) return hr;
    return make_buffer(block, ppLB);
}
