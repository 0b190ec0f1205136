// QSReadStream: a read-only IStream over memory that it neither owns nor copies.
//
// A plain instance lives on its caller's stack and is uncounted (AddRef answers 2, Release 1); the
// clones it makes are counted heap objects over the same memory. Positions are 32-bit.
#ifndef TXIO_PLATFORM_UFX_QS_READ_STREAM_H
#define TXIO_PLATFORM_UFX_QS_READ_STREAM_H

#include <cstdint>

#include "platform/ufx/fake_unknown.h"
#include "txioapi/win/storage.h"

namespace ufx {

class QSReadStream : public KFakeUnknown<IStream> {
public:
    QSReadStream() = default;
    QSReadStream(const void* data, uint32_t size) { Reset(data, size, 0); }
    virtual ~QSReadStream() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override;

    uint32_t position() const { return position_; }

protected:
    void Reset(const void* data, uint32_t size, uint32_t position) {
        data_ = static_cast<const uint8_t*>(data);
        size_ = size;
        position_ = position;
    }

private:
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
};

}  // namespace ufx

#endif
