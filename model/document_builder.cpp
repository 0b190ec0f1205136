#include "model/document_builder.h"

namespace txio {

namespace {
constexpr WCHAR kParagraphMark = 0x0D;
constexpr WCHAR kSectionBreak = 0x0C;
constexpr WCHAR kColumnBreak = 0x0E;
constexpr WCHAR kTextWrappingBreak = 0x0B;

// The property list of one of this library's format objects, or null for a null or foreign object.
const GrpprlWriter* FormatList(IUnknown* format) {
    if (format == nullptr) return nullptr;
    return GetPrivateRecord<GrpprlWriter>(format);
}
}  // namespace

CTxioDocument::CTxioDocument(DocumentModel* model, Ownership ownership)
    : model_(model),
      settings_(&model->dop),
      settingsRo_(&model->dop),
      styleSheet_(&model->styles, &context_),
      fontsFacade_(&model->fonts),
      listsFacade_(&model->lists, &model->pictureBullets),
      ownership_(ownership) {
    context_.styles = &model->styles;
    context_.lists = &model->lists;
}

CTxioDocument::~CTxioDocument() {
    for (TxioSubDocument*& view : views_) {
        if (view != nullptr) view->Release();
        view = nullptr;
    }
}

ULONG STDMETHODCALLTYPE CTxioDocument::Release() {
    if (ownership_ == Ownership::kEmbedded) {
        // The owner's own hold is never given up through the interface.
        if (count_ > 1) --count_;
        return count_;
    }
    return CTxioBase<TxioDocument>::Release();
}

// --- Sections ---

HRESULT CTxioDocument::EndSection(const PropertyBlock* props) {
    DocumentModel& m = *model_;
    SubDocumentStore* main = m.main();
    if (m.closed() || m.currentStory != kMainStory || main == nullptr) return E_ACCESSDENIED;
    SectionTable& sections = m.sections;
    const uint32_t length = main->text.count();
    uint32_t n = length - main->TrailingCommentReferences();
    // Nothing written since the previous section, or since the text was closed by Finalize (which
    // records the whole length, trailing comment references included).
    if (n == sections.closedTo || length == sections.closedTo) return S_FALSE;
    if (n != 0) {
        const WCHAR last = main->text.At(n - 1);
        if (last == kParagraphMark || last == kSectionBreak) {
            // The mark that ended the previous section's last paragraph becomes the section break;
            // trailing comment references stay after it.
            main->text.Set(n - 1, kSectionBreak);
        } else {
            // Any other unit (text, a field mark, a cell end, a picture) is kept: the break is added at
            // the very end, behind trailing comment references, and the new section begins after it.
            const HRESULT hr = m.AddChar(kSectionBreak);
            if (FAILED(hr)) return hr;
            n = main->text.count();
        }
    }
    sections.closedTo = n;
    sections.entries.push_back({n, props});
    sections.headerFooterType = -1;
    return S_OK;
}

HRESULT CTxioDocument::NewNormalSection() { return EndSection(&kEmptyPropertyBlock); }

HRESULT CTxioDocument::NewSection(TxioSectionFormat* format) {
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    return EndSection(CopyPropertyBlock(*list, model_->arena));
}

HRESULT CTxioDocument::SetCurrentSectionFormat(TxioSectionFormat* format) {
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed() || model_->sections.entries.empty()) return E_ACCESSDENIED;
    model_->sections.entries.back().props = CopyPropertyBlock(*list, model_->arena);
    return S_OK;
}

// --- Paragraphs ---

HRESULT CTxioDocument::NewNormalParagraph() {
    if (model_->closed()) return E_ACCESSDENIED;
    model_->ApplyParaProps(&kNormalParagraphBlock);
    return S_OK;
}

HRESULT CTxioDocument::NewParagraph(TxioParagraphFormat* format) {
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    model_->ApplyParaFormat(*list);
    return S_OK;
}

HRESULT CTxioDocument::SetCurrentParagraphFormat(TxioParagraphFormat* format) {
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    SubDocumentStore* story = model_->current();
    if (story == nullptr) return E_FAIL;
    return story->ReplaceLastParaProps(CopyParagraphBlockWith(*list, story->frame, model_->arena));
}

// --- Character runs ---

HRESULT CTxioDocument::NewNormalSpan() {
    if (model_->closed()) return E_ACCESSDENIED;
    model_->ResetRunProps();
    return S_OK;
}

HRESULT CTxioDocument::NewSpan(TxioSpanFormat* format) {
    if (format == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return S_OK;  // an object of another implementation changes nothing
    model_->ApplyRunProps(list);
    return S_OK;
}

HRESULT CTxioDocument::SetCurrentSpanFormat(TxioSpanFormat* format) {
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const PropertyBlock* block = CopyPropertyBlock(*list, model_->arena);
    SubDocumentStore* story = model_->current();
    if (story == nullptr) return E_FAIL;
    return story->ReplaceLastRunProps(block);
}

// --- Text ---

HRESULT CTxioDocument::AddText(const WCHAR* text, UINT count) {
    if (text == nullptr && count != 0) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    return model_->AddText(text, count);
}

HRESULT CTxioDocument::AddChar(WCHAR wch) {
    if (model_->closed()) return E_ACCESSDENIED;
    return model_->AddChar(wch);
}

HRESULT CTxioDocument::get_CharacterPosition(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(model_->CharacterPosition());
    return S_OK;
}

HRESULT CTxioDocument::InsertBreak(TxioBreakType breaktype) {
    if (model_->closed()) return E_ACCESSDENIED;
    WCHAR unit = 0;
    switch (breaktype) {
        case txioPageBreak: unit = kSectionBreak; break;
        case txioColumnBreak: unit = kColumnBreak; break;
        case txioTextWrappingBreak: unit = kTextWrappingBreak; break;
        default: break;
    }
    // A break refused at the text limit leaves the character properties as they were.
    if (unit != 0 && model_->current() != nullptr) {
        const HRESULT room = model_->CheckTextRoom(1);
        if (FAILED(room)) return room;
    }
    // Through the object's own table, so that the break always starts a run without properties.
    this->NewNormalSpan();
    return unit != 0 ? this->AddChar(unit) : S_OK;
}

// --- Document-wide facades ---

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
// Attaching the metadata facade to the target storage comes with the metadata code.
HRESULT CTxioDocument::get_Metas(TxioMetas** prop) { return HandOut(prop, metas_); }

// --- Other methods ---

TxioSubDocumentType CTxioDocument::get_CurSubdocType() {
    return static_cast<TxioSubDocumentType>(model_->currentStory);
}

HRESULT CTxioDocument::Finalize() {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    if (m.main() == nullptr) return S_OK;  // nothing opened yet: nothing to close
    for (SubDocumentStore* story : m.stories)
        if (story != nullptr) story->TrimTrailingProps();
    m.annotations.MarkTextEnd();
    m.sections.closedTo = m.main()->text.count();
    return S_OK;
}

HRESULT CTxioDocument::Unfinalize() { return E_NOTIMPL; }

// --- Methods of the stories, fields, tables, frames, drawings and views, built with their own code ---

HRESULT CTxioDocument::EnterHeaderFooter(TxioHeaderFooterType) { return E_NOTIMPL; }
HRESULT CTxioDocument::LeaveHeaderFooter() { return E_NOTIMPL; }
HRESULT CTxioDocument::EnterFootnote(LONG) { return E_NOTIMPL; }
HRESULT CTxioDocument::LeaveFootnote() { return E_NOTIMPL; }
HRESULT CTxioDocument::EnterEndnote(LONG) { return E_NOTIMPL; }
HRESULT CTxioDocument::LeaveEndnote() { return E_NOTIMPL; }
HRESULT CTxioDocument::AddFndEndMark() { return E_NOTIMPL; }
HRESULT CTxioDocument::AddInlinePicture(LONG, LONG, DgioShape**) { return E_NOTIMPL; }
HRESULT CTxioDocument::AddInlineShape(LONG, LONG, LONG, DgioShape**) { return E_NOTIMPL; }
HRESULT CTxioDocument::AddShape(LONG, DgioShape**) { return E_NOTIMPL; }
HRESULT CTxioDocument::EnterTextBox(DgioShape*) { return E_NOTIMPL; }
HRESULT CTxioDocument::LeaveTextBox() { return E_NOTIMPL; }
HRESULT CTxioDocument::get_BlipStore(DgioBlipStore**) { return E_NOTIMPL; }
HRESULT CTxioDocument::NewBookmark(LPCWSTR, LONG, LONG, TxioBookmark**) { return E_NOTIMPL; }
#ifndef TXIO_INPROC_SERVER
HRESULT CTxioDocument::NewProtRange(LPCWSTR, LONG, LONG, const TxioProtrangeAttr*, TxioProtRange**) {
    return E_NOTIMPL;
}
#endif
HRESULT CTxioDocument::MarkFieldBegin(TxioFieldType, LONG) { return E_NOTIMPL; }
HRESULT CTxioDocument::GetCurrentFieldType(TxioFieldType*) { return E_NOTIMPL; }
HRESULT CTxioDocument::SetCurrentFieldType(TxioFieldType) { return E_NOTIMPL; }
HRESULT CTxioDocument::MarkFieldSeparator() { return E_NOTIMPL; }
HRESULT CTxioDocument::MarkFieldEnd() { return E_NOTIMPL; }
HRESULT CTxioDocument::StartTable(TxioTablePosition*, LONG) { return E_NOTIMPL; }
HRESULT CTxioDocument::NewRow(TxioRowFormat*) { return E_NOTIMPL; }
HRESULT CTxioDocument::NewCell(TxioCellFormat*, const TxioDiagonal*, UINT) { return E_NOTIMPL; }
HRESULT CTxioDocument::NewDiagonal() { return E_NOTIMPL; }
HRESULT CTxioDocument::EndTable() { return E_NOTIMPL; }
HRESULT CTxioDocument::EnterFrame(TxioFrameFormat*) { return E_NOTIMPL; }
HRESULT CTxioDocument::LeaveFrame() { return E_NOTIMPL; }
HRESULT CTxioDocument::NewPictureBullet(DgioBlip*, TxioPictureBullet**) { return E_NOTIMPL; }
HRESULT CTxioDocument::EnterAnnotation(LONG, DATE, UINT) { return E_NOTIMPL; }
HRESULT CTxioDocument::LeaveAnnotation() { return E_NOTIMPL; }
HRESULT CTxioDocument::get_SubDocument(TxioSubDocumentType, TxioSubDocument**) { return E_NOTIMPL; }
HRESULT CTxioDocument::get_TableLayer(LONG*) { return E_NOTIMPL; }

}  // namespace txio
