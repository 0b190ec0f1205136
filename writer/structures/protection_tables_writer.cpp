// The protection bookmarks SttbfBkmkProt, PlcfBkfProt, PlcfBklProt (FIB ids 141, 142, 143) and the
// protection users SttbProtUser (144), in 0Table.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveProtectionTables(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
