#include "model/lists/list_table.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/document_model.h"
#include "txioapi/txio_types.h"

namespace txio {

namespace {
const ArenaString kEmptyName = {0, {0, 0, 0, 0}};
}

void LevelRecord::InitDefault() {
    std::memset(this, 0, sizeof *this);
    SetStartAt(1);
    linkedStyle = kNoLinkedStyle;
}

DocumentArena& ListTable::arena() { return model->arena; }

void ListTable::WatchArena() {
    if (watching_) return;
    void* p = arena().AllocateWithCleanup(sizeof(ListTable*), [](void* q) {
        ListTable* table = *static_cast<ListTable**>(q);
        table->lists.clear();
        table->overrides.clear();
        table->watching_ = false;
        table->records_.End();
    });
    *static_cast<ListTable**>(p) = this;
    watching_ = true;
}

ListRecord* ListTable::NewList(uint32_t nLevels) {
    WatchArena();
    void* p = arena().Allocate(sizeof(ListRecord) + nLevels * sizeof(LevelRecord));
    ListRecord* list = static_cast<ListRecord*>(p);
    list->index = static_cast<uint32_t>(lists.size());
    list->levelCount = static_cast<uint16_t>(nLevels);
    list->hasOverride = 0;
    list->name = &kEmptyName;
    list->model = model;
    list->allocatedLevels = nLevels;
    for (uint32_t i = 0; i < nLevels; ++i) list->levels()[i].InitDefault();
    lists.push_back(list);
    return list;
}

uint32_t ListTable::NewOverride(ListRecord* list, OverrideRecord** record) {
    WatchArena();
    OverrideRecord* r = arena().New<OverrideRecord>();
    r->origin = list;
    r->overrideList = nullptr;
    list->hasOverride = 1;
    overrides.push_back(r);
    if (record != nullptr) *record = r;
    return static_cast<uint32_t>(overrides.size());
}

ListRecord* ListTable::MakeOverrideList(OverrideRecord* record) {
    if (record->overrideList != nullptr) return record->overrideList;
    const ListRecord* origin = record->origin;
    const size_t size = sizeof(ListRecord) + origin->allocatedLevels * sizeof(LevelRecord);
    ListRecord* copy = static_cast<ListRecord*>(arena().Allocate(size));
    std::memcpy(static_cast<void*>(copy), origin, size);
    for (uint32_t i = 0; i < copy->allocatedLevels; ++i) copy->levels()[i].startSet = 0;
    record->overrideList = copy;
    return copy;
}

HRESULT ParseNumberText(DocumentArena& arena, LevelRecord& level, const WCHAR* pattern) {
    std::vector<uint16_t> text;
    uint8_t positions[lvlf::kPlaceholders] = {};
    uint32_t placeholders = 0;
    for (size_t i = 0; pattern != nullptr && pattern[i] != 0; ++i) {
        WCHAR u = pattern[i];
        if (u != u'%') {
            text.push_back(u);
            continue;
        }
        if (pattern[i + 1] == 0) break;  // a final "%" is dropped
        WCHAR next = pattern[++i];
        if (next >= u'1' && next <= u'9') {
            // The position counts the length word as 0, so it is the number of units before plus 1.
            if (placeholders >= lvlf::kPlaceholders || text.size() + 1 > 0xFF) continue;
            positions[placeholders++] = uint8_t(text.size() + 1);
            text.push_back(uint16_t(next - u'1'));
        } else {
            text.push_back(next);
        }
    }
    if (text.size() > kMaxNumberTextUnits) return TXIO_E_LIMIT;
    uint16_t* stored = static_cast<uint16_t*>(arena.Allocate(2 * (text.size() + 1)));
    stored[0] = uint16_t(text.size());
    if (!text.empty()) std::memcpy(stored + 1, text.data(), 2 * text.size());
    std::memcpy(level.lvlf + lvlf::kRgbxchNums.offset, positions, lvlf::kPlaceholders);
    level.numberText = stored;
    return S_OK;
}

std::u16string FormatNumberText(const LevelRecord& level) {
    std::u16string out;
    if (level.numberText == nullptr) return out;
    const uint32_t n = level.numberText[0];
    uint32_t next = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t u = level.numberText[1 + i];
        if (next < lvlf::kPlaceholders && level.lvlf[lvlf::kRgbxchNums.offset + next] == i + 1) {
            ++next;
            out += u'%';
            for (char c : std::to_string(unsigned(u) + 1)) out += char16_t(c);
        } else {
            out += char16_t(u);
        }
    }
    return out;
}

}  // namespace txio
