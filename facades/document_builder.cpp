// CTxioDocument: construction, the document-wide tables it hands out (fonts, styles, lists, settings,
// users, metadata) and the views of its stories. The building calls are in the document_builder_*.cpp
// files, one per area: text and formats, stories (headers, notes, comments, frames), fields and
// bookmarks, tables, drawing.
#include "facades/document_builder.h"

#include "facades/sub_document_view.h"

namespace txio {

CTxioDocument::CTxioDocument(DocumentModel* model, Owner* owner)
    : model_(model),
      settings_(&model->dop),
      settingsRo_(&model->dop),
      styleSheet_(&model->styles, &context_),
      fontsFacade_(&model->fonts),
      listsFacade_(&model->lists, &model->pictureBullets),
      commentUsersFacade_(&model->commentUsers),
      revisionUsersFacade_(&model->revisionUsers),
      metas_(model),
      owner_(owner) {
    context_.styles = &model->styles;
    context_.lists = &model->lists;
}

// A view a host held would have held the document: only the document's own holds are left.
CTxioDocument::~CTxioDocument() {
    for (TxioSubDocument*& view : views_) {
        if (view != nullptr) view->Release();
        view = nullptr;
    }
}

ULONG STDMETHODCALLTYPE CTxioDocument::Release() {
    if (owner_ != nullptr) {
        // The owner's own hold is never given up through the interface.
        if (count_ > 1) --count_;
        const ULONG kept = count_ - 1 + holds_;
        if (kept == 0 && owner_->FacadeUnheld()) return 0;  // freed with its owner
        return kept + (owner_->OwnerHeld() ? 1 : 0);
    }
    if (count_ == 0 || count_ == kCountInDestruction) return 0;
    const ULONG left = --count_;
    if (left != 0 || holds_ != 0) return left + holds_;  // the views the host holds keep it
    count_ = kCountInDestruction;
    delete this;
    return 0;
}

bool CTxioDocument::Unhold() {
    if (holds_ == 0) return false;
    --holds_;
    if (owner_ != nullptr) return !Held() && owner_->FacadeUnheld();
    if (holds_ != 0 || count_ != 0) return false;
    count_ = kCountInDestruction;
    delete this;
    return true;
}

TxioSubDocumentType CTxioDocument::get_CurSubdocType() {
    return static_cast<TxioSubDocumentType>(model_->currentStory);
}

// --- Document-wide tables ---

namespace {
template <class I, class F>
HRESULT HandOut(I** prop, F& facade) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = &facade;
    return S_OK;
}
}  // namespace

HRESULT CTxioDocument::get_Fonts(TxioFonts** prop) { return HandOut(prop, fontsFacade_); }
HRESULT CTxioDocument::get_StyleSheet(TxioStyleSheet** prop) { return HandOut(prop, styleSheet_); }
HRESULT CTxioDocument::get_Lists(TxioLists** prop) { return HandOut(prop, listsFacade_); }
HRESULT CTxioDocument::get_Settings(TxioDocumentSettings** prop) { return HandOut(prop, settings_); }
HRESULT CTxioDocument::get_SettingsRo(TxioDocumentSettingsRo** prop) { return HandOut(prop, settingsRo_); }
HRESULT CTxioDocument::get_CommentUsers(TxioUsers** prop) { return HandOut(prop, commentUsersFacade_); }
HRESULT CTxioDocument::get_RevisionUsers(TxioUsers** prop) { return HandOut(prop, revisionUsersFacade_); }
// The metadata facade is handed out whether or not the target's property sets can be opened.
HRESULT CTxioDocument::get_Metas(TxioMetas** prop) {
    HRESULT hr = HandOut(prop, metas_);
    return SUCCEEDED(hr) ? metas_.Attach() : hr;
}

// --- Views of the stories ---

// One view per story type, made on the first request for a story that exists and kept by the document.
HRESULT CTxioDocument::get_SubDocument(TxioSubDocumentType subdoc, TxioSubDocument** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const uint32_t type = static_cast<uint32_t>(subdoc);
    if (type >= kStoryCount || model_->stories[type] == nullptr) return E_FAIL;
    if (views_[type] == nullptr) views_[type] = new CTxioSubDocument(this, type);
    views_[type]->AddRef();
    *prop = views_[type];
    return S_OK;
}

}  // namespace txio
