#include "drawing/drawing_group.h"

#include "drawing/drawing_model.h"
#include "model/document_model.h"

namespace txio {

namespace {

// The story drawings' records in the arena go with the arena's reset, after this release.
void ReleaseDrawingGroup(DocumentModel& model) {
    delete model.mainDrawing;
    delete model.headerDrawing;
    delete model.drawingGroup;
    model.mainDrawing = nullptr;
    model.headerDrawing = nullptr;
    model.openTextBox = nullptr;
    model.drawingGroup = nullptr;
}

}  // namespace

DrawingGroupRecord& EnsureDrawingGroup(DocumentModel& model) {
    if (model.drawingGroup == nullptr) {
        model.AddCleanup(&ReleaseDrawingGroup);
        model.drawingGroup = new DrawingGroupRecord(&model);
    }
    if (model.mainDrawing == nullptr) {
        auto* story = new StoryDrawing;
        story->storyType = kMainStory;
        story->drawing = NewDrawing(*model.drawingGroup, true);
        model.mainDrawing = story;
    }
    return *model.drawingGroup;
}

}  // namespace txio
