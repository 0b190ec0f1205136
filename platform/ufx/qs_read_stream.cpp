#include "platform/ufx/qs_read_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/extensions/extensions.h"

namespace ufx {

namespace {

// A clone: counted from 1, deleted when the count reaches 0.
class CountedQSReadStream final : public txio::CountedObject<QSReadStream, ULONG, &IID_IStream> {
public:
    CountedQSReadStream(const void* data, uint32_t size, uint32_t position) { Reset(data, size, position); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return QueryAmong(riid, ppv, E_INVALIDARG, IID_IStream);
    }
};

ULARGE_INTEGER Low32(uint32_t value) {
    ULARGE_INTEGER out;
    out.QuadPart = value;
    return out;
}

}  // namespace

HRESULT QSReadStream::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_INVALIDARG;
    if (IsEqualIID(riid, IID_IStream) || IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT QSReadStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    const uint32_t n = std::min<uint32_t>(cb, size_ - position_);
    if (n != 0) {
        if (pv == nullptr) return STG_E_INVALIDPOINTER;
        std::memcpy(pv, data_ + position_, n);
    }
    position_ += n;
    if (pcbRead != nullptr) *pcbRead = n;
    return S_OK;
}

HRESULT QSReadStream::Write(const void*, ULONG, ULONG*) { return E_NOTIMPL; }

HRESULT QSReadStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
    const uint32_t move = dlibMove.u.LowPart;
    uint32_t next;
    switch (dwOrigin) {
        case STREAM_SEEK_SET: next = move; break;
        case STREAM_SEEK_CUR: next = position_ + move; break;
        case STREAM_SEEK_END: next = size_ + move; break;
        default: return E_INVALIDARG;
    }
    if (next > size_) return E_ACCESSDENIED;  // unsigned: a move before the start counts as beyond
    position_ = next;
    if (plibNewPosition != nullptr) *plibNewPosition = Low32(next);
    return S_OK;
}

HRESULT QSReadStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }

HRESULT QSReadStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) {
    if (pstm == nullptr) return STG_E_INVALIDPOINTER;
    const uint32_t n = std::min<uint32_t>(cb.u.LowPart, size_ - position_);
    ULONG written = 0;
    const HRESULT hr = pstm->Write(data_ + position_, n, &written);
    position_ += n;
    if (pcbRead != nullptr) *pcbRead = Low32(n);
    if (pcbWritten != nullptr) *pcbWritten = Low32(written);
    return hr;
}

HRESULT QSReadStream::Commit(DWORD) { return S_OK; }
HRESULT QSReadStream::Revert() { return E_NOTIMPL; }
HRESULT QSReadStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT QSReadStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT QSReadStream::Stat(STATSTG* pstatstg, DWORD) {
    if (pstatstg == nullptr) return STG_E_INVALIDPOINTER;
    std::memset(pstatstg, 0, sizeof *pstatstg);
    pstatstg->cbSize = Low32(size_);
    return S_OK;
}

HRESULT QSReadStream::Clone(IStream** ppstm) {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    *ppstm = new (std::nothrow) CountedQSReadStream(data_, size_, position_);
    return *ppstm != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace ufx
