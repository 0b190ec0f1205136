// The drawings of one document while it is built: the shape records of each drawing, the shape ids of the
// drawing group's 1024-id clusters, the anchors that tie floating shapes to character positions, the text
// boxes and the connector rules. The save writes them out as OfficeArt records (office_art_writer.h).
//
// Shape, group and drawing records, anchors, text-box entries and rules live in the document's arena; a
// record that holds a container is made with a cleanup, so the arena's reset frees the container. The two
// story drawings are heap objects that the drawing group's release frees with it.
#ifndef TXIO_DRAWING_DRAWING_MODEL_H
#define TXIO_DRAWING_DRAWING_MODEL_H

#include <cstdint>
#include <vector>

#include "drawing/drawing_group.h"
#include "platform/binary/record.h"
#include "txioapi/dgio_types.h"
#include "txioapi/txio_types.h"

namespace txio {

class DocumentModel;
struct DrawingRecord;
struct TextBoxEntry;
struct AnchorData;

// The OfficeArt FSP flags of a shape.
namespace shape_flags {
constexpr uint32_t kGroup = 0x1;
constexpr uint32_t kChild = 0x2;
constexpr uint32_t kPatriarch = 0x4;
constexpr uint32_t kDeleted = 0x8;
constexpr uint32_t kOleShape = 0x10;
constexpr uint32_t kHaveMaster = 0x20;
constexpr uint32_t kFlipH = 0x40;
constexpr uint32_t kFlipV = 0x80;
constexpr uint32_t kConnector = 0x100;
constexpr uint32_t kHaveAnchor = 0x200;
constexpr uint32_t kBackground = 0x400;
constexpr uint32_t kHaveSpt = 0x800;
}  // namespace shape_flags

// The shape types the drawing model gives itself.
constexpr uint32_t kShapeTypeRectangle = 1;
constexpr uint32_t kShapeTypePictureFrame = 75;

struct ShapeRecord {
    uint32_t flags = 0;
    uint32_t width = 0;  // the size given to an inline picture; 0 for drawing shapes
    uint32_t height = 0;
    uint32_t scaleX = 0;  // millionths (1000000 = 100 %); 0 for drawing shapes
    uint32_t scaleY = 0;
    int32_t zOrder = 0;
    uint32_t spid = 0;
    uint32_t shapeType = 0;
    ShapeRecord* previous = nullptr;  // the text-box chain
    ShapeRecord* next = nullptr;
    DrawingRecord* drawing = nullptr;
    AnchorData* anchor = nullptr;
    TextBoxEntry* textBox = nullptr;
    const uint8_t* primaryTable = nullptr;  // serialized property tables (stored_property_table.h)
    const uint8_t* tertiaryTable = nullptr;

    bool IsGroup() const { return (flags & shape_flags::kGroup) != 0; }
};

struct ShapeRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct GroupShapeRecord : ShapeRecord {
    std::vector<ShapeRecord*> children;  // in creation order; a child with kGroup is a GroupShapeRecord
    ShapeRect coordinates{};
    bool coordinatesSet = false;
};

// The 26-byte FSPA of a floating shape, as saved in the anchor PLC.
namespace fspa {
constexpr size_t kSize = 26;
constexpr RecordField kSpid{"spid", 0, 4};
constexpr RecordField kXaLeft{"xaLeft", 4, 4, 0, 32, true};
constexpr RecordField kYaTop{"yaTop", 8, 4, 0, 32, true};
constexpr RecordField kXaRight{"xaRight", 12, 4, 0, 32, true};
constexpr RecordField kYaBottom{"yaBottom", 16, 4, 0, 32, true};
constexpr RecordField kFlags{"flags", 20, 2};
constexpr RecordField kFHdr{"fHdr", 20, 2, 0, 1};
constexpr RecordField kBx{"bx", 20, 2, 1, 2};
constexpr RecordField kBy{"by", 20, 2, 3, 2};
constexpr RecordField kWr{"wr", 20, 2, 5, 4};
constexpr RecordField kWrk{"wrk", 20, 2, 9, 4};
constexpr RecordField kFRcaSimple{"fRcaSimple", 20, 2, 13, 1};
constexpr RecordField kFBelowText{"fBelowText", 20, 2, 14, 1};
constexpr RecordField kFAnchorLock{"fAnchorLock", 20, 2, 15, 1};
constexpr RecordField kCTxbx{"cTxbx", 22, 4};
constexpr RecordField kFields[] = {kSpid, kXaLeft, kYaTop, kXaRight,    kYaBottom,   kFlags,       kFHdr, kBx,
                                   kBy,   kWr,     kWrk,   kFRcaSimple, kFBelowText, kFAnchorLock, kCTxbx};
static_assert(FieldsFit(kFields, kSize), "FSPA fields");
}  // namespace fspa

// A shape's anchor: a floating anchor (size 4: the index of the shape's entry in its story's anchor PLC,
// then the FSPA that the PLC lists) or a child anchor (size 16: left, top, right, bottom in the parent
// group's coordinates). The bytes after the size word are what the shape's anchor record holds.
struct AnchorData {
    static constexpr uint32_t kFloatingSize = 4;
    static constexpr uint32_t kChildSize = 16;

    uint32_t size = 0;
    uint8_t bytes[4 + fspa::kSize] = {};

    uint8_t* fspa() { return bytes + 4; }
    const uint8_t* fspa() const { return bytes + 4; }
    bool IsChild() const { return size == kChildSize; }
    bool IsFloating() const { return size == kFloatingSize; }
    ShapeRect ChildRect() const;
    void SetChildRect(const ShapeRect& rect);
};

struct TextBoxEntry {
    static constexpr uint32_t kTextIdProperty = 128;  // lTxid

    uint32_t start = 0;  // the position of the box's text in the text-box story
    uint16_t one = 1;
    uint16_t index = 0;  // 1-based position in its story drawing's text-box list
    uint32_t spid = 0;
    uint32_t propertyId = kTextIdProperty;
};

// A connector rule as it is written: the record header {recVer 1, recInstance 0, recType 0xF012,
// recLen 24}, then ruid, spidA, spidB, spidC, cptiA, cptiB.
struct ConnectorRuleRecord {
    static constexpr size_t kSize = 32;
    static constexpr uint16_t kType = 0xF012;
    uint8_t bytes[kSize];

    uint32_t recLen() const { return le::LoadU32(bytes + 4); }
    uint32_t spidC() const { return le::LoadU32(bytes + 20); }
    _TxipFConnectorRule Rule() const;
};

struct RuleList {
    std::vector<ConnectorRuleRecord*> rules;
};

struct DrawingRecord {
    DocumentModel* model = nullptr;
    DrawingGroupRecord* group = nullptr;
    uint32_t id = 0;            // from 1; the inline pictures' pseudo drawing has 0
    uint32_t shapeCounter = 0;  // the z-order of the latest shape
    bool zOrderChanged = false;
    GroupShapeRecord patriarch;
    ShapeRecord* background = nullptr;
    RuleList* rules = nullptr;
};

struct AnchorPlc {
    std::vector<uint32_t> cps;
    std::vector<const uint8_t*> fspas;  // parallel to cps
};

struct TextBoxList {
    std::vector<TextBoxEntry*> entries;  // in the order the boxes were entered
};

struct StoryDrawing {
    DrawingRecord* drawing = nullptr;
    AnchorPlc anchors;
    TextBoxList textBoxes;
    uint32_t storyType = 0;   // kMainStory or kHeaderFooterStory
    uint32_t textBoxEnd = 0;  // where the text of the last box left ended in the text-box story
};

// How shapes are passed between the builder, the handles and the collections. The first context word is
// carried along; the second is 0, or -1 when a floating shape was refused in the comment story
// (kShapeRefusedNoRoom when its anchor character would not fit in the text).
constexpr int32_t kShapeRefusedNoRoom = -2;
struct ShapeRef {
    ShapeRecord* shape = nullptr;
    int32_t context = 0;
    int32_t status = 0;
};

// Shape ids. NewDrawingId opens the drawings entry of a new drawing and gives its id. AllocateShapeId
// gives the drawing's next id, opening a new cluster at each 1024th; it answers 0 (no id) for a drawing
// id that names no drawing (the inline pictures' pseudo drawing among them).
uint32_t NewDrawingId(DrawingGroupRecord& group);
uint32_t AllocateShapeId(DrawingGroupRecord& group, uint32_t drawingId);

// Shape records in the drawing's arena, each with the next id and z-order of the drawing.
ShapeRecord* NewShapeRecord(DrawingRecord& drawing, uint32_t flags);
GroupShapeRecord* NewGroupShapeRecord(DrawingRecord& drawing, uint32_t flags);
// A shape (flags 0xA00) or group (0x201) appended to the parent group's children, with kChild when the
// parent is not the patriarch. A parent that is no group of a drawing gets nothing: the result is empty.
ShapeRef AddChildShape(const ShapeRef& parent);
ShapeRef AddChildGroup(const ShapeRef& parent);
// A new drawing of the group; withBackground adds the background shape (type 1) after the patriarch.
DrawingRecord* NewDrawing(DrawingGroupRecord& group, bool withBackground);

// The story drawing of the current story (main or header/footer), made on first use; null for another
// story, with *status set to -1 for the comment story and left as it is otherwise.
StoryDrawing* EnsureStoryDrawing(DocumentModel& model, int32_t* status);
DrawingRecord* StoryDrawingRecord(DocumentModel& model, int32_t* status);

// Registers the shape as floating at the current position of the model's current story: its anchor,
// its entry in the story drawing's anchor PLC and the anchor character 8 in the text.
void AddFloatingAnchor(StoryDrawing& story, const ShapeRef& shape, DocumentModel& model);
// A floating shape or group under the patriarch of the current story's drawing. Without a drawing the
// result's shape is null and its status is -1 for the comment story, 0 otherwise. When the anchor
// character would pass the text limit nothing is made (not even the drawing) and the status is
// kShapeRefusedNoRoom.
ShapeRef CreateFloatingShape(DocumentModel& model, bool group);

// The FSPA's rectangle and flag word from a host's anchor; cTxbx becomes 0.
void EncodeFspa(const TxioShapeAnchor& anchor, uint8_t* fspaBytes);
// EncodeFspa into the shape's floating anchor; false, with the shape left alone, for a shape without one.
bool SetShapeClientAnchor(const ShapeRef& shape, const TxioShapeAnchor& anchor);

// Connector rules of a drawing.
RuleList& EnsureRuleList(DrawingRecord& drawing);
void AddConnectorRule(DrawingRecord& drawing, const _TxipFConnectorRule& rule);
// The first rule whose connector (spidC) is spid; E_FAIL when none is.
HRESULT FindRuleByConnector(const DrawingRecord& drawing, uint32_t spid, _TxipFConnectorRule* out);

// Children of a group shape; a shape that is no group has none.
uint32_t ShapeChildCount(const ShapeRef& shape);
ShapeRef ShapeChildAt(const ShapeRef& shape, uint32_t index);
// The first direct child with the id, or an empty reference.
ShapeRef FindChildShapeById(const ShapeRef& shape, uint32_t spid);

}  // namespace txio

#endif
