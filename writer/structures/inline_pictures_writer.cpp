// The inline pictures, into Data: per picture its PICF header, its shape container and its pictures;
// the picture location of each picture character is filled in as it goes.
//
//   PICF (68 bytes)     lcb, cbHeader 0x44, mm 0x64 (0x66 with a linked file name), dxaGoal, dyaGoal,
//                       mx, my at 28; the rest 0
//   [name]              one length byte and the 8-bit linked file name
//   SpContainer         the picture's shape, its property tables and a ClientAnchor; its shape id is
//                       taken from the main drawing as the entry is written (the picture's record keeps 0)
//   BSE per picture     of pib, fillBlip and lineFillBlip: the FBSE, then the BLIP record
#include <cstring>
#include <string>
#include <vector>

#include "drawing/blip_writer.h"
#include "drawing/drawing_group.h"
#include "drawing/drawing_model.h"
#include "drawing/inline_pictures.h"
#include "drawing/office_art_writer.h"
#include "drawing/stored_property_table.h"
#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"
#include "platform/binary/byte_order.h"
#include "platform/pictor/pictor.h"
#include "streams/buffered_stream_writer.h"
#include "streams/output_streams.h"
#include "writer/mbcs_text.h"
#include "writer/save_steps.h"
#include "writer/structures/picture_location.h"

namespace txio {

namespace {

constexpr uint32_t kPicfSize = 68;
constexpr uint16_t kPib = 0x104;
constexpr uint16_t kPibName = 0x105;
constexpr uint16_t kPibFlags = 0x106;
constexpr uint16_t kFillBlip = 0x186;
constexpr uint16_t kLineFillBlip = 0x1C5;
constexpr uint32_t kPibFlagsLinked = 0x8;

// The size WriteBlip is expected to give the picture, taken from its bytes.
uint32_t ExpectedBlipSize(const BlipRecord& blip) {
    if (blip.data == nullptr) return 0;
    void* locked = nullptr;
    UINT n = 0;
    if (FAILED(blip.data->Lock(&locked, &n))) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(locked);
    uint64_t size;
    if (blip::KindOf(blip.blipType).kind == blip::Kind::kBitmap) {
        size = uint64_t(n) + blip::kBitmapPrefix + office_art::kHeaderSize;
        if (blip.blipType == dgblipDIB && n >= blip::kDibFileHeader) size -= blip::kDibFileHeader;
    } else {
        size = uint64_t(n) + blip::kMetafilePrefix + office_art::kHeaderSize;
        if (p != nullptr && n > pictor::kPlaceableHeaderSize && le::LoadU32(p) == pictor::kPlaceableKey) {
            uint16_t sum = 0;
            for (int i = 0; i < 10; ++i) sum ^= le::LoadU16(p + 2 * i);
            if (sum == le::LoadU16(p + 20)) size -= pictor::kPlaceableHeaderSize;
        }
    }
    blip.data->Unlock();
    return static_cast<uint32_t>(size);
}

// The linked file name of a picture without its own bytes, in 8-bit text; empty for none.
std::string LinkedFileName(const WantedStoredProperty& flags, const WantedStoredProperty& name) {
    std::string text;
    const uint32_t pibFlags = flags.found ? flags.entry.op : 0;
    if ((pibFlags & kPibFlagsLinked) == 0 || !name.found || name.entry.data == nullptr || name.entry.op <= 2)
        return text;
    const uint32_t units = (name.entry.op - 2) / 2;
    std::vector<WCHAR> wide(units);
    for (uint32_t i = 0; i < units; ++i) wide[i] = le::LoadU16(name.entry.data + 2 * i);
    AssignWideAsMbcs(text, wide.data(), units);
    return text;
}

void WritePictureEntry(InlinePictureRecord& picture, DrawingGroupRecord& group, uint32_t drawingId,
                       BufferedStreamWriter& data) {
    BlipList& pictures = group.pictures.blips;
    const uint64_t start = data.GetPosition();
    SetPictureLocation(picture.props, static_cast<uint32_t>(start));
    data.WriteZeros(kPicfSize);

    WantedStoredProperty wanted[5] = {};
    const uint16_t ids[5] = {kPib, kFillBlip, kLineFillBlip, kPibFlags, kPibName};
    for (int i = 0; i < 5; ++i) wanted[i].entry.opid = ids[i];
    CollectStoredProperties(picture.primaryTable, wanted, 5);
    BlipRecord* named[3] = {};
    for (int i = 0; i < 3; ++i)
        if (wanted[i].found) named[i] = GetBlipByIndex(pictures, wanted[i].entry.op);

    uint16_t mm = 0x64;
    if (named[0] == nullptr) {
        const std::string name = LinkedFileName(wanted[3], wanted[4]);
        if (!name.empty()) {
            data.WriteByte(static_cast<uint8_t>(name.size()));
            data.Write(name.data(), static_cast<uint32_t>(name.size()));
            mm = 0x66;
        }
    }

    OfficeArtWriter writer(data);
    // A marker anchor makes the container end with the ClientAnchor of a picture in the text.
    AnchorData marker;
    AnchorData* const anchor = picture.anchor;
    picture.anchor = &marker;
    // A shape id of 0 makes readers size the picture by its pixels instead of by this entry. The id
    // comes from the main drawing, so that it is unique in the file and the drawing group's counts
    // (shapes, last id, clusters) include it.
    const uint32_t spid = picture.spid;
    picture.spid = AllocateShapeId(group, drawingId);
    WriteInlineShapeContainer(picture, writer, nullptr);
    picture.spid = spid;
    picture.anchor = anchor;

    for (BlipRecord* blip : named) {
        if (blip == nullptr) continue;
        // This reference is written here, not in the drawing group's store.
        if (blip->refCount > 0) --blip->refCount;
        const uint32_t expected = ExpectedBlipSize(*blip);
        writer.BeginContainer(office_art::kBse, blip->blipType);
        uint8_t fbse[kFbseSize];
        StoreFbse(fbse, *blip, expected, blip->refCount, 0);
        writer.WriteBytes(fbse, kFbseSize);
        const uint32_t written = WriteBlip(writer, *blip);
        if (written != expected) {
            le::StoreU32(fbse + 20, written);
            PatchStreamAt(data, written + kFbseSize, fbse, kFbseSize);
        }
        writer.EndContainer();
    }

    const uint64_t end = data.GetPosition();
    uint8_t picf[kPicfSize] = {};
    le::StoreU32(picf, static_cast<uint32_t>(end - start));
    le::StoreU16(picf + 4, kPicfSize);
    le::StoreU16(picf + 6, mm);
    le::StoreU16(picf + 28, static_cast<uint16_t>(picture.width));
    le::StoreU16(picf + 30, static_cast<uint16_t>(picture.height));
    le::StoreU16(picf + 32, static_cast<uint16_t>(static_cast<uint32_t>(picture.scaleX / 1000.0)));
    le::StoreU16(picf + 34, static_cast<uint16_t>(static_cast<uint32_t>(picture.scaleY / 1000.0)));
    PatchStreamAt(data, static_cast<uint32_t>(end - start), picf, kPicfSize);
}

}  // namespace

void SaveInlinePictures(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    if (model.inlineShapes == nullptr) return;
    BufferedStreamWriter& data = streams.GetDataStream();
    DrawingGroupRecord& group = EnsureDrawingGroup(model);
    const uint32_t drawingId = model.mainDrawing->drawing->id;
    for (InlinePictureRecord* picture : model.inlineShapes->pictures)
        WritePictureEntry(*picture, group, drawingId, data);
}

}  // namespace txio
