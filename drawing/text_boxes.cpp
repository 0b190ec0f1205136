#include "drawing/text_boxes.h"

#include "model/document_model.h"
#include "model/grpprl_writer.h"
#include "model/object_base.h"
#include "model/property_block.h"

namespace txio {

namespace {

constexpr WCHAR kParagraphMark = 0x0D;

uint32_t TextBoxStoryOf(const StoryDrawing& story) {
    return story.storyType == kMainStory ? kTextBoxStory : kHeaderTextBoxStory;
}

StoryDrawing* OpenTextBoxStory(const DocumentModel& model) {
    if (model.openTextBox == nullptr) return nullptr;
    if (model.mainDrawing != nullptr && model.openTextBox == &model.mainDrawing->textBoxes) return model.mainDrawing;
    if (model.headerDrawing != nullptr && model.openTextBox == &model.headerDrawing->textBoxes)
        return model.headerDrawing;
    return nullptr;
}

// The units the closing marks take in the text-box story: a paragraph mark unless its text ends with
// one, then one more.
uint32_t ClosingMarks(const DocumentModel& model, const StoryDrawing& drawing) {
    const SubDocumentStore* story = model.stories[TextBoxStoryOf(drawing)];
    const bool endsWithMark = story != nullptr && story->text.count() != 0 && story->text.Last() == kParagraphMark;
    return endsWithMark ? 1 : 2;
}

// The marks go into the text-box story even when the host made another story current meanwhile.
void CloseTextBox(DocumentModel& model, StoryDrawing& story) {
    model.SwitchStory(TextBoxStoryOf(story));
    if (ClosingMarks(model, story) == 2) model.AddChar(kParagraphMark);
    model.ResetRunProps();
    model.ApplyParaFormat(GrpprlWriter());
    model.AddChar(kParagraphMark);
    story.textBoxEnd = model.CharacterPosition();
    model.SwitchStory(story.storyType);
    model.openTextBox = nullptr;
}

}  // namespace

HRESULT EnterShapeTextBox(DocumentModel& model, DgioShape* shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (model.openTextBox != nullptr) return E_ACCESSDENIED;
    const ShapeRef* ref = GetPrivateRecord<ShapeRef>(shape);
    if (ref == nullptr || ref->shape == nullptr) return E_INVALIDARG;
    ShapeRecord& record = *ref->shape;
    if (record.drawing == nullptr || record.textBox != nullptr) return E_ACCESSDENIED;
    // The shape's own drawing record: a shape of another document's drawing may have the same id, and its
    // record would keep a text box this document frees.
    StoryDrawing* story = EnsureStoryDrawing(model, nullptr);
    if (story == nullptr || story->drawing != record.drawing) return E_ACCESSDENIED;

    model.openTextBox = &story->textBoxes;
    model.SwitchStory(TextBoxStoryOf(*story));
    auto* entry = model.arena.New<TextBoxEntry>();
    entry->start = model.CharacterPosition();
    entry->index = static_cast<uint16_t>(story->textBoxes.entries.size() + 1);
    entry->spid = record.spid;
    story->textBoxes.entries.push_back(entry);
    record.textBox = entry;
    return S_OK;
}

HRESULT LeaveShapeTextBox(DocumentModel& model) {
    StoryDrawing* story = OpenTextBoxStory(model);
    if (story == nullptr) return E_ACCESSDENIED;
    if (const HRESULT room = model.CheckTextRoom(ClosingMarks(model, *story)); FAILED(room)) return room;
    CloseTextBox(model, *story);
    return S_OK;
}

HRESULT CloseOpenTextBox(DocumentModel& model) {
    return OpenTextBoxStory(model) == nullptr ? S_OK : LeaveShapeTextBox(model);
}

}  // namespace txio
