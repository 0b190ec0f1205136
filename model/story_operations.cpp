// The operations of the builder on the current story: text, property runs at the current end, and the
// special characters with their own one-character runs.
#include "model/document_model.h"

namespace txio {

namespace {
constexpr uint16_t kSprmCFSpec = 0x0855;
constexpr uint16_t kSprmCPicLocation = 0x6A03;

void AppendBlock(GrpprlWriter& w, const PropertyBlock* block) {
    if (block != nullptr && block->cb != 0) w.AppendBytes(block->bytes(), block->cb);
}
}  // namespace

uint32_t DocumentModel::SwitchStory(uint32_t type) {
    const uint32_t previous = currentStory;
    currentStory = type;
    if (type < kStoryCount && stories[type] == nullptr) stories[type] = new SubDocumentStore();
    return previous;
}

void DocumentModel::AddText(const WCHAR* units, uint32_t n) {
    if (SubDocumentStore* s = current()) s->text.AppendUnits(units, n);
}

void DocumentModel::AddChar(uint32_t value) {
    if (SubDocumentStore* s = current()) s->text.Append(static_cast<WCHAR>(value & 0xFFFF));
}

void DocumentModel::AddCharIfNew(WCHAR unit) {
    SubDocumentStore* s = current();
    if (s == nullptr) return;
    if (s->text.count() != 0 && s->text.Last() == unit) return;
    s->text.Append(unit);
}

uint32_t DocumentModel::CharacterPosition() const {
    const SubDocumentStore* s = current();
    return s == nullptr ? 0 : s->text.count();
}

void DocumentModel::SetFrameProps(const PropertyBlock* block) {
    if (SubDocumentStore* s = current()) s->frame = block;
}

const PropertyBlock* DocumentModel::FrameProps() const {
    const SubDocumentStore* s = current();
    return s == nullptr ? nullptr : s->frame;
}

const PropertyBlock* DocumentModel::CurrentRunProps() const {
    const SubDocumentStore* s = current();
    return s == nullptr ? nullptr : s->LastRunProps();
}

const PropertyBlock* DocumentModel::ApplyRunProps(const GrpprlWriter* writer) {
    if (writer == nullptr) return &kEmptyPropertyBlock;
    const PropertyBlock* block = CopyPropertyBlock(*writer, arena);
    if (SubDocumentStore* s = current()) s->SetRunProps(block);
    return block;
}

void DocumentModel::ResetRunProps() {
    if (SubDocumentStore* s = current()) s->SetRunProps(&kEmptyPropertyBlock);
}

void DocumentModel::RestoreRunProps(const PropertyBlock* block) {
    if (SubDocumentStore* s = current()) s->SetRunProps(block);
}

void DocumentModel::ApplyParaFormat(const GrpprlWriter& writer) {
    // A paragraph block always starts with its style index; a list without one means style 0.
    SetParaProps(CopyParagraphBlockWith(writer, FrameProps(), arena));
}

void DocumentModel::ApplyParaProps(const PropertyBlock* block) {
    SetParaProps(AppendPropertyBlock(block, FrameProps(), arena));
}

HRESULT DocumentModel::SetParaProps(const PropertyBlock* block) {
    SubDocumentStore* s = current();
    if (s == nullptr) return S_OK;
    if (currentStory != kMainStory) {
        s->SetParaProps(block);
    } else {
        s->SetMainParaProps(block, sections.LastSectionStart());
    }
    return S_OK;
}

void DocumentModel::WriteSpecialChar(WCHAR unit) {
    const PropertyBlock* cur = CurrentRunProps();
    GrpprlWriter w;
    AppendBlock(w, cur);
    w.AddSprm(kSprmCFSpec, 1);
    ApplyRunProps(&w);
    AddChar(unit);
    RestoreRunProps(cur != nullptr ? cur : &kEmptyPropertyBlock);
}

const PropertyBlock* DocumentModel::WriteSpecialCharWithProps(WCHAR unit, const PropertyBlock* extra) {
    const PropertyBlock* cur = CurrentRunProps();
    GrpprlWriter w;
    AppendBlock(w, extra);
    w.AddSprm(kSprmCFSpec, 1);
    AppendBlock(w, cur);
    const PropertyBlock* applied = ApplyRunProps(&w);
    AddChar(unit);
    RestoreRunProps(cur != nullptr ? cur : &kEmptyPropertyBlock);
    return applied;
}

const PropertyBlock* DocumentModel::WritePictureChar(uint32_t location) {
    const PropertyBlock* cur = CurrentRunProps();
    GrpprlWriter w;
    // sprmCPicLocation first, so that its operand lies at byte 6 of the block for the save to patch.
    w.AddSprm(kSprmCPicLocation, location);
    w.AddSprm(kSprmCFSpec, 1);
    AppendBlock(w, cur);
    const PropertyBlock* applied = ApplyRunProps(&w);
    AddChar(0x01);
    RestoreRunProps(cur != nullptr ? cur : &kEmptyPropertyBlock);
    return applied;
}

}  // namespace txio
