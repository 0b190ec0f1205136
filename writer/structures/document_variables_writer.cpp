// The document variables StwUser (FIB id 60), in 0Table.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveDocumentVariables(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
