// The mail merge, in 0Table: ODSO (FIB id 127), Pms (44) or PmsNew (126), and SttbFnm (72); only when the
// model names a data source.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveMailMerge(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
