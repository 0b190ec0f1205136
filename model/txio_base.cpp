#include "model/txio_base.h"

namespace txio {

void* GetPrivateImpl(IUnknown* p) {
    void* record = nullptr;
    if (FAILED(p->QueryInterface(PrivateImplIID, &record))) return nullptr;
    return record;
}

}  // namespace txio
