#include "model/document_model.h"

#include <algorithm>

#include "txioapi/win/kernel.h"

namespace txio {

namespace {
constexpr WCHAR kParagraphEnd = 0x0D;
constexpr WCHAR kSectionMark = 0x0C;
constexpr WCHAR kCellMark = 0x07;
}  // namespace

void AnnotationTable::MarkTextEnd() {
    if (model == nullptr) return;
    if (SubDocumentStore* comments = model->stories[kCommentStory]) textEnd = comments->text.count();
}

DocumentModel::DocumentModel() : fonts(*this), styles(*this) {
    lists.model = this;
    assocStrings.owner = this;
    mailMerge.owner = this;
}

CompressedBlockList::~CompressedBlockList() { Release(); }

void CompressedBlockList::Release() {
    for (const Block& b : blocks) {
        if (b.lockBytes == nullptr) continue;
        HGLOBAL block = nullptr;
        const bool held = SUCCEEDED(GetHGlobalFromILockBytes(b.lockBytes, &block));
        b.lockBytes->Release();
        if (held) GlobalFree(block);
    }
    blocks.clear();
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
    storiesAlive_.End();
    for (SubDocumentStore*& story : stories) {
        delete story;
        story = nullptr;
    }
    stories[kMainStory] = NewStore();
    currentStory = kMainStory;
    closed_ = false;
    sections.closedTo = 0xFFFFFFFF;
    sections.headerFooterType = -1;
    return S_OK;
}

void DocumentModel::DeleteStories() {
    storiesAlive_.End();
    slabs_.Ending();  // the stories' pages go with the pool
    for (SubDocumentStore*& story : stories) {
        delete story;
        story = nullptr;
    }
    blockPool.Clear();
    arena.Reset();
    slabs_.Release();
}

void DocumentModel::FreeRangeTables() {
    delete protectionBookmarks;
    protectionBookmarks = nullptr;
    delete bookmarks;
    bookmarks = nullptr;
    delete protRanges;
    protRanges = nullptr;
}

HRESULT DocumentModel::StartDocument(IStorage* storage) {
    if (storage != nullptr) AssignInterface(target, storage);
    // Records a higher layer made before this start (a picture store asked for before the open) belong to
    // no document any more: their releases run now, as a close would run them.
    RunCleanups();
    if (pictureBullets != nullptr) pictureBullets->pictures.clear();
    noFinalParagraphMark = 0;
    writeReservation = 0;
    bookmarks = nullptr;
    protRanges = nullptr;
    protectionBookmarks = nullptr;
    drawingGroup = nullptr;
    mainDrawing = nullptr;
    headerDrawing = nullptr;
    openTextBox = nullptr;
    inlineShapes = nullptr;
    annotations.model = this;
    annotations.users = &commentUsers;
    mailMerge.owner = this;
    mailMerge.dataSource = -1;
    return ResetSaveState();
}

bool DocumentModel::PieceEndsOpen(uint32_t story) const {
    const SubDocumentStore* s = story < kStoryCount ? stories[story] : nullptr;
    if (s == nullptr) return false;
    // A table left open ends with its row mark, which no paragraph follows yet.
    if (s->tableState && s->tableState->depth() != 0) return true;
    return s->text.count() == s->pieceStart || s->text.Last() != kParagraphEnd;
}

uint64_t DocumentModel::PieceClosingUnits(uint32_t story) const {
    const SubDocumentStore* s = story < kStoryCount ? stories[story] : nullptr;
    if (s == nullptr) return 0;
    return (s->tableState ? 2 * uint64_t(s->tableState->depth()) : 0) + (PieceEndsOpen(story) ? 1 : 0);
}

HRESULT DocumentModel::EndPiece(uint32_t story) {
    SubDocumentStore* s = story < kStoryCount ? stories[story] : nullptr;
    if (s == nullptr) return S_OK;
    const uint64_t units = PieceClosingUnits(story);
    if (FAILED(CheckTextRoom(units))) return TXIO_E_LIMIT;
    const bool open = PieceEndsOpen(story);
    CloseOpenTablesOf(*this, story);
    if (!open) return S_OK;
    const uint32_t previous = currentStory;
    currentStory = story;
    const HRESULT hr = AddChar(kParagraphEnd);
    currentStory = previous;
    return hr;
}

namespace {
bool IsNoteStory(uint32_t story) { return story == kFootnoteStory || story == kEndnoteStory; }

// The most characters FinishStories adds: a cell mark and a row mark for each table level left open, the
// closing mark of a note or comment left open and the comment's reference, and the one paragraph of an
// empty main text. (The paragraph after a last table is added where it fits, and noted as missing where it
// does not.)
uint64_t FinishingUnits(const DocumentModel& m) {
    uint64_t units = 0;
    for (const SubDocumentStore* s : m.stories)
        if (s != nullptr && s->tableState) units += 2 * uint64_t(s->tableState->depth());
    if (IsNoteStory(m.currentStory) && m.PieceEndsOpen(m.currentStory)) units += 1;
    if (m.annotations.open != 0) units += m.PieceEndsOpen(kCommentStory) ? 2 : 1;
    if (m.main() == nullptr || m.main()->text.count() == 0) units += 1;
    return units;
}
}  // namespace

HRESULT DocumentModel::FinishStories() {
    // A character refused half way would leave a table without its row end, a comment without its
    // reference or an empty text without its mark: either all of them fit or the save is refused.
    if (FAILED(CheckTextRoom(FinishingUnits(*this)))) return TXIO_E_LIMIT;
    // A note or a comment still open ends as leaving it ends it, with its last paragraph.
    if (IsNoteStory(currentStory)) {
        EndPiece(currentStory);
        currentStory = kMainStory;
    }
    if (annotations.open != 0) EndPiece(kCommentStory);
    CloseOpenTables(*this);
    if (main() == nullptr) stories[kMainStory] = NewStore();
    SubDocumentStore* mainStory = main();
    if (annotations.open != 0) {
        // A comment still open is closed as leaving it closes it, before the text is written, so that its
        // reference reaches the saved main text at the position its records give.
        annotations.MarkTextEnd();
        currentStory = kMainStory;
        annotations.open = 0;
        WriteSpecialChar(kCommentReference);
    }
    if (mainStory->text.count() == 0) {
        // An empty document gets one paragraph, turned into the mark of its one section: the section a
        // host recorded on the empty text, or else one of no properties. Either begins at 0 (a section
        // beginning at the end would be empty, and section positions must ascend). The default
        // properties start at 0, before the mark, so that the pages describe it.
        currentStory = kMainStory;
        if (!mainStory->paragraphs.hasRun()) ApplyParaProps(&kNormalParagraphBlock);
        if (!mainStory->runs.hasRun()) ResetRunProps();
        AddChar(kParagraphEnd);
        mainStory->text.Set(0, kSectionMark);
        if (sections.entries.empty()) sections.entries.push_back({0, &kEmptyPropertyBlock});
        sections.headerFooterType = -1;
    } else if (mainStory->text.Last() != kParagraphEnd) {
        if (mainStory->text.Last() != kCellMark || !EndWithParagraphAfterTable()) noFinalParagraphMark = 1;
    }
    for (SubDocumentStore* s : stories)
        if (s != nullptr) s->TrimTrailingProps();
    annotations.MarkTextEnd();
    sections.closedTo = mainStory->text.count();
    return S_OK;
}

bool DocumentModel::EndWithParagraphAfterTable() {
    // A text that ends with a table (its last row mark, or a cell mark the host wrote) gets the ordinary
    // paragraph that follows every table. The mark the save adds otherwise would take the properties of
    // the paragraph before it, a row end, and so leave the table in a row of no cells.
    const uint32_t previous = SwitchStory(kMainStory);
    ApplyParaProps(&kNormalParagraphBlock);
    const bool added = SUCCEEDED(AddChar(kParagraphEnd));
    currentStory = previous;
    return added;
}

void DocumentModel::AddCleanup(DocumentCleanup release) {
    if (std::find(cleanups_.begin(), cleanups_.end(), release) == cleanups_.end()) cleanups_.push_back(release);
}

void DocumentModel::RunCleanups() {
    // A release registered while these run waits for the next close (at the latest the destructor's).
    std::vector<DocumentCleanup> releases;
    releases.swap(cleanups_);
    for (DocumentCleanup release : releases) release(*this);
}

void DocumentModel::CloseDocument() {
    RunCleanups();
    delete pictureBullets;
    pictureBullets = nullptr;
    FreeRangeTables();
    compressedBlocks.Release();
    sections.entries.clear();
    DeleteStories();
    closed_ = true;
}

SubDocumentStore* DocumentModel::NewStore() {
    auto* store = new SubDocumentStore(&slabs_, &blockPool.numbers);
    store->text.CountInto(&textUnits_);
    return store;
}

}  // namespace txio
