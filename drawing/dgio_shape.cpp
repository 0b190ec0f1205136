#include "drawing/dgio_shape.h"

#include "drawing/shape_format_ro.h"
#include "drawing/shape_property_set.h"
#include "drawing/stored_property_table.h"
#include "model/document_model.h"

namespace txio {

namespace {

constexpr uint32_t kPosRelH = 0x390;
constexpr uint32_t kPosRelV = 0x392;
// The entries the save may add to a shape's primary table: lTxid and hspNext.
constexpr uint32_t kSavedTextEntries = 2;

// The value of the first entry of the id in a stored table, if there is one.
bool StoredValue(const uint8_t* table, uint32_t pid, uint32_t* value) {
    if (table == nullptr) return false;
    StoredPropertyTableReader reader(StoredPropertyTableBody(table));
    StoredPropertyEntry entry;
    while (reader.Next(&entry))
        if ((entry.opid & 0x3FFF) == pid) {
            *value = entry.op;
            return true;
        }
    return false;
}

HRESULT RealOr(int32_t fixed, LONG fallback, double* out) {
    if (out == nullptr) return E_INVALIDARG;
    if (fixed != 0) {
        *out = fixed / 65536.0;
        return S_OK;
    }
    *out = static_cast<double>(static_cast<uint32_t>(fallback));
    return E_FAIL;
}

}  // namespace

CDgioShape::CDgioShape(const ShapeRef& ref, bool sizeKnown, LONG width, LONG height, bool cpKnown, LONG cp,
                       uint32_t storyType)
    : cpKnown_(cpKnown),
      cp_(cp),
      width_(width),
      height_(height),
      sizeKnown_(sizeKnown),
      storyType_(storyType),
      ref_(ref) {
    const ShapeRecord* r = ref_.shape;
    if (r == nullptr) return;
    if (r->drawing != nullptr && r->drawing->model != nullptr)
        alive_ = LivenessGuard(r->drawing->model->StoriesToken());
    StoredValue(r->tertiaryTable, kPosRelH, &posrelh_);
    StoredValue(r->tertiaryTable, kPosRelV, &posrelv_);
}

const ShapeRef& CDgioShape::Live() const {
    if (ref_.shape != nullptr && !alive_.live()) ref_ = ShapeRef{};
    return ref_;
}

CDgioShape::~CDgioShape() {
    if (formatRo_ != nullptr) formatRo_->Release();
}

HRESULT CDgioShape::QueryInterface(REFIID riid, void** ppv) {
    if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
        *ppv = const_cast<ShapeRef*>(&Live());
        return S_OK;
    }
    if (ppv != nullptr && IsEqualIID(riid, IID_DgioShape)) {
        AddRef();
        *ppv = static_cast<DgioShape*>(this);
        return S_OK;
    }
    return CDgioBase<DgioShapeEx>::QueryInterface(riid, ppv);
}

HRESULT CDgioShape::PutFlag(uint32_t bit, LONG value) {
    if (Live().shape == nullptr) return E_FAIL;
    Live().shape->flags = (value & 1) != 0 ? Live().shape->flags | bit : Live().shape->flags & ~bit;
    return S_OK;
}

HRESULT CDgioShape::GetFlag(uint32_t bit, LONG* out) {
    if (out == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr) return E_FAIL;
    *out = FlagBit(bit);
    return S_OK;
}

LONG CDgioShape::FlagBit(uint32_t bit) const {
    return Live().shape != nullptr && (Live().shape->flags & bit) != 0 ? 1 : 0;
}

GroupShapeRecord* CDgioShape::Group() const {
    return Live().shape != nullptr && Live().shape->IsGroup() ? static_cast<GroupShapeRecord*>(Live().shape) : nullptr;
}

DrawingRecord* CDgioShape::RuleDrawing() const {
    if (Live().shape == nullptr) return nullptr;
    DrawingRecord* drawing = Live().shape->drawing;
    // The inline pictures' pseudo drawing (id 0) is never saved as a drawing.
    return drawing != nullptr && drawing->id != 0 ? drawing : nullptr;
}

HRESULT CDgioShape::get_Id(UINT* spid) {
    if (spid == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr) return E_FAIL;
    *spid = Live().shape->spid;
    return S_OK;
}

HRESULT CDgioShape::get_DrawingId(UINT* dgid) {
    if (dgid == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr) return E_FAIL;
    *dgid = Live().shape->drawing != nullptr ? Live().shape->drawing->id : 0;
    return S_OK;
}

HRESULT CDgioShape::put_Rule(_TxipFConnectorRule* rule) {
    if (rule == nullptr) return E_FAIL;
    DrawingRecord* drawing = RuleDrawing();
    if (drawing == nullptr) return E_ACCESSDENIED;
    AddConnectorRule(*drawing, *rule);
    return S_OK;
}

HRESULT CDgioShape::get_Rule(_TxipFConnectorRule* rule) {
    if (rule == nullptr) return E_FAIL;
    DrawingRecord* drawing = RuleDrawing();
    if (drawing == nullptr) return E_ACCESSDENIED;
    return FindRuleByConnector(*drawing, Live().shape->spid, rule);
}

HRESULT CDgioShape::get_ShapeType(DgioShapeType* spt) {
    if (spt == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr) return E_FAIL;
    *spt = static_cast<DgioShapeType>(Live().shape->shapeType);
    return S_OK;
}

HRESULT CDgioShape::put_ShapeType(DgioShapeType spt) {
    if (Live().shape == nullptr) return E_FAIL;
    Live().shape->shapeType = static_cast<uint32_t>(spt);
    return S_OK;
}

HRESULT CDgioShape::put_ZOrder(LONG zOrder) {
    if (Live().shape == nullptr) return E_FAIL;
    Live().shape->zOrder = zOrder;
    if (Live().shape->drawing != nullptr) Live().shape->drawing->zOrderChanged = true;
    return S_OK;
}

HRESULT CDgioShape::get_ZOrder(LONG* zOrder) {
    if (zOrder == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr) return E_FAIL;
    *zOrder = Live().shape->zOrder;
    return S_OK;
}

void* CDgioShape::get_Document() {
    if (Live().shape == nullptr || Live().shape->drawing == nullptr) return nullptr;
    return Live().shape->drawing->model;
}

HRESULT CDgioShape::put_format(DgioShapeFormat* format) {
    if (format == nullptr || Live().shape == nullptr || Live().shape->drawing == nullptr) return E_INVALIDARG;
    MsoShapeFormat* set = GetPrivateRecord<MsoShapeFormat>(format);
    if (set == nullptr) return E_INVALIDARG;
    // The save may add two entries to the primary table (the text id and the next shape of a chain); a
    // table with no room for them could not be counted in its record's 12 bits.
    if (set->primary.TableEntryCount() > kMaxShapePropertyEntries - kSavedTextEntries) return TXIO_E_LIMIT;
    DocumentModel& model = *Live().shape->drawing->model;
    const BlipList* pictures = model.drawingGroup != nullptr ? &model.drawingGroup->pictures.blips : nullptr;
    if (!set->primary.NamesOnlyPicturesOf(pictures) || !set->tertiary.NamesOnlyPicturesOf(pictures))
        return E_INVALIDARG;
    if (relationsSet_) {
        if (posrelh_ != 2) set->tertiary.AddShapeProperty(kPosRelH, posrelh_);
        if (posrelv_ != 2) set->tertiary.AddShapeProperty(kPosRelV, posrelv_);
    }
    DocumentArena& arena = model.arena;
    Live().shape->primaryTable = SerializeShapeProperties(set->primary, arena, true);
    Live().shape->tertiaryTable = SerializeShapeProperties(set->tertiary, arena, true);
    return S_OK;
}

HRESULT CDgioShape::get_format(DgioShapeFormatRo** format) {
    if (format == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr || Live().shape->drawing == nullptr) return E_FAIL;
    const ShapeRecord& shape = *Live().shape;
    // A put_format (through any handle) gives the shape new tables; the view made over the old ones stays
    // the snapshot its holders took.
    if (formatRo_ == nullptr || formatPrimary_ != shape.primaryTable || formatTertiary_ != shape.tertiaryTable) {
        DrawingGroupRecord& group = EnsureDrawingGroup(*shape.drawing->model);
        auto* view = new CDgioShapeFormatRo(&group.pictures.blips, shape.primaryTable, shape.tertiaryTable, alive_);
        if (formatRo_ != nullptr) formatRo_->Release();
        formatRo_ = view;
        formatPrimary_ = shape.primaryTable;
        formatTertiary_ = shape.tertiaryTable;
    }
    formatRo_->AddRef();
    *format = formatRo_;
    return S_OK;
}

HRESULT CDgioShape::put_ChildAnchor(RECT rect) {
    if (Live().shape == nullptr || Live().shape->drawing == nullptr) return E_FAIL;
    // A floating shape's anchor is its entry in the story's anchor list, which the save writes with it.
    if (Live().shape->anchor != nullptr && Live().shape->anchor->IsFloating()) return E_FAIL;
    auto* anchor = Live().shape->drawing->model->arena.New<AnchorData>();
    anchor->SetChildRect({rect.left, rect.top, rect.right, rect.bottom});
    Live().shape->anchor = anchor;
    return S_OK;
}

HRESULT CDgioShape::get_ChildAnchor(RECT* rect) {
    if (rect == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr || Live().shape->anchor == nullptr || !Live().shape->anchor->IsChild()) return E_FAIL;
    const ShapeRect r = Live().shape->anchor->ChildRect();
    *rect = {r.left, r.top, r.right, r.bottom};
    return S_OK;
}

HRESULT CDgioShape::put_TxClientAnchor(TxioShapeAnchor* anchor) {
    if (anchor == nullptr) return E_INVALIDARG;
    if (Live().shape == nullptr) return E_FAIL;
    if (!SetShapeClientAnchor(Live(), *anchor)) return E_FAIL;
    relationsSet_ = true;
    posrelh_ = static_cast<uint32_t>(anchor->xRel);
    posrelv_ = static_cast<uint32_t>(anchor->yRel);
    return S_OK;
}

HRESULT CDgioShape::get_TxClientAnchor(TxioShapeAnchor* anchor) {
    if (anchor == nullptr) return E_INVALIDARG;
    // A child anchor holds no FSPA.
    const ShapeRecord* shape = Live().shape;
    if (shape == nullptr || shape->anchor == nullptr || !shape->anchor->IsFloating()) return E_FAIL;
    const uint8_t* f = shape->anchor->fspa();
    anchor->xaLeft = static_cast<LONG>(ReadField(f, fspa::kXaLeft));
    anchor->yaTop = static_cast<LONG>(ReadField(f, fspa::kYaTop));
    anchor->xaRight = static_cast<LONG>(ReadField(f, fspa::kXaRight));
    anchor->yaBottom = static_cast<LONG>(ReadField(f, fspa::kYaBottom));
    anchor->wrapMode = static_cast<TxioWrapMode>(ReadField(f, fspa::kWr));
    anchor->wrapType = static_cast<TxioWrapType>(ReadField(f, fspa::kWrk));
    anchor->fAnchorLock = static_cast<LONG>(ReadField(f, fspa::kFAnchorLock));
    anchor->xRel = static_cast<DgioPOSRELH>(posrelh_);
    anchor->yRel = static_cast<DgioPOSRELV>(posrelv_);
    return S_OK;
}

LONG CDgioShape::HasTextBox() { return Live().shape != nullptr && Live().shape->textBox != nullptr ? 1 : 0; }

LONG CDgioShape::GetTextBoxTextStart() {
    return HasTextBox() != 0 ? static_cast<LONG>(Live().shape->textBox->start) : 0;
}

LONG CDgioShape::HasPrevShape() { return Live().shape != nullptr && Live().shape->previous != nullptr ? 1 : 0; }
LONG CDgioShape::HasNextShape() { return Live().shape != nullptr && Live().shape->next != nullptr ? 1 : 0; }

HRESULT CDgioShape::put_NextShape(DgioShape* next) {
    if (next == nullptr || Live().shape == nullptr) return E_INVALIDARG;
    const ShapeRef* other = GetPrivateRecord<ShapeRef>(next);
    if (other == nullptr || other->shape == nullptr) return E_INVALIDARG;
    ShapeRecord* self = Live().shape;
    ShapeRecord* target = other->shape;
    if (target == self) return S_OK;
    // A chain is the text of one story drawing's boxes; a link to a shape of another drawing (or
    // document) would name a record the save of this one does not own.
    if (target->drawing != self->drawing) return E_INVALIDARG;
    // The save walks each chain back to its first shape: the next shape must not come before this one.
    for (const ShapeRecord* s = self->previous; s != nullptr; s = s->previous)
        if (s == target) return E_INVALIDARG;
    // Each shape has one place in one chain: the old neighbours let go.
    if (self->next != nullptr && self->next != target) self->next->previous = nullptr;
    if (target->previous != nullptr && target->previous != self) target->previous->next = nullptr;
    self->next = target;
    target->previous = self;
    return S_OK;
}

HRESULT CDgioShape::get_ChildCount(LONG* count) {
    if (count == nullptr) return E_INVALIDARG;
    *count = static_cast<LONG>(ShapeChildCount(Live()));
    return S_OK;
}

HRESULT CDgioShape::NewShape(LONG fGroupShape, DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    const ShapeRef child = fGroupShape != 0 ? AddChildGroup(Live()) : AddChildShape(Live());
    if (child.shape == nullptr) return E_FAIL;  // no group of a drawing: nothing was made
    return HandOutShape(child, shape);
}

HRESULT CDgioShape::put_CoordinateSystem(RECT rc) {
    GroupShapeRecord* group = Group();
    if (group == nullptr) return E_FAIL;
    group->coordinates = {rc.left, rc.top, rc.right, rc.bottom};
    group->coordinatesSet = true;
    return S_OK;
}

HRESULT CDgioShape::get_CoordinateSystem(RECT* rc) {
    if (rc == nullptr) return E_INVALIDARG;
    const GroupShapeRecord* group = Group();
    if (group == nullptr) return E_FAIL;
    *rc = {group->coordinates.left, group->coordinates.top, group->coordinates.right, group->coordinates.bottom};
    return S_OK;
}

HRESULT CDgioShape::get_ChildShape(UINT spid, DgioShape** shape) {
    return HandOutShape(FindChildShapeById(Live(), spid), shape);
}

HRESULT CDgioShape::get_AtChildShape(LONG Index, DgioShape** shape) {
    return HandOutShape(Index < 0 ? ShapeRef{} : ShapeChildAt(Live(), static_cast<uint32_t>(Index)), shape);
}

HRESULT CDgioShape::get_PrevShape(DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (HasPrevShape() == 0) return E_FAIL;
    return HandOutShape({Live().shape->previous, Live().context, 0}, shape);
}

HRESULT CDgioShape::get_NextShape(DgioShape** shape) {
    if (shape == nullptr) return E_INVALIDARG;
    if (HasNextShape() == 0) return E_FAIL;
    return HandOutShape({Live().shape->next, Live().context, 0}, shape);
}

HRESULT CDgioShape::get_Width(LONG* width) {
    if (width == nullptr) return E_INVALIDARG;
    if (!sizeKnown_) return E_FAIL;
    *width = width_;
    return S_OK;
}

HRESULT CDgioShape::get_Height(LONG* height) {
    if (height == nullptr) return E_INVALIDARG;
    if (!sizeKnown_) return E_FAIL;
    *height = height_;
    return S_OK;
}

FixedSize CDgioShape::RealSize() const {
    const ShapeRecord* r = Live().shape;
    return r != nullptr ? ScaledPictureSize(r->width, r->height, r->scaleX, r->scaleY) : FixedSize{0, 0};
}

FixedSize CDgioShape::OriginalSize() const {
    const ShapeRecord* r = Live().shape;
    return r != nullptr ? CroppedPictureSize(r->width, r->height, r->primaryTable) : FixedSize{0, 0};
}

HRESULT CDgioShape::get_RealWidth(double* width) { return RealOr(RealSize().width, width_, width); }
HRESULT CDgioShape::get_RealHeight(double* height) { return RealOr(RealSize().height, height_, height); }
HRESULT CDgioShape::get_OriginalWidth(double* width) { return RealOr(OriginalSize().width, width_, width); }
HRESULT CDgioShape::get_OriginalHeight(double* height) { return RealOr(OriginalSize().height, height_, height); }

HRESULT CDgioShape::get_ShapeSubDocType(TxioSubDocumentType* type) {
    if (type == nullptr) return E_INVALIDARG;
    *type = static_cast<TxioSubDocumentType>(storyType_);
    return S_OK;
}

HRESULT CDgioShape::get_cp(LONG* cp) {
    if (cp == nullptr) return E_INVALIDARG;
    if (!cpKnown_) return E_FAIL;
    *cp = cp_;
    return S_OK;
}

CDgioShape* NewShapeHandle(const ShapeRef& ref) {
    return new CDgioShape(ref, false, 0, 0, false, 0, CDgioShape::kNoStory);
}

HRESULT HandOutShape(const ShapeRef& ref, DgioShape** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = NewShapeHandle(ref);
    return S_OK;
}

}  // namespace txio
