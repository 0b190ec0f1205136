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
