// The picture bullets of a document: pictures of its picture store registered for list levels. The
// model's PictureBulletStore lists them in registration order; the save appends each to the main text as
// a hidden inline picture.
#ifndef TXIO_DRAWING_PICTURE_BULLETS_H
#define TXIO_DRAWING_PICTURE_BULLETS_H

#include <cstdint>

#include "drawing/picture_record.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class DocumentModel;

// A handle on one picture registered as a bullet. It owns nothing: the record belongs to the picture store,
// and once the store is gone (alive tells) the handle answers as over no picture.
class CTxioPictureBullet final : public CTxioBase<TxioPictureBullet> {
public:
    CTxioPictureBullet(BlipRecord* record, LivenessGuard alive) : record_(record), alive_(std::move(alive)) {}
    // PrivateImplIID answers the address of the record slot, without a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE get_blip(DgioBlip** prop) override;

private:
    BlipRecord* Record() const {
        if (record_ != nullptr && !alive_.live()) record_ = nullptr;
        return record_;
    }

    mutable BlipRecord* record_;
    LivenessGuard alive_;
};

// Registers the picture as a bullet (once: a picture registered before keeps its index) and hands out a
// new bullet handle. E_INVALIDARG, with nothing changed, for a null picture or out pointer, a handle of
// another implementation or over no picture, and a picture of another document's store.
HRESULT NewPictureBullet(DocumentModel& model, DgioBlip* blip, TxioPictureBullet** out);
// The picture's 1-based bullet index, 0 when it is not a bullet; E_INVALIDARG as above.
HRESULT PictureBulletIndex(DocumentModel& model, DgioBlip* blip, uint32_t* index);
// A new picture handle (count 1) over a record of the model's picture store.
HRESULT NewBlipHandle(DocumentModel& model, BlipRecord* record, DgioBlip** out);

}  // namespace txio

#endif
