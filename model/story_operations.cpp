// The operations of the builder on the current story: text, property runs at the current end, and the
// special characters with their own one-character runs.
#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"

namespace txio {

namespace {
void AppendBlock(GrpprlWriter& w, const PropertyBlock* block) {
    if (block != nullptr && block->cb != 0) w.AppendBytes(block->bytes(), block->cb);
}
}  // namespace

bool DocumentModel::NoRoomForSpecialChar() const { return current() != nullptr && FAILED(CheckTextRoom(1)); }

uint32_t DocumentModel::SwitchStory(uint32_t type) {
    const uint32_t previous = currentStory;
    currentStory = type;
    if (type < kStoryCount && stories[type] == nullptr) stories[type] = NewStore();
    return previous;
}

HRESULT DocumentModel::AddChar(uint32_t value) {
    SubDocumentStore* s = current();
    if (s == nullptr) return S_OK;
    const HRESULT room = CheckTextRoom(1);
    if (FAILED(room)) return room;
    s->text.Append(static_cast<WCHAR>(value & 0xFFFF));
    return S_OK;
}

HRESULT DocumentModel::AddCharIfNew(WCHAR unit) {
    SubDocumentStore* s = current();
    if (s == nullptr) return S_OK;
    if (s->text.count() != 0 && s->text.Last() == unit) return S_OK;
    return AddChar(unit);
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

void DocumentModel::ApplyParaFormat(const GrpprlWriter& writer) {
    // A paragraph block always starts with its style index; a list without one means style 0.
    SetParaProps(blockPool.InternParagraphList(writer, FrameProps(), arena));
}

void DocumentModel::ApplyParaProps(const PropertyBlock* block) {
    SetParaProps(blockPool.InternJoined(block, FrameProps(), arena));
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

HRESULT DocumentModel::WriteSpecialChar(WCHAR unit) {
    // The room is checked first, so that a refused character leaves no run behind.
    if (NoRoomForSpecialChar()) return TXIO_E_LIMIT;
    const PropertyBlock* cur = CurrentRunProps();
    GrpprlWriter w;
    AppendBlock(w, cur);
    w.AddSprm(sprmCFSpec, 1);
    ApplyRunProps(&w);
    AddChar(unit);
    RestoreRunProps(cur != nullptr ? cur : &kEmptyPropertyBlock);
    return S_OK;
}

const PropertyBlock* DocumentModel::WriteSpecialCharWithProps(WCHAR unit, const PropertyBlock* extra) {
    if (NoRoomForSpecialChar()) return nullptr;
    const PropertyBlock* cur = CurrentRunProps();
    GrpprlWriter w;
    AppendBlock(w, extra);
    w.AddSprm(sprmCFSpec, 1);
    AppendBlock(w, cur);
    const PropertyBlock* applied = ApplyRunProps(&w);
    AddChar(unit);
    RestoreRunProps(cur != nullptr ? cur : &kEmptyPropertyBlock);
    return applied;
}

const PropertyBlock* DocumentModel::WritePictureChar(uint32_t location) {
    if (NoRoomForSpecialChar()) return nullptr;
    const PropertyBlock* cur = CurrentRunProps();
    GrpprlWriter w;
    // sprmCPicLocation first, so that its operand lies at byte 6 of the block for the save to patch.
    w.AddSprm(sprmCPicLocation, location);
    w.AddSprm(sprmCFSpec, 1);
    AppendBlock(w, cur);
    const PropertyBlock* applied = ApplyRunProps(&w);
    AddChar(0x01);
    RestoreRunProps(cur != nullptr ? cur : &kEmptyPropertyBlock);
    return applied;
}

}  // namespace txio
