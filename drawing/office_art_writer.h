// The OfficeArt records of a document's drawings: the drawing group with its picture store, each drawing
// with its shape tree, and the shape containers of inline pictures.
//
//   DggContainer (0xF000)            Dgg (0xF006): FDGG, one FIDCL per cluster
//     BStoreContainer (0xF001)       one BSE (0xF007) per picture
//   DgContainer (0xF002)             Dg (0xF008), instance the drawing id: FDG
//     SpgrContainer (0xF003)         the patriarch's SpContainer, then each child (groups nested)
//       SpContainer (0xF004)         [Spgr 0xF009] Sp 0xF00A [OPT 0xF00B] [TertiaryOPT 0xF122]
//                                    [ChildAnchor 0xF00F | ClientAnchor 0xF010] [ClientTextbox 0xF00D]
//     SpContainer                    the background shape
//     [SolverContainer (0xF005)]     the connector rules
//
// Each record starts with an 8-byte header: a 16-bit word of recVer (bits 0-3) and recInstance (bits
// 4-15), the 16-bit recType, the 32-bit recLen. A container is written with recLen 0 and patched when it
// ends, so the writer never holds a whole container.
#ifndef TXIO_DRAWING_OFFICE_ART_WRITER_H
#define TXIO_DRAWING_OFFICE_ART_WRITER_H

#include <cstdint>
#include <vector>

#include "drawing/drawing_model.h"

namespace txio {

class BufferedStreamWriter;
class TableStreamWriter;

namespace office_art {
constexpr uint16_t kDggContainer = 0xF000;
constexpr uint16_t kBStoreContainer = 0xF001;
constexpr uint16_t kDgContainer = 0xF002;
constexpr uint16_t kSpgrContainer = 0xF003;
constexpr uint16_t kSpContainer = 0xF004;
constexpr uint16_t kSolverContainer = 0xF005;
constexpr uint16_t kDgg = 0xF006;
constexpr uint16_t kBse = 0xF007;
constexpr uint16_t kDg = 0xF008;
constexpr uint16_t kSpgr = 0xF009;
constexpr uint16_t kSp = 0xF00A;
constexpr uint16_t kOpt = 0xF00B;
constexpr uint16_t kClientTextbox = 0xF00D;
constexpr uint16_t kChildAnchor = 0xF00F;
constexpr uint16_t kClientAnchor = 0xF010;
constexpr uint16_t kTertiaryOpt = 0xF122;

constexpr uint32_t kHeaderSize = 8;
constexpr uint16_t kHspNext = 0x8A;

// The recVer a record type is written with.
uint16_t RecordVersion(uint16_t type);
// The first 32-bit word of a record header.
uint32_t HeaderWord(uint16_t type, uint16_t instance, uint16_t version);
}  // namespace office_art

// Writes records to the table stream (every byte into the FIB entry being recorded) or to a plain
// buffered stream, keeping the lengths of the open containers.
class OfficeArtWriter {
public:
    explicit OfficeArtWriter(TableStreamWriter& table);
    explicit OfficeArtWriter(BufferedStreamWriter& stream);

    void WriteRecord(uint16_t type, const void* data, uint32_t length, uint16_t instance, uint16_t version);
    void WriteRecord(uint16_t type, const void* data, uint32_t length, uint16_t instance = 0);
    // The header alone; returns the current length plus the announced payload length.
    uint32_t WriteRecordHeader(uint16_t type, uint32_t length, uint16_t instance, uint16_t version);
    uint32_t WriteRecordHeader(uint16_t type, uint32_t length, uint16_t instance = 0);
    void WriteBytes(const void* data, uint32_t count);
    void BeginContainer(uint16_t type, uint16_t instance, uint16_t version);
    void BeginContainer(uint16_t type, uint16_t instance = 0);
    // Patches the innermost container's recLen; the enclosing level then counts the whole container.
    uint32_t EndContainer();

    uint32_t length() const { return length_; }
    size_t openContainers() const { return open_.size(); }
    BufferedStreamWriter& stream() { return *stream_; }

private:
    BufferedStreamWriter* stream_;
    TableStreamWriter* table_;  // null for a plain stream
    std::vector<uint32_t> open_;
    uint32_t length_ = 0;
};

// The drawings of a document into 0Table: the drawing group info (FIB id 50) with the drawing group and
// the main and header drawings, each behind its label byte (0, 1), then for each story drawing its anchor
// plex (40, 41) and, when it has text boxes, the plexes of their texts (56, 58) and breaks (75, 76). The
// pictures' BLIPs go to the WordDocument stream. Nothing is written without a drawing group.
void WriteDrawingGroup(const DocumentModel& model, TableStreamWriter& table, BufferedStreamWriter& wordDocument,
                       uint32_t totalCP);
// A story drawing's anchor plex: the anchors' CPs, lastCP, one FSPA each; nothing without anchors.
void WriteAnchorPlc(const AnchorPlc& anchors, TableStreamWriter& table, int32_t id, uint32_t lastCP);

// The 36-byte FBSE of a picture store entry: the blip type twice, the GUID, tag 0xFF, the size of the
// BLIP record, the reference count and the BLIP's offset in its stream.
constexpr uint32_t kFbseSize = 36;
void StoreFbse(uint8_t* fbse, const BlipRecord& blip, uint32_t size, uint32_t refCount, uint32_t foDelay);

// The drawing group: Dgg from the clusters and drawings (the clusters' ids-used words are brought up to
// date first), and the picture store, whose BLIPs go to blips (the WordDocument stream).
void WriteDggContainer(const DrawingGroupRecord& group, OfficeArtWriter& table, BufferedStreamWriter& blips);
// A drawing; the patriarch's children are sorted by z-order first when the host changed one.
void WriteDgContainer(DrawingRecord& drawing, uint32_t& textId, OfficeArtWriter& writer);
void WriteGroupContainer(GroupShapeRecord& group, uint32_t& textId, OfficeArtWriter& writer);
// rect: the group rectangle (Spgr) of a group's own shape, or null.
void WriteShapeContainer(const ShapeRecord& shape, uint32_t& textId, OfficeArtWriter& writer, const ShapeRect* rect);
// The shape container of an inline picture, into the Data stream; returns the length written.
uint32_t WriteInlineShapeContainer(const ShapeRecord& picture, OfficeArtWriter& writer, const ShapeRect* rect);
// The coordinate system of each group below this one that the host left unset: the union of its
// children's child anchors. The patriarch's own is never computed.
void ComputeGroupBounds(GroupShapeRecord& group);

}  // namespace txio

#endif
