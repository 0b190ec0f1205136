#include "facades/sub_document_view.h"

#include <algorithm>

#include "facades/document_builder.h"
#include "facades/mark_collections.h"
#include "facades/run_collections.h"
#include "facades/section_collection.h"
#include "facades/table_collection.h"
#include "model/sub_document_store.h"

namespace txio {

LONG RunIndexAt(const RunTable& table, uint32_t cp) {
    const auto& positions = table.positions();
    const LONG runs = LONG(table.runCount());
    // The first position not below cp, as unsigned numbers (the open end of a new table is the largest).
    const LONG idx = LONG(std::lower_bound(positions.begin(), positions.end(), cp) - positions.begin());
    if (idx >= runs) return runs - 1;
    return positions[size_t(idx)] == cp ? idx : idx - 1;
}

CTxioSubDocument::CTxioSubDocument(CTxioDocument* document, uint32_t type)
    : document_(document), model_(document->model()), type_(type), context_(&document->context()) {}

ULONG STDMETHODCALLTYPE CTxioSubDocument::AddRef() {
    const ULONG n = ++count_;
    if (n == 2) document_->Hold();
    return n;
}

ULONG STDMETHODCALLTYPE CTxioSubDocument::Release() {
    if (count_ == 0 || count_ == kCountInDestruction) return 0;
    const ULONG left = --count_;
    if (left == 1) {
        // Last: the document, and the writer it lives in, may go with this hold, and this view with them.
        if (document_->Unhold()) return 0;
    } else if (left == 0) {
        count_ = kCountInDestruction;
        delete this;
    }
    return left;
}

uint32_t CTxioSubDocument::length() const {
    const SubDocumentStore* s = store();
    return s != nullptr ? s->text.count() : 0;
}

LONG CTxioSubDocument::get_SpanIndex(LONG cp) {
    const SubDocumentStore* s = store();
    if (s == nullptr || cp < 0) return -1;
    return RunIndexAt(s->runs, uint32_t(cp));
}

LONG CTxioSubDocument::get_ParaIndex(LONG cp) {
    const SubDocumentStore* s = store();
    if (s == nullptr || cp < 0) return -1;
    return RunIndexAt(s->paragraphs, uint32_t(cp));
}

HRESULT CTxioSubDocument::get_SubDocmentType(TxioSubDocumentType* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<TxioSubDocumentType>(type_);
    return S_OK;
}

HRESULT CTxioSubDocument::get_Char(LONG cp, WCHAR* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (cp < 0 || uint32_t(cp) >= length()) return E_ACCESSDENIED;
    *prop = store()->text.At(uint32_t(cp));
    return S_OK;
}

// The number of units copied is the result: 0 (S_OK) when nothing is copied.
HRESULT CTxioSubDocument::get_text(LONG cp, LONG cch, WCHAR* text) {
    if (cch < 0) return E_INVALIDARG;
    const uint32_t n = length();
    if (uint32_t(cp) >= n) return 0;
    const uint32_t copied = std::min(uint32_t(cch), n - uint32_t(cp));
    if (copied == 0) return 0;
    if (text == nullptr) return E_INVALIDARG;
    store()->text.CopyOut(uint32_t(cp), copied, text);
    return HRESULT(copied);
}

HRESULT CTxioSubDocument::get_count(UINT* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = length();
    return S_OK;
}

// The collections of the story. Each is a new object over the stories that exist now; a collection the
// story has no table for is refused with E_FAIL.

HRESULT CTxioSubDocument::get_Sections(TxioSections** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (type_ != kMainStory) return E_FAIL;
    *prop = new CTxioSections(model_);
    return S_OK;
}

HRESULT CTxioSubDocument::get_Paragraphs(TxioParagraphs** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const SubDocumentStore* s = store();
    *prop = new CTxioParagraphs(s != nullptr ? &s->paragraphs : nullptr, length(), model_->StoriesToken(), context_);
    return S_OK;
}

HRESULT CTxioSubDocument::get_Spans(TxioSpans** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const SubDocumentStore* s = store();
    *prop = new CTxioSpans(s != nullptr ? &s->runs : nullptr, length(), model_->StoriesToken());
    return S_OK;
}

namespace {
// Whether the story has ranges in the table (its list of them exists once one was made).
bool HasRanges(const BookmarkTable* table, uint32_t type) { return table != nullptr && !table->byStory[type].empty(); }
}  // namespace

HRESULT CTxioSubDocument::get_Bookmarks(TxioBookmarks** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!HasRanges(model_->bookmarks, type_)) {
        *prop = nullptr;
        return E_FAIL;
    }
    *prop = new CTxioBookmarks(model_, type_);
    return S_OK;
}

#ifndef TXIO_INPROC_SERVER
HRESULT CTxioSubDocument::get_ProtRanges(TxioProtRanges** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!HasRanges(model_->protRanges, type_)) return E_FAIL;
    *prop = new CTxioProtRanges(model_, type_);
    return S_OK;
}
#endif

HRESULT CTxioSubDocument::get_Annotations(TxioAnnotations** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (type_ != kMainStory) return E_FAIL;
    *prop = new CTxioAnnotations(model_);
    return S_OK;
}

namespace {
uint32_t StoryLength(const DocumentModel& model, uint32_t type) {
    const SubDocumentStore* s = model.stories[type];
    return s != nullptr ? s->text.count() : 0;
}
}  // namespace

HRESULT CTxioSubDocument::get_Footnotes(TxioFootnotes** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (type_ != kMainStory) return E_FAIL;
    *prop = new CTxioFootnotes(model_, StoryLength(*model_, kFootnoteStory));
    return S_OK;
}

HRESULT CTxioSubDocument::get_Endnotes(TxioEndnotes** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (type_ != kMainStory) return E_FAIL;
    *prop = new CTxioEndnotes(model_, StoryLength(*model_, kEndnoteStory));
    return S_OK;
}

HRESULT CTxioSubDocument::get_Fields(TxioFieldMarks** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (model_->fields[type_] == nullptr) return E_FAIL;
    *prop = new CTxioFieldMarks(model_, type_);
    return S_OK;
}

// The floating shapes of the main story and of the headers and footers, and the inline shapes: the
// drawing layer makes them. Without it the story has no drawing and the document no inline shape.
HRESULT CTxioSubDocument::get_Drawings(TxioDrawings** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) return E_FAIL;
    return drawing->getDrawings(*model_, type_, prop);
}

HRESULT CTxioSubDocument::get_EmbShapes(TxioEmbShapes** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr) {
        *prop = nullptr;
        return E_FAIL;
    }
    return drawing->getEmbShapes(*model_, type_, prop);
}

// A scan copies the tables: later changes of the story do not show in a collection a host already has.
// A call finds the story as the last scan read it, and gives that collection again, or scans anew. The
// collection follows the stories' life, so after the save it reads as empty.
HRESULT CTxioSubDocument::get_Tables(TxioTables** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const SubDocumentStore* story = store();
    const uint64_t input = CTxioTables::ScanInputDigest(story);
    // Once the stories are gone the collection held reads as empty, as a new one over no story would.
    if (tables_.get() == nullptr || (story != nullptr && input != tablesInput_)) {
        tables_.attach(new CTxioTables(story, model_->StoriesToken()));
        tablesInput_ = input;
    }
    tables_.get()->AddRef();
    *prop = tables_.get();
    return S_OK;
}

}  // namespace txio
