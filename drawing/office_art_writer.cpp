/*
 * Serializes a document's drawings as nested OfficeArt records, with the PLCs that tie anchors and
 * text boxes to text positions. WriteDrawingGroup writes the group container to the table stream
 * and its picture data to another stream, then each story drawing as a tree of shape containers,
 * and the PLCs last. Container lengths are not known in advance: BeginContainer writes 0 and
 * EndContainer patches in the counted length, so the two calls must pair up. Writing also changes
 * the model, as it sorts top-level shapes and fills in group bounds.
 */
#include "drawing/office_art_writer.h"

#include <algorithm>
#include <cstring>

#include "drawing/blip_writer.h"
#include "drawing/stored_property_table.h"
#include "platform/binary/byte_order.h"
#include "model/document_model.h"
#include "streams/fib_table.h"
#include "streams/plc_writer.h"
#include "streams/table_stream_writer.h"

namespace txio {

namespace office_art {

uint16_t RecordVersion(uint16_t type) {
    switch (type) {
        case kDggContainer:
        case kBStoreContainer:
        case kDgContainer:
        case kSpgrContainer:
        case kSpContainer:
        case kSolverContainer: return 0xF;
        case kBse: return 2;
        case kSpgr: return 1;
        case kSp: return 2;
        case kOpt:
        case kTertiaryOpt: return 3;
        default: return 0;
    }
}

// Packs the version into bits 0 to 3, the instance into 4 to 15 and the type into 16 to 31. Type
// 0xF012 with instance 0 and version 1 gives 0xF0120001, the same four bytes that AddConnectorRule
// stores. The instance is cut to 12 bits, so 4096 would come out as 0.
uint32_t HeaderWord(uint16_t type, uint16_t instance, uint16_t version) {
    return ((((uint32_t(instance) & 0xFFF) | uint32_t(type) << 12) << 4) | (uint32_t(version) & 0xF));
}

}  // namespace office_art

using namespace office_art;

OfficeArtWriter::OfficeArtWriter(TableStreamWriter& table) : stream_(&table), table_(&table) {}
OfficeArtWriter::OfficeArtWriter(BufferedStreamWriter& stream) : stream_(&stream), table_(nullptr) {}

void OfficeArtWriter::WriteBytes(const void* data, uint32_t count) {
    if (count == 0) return;
    if (table_ != nullptr)
        table_->AppendToFibEntry(data, count);
    else
        stream_->Write(data, count);
    // Counts towards the innermost open container. Bytes put on the stream past this function
    // would make the patched length too small.
    length_ += count;
}

// Writes the header alone; the caller must follow it with exactly length bytes. The result is the
// level's length as it will stand after that body.
uint32_t OfficeArtWriter::WriteRecordHeader(uint16_t type, uint32_t length, uint16_t instance, uint16_t version) {
    uint8_t header[kHeaderSize];
    le::StoreU32(header, HeaderWord(type, instance, version));
    le::StoreU32(header + 4, length);
    WriteBytes(header, kHeaderSize);
    return length_ + length;
}

uint32_t OfficeArtWriter::WriteRecordHeader(uint16_t type, uint32_t length, uint16_t instance) {
    return WriteRecordHeader(type, length, instance, RecordVersion(type));
}

void OfficeArtWriter::WriteRecord(uint16_t type, const void* data, uint32_t length, uint16_t instance,
                                  uint16_t version) {
    WriteRecordHeader(type, length, instance, version);
    WriteBytes(data, length);
}

void OfficeArtWriter::WriteRecord(uint16_t type, const void* data, uint32_t length, uint16_t instance) {
    WriteRecord(type, data, length, instance, RecordVersion(type));
}

void OfficeArtWriter::BeginContainer(uint16_t type, uint16_t instance, uint16_t version) {
    WriteRecordHeader(type, 0, instance, version);
    open_.push_back(length_);  // the enclosing level's length, header included
    length_ = 0;
}

void OfficeArtWriter::BeginContainer(uint16_t type, uint16_t instance) {
    BeginContainer(type, instance, RecordVersion(type));
}

// The length field starts 4 bytes before the body, hence the distance back from the end. An
// outermost container with one record of 16 data bytes has a body of 24: the patch goes 28 bytes
// back, and the outer count becomes 24 + 8 = 32, which takes in the container's own header.
uint32_t OfficeArtWriter::EndContainer() {
    uint8_t recLen[4];
    le::StoreU32(recLen, length_);
    PatchStreamAt(*stream_, length_ + 4, recLen, 4);
    length_ += open_.back();
    open_.pop_back();
    return length_;
}

namespace {

// The stored size of an entry, without padding. OptEntry can be larger in memory, so entries are
// read and written field by field.
constexpr size_t kEntrySize = 6;

struct OptEntry {
    uint16_t opid;
    uint32_t op;
};

uint32_t TableEntryCount(const uint8_t* table) { return le::LoadU16(table) >> 4; }
uint32_t TableRecLen(const uint8_t* table) { return le::LoadU32(table + 4); }

// The table's entries and the extra value entries, sorted by property id; equal ids keep the table's
// entries first and their order, so the complex data behind them still follow the entries that own them.
std::vector<OptEntry> MergedEntries(const uint8_t* table, const std::vector<OptEntry>& extra) {
    std::vector<OptEntry> entries;
    if (table != nullptr) {
        const uint8_t* p = table + kStoredTableHeaderSize;
        for (uint32_t i = TableEntryCount(table); i > 0; --i, p += kEntrySize)
            entries.push_back({le::LoadU16(p), le::LoadU32(p + 2)});
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    // The two top bits of an id are flags and not part of the number; unmasked, they would move
    // flagged properties behind all plain ones.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OptEntry& a, const OptEntry& b) { return (a.opid & 0x3FFF) < (b.opid & 0x3FFF); });
    return entries;
}

// Writes a stored table with the extra entries merged in, or no record when there are neither. A
// table of 3 entries and 10 bytes of complex data has length 28; one extra entry makes that 34
// with instance 4, and the complex part is found as 28 - 3 * 6 = 10.
void WriteOpt(OfficeArtWriter& writer, uint16_t type, const uint8_t* table, const std::vector<OptEntry>& extra) {
    const uint32_t m = table != nullptr ? TableEntryCount(table) : 0;
    if (table == nullptr && extra.empty()) return;
    const std::vector<OptEntry> entries = MergedEntries(table, extra);
    const uint32_t extraBytes = static_cast<uint32_t>(kEntrySize * extra.size());
    const uint32_t recLen = (table != nullptr ? TableRecLen(table) : 0) + extraBytes;
    writer.WriteRecordHeader(type, recLen, static_cast<uint16_t>(m + extra.size()));
    uint8_t bytes[kEntrySize];
    for (const OptEntry& e : entries) {
        le::StoreU16(bytes, e.opid);
        le::StoreU32(bytes + 2, e.op);
        writer.WriteBytes(bytes, kEntrySize);
    }
    if (table != nullptr) {
        const uint32_t complexSize = TableRecLen(table) - static_cast<uint32_t>(kEntrySize * m);
        writer.WriteBytes(table + kStoredTableHeaderSize + kEntrySize * m, complexSize);
    }
}

void WriteU32Record(OfficeArtWriter& writer, uint16_t type, uint16_t instance, const uint32_t* values, size_t n) {
    // Room for four values, so n must not pass 4.
    uint8_t bytes[16];
    for (size_t i = 0; i < n; ++i) le::StoreU32(bytes + 4 * i, values[i]);
    writer.WriteRecord(type, bytes, static_cast<uint32_t>(4 * n), instance);
}

// The SpContainer's header, the group rectangle when there is one, and Sp.
void BeginShapeContainer(const ShapeRecord& shape, OfficeArtWriter& writer, const ShapeRect* rect) {
    // Left open here: the caller adds the properties and the anchor and then ends the container.
    writer.BeginContainer(kSpContainer);
    if (rect != nullptr) {
        const uint32_t spgr[] = {uint32_t(rect->left), uint32_t(rect->top), uint32_t(rect->right),
                                 uint32_t(rect->bottom)};
        WriteU32Record(writer, kSpgr, 0, spgr, 4);
    }
    const uint32_t sp[] = {shape.spid, shape.flags};
    WriteU32Record(writer, kSp, static_cast<uint16_t>(shape.shapeType), sp, 2);
}

}  // namespace

void WriteShapeContainer(const ShapeRecord& shape, uint32_t& textId, OfficeArtWriter& writer, const ShapeRect* rect) {
    BeginShapeContainer(shape, writer, rect);

    // The text id: the box's index in the high word, the shape's place in its chain in the low word.
    textId = 0;
    std::vector<OptEntry> extra;
    if (shape.textBox != nullptr) {
        textId = uint32_t(shape.textBox->index) << 16;
        extra.push_back({static_cast<uint16_t>(shape.textBox->propertyId), textId});
    } else if (shape.previous != nullptr) {
        const ShapeRecord* first = &shape;
        uint32_t steps = 0;
        // Walks back to the head of the chain, whose text box the whole chain shares. The second
        // shape of a chain headed by box 3 gets steps 1 and text id 0x00030001. The chain must not
        // loop; a head without a box leaves the text id 0.
        while (first->previous != nullptr) {
            first = first->previous;
            ++steps;
        }
        if (first->textBox != nullptr) {
            textId = (uint32_t(first->textBox->index) << 16) | steps;
            extra.push_back({static_cast<uint16_t>(TextBoxEntry::kTextIdProperty), textId});
        }
    }
    // The link to the next shape is written along with a text id, so a chain whose head has no box
    // gets neither property.
    if (!extra.empty() && shape.next != nullptr) extra.push_back({kHspNext, shape.next->spid});
    WriteOpt(writer, kOpt, shape.primaryTable, extra);
    WriteOpt(writer, kTertiaryOpt, shape.tertiaryTable, {});

    if (shape.anchor != nullptr) {
        // A child writes its 16-byte rectangle. A floating shape writes its 4-byte PLC index, as
        // size leaves out the FSPA, which WriteAnchorPlc saves.
        const uint16_t type = (shape.flags & shape_flags::kChild) != 0 ? kChildAnchor : kClientAnchor;
        writer.WriteRecord(type, shape.anchor->bytes, shape.anchor->size);
    }
    // Box indexes count from 1, so 0 stands for a shape without text.
    if (textId != 0) WriteU32Record(writer, kClientTextbox, 0, &textId, 1);
    writer.EndContainer();
}

// The first shape container describes the group itself and carries its rectangle; the children
// follow in list order. ComputeGroupBounds must run before, since the rectangle is written as it
// stands.
void WriteGroupContainer(GroupShapeRecord& group, uint32_t& textId, OfficeArtWriter& writer) {
    writer.BeginContainer(kSpgrContainer);
    WriteShapeContainer(group, textId, writer, &group.coordinates);
    for (ShapeRecord* child : group.children) {
        if (child->IsGroup())
            WriteGroupContainer(*static_cast<GroupShapeRecord*>(child), textId, writer);
        else
            WriteShapeContainer(*child, textId, writer, nullptr);
    }
    writer.EndContainer();
}

// Gives a group the union of its children's rectangles: (0, 0, 100, 50) and (-20, 10, 80, 90) make
// (-20, 0, 100, 90). A nested group counts with its anchor rectangle, not with its own
// coordinates. coordinatesSet stays false, so a later write computes the bounds again.
void ComputeGroupBounds(GroupShapeRecord& group) {
    if (group.coordinatesSet || group.children.empty()) return;
    const bool patriarch = group.drawing != nullptr && &group == &group.drawing->patriarch;
    bool first = true;
    for (ShapeRecord* child : group.children) {
        if (child->IsGroup()) ComputeGroupBounds(*static_cast<GroupShapeRecord*>(child));
        if (patriarch || child->anchor == nullptr || !child->anchor->IsChild()) continue;
        const ShapeRect r = child->anchor->ChildRect();
        if (first) {
            group.coordinates = r;
            first = false;
        } else {
            group.coordinates.left = std::min(group.coordinates.left, r.left);
            group.coordinates.top = std::min(group.coordinates.top, r.top);
            group.coordinates.right = std::max(group.coordinates.right, r.right);
            group.coordinates.bottom = std::max(group.coordinates.bottom, r.bottom);
        }
    }
}

void WriteDgContainer(DrawingRecord& drawing, uint32_t& textId, OfficeArtWriter& writer) {
    writer.BeginContainer(kDgContainer);
    // Drawing ids start at 1, so the inline pictures' pseudo drawing of id 0 must not come here.
    const DrawingGroupRecord::Drawing counts = drawing.group->drawings[drawing.id - 1];
    const uint32_t fdg[] = {counts.shapes, counts.lastShapeId};
    WriteU32Record(writer, kDg, static_cast<uint16_t>(drawing.id), fdg, 2);
    // This sorts the model's own list, so ShapeChildAt gives the patriarch's children in the new
    // order afterwards. Shapes inside groups are not sorted.
    if (drawing.zOrderChanged) {
        // Stable, so that shapes of equal z-order keep their order and the file does not depend on the sort.
        std::vector<ShapeRecord*>& children = drawing.patriarch.children;
        std::stable_sort(children.begin(), children.end(),
                         [](const ShapeRecord* a, const ShapeRecord* b) { return a->zOrder < b->zOrder; });
        drawing.zOrderChanged = false;
    }
    ComputeGroupBounds(drawing.patriarch);
    WriteGroupContainer(drawing.patriarch, textId, writer);
    if (drawing.background != nullptr) WriteShapeContainer(*drawing.background, textId, writer, nullptr);
    if (drawing.rules != nullptr) {
        // Each rule already holds its own record header, so its 32 bytes go out as they are, and
        // the container's instance tells how many rules there are.
        writer.BeginContainer(kSolverContainer, static_cast<uint16_t>(drawing.rules->rules.size()));
        for (const ConnectorRuleRecord* rule : drawing.rules->rules)
            writer.WriteBytes(rule->bytes, ConnectorRuleRecord::kSize);
        writer.EndContainer();
    }
    writer.EndContainer();
}

// Fills a picture entry field by field, so the GUID's numbers come out little-endian on any host.
// Bytes that no store sets stay 0 from the memset.
void StoreFbse(uint8_t* fbse, const BlipRecord& blip, uint32_t size, uint32_t refCount, uint32_t foDelay) {
    std::memset(fbse, 0, kFbseSize);
    fbse[0] = static_cast<uint8_t>(blip.blipType);
    fbse[1] = static_cast<uint8_t>(blip.blipType);
    le::StoreU32(fbse + 2, blip.guid.Data1);
    le::StoreU16(fbse + 6, blip.guid.Data2);
    le::StoreU16(fbse + 8, blip.guid.Data3);
    for (size_t i = 0; i < 8; ++i) fbse[10 + i] = blip.guid.Data4[i];
    le::StoreU16(fbse + 18, 0x00FF);
    le::StoreU32(fbse + 20, size);
    le::StoreU32(fbse + 24, refCount);
    le::StoreU32(fbse + 28, foDelay);
}

void WriteDggContainer(const DrawingGroupRecord& group, OfficeArtWriter& table, BufferedStreamWriter& blips) {
    table.BeginContainer(kDggContainer);
    if (!group.clusters.empty()) {
        // A drawing's last id s lies in cluster (s >> 10) - 1, which has used (s & 0x3FF) + 1 ids; a
        // drawing that ended on its cluster's last id so records a full cluster of 1024.
        std::vector<DrawingGroupRecord::Cluster> saved = group.clusters;
        for (const DrawingGroupRecord::Drawing& d : group.drawings) {
            if (d.lastShapeId == 0xFFFFFFFFu) continue;
            // For a last id of 1026 this is cluster 0 with 2 + 1 = 3 ids used. The drawing's
            // earlier clusters were set to 1024 when AllocateShapeId left them.
            const uint32_t cluster = (d.lastShapeId >> 10) - 1;
            if ((d.lastShapeId >> 10) >= 1 && cluster < saved.size())
                saved[cluster].idsUsed = (d.lastShapeId & 0x3FF) + 1;
        }
        const uint32_t clusters = static_cast<uint32_t>(saved.size());
        uint32_t shapes = 0;
        for (const DrawingGroupRecord::Drawing& d : group.drawings) shapes += d.shapes;
        const uint32_t recLen = 16 + 8 * clusters;
        table.WriteRecordHeader(kDgg, recLen);
        const uint32_t fdgg[] = {((clusters + 1) << 10) + saved.back().idsUsed, clusters + 1, shapes,
                                 static_cast<uint32_t>(group.drawings.size())};
        uint8_t bytes[16];
        for (size_t i = 0; i < 4; ++i) le::StoreU32(bytes + 4 * i, fdgg[i]);
        table.WriteBytes(bytes, 16);
        for (const DrawingGroupRecord::Cluster& c : saved) {
            le::StoreU32(bytes, c.drawingId);
            le::StoreU32(bytes + 4, c.idsUsed);
            table.WriteBytes(bytes, 8);
        }
    }
    const BlipList& pictures = group.pictures.blips;
    if (!pictures.empty()) {
        table.BeginContainer(kBStoreContainer, static_cast<uint16_t>(pictures.size()));
        uint32_t offset = static_cast<uint32_t>(blips.GetPosition());
        // A writer of its own counts the picture bytes apart, so they do not enter the lengths of
        // the table's containers.
        OfficeArtWriter blipWriter(blips);
        for (const BlipRecord* blip : pictures) {
            uint32_t foDelay = 0;
            uint32_t size = 0;
            // A picture without references keeps its entry, with size and offset 0, so the entries
            // behind it keep their places. Any other moves offset on by the size that WriteBlip
            // returns.
            if (blip->refCount != 0) {
                foDelay = offset;
                size = WriteBlip(blipWriter, *blip);
                offset += size;
            }
            uint8_t fbse[kFbseSize];
            StoreFbse(fbse, *blip, size, blip->refCount, foDelay);
            table.WriteRecord(kBse, fbse, sizeof fbse, blip->blipType);
        }
        table.EndContainer();
    }
    table.EndContainer();
}

// Unlike WriteShapeContainer, this adds no text id or chain link. With a writer that has written
// nothing before, the result is the container's full size, its 8-byte header included.
uint32_t WriteInlineShapeContainer(const ShapeRecord& picture, OfficeArtWriter& writer, const ShapeRect* rect) {
    BeginShapeContainer(picture, writer, rect);
    WriteOpt(writer, kOpt, picture.primaryTable, {});
    WriteOpt(writer, kTertiaryOpt, picture.tertiaryTable, {});
    if (picture.anchor != nullptr) {
        // An inline picture's anchor only marks that it has one: a child keeps its rectangle, any other
        // stands in the text (0x80000000).
        if ((picture.flags & shape_flags::kChild) != 0) {
            writer.WriteRecord(kChildAnchor, picture.anchor->bytes, picture.anchor->size);
        } else {
            const uint32_t inText = 0x80000000u;
            WriteU32Record(writer, kClientAnchor, 0, &inText, 1);
        }
    }
    return writer.EndContainer();
}

void WriteAnchorPlc(const AnchorPlc& anchors, TableStreamWriter& table, int32_t id, uint32_t lastCP) {
    const size_t n = anchors.cps.size();
    // A story without anchors gets no PLC. Otherwise n FSPAs go with n + 1 positions, the last
    // being lastCP.
    if (n == 0) return;
    WritePlc(
        table, id, n, fspa::kSize, [&](size_t i) { return i < n ? anchors.cps[i] : lastCP; },
        [&](size_t i, PlcRecord& record) { record.Add(anchors.fspas[i], fspa::kSize); });
}

namespace {

constexpr uint32_t kFtxbxsSize = 22;
constexpr uint32_t kBkdSize = 6;

// The plexes of a story drawing's text boxes: their texts with the FTXBXS of each box, and their breaks.
void WriteTextBoxPlcs(const StoryDrawing& story, TableStreamWriter& table, int32_t textId, int32_t breakId,
                      uint32_t totalCP) {
    const std::vector<TextBoxEntry*>& boxes = story.textBoxes.entries;
    const size_t n = boxes.size();
    if (n == 0) return;
    // Position n is the end of the last box's text. Two boxes that start at 0 and 10, with the
    // text ending at 25, give 0, 10, 25 and totalCP for the texts, and 0, 10, 25 and 28 for the
    // breaks.
    const auto boxCp = [&](size_t i) { return i < n ? boxes[i]->start : story.textBoxEnd; };
    WritePlc(
        table, textId, n + 1, kFtxbxsSize, [&](size_t i) { return i <= n ? boxCp(i) : totalCP; },
        [&](size_t i, PlcRecord& r) {
            const bool last = i == n;
            r.AddU32(last ? 0xFFFFFFFFu : uint32_t(int32_t(int16_t(boxes[i]->one))));  // reusable01
            r.AddU32(0);                                                               // reusable02
            r.AddU16(0);                                                               // fReusable
            r.AddU32(last ? 0 : 0xFFFFFFFFu);                                          // itxbxsDest
            r.AddU32(last ? 0 : boxes[i]->spid);                                       // lid
            r.AddU32(0);                                                               // txidUndo
        });
    WritePlc(
        table, breakId, n + 1, kBkdSize, [&](size_t i) { return i <= n ? boxCp(i) : story.textBoxEnd + 3; },
        [&](size_t i, PlcRecord& r) {
            // Ties the break to its box by an index from 0, with 0xFFFF in the closing record.
            r.AddU16(i == n ? 0xFFFF : static_cast<uint16_t>(i));  // itxbxs
            r.AddU16(0);
            r.AddU16(0);
        });
}

}  // namespace

void WriteDrawingGroup(const DocumentModel& model, TableStreamWriter& table, BufferedStreamWriter& wordDocument,
                       uint32_t totalCP) {
    if (model.drawingGroup == nullptr) return;
    table.BeginFibEntry(fib::kDggInfo);
    OfficeArtWriter writer(table);
    WriteDggContainer(*model.drawingGroup, writer, wordDocument);
    StoryDrawing* const stories[] = {model.mainDrawing, model.headerDrawing};
    for (uint8_t label = 0; label < 2; ++label) {
        if (stories[label] == nullptr) continue;
        // A label byte stands before each drawing container: 0 for the main story, 1 for the
        // headers and footers. No container is open at this point, so the byte enters no record
        // length.
        writer.WriteBytes(&label, 1);
        uint32_t textId = 0;
        WriteDgContainer(*stories[label]->drawing, textId, writer);
    }
    table.EndFibEntry();

    const struct {
        const StoryDrawing* story;
        int32_t anchors, texts, breaks;
    } plexes[] = {{model.mainDrawing, fib::kPlcSpaMom, fib::kPlcftxbxTxt, fib::kPlcfTxbxBkd},
                  {model.headerDrawing, fib::kPlcSpaHdr, fib::kPlcfHdrtxbxTxt, fib::kPlcfTxbxHdrBkd}};
    for (const auto& p : plexes) {
        if (p.story == nullptr) continue;
        WriteAnchorPlc(p.story->anchors, table, p.anchors, totalCP);
        WriteTextBoxPlcs(*p.story, table, p.texts, p.breaks, totalCP);
    }
}

}  // namespace txio
