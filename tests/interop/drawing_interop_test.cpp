// Documents with drawings saved to .doc files: LibreOffice, wvWare and antiword open them and show their
// text, LibreOffice shows the shapes as built (a rectangle with its fill and line, a text box with its
// text, a group of two, a freeform from path text), and the drawing group info read back from each file
// walks clean record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_model.h"
#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/drawing/office_art_walker.h"
#include "tests/interop/document_file.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "streams/fib_table.h"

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

// A floating shape anchored at the current position, 2 by 1 inches, in front of the text.
DgioShape* AddAnchoredShape(TxioDocument* doc, LONG group, LONG left = 0) {
    DgioShape* shape = nullptr;
    EXPECT_EQ(doc->AddShape(group, &shape), S_OK);
    if (shape == nullptr) return nullptr;
    TxioShapeAnchor anchor{left, 0, left + 2880, 1440, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3), TxioWrapType(0),
                           0};
    EXPECT_EQ(shape->put_TxClientAnchor(&anchor), S_OK);
    return shape;
}

DgioShapeFormat* NewFormat() {
    DgioShapeFormat* format = nullptr;
    EXPECT_EQ(TheDgioFactory()->get_ShapeFormat(&format), S_OK);
    return format;
}

// A document whose first paragraph holds a floating shape that place makes between two texts, then
// filler lines (antiword wants a text of some length).
void BuildAroundShape(const std::string& path, const std::u16string& before, const std::u16string& after,
                      const char* filler, const std::function<void(DocumentFile&)>& place) {
    DocumentFile d(path);
    d.Text(before);
    place(d);
    d.Text(after + u"\r");
    d.Text(Filler(filler));
    d.Save();
}

void PlaceFilledRectangle(DocumentFile& d) {
    DgioShape* shape = AddAnchoredShape(d.doc, 0);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->put_ShapeType(DgioShapeType(kShapeTypeRectangle)), S_OK);
    DgioShapeFormat* format = NewFormat();
    ASSERT_EQ(format->put_fillColor(0x0000FF), S_OK);  // colours are 0x00BBGGRR
    ASSERT_EQ(format->put_lineColor(0x00FF00), S_OK);
    ASSERT_EQ(format->put_lineWidth(38100), S_OK);  // 3 points in EMU
    ASSERT_EQ(shape->put_format(format), S_OK);
    format->Release();
    shape->Release();
}

void PlaceTextBox(DocumentFile& d) {
    DgioShape* shape = AddAnchoredShape(d.doc, 0);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->put_ShapeType(DgioShapeType(202)), S_OK);  // text box
    ASSERT_EQ(d.doc->EnterTextBox(shape), S_OK);
    d.Text(u"Written inside the box");
    ASSERT_EQ(d.doc->LeaveTextBox(), S_OK);
    shape->Release();
}

void PlaceGroupOfTwo(DocumentFile& d) {
    DgioShape* group = AddAnchoredShape(d.doc, 1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->put_CoordinateSystem(RECT{0, 0, 2000, 1000}), S_OK);
    const RECT halves[] = {{0, 0, 1000, 1000}, {1000, 0, 2000, 1000}};
    for (const RECT& half : halves) {
        DgioShape* child = nullptr;
        ASSERT_EQ(group->NewShape(0, &child), S_OK);
        ASSERT_EQ(child->put_ShapeType(DgioShapeType(kShapeTypeRectangle)), S_OK);
        ASSERT_EQ(child->put_ChildAnchor(half), S_OK);
        child->Release();
    }
    group->Release();
}

void PlaceFreeform(DocumentFile& d) {
    DgioShape* shape = AddAnchoredShape(d.doc, 0);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->put_ShapeType(DgioShapeType(0)), S_OK);  // not a preset: the path gives the outline
    DgioPathParser* parser = nullptr;
    ASSERT_EQ(TheDgioFactory()->get_DgioPathParser(&parser), S_OK);
    std::u16string path_text = u"m 0,0 l 21600,0 10800,21600 x e";
    auto* begin = reinterpret_cast<USHORT*>(path_text.data());
    ASSERT_EQ(parser->Parse(begin, begin + path_text.size()), S_OK);
    PointInt32Array points{};
    SegmentInfoArray segments{};
    ASSERT_EQ(parser->get_Vertices(&points), S_OK);
    ASSERT_EQ(parser->get_SegmentInfo(&segments), S_OK);
    ASSERT_EQ(points.count, 3u);
    DgioShapeFormat* format = NewFormat();
    ASSERT_EQ(format->put_geoRight(21600), S_OK);
    ASSERT_EQ(format->put_geoBottom(21600), S_OK);
    ASSERT_EQ(format->put_pVerticies(&points), S_OK);
    ASSERT_EQ(format->put_pSegmentInfo(&segments), S_OK);
    ASSERT_EQ(format->put_fillColor(0xFF0000), S_OK);
    ASSERT_EQ(shape->put_format(format), S_OK);
    format->Release();
    parser->Release();
    shape->Release();
}

// Two text boxes, the first linked to a shape it was then relinked away from, and a header connector
// whose rule is put while the body is current: every shape keeps one place, every rule its own drawing.
void BuildRelinkedChainAndHeaderRule(const std::string& path) {
    DocumentFile d(path);
    ASSERT_EQ(d.doc->NewNormalSection(), S_OK);
    ASSERT_EQ(d.doc->EnterHeaderFooter(txioOddHeader), S_OK);
    d.Text(u"Header ");
    DgioShape* connector = AddAnchoredShape(d.doc, 0);
    ASSERT_NE(connector, nullptr);
    ASSERT_EQ(connector->put_AsConnector(1), S_OK);
    d.Text(u"text\r");
    ASSERT_EQ(d.doc->LeaveHeaderFooter(), S_OK);
    UINT id = 0;
    ASSERT_EQ(connector->get_Id(&id), S_OK);
    _TxipFConnectorRule rule{1, 0, 0, id, 0, 0};
    ASSERT_EQ(connector->put_Rule(&rule), S_OK);
    connector->Release();

    d.Text(u"Linked boxes ");
    DgioShape* first = AddAnchoredShape(d.doc, 0);
    DgioShape* dropped = AddAnchoredShape(d.doc, 0, 3000);
    DgioShape* second = AddAnchoredShape(d.doc, 0, 6000);
    ASSERT_TRUE(first != nullptr && dropped != nullptr && second != nullptr);
    for (DgioShape* box : {first, dropped, second}) ASSERT_EQ(box->put_ShapeType(DgioShapeType(202)), S_OK);
    ASSERT_EQ(d.doc->EnterTextBox(first), S_OK);
    d.Text(u"Text of the chain");
    ASSERT_EQ(d.doc->LeaveTextBox(), S_OK);
    ASSERT_EQ(first->put_NextShape(dropped), S_OK);
    ASSERT_EQ(first->put_NextShape(second), S_OK);
    for (DgioShape* box : {first, dropped, second}) box->Release();
    d.Text(u"stand here.\r");
    d.Text(Filler("Chain"));
    d.Save();
}

// The drawing group info of a saved file, walked: the DggContainer, the label 0 and the main DgContainer,
// then, when the headers have a drawing, the label 1 and its DgContainer.
void ExpectDrawingRecordsWalkClean(const std::string& file) {
    const BytesResult word = olefile_read(file, "WordDocument");
    const BytesResult table = olefile_read(file, "0Table");
    ASSERT_TRUE(word.ok && table.ok) << word.error << table.error;
    const testing::ParsedFib fib = testing::ParseFib(word.bytes);
    const testing::FibPair info = fib.pairs.at(fib::kDggInfo);
    ASSERT_GT(info.lcb, 40u);
    ASSERT_LE(size_t(info.fc) + info.lcb, table.bytes.size());
    const std::vector<uint8_t> bytes(table.bytes.begin() + info.fc, table.bytes.begin() + info.fc + info.lcb);
    const auto dgg = testing::WalkOfficeArt(bytes, 0, 8 + testing::ArtU32(bytes, 4));
    ASSERT_FALSE(dgg.empty());
    EXPECT_EQ(dgg[0].type, 0xF000);
    size_t label = 8 + testing::ArtU32(bytes, 4);
    for (uint8_t drawing = 0; label < bytes.size(); ++drawing) {
        EXPECT_EQ(bytes[label], drawing);
        ASSERT_LE(label + 9, bytes.size());
        const size_t end = std::min(bytes.size(), label + 9 + testing::ArtU32(bytes, label + 5));
        const auto dg = testing::WalkOfficeArt(bytes, label + 1, end);
        ASSERT_FALSE(dg.empty());
        EXPECT_EQ(dg[0].type, 0xF002);
        label = end;
    }
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DrawingInterop, ReadersShowShapesAsBuilt) {
    TempDir dir("txio-shapes");
    const std::vector<std::string> files = {dir.path() + "/filled.doc", dir.path() + "/textbox.doc",
                                            dir.path() + "/group.doc", dir.path() + "/freeform.doc"};
    BuildAroundShape(files[0], u"A red rectangle with a green line ", u"stands here.", "Filled", &PlaceFilledRectangle);
    BuildAroundShape(files[1], u"A text box ", u"is anchored here.", "TextBox", &PlaceTextBox);
    BuildAroundShape(files[2], u"A group ", u"of two rectangles.", "Group", &PlaceGroupOfTwo);
    BuildAroundShape(files[3], u"A freeform triangle ", u"is drawn here.", "Freeform", &PlaceFreeform);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ExpectDrawingRecordsWalkClean(file);
        const TextResult wv = wvware_text(file);
        EXPECT_TRUE(wv.ok) << wv.error;
        const TextResult anti = antiword_text(file);
        EXPECT_TRUE(anti.ok) << anti.error;
    }
    const TextResult wv = wvware_text(files[1]);
    EXPECT_NE(wv.text.find("A text box"), std::string::npos) << wv.text;

    const ConvertResult odt = libreoffice_fodt(files, dir.path());
    ASSERT_TRUE(odt.ok) << odt.error;
    const std::string filled = read_text_file(odt.files.at(0).output);
    EXPECT_NE(filled.find("draw:fill-color=\"#ff0000\""), std::string::npos);
    EXPECT_NE(filled.find("svg:stroke-color=\"#00ff00\""), std::string::npos);
    const std::string textBox = read_text_file(odt.files.at(1).output);
    const size_t box = textBox.find("<draw:text-box");
    ASSERT_NE(box, std::string::npos);
    const size_t inside = textBox.find("Written inside the box", box);
    EXPECT_LT(inside, textBox.find("</draw:text-box>", box));
    EXPECT_NE(textBox.find("is anchored here."), std::string::npos);
    const std::string group = read_text_file(odt.files.at(2).output);
    const size_t g = group.find("<draw:g");
    ASSERT_NE(g, std::string::npos);
    EXPECT_EQ(Count(group.substr(g, group.find("</draw:g>", g) - g), "<draw:custom-shape"), 2u);
    const std::string freeform = read_text_file(odt.files.at(3).output);
    EXPECT_NE(freeform.find("draw:fill-color=\"#0000ff\""), std::string::npos);
    const bool drawn = freeform.find("<draw:custom-shape") != std::string::npos ||
                       freeform.find("<draw:polygon") != std::string::npos ||
                       freeform.find("<draw:path") != std::string::npos;
    EXPECT_TRUE(drawn);
}

TEST(DrawingInterop, ReadersOpenDocumentsWithDrawings) {
    TempDir dir("txio-drawing");
    const std::string store = dir.path() + "/store.doc";
    const std::string rectangle = dir.path() + "/rectangle.doc";
    const std::string chain = dir.path() + "/chain.doc";
    BuildPictureStoreOnly(store);
    BuildFloatingRectangle(rectangle);
    BuildRelinkedChainAndHeaderRule(chain);

    for (const std::string& file : {store, rectangle, chain}) {
        SCOPED_TRACE(file);
        ExpectDrawingRecordsWalkClean(file);
        const TextResult wv = wvware_text(file);
        EXPECT_TRUE(wv.ok) << wv.error;
        const TextResult anti = antiword_text(file);
        EXPECT_TRUE(anti.ok) << anti.error;
    }
    const std::vector<TextResult> texts = libreoffice_texts({store, rectangle, chain});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].ok) << texts[0].error;
    EXPECT_NE(texts[0].text.find("Store line 29"), std::string::npos);
    EXPECT_TRUE(texts[1].ok) << texts[1].error;
    EXPECT_NE(texts[1].text.find("Before the shape"), std::string::npos);
    EXPECT_NE(texts[1].text.find("Shape line 29"), std::string::npos);
    EXPECT_TRUE(texts[2].ok) << texts[2].error;
    EXPECT_NE(texts[2].text.find("Chain line 29"), std::string::npos);

    // The rectangle is a shape of its own; the background and the patriarch show nothing.
    const ConvertResult odt = libreoffice_fodt({store, rectangle, chain}, dir.path());
    ASSERT_TRUE(odt.ok) << odt.error;
    EXPECT_EQ(read_text_file(odt.files.at(0).output).find("<draw:custom-shape"), std::string::npos);
    EXPECT_NE(read_text_file(odt.files.at(1).output).find("<draw:custom-shape"), std::string::npos);
    // The chain's text stands in a text box, once.
    const std::string chained = read_text_file(odt.files.at(2).output);
    const size_t box = chained.find("Text of the chain");
    ASSERT_NE(box, std::string::npos);
    EXPECT_EQ(chained.find("Text of the chain", box + 1), std::string::npos);
    EXPECT_LT(chained.rfind("<draw:text-box", box), box);
}

// The graphic style property attr of the first shape in a flat ODT file that LibreOffice wrote.
std::string FirstShapeStyleProperty(const std::string& file, std::string_view attr) {
    const std::string xml = read_text_file(file);
    const size_t shape = xml.find("<draw:custom-shape");
    if (shape == std::string::npos) return "no shape";
    const std::string key = "draw:style-name=\"";
    const size_t at = xml.find(key, shape);
    if (at == std::string::npos || at > xml.find('>', shape)) return "no style";
    const std::string style = xml.substr(at + key.size(), xml.find('"', at + key.size()) - at - key.size());
    FlatOdt odt;
    if (!odt.load_string(xml)) return odt.error();
    return odt.style_property("graphic", style, "style:graphic-properties", attr);
}

// A shape that text runs through (wrap mode 3) lies in front of the text or behind it as its shape
// properties say (fBehindDocument): a locked anchor, which also sets the anchor's below-text bit, leaves
// it in front in LibreOffice, as it leaves the floating half of an inline shape.
TEST(DrawingInterop, ShapesLieBehindTheTextOnlyWhenTheirPropertiesSaySo) {
    TempDir dir("txio-anchor-lock");
    const struct {
        const char* name;
        LONG lock;
        bool inlineShape;
        bool behindDocument;
        const char* runThrough;
    } cases[] = {
        {"unlocked", 0, false, false, "foreground"},    {"locked", 1, false, false, "foreground"},
        {"inline", 1, true, false, "foreground"},       {"behind", 0, false, true, "background"},
        {"lockedBehind", 1, false, true, "background"},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        files.push_back(dir.file(std::string(c.name) + ".doc"));
        BuildAroundShape(files.back(), u"A rectangle ", u"in the text.", c.name, [&](DocumentFile& d) {
            DgioShape* shape = nullptr;
            if (c.inlineShape) {
                ASSERT_EQ(d.doc->AddInlineShape(2880, 1440, 0, &shape), S_OK);
            } else {
                ASSERT_EQ(d.doc->AddShape(0, &shape), S_OK);
                TxioShapeAnchor anchor{
                    0, 0, 2880, 1440, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3), TxioWrapType(0), c.lock};
                ASSERT_EQ(shape->put_TxClientAnchor(&anchor), S_OK);
            }
            ASSERT_EQ(shape->put_ShapeType(DgioShapeType(kShapeTypeRectangle)), S_OK);
            if (c.behindDocument) {
                DgioShapeFormat* format = NewFormat();
                ASSERT_EQ(format->put_fBehindDocument(1), S_OK);
                ASSERT_EQ(shape->put_format(format), S_OK);
                format->Release();
            }
            shape->Release();
        });
    }
    const ConvertResult odt = libreoffice_fodt(files, dir.path());
    ASSERT_TRUE(odt.ok) << odt.error;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(FirstShapeStyleProperty(odt.files.at(i).output, "style:run-through"), cases[i].runThrough);
    }
}

}  // namespace
}  // namespace txio
