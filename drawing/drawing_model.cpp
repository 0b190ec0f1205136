/*
 * Builds the drawing records of a document in its arena and answers lookups on them.
 * CreateFloatingShape checks the text room, fetches the current story's drawing, appends a child
 * to the patriarch and then ties it to the text through an anchor. Shape ids come from clusters
 * that the drawings of the group share, while z-order is counted per drawing. The story's PLC
 * keeps a pointer into the anchor's bytes, so a later change of the anchor reaches the save
 * without another step.
 */
#include "drawing/drawing_model.h"

#include "model/document_model.h"

namespace txio {

// The words are read back as signed: 0xFFFFFF9C gives -100. The size is not checked, so the caller
// asks IsChild first.
ShapeRect AnchorData::ChildRect() const {
    return {static_cast<int32_t>(le::LoadU32(bytes)), static_cast<int32_t>(le::LoadU32(bytes + 4)),
            static_cast<int32_t>(le::LoadU32(bytes + 8)), static_cast<int32_t>(le::LoadU32(bytes + 12))};
}

// Turns the anchor into a child anchor. The rectangle covers bytes 0 to 15, where a floating
// anchor keeps its PLC index and the start of its FSPA, so use it on an anchor that no PLC lists.
void AnchorData::SetChildRect(const ShapeRect& rect) {
    size = kChildSize;
    le::StoreU32(bytes, static_cast<uint32_t>(rect.left));
    le::StoreU32(bytes + 4, static_cast<uint32_t>(rect.top));
    le::StoreU32(bytes + 8, static_cast<uint32_t>(rect.right));
    le::StoreU32(bytes + 12, static_cast<uint32_t>(rect.bottom));
}

_TxipFConnectorRule ConnectorRuleRecord::Rule() const {
    _TxipFConnectorRule rule;
    rule.ruid = le::LoadU32(bytes + 8);
    rule.spidA = le::LoadU32(bytes + 12);
    rule.spidB = le::LoadU32(bytes + 16);
    rule.spidC = le::LoadU32(bytes + 20);
    rule.cptiA = le::LoadU32(bytes + 24);
    rule.cptiB = le::LoadU32(bytes + 28);
    return rule;
}

uint32_t NewDrawingId(DrawingGroupRecord& group) {
    // With all ones as the last id, the first increment in AllocateShapeId wraps to 0, whose low
    // ten bits are clear, so a new drawing's first id opens a cluster.
    group.drawings.push_back({0, 0xFFFFFFFFu});
    return static_cast<uint32_t>(group.drawings.size());
}

// Cluster k, counted from 0, holds the ids from (k + 1) * 1024 on. In a fresh group the first
// drawing gets 1024, 1025 and so on up to 2047. If a second drawing has opened a cluster
// meanwhile, the first one's next cluster is the third, and its next id is 3072 instead of 2048.
uint32_t AllocateShapeId(DrawingGroupRecord& group, uint32_t drawingId) {
    if (drawingId == 0 || drawingId > group.drawings.size()) return 0;
    DrawingGroupRecord::Drawing& drawing = group.drawings[drawingId - 1];
    ++drawing.shapes;
    const uint32_t id = ++drawing.lastShapeId;
    if ((id & 0x3FF) != 0) return id;
    // The drawing has filled its cluster (or has none yet): that cluster is full, and a new one opens.
    const uint32_t filled = id >> 10;
    // The id just past cluster 0 is 2048, so id >> 10 is 2 and the full cluster lies at index 2 -
    // 2. A drawing's first id arrives here as 0 and fills nothing.
    if (filled >= 2 && filled - 2 < group.clusters.size()) group.clusters[filled - 2].idsUsed = 1024;
    group.clusters.push_back({drawingId, 0});
    drawing.lastShapeId = static_cast<uint32_t>(group.clusters.size()) << 10;
    return drawing.lastShapeId;
}

namespace {

void InitShape(ShapeRecord& shape, DrawingRecord& drawing, uint32_t flags) {
    shape.flags = flags;
    shape.spid = AllocateShapeId(*drawing.group, drawing.id);
    shape.zOrder = static_cast<int32_t>(++drawing.shapeCounter);
    shape.drawing = &drawing;
}

// The parent as a group of a drawing, or null when it is none.
GroupShapeRecord* ParentGroup(const ShapeRef& parent) {
    ShapeRecord* shape = parent.shape;
    // Id 0 marks the inline pictures' pseudo drawing, which gives no shape ids. The kGroup test is
    // what makes the cast below valid.
    if (shape == nullptr || !shape->IsGroup() || shape->drawing == nullptr || shape->drawing->id == 0) return nullptr;
    return static_cast<GroupShapeRecord*>(shape);
}

ShapeRef AddChild(const ShapeRef& parent, bool group) {
    GroupShapeRecord* parentGroup = ParentGroup(parent);
    if (parentGroup == nullptr) return {};
    DrawingRecord& drawing = *parentGroup->drawing;
    uint32_t flags = group ? shape_flags::kGroup | shape_flags::kHaveAnchor
                           : shape_flags::kHaveAnchor | shape_flags::kHaveSpt;
    if (parentGroup != &drawing.patriarch) flags |= shape_flags::kChild;
    ShapeRecord* child = group ? NewGroupShapeRecord(drawing, flags) : NewShapeRecord(drawing, flags);
    parentGroup->children.push_back(child);
    return {child, parent.context, 0};
}

}  // namespace

ShapeRecord* NewShapeRecord(DrawingRecord& drawing, uint32_t flags) {
    auto* shape = drawing.model->arena.New<ShapeRecord>();
    InitShape(*shape, drawing, flags);
    return shape;
}

GroupShapeRecord* NewGroupShapeRecord(DrawingRecord& drawing, uint32_t flags) {
    auto* group = drawing.model->arena.New<GroupShapeRecord>();
    InitShape(*group, drawing, flags);
    return group;
}

ShapeRef AddChildShape(const ShapeRef& parent) { return AddChild(parent, false); }
ShapeRef AddChildGroup(const ShapeRef& parent) { return AddChild(parent, true); }

DrawingRecord* NewDrawing(DrawingGroupRecord& group, bool withBackground) {
    auto* drawing = group.model->arena.New<DrawingRecord>();
    drawing->model = group.model;
    drawing->group = &group;
    drawing->id = NewDrawingId(group);
    // The patriarch is part of the drawing record and takes the drawing's first id, but no
    // z-order. In a fresh group it gets 1024, the background 1025 and the first shape 1026, with
    // z-order 1 for the background and 2 for that shape.
    drawing->patriarch.flags = shape_flags::kGroup | shape_flags::kPatriarch;
    drawing->patriarch.spid = AllocateShapeId(group, drawing->id);
    drawing->patriarch.drawing = drawing;
    if (withBackground) {
        drawing->background = NewShapeRecord(*drawing, shape_flags::kHaveAnchor | shape_flags::kBackground |
                                                           shape_flags::kHaveSpt);
        drawing->background->shapeType = kShapeTypeRectangle;
    }
    return drawing;
}

StoryDrawing* EnsureStoryDrawing(DocumentModel& model, int32_t* status) {
    switch (model.currentStory) {
        case kMainStory: EnsureDrawingGroup(model); return model.mainDrawing;
        case kHeaderFooterStory:
            if (model.headerDrawing == nullptr) {
                // EnsureDrawingGroup also makes the main drawing, so that one has drawing id 1 and
                // the header drawing id 2, even when the main story has no shapes.
                DrawingGroupRecord& group = EnsureDrawingGroup(model);
                auto* story = new StoryDrawing;
                story->storyType = kHeaderFooterStory;
                story->drawing = NewDrawing(group, false);
                model.headerDrawing = story;
            }
            return model.headerDrawing;
        case kCommentStory:
            if (status != nullptr) *status = -1;
            return nullptr;
        default: return nullptr;
    }
}

DrawingRecord* StoryDrawingRecord(DocumentModel& model, int32_t* status) {
    StoryDrawing* story = EnsureStoryDrawing(model, status);
    return story != nullptr ? story->drawing : nullptr;
}

void AddFloatingAnchor(StoryDrawing& story, const ShapeRef& shape, DocumentModel& model) {
    auto* anchor = model.arena.New<AnchorData>();
    anchor->size = AnchorData::kFloatingSize;
    WriteField(anchor->fspa(), fspa::kSpid, shape.shape->spid);
    WriteField(anchor->fspa(), fspa::kXaRight, 256);
    WriteField(anchor->fspa(), fspa::kYaBottom, 256);
    story.anchors.cps.push_back(model.CharacterPosition());
    story.anchors.fspas.push_back(anchor->fspa());
    // The index of the entry just pushed, 0 for the story's first floating shape. The save writes
    // these four bytes as the shape's client anchor.
    le::StoreU32(anchor->bytes, static_cast<uint32_t>(story.anchors.cps.size() - 1));
    shape.shape->anchor = anchor;
    model.WriteSpecialChar(8);
}

ShapeRef CreateFloatingShape(DocumentModel& model, bool group) {
    // A shape whose anchor character could not be written would leave its anchor entry at a position
    // that holds no anchor.
    const bool takesShapes = model.currentStory == kMainStory || model.currentStory == kHeaderFooterStory;
    if (takesShapes && FAILED(model.CheckTextRoom(1))) return {nullptr, 0, kShapeRefusedNoRoom};
    int32_t status = 0;
    StoryDrawing* story = EnsureStoryDrawing(model, &status);
    if (story == nullptr) return {nullptr, 0, status};
    const ShapeRef patriarch{&story->drawing->patriarch, 0, 0};
    ShapeRef shape = group ? AddChildGroup(patriarch) : AddChildShape(patriarch);
    AddFloatingAnchor(*story, shape, model);
    return shape;
}

void EncodeFspa(const TxioShapeAnchor& anchor, uint8_t* fspaBytes) {
    WriteField(fspaBytes, fspa::kXaLeft, static_cast<uint32_t>(anchor.xaLeft));
    WriteField(fspaBytes, fspa::kYaTop, static_cast<uint32_t>(anchor.yaTop));
    WriteField(fspaBytes, fspa::kXaRight, static_cast<uint32_t>(anchor.xaRight));
    WriteField(fspaBytes, fspa::kYaBottom, static_cast<uint32_t>(anchor.yaBottom));
    const uint32_t lock = static_cast<uint32_t>(anchor.fAnchorLock) & 1;
    // Clears the whole word before its parts are set, so fHdr and fRcaSimple end as 0. With xRel
    // 2, yRel 2, wrapMode 3, wrapType 0 and the lock set, the word becomes 0x4 + 0x10 + 0x60 +
    // 0xC000 = 0xC074.
    WriteField(fspaBytes, fspa::kFlags, 0);
    WriteField(fspaBytes, fspa::kBx, static_cast<uint32_t>(anchor.xRel));
    WriteField(fspaBytes, fspa::kBy, static_cast<uint32_t>(anchor.yRel));
    WriteField(fspaBytes, fspa::kWr, static_cast<uint32_t>(anchor.wrapMode));
    WriteField(fspaBytes, fspa::kWrk, static_cast<uint32_t>(anchor.wrapType));
    WriteField(fspaBytes, fspa::kFBelowText, lock);
    WriteField(fspaBytes, fspa::kFAnchorLock, lock);
    WriteField(fspaBytes, fspa::kCTxbx, 0);
}

bool SetShapeClientAnchor(const ShapeRef& shape, const TxioShapeAnchor& anchor) {
    if (shape.shape == nullptr || shape.shape->anchor == nullptr || !shape.shape->anchor->IsFloating()) return false;
    EncodeFspa(anchor, shape.shape->anchor->fspa());
    return true;
}

RuleList& EnsureRuleList(DrawingRecord& drawing) {
    // The save writes a rule container whenever this list exists, so code that reads rules tests
    // for null instead of calling this.
    if (drawing.rules == nullptr) drawing.rules = drawing.model->arena.New<RuleList>();
    return *drawing.rules;
}

void AddConnectorRule(DrawingRecord& drawing, const _TxipFConnectorRule& rule) {
    auto* record = drawing.model->arena.New<ConnectorRuleRecord>();
    // The record's bytes have no initial value, so the header and the six fields must fill all 32
    // of them: 8 + 6 * 4.
    uint8_t* p = record->bytes;
    le::StoreU16(p, 1);  // recVer 1, recInstance 0
    le::StoreU16(p + 2, ConnectorRuleRecord::kType);
    le::StoreU32(p + 4, 24);
    const uint32_t fields[] = {rule.ruid, rule.spidA, rule.spidB, rule.spidC, rule.cptiA, rule.cptiB};
    for (size_t i = 0; i < 6; ++i) le::StoreU32(p + 8 + 4 * i, fields[i]);
    EnsureRuleList(drawing).rules.push_back(record);
}

// A null out makes this a plain test for a rule. On E_FAIL out keeps its old value.
HRESULT FindRuleByConnector(const DrawingRecord& drawing, uint32_t spid, _TxipFConnectorRule* out) {
    if (drawing.rules != nullptr)
        for (const ConnectorRuleRecord* rule : drawing.rules->rules)
            if (rule->recLen() >= 24 && rule->spidC() == spid) {
                if (out != nullptr) *out = rule->Rule();
                return S_OK;
            }
    return E_FAIL;
}

uint32_t ShapeChildCount(const ShapeRef& shape) {
    if (shape.shape == nullptr || !shape.shape->IsGroup()) return 0;
    return static_cast<uint32_t>(static_cast<const GroupShapeRecord*>(shape.shape)->children.size());
}

ShapeRef ShapeChildAt(const ShapeRef& shape, uint32_t index) {
    // A shape that is no group counts 0 children, so every index ends here and the cast below gets
    // a real group.
    if (index >= ShapeChildCount(shape)) return {};
    ShapeRecord* child = static_cast<const GroupShapeRecord*>(shape.shape)->children[index];
    if (child == nullptr) return {};
    return {child, shape.context, shape.status};
}

ShapeRef FindChildShapeById(const ShapeRef& shape, uint32_t spid) {
    const uint32_t count = ShapeChildCount(shape);
    for (uint32_t i = 0; i < count; ++i) {
        ShapeRef child = ShapeChildAt(shape, i);
        if (child.shape != nullptr && child.shape->spid == spid) return child;
    }
    return {};
}

}  // namespace txio
