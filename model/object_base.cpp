/*
 * Keeps two process-wide pointers, null until their setters run and stored as given with no
 * reference or lock, and fetches an object's internal record through QueryInterface.
 */
#include "model/object_base.h"

namespace {
DgioFactory* g_dgioFactory = nullptr;
const DrawingServices* g_drawingServices = nullptr;
}  // namespace

DgioFactory* TheDgioFactory() { return g_dgioFactory; }
void SetDgioFactory(DgioFactory* factory) { g_dgioFactory = factory; }
const DrawingServices* TheDrawingServices() { return g_drawingServices; }
void SetDrawingServices(const DrawingServices* services) { g_drawingServices = services; }

namespace txio {

void* GetPrivateImpl(IUnknown* p) {
    void* record = nullptr;
    if (FAILED(p->QueryInterface(PrivateImplIID, &record))) return nullptr;
    return record;
}

void GetBlipRecord(BlipRecord** out, IUnknown* blip) {
    // The slot is read once here, so a later change to it does not reach out.
    auto** slot = static_cast<BlipRecord**>(GetPrivateImpl(blip));
    *out = slot != nullptr ? *slot : nullptr;
}

}  // namespace txio
