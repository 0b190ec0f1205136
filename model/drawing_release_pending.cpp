// The drawing layer's per-document records are made only by the drawing code, which brings their
// release; until it lands no record exists and the slots stay null.
#include "model/document_model.h"

namespace txio {

void ReleaseInlineShapes(DocumentModel& model) { model.inlineShapes = nullptr; }

void ReleaseDrawingGroup(DocumentModel& model) {
    model.mainDrawing = nullptr;
    model.headerDrawing = nullptr;
    model.drawingGroup = nullptr;
}

void ReleasePictureBullets(DocumentModel& model) { model.pictureBullets = nullptr; }

}  // namespace txio
