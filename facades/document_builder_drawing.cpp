// CTxioDocument: drawings. Inline pictures and shapes, floating shapes, the text boxes of shapes, picture
// bullets and the document's picture store.
#include "facades/document_builder.h"

namespace txio {

// --- Shapes and pictures ---

HRESULT CTxioDocument::AddInlinePicture(LONG Width, LONG Height, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;  // the drawing layer is not linked in
    return drawing->addInlinePicture(*model_, static_cast<uint32_t>(Width), static_cast<uint32_t>(Height), shape);
}

// The shape stands in the text as a SHAPE field whose result is the floating shape's anchor character and
// the inline picture that holds its place: 0x13, the instruction, 0x14, 0x08, 0x01, 0x15. The room for
// all of it is checked first, so that no field is left half written.
HRESULT CTxioDocument::AddInlineShape(LONG Width, LONG Height, LONG fGroupShape, DgioShape** shape) {
    static constexpr WCHAR kInstruction[] = u" SHAPE \\* MERGEFORMAT ";
    constexpr uint32_t kInstructionUnits = sizeof kInstruction / sizeof kInstruction[0] - 1;
    static_assert(kInstructionUnits == 22, "the SHAPE instruction");
    if (shape == nullptr) return E_INVALIDARG;
    *shape = nullptr;
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;
    if (const HRESULT room = m.CheckTextRoom(kInstructionUnits + 5); FAILED(room)) return room;
    if (const HRESULT begun = MarkFieldBegin(static_cast<TxioFieldType>(95), 1); FAILED(begun)) return begun;
    m.AddText(kInstruction, kInstructionUnits);
    MarkFieldSeparator();
    const HRESULT hr = drawing->addInlineShape(m, static_cast<uint32_t>(Width), static_cast<uint32_t>(Height),
                                               fGroupShape != 0, shape);
    MarkFieldEnd();
    return hr;
}

HRESULT CTxioDocument::AddShape(LONG fGroupShape, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;
    return drawing->addShape(*model_, fGroupShape != 0, shape);
}

// --- Text boxes ---

HRESULT CTxioDocument::EnterTextBox(DgioShape* shape) {
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;
    return drawing->enterTextBox(*model_, shape);
}

HRESULT CTxioDocument::LeaveTextBox() {
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;
    return drawing->leaveTextBox(*model_);
}

// --- Pictures: picture bullets and the picture store ---

HRESULT CTxioDocument::NewPictureBullet(DgioBlip* blip, TxioPictureBullet** bullet) {
    if (bullet == nullptr) return E_INVALIDARG;
    *bullet = nullptr;
    if (blip == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;
    return drawing->newPictureBullet(*model_, blip, bullet);
}

HRESULT CTxioDocument::get_BlipStore(DgioBlipStore** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_UNEXPECTED;  // the drawing layer is not linked in
    return drawing->getBlipStore(*model_, prop);
}

}  // namespace txio
