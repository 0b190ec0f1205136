#include "model/document_model.h"

namespace txio {

void AnnotationTable::MarkTextEnd() {
    if (model == nullptr) return;
    if (SubDocumentStore* comments = model->stories[kCommentStory]) textEnd = comments->text.count();
}

DocumentModel::DocumentModel() : fonts(*this), styles(*this) {
    lists.model = this;
    assocStrings.owner = this;
    mailMerge.owner = this;
}

DocumentModel::~DocumentModel() {
    for (FieldTable*& table : fields) {
        delete table;
        table = nullptr;
    }
    // Whatever a close did not free yet (a model that was never saved, or built without a target).
    CloseDocument();
}

HRESULT DocumentModel::ResetSaveState() {
    // Stores made before the first open (a story entered on a model without a target) are freed here.
    for (SubDocumentStore*& story : stories) {
        delete story;
        story = nullptr;
    }
    stories[kMainStory] = new SubDocumentStore();
    currentStory = kMainStory;
    closed_ = false;
    sections.closedTo = 0xFFFFFFFF;
    sections.headerFooterType = -1;
    return S_OK;
}

void DocumentModel::DeleteStories() {
    for (SubDocumentStore*& story : stories) {
        delete story;
        story = nullptr;
    }
    arena.Reset();
}

void DocumentModel::FreeRangeTables() {
    delete protectionBookmarks;
    protectionBookmarks = nullptr;
    delete bookmarks;
    bookmarks = nullptr;
    delete protRanges;
    protRanges = nullptr;
}

void DocumentModel::CloseDocument() {
    ReleaseInlineShapes(*this);
    ReleaseDrawingGroup(*this);
    FreeRangeTables();
    ReleasePictureBullets(*this);
    sections.entries.clear();
    DeleteStories();
    closed_ = true;
}

uint64_t DocumentModel::TotalTextUnits() const {
    uint64_t total = 0;
    for (const SubDocumentStore* story : stories)
        if (story != nullptr) total += story->text.count();
    return total;
}

HRESULT DocumentModel::CheckTextRoom(uint64_t n) const {
    return TotalTextUnits() + n <= textUnitLimit ? S_OK : TXIO_E_LIMIT;
}

}  // namespace txio
