#include "drawing/inline_pictures.h"

#include "drawing/shape_property_set.h"
#include "drawing/stored_property_table.h"
#include "model/document_model.h"

namespace txio {

namespace {

// Before the arena's reset, which frees the records the store points to.
void ReleaseInlinePictures(DocumentModel& model) {
    delete model.inlineShapes;
    model.inlineShapes = nullptr;
}

InlinePictureStore& EnsureInlinePictureStore(DocumentModel& model) {
    if (model.inlineShapes == nullptr) {
        model.AddCleanup(&ReleaseInlinePictures);
        model.inlineShapes = new InlinePictureStore(model);
    }
    return *model.inlineShapes;
}

}  // namespace

InlinePictureStore::InlinePictureStore(DocumentModel& owner) : model(&owner) {
    pseudoDrawing.model = &owner;
    pseudoDrawing.group = owner.arena.New<DrawingGroupRecord>(&owner);
    pseudoDrawing.patriarch.drawing = &pseudoDrawing;
}

ShapeRef AddInlinePictureRecord(DocumentModel& model, uint32_t width, uint32_t height, uint32_t scaleX,
                                uint32_t scaleY) {
    InlinePictureStore& store = EnsureInlinePictureStore(model);
    const uint32_t cp = model.CharacterPosition();
    // The save writes each picture's offset into its character's properties, so every picture needs a
    // block of its own: a provisional location that differs from picture to picture keeps the pool from
    // sharing one block between two pictures of the same formatting.
    const PropertyBlock* props = model.WritePictureChar(static_cast<uint32_t>(store.pictures.size() + 1));
    if (props == nullptr) return {};
    auto* picture = model.arena.New<InlinePictureRecord>();
    picture->flags = shape_flags::kHaveAnchor | shape_flags::kHaveSpt;
    picture->shapeType = kShapeTypePictureFrame;
    picture->width = width;
    picture->height = height;
    picture->scaleX = scaleX;
    picture->scaleY = scaleY;
    picture->props = props;
    picture->cp = cp;
    picture->story = model.currentStory;
    picture->drawing = &store.pseudoDrawing;
    store.pictures.push_back(picture);
    return {picture, 0, 0};
}

ShapeRef AddInlineShapeRecords(DocumentModel& model, uint32_t width, uint32_t height, bool group) {
    constexpr uint32_t kFPseudoInline = 0x53F;  // its own bit of the boolean group 0x53F: bit 0, use bit 16
    const ShapeRef floating = CreateFloatingShape(model, group);
    if (floating.shape != nullptr) {
        const TxioShapeAnchor anchor = {0,
                                        0,
                                        static_cast<LONG>(width),
                                        static_cast<LONG>(height),
                                        static_cast<DgioPOSRELH>(2),
                                        static_cast<DgioPOSRELV>(2),
                                        static_cast<TxioWrapMode>(3),
                                        static_cast<TxioWrapType>(0),
                                        1};
        SetShapeClientAnchor(floating, anchor);
    }
    ShapePropertySet inlineSet;
    inlineSet.PutBoolean(kFPseudoInline, BooleanForm::SetsOnly, 1);
    const ShapeRef picture = AddInlinePictureRecord(model, width, height, kFullScale, kFullScale);
    if (picture.shape != nullptr) picture.shape->tertiaryTable = SerializeShapeProperties(inlineSet, model.arena, true);
    return floating;
}

}  // namespace txio
