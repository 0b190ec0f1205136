// The inline pictures, into Data: per picture its PICF header, its shape container and its pictures;
// the picture location of each picture character is filled in as it goes.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveInlinePictures(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
