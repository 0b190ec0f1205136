#include "drawing/drawing_collections.h"

#include <algorithm>

#include "drawing/dgio_shape.h"
#include "drawing/inline_pictures.h"

namespace txio {

namespace {
const StoryDrawing* StoryDrawingOf(const DocumentModel& model, uint32_t storyType) {
    if (storyType == kMainStory) return model.mainDrawing;
    if (storyType == kHeaderFooterStory) return model.headerDrawing;
    return nullptr;
}
}  // namespace

CTxioDrawings::CTxioDrawings(DocumentModel* model, uint32_t storyType)
    : model_(model), storyType_(storyType), alive_(model->StoriesToken()) {}

const StoryDrawing* CTxioDrawings::story() const {
    return alive_.alive() ? StoryDrawingOf(*model_, storyType_) : nullptr;
}

ShapeRef CTxioDrawings::root() const {
    const StoryDrawing* s = story();
    if (s == nullptr || s->drawing == nullptr) return {};
    return {&s->drawing->patriarch, 0, 0};
}

HRESULT CTxioDrawings::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = LONG(ShapeChildCount(root()));
    return S_OK;
}

HRESULT CTxioDrawings::GetShapeByIndex(LONG index, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    const ShapeRef parent = root();
    if (index < 0 || uint32_t(index) >= ShapeChildCount(parent)) return E_FAIL;
    const ShapeRef child = ShapeChildAt(parent, uint32_t(index));
    if (child.shape == nullptr) return E_FAIL;
    *shape = NewShapeHandle(child);
    return S_OK;
}

HRESULT CTxioDrawings::GetShapeByCP(LONG cp, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    const ShapeRef parent = root();
    if (ShapeChildCount(parent) == 0) return E_FAIL;
    // The anchors ascend with the text; a negative position lies before every one of them.
    const AnchorPlc& anchors = story()->anchors;
    const size_t n = std::min(anchors.cps.size(), anchors.fspas.size());
    const auto end = anchors.cps.begin() + std::ptrdiff_t(n);
    const auto at = cp < 0 ? anchors.cps.begin() : std::lower_bound(anchors.cps.begin(), end, uint32_t(cp));
    if (at == end) return E_FAIL;
    const uint8_t* fspaBytes = anchors.fspas[size_t(at - anchors.cps.begin())];
    const ShapeRef found = FindChildShapeById(parent, ReadField(fspaBytes, fspa::kSpid));
    if (found.shape == nullptr) return E_FAIL;
    *shape = NewShapeHandle(found);
    return S_OK;
}

HRESULT CTxioDrawings::GetShapeById(UINT spid, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    const ShapeRef found = FindChildShapeById(root(), spid);
    if (found.shape == nullptr) return E_FAIL;
    *shape = NewShapeHandle(found);
    return S_OK;
}

CTxioEmbShapes::CTxioEmbShapes(DocumentModel* model, uint32_t storyType)
    : model_(model), storyType_(storyType), alive_(model->StoriesToken()) {}

size_t CTxioEmbShapes::count() const {
    return alive_.alive() && model_->inlineShapes != nullptr ? model_->inlineShapes->pictures.size() : 0;
}

InlinePictureRecord* CTxioEmbShapes::at(size_t index) const { return model_->inlineShapes->pictures[index]; }

namespace {
// An inline picture's handle knows its size, position and story; its reference carries the record alone.
DgioShape* InlineShapeHandle(InlinePictureRecord* record) {
    return new CDgioShape({record, 0, 0}, true, LONG(record->width), LONG(record->height), true, LONG(record->cp),
                          record->story);
}
}  // namespace

HRESULT CTxioEmbShapes::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = LONG(count());
    return S_OK;
}

HRESULT CTxioEmbShapes::GetShapeByIndex(LONG index, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (index < 0 || size_t(index) >= count()) return E_FAIL;
    *shape = InlineShapeHandle(at(size_t(index)));
    return S_OK;
}

HRESULT CTxioEmbShapes::GetShapeByCP(LONG cp, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    const size_t n = count();
    for (size_t i = 0; i < n; ++i) {
        InlinePictureRecord* record = at(i);
        if (record->story == storyType_ && LONG(record->cp) == cp) {
            *shape = InlineShapeHandle(record);
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT MakeDrawingsCollection(DocumentModel& model, uint32_t storyType, TxioDrawings** out) {
    const StoryDrawing* story = StoryDrawingOf(model, storyType);
    if (story == nullptr || story->drawing == nullptr) return E_FAIL;
    *out = new CTxioDrawings(&model, storyType);
    return S_OK;
}

HRESULT MakeEmbShapesCollection(DocumentModel& model, uint32_t storyType, TxioEmbShapes** out) {
    if (model.inlineShapes == nullptr) {
        *out = nullptr;
        return E_FAIL;
    }
    *out = new CTxioEmbShapes(&model, storyType);
    return S_OK;
}

}  // namespace txio
