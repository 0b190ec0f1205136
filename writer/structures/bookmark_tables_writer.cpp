// The bookmarks, in 0Table: SttbfBkmk, PlcfBkf, PlcfBkl (FIB ids 21, 22, 23); only when the model has a
// bookmark holder.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveBookmarkTables(DocumentModel& model, OutputStreams&, const TextLayout&) {
    if (model.bookmarks == nullptr) return;
    TXIO_PENDING_STEP();
}

}  // namespace txio
