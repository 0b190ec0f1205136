// The picture store of a document: its pictures in creation order (position i has id i + 1), each a
// BlipRecord with a lock buffer over its own copy of the bytes, and the handles a host reaches them by.
//
// Handles do not keep the store alive: the store ends with the document's records (the end of the save,
// or the writer's end), and a store or picture handle a host still holds then answers as over no picture;
// a lock buffer handle keeps the bytes it holds.
#ifndef TXIO_DRAWING_PICTURE_STORE_H
#define TXIO_DRAWING_PICTURE_STORE_H

#include "drawing/picture_record.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {

struct BlipStoreData {
    // The first GUID is drawn when the store is made; each new picture takes it and draws the next.
    BlipStoreData();
    ~BlipStoreData();
    BlipStoreData(const BlipStoreData&) = delete;
    BlipStoreData& operator=(const BlipStoreData&) = delete;

    BlipList blips;
    GUID nextGuid{};
};

// Appends a picture of the type over the lock buffer (which it takes a reference on; null for none).
BlipRecord* NewBlipRecord(BlipStoreData& store, uint16_t blipType, DgioLockBuffer* data);
BlipRecord* NewEmptyBlipRecord(BlipStoreData& store);

// A counted hold on a lock buffer (or on none, whose Lock answers E_ACCESSDENIED and Unlock S_FALSE).
class CDgioLockBuffer final : public CUnknownBase<DgioLockBuffer> {
public:
    explicit CDgioLockBuffer(DgioLockBuffer* held);
    ~CDgioLockBuffer() override;
    HRESULT STDMETHODCALLTYPE Lock(void** ppv, UINT* pLBSize) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;

private:
    DgioLockBuffer* held_;
};

// A handle on one picture record, or on none (Good answers 0); alive tells when the record is gone.
class CDgioBlip final : public CDgioBase<DgioBlip> {
public:
    explicit CDgioBlip(BlipRecord* record, LivenessGuard alive = LivenessGuard())
        : record_(record), alive_(std::move(alive)) {}
    // PrivateImplIID answers the address of the record slot, without a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
#ifndef TXIO_INPROC_SERVER
    LONG STDMETHODCALLTYPE get_blipId() override;
    DgioBlipType STDMETHODCALLTYPE get_blipType() override;
    GUID STDMETHODCALLTYPE get_GUID() override;
#endif
    HRESULT STDMETHODCALLTYPE get_blipBits(DgioLockBuffer** blipBits) override;
    LONG STDMETHODCALLTYPE Good() override { return Record() != nullptr ? 1 : 0; }

private:
    // The record, or null once it is gone.
    BlipRecord* Record() const {
        if (record_ != nullptr && !alive_.live()) record_ = nullptr;
        return record_;
    }

    mutable BlipRecord* record_;
    LivenessGuard alive_;
};

class CDgioBlipStore final : public CDgioBase<DgioBlipStore> {
public:
    // alive tells when the store is gone (none: it outlives the handle).
    explicit CDgioBlipStore(BlipStoreData* store, LivenessGuard alive = LivenessGuard())
        : store_(store), alive_(std::move(alive)) {}
    HRESULT STDMETHODCALLTYPE NewBlip(DgioBlip** blip) override;
    HRESULT STDMETHODCALLTYPE NewBlipFromStream(DgioBlip** blip, IStream* stream, ULARGE_INTEGER uliOffset, UINT cbSize,
                                                DgioBlipType blipType) override;
    HRESULT STDMETHODCALLTYPE NewBlipFromFile(DgioBlip** blip, LPWSTR szImgFile, DgioBlipType blipType) override;
    HRESULT STDMETHODCALLTYPE NewBlipFromBuffer(DgioBlip** blip, void* lpData, UINT cbData,
                                                DgioBlipType blipType) override;
    LONG STDMETHODCALLTYPE get_count() override { return alive_.live() ? static_cast<LONG>(store_->blips.size()) : 0; }
    HRESULT STDMETHODCALLTYPE get_blip(DgioBlip** blip, LONG blipId) override;
    HRESULT STDMETHODCALLTYPE get_Item(DgioBlip** blip, LONG Index) override;

private:
    // Records a picture over the bytes (E_INVALIDARG when none could be had) and hands out its handle.
    HRESULT AddPicture(DgioBlip** blip, HRESULT made, DgioLockBuffer* bytes, DgioBlipType blipType);

    BlipStoreData* store_;
    LivenessGuard alive_;
};

}  // namespace txio

#endif
