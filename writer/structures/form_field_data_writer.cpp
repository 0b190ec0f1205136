// The data of the form fields (FFData behind its header) into Data; the picture location of each
// field's character is filled in as it goes.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveFormFieldData(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
