// The list interfaces: TxioLists (embedded in the document facade, uncounted) and the counted objects
// TxioList, TxioLevel and TxioListFormatOverride over the model's records. Every getter makes a new
// object over the record; objects keep no copy, so all objects of one record see each other's changes.
// They hold no reference on the document. Each keeps the liveness token of the records it views: once
// Save (or the writer's release) has freed them, every call that would reach a record answers
// E_ACCESSDENIED (IsOverrided answers 0), while what the object holds itself (an override's index, a
// list's picture-bullet ids) still answers.
#ifndef TXIO_FACADES_LISTS_LIST_FACADES_H
#define TXIO_FACADES_LISTS_LIST_FACADES_H

#include <array>
#include <utility>

#include "model/lists/list_table.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

struct PictureBulletStore;

class CTxioLists : public ufx::KFakeUnknown<CTxioBase<TxioLists>> {
public:
    // store: the model's picture-bullet slot, read at each call (an open replaces the store).
    CTxioLists(ListTable* table, PictureBulletStore* const* store) : table_(table), store_(store) {}

    HRESULT STDMETHODCALLTYPE NewList(TxioList** prop, LONG nLevels) override;
    HRESULT STDMETHODCALLTYPE NewListFormatOverride(TxioList* listOrg, TxioListFormatOverride** prop) override;
    HRESULT STDMETHODCALLTYPE get_ListCount(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_List(LONG Index, TxioList** prop) override;
    HRESULT STDMETHODCALLTYPE get_ListFormatOverrideCount(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_ListFormatOverride(LONG Index, TxioListFormatOverride** prop) override;

private:
    ListTable* table_;
    PictureBulletStore* const* store_;
};

class CTxioList final : public CTxioBase<TxioList> {
public:
    CTxioList(ListRecord* record, PictureBulletStore* const* store, LivenessToken alive)
        : fields_{record, store}, alive_(std::move(alive)) {}
    ~CTxioList() override;

    // PrivateImplIID answers the address of the record pointer, without a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE get_ListId(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Level(LONG Level, TxioLevel** prop) override;
    HRESULT STDMETHODCALLTYPE put_Name(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_PicBulletId(LONG ilvl, LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE get_PicBulletId(LONG ilvl, BSTR* id) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE ShrinkLevels(LONG nLevels) override;

    // The record, or null once it was freed.
    ListRecord* record() const { return alive_.alive() ? fields_.record : nullptr; }
    const LivenessToken& alive() const { return alive_; }

private:
    struct Fields {
        ListRecord* record;
        PictureBulletStore* const* store;
    } fields_;
    LivenessToken alive_;
    std::array<BSTR, kMaxListLevels> picBulletIds_{};  // held by this object only
};

class CTxioLevel final : public CTxioBase<TxioLevel> {
public:
    CTxioLevel(LevelRecord* record, DocumentModel* model, PictureBulletStore* const* store, LivenessToken alive)
        : fields_{record, model, store}, alive_(std::move(alive)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE put_StartAt(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_StartAs(TxioLevel* prop) override;
    HRESULT STDMETHODCALLTYPE put_LinkedStyle(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_Legal(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_NumberFormat(TxioNumberFormat prop) override;
    HRESULT STDMETHODCALLTYPE put_ListFormat(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Alignment(TxioParagraphAlignment prop) override;
    HRESULT STDMETHODCALLTYPE put_TrailingCharacter(TxioTrailingCharacterType prop) override;
    HRESULT STDMETHODCALLTYPE put_SpanFormat(TxioSpanFormat* prop) override;
    HRESULT STDMETHODCALLTYPE put_ParaFormat(TxioParagraphFormat* prop) override;
    HRESULT STDMETHODCALLTYPE put_NoRestart(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_RestartAfterLevel(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_PictureBullet(DgioBlip* prop) override;
    HRESULT STDMETHODCALLTYPE get_StartAt(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_LinkedStyle(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Legal(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_NumberFormat(TxioNumberFormat* prop) override;
    HRESULT STDMETHODCALLTYPE get_ListFormat(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Alignment(TxioParagraphAlignment* prop) override;
    HRESULT STDMETHODCALLTYPE get_TrailingCharacter(TxioTrailingCharacterType* prop) override;
    HRESULT STDMETHODCALLTYPE get_SpanFormatRo(TxioSpanFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_ParaFormatRo(TxioParagraphFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_NoRestart(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_RestartAfterLevel(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_PictureBullet(DgioBlip** prop) override;

    // The record, or null once it was freed.
    LevelRecord* record() const { return alive_.alive() ? fields_.record : nullptr; }

private:
    struct Fields {
        LevelRecord* record;
        DocumentModel* model;
        PictureBulletStore* const* store;
    } fields_;
    LivenessToken alive_;
};

class CTxioListFormatOverride final : public CTxioBase<TxioListFormatOverride> {
public:
    CTxioListFormatOverride(uint32_t index, OverrideRecord* record, PictureBulletStore* const* store,
                            LivenessToken alive)
        : fields_{index, record, store}, alive_(std::move(alive)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE get_Index(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE Override(TxioList** prop) override;
    LONG STDMETHODCALLTYPE IsOverrided() override;
    HRESULT STDMETHODCALLTYPE get_OriginList(TxioList** prop) override;
    HRESULT STDMETHODCALLTYPE get_OverrideList(TxioList** prop) override;

private:
    // The record, or null once it was freed.
    OverrideRecord* record() const { return alive_.alive() ? fields_.record : nullptr; }
    // A new list object over a record of this override's generation.
    TxioList* NewList(ListRecord* list) const { return new CTxioList(list, fields_.store, alive_); }

    struct Fields {
        uint32_t index;
        OverrideRecord* record;
        PictureBulletStore* const* store;
    } fields_;
    LivenessToken alive_;
};

// The record behind one of this library's list or level objects, or null for a null or foreign object
// and for one whose record was freed.
ListRecord* ListRecordOf(TxioList* list);
LevelRecord* LevelRecordOf(TxioLevel* level);

}  // namespace txio

#endif
