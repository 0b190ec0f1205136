// The drawings of documents saved through the writer on a memory storage: the drawing group info and the
// anchor plex in 0Table, walked record by record, and the anchor character in the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing/drawing_model.h"
#include "drawing/inline_pictures.h"
#include "drawing/stored_property_table.h"
#include "model/document_model.h"
#include "model/sub_document_store.h"
#include "streams/fib_table.h"
#include "tests/drawing/office_art_walker.h"
#include "tests/writer/saved_document.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ArtU16;
using testing::ArtU32;
using testing::WalkOfficeArt;

struct SavedDrawings : testing::SavedDocument {
    // The CPs of a plex whose records are recordSize bytes.
    std::vector<uint32_t> PlcCps(int32_t id, size_t recordSize) const {
        const Bytes plc = Entry(id);
        const size_t n = (plc.size() - 4) / (4 + recordSize);
        std::vector<uint32_t> cps;
        for (size_t i = 0; i <= n; ++i) cps.push_back(ArtU32(plc, 4 * i));
        return cps;
    }
    // The first payload word of every record of the type in the main drawing: the DgContainer after the
    // DggContainer and the label byte.
    std::vector<uint32_t> ArtValues(uint16_t type) const {
        const Bytes info = Entry(fib::kDggInfo);
        const size_t label = 8 + ArtU32(info, 4);
        std::vector<uint32_t> values;
        for (const testing::ArtRecord& r : WalkOfficeArt(info, label + 1, info.size()))
            if (r.type == type) values.push_back(ArtU32(info, r.payload()));
        return values;
    }
    DgioShape* Shape(LONG group = 0) {
        DgioShape* shape = nullptr;
        EXPECT_EQ(doc->AddShape(group, &shape), S_OK);
        return shape;
    }
    uint32_t Story() const { return writer->model().currentStory; }
};

constexpr uint16_t kClientTextbox = 0xF00D;

TEST_F(SavedDrawings, NoDrawingUseWritesNoDrawings) {
    Text(u"Body\r");
    Save();
    for (int32_t id : {fib::kDggInfo, fib::kPlcSpaMom, fib::kPlcSpaHdr, fib::kPlcftxbxTxt, fib::kPlcfTxbxBkd})
        EXPECT_EQ(Entry(id).size(), 0u) << id;
}

TEST_F(SavedDrawings, ThePictureStoreAloneMakesTheMainDrawing) {
    DgioBlipStore* store = nullptr;
    ASSERT_EQ(doc->get_BlipStore(&store), S_OK);
    store->Release();
    Text(u"Body\r");
    Save();
    const Bytes info = Entry(fib::kDggInfo);
    ASSERT_EQ(info.size(), 145u);  // DggContainer 40, the label, DgContainer 104
    const auto dgg = WalkOfficeArt(info, 0, 40);
    ASSERT_EQ(dgg.size(), 2u);
    EXPECT_EQ(ArtU32(info, dgg[1].payload()), 2050u);
    EXPECT_EQ(info[40], 0);
    const auto dg = WalkOfficeArt(info, 41, info.size());
    ASSERT_FALSE(dg.empty());
    EXPECT_EQ(dg[0].type, 0xF002);
    EXPECT_EQ(dg[0].length, 96u);
    EXPECT_EQ(Entry(fib::kPlcSpaMom).size(), 0u);
}

TEST_F(SavedDrawings, AFloatingShapeInTheMainStory) {
    Text(u"ab");
    DocumentModel& model = writer->model();
    const ShapeRef main = CreateFloatingShape(model, false);
    ASSERT_NE(main.shape, nullptr);
    Text(u"c\r");
    Save();

    const Bytes info = Entry(fib::kDggInfo);
    ASSERT_EQ(info.size(), 181u);
    const Bytes anchors = Entry(fib::kPlcSpaMom);
    ASSERT_EQ(anchors.size(), 34u);
    EXPECT_EQ(ArtU32(anchors, 0), 2u);
    EXPECT_EQ(ArtU32(anchors, 4), uint32_t(parsed.text.size()));  // the last CP of all stories
    EXPECT_EQ(ArtU32(anchors, 8), 1026u);
    EXPECT_EQ(parsed.story[0], std::u16string(u"ab\x08"
                                              u"c\r"));
}

TEST_F(SavedDrawings, ShapesAndInlinePicturesThroughTheDocument) {
    EXPECT_EQ(doc->AddShape(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(writer->model().drawingGroup, nullptr);
    // The comment story takes no floating shape: nothing is made or written.
    const uint32_t previous = writer->model().SwitchStory(kCommentStory);
    DgioShape* shape = nullptr;
    EXPECT_EQ(doc->AddShape(0, &shape), E_ACCESSDENIED);
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(writer->model().drawingGroup, nullptr);
    EXPECT_EQ(writer->model().current()->text.count(), 0u);
    writer->model().SwitchStory(previous);

    Text(u"a");
    ASSERT_EQ(doc->AddShape(1, &shape), S_OK);
    UINT id = 0;
    ASSERT_EQ(shape->get_Id(&id), S_OK);
    EXPECT_EQ(id, 1026u);
    EXPECT_EQ(shape->IsGroupShape(), 1);
    shape->Release();
    ASSERT_EQ(doc->AddInlinePicture(100, 200, &shape), S_OK);
    UINT dgid = 9;
    ASSERT_EQ(shape->get_DrawingId(&dgid), S_OK);
    EXPECT_EQ(dgid, 0u);
    shape->Release();
    Text(u"b\r");
    Save();
    EXPECT_EQ(parsed.story[0], std::u16string(u"a\x08\x01"
                                              u"b\r"));
    EXPECT_EQ(Entry(fib::kPlcSpaMom).size(), 34u);
}

TEST_F(SavedDrawings, TwoTextBoxesFollowEachOtherInTheTextBoxStory) {
    Text(u"a");
    DgioShape* first = Shape();
    DgioShape* second = Shape();
    ASSERT_EQ(doc->EnterTextBox(first), S_OK);
    EXPECT_EQ(Story(), uint32_t(kTextBoxStory));
    Text(u"One");
    ASSERT_EQ(doc->LeaveTextBox(), S_OK);
    EXPECT_EQ(Story(), uint32_t(kMainStory));
    ASSERT_EQ(doc->EnterTextBox(second), S_OK);
    Text(u"Two\r");  // a box that ends with a paragraph mark gets only the one closing mark more
    ASSERT_EQ(doc->LeaveTextBox(), S_OK);
    EXPECT_EQ(first->GetTextBoxTextStart(), 0);
    EXPECT_EQ(second->GetTextBoxTextStart(), 5);
    first->Release();
    second->Release();
    Text(u"b\r");
    Save();

    EXPECT_EQ(parsed.story[0], std::u16string(u"a\x08\x08"
                                              u"b\r"));
    EXPECT_EQ(parsed.story[kTextBoxStory].substr(0, 10), std::u16string(u"One\r\rTwo\r\r"));
    const std::vector<uint32_t> texts = PlcCps(fib::kPlcftxbxTxt, 22);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(texts.begin(), texts.begin() + 3), (std::vector<uint32_t>{0, 5, 10}));
    const std::vector<uint32_t> breaks = PlcCps(fib::kPlcfTxbxBkd, 6);
    EXPECT_EQ(breaks, (std::vector<uint32_t>{0, 5, 10, 13}));
    // Each shape names its box by index in its text id, in its primary table and its ClientTextbox.
    EXPECT_EQ(ArtValues(kClientTextbox), (std::vector<uint32_t>{0x10000, 0x20000}));
    const Bytes plc = Entry(fib::kPlcftxbxTxt);
    EXPECT_EQ(ArtU32(plc, 16 + 14), 1026u);  // the first box's lid: its shape's id
    EXPECT_EQ(ArtU32(plc, 16 + 22 + 14), 1027u);
}

// A chain relinked (A -> B, then A -> C) leaves B in no chain, so B and C do not share a text id; a rule
// put through a header shape while the main story is current is saved in the header drawing.
TEST_F(SavedDrawings, RelinkedChainsAndRulesSaveInTheirOwnDrawing) {
    Text(u"a");
    DgioShape* a = Shape();
    DgioShape* b = Shape();
    DgioShape* c = Shape();
    ASSERT_EQ(doc->EnterTextBox(a), S_OK);
    Text(u"Chain");
    ASSERT_EQ(doc->LeaveTextBox(), S_OK);
    ASSERT_EQ(a->put_NextShape(b), S_OK);
    ASSERT_EQ(a->put_NextShape(c), S_OK);
    writer->model().SwitchStory(kHeaderFooterStory);
    DgioShape* header = Shape();
    writer->model().SwitchStory(kMainStory);
    UINT headerId = 0;
    ASSERT_EQ(header->get_Id(&headerId), S_OK);
    _TxipFConnectorRule rule{1, 0, 0, headerId, 0, 0};
    ASSERT_EQ(header->put_Rule(&rule), S_OK);
    for (DgioShape* s : {a, b, c, header}) s->Release();
    Text(u"b\r");
    Save();

    const Bytes info = Entry(fib::kDggInfo);
    const size_t mainAt = 8 + ArtU32(info, 4) + 1;
    const size_t mainEnd = mainAt + 8 + ArtU32(info, mainAt + 4);
    ASSERT_LT(mainEnd, info.size());
    EXPECT_EQ(info[mainEnd], 1);  // the header drawing's label
    // The payload word at offset of every record of the type in [from, to).
    auto words = [&](uint16_t type, size_t offset, size_t from, size_t to) {
        std::vector<uint32_t> values;
        for (const testing::ArtRecord& r : WalkOfficeArt(info, from, to))
            if (r.type == type) values.push_back(ArtU32(info, r.payload() + offset));
        return values;
    };
    EXPECT_EQ(words(kClientTextbox, 0, mainAt, mainEnd), (std::vector<uint32_t>{0x10000, 0x10001}));  // A and C
    constexpr uint16_t kRule = 0xF012;
    EXPECT_EQ(words(kRule, 12, mainAt, mainEnd), std::vector<uint32_t>{});  // spidC
    EXPECT_EQ(words(kRule, 12, mainEnd + 1, info.size()), std::vector<uint32_t>{headerId});
}

TEST_F(SavedDrawings, SaveEndsATextBoxLeftOpen) {
    Text(u"a");
    DgioShape* shape = Shape();
    ASSERT_EQ(doc->EnterTextBox(shape), S_OK);
    shape->Release();
    Text(u"Open");
    Save();
    EXPECT_EQ(parsed.story[0].substr(0, 2), std::u16string(u"a\x08"));
    EXPECT_EQ(parsed.story[kTextBoxStory].substr(0, 6), std::u16string(u"Open\r\r"));
    const std::vector<uint32_t> breaks = PlcCps(fib::kPlcfTxbxBkd, 6);
    EXPECT_EQ(breaks, (std::vector<uint32_t>{0, 6, 9}));
}

TEST_F(SavedDrawings, TextBoxRefusalsChangeNothing) {
    DocumentModel& model = writer->model();
    Text(u"a");
    DgioShape* boxed = Shape();
    DgioShape* plain = Shape();
    model.SwitchStory(kHeaderFooterStory);
    DgioShape* header = Shape();
    model.SwitchStory(kMainStory);
    DgioShape* picture = nullptr;
    ASSERT_EQ(doc->AddInlinePicture(10, 10, &picture), S_OK);
    ASSERT_EQ(doc->EnterTextBox(boxed), S_OK);
    ASSERT_EQ(doc->LeaveTextBox(), S_OK);
    const size_t boxes = model.mainDrawing->textBoxes.entries.size();
    // A shape of another writer's main drawing, which has the same drawing id as this one's: its record
    // must not take a text box of this document, which it would keep after this document is freed.
    CTxioFileWriter* other = new CTxioFileWriter;
    TxioDocument* otherDoc = nullptr;
    ASSERT_EQ(other->NewDocument(), S_OK);
    ASSERT_EQ(other->get_data(&otherDoc), S_OK);
    DgioShape* foreign = nullptr;
    ASSERT_EQ(otherDoc->AddShape(0, &foreign), S_OK);

    EXPECT_EQ(doc->LeaveTextBox(), E_ACCESSDENIED);
    const struct {
        const char* what;
        uint32_t story;
        DgioShape* shape;
        HRESULT expected;
    } cases[] = {
        {"null shape", kMainStory, nullptr, E_INVALIDARG},
        {"header shape from the main story", kMainStory, header, E_ACCESSDENIED},
        {"inline picture", kMainStory, picture, E_ACCESSDENIED},
        {"shape of another writer", kMainStory, foreign, E_ACCESSDENIED},
        {"shape that has its box", kMainStory, boxed, E_ACCESSDENIED},
        {"comment story", kCommentStory, plain, E_ACCESSDENIED},
        {"footnote story", kFootnoteStory, plain, E_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.SwitchStory(c.story);
        EXPECT_EQ(doc->EnterTextBox(c.shape), c.expected);
        EXPECT_EQ(Story(), c.story);
        EXPECT_EQ(model.openTextBox, nullptr);
        EXPECT_EQ(model.mainDrawing->textBoxes.entries.size(), boxes);
        EXPECT_EQ(model.drawingGroup->drawings.size(), 2u);
        model.SwitchStory(kMainStory);
    }
    // A second box while one is open.
    ASSERT_EQ(doc->EnterTextBox(plain), S_OK);
    EXPECT_EQ(doc->EnterTextBox(plain), E_ACCESSDENIED);
    EXPECT_EQ(Story(), uint32_t(kTextBoxStory));
    EXPECT_EQ(model.mainDrawing->textBoxes.entries.size(), boxes + 1);
    ASSERT_EQ(doc->LeaveTextBox(), S_OK);
    for (DgioShape* s : {boxed, plain, header, picture, foreign}) s->Release();
    otherDoc->Release();
    other->Release();
}

TEST_F(SavedDrawings, TheHeaderStorysBoxesGoToTheHeaderTextBoxStory) {
    DocumentModel& model = writer->model();
    Text(u"a\r");
    model.SwitchStory(kHeaderFooterStory);
    DgioShape* shape = Shape();
    ASSERT_EQ(doc->EnterTextBox(shape), S_OK);
    EXPECT_EQ(Story(), uint32_t(kHeaderTextBoxStory));
    ASSERT_EQ(doc->LeaveTextBox(), S_OK);
    EXPECT_EQ(Story(), uint32_t(kHeaderFooterStory));
    EXPECT_EQ(model.headerDrawing->textBoxEnd, 2u);
    EXPECT_EQ(model.mainDrawing->textBoxes.entries.size(), 0u);
    shape->Release();
}

TEST_F(SavedDrawings, AnInlineShapeIsAShapeFieldAroundItsAnchorAndPicture) {
    Text(u"a");
    DgioShape* shape = nullptr;
    ASSERT_EQ(doc->AddInlineShape(300, 400, 0, &shape), S_OK);
    UINT dgid = 0;
    ASSERT_EQ(shape->get_DrawingId(&dgid), S_OK);
    EXPECT_EQ(dgid, 1u);  // the floating shape's handle, not the picture's
    TxioShapeAnchor anchor{};
    ASSERT_EQ(shape->get_TxClientAnchor(&anchor), S_OK);
    EXPECT_EQ(anchor.xaRight, 300);
    EXPECT_EQ(anchor.yaBottom, 400);
    shape->Release();
    const InlinePictureRecord& picture = *writer->model().inlineShapes->pictures.at(0);
    EXPECT_EQ(picture.width, 300u);
    EXPECT_EQ(picture.height, 400u);
    StoredPropertyTableReader tertiary(StoredPropertyTableBody(picture.tertiaryTable));
    StoredPropertyEntry entry{};
    ASSERT_TRUE(tertiary.Next(&entry));
    EXPECT_EQ(entry.opid, 0x53F);
    EXPECT_EQ(entry.op, 0x10001u);  // fPseudoInline with its use bit
    EXPECT_FALSE(tertiary.Next(&entry));
    Text(u"b\r");
    Save();

    EXPECT_EQ(parsed.story[0], std::u16string(u"a\x13 SHAPE \\* MERGEFORMAT \x14\x08\x01\x15"
                                              u"b\r"));
    const Bytes anchors = Entry(fib::kPlcSpaMom);
    ASSERT_EQ(anchors.size(), 34u);
    EXPECT_EQ(ArtU32(anchors, 0), 25u);  // the anchor character, after the separator
    const size_t fspa = 8;
    EXPECT_EQ(ArtU32(anchors, fspa + 4), 0u);
    EXPECT_EQ(ArtU32(anchors, fspa + 12), 300u);
    EXPECT_EQ(ArtU32(anchors, fspa + 16), 400u);
    EXPECT_EQ(ArtU16(anchors, fspa + 20), 0xC074);  // bx 2, by 2, wr 3, wrk 0, bits 14 and 15
    // The field: begin (type 95), separator, end with its result and locked.
    const Bytes fields = Entry(fib::kPlcfFldMom);
    ASSERT_EQ(fields.size(), 4u * 4 + 3 * 2);
    EXPECT_EQ(ArtU32(fields, 0), 1u);
    EXPECT_EQ(ArtU32(fields, 4), 24u);
    EXPECT_EQ(ArtU32(fields, 8), 27u);
    EXPECT_EQ(ArtU16(fields, 16), 0x5F13);
    EXPECT_EQ(fields[20], 0x95);
    EXPECT_EQ(fields[21], 0x90);
}

TEST_F(SavedDrawings, AnInlineShapeWhereNoShapeCanBeAnchoredKeepsItsField) {
    DocumentModel& model = writer->model();
    model.SwitchStory(kCommentStory);
    DgioShape* shape = reinterpret_cast<DgioShape*>(&model);
    EXPECT_EQ(doc->AddInlineShape(300, 400, 1, &shape), E_ACCESSDENIED);
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(model.drawingGroup, nullptr);
    const StoryTextBuffer& text = model.current()->text;
    std::u16string written;
    for (uint32_t i = 0; i < text.count(); ++i) written += text.At(i);
    EXPECT_EQ(written, std::u16string(u"\x13 SHAPE \\* MERGEFORMAT \x14\x01\x15"));
    model.SwitchStory(kMainStory);
}

TEST_F(SavedDrawings, ShapesAtTheTextLimitAreRefusedWhole) {
    DocumentModel& model = writer->model();
    Text(u"ab");
    const uint64_t used = model.TotalTextUnits();
    const struct {
        const char* what;
        uint32_t room;
        bool inlineShape;
        HRESULT expected;
    } cases[] = {
        {"floating shape, no room", 0, false, TXIO_E_LIMIT},
        {"inline shape, one unit short", 26, true, TXIO_E_LIMIT},
        {"inline shape, room for all", 27, true, S_OK},
        {"floating shape, room for its anchor", 1, false, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = model.TotalTextUnits();
        const size_t anchorsBefore = model.mainDrawing != nullptr ? model.mainDrawing->anchors.cps.size() : 0;
        model.textUnitLimit = uint32_t(before + c.room);
        DgioShape* shape = nullptr;
        EXPECT_EQ(c.inlineShape ? doc->AddInlineShape(10, 10, 0, &shape) : doc->AddShape(0, &shape), c.expected);
        if (c.expected == S_OK) {
            ASSERT_NE(shape, nullptr);
            shape->Release();
            EXPECT_EQ(model.TotalTextUnits(), before + c.room);
            EXPECT_EQ(model.mainDrawing->anchors.cps.size(), anchorsBefore + 1);
        } else {
            EXPECT_EQ(shape, nullptr);
            EXPECT_EQ(model.TotalTextUnits(), before);
            if (before == used) {
                EXPECT_EQ(model.drawingGroup, nullptr);  // not even the drawing is made
            }
        }
    }
}

}  // namespace
}  // namespace txio

namespace txio {
namespace {

// Two inline pictures of the same formatting, each with a PNG of its own: each picture character points
// at its own entry in Data (the second at the first's start plus its length), each entry holds its PICF,
// its shape container and the BSE with its BLIP; the pictures written there are not in the store.
TEST_F(SavedDrawings, InlinePicturesGoToTheDataStreamEachAtItsOwnOffset) {
    DgioBlipStore* store = nullptr;
    ASSERT_EQ(doc->get_BlipStore(&store), S_OK);
    DgioFactory* factory = nullptr;
    ASSERT_EQ(doc->get_DgioFactory(&factory), S_OK);
    const Bytes pngs[2] = {Bytes(1000, 0x11), Bytes(300, 0x22)};
    Text(u"a");
    for (const Bytes& png : pngs) {
        DgioBlip* blip = nullptr;
        ASSERT_EQ(store->NewBlipFromBuffer(&blip, const_cast<uint8_t*>(png.data()), UINT(png.size()), dgblipPNG), S_OK);
        DgioShape* shape = nullptr;
        ASSERT_EQ(doc->AddInlinePicture(1440, 720, &shape), S_OK);
        DgioShapeFormat* format = nullptr;
        ASSERT_EQ(factory->get_ShapeFormat(&format), S_OK);
        ASSERT_EQ(format->put_pib(blip), S_OK);
        ASSERT_EQ(shape->put_format(format), S_OK);
        format->Release();
        shape->Release();
        blip->Release();
    }
    Text(u"b\r");
    factory->Release();
    store->Release();
    Save();

    const Bytes data = storage->bytes(u"Data");
    std::vector<uint32_t> starts;
    for (size_t at = 0; at + 68 <= data.size(); at += ArtU32(data, at)) {
        starts.push_back(uint32_t(at));
        const uint32_t lcb = ArtU32(data, at);
        ASSERT_LE(at + lcb, data.size());
        EXPECT_EQ(data[at + 4], 0x44);
        EXPECT_EQ(data[at + 6], 0x64);
        const uint16_t goal[4] = {1440, 720, 1000, 1000};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(data[at + 28 + 2 * i] | data[at + 29 + 2 * i] << 8, goal[i]);
        const auto records = WalkOfficeArt(data, at + 68, at + lcb);
        std::vector<const testing::ArtRecord*> top;
        for (const auto& r : records)
            if (r.depth == 0) top.push_back(&r);
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[0]->type, 0xF004);
        ASSERT_EQ(top[1]->type, 0xF007);
        const size_t fbse = top[1]->payload();
        const size_t png = pngs[starts.size() - 1].size();
        EXPECT_EQ(ArtU32(data, fbse + 20), png + 25);  // size: the BLIP record
        EXPECT_EQ(ArtU32(data, fbse + 24), 0u);        // cRef: the reference is this entry's
        EXPECT_EQ(ArtU32(data, fbse + 36 + 4), png + 17);
    }
    ASSERT_EQ(starts.size(), 2u);

    // The picture characters' sprmCPicLocation operands, in text order.
    std::vector<uint32_t> locations;
    for (const testing::FkpRun& run : parsed.chpx) {
        const Bytes& p = run.props;
        if (p.size() >= 6 && p[0] == 0x03 && p[1] == 0x6A) locations.push_back(ArtU32(p, 2));
    }
    EXPECT_EQ(locations, starts);
    // Referenced only inline, so the drawing group's store keeps them out of WordDocument.
    const Bytes info = Entry(fib::kDggInfo);
    ASSERT_GE(info.size(), 8u);
    int entries = 0;
    for (const auto& r : WalkOfficeArt(info, 0, 8 + ArtU32(info, 4))) {
        if (r.type != 0xF007) continue;
        EXPECT_EQ(ArtU32(info, r.payload() + 20), 0u);
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace txio

namespace txio {
namespace {

// The shape ids of a saved file as a reader finds them: the drawing group's Dgg, each drawing's Dg and
// Sp records, and the Sp records of the inline pictures in Data.
struct SavedShapeIds {
    struct Drawing {
        uint32_t id = 0, csp = 0, spidCur = 0;
        std::vector<uint32_t> spids;
    };
    uint32_t spidMax = 0, cspSaved = 0, drawingsSaved = 0;
    std::vector<std::pair<uint32_t, uint32_t>> clusters;  // {drawing id, ids used}
    std::vector<Drawing> drawings;
    std::vector<uint32_t> inlineSpids;
};

SavedShapeIds ReadShapeIds(const Bytes& info, const Bytes& data) {
    SavedShapeIds ids;
    const size_t dggEnd = 8 + ArtU32(info, 4);
    for (const auto& r : WalkOfficeArt(info, 0, dggEnd)) {
        if (r.type != 0xF006) continue;
        ids.spidMax = ArtU32(info, r.payload());
        const uint32_t cidcl = ArtU32(info, r.payload() + 4);
        ids.cspSaved = ArtU32(info, r.payload() + 8);
        ids.drawingsSaved = ArtU32(info, r.payload() + 12);
        for (uint32_t i = 0; i + 1 < cidcl; ++i)
            ids.clusters.push_back({ArtU32(info, r.payload() + 16 + 8 * i), ArtU32(info, r.payload() + 20 + 8 * i)});
    }
    for (size_t at = dggEnd; at + 9 <= info.size();) {
        const size_t end = at + 9 + ArtU32(info, at + 5);  // the label byte, then the DgContainer
        SavedShapeIds::Drawing d;
        for (const auto& r : WalkOfficeArt(info, at + 1, end)) {
            if (r.type == 0xF008) d = {r.instance, ArtU32(info, r.payload()), ArtU32(info, r.payload() + 4), {}};
            if (r.type == 0xF00A) d.spids.push_back(ArtU32(info, r.payload()));
        }
        ids.drawings.push_back(d);
        at = end;
    }
    for (size_t at = 0; at + 68 <= data.size() && ArtU32(data, at) >= 68; at += ArtU32(data, at))
        for (const auto& r : WalkOfficeArt(data, at + 68, at + ArtU32(data, at)))
            if (r.type == 0xF00A) ids.inlineSpids.push_back(ArtU32(data, r.payload()));
    return ids;
}

// Inline pictures get shape ids of the main drawing after its floating shapes' (a picture of id 0 is
// sized by its pixels in LibreOffice), and every count of the drawing group includes them: no id is 0
// or repeated, each lies in a cluster of its drawing within the ids that cluster has used, each drawing's
// Dg counts its shapes and ends on its last id, and the Dgg's totals agree. The last case fills the main
// drawing's first cluster with floating shapes, so that the pictures open a cluster after the headers'.
struct IdsCase {
    int mainShapes, headerShapes, pictures;
    std::vector<uint32_t> inlineSpids;
};
struct InlinePictureIds : SavedDrawings, ::testing::WithParamInterface<IdsCase> {};

TEST_P(InlinePictureIds, TakeShapeIdsTheDrawingGroupAccountsFor) {
    const IdsCase& c = GetParam();
    DocumentModel& model = writer->model();
    Text(u"a");
    for (int i = 0; i < c.mainShapes; ++i) ASSERT_NE(CreateFloatingShape(model, false).shape, nullptr);
    for (int i = 0; i < c.pictures; ++i) {
        DgioShape* shape = nullptr;
        ASSERT_EQ(doc->AddInlinePicture(1440, 720, &shape), S_OK);
        UINT id = 9;
        ASSERT_EQ(shape->get_Id(&id), S_OK);
        EXPECT_EQ(id, 0u);  // the model's record keeps id 0: the id is the saved file's
        shape->Release();
    }
    Text(u"b\r");
    if (c.headerShapes > 0) {
        model.SwitchStory(kHeaderFooterStory);
        Text(u"h");
        for (int i = 0; i < c.headerShapes; ++i) ASSERT_NE(CreateFloatingShape(model, false).shape, nullptr);
        Text(u"\r");
        model.SwitchStory(kMainStory);
    }
    Save();

    const SavedShapeIds ids = ReadShapeIds(Entry(fib::kDggInfo), storage->bytes(u"Data"));
    EXPECT_EQ(ids.inlineSpids, c.inlineSpids);
    ASSERT_FALSE(ids.drawings.empty());
    EXPECT_EQ(ids.drawings.size(), ids.drawingsSaved);
    std::vector<uint32_t> all;
    uint32_t shapes = 0;
    for (size_t i = 0; i < ids.drawings.size(); ++i) {
        SavedShapeIds::Drawing d = ids.drawings[i];
        if (i == 0) d.spids.insert(d.spids.end(), ids.inlineSpids.begin(), ids.inlineSpids.end());
        EXPECT_EQ(d.csp, d.spids.size()) << "drawing " << d.id;
        uint32_t last = 0;
        for (uint32_t s : d.spids) {
            last = std::max(last, s);
            all.push_back(s);
            const uint32_t cluster = (s >> 10) - 1;
            ASSERT_GE(s, 1024u);
            ASSERT_LT(cluster, ids.clusters.size()) << s;
            EXPECT_EQ(ids.clusters[cluster].first, d.id) << s;
            EXPECT_LT(s & 0x3FF, ids.clusters[cluster].second) << s;
            EXPECT_LT(s, ids.spidMax);
        }
        EXPECT_EQ(d.spidCur, last) << "drawing " << d.id;
        shapes += d.csp;
    }
    EXPECT_EQ(ids.cspSaved, shapes);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a shape id is repeated";
}

INSTANTIATE_TEST_SUITE_P(SavedDrawings, InlinePictureIds,
                         ::testing::Values(IdsCase{0, 0, 2, {1026, 1027}}, IdsCase{1, 1, 2, {1027, 1028}},
                                           IdsCase{1022, 1, 2, {3072, 3073}}));

}  // namespace
}  // namespace txio
