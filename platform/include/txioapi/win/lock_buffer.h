/* The lock buffer: a counted hold on a block of bytes, which the platform's foundation kit makes over
 * memory, streams and files and the drawing interfaces hand out for picture bits. */
#ifndef TXIOAPI_WIN_LOCK_BUFFER_H
#define TXIOAPI_WIN_LOCK_BUFFER_H

#include "txioapi/win/com.h"

TXIO_DEFINE_GUID(IID_DgioLockBuffer, 0xEF38DA28, 0x50A6, 0x4E96, 0xB5, 0x87, 0x6D, 0x68, 0x72, 0x04, 0x6C, 0x48);

#ifdef __cplusplus
/* Lock gives the first byte and the byte count. */
struct DgioLockBuffer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Lock(void** ppv, UINT* pLBSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
};
#endif

#endif
