// The drawings of documents saved through the writer on a memory storage: the drawing group info and the
// anchor plex in 0Table, walked record by record, and the anchor character in the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing_model.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/drawing/office_art_walker.h"
#include "writer/file_writer.h"
#include "writer/streams/fib_table.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ArtU32;
using testing::WalkOfficeArt;

struct SavedDrawings : ::testing::Test {
    testing::MemoryStorage* storage = new testing::MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    testing::ParsedDoc parsed;
    Bytes table;

    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
    }
    void TearDown() override {
        doc->Release();
        writer->Release();
        storage->Release();
    }
    void Text(const std::u16string& s) {
        ASSERT_EQ(doc->AddText(reinterpret_cast<const WCHAR*>(s.data()), UINT(s.size())), S_OK);
    }
    void Save() {
        ASSERT_EQ(writer->Save(), S_OK);
        table = storage->bytes(u"0Table");
        parsed = testing::ParseDoc(testing::DocStreams{storage->bytes(u"WordDocument"), table, storage->bytes(u"Data")});
    }
    Bytes Entry(int32_t id) const {
        const testing::FibPair p = parsed.fib.pairs.at(size_t(id));
        return Bytes(table.begin() + p.fc, table.begin() + p.fc + p.lcb);
    }
};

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
    EXPECT_EQ(parsed.story[0], std::u16string(u"ab\x08" u"c\r"));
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
    EXPECT_EQ(parsed.story[0], std::u16string(u"a\x08\x01" u"b\r"));
    EXPECT_EQ(Entry(fib::kPlcSpaMom).size(), 34u);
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
