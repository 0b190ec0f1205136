// The drawing model: shape ids and clusters, the records of floating shapes and their anchors, child
// shapes of groups, the FSPA's encoding and connector rules.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/drawing_model.h"
#include "drawing/inline_pictures.h"
#include "model/document_model.h"
#include "model/sub_document_store.h"

namespace txio {
namespace {

// Each test owns one of these, and the destructor closes the model even when a failed ASSERT
// leaves the test early. The ShapeRef values point at the model's records, so they are used only
// while this object lives.
struct Document {
    Document() { model.ResetSaveState(); }
    ~Document() { model.CloseDocument(); }
    // Reads the story that is current at the call, so after SwitchStory it no longer looks at the
    // text written before.
    WCHAR LastUnit() const { return model.current()->text.Last(); }
    DocumentModel model;
};

TEST(DrawingModel, FirstFloatingShapeMakesTheGroupAndTheMainDrawing) {
    Document doc;
    doc.model.AddText(u"ab", 2);
    const ShapeRef shape = CreateFloatingShape(doc.model, false);

    ASSERT_NE(doc.model.drawingGroup, nullptr);
    ASSERT_NE(doc.model.mainDrawing, nullptr);
    const DrawingRecord& drawing = *doc.model.mainDrawing->drawing;
    EXPECT_EQ(drawing.id, 1u);
    // Ids and z-orders are handed out in step: patriarch 1024 and 0, background 1025 and 1, first
    // shape 1026 and 2.
    EXPECT_EQ(drawing.patriarch.spid, 1024u);
    EXPECT_EQ(drawing.patriarch.flags, 5u);
    EXPECT_EQ(drawing.patriarch.zOrder, 0);
    ASSERT_NE(drawing.background, nullptr);
    EXPECT_EQ(drawing.background->spid, 1025u);
    // This is the 0xA00 of an ordinary shape plus 0x400.
    EXPECT_EQ(drawing.background->flags, 0xE00u);
    EXPECT_EQ(drawing.background->zOrder, 1);
    EXPECT_EQ(drawing.background->shapeType, 1u);

    ASSERT_NE(shape.shape, nullptr);
    EXPECT_EQ(shape.shape->spid, 1026u);
    EXPECT_EQ(shape.shape->zOrder, 2);
    EXPECT_EQ(shape.shape->flags, 0xA00u);
    // The background hangs on its own pointer and must stay out of this list, or it would be
    // counted and indexed as a shape.
    EXPECT_EQ(drawing.patriarch.children, std::vector<ShapeRecord*>{shape.shape});

    const auto& clusters = doc.model.drawingGroup->clusters;
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0].drawingId, 1u);
    // Three ids are already taken from this cluster, yet its count is still 0. The next test finds
    // 1024 there once the cluster is full and another has been opened.
    EXPECT_EQ(clusters[0].idsUsed, 0u);

    // The anchor: entry 0 of the PLC at the position before the anchor character, FSPA (0, 0, 256, 256).
    const AnchorPlc& plc = doc.model.mainDrawing->anchors;
    // The text "ab" fills positions 0 and 1, so the anchor character stands at 2 and the story
    // then ends at 3.
    ASSERT_EQ(plc.cps, std::vector<uint32_t>{2});
    ASSERT_NE(shape.shape->anchor, nullptr);
    // The four bytes hold the index of the shape's entry in the PLC: 0 for this shape, 1 for the
    // second one below.
    EXPECT_EQ(shape.shape->anchor->size, 4u);
    EXPECT_EQ(le::LoadU32(shape.shape->anchor->bytes), 0u);
    // This compares addresses, not contents: the PLC and the shape share one FSPA, so a change
    // made through either is seen by both.
    EXPECT_EQ(plc.fspas[0], shape.shape->anchor->fspa());
    // Integers are little-endian, so spid 1026 (0x0402) starts with 02 04, and 256 (0x0100) with
    // 00 01.
    const uint8_t expectedFspa[fspa::kSize] = {
        0x02, 0x04, 0x00, 0x00,  // spid 1026
        0x00, 0x00, 0x00, 0x00,  // xaLeft
        0x00, 0x00, 0x00, 0x00,  // yaTop
        0x00, 0x01, 0x00, 0x00,  // xaRight 256
        0x00, 0x01, 0x00, 0x00,  // yaBottom 256
        0x00, 0x00,              // flags
        0x00, 0x00, 0x00, 0x00,  // cTxbx
    };
    EXPECT_EQ(std::vector<uint8_t>(plc.fspas[0], plc.fspas[0] + fspa::kSize),
              std::vector<uint8_t>(expectedFspa, expectedFspa + fspa::kSize));
    EXPECT_EQ(doc.model.CharacterPosition(), 3u);
    EXPECT_EQ(doc.LastUnit(), 8);

    // A group gets the next id from the same cluster. Its flags carry bit 0x001 and lack the 0x800
    // of a plain shape.
    const ShapeRef second = CreateFloatingShape(doc.model, true);
    EXPECT_EQ(second.shape->spid, 1027u);
    EXPECT_EQ(second.shape->flags, 0x201u);
    EXPECT_EQ(le::LoadU32(second.shape->anchor->bytes), 1u);
}

TEST(DrawingModel, ShapeIdsFillClustersOfTheirDrawing) {
    Document doc;
    DrawingGroupRecord& group = EnsureDrawingGroup(doc.model);  // patriarch 1024, background 1025
    std::vector<uint32_t> ids;
    // Ids 1026 to 2047 are 1022 values, at indexes 0 to 1021, so the 1023rd call is the first to
    // need a new cluster.
    for (int i = 0; i < 1023; ++i) ids.push_back(AllocateShapeId(group, 1));
    EXPECT_EQ(ids.front(), 1026u);
    EXPECT_EQ(ids[1021], 2047u);   // the cluster's last id
    EXPECT_EQ(ids.back(), 2048u);  // the next cluster's first
    ASSERT_EQ(group.clusters.size(), 2u);
    EXPECT_EQ(group.clusters[0].idsUsed, 1024u);
    EXPECT_EQ(group.clusters[1].drawingId, 1u);
    // The 1023 ids drawn here plus the patriarch and the background.
    EXPECT_EQ(group.drawings[0].shapes, 1025u);

    // The header drawing starts on a cluster of its own, without a background.
    doc.model.SwitchStory(kHeaderFooterStory);
    // The main drawing holds the clusters at 1024 and 2048, so this one begins at 3072. With no
    // background, the first shape directly follows the patriarch in both id and z-order.
    const ShapeRef header = CreateFloatingShape(doc.model, false);
    ASSERT_NE(doc.model.headerDrawing, nullptr);
    const DrawingRecord& headerDrawing = *doc.model.headerDrawing->drawing;
    EXPECT_EQ(headerDrawing.id, 2u);
    EXPECT_EQ(headerDrawing.patriarch.spid, 3072u);
    EXPECT_EQ(headerDrawing.background, nullptr);
    EXPECT_EQ(header.shape->spid, 3073u);
    EXPECT_EQ(header.shape->zOrder, 1);

    // The main drawing, past its second cluster, continues behind the header's.
    for (int i = 0; i < 1023; ++i) AllocateShapeId(group, 1);
    // The second cluster had given out only 2048. The 1023 calls take 2049 to 3071 and fill it,
    // and as 3072 to 4095 belong to the header drawing, the next id is 4096.
    EXPECT_EQ(AllocateShapeId(group, 1), 4096u);
    ASSERT_EQ(group.clusters.size(), 4u);
    EXPECT_EQ(group.clusters[1].idsUsed, 1024u);
    EXPECT_EQ(group.clusters[3].drawingId, 1u);

    // No drawing of that id (the inline pictures' pseudo drawing has 0): no id, nothing counted.
    const auto before = group.drawings;
    // The result 0 can't be mistaken for an id, since the first cluster starts at 1024.
    EXPECT_EQ(AllocateShapeId(group, 0), 0u);
    EXPECT_EQ(AllocateShapeId(group, 3), 0u);
    EXPECT_EQ(group.drawings[0].shapes, before[0].shapes);
    EXPECT_EQ(group.clusters.size(), 4u);
}

// The status differs by story, and a status of 0 also comes with a null shape, so it is the shape
// pointer that tells whether a shape was made.
TEST(DrawingModel, FloatingShapesOnlyInTheMainAndHeaderStories) {
    const struct {
        uint32_t story;
        int32_t status;
    } cases[] = {{kCommentStory, -1}, {kFootnoteStory, 0}, {kTextBoxStory, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        Document doc;
        doc.model.SwitchStory(c.story);
        const ShapeRef shape = CreateFloatingShape(doc.model, false);
        EXPECT_EQ(shape.shape, nullptr);
        EXPECT_EQ(shape.status, c.status);
        // The refusal has to come before any change: an anchor character without its record would
        // leave the text and the drawing out of step.
        EXPECT_EQ(doc.model.drawingGroup, nullptr);
        EXPECT_EQ(doc.model.current()->text.count(), 0u);
    }
}

// Being a child adds 0x002 to the usual flags: 0xA00 becomes 0xA02, and a group's 0x201 becomes
// 0x203. Deeper nesting adds nothing more.
TEST(DrawingModel, ChildrenCarryChildFlagBelowTheTopLevel) {
    Document doc;
    const ShapeRef top = CreateFloatingShape(doc.model, true);
    const ShapeRef shape = AddChildShape(top);
    const ShapeRef group = AddChildGroup(top);
    const ShapeRef deep = AddChildShape(group);
    EXPECT_EQ(shape.shape->flags, 0xA02u);
    EXPECT_EQ(group.shape->flags, 0x203u);
    EXPECT_EQ(deep.shape->flags, 0xA02u);
    EXPECT_EQ(ShapeChildCount(top), 2u);
    EXPECT_EQ(ShapeChildAt(top, 1).shape, group.shape);
    // Valid indexes are 0 and 1 here; one past the end gives a null shape.
    EXPECT_EQ(ShapeChildAt(top, 2).shape, nullptr);

    // Only direct children are found.
    EXPECT_EQ(FindChildShapeById(top, shape.shape->spid).shape, shape.shape);
    EXPECT_EQ(FindChildShapeById(top, deep.shape->spid).shape, nullptr);
    EXPECT_EQ(FindChildShapeById(group, deep.shape->spid).shape, deep.shape);

    // A shape that is no group takes no children and is left as it was.
    const uint32_t shapes = doc.model.drawingGroup->drawings[0].shapes;
    EXPECT_EQ(AddChildShape(shape).shape, nullptr);
    EXPECT_EQ(AddChildGroup(shape).shape, nullptr);
    EXPECT_EQ(ShapeChildCount(shape), 0u);
    // Allocating an id raises this count, so an equal value shows that the refused calls took
    // none.
    EXPECT_EQ(doc.model.drawingGroup->drawings[0].shapes, shapes);
}

// The flag word packs bx from bit 1, by from bit 3, wr from bit 5 and wrk from bit 9. The first
// case gives 0x0002 + 0x0008 + 0x0040 + 0x0200 + 0xC000 = 0xC24A. In the last case wr and wrk of
// 0x1F are cut to four bits, 0x01E0 + 0x1E00, and a lock of 2 sets neither lock bit.
TEST(DrawingModel, EncodeFspaRebuildsTheFlagWord) {
    const struct {
        TxioShapeAnchor anchor;
        uint16_t flags;
    } cases[] = {
        // bx 5 & 3 = 1, by 1, wr 2, wrk 1; the lock sets both bit 14 and bit 15
        {{10, 20, 1010, 520, DgioPOSRELH(5), DgioPOSRELV(1), TxioWrapMode(2), TxioWrapType(1), 1}, 0xC24A},
        {{-5, 0, 0, 0, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3), TxioWrapType(0), 0}, 0x0074},
        {{0, 0, 0, 0, DgioPOSRELH(0), DgioPOSRELV(0), TxioWrapMode(0x1F), TxioWrapType(0x1F), 2}, 0x1FE0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        uint8_t bytes[fspa::kSize];
        // The filler exposes bytes the encoder leaves alone: the spid must keep it, while cTxbx
        // must be overwritten with 0.
        std::fill(bytes, bytes + fspa::kSize, uint8_t(0xEE));
        EncodeFspa(c.anchor, bytes);
        EXPECT_EQ(le::LoadU32(bytes), 0xEEEEEEEEu);  // the spid stays
        // Coordinates are stored as 32-bit patterns, and the cast turns 0xFFFFFFFB back into -5.
        EXPECT_EQ(int32_t(ReadField(bytes, fspa::kXaLeft)), c.anchor.xaLeft);
        EXPECT_EQ(int32_t(ReadField(bytes, fspa::kYaBottom)), c.anchor.yaBottom);
        EXPECT_EQ(ReadField(bytes, fspa::kFlags), c.flags);
        EXPECT_EQ(ReadField(bytes, fspa::kCTxbx), 0u);
    }

    // Only a shape with a floating anchor takes one.
    Document doc;
    const ShapeRef floating = CreateFloatingShape(doc.model, true);
    const ShapeRef child = AddChildShape(floating);
    // The call reports nothing; a child simply stays without an anchor.
    SetShapeClientAnchor(child, cases[0].anchor);
    EXPECT_EQ(child.shape->anchor, nullptr);
    SetShapeClientAnchor(floating, cases[0].anchor);
    EXPECT_EQ(ReadField(floating.shape->anchor->fspa(), fspa::kFlags), 0xC24Au);
    // The spid ties the FSPA to its shape, so setting a new anchor must not disturb it.
    EXPECT_EQ(ReadField(floating.shape->anchor->fspa(), fspa::kSpid), floating.shape->spid);
}

TEST(DrawingModel, ConnectorRulesAreFoundByTheirConnector) {
    Document doc;
    // Rules name shapes by bare id, so none of the shapes 1026 to 1031 has to be created for this
    // test.
    DrawingRecord& drawing = *StoryDrawingRecord(doc.model, nullptr);
    _TxipFConnectorRule out{};
    EXPECT_EQ(FindRuleByConnector(drawing, 7, &out), E_FAIL);
    // A failed lookup must not create the rule container; the first added rule does.
    EXPECT_EQ(drawing.rules, nullptr);

    AddConnectorRule(drawing, {1, 1026, 1027, 1028, 2, 3});
    AddConnectorRule(drawing, {2, 1030, 1031, 1028, 0, 1});
    ASSERT_NE(drawing.rules, nullptr);
    // An 8-byte header and six 4-byte fields make the 32 bytes compared below; recLen counts only
    // the 24 after the header.
    const uint8_t expected[ConnectorRuleRecord::kSize] = {
        0x01, 0x00, 0x12, 0xF0, 0x18, 0x00, 0x00, 0x00,  // recVer 1, recType 0xF012, recLen 24
        0x01, 0x00, 0x00, 0x00, 0x02, 0x04, 0x00, 0x00,  // ruid 1, spidA 1026
        0x03, 0x04, 0x00, 0x00, 0x04, 0x04, 0x00, 0x00,  // spidB 1027, spidC 1028
        0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // cptiA 2, cptiB 3
    };
    EXPECT_EQ(std::vector<uint8_t>(drawing.rules->rules[0]->bytes, drawing.rules->rules[0]->bytes + 32),
              std::vector<uint8_t>(expected, expected + 32));

    // Both rules have 1028 as spidC, and the search runs in the order they were added.
    ASSERT_EQ(FindRuleByConnector(drawing, 1028, &out), S_OK);
    EXPECT_EQ(out.ruid, 1u);  // the first of the two
    EXPECT_EQ(out.cptiB, 3u);
    EXPECT_EQ(FindRuleByConnector(drawing, 1026, &out), E_FAIL);  // a joined shape is no connector
}

TEST(DrawingModel, InlinePicturesStandInTheTextOutsideEveryDrawing) {
    Document doc;
    doc.model.AddText(u"x", 1);
    const ShapeRef first = AddInlinePictureRecord(doc.model, 100, 200, kFullScale, kFullScale);
    doc.model.SwitchStory(kHeaderFooterStory);
    // Pictures of every story share one list in insertion order, and the story field tells them
    // apart.
    const ShapeRef second = AddInlinePictureRecord(doc.model, 1, 2, 500000, 250000);

    ASSERT_NE(doc.model.inlineShapes, nullptr);
    const auto& pictures = doc.model.inlineShapes->pictures;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], first.shape);
    EXPECT_EQ(pictures[1], second.shape);
    const InlinePictureRecord& p = *pictures[0];
    EXPECT_EQ(p.flags, 0xA00u);
    EXPECT_EQ(p.shapeType, 75u);
    EXPECT_EQ(p.width, 100u);
    EXPECT_EQ(p.height, 200u);
    EXPECT_EQ(p.scaleX, 1000000u);
    // A picture takes no id from any cluster, so its spid stays 0.
    EXPECT_EQ(p.spid, 0u);
    EXPECT_EQ(p.zOrder, 0);
    EXPECT_EQ(p.cp, 1u);
    EXPECT_EQ(p.story, uint32_t(kMainStory));
    EXPECT_NE(p.props, nullptr);
    EXPECT_EQ(p.drawing->id, 0u);
    EXPECT_EQ(pictures[1]->story, uint32_t(kHeaderFooterStory));
    // Positions count from the start of the picture's own story: 0 in the empty header, but 1
    // after the "x" in the main story.
    EXPECT_EQ(pictures[1]->cp, 0u);
    EXPECT_EQ(doc.model.stories[kMainStory]->text.Last(), 1);
    EXPECT_EQ(doc.LastUnit(), 1);
    // Inline pictures make no drawing, and their pseudo drawing takes no children.
    EXPECT_EQ(doc.model.drawingGroup, nullptr);
    EXPECT_EQ(AddChildShape(first).shape, nullptr);

    // At the text limit no character is written and no record is added.
    doc.model.textUnitLimit = uint32_t(doc.model.TotalTextUnits());
    // The limit equals the units already present, so not even one more fits. A record added anyway
    // would have no character in the text.
    EXPECT_EQ(AddInlinePictureRecord(doc.model, 1, 1, kFullScale, kFullScale).shape, nullptr);
    EXPECT_EQ(pictures.size(), 2u);
}

TEST(DrawingModel, AStartOfTheDocumentFreesTheDrawingsMadeBeforeIt) {
    // The sanitizer build reports the records as leaked unless the start frees them.
    Document doc;
    CreateFloatingShape(doc.model, true);
    AddInlinePictureRecord(doc.model, 10, 10, kFullScale, kFullScale);
    ASSERT_EQ(doc.model.StartDocument(nullptr), S_OK);
    EXPECT_EQ(doc.model.drawingGroup, nullptr);
    EXPECT_EQ(doc.model.mainDrawing, nullptr);
    EXPECT_EQ(doc.model.inlineShapes, nullptr);
    // The new document makes its own.
    const ShapeRef shape = CreateFloatingShape(doc.model, false);
    ASSERT_NE(shape.shape, nullptr);
    // Numbering starts over with the new document instead of continuing after the earlier group's
    // 1026.
    EXPECT_EQ(shape.shape->spid, 1026u);
}

}  // namespace
}  // namespace txio
