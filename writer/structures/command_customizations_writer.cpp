// The command customizations Cmds (FIB id 24), in 0Table.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveCommandCustomizations(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
