// The picture bullets of the lists in use: appended to the main text, before its text is written, as
// hidden inline pictures under the bookmark "_PictureBullets"; each is then saved as an inline picture.
// Only when the list tables were written (a list is in use) and the picture-bullet store holds a picture.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SavePictureBullets(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
