// The field plexes of the eight stories, in 0Table: PlcfFldMom, PlcfFldFtn, PlcfFldHdr, PlcfFldMcr,
// PlcfFldAtn, PlcfFldEdn, PlcfFldTxbx, PlcffldHdrTxbx (FIB ids 16, 18, 17, 20, 19, 48, 57, 59).
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveFieldTables(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
