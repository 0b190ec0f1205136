// The shape handle: flags, z-order, anchors and their relations, formats, chains, children and the
// refusals of handles over no group or no record.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/dgio_factory.h"
#include "drawing/dgio_shape.h"
#include "drawing/office_art_writer.h"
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
    for (uint32_t i = 0; i < kMaxShapePropertyEntries - 1; ++i) ASSERT_EQ(set->primary.AddShapeProperty(0x181, i), S_OK);
    ASSERT_EQ(set->tertiary.AddShapeProperty(0x390, 1), S_OK);
    EXPECT_EQ(h->put_format(format), TXIO_E_LIMIT);
    EXPECT_EQ(h->ref().shape->primaryTable, nullptr);
    EXPECT_EQ(h->ref().shape->tertiaryTable, nullptr);
    EXPECT_EQ(set->primary.TableEntryCount(), kMaxShapePropertyEntries - 1);  // the set is left as it was
    EXPECT_EQ(set->tertiary.entries().size(), 1u);

    set->primary.Clear();
    for (uint32_t i = 0; i < kMaxShapePropertyEntries - 2; ++i) ASSERT_EQ(set->primary.AddShapeProperty(0x181, i), S_OK);
    ASSERT_EQ(h->put_format(format), S_OK);
    EXPECT_EQ(StoredPropertyEntryCount(StoredPropertyTableBody(h->ref().shape->primaryTable)),
              kMaxShapePropertyEntries - 2);
    format->Release();
}

}  // namespace
}  // namespace txio
