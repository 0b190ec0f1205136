// The comments and revision marks, in 0Table: the comment authors GrpXstAtnOwners (FIB id 36), the
// comments PlcfandRef, AtrdExtra, PlcfandTxt, SttbfAtnBkmk, PlcfAtnBkf, PlcfAtnBkl (4, 112, 5, 37, 42, 43)
// and the revision authors SttbfRMark (51).
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveCommentTables(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
