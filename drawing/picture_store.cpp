#include "drawing/picture_store.h"

#include "platform/ufx/ufx12.h"

namespace txio {

BlipStoreData::BlipStoreData() { CoCreateGuid(&nextGuid); }

BlipStoreData::~BlipStoreData() {
    for (BlipRecord* record : blips) {
        if (record->data != nullptr) record->data->Release();
        delete record;
    }
}

BlipRecord* NewBlipRecord(BlipStoreData& store, uint16_t blipType, DgioLockBuffer* data) {
    auto* record = new BlipRecord();
    try {
        store.blips.push_back(record);
    } catch (...) {
        delete record;
        throw;
    }
    record->guid = store.nextGuid;
    record->id = static_cast<uint32_t>(store.blips.size());
    CoCreateGuid(&store.nextGuid);
    record->blipType = blipType;
    record->data = data;
    if (data != nullptr) data->AddRef();
    return record;
}

BlipRecord* NewEmptyBlipRecord(BlipStoreData& store) { return NewBlipRecord(store, dgblipUNKNOWN, nullptr); }

// --- CDgioLockBuffer ---

CDgioLockBuffer::CDgioLockBuffer(DgioLockBuffer* held) : held_(held) {
    if (held_ != nullptr) held_->AddRef();
}

CDgioLockBuffer::~CDgioLockBuffer() {
    if (held_ != nullptr) held_->Release();
}

HRESULT CDgioLockBuffer::Lock(void** ppv, UINT* pLBSize) {
    if (held_ == nullptr) return E_ACCESSDENIED;
    return held_->Lock(ppv, pLBSize);
}

HRESULT CDgioLockBuffer::Unlock() {
    if (held_ == nullptr) return S_FALSE;
    return held_->Unlock();
}

// --- CDgioBlip ---

HRESULT CDgioBlip::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        Record();
        *ppv = &record_;
        return S_OK;
    }
    return CDgioBase<DgioBlip>::QueryInterface(riid, ppv);
}

#ifndef TXIO_INPROC_SERVER
// A handle over no picture answers 0, dgblipERROR and the null GUID.
LONG CDgioBlip::get_blipId() { return Record() != nullptr ? static_cast<LONG>(record_->id) : 0; }

DgioBlipType CDgioBlip::get_blipType() {
    return Record() != nullptr ? static_cast<DgioBlipType>(record_->blipType) : dgblipERROR;
}

GUID CDgioBlip::get_GUID() { return Record() != nullptr ? record_->guid : GUID{}; }

HRESULT CDgioBlip::get_blipBits(DgioLockBuffer** blipBits) {
    if (blipBits == nullptr) return E_INVALIDARG;
    *blipBits = new CDgioLockBuffer(Record() != nullptr ? record_->data : nullptr);
    return S_OK;
}
#else
// The earlier form does not reach the bytes.
HRESULT CDgioBlip::get_blipBits(DgioLockBuffer**) { return E_NOTIMPL; }
#endif

// --- CDgioBlipStore ---

HRESULT CDgioBlipStore::AddPicture(DgioBlip** blip, HRESULT made, DgioLockBuffer* bytes, DgioBlipType blipType) {
    if (FAILED(made) || bytes == nullptr) return E_INVALIDARG;
    if (!alive_.live()) {
        bytes->Release();
        return E_ACCESSDENIED;
    }
    BlipRecord* record = nullptr;
    try {
        record = NewBlipRecord(*store_, static_cast<uint16_t>(blipType), bytes);
    } catch (...) {
        bytes->Release();
        throw;
    }
    bytes->Release();  // the record holds its own reference
    *blip = new CDgioBlip(record, alive_);
    return S_OK;
}

HRESULT CDgioBlipStore::NewBlip(DgioBlip** blip) {
    if (blip == nullptr) return E_INVALIDARG;
    if (!alive_.live()) return E_ACCESSDENIED;
    *blip = new CDgioBlip(NewEmptyBlipRecord(*store_), alive_);
    return S_OK;
}

HRESULT CDgioBlipStore::NewBlipFromStream(DgioBlip** blip, IStream* stream, ULARGE_INTEGER uliOffset, UINT cbSize,
                                          DgioBlipType blipType) {
    if (blip == nullptr || stream == nullptr) return E_INVALIDARG;
    DgioLockBuffer* bytes = nullptr;
    HRESULT hr = _XCreateLBFromStream(&bytes, stream, &uliOffset, cbSize);
    return AddPicture(blip, hr, bytes, blipType);
}

HRESULT CDgioBlipStore::NewBlipFromFile(DgioBlip** blip, LPWSTR szImgFile, DgioBlipType blipType) {
    if (blip == nullptr || szImgFile == nullptr) return E_INVALIDARG;
    DgioLockBuffer* bytes = nullptr;
    HRESULT hr = _XCreateLBFromFile(&bytes, szImgFile);
    return AddPicture(blip, hr, bytes, blipType);
}

// Without lpData the picture is cbData zero bytes. A block that cannot be had fails the call instead of
// leaving a picture whose bytes cannot be locked.
HRESULT CDgioBlipStore::NewBlipFromBuffer(DgioBlip** blip, void* lpData, UINT cbData, DgioBlipType blipType) {
    if (blip == nullptr) return E_INVALIDARG;
    DgioLockBuffer* bytes = nullptr;
    HRESULT hr = E_OUTOFMEMORY;
    if (lpData != nullptr) {
        hr = _XCreateLBFromBuffer(&bytes, lpData, cbData);
    } else if (HGLOBAL zeroed = _XGblAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbData)) {
        hr = _XCreateLBOnHGBL(zeroed, &bytes);
    }
    return AddPicture(blip, hr, bytes, blipType);
}

HRESULT CDgioBlipStore::get_blip(DgioBlip** blip, LONG blipId) {
    if (blip == nullptr) return E_INVALIDARG;
    *blip = new CDgioBlip(alive_.live() ? GetBlipByIndex(store_->blips, static_cast<uint32_t>(blipId)) : nullptr,
                          alive_);
    return S_OK;
}

HRESULT CDgioBlipStore::get_Item(DgioBlip** blip, LONG Index) {
    if (blip == nullptr) return E_INVALIDARG;
    *blip = new CDgioBlip(alive_.live() ? GetBlipByIndex(store_->blips, static_cast<uint32_t>(Index) + 1) : nullptr,
                          alive_);
    return S_OK;
}

}  // namespace txio
