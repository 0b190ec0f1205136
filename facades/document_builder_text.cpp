// CTxioDocument: text and its formats. Sections (main story only), paragraph and character formats,
// text, breaks and Finalize, each an operation on the model's current story.
#include "facades/document_builder.h"
#include "facades/format/txio_format.h"
#include "model/table_writer.h"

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
    return story->ReplaceLastParaProps(model_->blockPool.InternParagraphList(*list, story->frame, model_->arena));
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
    const GrpprlWriter* list = OwnSpanFormatList(format);
    if (list == nullptr) list = FormatList(format);
    if (list == nullptr) return S_OK;  // an object of another implementation changes nothing
    model_->ApplyRunProps(list);
    return S_OK;
}

HRESULT CTxioDocument::SetCurrentSpanFormat(TxioSpanFormat* format) {
    const GrpprlWriter* list = FormatList(format);
    if (list == nullptr) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    const PropertyBlock* block = model_->blockPool.InternList(*list, model_->arena);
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

// --- Finalize ---

HRESULT CTxioDocument::Finalize() {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    if (m.main() == nullptr) return S_OK;  // nothing opened yet: nothing to close
    // A table still open ends here, before the stories are trimmed: its last marks and their paragraph
    // runs belong inside the closed text, not behind it.
    CloseOpenTables(m);
    for (SubDocumentStore* story : m.stories)
        if (story != nullptr) story->TrimTrailingProps();
    m.annotations.MarkTextEnd();
    m.sections.closedTo = m.main()->text.count();
    return S_OK;
}

// Not offered: Finalize leaves the document open to further building, so there is nothing to undo.
HRESULT CTxioDocument::Unfinalize() { return E_NOTIMPL; }

}  // namespace txio
