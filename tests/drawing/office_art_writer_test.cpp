// The OfficeArt record writer: record headers and container lengths byte for byte, the drawing group and
// the drawings of small models, text ids of text-box chains, group rectangles. Every output is also
// walked by the tests' own record reader, which fails on a container whose records do not fill it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drawing/office_art_writer.h"
#include "model/document_model.h"
#include "streams/buffered_stream_writer.h"
#include "streams/table_stream_writer.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/drawing/office_art_walker.h"

namespace txio {
namespace {

using testing::ArtRecord;
using testing::ArtU32;
using testing::MemoryStream;
using testing::WalkOfficeArt;
using Bytes = std::vector<uint8_t>;

// The bytes that write gives to a writer over a memory stream.
Bytes Written(const std::function<void(OfficeArtWriter&)>& write) {
    auto* s = new MemoryStream;
    {
        BufferedStreamWriter stream(s);
        OfficeArtWriter writer(stream);
        write(writer);
        EXPECT_EQ(writer.openContainers(), 0u);
        stream.Flush();
    }
    Bytes bytes = s->bytes();
    s->Release();
    return bytes;
}

// The drawing group and the main drawing of the model as the drawing group info holds them (without the
// label byte between them).
Bytes DrawingInfo(DocumentModel& model) {
    auto* blipStream = new MemoryStream;
    Bytes bytes = Written([&](OfficeArtWriter& w) {
        BufferedStreamWriter blips(blipStream);
        WriteDggContainer(*model.drawingGroup, w, blips);
        uint32_t textId = 0;
        WriteDgContainer(*model.mainDrawing->drawing, textId, w);
        blips.Flush();
    });
    EXPECT_TRUE(blipStream->bytes().empty());
    blipStream->Release();
    return bytes;
}

struct Document {
    Document() { model.ResetSaveState(); }
    ~Document() { model.CloseDocument(); }
    DocumentModel model;
};

struct Shape {  // what the walker shows of a record, for tables of expected trees
    int depth;
    uint16_t type;
    uint16_t instance;
    uint32_t length;
    bool operator==(const Shape& o) const {
        return depth == o.depth && type == o.type && instance == o.instance && length == o.length;
    }
};
std::vector<Shape> TreeOf(const std::vector<ArtRecord>& records) {
    std::vector<Shape> tree;
    for (const ArtRecord& r : records) tree.push_back({r.depth, r.type, r.instance, r.length});
    return tree;
}
std::ostream& operator<<(std::ostream& os, const Shape& s) {
    return os << "{" << s.depth << ", 0x" << std::hex << s.type << ", 0x" << s.instance << std::dec << ", " << s.length
              << "}";
}

TEST(OfficeArtWriter, HeadersAndContainerLengths) {
    const Bytes bytes = Written([](OfficeArtWriter& w) {
        w.BeginContainer(0xF003);
        const uint8_t payload[] = {1, 2, 3, 4, 5, 6, 7, 8};
        w.WriteRecord(0xF00A, payload, sizeof payload, 0x123);
        w.BeginContainer(0xF004);
        EXPECT_EQ(w.EndContainer(), 24u);  // the outer level counts the record and the empty container
        EXPECT_EQ(w.EndContainer(), 32u);
        EXPECT_EQ(w.WriteRecordHeader(0xF122, 6, 0x1ABC), 46u);  // length so far plus the announced payload
    });
    const Bytes expected = {
        0x0F, 0x00, 0x03, 0xF0, 0x18, 0x00, 0x00, 0x00,  // SpgrContainer, recVer 0xF, recLen 24
        0x32, 0x12, 0x0A, 0xF0, 0x08, 0x00, 0x00, 0x00,  // Sp, recVer 2 from the table, instance 0x123
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  //   its payload
        0x0F, 0x00, 0x04, 0xF0, 0x00, 0x00, 0x00, 0x00,  // SpContainer, empty
        0xC3, 0xAB, 0x22, 0xF1, 0x06, 0x00, 0x00, 0x00,  // TertiaryOPT, recVer 3, instance cut to 12 bits
    };
    EXPECT_EQ(bytes, expected);
}

TEST(OfficeArtWriter, PatchesContainersThatLeftTheBuffer) {
    const Bytes bytes = Written([](OfficeArtWriter& w) {
        w.BeginContainer(0xF000);
        w.BeginContainer(0xF001, 3);
        const Bytes big(5000, 0xAB);
        w.WriteRecord(0xF007, big.data(), uint32_t(big.size()));
        w.EndContainer();
        w.EndContainer();
    });
    ASSERT_EQ(bytes.size(), 5024u);
    EXPECT_EQ(TreeOf(WalkOfficeArt(bytes, 0, bytes.size())),
              (std::vector<Shape>{{0, 0xF000, 0, 5016}, {1, 0xF001, 3, 5008}, {2, 0xF007, 0, 5000}}));
}

TEST(OfficeArtWriter, TableStreamBytesCountIntoTheFibEntry) {
    FibRgFcLcb fib;
    auto* s = new MemoryStream;
    {
        TableStreamWriter table(&fib);
        s->AddRef();  // the writer takes over the reference it is given
        table.Attach(s);
        table.BeginFibEntry(fib::kDggInfo);
        OfficeArtWriter w(table);
        w.BeginContainer(0xF000);
        const uint8_t payload[16] = {};
        w.WriteRecord(0xF006, payload, sizeof payload);
        w.EndContainer();
        table.EndFibEntry();
        table.Flush();
    }
    EXPECT_EQ(fib.pairs[fib::kDggInfo].lcb, 32u);
    ASSERT_EQ(s->bytes().size(), 32u);
    EXPECT_EQ(ArtU32(s->bytes(), 4), 24u);
    s->Release();
}

TEST(OfficeArtWriter, DrawingGroupOfAnUntouchedMainDrawing) {
    // Only the picture store was asked for: the main drawing holds its patriarch and its background.
    Document doc;
    EnsureDrawingGroup(doc.model);
    const Bytes expected = {
        0x0F, 0x00, 0x00, 0xF0, 0x20, 0x00, 0x00, 0x00,  // DggContainer, recLen 32
        0x00, 0x00, 0x06, 0xF0, 0x18, 0x00, 0x00, 0x00,  // Dgg, recLen 24
        0x02, 0x08, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  //   spidMax 2050, cidcl 2
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  //   cspSaved 2, cdgSaved 1
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  //   FIDCL {dgid 1, cspidCur 2}
        0x0F, 0x00, 0x02, 0xF0, 0x60, 0x00, 0x00, 0x00,  // DgContainer, recLen 96
        0x10, 0x00, 0x08, 0xF0, 0x08, 0x00, 0x00, 0x00,  // Dg, instance 1 (the drawing id)
        0x02, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00,  //   csp 2, spidCur 1025
        0x0F, 0x00, 0x03, 0xF0, 0x30, 0x00, 0x00, 0x00,  // SpgrContainer, recLen 48
        0x0F, 0x00, 0x04, 0xF0, 0x28, 0x00, 0x00, 0x00,  //   SpContainer of the patriarch, recLen 40
        0x01, 0x00, 0x09, 0xF0, 0x10, 0x00, 0x00, 0x00,  //     Spgr
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //       left, top
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //       right, bottom
        0x02, 0x00, 0x0A, 0xF0, 0x08, 0x00, 0x00, 0x00,  //     Sp, shape type 0
        0x00, 0x04, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  //       spid 1024, flags fGroup | fPatriarch
        0x0F, 0x00, 0x04, 0xF0, 0x10, 0x00, 0x00, 0x00,  // SpContainer of the background, recLen 16
        0x12, 0x00, 0x0A, 0xF0, 0x08, 0x00, 0x00, 0x00,  //   Sp, shape type 1
        0x01, 0x04, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00,  //     spid 1025, flags 0xE00
    };
    EXPECT_EQ(DrawingInfo(doc.model), expected);
}

TEST(OfficeArtWriter, OneFloatingShape) {
    Document doc;
    CreateFloatingShape(doc.model, false);
    const Bytes bytes = DrawingInfo(doc.model);
    const std::vector<ArtRecord> records = WalkOfficeArt(bytes, 0, bytes.size());
    // clang-format off
    const std::vector<Shape> tree = {
        {0, 0xF000, 0, 32},  // DggContainer
        {1, 0xF006, 0, 24},  //   Dgg
        {0, 0xF002, 0, 132},  // DgContainer
        {1, 0xF008, 1, 8},    //   Dg
        {1, 0xF003, 0, 84},   //   SpgrContainer
        {2, 0xF004, 0, 40},   //     the patriarch
        {3, 0xF009, 0, 16},
        {3, 0xF00A, 0, 8},
        {2, 0xF004, 0, 28},  //     the shape
        {3, 0xF00A, 0, 8},
        {3, 0xF010, 0, 4},   //       ClientAnchor: the shape's entry in the anchor PLC
        {1, 0xF004, 0, 16},  //   the background
        {2, 0xF00A, 1, 8},
    };
    // clang-format on
    ASSERT_EQ(TreeOf(records), tree);
    const size_t dgg = records[1].payload();
    EXPECT_EQ((std::vector<uint32_t>{ArtU32(bytes, dgg), ArtU32(bytes, dgg + 4), ArtU32(bytes, dgg + 8),
                                     ArtU32(bytes, dgg + 12), ArtU32(bytes, dgg + 16), ArtU32(bytes, dgg + 20)}),
              (std::vector<uint32_t>{2051, 2, 3, 1, 1, 3}));
    EXPECT_EQ(ArtU32(bytes, records[3].payload() + 4), 1026u);  // spidCur
    EXPECT_EQ(ArtU32(bytes, records[9].payload()), 1026u);
    EXPECT_EQ(ArtU32(bytes, records[9].payload() + 4), 0xA00u);
    EXPECT_EQ(ArtU32(bytes, records[10].payload()), 0u);
}

TEST(OfficeArtWriter, FullClusterAtTheDrawingsLastId) {
    // Patriarch 1024, background 1025 and 1022 shapes end the main drawing on its cluster's last id; the
    // header drawing's cluster follows it.
    Document doc;
    DrawingGroupRecord& group = EnsureDrawingGroup(doc.model);
    for (int i = 0; i < 1022; ++i) AllocateShapeId(group, 1);
    doc.model.SwitchStory(kHeaderFooterStory);
    CreateFloatingShape(doc.model, false);  // 2048 and 2049
    const Bytes bytes = DrawingInfo(doc.model);
    const std::vector<ArtRecord> records = WalkOfficeArt(bytes, 0, bytes.size());
    ASSERT_GE(records.size(), 2u);
    const size_t dgg = records[1].payload();
    EXPECT_EQ(records[1].length, 32u);
    EXPECT_EQ((std::vector<uint32_t>{ArtU32(bytes, dgg), ArtU32(bytes, dgg + 4), ArtU32(bytes, dgg + 8),
                                     ArtU32(bytes, dgg + 12), ArtU32(bytes, dgg + 16), ArtU32(bytes, dgg + 20),
                                     ArtU32(bytes, dgg + 24), ArtU32(bytes, dgg + 28)}),
              (std::vector<uint32_t>{3074, 3, 1026, 2, 1, 1024, 2, 2}));
}

TEST(OfficeArtWriter, TextIdsOfATextBoxChain) {
    Document doc;
    ShapeRecord* chain[3];
    for (ShapeRecord*& s : chain) s = CreateFloatingShape(doc.model, false).shape;
    chain[0]->next = chain[1];
    chain[1]->previous = chain[0];
    chain[1]->next = chain[2];
    chain[2]->previous = chain[1];
    TextBoxEntry box;
    box.index = 2;
    box.spid = chain[0]->spid;
    chain[0]->textBox = &box;
    // The first shape's own table already names a text id and holds a string behind its entries.
    const uint8_t table[] = {
        0x20, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,  // 2 entries, body of 16 bytes
        0x80, 0x00, 0x05, 0x00, 0x00, 0x00,              // lTxid 5
        0x80, 0x83, 0x04, 0x00, 0x00, 0x00,              // wzName, complex, 4 bytes
        0x41, 0x00, 0x00, 0x00,                          //   "A"
    };
    chain[0]->primaryTable = table;

    const std::vector<uint32_t> spids = {chain[0]->spid, chain[1]->spid, chain[2]->spid};
    const Bytes bytes = DrawingInfo(doc.model);
    const std::vector<ArtRecord> records = WalkOfficeArt(bytes, 0, bytes.size());
    // The OPT and ClientTextbox records of the three chained shapes, in file order.
    std::vector<Bytes> opts;
    std::vector<uint32_t> textboxes;
    for (const ArtRecord& r : records) {
        if (r.type == 0xF00B) {
            EXPECT_EQ(r.version, 3);
            opts.emplace_back(bytes.begin() + long(r.offset), bytes.begin() + long(r.payload() + r.length));
        }
        if (r.type == 0xF00D) textboxes.push_back(ArtU32(bytes, r.payload()));
    }
    const auto u8 = [](uint32_t v, int byte) { return uint8_t(v >> (8 * byte)); };
    const std::vector<Bytes> expected = {
        // clang-format off
        {0x43, 0x00, 0x0B, 0xF0, 0x1C, 0x00, 0x00, 0x00,  // OPT, 4 entries, recLen 16 + 12
         0x80, 0x00, 0x05, 0x00, 0x00, 0x00,              //   the table's lTxid first
         0x80, 0x00, 0x00, 0x00, 0x02, 0x00,              //   lTxid 0x20000
         0x8A, 0x00, u8(spids[1], 0), u8(spids[1], 1), 0x00, 0x00,  // hspNext
         0x80, 0x83, 0x04, 0x00, 0x00, 0x00,              //   wzName
         0x41, 0x00, 0x00, 0x00},                         //   its string, unchanged
        {0x23, 0x00, 0x0B, 0xF0, 0x0C, 0x00, 0x00, 0x00,  // OPT, 2 entries
         0x80, 0x00, 0x01, 0x00, 0x02, 0x00,              //   lTxid 0x20001
         0x8A, 0x00, u8(spids[2], 0), u8(spids[2], 1), 0x00, 0x00},
        {0x13, 0x00, 0x0B, 0xF0, 0x06, 0x00, 0x00, 0x00,  // OPT, 1 entry, no hspNext at the chain's end
         0x80, 0x00, 0x02, 0x00, 0x02, 0x00},
        // clang-format on
    };
    EXPECT_EQ(opts, expected);
    EXPECT_EQ(textboxes, (std::vector<uint32_t>{0x20000, 0x20001, 0x20002}));
}

TEST(OfficeArtWriter, GroupRectanglesFromChildAnchors) {
    Document doc;
    const ShapeRef group = CreateFloatingShape(doc.model, true);
    const ShapeRef fixed = AddChildGroup(group);
    static_cast<GroupShapeRecord*>(fixed.shape)->coordinates = {1, 2, 3, 4};
    static_cast<GroupShapeRecord*>(fixed.shape)->coordinatesSet = true;
    const ShapeRect rects[] = {{0, 0, 100, 50}, {-10, 20, 60, 80}};
    for (const ShapeRect& rect : rects) {
        ShapeRecord* child = AddChildShape(group).shape;
        child->anchor = doc.model.arena.New<AnchorData>();
        child->anchor->SetChildRect(rect);
    }
    const Bytes bytes = DrawingInfo(doc.model);
    std::vector<std::vector<int32_t>> spgrs;
    std::vector<std::vector<int32_t>> childAnchors;
    for (const ArtRecord& r : WalkOfficeArt(bytes, 0, bytes.size())) {
        std::vector<int32_t> v;
        for (size_t i = 0; i < 4 && r.length == 16; ++i) v.push_back(int32_t(ArtU32(bytes, r.payload() + 4 * i)));
        if (r.type == 0xF009) spgrs.push_back(v);
        if (r.type == 0xF00F) childAnchors.push_back(v);
    }
    EXPECT_EQ(spgrs, (std::vector<std::vector<int32_t>>{
                         {0, 0, 0, 0},       // the patriarch's is never computed
                         {-10, 0, 100, 80},  // the union of the children's anchors
                         {1, 2, 3, 4},       // set by the host
                     }));
    EXPECT_EQ(childAnchors, (std::vector<std::vector<int32_t>>{{0, 0, 100, 50}, {-10, 20, 60, 80}}));
}

TEST(OfficeArtWriter, PictureStoreAndRules) {
    Document doc;
    DrawingGroupRecord& group = EnsureDrawingGroup(doc.model);
    BlipRecord* blip = NewBlipRecord(group.pictures, dgblipPNG, nullptr);
    blip->guid = {0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}};
    DrawingRecord& drawing = *doc.model.mainDrawing->drawing;
    AddConnectorRule(drawing, {1, 2, 3, 4, 5, 6});
    const Bytes bytes = DrawingInfo(doc.model);
    const std::vector<ArtRecord> records = WalkOfficeArt(bytes, 0, bytes.size());
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(TreeOf({records[2], records[3]}), (std::vector<Shape>{{1, 0xF001, 1, 44}, {2, 0xF007, 6, 36}}));
    EXPECT_EQ(records[3].version, 2);
    // A picture that no shape names: a BSE with size 0 and foDelay 0, and no BLIP.
    const Bytes fbse(bytes.begin() + long(records[3].payload()), bytes.begin() + long(records[3].payload() + 36));
    const Bytes expected = {
        0x06, 0x06,                                      // btWin32, btMacOS
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // rgbUid
        0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,  //
        0xFF, 0x00,                                      // tag
        0x00, 0x00, 0x00, 0x00,                          // size
        0x00, 0x00, 0x00, 0x00,                          // cRef
        0x00, 0x00, 0x00, 0x00,                          // foDelay
        0x00, 0x00, 0x00, 0x00,                          // unused1, cbName, unused2, unused3
    };
    EXPECT_EQ(fbse, expected);

    const std::vector<Shape> solver = {{1, 0xF005, 1, 32}, {2, 0xF012, 0, 24}};
    EXPECT_EQ(TreeOf({records[records.size() - 2], records.back()}), solver);
    EXPECT_EQ(records.back().version, 1);
}

// Runs WriteDrawingGroup over memory streams; gives 0Table and fills fib.
Bytes TableOfDrawings(DocumentModel& model, uint32_t totalCP, FibRgFcLcb& fib) {
    auto* s = new MemoryStream;
    auto* word = new MemoryStream;
    {
        TableStreamWriter table(&fib);
        s->AddRef();  // the writers take over the references they are given
        table.Attach(s);
        BufferedStreamWriter wordDocument(word);
        WriteDrawingGroup(model, table, wordDocument, totalCP);
        table.Flush();
    }
    Bytes bytes = s->bytes();
    s->Release();
    word->Release();
    return bytes;
}

Bytes EntryOf(const Bytes& table, const FibRgFcLcb& fib, int32_t id) {
    const FcLcb pair = fib.pairs[id];
    return Bytes(table.begin() + long(pair.fc), table.begin() + long(pair.fc + pair.lcb));
}

TEST(OfficeArtWriter, DrawingsIntoTheTableStream) {
    {
        Document doc;  // no drawing use: nothing at all
        FibRgFcLcb fib;
        EXPECT_TRUE(TableOfDrawings(doc.model, 10, fib).empty());
        EXPECT_EQ(fib.pairs[fib::kDggInfo].lcb, 0u);
    }
    Document doc;
    doc.model.AddText(u"ab", 2);
    const ShapeRef shape = CreateFloatingShape(doc.model, false);
    StoryDrawing& main = *doc.model.mainDrawing;
    TextBoxEntry boxes[2];
    boxes[0].index = 1;
    boxes[0].spid = shape.shape->spid;
    boxes[1].start = 5;
    boxes[1].index = 2;
    boxes[1].spid = 0x0501;
    main.textBoxes.entries = {&boxes[0], &boxes[1]};
    main.textBoxEnd = 9;

    FibRgFcLcb fib;
    const Bytes table = TableOfDrawings(doc.model, 20, fib);
    const Bytes info = EntryOf(table, fib, fib::kDggInfo);
    ASSERT_EQ(info.size(), 181u);
    EXPECT_EQ(info[40], 0);  // the label of the main drawing, between the two containers
    const std::vector<ArtRecord> top = WalkOfficeArt(info, 41, info.size());
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].type, 0xF002);
    EXPECT_EQ(WalkOfficeArt(info, 0, 40)[0].type, 0xF000);

    const Bytes anchors = EntryOf(table, fib, fib::kPlcSpaMom);
    ASSERT_EQ(anchors.size(), 34u);
    EXPECT_EQ(ArtU32(anchors, 0), 2u);   // the anchor's CP
    EXPECT_EQ(ArtU32(anchors, 4), 20u);  // totalCP
    EXPECT_EQ(ArtU32(anchors, 8), 1026u);

    // clang-format off
    const Bytes texts = {
        0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // the boxes' starts 0 and 5
        0x09, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // the end of the last box, totalCP
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // box 1: reusable01 1, reusable02, fReusable
        0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x04, 0x00, 0x00,  //   itxbxsDest -1, lid 1026
        0x00, 0x00, 0x00, 0x00,                          //   txidUndo
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // box 2
        0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x05, 0x00, 0x00,  //   lid 0x501
        0x00, 0x00, 0x00, 0x00,                          //
        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // the final entry: reusable01 -1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //   itxbxsDest 0, lid 0
        0x00, 0x00, 0x00, 0x00,                          //
    };
    EXPECT_EQ(EntryOf(table, fib, fib::kPlcftxbxTxt), texts);
    // clang-format on
    const Bytes breaks = {
        0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // the boxes' starts
        0x09, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,  // the end, the end + 3
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // BKD itxbxs 0
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00,              // BKD itxbxs 1
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,              // the final BKD
    };
    EXPECT_EQ(EntryOf(table, fib, fib::kPlcfTxbxBkd), breaks);
    EXPECT_EQ(fib.pairs[fib::kPlcSpaHdr].lcb, 0u);
    EXPECT_EQ(fib.pairs[fib::kPlcfHdrtxbxTxt].lcb, 0u);
}

TEST(OfficeArtWriter, InlinePictureContainer) {
    Document doc;
    DrawingRecord& drawing = *StoryDrawingRecord(doc.model, nullptr);
    const uint8_t tertiary[] = {
        0x10, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // 1 entry
        0x3F, 0x05, 0x01, 0x00, 0x01, 0x00,              // the boolean group 0x53F: fPseudoInline
    };
    const struct {
        uint32_t flags;
        bool anchor;
        std::vector<Shape> tree;
        uint32_t anchorValue;
    } cases[] = {
        {0xA00, false, {{0, 0xF004, 0, 30}, {1, 0xF00A, 75, 8}, {1, 0xF122, 1, 6}}, 0},
        {0xA00, true, {{0, 0xF004, 0, 42}, {1, 0xF00A, 75, 8}, {1, 0xF122, 1, 6}, {1, 0xF010, 0, 4}}, 0x80000000u},
        {0xA02, true, {{0, 0xF004, 0, 54}, {1, 0xF00A, 75, 8}, {1, 0xF122, 1, 6}, {1, 0xF00F, 0, 16}}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ShapeRecord picture;
        picture.flags = c.flags;
        picture.shapeType = 75;
        picture.drawing = &drawing;
        picture.tertiaryTable = tertiary;
        AnchorData anchor;
        anchor.SetChildRect({7, 8, 9, 10});
        if (c.anchor) picture.anchor = &anchor;
        uint32_t length = 0;
        const Bytes bytes = Written(
            [&](OfficeArtWriter& w) { length = WriteInlineShapeContainer(picture, w, nullptr); });
        EXPECT_EQ(length, bytes.size());
        const std::vector<ArtRecord> records = WalkOfficeArt(bytes, 0, bytes.size());
        EXPECT_EQ(TreeOf(records), c.tree);
        if (c.anchor) {
            EXPECT_EQ(ArtU32(bytes, records.back().payload()), c.anchorValue);
        }
    }
}

}  // namespace
}  // namespace txio
