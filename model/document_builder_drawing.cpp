// CTxioDocument: drawings. Inline pictures and shapes, floating shapes, the text boxes of shapes, picture
// bullets and the document's picture store.
#include "model/document_builder.h"
#include "model/pending.h"

namespace txio {

// --- Shapes and pictures ---

HRESULT CTxioDocument::AddInlinePicture(LONG Width, LONG Height, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;  // the drawing layer is not linked in
    return drawing->addInlinePicture(*model_, static_cast<uint32_t>(Width), static_cast<uint32_t>(Height), shape);
}

HRESULT CTxioDocument::AddInlineShape(LONG, LONG, LONG, DgioShape**) { return TXIO_PENDING; }

HRESULT CTxioDocument::AddShape(LONG fGroupShape, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;
    return drawing->addShape(*model_, fGroupShape != 0, shape);
}

// --- Text boxes ---

HRESULT CTxioDocument::EnterTextBox(DgioShape*) { return TXIO_PENDING; }
HRESULT CTxioDocument::LeaveTextBox() { return TXIO_PENDING; }

// --- Pictures: picture bullets and the picture store ---

HRESULT CTxioDocument::NewPictureBullet(DgioBlip*, TxioPictureBullet**) { return TXIO_PENDING; }
HRESULT CTxioDocument::get_BlipStore(DgioBlipStore** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;  // the drawing layer is not linked in
    return drawing->getBlipStore(*model_, prop);
}

}  // namespace txio
