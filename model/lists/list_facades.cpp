#include "model/lists/list_facades.h"

#include <cstring>
#include <new>
#include <string>

#include "model/document_model.h"
#include "txioapi/win/oleauto.h"

namespace txio {

namespace {

constexpr uint32_t kMaxGrpprl = 0xFF;  // the LVLF counts are one byte each

BSTR NewBstr(const std::u16string& s) {
    BSTR b = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (b == nullptr) throw std::bad_alloc();
    return b;
}

// A paragraph format's list as a level holds it: a plain sprm list. A list that leads with the 2-byte
// style index (a format as constructed or after Reset) loses it; a style index is never a valid sprm
// code for the small style indexes that formats carry (its sgc bits 10-12 are 0), while every sprm of a
// cleared format has them set.
void PlainParagraphSprms(const std::vector<uint8_t>& list, const uint8_t** bytes, uint32_t* count) {
    *bytes = list.data();
    *count = static_cast<uint32_t>(list.size());
    if (list.size() >= 2) {
        const uint16_t lead = static_cast<uint16_t>(list[0] | list[1] << 8);
        if (((lead >> 10) & 7) == 0) {
            *bytes += 2;
            *count -= 2;
        }
    }
}

const uint8_t* CopyToArena(DocumentArena& arena, const uint8_t* bytes, uint32_t count) {
    if (count == 0) return nullptr;
    uint8_t* p = static_cast<uint8_t*>(arena.Allocate(count));
    std::memcpy(p, bytes, count);
    return p;
}

}  // namespace

ListRecord* ListRecordOf(TxioList* list) {
    auto* own = dynamic_cast<CTxioList*>(list);
    return own == nullptr ? nullptr : own->record();
}

LevelRecord* LevelRecordOf(TxioLevel* level) {
    auto* own = dynamic_cast<CTxioLevel*>(level);
    return own == nullptr ? nullptr : own->record();
}

// --- CTxioLists ---

HRESULT CTxioLists::NewList(TxioList** prop, LONG nLevels) {
    if (prop == nullptr) return E_INVALIDARG;
    // A list has at most nine levels; a negative count or a larger one would make a record the level
    // accessors overrun.
    if (nLevels < 0 || static_cast<uint32_t>(nLevels) > kMaxListLevels) return E_INVALIDARG;
    ListRecord* list = table_->NewList(static_cast<uint32_t>(nLevels));
    *prop = new CTxioList(list, store_);
    return S_OK;
}

HRESULT CTxioLists::NewListFormatOverride(TxioList* listOrg, TxioListFormatOverride** prop) {
    if (listOrg == nullptr || prop == nullptr) return E_INVALIDARG;
    ListRecord* list = ListRecordOf(listOrg);
    if (list == nullptr) return E_INVALIDARG;
    OverrideRecord* record = nullptr;
    uint32_t index = table_->NewOverride(list, &record);
    *prop = new CTxioListFormatOverride(index, record, store_);
    return S_OK;
}

HRESULT CTxioLists::get_ListCount(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(table_->lists.size());
    return S_OK;
}

HRESULT CTxioLists::get_List(LONG Index, TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (static_cast<ULONG>(Index) >= table_->lists.size()) return E_ACCESSDENIED;
    *prop = new CTxioList(table_->lists[static_cast<ULONG>(Index)], store_);
    return S_OK;
}

HRESULT CTxioLists::get_ListFormatOverrideCount(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(table_->overrides.size());
    return S_OK;
}

HRESULT CTxioLists::get_ListFormatOverride(LONG Index, TxioListFormatOverride** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (static_cast<ULONG>(Index) >= table_->overrides.size()) return E_ACCESSDENIED;
    const ULONG i = static_cast<ULONG>(Index);
    *prop = new CTxioListFormatOverride(i + 1, table_->overrides[i], store_);
    return S_OK;
}

// --- CTxioList ---

CTxioList::~CTxioList() {
    for (BSTR& id : picBulletIds_) {
        SysFreeString(id);
        id = nullptr;
    }
}

HRESULT CTxioList::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        *ppv = &fields_;
        return S_OK;
    }
    return CTxioBase<TxioList>::QueryInterface(riid, ppv);
}

HRESULT CTxioList::get_ListId(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(record()->index);
    return S_OK;
}

HRESULT CTxioList::get_Level(LONG Level, TxioLevel** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    ListRecord* list = record();
    if (static_cast<ULONG>(Level) >= list->levelCount) return E_FAIL;
    *prop = new CTxioLevel(&list->levels()[static_cast<ULONG>(Level)], list->model, fields_.store);
    return S_OK;
}

HRESULT CTxioList::put_Name(LPCWSTR prop) {
    ListRecord* list = record();
    list->name = ArenaCopyString(list->model->arena, prop != nullptr ? prop : u"");
    return S_OK;
}

HRESULT CTxioList::put_PicBulletId(LONG ilvl, LPCWSTR id) {
    if (static_cast<ULONG>(ilvl) >= kMaxListLevels) return E_FAIL;
    BSTR copy = nullptr;
    if (id != nullptr) {
        copy = SysAllocString(id);
        if (copy == nullptr) throw std::bad_alloc();
    }
    SysFreeString(picBulletIds_[static_cast<ULONG>(ilvl)]);
    picBulletIds_[static_cast<ULONG>(ilvl)] = copy;
    return S_OK;
}

HRESULT CTxioList::get_PicBulletId(LONG ilvl, BSTR* id) {
    if (static_cast<ULONG>(ilvl) >= kMaxListLevels || id == nullptr) return E_FAIL;
    BSTR held = picBulletIds_[static_cast<ULONG>(ilvl)];
    if (held == nullptr || SysStringLen(held) == 0) return E_FAIL;
    BSTR copy = SysAllocStringLen(held, SysStringLen(held));
    if (copy == nullptr) throw std::bad_alloc();
    *id = copy;
    return S_OK;
}

HRESULT CTxioList::get_Name(BSTR*) { return E_NOTIMPL; }

HRESULT CTxioList::ShrinkLevels(LONG nLevels) {
    ListRecord* list = record();
    if (nLevels == 0 || static_cast<ULONG>(nLevels) > list->levelCount) return E_ACCESSDENIED;
    list->levelCount = static_cast<uint16_t>(nLevels);
    return S_OK;
}

// --- CTxioLevel ---

HRESULT CTxioLevel::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        *ppv = &fields_;
        return S_OK;
    }
    return CTxioBase<TxioLevel>::QueryInterface(riid, ppv);
}

HRESULT CTxioLevel::put_StartAt(LONG prop) {
    level().SetStartAt(prop);
    level().startSet = 1;
    return S_OK;
}

HRESULT CTxioLevel::put_StartAs(TxioLevel* prop) {
    LevelRecord* other = prop == nullptr ? nullptr : LevelRecordOf(prop);
    if (other == nullptr) return E_INVALIDARG;
    level().SetStartAt(other->StartAt());
    level().startSet = 1;
    return S_OK;
}

HRESULT CTxioLevel::put_LinkedStyle(LONG prop) {
    level().linkedStyle = static_cast<uint16_t>(prop);
    return S_OK;
}

HRESULT CTxioLevel::put_Legal(LONG prop) {
    uint8_t& flags = level().lvlf[lvlf::kFlags];
    flags = static_cast<uint8_t>(prop != 0 ? flags | lvlf::kLegal : flags & ~lvlf::kLegal);
    return S_OK;
}

HRESULT CTxioLevel::put_NumberFormat(TxioNumberFormat prop) {
    level().lvlf[lvlf::kNfc] = static_cast<uint8_t>(prop);
    return S_OK;
}

HRESULT CTxioLevel::put_ListFormat(LPCWSTR prop) {
    ParseNumberText(fields_.model->arena, level(), prop);
    return S_OK;
}

HRESULT CTxioLevel::put_Alignment(TxioParagraphAlignment prop) {
    uint8_t& flags = level().lvlf[lvlf::kFlags];
    flags = static_cast<uint8_t>((flags & ~3u) | (static_cast<uint32_t>(prop) & 3u));
    return S_OK;
}

HRESULT CTxioLevel::put_TrailingCharacter(TxioTrailingCharacterType prop) {
    level().lvlf[lvlf::kIxchFollow] = static_cast<uint8_t>(prop);
    return S_OK;
}

HRESULT CTxioLevel::put_SpanFormat(TxioSpanFormat* prop) {
    const GrpprlWriter* writer = prop == nullptr ? nullptr : GetPrivateRecord<GrpprlWriter>(prop);
    if (writer == nullptr) return E_INVALIDARG;
    const std::vector<uint8_t>& list = writer->main();
    // The count is one byte, and a picture bullet adds its bytes to it in the file.
    if (list.size() + level().pictureBulletBytes > kMaxGrpprl) return E_INVALIDARG;
    const uint32_t n = static_cast<uint32_t>(list.size());
    level().chpx = CopyToArena(fields_.model->arena, list.data(), n);
    level().lvlf[lvlf::kCbGrpprlChpx] = static_cast<uint8_t>(n);
    return S_OK;
}

HRESULT CTxioLevel::put_ParaFormat(TxioParagraphFormat* prop) {
    const GrpprlWriter* writer = prop == nullptr ? nullptr : GetPrivateRecord<GrpprlWriter>(prop);
    if (writer == nullptr) return E_INVALIDARG;
    const uint8_t* bytes;
    uint32_t n;
    PlainParagraphSprms(writer->main(), &bytes, &n);
    if (n > kMaxGrpprl) return E_INVALIDARG;
    level().papx = CopyToArena(fields_.model->arena, bytes, n);
    level().lvlf[lvlf::kCbGrpprlPapx] = static_cast<uint8_t>(n);
    level().linkedStyle = kNoLinkedStyle;
    return S_OK;
}

HRESULT CTxioLevel::put_NoRestart(LONG prop) {
    uint8_t& flags = level().lvlf[lvlf::kFlags];
    flags = static_cast<uint8_t>(prop != 0 ? flags | lvlf::kNoRestart : flags & ~lvlf::kNoRestart);
    return S_OK;
}

HRESULT CTxioLevel::put_RestartAfterLevel(LONG prop) {
    level().lvlf[lvlf::kRestartLimit] = static_cast<uint8_t>(prop);
    level().lvlf[lvlf::kRestartLimit + 1] = static_cast<uint8_t>(static_cast<uint32_t>(prop) >> 8);
    return S_OK;
}

// Picture bullets come with the drawing layer's picture store; until then a level takes none.
HRESULT CTxioLevel::put_PictureBullet(DgioBlip* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    return E_NOTIMPL;
}

HRESULT CTxioLevel::get_StartAt(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = level().StartAt();
    return S_OK;
}

HRESULT CTxioLevel::get_LinkedStyle(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = level().linkedStyle;
    return S_OK;
}

HRESULT CTxioLevel::get_Legal(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = (level().lvlf[lvlf::kFlags] & lvlf::kLegal) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CTxioLevel::get_NumberFormat(TxioNumberFormat* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<TxioNumberFormat>(level().lvlf[lvlf::kNfc]);
    return S_OK;
}

HRESULT CTxioLevel::get_ListFormat(BSTR* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = NewBstr(FormatNumberText(level()));
    return S_OK;
}

HRESULT CTxioLevel::get_Alignment(TxioParagraphAlignment* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<TxioParagraphAlignment>(level().lvlf[lvlf::kFlags] & 3u);
    return S_OK;
}

HRESULT CTxioLevel::get_TrailingCharacter(TxioTrailingCharacterType* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<TxioTrailingCharacterType>(level().lvlf[lvlf::kIxchFollow]);
    return S_OK;
}

// The read-only character and paragraph formats come with the property decoders.
HRESULT CTxioLevel::get_SpanFormatRo(TxioSpanFormatRo** prop) { return prop == nullptr ? E_INVALIDARG : E_NOTIMPL; }
HRESULT CTxioLevel::get_ParaFormatRo(TxioParagraphFormatRo** prop) { return prop == nullptr ? E_INVALIDARG : E_NOTIMPL; }

HRESULT CTxioLevel::get_NoRestart(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = (level().lvlf[lvlf::kFlags] & lvlf::kNoRestart) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CTxioLevel::get_RestartAfterLevel(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<int16_t>(level().lvlf[lvlf::kRestartLimit] | level().lvlf[lvlf::kRestartLimit + 1] << 8);
    return S_OK;
}

HRESULT CTxioLevel::get_PictureBullet(DgioBlip** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    return E_FAIL;  // no level has a picture bullet until the picture store can give one
}

// --- CTxioListFormatOverride ---

HRESULT CTxioListFormatOverride::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        *ppv = &fields_;
        return S_OK;
    }
    return CTxioBase<TxioListFormatOverride>::QueryInterface(riid, ppv);
}

HRESULT CTxioListFormatOverride::get_Index(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(fields_.index);
    return S_OK;
}

HRESULT CTxioListFormatOverride::Override(TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    ListRecord* copy = fields_.record->origin->model->lists.MakeOverrideList(fields_.record);
    *prop = new CTxioList(copy, fields_.store);
    return S_OK;
}

LONG CTxioListFormatOverride::IsOverrided() { return fields_.record->overrideList != nullptr ? 1 : 0; }

HRESULT CTxioListFormatOverride::get_OriginList(TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = new CTxioList(fields_.record->origin, fields_.store);
    return S_OK;
}

HRESULT CTxioListFormatOverride::get_OverrideList(TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (fields_.record->overrideList == nullptr) return E_ACCESSDENIED;
    *prop = new CTxioList(fields_.record->overrideList, fields_.store);
    return S_OK;
}

}  // namespace txio
