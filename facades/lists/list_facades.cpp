/*
 * Gives callers objects through which they create, read and change the list records of a document.
 * The collection object makes list and override objects over the table's records, and a list
 * object makes level objects that point into its own record. Each is handed the liveness token of
 * those records, and record() turns a dead token into null before a record is touched. Setters
 * write straight into the shared record, and text or sprm bytes of variable length go into the
 * document's arena, so the record does not depend on the caller's buffers. Picture bullets are
 * kept in a level only as a position in a separate store.
 */
#include "facades/lists/list_facades.h"

#include <cstring>
#include <new>
#include <string>

#include "facades/format/read_only_formats.h"
#include "model/document_model.h"
#include "txioapi/txio_types.h"
#include "txioapi/win/oleauto.h"

namespace txio {

namespace {

constexpr uint32_t kMaxGrpprl = 0xFF;  // the LVLF counts are one byte each

// The length is passed explicitly, so a zero unit inside the text does not cut it short. The
// caller owns the result; a failed allocation is thrown, not returned as null.
BSTR NewBstr(const std::u16string& s) {
    BSTR b = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (b == nullptr) throw std::bad_alloc();
    return b;
}

// A level getter's answer from the level's record: E_INVALIDARG for a null out pointer first, then
// E_ACCESSDENIED once the record was freed.
template <class T, class F>
HRESULT ReadLevel(const CTxioLevel& level, T* prop, F&& value) {
    if (prop == nullptr) return E_INVALIDARG;
    const LevelRecord* lv = level.record();
    // The callback runs only on a live record, so the getters' lambdas need no test of their own,
    // and on a refusal *prop keeps its old value.
    if (lv == nullptr) return E_ACCESSDENIED;
    *prop = value(*lv);
    return S_OK;
}

// A level setter that stores its value in one field of the record; E_ACCESSDENIED once it was freed.
HRESULT SetLevelField(const CTxioLevel& level, const RecordField& field, uint32_t value) {
    LevelRecord* lv = level.record();
    if (lv == nullptr) return E_ACCESSDENIED;
    lv->Set(field, value);
    return S_OK;
}

// The copy belongs to the arena, so setters overwrite an older pointer without freeing it. A count
// of 0 gives null and skips memcpy, since the data pointer of an empty vector may itself be null.
const uint8_t* CopyToArena(DocumentArena& arena, const uint8_t* bytes, uint32_t count) {
    if (count == 0) return nullptr;
    uint8_t* p = static_cast<uint8_t*>(arena.Allocate(count));
    std::memcpy(p, bytes, count);
    return p;
}

}  // namespace

ListRecord* ListRecordOf(TxioList* list) {
    // dynamic_cast gives null both for a null pointer and for an object of another class, so one
    // test covers the two.
    auto* own = dynamic_cast<CTxioList*>(list);
    return own == nullptr ? nullptr : own->record();
}

namespace {
// The record of a list object over a live record of this table (not of another document).
ListRecord* ListRecordIn(ListTable& table, TxioList* list) {
    auto* own = dynamic_cast<CTxioList*>(list);
    // The generation is compared before the record is handed out: an override made in this table
    // over another document's list would point at a record whose lifetime this table does not
    // control.
    if (own == nullptr || !own->alive().SameGeneration(table.RecordsToken())) return nullptr;
    return own->record();
}
}  // namespace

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
    *prop = new CTxioList(list, store_, table_->RecordsToken());
    return S_OK;
}

HRESULT CTxioLists::NewListFormatOverride(TxioList* listOrg, TxioListFormatOverride** prop) {
    if (listOrg == nullptr || prop == nullptr) return E_INVALIDARG;
    // A foreign list, a list of another document and one whose record was freed all come back as
    // null here and get the same E_INVALIDARG.
    ListRecord* list = ListRecordIn(*table_, listOrg);
    if (list == nullptr) return E_INVALIDARG;
    // Tested before NewOverride, so a refused call leaves the table as it was.
    if (table_->overrides.size() >= kMaxListOverrides) return TXIO_E_LIMIT;
    OverrideRecord* record = nullptr;
    uint32_t index = table_->NewOverride(list, &record);
    *prop = new CTxioListFormatOverride(index, record, store_, table_->RecordsToken());
    return S_OK;
}

HRESULT CTxioLists::get_ListCount(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(table_->lists.size());
    return S_OK;
}

HRESULT CTxioLists::get_List(LONG Index, TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    // The cast folds the test for negative values into the upper bound: -1 becomes 4294967295,
    // which is past the end of the table.
    if (static_cast<ULONG>(Index) >= table_->lists.size()) return E_ACCESSDENIED;
    *prop = new CTxioList(table_->lists[static_cast<ULONG>(Index)], store_, table_->RecordsToken());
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
    // Callers count positions from 0, while the override object carries the position plus one:
    // position 0 gives an object whose get_Index answers 1.
    const ULONG i = static_cast<ULONG>(Index);
    *prop = new CTxioListFormatOverride(i + 1, table_->overrides[i], store_, table_->RecordsToken());
    return S_OK;
}

// --- CTxioList ---

CTxioList::~CTxioList() {
    // The ids are copies made by put_PicBulletId and owned by this object. Slots that were never
    // set are null, which SysFreeString accepts.
    for (BSTR& id : picBulletIds_) {
        SysFreeString(id);
        id = nullptr;
    }
}

HRESULT CTxioList::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        // Refreshed at each query, because the caller reads fields_ directly and does not pass
        // through record(). The answered address lies inside this object, so it is good only while
        // the object lives, and as no reference was added the caller must not release one for it.
        fields_.record = record();  // null once freed
        *ppv = &fields_;
        return S_OK;
    }
    return CTxioBase<TxioList>::QueryInterface(riid, ppv);
}

HRESULT CTxioList::get_ListId(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const ListRecord* list = record();
    if (list == nullptr) return E_ACCESSDENIED;
    *prop = static_cast<LONG>(list->index);
    return S_OK;
}

HRESULT CTxioList::get_Level(LONG Level, TxioLevel** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    ListRecord* list = record();
    if (list == nullptr) return E_ACCESSDENIED;
    // The bound is the list's current level count, not the maximum of nine, so levels dropped by
    // ShrinkLevels can no longer be fetched. With a count of 3, indexes 0 to 2 pass; a negative
    // index turns into a large unsigned one and fails.
    if (static_cast<ULONG>(Level) >= list->levelCount) return E_FAIL;
    *prop = new CTxioLevel(&list->levels()[static_cast<ULONG>(Level)], list->model, fields_.store, alive_);
    return S_OK;
}

HRESULT CTxioList::put_Name(LPCWSTR prop) {
    ListRecord* list = record();
    if (list == nullptr) return E_ACCESSDENIED;
    // A null name is stored as an empty one.
    if (prop == nullptr) prop = u"";
    // The count stops one past the limit, which is enough to tell that a name is too long without
    // walking all of it: for 300 units n ends at 256 and the name is refused, while 255 units
    // pass.
    uint32_t n = 0;
    while (prop[n] != 0 && n <= kMaxListNameUnits) ++n;
    if (n > kMaxListNameUnits) return TXIO_E_LIMIT;  // a list name is at most 255 units in the file
    list->name = ArenaCopyString(list->model->arena, prop, n);
    return S_OK;
}

HRESULT CTxioList::put_PicBulletId(LONG ilvl, LPCWSTR id) {
    // The bound is the size of the id array, not the list's level count, because the ids live in
    // this object and not in the record. That is also why no record is asked for here.
    if (static_cast<ULONG>(ilvl) >= kMaxListLevels) return E_FAIL;
    BSTR copy = nullptr;
    if (id != nullptr) {
        // The new copy is made before the old one is freed, so a failed allocation leaves the old
        // id in place, and passing in the very string held here still works. A null id clears the
        // slot.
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
    // A slot that was never set and one holding an empty string give the same answer, so a caller
    // cannot tell them apart.
    if (held == nullptr || SysStringLen(held) == 0) return E_FAIL;
    // The caller gets its own copy to free; handing out the held string would let it be freed
    // twice, once by the caller and once by the destructor.
    BSTR copy = SysAllocStringLen(held, SysStringLen(held));
    if (copy == nullptr) throw std::bad_alloc();
    *id = copy;
    return S_OK;
}

// Not offered: a list's name can be set, not read back.
HRESULT CTxioList::get_Name(BSTR*) { return E_NOTIMPL; }

HRESULT CTxioList::ShrinkLevels(LONG nLevels) {
    ListRecord* list = record();
    if (list == nullptr) return E_ACCESSDENIED;
    // The count can stay or go down but not up: after shrinking from 9 to 3, a request for 9 is
    // refused, as 9 is more than the current 3. A negative count becomes a large unsigned value
    // and fails the same test.
    if (nLevels == 0 || static_cast<ULONG>(nLevels) > list->levelCount) return E_ACCESSDENIED;
    // Only the count changes. The level records stay where they are, so level objects fetched
    // earlier still point at valid records.
    list->levelCount = static_cast<uint16_t>(nLevels);
    return S_OK;
}

// --- CTxioLevel ---

HRESULT CTxioLevel::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        fields_.record = record();  // null once freed
        *ppv = &fields_;
        return S_OK;
    }
    return CTxioBase<TxioLevel>::QueryInterface(riid, ppv);
}

HRESULT CTxioLevel::put_StartAt(LONG prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    lv->SetStartAt(prop);
    // Marks that a start was given explicitly, whatever its number; put_StartAs sets the same
    // mark.
    lv->startSet = 1;
    return S_OK;
}

HRESULT CTxioLevel::put_StartAs(TxioLevel* prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    // Only the number is taken from the other level, so it may belong to another list or document,
    // and later changes to it do not follow. A null, foreign or freed level is refused.
    const LevelRecord* other = prop == nullptr ? nullptr : LevelRecordOf(prop);
    if (other == nullptr) return E_INVALIDARG;
    lv->SetStartAt(other->StartAt());
    lv->startSet = 1;
    return S_OK;
}

// The linked style, kept in 16 bits, names a style of the sheet or none; any other index is refused with
// the answer the style sheet gives for it (TXIO_E_LIMIT past the last slot, E_ACCESSDENIED for an empty
// one).
HRESULT CTxioLevel::put_LinkedStyle(LONG prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    const uint16_t istd = static_cast<uint16_t>(prop);
    if (istd != kNoLinkedStyle) {
        // Called only for its answer, with null in place of a result. kNoLinkedStyle skips the
        // lookup because it names no style.
        const HRESULT hr = fields_.model->styles.GetStyle(istd, nullptr);
        if (FAILED(hr)) return hr;
    }
    lv->linkedStyle = istd;
    return S_OK;
}

// Any nonzero value is stored as 1, so -1, the usual COM true, reads back as 1 from get_Legal.
HRESULT CTxioLevel::put_Legal(LONG prop) { return SetLevelField(*this, lvlf::kFLegal, prop != 0); }

HRESULT CTxioLevel::put_NumberFormat(TxioNumberFormat prop) {
    return SetLevelField(*this, lvlf::kNfc, static_cast<uint32_t>(prop));
}

HRESULT CTxioLevel::put_ListFormat(LPCWSTR prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    // The parser fills the level record and its answer goes back unchanged; get_ListFormat takes
    // the opposite way through FormatNumberText.
    return ParseNumberText(fields_.model->arena, *lv, prop);
}

HRESULT CTxioLevel::put_Alignment(TxioParagraphAlignment prop) {
    return SetLevelField(*this, lvlf::kJc, static_cast<uint32_t>(prop));
}

// The character behind the number is one of tab, space and nothing; the format knows no other.
HRESULT CTxioLevel::put_TrailingCharacter(TxioTrailingCharacterType prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    if (prop != txioTrailingTab && prop != txioTrailingSpace && prop != txioTrailingNone) return E_INVALIDARG;
    lv->Set(lvlf::kIxchFollow, static_cast<uint32_t>(prop));
    return S_OK;
}

HRESULT CTxioLevel::put_SpanFormat(TxioSpanFormat* prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    const GrpprlWriter* writer = prop == nullptr ? nullptr : GetPrivateRecord<GrpprlWriter>(prop);
    if (writer == nullptr) return E_INVALIDARG;
    const std::vector<uint8_t>& list = writer->main();
    // The count is one byte, and a picture bullet adds its bytes to it in the file.
    if (list.size() + lv->pictureBulletBytes > kMaxGrpprl) return E_INVALIDARG;
    const uint32_t n = static_cast<uint32_t>(list.size());
    // The bytes are copied, so the format object can be changed or released afterwards. Pointer
    // and count must be set together, since get_SpanFormatRo reads them as a pair; an empty list
    // stores null and 0.
    lv->chpx = CopyToArena(fields_.model->arena, list.data(), n);
    lv->Set(lvlf::kCbGrpprlChpx, n);
    return S_OK;
}

HRESULT CTxioLevel::put_ParaFormat(TxioParagraphFormat* prop) {
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    const GrpprlWriter* writer = prop == nullptr ? nullptr : GetPrivateRecord<GrpprlWriter>(prop);
    if (writer == nullptr) return E_INVALIDARG;
    // A level holds a plain sprm list: a leading style index would be read as a sprm.
    const std::vector<uint8_t>& list = writer->main();
    // The style index takes two bytes: a list of 10 bytes that leads with one gives skip 2 and n
    // 8. The size test keeps the subtraction on the next line from going below zero.
    const uint32_t skip = writer->leadsWithIstd() && list.size() >= 2 ? 2 : 0;
    const uint32_t n = static_cast<uint32_t>(list.size()) - skip;
    // The limit applies to what is left after the skip, so a list of 257 bytes with a leading
    // style index still fits, at exactly 255.
    if (n > kMaxGrpprl) return E_INVALIDARG;
    lv->papx = CopyToArena(fields_.model->arena, list.data() + skip, n);
    lv->Set(lvlf::kCbGrpprlPapx, n);
    // Setting a paragraph format drops the linked style, so a caller who wants both must call
    // put_LinkedStyle after this method.
    lv->linkedStyle = kNoLinkedStyle;
    return S_OK;
}

HRESULT CTxioLevel::put_NoRestart(LONG prop) { return SetLevelField(*this, lvlf::kFNoRestart, prop != 0); }

HRESULT CTxioLevel::put_RestartAfterLevel(LONG prop) {
    return SetLevelField(*this, lvlf::kRestartLimit, static_cast<uint32_t>(prop));
}

// The level names the picture by its position in the picture-bullet store. A picture that was never
// registered as a bullet has none and is refused, as is one whose two sprms would not fit the level's
// one-byte character count.
HRESULT CTxioLevel::put_PictureBullet(DgioBlip* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    const DrawingServices* drawing = TheDrawingServices();
    if (drawing == nullptr || fields_.model == nullptr) return E_UNEXPECTED;
    uint32_t index = 0;
    if (const HRESULT hr = drawing->pictureBulletIndex(*fields_.model, prop, &index); FAILED(hr)) return hr;
    // Positions from the drawing services start at 1, and 0 means the picture is not registered.
    // The level stores them from 0, so index 1 is kept as 0.
    if (index == 0) return E_INVALIDARG;
    // The counterpart of the test in put_SpanFormat: whichever of the two setters runs second
    // checks the sum of the sprm list and the bullet bytes, so the order of the calls does not
    // matter.
    if (lv->cbChpx() + uint32_t(kPictureBulletBytes) > kMaxGrpprl) return E_INVALIDARG;
    lv->pictureBullet = static_cast<int32_t>(index - 1);
    lv->pictureBulletBytes = kPictureBulletBytes;
    return S_OK;
}

HRESULT CTxioLevel::get_StartAt(LONG* prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) { return lv.StartAt(); });
}

HRESULT CTxioLevel::get_LinkedStyle(LONG* prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) { return lv.linkedStyle; });
}

HRESULT CTxioLevel::get_Legal(LONG* prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) { return lv.Get(lvlf::kFLegal) != 0 ? 1 : 0; });
}

HRESULT CTxioLevel::get_NumberFormat(TxioNumberFormat* prop) {
    return ReadLevel(*this, prop,
                     [](const LevelRecord& lv) { return static_cast<TxioNumberFormat>(lv.Get(lvlf::kNfc)); });
}

HRESULT CTxioLevel::get_ListFormat(BSTR* prop) {
    // The text is built anew from the record at each call, and the caller owns the string.
    return ReadLevel(*this, prop, [](const LevelRecord& lv) { return NewBstr(FormatNumberText(lv)); });
}

HRESULT CTxioLevel::get_Alignment(TxioParagraphAlignment* prop) {
    return ReadLevel(*this, prop,
                     [](const LevelRecord& lv) { return static_cast<TxioParagraphAlignment>(lv.Get(lvlf::kJc)); });
}

HRESULT CTxioLevel::get_TrailingCharacter(TxioTrailingCharacterType* prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) {
        return static_cast<TxioTrailingCharacterType>(lv.Get(lvlf::kIxchFollow));
    });
}

HRESULT CTxioLevel::get_SpanFormatRo(TxioSpanFormatRo** prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) { return NewSpanFormatRo(lv.chpx, lv.cbChpx(), nullptr); });
}
// A level's paragraph list is a plain list (no style index), read without the document's lists.
HRESULT CTxioLevel::get_ParaFormatRo(TxioParagraphFormatRo** prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) {
        return NewParagraphFormatRo(lv.papx, lv.cbPapx(), nullptr, nullptr);
    });
}

HRESULT CTxioLevel::get_NoRestart(LONG* prop) {
    return ReadLevel(*this, prop, [](const LevelRecord& lv) { return lv.Get(lvlf::kFNoRestart) != 0 ? 1 : 0; });
}

HRESULT CTxioLevel::get_RestartAfterLevel(LONG* prop) {
    // The cast to a signed 16-bit value brings negative limits back: a stored 0xFFFF reads as -1.
    return ReadLevel(*this, prop,
                     [](const LevelRecord& lv) { return static_cast<int16_t>(lv.Get(lvlf::kRestartLimit)); });
}

HRESULT CTxioLevel::get_PictureBullet(DgioBlip** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const LevelRecord* lv = record();
    if (lv == nullptr) return E_ACCESSDENIED;
    // Read through the slot at each call and not remembered, because the store can be replaced
    // during the object's life.
    const PictureBulletStore* store = fields_.store != nullptr ? *fields_.store : nullptr;
    // A byte count of 0 means the level has no picture bullet. The position is still tested
    // against the store, as it was recorded earlier and the store found now may be a different
    // one.
    if (lv->pictureBulletBytes == 0 || lv->pictureBullet < 0 || store == nullptr ||
        static_cast<uint32_t>(lv->pictureBullet) >= store->pictures.size())
        return E_FAIL;
    BlipRecord* picture = store->pictures[static_cast<size_t>(lv->pictureBullet)];
    const DrawingServices* drawing = TheDrawingServices();
    if (picture == nullptr || drawing == nullptr) return E_FAIL;
    return drawing->newBlipHandle(*fields_.model, picture, prop);
}

// --- CTxioListFormatOverride ---

HRESULT CTxioListFormatOverride::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        // In this class the index comes first in fields_ and the record second, unlike the list
        // and level objects, so code that reads the private record must know which kind of object
        // it asked.
        fields_.record = record();  // null once freed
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
    // An override keeps no pointer to the table; it gets there through the model of its origin
    // list, and so needs a live record before it can do anything.
    OverrideRecord* r = record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = NewList(r->origin->model->lists.MakeOverrideList(r));
    return S_OK;
}

LONG CTxioListFormatOverride::IsOverrided() {
    const OverrideRecord* r = record();
    // There is no error code to return here, so a freed record and an override without its own
    // list both answer 0.
    return r != nullptr && r->overrideList != nullptr ? 1 : 0;
}

HRESULT CTxioListFormatOverride::get_OriginList(TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const OverrideRecord* r = record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = NewList(r->origin);
    return S_OK;
}

HRESULT CTxioListFormatOverride::get_OverrideList(TxioList** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const OverrideRecord* r = record();
    if (r == nullptr) return E_ACCESSDENIED;
    // This getter does not create the list, as Override does; without one it gives the same answer
    // as for a freed record. IsOverrided does not separate the two either, but get_OriginList
    // succeeds only while the record is live.
    if (r->overrideList == nullptr) return E_ACCESSDENIED;
    *prop = NewList(r->overrideList);
    return S_OK;
}

}  // namespace txio
