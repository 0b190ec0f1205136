// The shape collections that a story view hands out: the floating shapes of a story's drawing (the
// children of its patriarch) and the document's inline pictures. Each item is a new shape handle.
//
// A collection reads the model at each call, so shapes added after it was made are counted. It reads the
// drawings of the document that was open when it was made: once the stories are gone (the end of a save,
// a new open, the writer's end) it reads as a collection of no shapes.
#ifndef TXIO_DRAWING_DRAWING_COLLECTIONS_H
#define TXIO_DRAWING_DRAWING_COLLECTIONS_H

#include <cstdint>

#include "drawing/drawing_model.h"
#include "model/document_model.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

struct InlinePictureRecord;

// The floating shapes of the main story (type 0) or of the headers and footers (type 2).
class CTxioDrawings final : public CTxioBase<TxioDrawings> {
public:
    CTxioDrawings(DocumentModel* model, uint32_t storyType);

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    // E_FAIL for an index out of range.
    HRESULT STDMETHODCALLTYPE GetShapeByIndex(LONG index, DgioShape** shape) override;
    // The shape of the first anchor at or after cp; E_FAIL when there is none.
    HRESULT STDMETHODCALLTYPE GetShapeByCP(LONG cp, DgioShape** shape) override;
    // E_FAIL when no shape of the drawing has the id.
    HRESULT STDMETHODCALLTYPE GetShapeById(UINT spid, DgioShape** shape) override;

private:
    // The story's drawing while the document's stories live, else null.
    const StoryDrawing* story() const;
    // The patriarch of the story's drawing, or an empty reference.
    ShapeRef root() const;

    DocumentModel* model_;
    uint32_t storyType_;
    LivenessToken alive_;
};

// The inline pictures of every story; only GetShapeByCP keeps to the view's story.
class CTxioEmbShapes final : public CTxioBase<TxioEmbShapes> {
public:
    CTxioEmbShapes(DocumentModel* model, uint32_t storyType);

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    // E_FAIL for an index out of range.
    HRESULT STDMETHODCALLTYPE GetShapeByIndex(LONG index, DgioShape** shape) override;
    // The first picture at cp in the view's story; E_FAIL when there is none.
    HRESULT STDMETHODCALLTYPE GetShapeByCP(LONG cp, DgioShape** shape) override;

private:
    // The document's inline pictures, empty once the stories are gone.
    size_t count() const;
    InlinePictureRecord* at(size_t index) const;

    DocumentModel* model_;
    uint32_t storyType_;
    LivenessToken alive_;
};

// The story view's collections, through the drawing services: E_FAIL (out untouched for the drawings,
// null for the inline shapes) when the story has no drawing or the document no inline picture.
HRESULT MakeDrawingsCollection(DocumentModel& model, uint32_t storyType, TxioDrawings** out);
HRESULT MakeEmbShapesCollection(DocumentModel& model, uint32_t storyType, TxioEmbShapes** out);

}  // namespace txio

#endif
