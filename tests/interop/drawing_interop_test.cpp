// Documents with drawings saved to .doc files: LibreOffice, wvWare and antiword open them and show their
// text, LibreOffice shows the floating rectangle, and the drawing group info read back from the file walks
// clean record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing_model.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/drawing/office_art_walker.h"
#include "tests/interop/document_file.h"
#include "tests/interop/interop.h"
#include "writer/streams/fib_table.h"

namespace txio {
namespace {

using namespace txio::interop;

void BuildPictureStoreOnly(const std::string& path) {
    DocumentFile d(path);
    DgioBlipStore* store = nullptr;
    ASSERT_EQ(d.doc->get_BlipStore(&store), S_OK);
    store->Release();
    d.Text(Filler("Store"));
    d.Save();
}

void BuildFloatingRectangle(const std::string& path) {
    DocumentFile d(path);
    d.Text(u"Before the shape ");
    DgioShape* shape = nullptr;
    ASSERT_EQ(d.doc->AddShape(0, &shape), S_OK);
    ASSERT_EQ(shape->put_ShapeType(DgioShapeType(kShapeTypeRectangle)), S_OK);
    TxioShapeAnchor anchor{0, 0, 2880, 1440, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3), TxioWrapType(0), 0};
    ASSERT_EQ(shape->put_TxClientAnchor(&anchor), S_OK);
    shape->Release();
    d.Text(u"after the shape.\r");
    d.Text(Filler("Shape"));
    d.Save();
}

TEST(DrawingInterop, ReadersOpenDocumentsWithDrawings) {
    TempDir dir("txio-drawing");
    const std::string store = dir.path() + "/store.doc";
    const std::string rectangle = dir.path() + "/rectangle.doc";
    BuildPictureStoreOnly(store);
    BuildFloatingRectangle(rectangle);

    for (const std::string& file : {store, rectangle}) {
        SCOPED_TRACE(file);
        const BytesResult word = olefile_read(file, "WordDocument");
        const BytesResult table = olefile_read(file, "0Table");
        ASSERT_TRUE(word.ok && table.ok) << word.error << table.error;
        const testing::ParsedFib fib = testing::ParseFib(word.bytes);
        const testing::FibPair info = fib.pairs.at(fib::kDggInfo);
        ASSERT_GT(info.lcb, 40u);
        ASSERT_LE(size_t(info.fc) + info.lcb, table.bytes.size());
        const std::vector<uint8_t> bytes(table.bytes.begin() + info.fc, table.bytes.begin() + info.fc + info.lcb);
        const auto dgg = testing::WalkOfficeArt(bytes, 0, 40);
        ASSERT_FALSE(dgg.empty());
        EXPECT_EQ(dgg[0].type, 0xF000);
        EXPECT_EQ(bytes[40], 0);
        const auto dg = testing::WalkOfficeArt(bytes, 41, bytes.size());
        ASSERT_FALSE(dg.empty());
        EXPECT_EQ(dg[0].type, 0xF002);

        const TextResult wv = wvware_text(file);
        EXPECT_TRUE(wv.ok) << wv.error;
        const TextResult anti = antiword_text(file);
        EXPECT_TRUE(anti.ok) << anti.error;
    }
    const std::vector<TextResult> texts = libreoffice_texts({store, rectangle});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].ok) << texts[0].error;
    EXPECT_NE(texts[0].text.find("Store line 29"), std::string::npos);
    EXPECT_TRUE(texts[1].ok) << texts[1].error;
    EXPECT_NE(texts[1].text.find("Before the shape"), std::string::npos);
    EXPECT_NE(texts[1].text.find("Shape line 29"), std::string::npos);

    // The rectangle is a shape of its own; the background and the patriarch show nothing.
    const ConvertResult odt = libreoffice_fodt({store, rectangle}, dir.path());
    ASSERT_TRUE(odt.ok) << odt.error;
    EXPECT_EQ(read_text_file(odt.files.at(0).output).find("<draw:custom-shape"), std::string::npos);
    EXPECT_NE(read_text_file(odt.files.at(1).output).find("<draw:custom-shape"), std::string::npos);
}

}  // namespace
}  // namespace txio
