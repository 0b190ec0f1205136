// Streams and lock bytes over global memory blocks: the foundation kit's names for the platform's own.
// Both grow the block to the highest byte written; with deleteOnRelease the block goes with the object.
#include "platform/ufx/ufx12.h"

HRESULT _XCreateStreamOnHGBL(HGLOBAL h, BOOL deleteOnRelease, IStream** ppstm) {
    if (ppstm == nullptr) return E_INVALIDARG;
    return CreateStreamOnHGlobal(h, deleteOnRelease, ppstm);
}

HRESULT _XCreateILockBytesOnHGBL(HGLOBAL h, BOOL deleteOnRelease, ILockBytes** pplkb) {
    if (pplkb == nullptr) return E_INVALIDARG;
    return CreateILockBytesOnHGlobal(h, deleteOnRelease, pplkb);
}

HRESULT _XGetHGBLFromILockBytes(ILockBytes* plkb, HGLOBAL* ph) {
    if (plkb == nullptr || ph == nullptr) return E_INVALIDARG;
    return GetHGlobalFromILockBytes(plkb, ph);
}
