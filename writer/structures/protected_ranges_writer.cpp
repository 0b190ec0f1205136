// The protected ranges as an XML document in the storage "QzoProtectRangeStore" (streams "Item" and
// "Properties") of "MsoDataStore"; only when the model has a protected-range holder, and not in the
// in-process server configuration.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveProtectedRanges(DocumentModel& model, OutputStreams&, const TextLayout&) {
#ifndef TXIO_INPROC_SERVER
    if (model.protRanges == nullptr) return;
    TXIO_PENDING_STEP();
#else
    (void)model;
#endif
}

}  // namespace txio
