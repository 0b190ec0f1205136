#include "model/styles/style_table.h"

#include <cstring>

#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"
#include "model/grpprl_writer.h"

namespace txio {

namespace {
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

// The length of a style name's primary name: the units before the first comma.
uint32_t PrimaryNameLength(const WCHAR* units, uint32_t count) {
    uint32_t n = 0;
    while (n < count && units[n] != u',') ++n;
    return n;
}
}  // namespace

struct StyleTable::ResetGuard {
    StyleTable* table;
};

StyleUpxLists UpxListsOf(const StyleRecord& s) {
    switch (s.stk()) {
        case kStkParagraph: return {{s.papx, s.chpx, nullptr}, 2};
        case kStkCharacter: return {{s.chpx, nullptr, nullptr}, 1};
        case kStkTable: return {{s.tapx, s.papx, s.chpx}, 3};
        case kStkList: return {{s.papx, nullptr, nullptr}, 1};
        default: return {{nullptr, nullptr, nullptr}, 0};
    }
}

uint32_t StyleRevisionSize(const StyleRecord& s) {
    const StyleRecord& prior = *s.priorDefinition;
    uint32_t n = 10;
    if (s.stk() == kStkParagraph) n += UpxSize(prior.papx);
    if (s.stk() == kStkParagraph || s.stk() == kStkCharacter) n += UpxSize(prior.chpx);
    return n;
}

uint32_t StyleEntrySize(const StyleRecord& s) {
    uint32_t n = stdf::kSize + 2 + s.name->cb + 2;
    const StyleUpxLists lists = UpxListsOf(s);
    for (unsigned i = 0; i < lists.count; ++i) n += UpxSize(lists.lists[i]);
    if (s.priorDefinition != nullptr) n += StyleRevisionSize(s);
    return n;
}

bool StyleEntryFitsWith(const StyleRecord& style, StyleListKind kind, uint32_t cb) {
    if (cb > kMaxStyleEntrySize) return false;  // and the sum below cannot overflow
    // Only the count of a block is measured, so a bare header stands for the list to come.
    const PropertyBlock probe = {kUnnumbered, cb, {0, 0, 0, 0}};
    StyleRecord s = style;
    switch (kind) {
        case StyleListKind::kParagraph: s.papx = &probe; break;
        case StyleListKind::kCharacter: s.chpx = &probe; break;
        case StyleListKind::kTable: s.tapx = &probe; break;
    }
    return StyleEntrySize(s) <= kMaxStyleEntrySize;
}

void InitStyleRecord(StyleRecord& r, uint16_t sti, const ArenaString* name, uint16_t stk) {
    std::memset(r.stdf, 0, sizeof r.stdf);
    r.Set(stdf::kSti, sti);
    r.Set(stdf::kFInvalHeight, 1);
    r.Set(stdf::kFHasUpe, 1);
    r.Set(stdf::kStk, stk);
    r.Set(stdf::kIstdBase, kIstdNil);
    r.Set(stdf::kCupx, CupxOfStyleType(stk));
    r.name = name;
    r.papx = &kEmptyPropertyBlock;
    r.chpx = &kEmptyPropertyBlock;
    r.tapx = &kEmptyPropertyBlock;
    r.priorDefinition = nullptr;
}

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
    w.AddSprm(sprmPJc80, 3);
    normal.record->papx = CopyPropertyBlock(w, model->arena);
    w.Clear();
    w.AddSprm(sprmCHps, 21);
    w.AddSprm(sprmCHpsKern, 2);
    w.AddSprm(sprmCRgFtc1, 1);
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
    table->primaryNames_.clear();
    table->guard_ = nullptr;
    table->records_.End();
}

HRESULT StyleTable::PlaceFor(uint16_t sti, const WCHAR* name, uint32_t units, uint16_t stk, int32_t* slot) const {
    *slot = FixedSlotOf(sti);
    if (*slot < 0 && styles.size() >= kMaxStyleSlots) return TXIO_E_LIMIT;
    // The entry of a new style: its name and the empty lists of its type.
    const uint32_t nameBytes = 2 * units;
    const ArenaString measured = {nameBytes, {0, 0, 0, 0}};
    StyleRecord s{};
    s.Set(stdf::kStk, stk);
    s.name = &measured;
    s.papx = s.chpx = s.tapx = &kEmptyPropertyBlock;
    s.priorDefinition = nullptr;
    if (nameBytes > kMaxStyleEntrySize || StyleEntrySize(s) > kMaxStyleEntrySize) return TXIO_E_LIMIT;
    // Readers look styles up by name: each has one, and no other style has it.
    const uint32_t primary = PrimaryNameLength(name, units);
    if (primary == 0) return E_INVALIDARG;
    const auto taken = primaryNames_.find(std::u16string(name, primary));
    if (taken != primaryNames_.end() && taken->second != *slot) return E_INVALIDARG;
    return S_OK;
}

std::u16string StyleTable::PrimaryName(const StyleRecord& style) {
    const ArenaString& name = *style.name;
    return std::u16string(name.units(), PrimaryNameLength(name.units(), name.length()));
}

HRESULT StyleTable::AddStyle(uint16_t sti, const ArenaString* name, uint16_t stk, StyleRef* out) {
    int32_t istd = -1;
    const HRESULT hr = PlaceFor(sti, name->units(), name->length(), stk, &istd);
    if (FAILED(hr)) return hr;
    if (guard_ == nullptr) WatchArena();
    auto* r = model->arena.New<StyleRecord>();
    InitStyleRecord(*r, sti, name, stk);

    if (istd >= 0) {
        const StyleRecord* replaced = styles[static_cast<size_t>(istd)];
        if (replaced != nullptr) primaryNames_.erase(PrimaryName(*replaced));
        styles[static_cast<size_t>(istd)] = r;
    } else {
        istd = static_cast<int32_t>(styles.size());
        styles.push_back(r);
    }
    primaryNames_[PrimaryName(*r)] = istd;
    r->SetIstdNext(static_cast<uint16_t>(istd));
    if (out != nullptr) *out = StyleRef{r, model, istd};
    return S_OK;
}

HRESULT StyleTable::AddStyleByName(uint16_t sti, const WCHAR* name, uint16_t stk, StyleRef* out) {
    if (name == nullptr) name = u"";
    // Measured first, so that a refused style leaves no copy of its name behind.
    size_t n = 0;
    while (name[n] != 0 && n <= kMaxStyleEntrySize) ++n;
    int32_t slot = -1;
    const HRESULT hr = PlaceFor(sti, name, static_cast<uint32_t>(n), stk, &slot);
    if (FAILED(hr)) return hr;
    return AddStyle(sti, ArenaCopyString(model->arena, name, static_cast<uint32_t>(n)), stk, out);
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
