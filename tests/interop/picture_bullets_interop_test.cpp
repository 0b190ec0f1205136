// A list whose first level has a picture bullet, saved to a .doc file and opened by LibreOffice and
// wvWare: the list items and the text around them read as built, LibreOffice shows the picture as the
// level's bullet, and the bullet pictures appended to the main text stay hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {
namespace {

using namespace txio::interop;
using Bytes = std::vector<uint8_t>;

// A 2 x 2 red PNG.
const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD,
                    0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8,
                    0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x10, 0x0A, 0x00, 0x1F, 0xEE, 0x03, 0xFD, 0x63, 0x5E, 0xBB,
                    0x5B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

const char kPngBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR42mP4z8AARAwQCgAf7gP9Y167WwAAAABJRU5ErkJggg==";

void BuildPictureBulletList(const std::string& path) {
    DocumentFile b(path);
    DgioBlipStore* store = nullptr;
    ASSERT_EQ(b.doc->get_BlipStore(&store), S_OK);
    DgioBlip* blip = nullptr;
    ASSERT_EQ(store->NewBlipFromBuffer(&blip, const_cast<uint8_t*>(kPng.data()), UINT(kPng.size()), dgblipPNG), S_OK);
    TxioPictureBullet* bullet = nullptr;
    ASSERT_EQ(b.doc->NewPictureBullet(blip, &bullet), S_OK);
    TxioLists* lists = nullptr;
    ASSERT_EQ(b.doc->get_Lists(&lists), S_OK);
    TxioList* list = nullptr;
    ASSERT_EQ(lists->NewList(&list, 1), S_OK);
    TxioLevel* level = nullptr;
    ASSERT_EQ(list->get_Level(0, &level), S_OK);
    ASSERT_EQ(level->put_NumberFormat(TxioNumberFormat(23)), S_OK);  // a bullet
    ASSERT_EQ(level->put_ListFormat(u"\xF0B7"), S_OK);
    ASSERT_EQ(level->put_PictureBullet(blip), S_OK);
    TxioListFormatOverride* ovr = nullptr;
    ASSERT_EQ(lists->NewListFormatOverride(list, &ovr), S_OK);

    b.doc->NewNormalSection();
    b.Plain();
    b.Text(Filler("Intro"));
    TxioParagraphFormat* item = nullptr;
    ASSERT_EQ(b.factory->get_ParagraphFormat(&item), S_OK);
    ASSERT_EQ(item->put_ListFormatOverride(ovr), S_OK);
    ASSERT_EQ(item->put_ListLevel(0), S_OK);
    for (const char16_t* text : {u"First pictured item\r", u"Second pictured item\r"}) {
        ASSERT_EQ(b.doc->NewParagraph(item), S_OK);
        b.Text(text);
    }
    b.Plain();
    b.Text(u"After the list.\r");
    for (IUnknown* p : std::initializer_list<IUnknown*>{item, ovr, level, list, bullet, blip, store}) p->Release();
    b.Save();
}

TEST(PictureBulletInterop, ReadersShowTheListAndTheText) {
    TempDir dir("txio-bullets-interop");
    const std::string file = dir.file("bullets.doc");
    BuildPictureBulletList(file);

    ConvertResult fodt = libreoffice_fodt({file}, dir.path());
    ASSERT_EQ(fodt.files.size(), 1u);
    ASSERT_TRUE(fodt.files[0].ok) << fodt.files[0].error;
    const std::string xml = read_text_file(fodt.files[0].output);
    FlatOdt odt;
    ASSERT_TRUE(odt.load_string(xml)) << odt.error();
    EXPECT_NE(odt.find_paragraph("First pictured item"), nullptr);
    EXPECT_NE(odt.find_paragraph("Second pictured item"), nullptr);
    EXPECT_NE(odt.find_paragraph("After the list."), nullptr);
    EXPECT_NE(xml.find("<text:list "), std::string::npos);
    // The first level's bullet is the picture, byte for byte (its base64 text in the flat ODT), and the
    // hidden bullet pictures put no frame into the body.
    const size_t image = xml.find("<text:list-level-style-image text:level=\"1\">");
    ASSERT_NE(image, std::string::npos);
    const size_t begin = xml.find("<office:binary-data>", image), end = xml.find("</office:binary-data>", image);
    ASSERT_LT(begin, end);
    std::string base64;
    for (size_t i = begin + 20; i < end; ++i)
        if (xml[i] > ' ') base64 += xml[i];
    EXPECT_EQ(base64, kPngBase64);
    EXPECT_EQ(xml.find("<draw:frame"), std::string::npos);

    TextResult wv = wvware_text(file);
    ASSERT_TRUE(wv.ok) << wv.error;
    EXPECT_NE(wv.text.find("Second pictured item"), std::string::npos);
    EXPECT_NE(wv.text.find("After the list."), std::string::npos);
}

}  // namespace
}  // namespace txio
