// The memory blocks the model keeps, zlib-compressed into Data, each behind its 12-byte header; the
// picture location of each block's character is filled in as it goes.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveCompressedDataBlocks(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
