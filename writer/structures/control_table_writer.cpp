// The control table Plcocx (FIB id 85), in 0Table.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveControlTable(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
