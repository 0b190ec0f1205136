// zlib compression of a buffer (zlib format, RFC 1950, default level).
//
// The rule: *out receives a new global block holding the compressed bytes, sized exactly to them, only
// when they are fewer than the input bytes. Otherwise *out is 0 (not compressed): for empty or
// incompressible input (result S_OK), and when zlib or the allocation fails (a failure result).
#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/ufx/ufx12.h"

HRESULT _XZlibCompress(const void* data, UINT count, HGLOBAL* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (data == nullptr && count != 0) return E_INVALIDARG;
    if (count == 0) return S_OK;
    uLongf size = compressBound(count);
    std::vector<Bytef> packed;
    try {
        packed.resize(size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    int rc = compress2(packed.data(), &size, static_cast<const Bytef*>(data), count, Z_DEFAULT_COMPRESSION);
    if (rc == Z_MEM_ERROR) return E_OUTOFMEMORY;
    if (rc != Z_OK) return E_FAIL;
    if (size >= count) return S_OK;
    HGLOBAL block = _XGblAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (block == nullptr) return E_OUTOFMEMORY;
    void* p = _XGblLock(block);
    if (p == nullptr) {
        _XGblFree(block);
        return E_OUTOFMEMORY;
    }
    std::memcpy(p, packed.data(), size);
    _XGblUnlock(block);
    *out = block;
    return S_OK;
}
