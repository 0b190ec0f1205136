// The inline pictures of a document: one record per picture character (0x01) written into a story, kept
// in creation order. Their shape containers go into the Data stream at the save, where the character's
// properties point to them. They belong to no drawing: their drawing is a pseudo drawing of id 0, which
// gives no shape ids.
#ifndef TXIO_DRAWING_INLINE_PICTURES_H
#define TXIO_DRAWING_INLINE_PICTURES_H

#include <cstdint>
#include <vector>

#include "drawing/drawing_model.h"

namespace txio {

struct PropertyBlock;

struct InlinePictureRecord : ShapeRecord {
    const PropertyBlock* props = nullptr;  // the properties applied to the picture character
    uint32_t cp = 0;                       // the character's position in its story
    uint32_t story = 0;                    // TxioSubDocumentType
};

struct InlinePictureStore {
    explicit InlinePictureStore(DocumentModel& model);

    std::vector<InlinePictureRecord*> pictures;
    DocumentModel* model;
    DrawingRecord pseudoDrawing;  // id 0, over a drawing group of its own in the arena
};

constexpr uint32_t kFullScale = 1000000;

// A picture character at the current position of the current story, with its record (type 75, flags
// 0xA00, no shape id) appended to the document's inline store, made on first use. At the text limit
// nothing is written and nothing is added: the result is empty.
ShapeRef AddInlinePictureRecord(DocumentModel& model, uint32_t width, uint32_t height, uint32_t scaleX,
                                uint32_t scaleY);

// The drawing part of an inline shape, at the current position: a floating shape or group anchored at
// (0, 0, width, height) relative to the character (the anchor character 8), then the inline picture
// that stands for it (the picture character 0x01) with fPseudoInline in its tertiary table. In a story
// that takes no floating shapes only the picture is written and the result is empty.
ShapeRef AddInlineShapeRecords(DocumentModel& model, uint32_t width, uint32_t height, bool group);

}  // namespace txio

#endif
