// The shape handle: flags, z-order, anchors and their relations, formats, chains, children and the
// refusals of handles over no group or no record.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/dgio_factory.h"
#include "drawing/dgio_shape.h"
#include "drawing/inline_pictures.h"
#include "drawing/office_art_writer.h"
#include "drawing/picture_store.h"
#include "drawing/shape_format.h"
#include "drawing/stored_property_table.h"
#include "model/document_model.h"
#include "streams/buffered_stream_writer.h"
#include "tests/doc_reader/memory_storage.h"

namespace txio {
namespace {

struct Document {
    Document() { model.ResetSaveState(); }
    ~Document() { model.CloseDocument(); }
    DocumentModel model;
};

// A handle, released at the end of the scope.
struct Handle {
    explicit Handle(CDgioShape* s) : shape(s) {}
    explicit Handle(DgioShape* s) : shape(static_cast<CDgioShape*>(s)) {}
    ~Handle() {
        if (shape != nullptr) shape->Release();
    }
    CDgioShape* operator->() const { return shape; }
    CDgioShape* shape;
};

Handle Floating(DocumentModel& model, bool group = false) {
    return Handle(NewShapeHandle(CreateFloatingShape(model, group)));
}

// A shape format from the factory, released at the end of the scope.
struct Format {
    Format() { EXPECT_EQ(DrawingFactory()->get_ShapeFormat(&format), S_OK); }
    ~Format() { format->Release(); }
    DgioShapeFormat* operator->() const { return format; }
    DgioShapeFormat* format = nullptr;
};

// The lineWidth the shape's read-only format reports, or -1 when it reports none.
LONG LineWidthSeen(CDgioShape* shape) {
    DgioShapeFormatRo* ro = nullptr;
    EXPECT_EQ(shape->get_format(&ro), S_OK);
    LONG width = -1;
    if (ro->get_lineWidth(&width) != S_OK) width = -1;
    ro->Release();
    return width;
}

TEST(DgioShape, FlagPairsStoreTheLowBit) {
    Document doc;
    Handle h = Floating(doc.model);
    const struct {
        HRESULT (CDgioShape::*put)(LONG);
        HRESULT (CDgioShape::*get)(LONG*);
        uint32_t bit;
    } cases[] = {
        {&CDgioShape::put_AsOle, &CDgioShape::get_AsOle, 0x10},
        {&CDgioShape::put_FlipHorizontal, &CDgioShape::get_FlipHorizontal, 0x40},
        {&CDgioShape::put_FlipVertical, &CDgioShape::get_FlipVertical, 0x80},
        {&CDgioShape::put_AsConnector, &CDgioShape::get_AsConnector, 0x100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bit);
        const uint32_t before = h->ref().shape->flags;
        ASSERT_EQ((h.shape->*c.put)(3), S_OK);
        EXPECT_EQ(h->ref().shape->flags, before | c.bit);
        LONG value = -1;
        ASSERT_EQ((h.shape->*c.get)(&value), S_OK);
        EXPECT_EQ(value, 1);
        ASSERT_EQ((h.shape->*c.put)(2), S_OK);  // the low bit only
        EXPECT_EQ(h->ref().shape->flags, before);
    }
}

TEST(DgioShape, ZOrderReordersThePatriarchAtTheSave) {
    Document doc;
    Handle first = Floating(doc.model);
    Handle second = Floating(doc.model);
    DrawingRecord& drawing = *doc.model.mainDrawing->drawing;
    ASSERT_EQ(first->put_ZOrder(10), S_OK);
    EXPECT_TRUE(drawing.zOrderChanged);
    auto* s = new testing::MemoryStream;
    {
        BufferedStreamWriter stream(s);
        OfficeArtWriter writer(stream);
        uint32_t textId = 0;
        WriteDgContainer(drawing, textId, writer);
    }
    s->Release();
    EXPECT_EQ(drawing.patriarch.children, (std::vector<ShapeRecord*>{second->ref().shape, first->ref().shape}));
    EXPECT_FALSE(drawing.zOrderChanged);
}

TEST(DgioShape, SizesAndPositionUnknownForBuiltShapes) {
    Document doc;
    Handle h = Floating(doc.model);
    LONG value = -1;
    double real = -1;
    EXPECT_EQ(h->get_Width(&value), E_FAIL);
    EXPECT_EQ(h->get_cp(&value), E_FAIL);
    EXPECT_EQ(h->get_RealWidth(&real), E_FAIL);
    EXPECT_EQ(real, 0.0);
    TxioSubDocumentType story{};
    ASSERT_EQ(h->get_ShapeSubDocType(&story), S_OK);
    EXPECT_EQ(uint32_t(story), 8u);
}

TEST(DgioShape, AnchorRelationsReachTheTertiaryTable) {
    Document doc;
    // A shape whose tertiary table holds posrelh 1 reports it.
    const ShapeRef ref = CreateFloatingShape(doc.model, false);
    ShapePropertySet set;
    ASSERT_EQ(set.AddShapeProperty(0x390, 1), S_OK);
    ref.shape->tertiaryTable = SerializeShapeProperties(set, doc.model.arena, true);
    {
        Handle h(NewShapeHandle(ref));
        TxioShapeAnchor anchor{};
        ASSERT_EQ(h->get_TxClientAnchor(&anchor), S_OK);
        EXPECT_EQ(uint32_t(anchor.xRel), 1u);
        EXPECT_EQ(uint32_t(anchor.yRel), 2u);
        EXPECT_EQ(anchor.xaRight, 256);
    }

    // put_TxClientAnchor, then put_format: the relations that are not 2 join the tertiary set.
    Handle h = Floating(doc.model);
    TxioShapeAnchor anchor{10, 20, 1010, 520, DgioPOSRELH(1), DgioPOSRELV(2), TxioWrapMode(2), TxioWrapType(1), 1};
    ASSERT_EQ(h->put_TxClientAnchor(&anchor), S_OK);
    TxioShapeAnchor back{};
    ASSERT_EQ(h->get_TxClientAnchor(&back), S_OK);
    EXPECT_EQ(back.xaLeft, 10);
    EXPECT_EQ(back.yaBottom, 520);
    EXPECT_EQ(uint32_t(back.wrapMode), 2u);
    EXPECT_EQ(uint32_t(back.wrapType), 1u);
    EXPECT_EQ(back.fAnchorLock, 1);
    EXPECT_EQ(uint32_t(back.xRel), 1u);
    DgioShapeFormat* format = nullptr;
    ASSERT_EQ(DrawingFactory()->get_ShapeFormat(&format), S_OK);
    ASSERT_EQ(h->put_format(format), S_OK);
    format->Release();
    const uint8_t* tertiary = h->ref().shape->tertiaryTable;
    ASSERT_NE(tertiary, nullptr);
    StoredPropertyTableReader reader(StoredPropertyTableBody(tertiary));
    StoredPropertyEntry entry;
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    while (reader.Next(&entry)) entries.push_back({entry.opid, entry.op});
    EXPECT_EQ(entries, (std::vector<std::pair<uint32_t, uint32_t>>{{0x390, 1}}));

    // The read-only view is made once.
    DgioShapeFormatRo* a = nullptr;
    DgioShapeFormatRo* b = nullptr;
    ASSERT_EQ(h->get_format(&a), S_OK);
    ASSERT_EQ(h->get_format(&b), S_OK);
    EXPECT_EQ(a, b);
    a->Release();
    b->Release();
}

TEST(DgioShape, ChainsAndChildren) {
    Document doc;
    Handle group = Floating(doc.model, true);
    Handle shape = Floating(doc.model);
    DgioShape* raw = nullptr;
    ASSERT_EQ(group->NewShape(0, &raw), S_OK);
    Handle child(raw);
    EXPECT_EQ(child->IsChildShape(), 1);
    LONG count = 0;
    ASSERT_EQ(group->get_ChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(group->get_AtChildShape(1, &raw), S_OK);
    Handle past(raw);
    EXPECT_EQ(past->Good(), 0);
    UINT spid = 0;
    ASSERT_EQ(child->get_Id(&spid), S_OK);
    ASSERT_EQ(group->get_ChildShape(spid, &raw), S_OK);
    Handle found(raw);
    EXPECT_EQ(found->ref().shape, child->ref().shape);

    // A shape that is no group takes no children and has no coordinates; nothing changes.
    EXPECT_EQ(shape->NewShape(1, &raw), E_FAIL);
    EXPECT_EQ(shape->put_CoordinateSystem(RECT{1, 2, 3, 4}), E_FAIL);
    EXPECT_EQ(ShapeChildCount(shape->ref()), 0u);
    ASSERT_EQ(group->put_CoordinateSystem(RECT{1, 2, 3, 4}), S_OK);
    RECT rc{};
    ASSERT_EQ(group->get_CoordinateSystem(&rc), S_OK);
    EXPECT_EQ(rc.bottom, 4);

    // Links: the shape itself changes nothing; another shape links both ways.
    ASSERT_EQ(shape->put_NextShape(shape.shape), S_OK);
    EXPECT_EQ(shape->HasNextShape(), 0);
    EXPECT_EQ(shape->put_NextShape(nullptr), E_INVALIDARG);
    ASSERT_EQ(shape->put_NextShape(group.shape), S_OK);
    EXPECT_EQ(group->HasPrevShape(), 1);
    ASSERT_EQ(group->get_PrevShape(&raw), S_OK);
    Handle previous(raw);
    EXPECT_EQ(previous->ref().shape, shape->ref().shape);
    EXPECT_EQ(shape->get_PrevShape(&raw), E_FAIL);

    // The child anchor replaces the anchor of the record.
    ASSERT_EQ(child->put_ChildAnchor(RECT{-1, 2, 30, 40}), S_OK);
    ASSERT_EQ(child->get_ChildAnchor(&rc), S_OK);
    EXPECT_EQ(rc.left, -1);
    TxioShapeAnchor anchor{};
    EXPECT_EQ(child->get_TxClientAnchor(&anchor), E_FAIL);  // no FSPA behind a child anchor
}

// The read-only format and the sizes show the shape as it is at the call, whichever handle changed it; a
// view the host already holds stays the snapshot it was.
TEST(DgioShape, GettersShowTheShapeAsItIsNow) {
    Document doc;
    Handle h = Floating(doc.model);
    DgioShapeFormatRo* before = nullptr;
    ASSERT_EQ(h->get_format(&before), S_OK);
    {
        Format f;
        ASSERT_EQ(f->put_lineWidth(25400), S_OK);
        ASSERT_EQ(h->put_format(f.format), S_OK);
    }
    EXPECT_EQ(LineWidthSeen(h.shape), 25400);
    LONG width = 0;
    EXPECT_EQ(before->get_lineWidth(&width), E_FAIL);
    before->Release();
    DgioShapeFormatRo* a = nullptr;
    DgioShapeFormatRo* b = nullptr;
    ASSERT_EQ(h->get_format(&a), S_OK);
    ASSERT_EQ(h->get_format(&b), S_OK);
    EXPECT_EQ(a, b);  // unchanged tables: the same view
    a->Release();
    b->Release();
    {
        Handle other(NewShapeHandle(h->ref()));
        Format f;
        ASSERT_EQ(f->put_lineWidth(12700), S_OK);
        ASSERT_EQ(other->put_format(f.format), S_OK);
    }
    EXPECT_EQ(LineWidthSeen(h.shape), 12700);

    // An inline picture 1440 x 720 at full scale, then cropped by a quarter from the left.
    const ShapeRef picture = AddInlinePictureRecord(doc.model, 1440, 720, kFullScale, kFullScale);
    Handle p(NewShapeHandle(picture));
    double real = 0;
    double original = 0;
    ASSERT_EQ(p->get_OriginalWidth(&original), S_OK);
    EXPECT_EQ(original, 1440.0);
    {
        Format f;
        ASSERT_EQ(f->put_cropFromLeft(0x4000), S_OK);
        ASSERT_EQ(p->put_format(f.format), S_OK);
    }
    ASSERT_EQ(p->get_OriginalWidth(&original), S_OK);
    EXPECT_EQ(original, 1920.0);
    ASSERT_EQ(p->get_OriginalHeight(&original), S_OK);
    EXPECT_EQ(original, 720.0);
    ASSERT_EQ(p->get_RealWidth(&real), S_OK);
    EXPECT_EQ(real, 1440.0);
}

// Each anchor call applies to one kind of shape only; on the others it answers E_FAIL and changes nothing.
TEST(DgioShape, AnchorsApplyOnlyWhereTheShapeHasThatAnchor) {
    Document doc;
    Handle floating = Floating(doc.model);
    Handle group = Floating(doc.model, true);
    DgioShape* raw = nullptr;
    ASSERT_EQ(group->NewShape(0, &raw), S_OK);
    Handle child(raw);
    Handle anchoredChild(NewShapeHandle(AddChildShape(group->ref())));
    ASSERT_EQ(anchoredChild->put_ChildAnchor(RECT{1, 2, 3, 4}), S_OK);
    Handle picture(NewShapeHandle(AddInlinePictureRecord(doc.model, 100, 100, kFullScale, kFullScale)));
    const size_t anchors = doc.model.mainDrawing->anchors.fspas.size();

    const TxioShapeAnchor client{10, 20, 30, 40, DgioPOSRELH(1), DgioPOSRELV(0), TxioWrapMode(2), TxioWrapType(1), 0};
    const struct {
        const char* what;
        CDgioShape* shape;
        HRESULT putClient;  // put_TxClientAnchor, then get_TxClientAnchor gives it back (or E_FAIL)
        HRESULT putChild;   // put_ChildAnchor
        HRESULT getChild;   // get_ChildAnchor after it
    } cases[] = {
        {"floating", floating.shape, S_OK, E_FAIL, E_FAIL},
        {"child without anchor", child.shape, E_FAIL, S_OK, S_OK},
        {"child with a child anchor", anchoredChild.shape, E_FAIL, S_OK, S_OK},
        {"inline picture", picture.shape, E_FAIL, S_OK, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AnchorData* anchor = c.shape->ref().shape->anchor;
        TxioShapeAnchor in = client;
        EXPECT_EQ(c.shape->put_TxClientAnchor(&in), c.putClient);
        TxioShapeAnchor out{};
        EXPECT_EQ(c.shape->get_TxClientAnchor(&out), c.putClient);
        if (c.putClient == S_OK) {
            EXPECT_EQ(out.xaLeft, 10);
            EXPECT_EQ(out.yaBottom, 40);
        }
        // A refused client anchor sets no position relations for the next format either.
        {
            Format f;
            ASSERT_EQ(c.shape->put_format(f.format), S_OK);
        }
        EXPECT_EQ(c.shape->ref().shape->tertiaryTable != nullptr, c.putClient == S_OK);

        EXPECT_EQ(c.shape->put_ChildAnchor(RECT{-5, 6, 70, 80}), c.putChild);
        if (c.putChild != S_OK) {
            EXPECT_EQ(c.shape->ref().shape->anchor, anchor);
        }
        RECT rc{99, 99, 99, 99};
        EXPECT_EQ(c.shape->get_ChildAnchor(&rc), c.getChild);
        if (c.getChild == S_OK) {
            EXPECT_EQ(rc.left, -5);
            EXPECT_EQ(rc.bottom, 80);
        } else {
            EXPECT_EQ(rc.left, 99);  // nothing written
        }
    }
    // The floating shape keeps its FSPA, the one its entry in the anchor list names.
    ASSERT_EQ(doc.model.mainDrawing->anchors.fspas.size(), anchors);
    EXPECT_EQ(doc.model.mainDrawing->anchors.fspas[0], floating->ref().shape->anchor->fspa());
    TxioShapeAnchor out{};
    ASSERT_EQ(floating->get_TxClientAnchor(&out), S_OK);
    EXPECT_EQ(out.xaRight, 30);
}

// Each shape has one place in one chain: a new link lets go of the old neighbours, and a link that
// would close a loop or cross into another drawing is refused with nothing changed.
TEST(DgioShape, ChainLinksGiveEachShapeOnePlace) {
    Document doc;
    Handle a = Floating(doc.model);
    Handle b = Floating(doc.model);
    Handle c = Floating(doc.model);
    Handle d = Floating(doc.model);
    doc.model.SwitchStory(kHeaderFooterStory);
    Handle header = Floating(doc.model);
    doc.model.SwitchStory(kMainStory);
    auto next = [](const Handle& h) { return h->ref().shape->next; };
    auto previous = [](const Handle& h) { return h->ref().shape->previous; };

    ASSERT_EQ(a->put_NextShape(b.shape), S_OK);
    ASSERT_EQ(a->put_NextShape(c.shape), S_OK);  // A -> C: B is no longer in A's chain
    EXPECT_EQ(b->HasPrevShape(), 0);
    EXPECT_EQ(next(a), c->ref().shape);
    EXPECT_EQ(previous(c), a->ref().shape);

    ASSERT_EQ(d->put_NextShape(c.shape), S_OK);  // D -> C: A no longer leads to C
    EXPECT_EQ(a->HasNextShape(), 0);
    EXPECT_EQ(previous(c), d->ref().shape);
    ASSERT_EQ(d->put_NextShape(c.shape), S_OK);  // the same link again changes nothing
    EXPECT_EQ(next(d), c->ref().shape);
    EXPECT_EQ(previous(c), d->ref().shape);

    ASSERT_EQ(c->put_NextShape(a.shape), S_OK);  // D -> C -> A
    const struct {
        const char* what;
        Handle* from;
        Handle* to;
    } refused[] = {
        {"A -> D closes D -> C -> A", &a, &d},
        {"C -> D closes D -> C", &c, &d},
        {"a shape of the header drawing", &a, &header},
        {"from the header drawing", &header, &d},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ((*r.from)->put_NextShape(r.to->shape), E_INVALIDARG);
        EXPECT_EQ(next(d), c->ref().shape);
        EXPECT_EQ(next(c), a->ref().shape);
        EXPECT_EQ(next(a), nullptr);
        EXPECT_EQ(previous(d), nullptr);
        EXPECT_EQ(header->HasNextShape() + header->HasPrevShape(), 0);
    }
}

// A connector rule belongs to the drawing of the shape it is put through, whatever story is current.
TEST(DgioShape, RulesLiveInTheShapesOwnDrawing) {
    Document doc;
    Handle main = Floating(doc.model);
    doc.model.SwitchStory(kHeaderFooterStory);
    Handle header = Floating(doc.model);
    doc.model.SwitchStory(kMainStory);
    Handle picture(NewShapeHandle(AddInlinePictureRecord(doc.model, 100, 100, kFullScale, kFullScale)));
    UINT mainId = 0;
    UINT headerId = 0;
    ASSERT_EQ(main->get_Id(&mainId), S_OK);
    ASSERT_EQ(header->get_Id(&headerId), S_OK);
    const DrawingRecord& mainDrawing = *doc.model.mainDrawing->drawing;
    const DrawingRecord& headerDrawing = *doc.model.headerDrawing->drawing;

    _TxipFConnectorRule headerRule{1, 0, 0, headerId, 0, 0};
    ASSERT_EQ(header->put_Rule(&headerRule), S_OK);  // the main story is current
    EXPECT_EQ(mainDrawing.rules, nullptr);
    ASSERT_NE(headerDrawing.rules, nullptr);
    EXPECT_EQ(headerDrawing.rules->rules.size(), 1u);
    _TxipFConnectorRule out{};
    ASSERT_EQ(header->get_Rule(&out), S_OK);
    EXPECT_EQ(out.spidC, headerId);

    doc.model.SwitchStory(kCommentStory);  // a story without a drawing of its own
    _TxipFConnectorRule mainRule{2, 0, 0, mainId, 0, 0};
    ASSERT_EQ(main->put_Rule(&mainRule), S_OK);
    ASSERT_NE(mainDrawing.rules, nullptr);
    EXPECT_EQ(mainDrawing.rules->rules.size(), 1u);
    ASSERT_EQ(main->get_Rule(&out), S_OK);
    EXPECT_EQ(out.ruid, 2u);
    doc.model.SwitchStory(kHeaderFooterStory);
    ASSERT_EQ(main->get_Rule(&out), S_OK);
    EXPECT_EQ(headerDrawing.rules->rules.size(), 1u);

    // An inline picture belongs to no saved drawing.
    EXPECT_EQ(picture->put_Rule(&mainRule), E_ACCESSDENIED);
    EXPECT_EQ(picture->get_Rule(&out), E_ACCESSDENIED);
}

// A format names its pictures by their ids in one store: applied to a shape, it must name pictures of
// the shape's own document, or it is refused with shape and format unchanged.
TEST(DgioShape, AFormatNamesOnlyPicturesOfTheShapesDocument) {
    Document doc;
    Document other;
    Handle h = Floating(doc.model);
    CreateFloatingShape(other.model, false);
    auto picture = [](DocumentModel& model) {
        DgioBlipStore* store = new CDgioBlipStore(&EnsureDrawingGroup(model).pictures);
        DgioBlip* blip = nullptr;
        unsigned char png[3] = {1, 2, 3};
        EXPECT_EQ(store->NewBlipFromBuffer(&blip, png, 3, dgblipPNG), S_OK);
        store->Release();
        return blip;
    };
    DgioBlip* own = picture(doc.model);
    DgioBlip* foreign = picture(other.model);   // id 1 in the other store, as own is in this one
    DgioBlip* foreign2 = picture(other.model);  // id 2: this store has no such picture
    const struct {
        const char* what;
        HRESULT (DgioShapeFormat::*put)(DgioBlip*);
        DgioBlip* blip;
        HRESULT result;
    } cases[] = {
        {"pib of another document, an id this one has", &DgioShapeFormat::put_pib, foreign, E_INVALIDARG},
        {"fillBlip of another document, an id this one lacks", &DgioShapeFormat::put_fillBlip, foreign2, E_INVALIDARG},
        {"lineFillBlip of another document", &DgioShapeFormat::put_lineFillBlip, foreign, E_INVALIDARG},
        {"pibPrint of another document", &DgioShapeFormat::put_pibPrint, foreign, E_INVALIDARG},
        {"pib of this document", &DgioShapeFormat::put_pib, own, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Format f;
        ASSERT_EQ(f->put_lineWidth(25400), S_OK);
        ASSERT_EQ((f.format->*c.put)(c.blip), S_OK);
        const uint8_t* table = h->ref().shape->primaryTable;
        EXPECT_EQ(h->put_format(f.format), c.result);
        if (c.result != S_OK) {
            EXPECT_EQ(h->ref().shape->primaryTable, table);
            EXPECT_EQ(GetPrivateRecord<MsoShapeFormat>(f.format)->primary.TableEntryCount(), 2u);
        }
    }
    DgioShapeFormatRo* ro = nullptr;
    ASSERT_EQ(h->get_format(&ro), S_OK);
    DgioBlip* got = nullptr;
    ASSERT_EQ(ro->get_pib(&got), S_OK);
    BlipRecord* mine = nullptr;
    GetBlipRecord(&mine, own);
    BlipRecord* named = nullptr;
    GetBlipRecord(&named, got);
    EXPECT_EQ(named, mine);
    got->Release();
    ro->Release();
    own->Release();
    foreign->Release();
    foreign2->Release();
}

TEST(DgioShape, HandleOverNoRecordRefuses) {
    Handle h(NewShapeHandle(ShapeRef{}));
    UINT id = 0;
    LONG value = 0;
    RECT rc{};
    DgioShape* raw = nullptr;
    EXPECT_EQ(h->Good(), 0);
    EXPECT_EQ(h->get_Id(&id), E_FAIL);
    EXPECT_EQ(h->put_ZOrder(3), E_FAIL);
    EXPECT_EQ(h->put_FlipVertical(1), E_FAIL);
    EXPECT_EQ(h->get_ChildAnchor(&rc), E_FAIL);
    EXPECT_EQ(h->put_ChildAnchor(rc), E_FAIL);
    EXPECT_EQ(h->NewShape(0, &raw), E_FAIL);
    EXPECT_EQ(h->GetTextBoxTextStart(), 0);
    EXPECT_EQ(h->get_Document(), nullptr);
    ASSERT_EQ(h->get_ChildCount(&value), S_OK);
    EXPECT_EQ(value, 0);

    void* p = nullptr;
    ASSERT_EQ(h->QueryInterface(IID_DgioShape, &p), S_OK);
    static_cast<DgioShape*>(p)->Release();
    ASSERT_EQ(h->QueryInterface(IID_DgioShapeEx, &p), S_OK);
    static_cast<DgioShape*>(p)->Release();
    ASSERT_EQ(h->QueryInterface(PrivateImplIID, &p), S_OK);
    EXPECT_EQ(p, &h->ref());
}

TEST(DgioShape, APrimarySetMustLeaveRoomForTheSavedTextEntries) {
    Document doc;
    Handle h = Floating(doc.model);
    DgioShapeFormat* format = nullptr;
    ASSERT_EQ(DrawingFactory()->get_ShapeFormat(&format), S_OK);
    MsoShapeFormat* set = GetPrivateRecord<MsoShapeFormat>(format);
    ASSERT_NE(set, nullptr);
    // 4093 entries and the two the save adds to a chained text box fill the 12-bit count exactly.
    for (uint32_t i = 0; i < kMaxShapePropertyEntries - 1; ++i)
        ASSERT_EQ(set->primary.AddShapeProperty(0x181, i), S_OK);
    ASSERT_EQ(set->tertiary.AddShapeProperty(0x390, 1), S_OK);
    EXPECT_EQ(h->put_format(format), TXIO_E_LIMIT);
    EXPECT_EQ(h->ref().shape->primaryTable, nullptr);
    EXPECT_EQ(h->ref().shape->tertiaryTable, nullptr);
    EXPECT_EQ(set->primary.TableEntryCount(), kMaxShapePropertyEntries - 1);  // the set is left as it was
    EXPECT_EQ(set->tertiary.entries().size(), 1u);

    set->primary.Clear();
    for (uint32_t i = 0; i < kMaxShapePropertyEntries - 2; ++i)
        ASSERT_EQ(set->primary.AddShapeProperty(0x181, i), S_OK);
    ASSERT_EQ(h->put_format(format), S_OK);
    EXPECT_EQ(StoredPropertyEntryCount(StoredPropertyTableBody(h->ref().shape->primaryTable)),
              kMaxShapePropertyEntries - 2);
    format->Release();
}

}  // namespace
}  // namespace txio
