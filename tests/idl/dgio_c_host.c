/* The drawing records and enumerations as a C host sees them; the C++ test compares these figures with its
 * own, so that both languages agree on every layout that crosses the interfaces. */
#include <stddef.h>

#include "txioapi/dgio_interfaces.h"

size_t dgio_c_layout(int what) {
    switch (what) {
        case 0: return sizeof(DgioShapeType);
        case 1: return sizeof(DgioFILLSHADETYPE);
        case 2: return sizeof(_TxipFConnectorRule);
        case 3: return sizeof(DgioPointArray);
        case 4: return offsetof(DgioPointArray, array);
        case 5: return sizeof(PointInt32Array);
        case 6: return sizeof(SegmentInfoArray);
        case 7: return sizeof(Int32Array);
        case 8: return sizeof(POINT);
        case 9: return sizeof(RECT);
        case 10: return (size_t)dgiosptNil;
        case 11: return (size_t)(dgshadeParameterMask == -65536);
        case 12: return (size_t)IID_DgioShapeFormatRo.Data1;
        case 13: return offsetof(tagRemSNB, rgString);
        case 14: return sizeof(tagSTATSTG);
        case 15: return sizeof(_ULARGE_INTEGER) + sizeof(tagPOINT) + sizeof(tagRECT);
        default: return 0;
    }
}
