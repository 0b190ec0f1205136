// What a picture handle stands for, read the same way in both configurations: through the handle's own
// getters in the standard one; through the picture record behind it (as the save reads it) in the
// in-process server's, whose shorter DgioBlip has no id, type or GUID getters and does not hand out the
// bytes. A handle over no picture reads as id 0, dgblipERROR, the null GUID and no bytes.
#ifndef TXIO_TESTS_DRAWING_BLIP_PROBE_H
#define TXIO_TESTS_DRAWING_BLIP_PROBE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawing/picture_record.h"
#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {
namespace testing {

#ifndef TXIO_INPROC_SERVER
inline LONG BlipId(DgioBlip* blip) { return blip->get_blipId(); }
inline DgioBlipType BlipType(DgioBlip* blip) { return blip->get_blipType(); }
inline GUID BlipGuid(DgioBlip* blip) { return blip->get_GUID(); }
#else
inline BlipRecord* RecordOf(DgioBlip* blip) {
    BlipRecord* record = nullptr;
    GetBlipRecord(&record, blip);
    return record;
}
inline LONG BlipId(DgioBlip* blip) {
    BlipRecord* r = RecordOf(blip);
    return r != nullptr ? static_cast<LONG>(r->id) : 0;
}
inline DgioBlipType BlipType(DgioBlip* blip) {
    BlipRecord* r = RecordOf(blip);
    return r != nullptr ? static_cast<DgioBlipType>(r->blipType) : dgblipERROR;
}
inline GUID BlipGuid(DgioBlip* blip) {
    BlipRecord* r = RecordOf(blip);
    return r != nullptr ? r->guid : GUID{};
}
#endif

// The picture's bytes (none for a picture without bytes or a handle over none).
inline std::vector<uint8_t> BlipBytes(DgioBlip* blip) {
    DgioLockBuffer* lb = nullptr;
#ifndef TXIO_INPROC_SERVER
    EXPECT_EQ(blip->get_blipBits(&lb), S_OK);
#else
    EXPECT_EQ(blip->get_blipBits(&lb), E_NOTIMPL);
    BlipRecord* r = RecordOf(blip);
    if (r == nullptr || r->data == nullptr) return {};
    lb = r->data;
    lb->AddRef();
#endif
    void* p = nullptr;
    UINT n = 0;
    std::vector<uint8_t> out;
    if (lb->Lock(&p, &n) == S_OK) {
        out.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        lb->Unlock();
    }
    lb->Release();
    return out;
}

}  // namespace testing
}  // namespace txio

#endif
