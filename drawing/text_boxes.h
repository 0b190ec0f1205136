// The text boxes of floating shapes. A box's text is typed into the text-box story of its shape's story
// drawing (6 for the main story's shapes, 7 for the header/footer story's) between EnterShapeTextBox and
// LeaveShapeTextBox; the boxes of one story drawing follow each other in that story, each ended by two
// paragraph marks. The save writes their plexes from the entries and the end recorded here.
#ifndef TXIO_DRAWING_TEXT_BOXES_H
#define TXIO_DRAWING_TEXT_BOXES_H

#include "drawing/drawing_model.h"

struct DgioShape;

namespace txio {

// Opens a text box on the shape and makes its story drawing's text-box story current. E_INVALIDARG for a
// null shape, one of another implementation or a handle over no record; E_ACCESSDENIED, with nothing
// changed, while a box is open, in a story that takes no shapes, for a shape of another drawing (an
// inline picture among them) and for a shape that has its text box already (a second box would leave the
// first box's text without a shape).
HRESULT EnterShapeTextBox(DocumentModel& model, DgioShape* shape);
// Ends the open box with its paragraph marks and returns to the story it was entered from.
// E_ACCESSDENIED when no box is open; TXIO_E_LIMIT, with the box still open, when the marks do not fit.
HRESULT LeaveShapeTextBox(DocumentModel& model);
// Ends a box left open before the save as LeaveShapeTextBox does: S_OK, also when no box is open, or
// TXIO_E_LIMIT, writing nothing, when its marks do not fit in the text.
HRESULT CloseOpenTextBox(DocumentModel& model);

}  // namespace txio

#endif
