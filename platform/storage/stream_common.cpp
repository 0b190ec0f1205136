// Seek arithmetic, stream copies and names for STATSTG.
#include "platform/storage/stream_common.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace txio::storage {

HRESULT SeekTarget(uint64_t current, uint64_t size, LARGE_INTEGER move, DWORD origin, uint64_t* target) {
    int64_t base;
    switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<int64_t>(current); break;
        case STREAM_SEEK_END: base = static_cast<int64_t>(size); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    int64_t delta = move.QuadPart;
    if ((delta > 0 && base > std::numeric_limits<int64_t>::max() - delta)) return STG_E_INVALIDFUNCTION;
    int64_t pos = base + delta;
    if (pos < 0) return STG_E_INVALIDFUNCTION;
    *target = static_cast<uint64_t>(pos);
    return S_OK;
}

HRESULT CopyStreamBytes(IStream* source, IStream* dest, uint64_t cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) {
    if (pcbRead != nullptr) pcbRead->QuadPart = 0;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = 0;
    if (dest == nullptr) return STG_E_INVALIDPOINTER;
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(cb, 256 * 1024)));
    uint64_t totalRead = 0, totalWritten = 0;
    HRESULT hr = S_OK;
    while (totalRead < cb) {
        ULONG want = static_cast<ULONG>(std::min<uint64_t>(cb - totalRead, buf.size()));
        ULONG got = 0;
        hr = source->Read(buf.data(), want, &got);
        if (FAILED(hr) || got == 0) break;
        totalRead += got;
        ULONG put = 0;
        hr = dest->Write(buf.data(), got, &put);
        totalWritten += put;
        if (FAILED(hr)) break;
        if (put < got) {
            hr = STG_E_MEDIUMFULL;
            break;
        }
        if (got < want) break;
    }
    if (pcbRead != nullptr) pcbRead->QuadPart = totalRead;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = totalWritten;
    return FAILED(hr) ? hr : S_OK;
}

HRESULT TaskMemName(const std::u16string& name, LPOLESTR* out) {
    *out = nullptr;
    if (name.empty()) return S_OK;
    auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (p == nullptr) return STG_E_INSUFFICIENTMEMORY;
    std::memcpy(p, name.data(), name.size() * sizeof(OLECHAR));
    p[name.size()] = 0;
    *out = p;
    return S_OK;
}

}  // namespace txio::storage
