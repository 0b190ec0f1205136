/* A C host of the document interfaces: it calls through the raw virtual tables with the object as the first
 * argument, and reports the record layouts as C sees them. */
#include <stddef.h>

#include "txioapi/txio_interfaces.h"

typedef HRESULT (*FramePutHeight)(void* self, LONG height, TxioFrameSizeRule rule);
typedef HRESULT (*FramePutBorder)(void* self, TxioBorder border);
typedef HRESULT (*FramePutShading)(void* self, TxioShading shading);

static void* slot(void* object, int index) {
    void** table = *(void***)object;
    return table[index];
}

/* TxioFrameFormat: put_Height is slot 7, put_Shading slot 15, put_BorderTop slot 16. */
HRESULT txio_c_frame_put_height(void* frame, LONG height, TxioFrameSizeRule rule) {
    return ((FramePutHeight)slot(frame, 7))(frame, height, rule);
}

HRESULT txio_c_frame_put_shading_and_border(void* frame, TxioShading shading, TxioBorder border) {
    HRESULT hr = ((FramePutShading)slot(frame, 15))(frame, shading);
    if (FAILED(hr)) return hr;
    return ((FramePutBorder)slot(frame, 16))(frame, border);
}

size_t txio_c_layout(int what) {
    switch (what) {
        case 0: return sizeof(TxioFont);
        case 1: return offsetof(TxioFont, signature);
        case 2: return sizeof(TxioOperandManuscript);
        case 3: return offsetof(TxioOperandManuscript, GirdLineColor);
        case 4: return sizeof(TxioBRCEX);
        case 5: return offsetof(TxioBRCEX, brcexValue);
        case 6: return sizeof(TxioShapeAnchor);
        case 7: return sizeof(TxioDiagonal);
        case 8: return sizeof(TxioSubDocumentType);
        case 9: return (size_t)(txioStyleNoList == 107 && txiopatNil == 0xFFFF && txioFrameTop == -999999);
        case 10: return (size_t)IID_TxioDocument.Data4[7] + (size_t)CLSID_CTxioFileWriter.Data1;
        default: return 0;
    }
}
