// Inline pictures saved to .doc files: LibreOffice shows a PNG, a JPEG, an EMF and a placeable WMF as
// images with their bytes unchanged and at the sizes given; Apache POI lists them with their types and
// bytes; wvWare and antiword open the file, wvWare writing the metafiles out; the Data stream's picture
// entries walk clean record by record.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/binary/byte_order.h"
#include "tests/drawing/office_art_walker.h"
#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {
namespace {

using namespace txio::interop;
using Bytes = std::vector<uint8_t>;

void PutBE32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

void PngChunk(Bytes& png, const char* type, const Bytes& body) {
    PutBE32(png, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBE32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A 4 x 4 RGB PNG in two colours.
Bytes Png() {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBE32(ihdr, 4);
    PutBE32(ihdr, 4);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    Bytes raw;
    for (int y = 0; y < 4; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 4; ++x) raw.insert(raw.end(), {uint8_t(x < 2 ? 255 : 0), 0, uint8_t(x < 2 ? 0 : 255)});
    }
    Bytes packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf n = static_cast<uLongf>(packed.size());
    compress(packed.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(n);
    PngChunk(png, "IDAT", packed);
    PngChunk(png, "IEND", {});
    return png;
}

// An 8 x 8 grey baseline JPEG: one component, a quantisation table of ones, DC and AC tables of one code
// each, and one block coded as "no difference, end of block".
Bytes Jpeg() {
    Bytes j = {0xFF, 0xD8};                             // SOI
    j.insert(j.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});  // DQT, table 0
    j.insert(j.end(), 64, 1);
    j.insert(j.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, 0x00, 8, 0x00, 8, 1, 1, 0x11, 0});  // SOF0 8 x 8, 1 component
    for (uint8_t table : {0x00, 0x10}) {  // DHT: DC 0 and AC 0, one code of length 1 for symbol 0
        j.insert(j.end(), {0xFF, 0xC4, 0x00, 0x14, table, 1});
        j.insert(j.end(), 15, 0);
        j.push_back(0);
    }
    j.insert(j.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});  // SOS
    j.insert(j.end(), {0x3F, 0xFF, 0xD9});                              // bits 0 (DC), 0 (EOB), padded with ones; EOI
    return j;
}

void Put32(Bytes& b, uint32_t v) {
    const size_t at = b.size();
    b.resize(at + 4);
    le::StoreU32(&b[at], v);
}
void Put16(Bytes& b, uint16_t v) {
    const size_t at = b.size();
    b.resize(at + 2);
    le::StoreU16(&b[at], v);
}

// An EMF of 100 x 50 device units (2645 x 1323 hundredths of a millimetre) with one rectangle.
Bytes Emf() {
    Bytes e;
    Put32(e, 1);   // EMR_HEADER
    Put32(e, 88);  // its size
    for (uint32_t v : {0u, 0u, 99u, 49u, 0u, 0u, 2645u, 1323u}) Put32(e, v);
    Put32(e, 0x464D4520);  // " EMF"
    Put32(e, 0x10000);
    Put32(e, 0);  // nBytes, patched below
    Put32(e, 3);  // records
    Put16(e, 1);  // handles
    Put16(e, 0);
    Put32(e, 0);  // description
    Put32(e, 0);
    Put32(e, 0);                                               // palette entries
    for (uint32_t v : {1024u, 768u, 320u, 240u}) Put32(e, v);  // device pixels and millimetres
    Put32(e, 43);                                              // EMR_RECTANGLE
    Put32(e, 24);
    for (uint32_t v : {10u, 10u, 90u, 40u}) Put32(e, v);
    Put32(e, 14);  // EMR_EOF
    Put32(e, 20);
    Put32(e, 0);
    Put32(e, 0);
    Put32(e, 20);
    le::StoreU32(&e[48], static_cast<uint32_t>(e.size()));
    return e;
}

// A placeable WMF of 1440 x 720 units at 1440 per inch with one rectangle.
Bytes PlaceableWmf() {
    Bytes w;
    Put32(w, 0x9AC6CDD7u);
    for (uint16_t v : {0, 0, 0, 1440, 720, 1440}) Put16(w, v);
    Put32(w, 0);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= le::LoadU16(&w[2 * i]);
    Put16(w, sum);
    const size_t meta = w.size();
    for (uint16_t v : {1, 9, 0x300}) Put16(w, v);
    Put32(w, 0);  // size in words, patched below
    Put16(w, 0);
    Put32(w, 7);  // largest record
    Put16(w, 0);
    for (uint16_t f : {0x020B, 0x020C}) {  // SetWindowOrg 0,0; SetWindowExt 720,1440
        Put32(w, 5);
        Put16(w, f);
        Put16(w, f == 0x020B ? 0 : 720);
        Put16(w, f == 0x020B ? 0 : 1440);
    }
    Put32(w, 7);
    Put16(w, 0x041B);  // Rectangle bottom, right, top, left
    for (uint16_t v : {600, 1300, 100, 100}) Put16(w, v);
    Put32(w, 3);
    Put16(w, 0);
    le::StoreU32(&w[meta + 6], static_cast<uint32_t>((w.size() - meta) / 2));
    return w;
}

void AddPicture(DocumentFile& d, DgioBlipStore* store, const Bytes& bytes, DgioBlipType type, LONG width, LONG height) {
    DgioBlip* blip = nullptr;
    ASSERT_EQ(store->NewBlipFromBuffer(&blip, const_cast<uint8_t*>(bytes.data()), UINT(bytes.size()), type), S_OK);
    DgioShape* shape = nullptr;
    ASSERT_EQ(d.doc->AddInlinePicture(width, height, &shape), S_OK);
    DgioFactory* factory = nullptr;
    ASSERT_EQ(d.doc->get_DgioFactory(&factory), S_OK);
    DgioShapeFormat* format = nullptr;
    ASSERT_EQ(factory->get_ShapeFormat(&format), S_OK);
    ASSERT_EQ(format->put_pib(blip), S_OK);
    ASSERT_EQ(shape->put_format(format), S_OK);
    format->Release();
    factory->Release();
    shape->Release();
    blip->Release();
}

Bytes FromBase64(const std::string& text) {
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;  // line breaks and padding
        bits = bits << 6 | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

struct Image {
    std::string mime;
    Bytes bytes;
    std::string width, height;  // the frame's svg:width and svg:height
};

// The value of the attribute in the element that starts at `at`; empty when it has none.
std::string AttributeOf(const std::string& xml, size_t at, const std::string& name) {
    const size_t end = xml.find('>', at);
    const size_t found = xml.find(" " + name + "=\"", at);
    if (found == std::string::npos || found > end) return {};
    const size_t value = found + name.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

// The first image of each draw:frame in the flat ODT (LibreOffice adds a PNG replacement after a
// metafile): its mime type and bytes, and the frame's size.
std::vector<Image> ImagesOf(const std::string& xml) {
    std::vector<Image> images;
    for (size_t frame = xml.find("<draw:frame"); frame != std::string::npos;
         frame = xml.find("<draw:frame", frame + 1)) {
        const size_t image = xml.find("<draw:image draw:mime-type=\"", frame);
        if (image == std::string::npos) break;
        const size_t type = image + 28;
        const size_t data = xml.find("<office:binary-data>", image);
        const size_t end = xml.find("</office:binary-data>", data);
        if (data == std::string::npos || end == std::string::npos) break;
        images.push_back({xml.substr(type, xml.find('"', type) - type),
                          FromBase64(xml.substr(data + 20, end - data - 20)), AttributeOf(xml, frame, "svg:width"),
                          AttributeOf(xml, frame, "svg:height")});
    }
    return images;
}

TEST(PictureInterop, InlinePicturesShowAsBuilt) {
    const Bytes wmf = PlaceableWmf();
    struct Case {
        const char* before;  // the text before the picture
        Bytes bytes;
        DgioBlipType type;
        LONG width, height;  // twips
        const char* mime;    // the image type POI and LibreOffice give
        Bytes shown;         // the bytes both readers give back
    };
    const Case cases[] = {
        {"A PNG ", Png(), dgblipPNG, 1440, 720, "image/png", Png()},
        {" a JPEG ", Jpeg(), dgblipJPEG, 2160, 1440, "image/jpeg", Jpeg()},
        {" an EMF ", Emf(), dgblipEMF, 2880, 1440, "image/x-emf", Emf()},
        // The picture record leaves out a placeable WMF's 22-byte header.
        {" a WMF ", wmf, dgblipWMF, 1440, 720, "image/x-wmf", Bytes(wmf.begin() + 22, wmf.end())},
    };
    constexpr size_t kCases = sizeof cases / sizeof cases[0];

    TempDir dir("txio-pictures");
    const std::string file = dir.path() + "/pictures.doc";
    {
        DocumentFile d(file);
        DgioBlipStore* store = nullptr;
        ASSERT_EQ(d.doc->get_BlipStore(&store), S_OK);
        for (const Case& c : cases) {
            d.Text(std::u16string(c.before, c.before + std::strlen(c.before)));
            AddPicture(d, store, c.bytes, c.type, c.width, c.height);
        }
        d.Text(u" and the end.\r");
        d.Text(Filler("Pictures"));
        store->Release();
        d.Save();
    }

    // One picture entry per picture in Data, each a PICF, a shape container and one picture store entry.
    const BytesResult data = olefile_read(file, "Data");
    ASSERT_TRUE(data.ok) << data.error;
    size_t at = 0;
    size_t entries = 0;
    while (at + 68 <= data.bytes.size()) {
        const uint32_t lcb = le::LoadU32(&data.bytes[at]);
        ASSERT_GE(lcb, 68u);
        ASSERT_LE(at + lcb, data.bytes.size());
        EXPECT_EQ(le::LoadU16(&data.bytes[at + 4]), 0x44);
        std::vector<uint16_t> top;
        for (const auto& r : testing::WalkOfficeArt(data.bytes, at + 68, at + lcb))
            if (r.depth == 0) top.push_back(r.type);
        EXPECT_EQ(top, (std::vector<uint16_t>{0xF004, 0xF007}));
        at += lcb;
        ++entries;
    }
    EXPECT_EQ(entries, kCases);
    EXPECT_EQ(at, data.bytes.size());

    const TextResult wv = wvware_text(file);
    EXPECT_TRUE(wv.ok) << wv.error;
    // wvWare writes the metafiles as image files that its HTML shows. It gives up on the inline PNG and JPEG,
    // as on the inline bitmaps of every writer: it counts a bitmap record's length short (README.md).
    const std::string wvImages = dir.path() + "/wvware";
    const TextResult html = wvware_html_with_images(file, wvImages);
    ASSERT_TRUE(html.ok) << html.error;
    for (const char* image : {"pictures0.emf", "pictures1.wmf"}) {
        EXPECT_NE(html.text.find("src=\"" + std::string(image) + "\""), std::string::npos) << image << html.text;
        EXPECT_TRUE(std::filesystem::is_regular_file(wvImages + "/" + image)) << image;
    }
    const TextResult anti = antiword_text(file);
    EXPECT_TRUE(anti.ok) << anti.error;

    const ConvertResult odt = libreoffice_fodt({file}, dir.path());
    ASSERT_TRUE(odt.ok) << odt.error;
    const std::string xml = read_text_file(odt.files.at(0).output);
    EXPECT_NE(xml.find("an EMF"), std::string::npos);
    const std::vector<Image> images = ImagesOf(xml);
    ASSERT_EQ(images.size(), kCases);

    const PoiDocument poi = poi_read(file);
    ASSERT_TRUE(poi.ok) << poi.error;
    ASSERT_EQ(poi.pictures.size(), kCases);

    for (size_t i = 0; i < kCases; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.mime);
        // LibreOffice calls an EMF "image/x-wmf", and keeps what follows a JPEG's end in its record.
        if (c.type != dgblipEMF) {
            EXPECT_EQ(images[i].mime, c.mime);
        }
        Bytes shown = images[i].bytes;
        if (c.type == dgblipJPEG && shown.size() > c.shown.size()) shown.resize(c.shown.size());
        EXPECT_EQ(shown, c.shown);
        // The frame has the size given, not the picture's own pixel size.
        EXPECT_NEAR(Inches(images[i].width) * 1440, c.width, 2) << images[i].width;
        EXPECT_NEAR(Inches(images[i].height) * 1440, c.height, 2) << images[i].height;
        EXPECT_EQ(poi.pictures[i].mime, c.mime);
        EXPECT_EQ(poi.pictures[i].bytes, c.shown);
        EXPECT_EQ(poi.pictures[i].dxa_goal, c.width);
        EXPECT_EQ(poi.pictures[i].dya_goal, c.height);
    }
}

}  // namespace
}  // namespace txio
