#include "model/styles/style_table.h"

#include <cstring>

#include "model/document_model.h"
#include "model/grpprl_writer.h"

namespace txio {

namespace {
constexpr uint16_t kSprmPJc80 = 0x2403;
constexpr uint16_t kSprmCHps = 0x4A43;
constexpr uint16_t kSprmCHpsKern = 0x484B;
constexpr uint16_t kSprmCRgFtc1 = 0x4A50;

constexpr WCHAR kNormalName[] = u"Normal";

// The fixed slot of a built-in style, or -1 for a style that is appended.
int32_t FixedSlotOf(uint16_t sti) {
    if (sti <= 9) return sti;
    switch (sti) {
        case 65: return 10;   // Default Paragraph Font
        case 105: return 11;  // Normal Table
        case 107: return 12;  // No List
        default: return -1;
    }
}
}  // namespace

struct StyleTable::ResetGuard {
    StyleTable* table;
};

uint16_t CupxOfStyleType(uint16_t stk) {
    switch (stk) {
        case kStkParagraph: return 2;
        case kStkCharacter: return 1;
        case kStkTable: return 3;
        case kStkList: return 1;
        default: return 0;
    }
}

StyleTable::StyleTable(DocumentModel& owner) : model(&owner) {
    styles.reserve(32);
    styles.resize(kFixedSlots, nullptr);
    StyleRef normal;
    AddStyleByName(0, kNormalName, kStkParagraph, &normal);

    // Normal: style index 0, justified; 10.5 points, kerning from 1 point, East Asian font 1.
    GrpprlWriter w;
    w.AppendIstd(0);
    w.AddSprm(kSprmPJc80, 3);
    normal.record->papx = CopyPropertyBlock(w, model->arena);
    w.Clear();
    w.AddSprm(kSprmCHps, 21);
    w.AddSprm(kSprmCHpsKern, 2);
    w.AddSprm(kSprmCRgFtc1, 1);
    normal.record->chpx = CopyPropertyBlock(w, model->arena);
}

StyleTable::~StyleTable() {
    if (guard_ != nullptr) guard_->table = nullptr;
}

void StyleTable::WatchArena() {
    void* p = model->arena.AllocateWithCleanup(sizeof(ResetGuard), &StyleTable::OnArenaReset);
    guard_ = ::new (p) ResetGuard{this};
}

void StyleTable::OnArenaReset(void* p) {
    StyleTable* table = static_cast<ResetGuard*>(p)->table;
    if (table == nullptr) return;
    table->styles.assign(kFixedSlots, nullptr);
    table->guard_ = nullptr;
    ++table->generation_;
}

HRESULT StyleTable::AddStyle(uint16_t sti, const ArenaString* name, uint16_t stk, StyleRef* out) {
    if (guard_ == nullptr) WatchArena();
    auto* r = model->arena.New<StyleRecord>();
    std::memset(r->stdf, 0, sizeof r->stdf);
    r->SetWord(stdf::kStiWord, static_cast<uint16_t>((sti & 0x0FFF) | stdf::kInvalHeight | stdf::kHasUpe));
    r->SetWord(stdf::kStkWord, static_cast<uint16_t>((stk & 0x000F) | (kIstdNil << 4)));
    r->SetWord(stdf::kCupxWord, CupxOfStyleType(stk));
    r->name = name;
    r->papx = &kEmptyPropertyBlock;
    r->chpx = &kEmptyPropertyBlock;
    r->tapx = &kEmptyPropertyBlock;
    r->priorDefinition = nullptr;

    int32_t istd = FixedSlotOf(sti);
    if (istd >= 0) {
        styles[static_cast<size_t>(istd)] = r;
    } else {
        istd = static_cast<int32_t>(styles.size());
        styles.push_back(r);
    }
    r->SetIstdNext(static_cast<uint16_t>(istd));
    if (out != nullptr) *out = StyleRef{r, model, istd};
    return S_OK;
}

HRESULT StyleTable::AddStyleByName(uint16_t sti, const WCHAR* name, uint16_t stk, StyleRef* out) {
    const ArenaString* block = ArenaCopyString(model->arena, name != nullptr ? name : u"");
    return AddStyle(sti, block, stk, out);
}

HRESULT StyleTable::FindStyleByName(const WCHAR* name, StyleRef* out) const {
    if (name == nullptr) name = u"";
    uint32_t n = 0;
    while (name[n] != 0) ++n;
    for (size_t i = 0; i < styles.size(); ++i) {
        StyleRecord* r = styles[i];
        if (r == nullptr || r->name->cb != 2 * n) continue;
        if (n != 0 && std::memcmp(r->name->units(), name, 2 * n) != 0) continue;
        if (out != nullptr) *out = StyleRef{r, model, static_cast<int32_t>(i)};
        return S_OK;
    }
    return S_FALSE;
}

HRESULT StyleTable::GetStyle(int32_t istd, StyleRef* out) const {
    if (static_cast<uint32_t>(istd) >= styles.size()) return TXIO_E_LIMIT;
    StyleRecord* r = styles[static_cast<size_t>(istd)];
    if (r == nullptr) return E_ACCESSDENIED;
    if (out != nullptr) *out = StyleRef{r, model, istd};
    return S_OK;
}

const PropertyBlock* StyleTable::StyleChpx(int32_t istd) const {
    StyleRef ref;
    return GetStyle(istd, &ref) == S_OK ? ref.record->chpx : nullptr;
}

const PropertyBlock* StyleTable::StylePapx(int32_t istd) const {
    StyleRef ref;
    return GetStyle(istd, &ref) == S_OK ? ref.record->papx : nullptr;
}

}  // namespace txio
