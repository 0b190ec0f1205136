// The shape collections of a story view: the floating shapes of the main and header drawings and the
// document's inline pictures, built through the document's interfaces and read back as new handles; their
// index edges; anchors looked up by position; the refusals of stories without shapes; collections a host
// keeps past the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/doc_reader/host_objects.h"
#include "tests/doc_reader/memory_storage.h"
#include "txioapi/dgio_interfaces.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using testing::Held;
using testing::ShapeCp;

UINT IdOf(DgioShape* shape) {
    UINT id = 0;
    EXPECT_EQ(shape->get_Id(&id), S_OK);
    return id;
}

struct DrawingCollections : testing::HostDocument {
    // A floating shape (or group) at the current position; its id.
    UINT Floating(LONG group = 0) {
        Held<DgioShape> shape;
        EXPECT_EQ(doc->AddShape(group, &shape), S_OK);
        return shape.p != nullptr ? IdOf(shape.p) : 0;
    }
    void Picture(LONG width, LONG height) {
        Held<DgioShape> shape;
        EXPECT_EQ(doc->AddInlinePicture(width, height, &shape), S_OK);
    }
};

// What the document below built, where.
struct Built {
    UINT first = 0, group = 0, child = 0, last = 0, header = 0;
    LONG firstCp = 0, groupCp = 0, lastCp = 0;
    struct Picture {
        LONG width, height, cp;
        TxioSubDocumentType story;
    };
    std::vector<Picture> pictures;
};

// Main story: "ab", a shape, "cd", a group with one child, "e", a picture, "f", a shape, "\r". A header
// with a shape and a picture; a footnote with a picture.
Built BuildShapes(DrawingCollections& t) {
    Built b;
    TxioDocument* doc = t.doc;
    TxioFactory* factory = nullptr;  // static, not counted
    Held<TxioSectionFormat> section;
    EXPECT_EQ(doc->get_Factory(&factory), S_OK);
    EXPECT_EQ(factory->get_SectionFormat(&section), S_OK);
    EXPECT_EQ(doc->NewSection(section.p), S_OK);  // the header belongs to it
    t.AddText(u"ab");
    b.firstCp = t.Cp();
    b.first = t.Floating();
    t.AddText(u"cd");
    b.groupCp = t.Cp();
    {
        Held<DgioShape> group, child;
        EXPECT_EQ(doc->AddShape(1, &group), S_OK);
        b.group = IdOf(group.p);
        EXPECT_EQ(group->NewShape(0, &child), S_OK);
        b.child = IdOf(child.p);
    }
    t.AddText(u"e");
    b.pictures.push_back({100, 200, t.Cp(), txioSubdocMain});
    t.Picture(100, 200);
    t.AddText(u"f");
    b.lastCp = t.Cp();
    b.last = t.Floating();
    t.AddText(u"\r");

    EXPECT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    t.AddText(u"H");
    b.header = t.Floating();
    b.pictures.push_back({300, 400, t.Cp(), txioSubdocHeaderFooter});
    t.Picture(300, 400);
    t.AddText(u"\r");
    EXPECT_EQ(doc->LeaveHeaderFooter(), S_OK);

    EXPECT_EQ(doc->EnterFootnote(0), S_OK);
    b.pictures.push_back({50, 60, t.Cp(), txioSubdocFootnote});
    t.Picture(50, 60);
    EXPECT_EQ(doc->LeaveFootnote(), S_OK);
    return b;
}

TEST_F(DrawingCollections, FloatingShapesReadBackAsBuilt) {
    const Built b = BuildShapes(*this);
    Held<TxioSubDocument> main, header;
    main.p = View(txioSubdocMain);
    header.p = View(txioSubdocHeaderFooter);
    Held<TxioDrawings> shapes, headerShapes;
    ASSERT_EQ(main->get_Drawings(&shapes), S_OK);
    ASSERT_EQ(header->get_Drawings(&headerShapes), S_OK);

    // The patriarch's children in creation order: the group's child and the background are not among them.
    LONG count = -1;
    ASSERT_EQ(shapes->get_count(&count), S_OK);
    ASSERT_EQ(count, 3);
    const UINT expected[] = {b.first, b.group, b.last};
    for (LONG i = 0; i < count; ++i) {
        Held<DgioShape> shape;
        ASSERT_EQ(shapes->GetShapeByIndex(i, &shape), S_OK) << i;
        EXPECT_EQ(IdOf(shape.p), expected[i]) << i;
        // A drawing's shape: no size, no position, no story.
        LONG value = 0;
        EXPECT_EQ(shape->get_Width(&value), E_FAIL);
        EXPECT_EQ(ShapeCp(shape.p, &value), E_FAIL);
        TxioSubDocumentType story = txioSubdocMain;
        EXPECT_EQ(shape->get_ShapeSubDocType(&story), S_OK);
        EXPECT_EQ(int(story), 8);
    }
    Held<DgioShape> group;
    ASSERT_EQ(shapes->GetShapeById(b.group, &group), S_OK);
    EXPECT_EQ(group->IsGroupShape(), 1);
    LONG children = 0;
    EXPECT_EQ(group->get_ChildCount(&children), S_OK);
    EXPECT_EQ(children, 1);

    ASSERT_EQ(headerShapes->get_count(&count), S_OK);
    EXPECT_EQ(count, 1);
    Held<DgioShape> inHeader;
    ASSERT_EQ(headerShapes->GetShapeByIndex(0, &inHeader), S_OK);
    EXPECT_EQ(IdOf(inHeader.p), b.header);
    UINT drawingId = 0;
    EXPECT_EQ(inHeader->get_DrawingId(&drawingId), S_OK);
    EXPECT_EQ(drawingId, 2u);

    // By id: direct children only, and only of this drawing.
    const struct {
        UINT spid;
        HRESULT hr;
    } byId[] = {{b.first, S_OK}, {b.last, S_OK}, {b.child, E_FAIL}, {b.header, E_FAIL}, {1025, E_FAIL}, {0, E_FAIL}};
    for (const auto& c : byId) {
        Held<DgioShape> shape;
        EXPECT_EQ(shapes->GetShapeById(c.spid, &shape), c.hr) << c.spid;
        if (c.hr == S_OK) {
            EXPECT_EQ(IdOf(shape.p), c.spid);
        }
    }
}

// The first anchor at or after the position: between two anchors the later one's shape.
TEST_F(DrawingCollections, ShapeByPositionIsTheNextAnchor) {
    const Built b = BuildShapes(*this);
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    Held<TxioDrawings> shapes;
    ASSERT_EQ(main->get_Drawings(&shapes), S_OK);
    const struct {
        LONG cp;
        UINT spid;  // 0: E_FAIL
    } cases[] = {{-1, b.first},        {0, b.first},
                 {b.firstCp, b.first}, {b.firstCp + 1, b.group},
                 {b.groupCp, b.group}, {b.groupCp + 1, b.last},
                 {b.lastCp, b.last},   {b.lastCp + 1, 0},
                 {0x7FFFFFFF, 0}};
    for (const auto& c : cases) {
        Held<DgioShape> shape;
        EXPECT_EQ(shapes->GetShapeByCP(c.cp, &shape), c.spid != 0 ? S_OK : E_FAIL) << c.cp;
        if (c.spid != 0 && shape.p != nullptr) {
            EXPECT_EQ(IdOf(shape.p), c.spid) << c.cp;
        }
    }
}

TEST_F(DrawingCollections, InlinePicturesOfEveryStory) {
    const Built b = BuildShapes(*this);
    Held<TxioSubDocument> main, header;
    main.p = View(txioSubdocMain);
    header.p = View(txioSubdocHeaderFooter);
    Held<TxioEmbShapes> pictures, headerPictures;
    ASSERT_EQ(main->get_EmbShapes(&pictures), S_OK);
    ASSERT_EQ(header->get_EmbShapes(&headerPictures), S_OK);

    // Counted and indexed over all stories, each handle with the picture's size, position and story.
    LONG count = -1;
    ASSERT_EQ(pictures->get_count(&count), S_OK);
    ASSERT_EQ(count, LONG(b.pictures.size()));
    for (LONG i = 0; i < count; ++i) {
        const Built::Picture& p = b.pictures[size_t(i)];
        Held<DgioShape> shape;
        ASSERT_EQ(pictures->GetShapeByIndex(i, &shape), S_OK) << i;
        LONG width = 0, height = 0, cp = -1;
        TxioSubDocumentType story = txioSubdocMax;
        EXPECT_EQ(shape->get_Width(&width), S_OK);
        EXPECT_EQ(shape->get_Height(&height), S_OK);
        EXPECT_EQ(ShapeCp(shape.p, &cp), S_OK);
        EXPECT_EQ(shape->get_ShapeSubDocType(&story), S_OK);
        EXPECT_EQ(width, p.width) << i;
        EXPECT_EQ(height, p.height) << i;
        EXPECT_EQ(cp, p.cp) << i;
        EXPECT_EQ(story, p.story) << i;
        UINT drawingId = 9;
        EXPECT_EQ(shape->get_DrawingId(&drawingId), S_OK);
        EXPECT_EQ(drawingId, 0u);
    }

    // By position: only the view's own story. The header picture's position holds none in the main story.
    const Built::Picture& inMain = b.pictures[0];
    const Built::Picture& inHeader = b.pictures[1];
    ASSERT_NE(inMain.cp, inHeader.cp);
    const struct {
        TxioEmbShapes* collection;
        LONG cp;
        LONG width;  // 0: E_FAIL
    } cases[] = {{pictures.p, inMain.cp, inMain.width}, {pictures.p, inHeader.cp, 0},
                 {pictures.p, inMain.cp + 1, 0},        {headerPictures.p, inHeader.cp, inHeader.width},
                 {headerPictures.p, inMain.cp, 0},      {pictures.p, -1, 0}};
    for (const auto& c : cases) {
        Held<DgioShape> shape;
        EXPECT_EQ(c.collection->GetShapeByCP(c.cp, &shape), c.width != 0 ? S_OK : E_FAIL) << c.cp;
        LONG width = 0;
        if (shape.p != nullptr) shape->get_Width(&width);
        EXPECT_EQ(width, c.width) << c.cp;
    }
}

TEST_F(DrawingCollections, IndexEdgesAndNullOuts) {
    BuildShapes(*this);
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    Held<TxioDrawings> shapes;
    Held<TxioEmbShapes> pictures;
    ASSERT_EQ(main->get_Drawings(&shapes), S_OK);
    ASSERT_EQ(main->get_EmbShapes(&pictures), S_OK);
    LONG shapeCount = 0, pictureCount = 0;
    shapes->get_count(&shapeCount);
    pictures->get_count(&pictureCount);

    const struct {
        const char* edge;
        LONG shapeIndex, pictureIndex;
        HRESULT hr;
    } cases[] = {{"first", 0, 0, S_OK},
                 {"last", shapeCount - 1, pictureCount - 1, S_OK},
                 {"one past", shapeCount, pictureCount, E_FAIL},
                 {"negative", -1, -1, E_FAIL},
                 {"lowest", LONG(0x80000000), LONG(0x80000000), E_FAIL}};
    for (const auto& c : cases) {
        Held<DgioShape> shape, picture;
        EXPECT_EQ(shapes->GetShapeByIndex(c.shapeIndex, &shape), c.hr) << c.edge;
        EXPECT_EQ(pictures->GetShapeByIndex(c.pictureIndex, &picture), c.hr) << c.edge;
        EXPECT_EQ(shape.p != nullptr, c.hr == S_OK) << c.edge;
        EXPECT_EQ(picture.p != nullptr, c.hr == S_OK) << c.edge;
    }

    // A null out pointer is refused before anything else.
    EXPECT_EQ(shapes->get_count(nullptr), E_INVALIDARG);
    EXPECT_EQ(shapes->GetShapeByIndex(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(shapes->GetShapeByCP(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(shapes->GetShapeById(1026, nullptr), E_INVALIDARG);
    EXPECT_EQ(pictures->get_count(nullptr), E_INVALIDARG);
    EXPECT_EQ(pictures->GetShapeByIndex(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(pictures->GetShapeByCP(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(main->get_Drawings(nullptr), E_INVALIDARG);
    EXPECT_EQ(main->get_EmbShapes(nullptr), E_INVALIDARG);
}

// No drawing: a story other than main and header/footer, or no shape yet; no inline picture yet.
TEST_F(DrawingCollections, StoriesWithoutShapesAreRefused) {
    TxioFactory* factory = nullptr;  // static, not counted
    Held<TxioSectionFormat> section;
    doc->get_Factory(&factory);
    factory->get_SectionFormat(&section);
    ASSERT_EQ(doc->NewSection(section.p), S_OK);
    AddText(u"x");
    ASSERT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
    AddText(u"H\r");
    ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    AddText(u"N");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);
    Held<TxioSubDocument> main, header, footnote;
    main.p = View(txioSubdocMain);
    header.p = View(txioSubdocHeaderFooter);
    footnote.p = View(txioSubdocFootnote);
    Held<TxioDrawings> shapes;
    EXPECT_EQ(main->get_Drawings(&shapes), E_FAIL);
    int marker = 0;
    TxioEmbShapes* pictures = reinterpret_cast<TxioEmbShapes*>(&marker);  // cleared by the refusal
    EXPECT_EQ(main->get_EmbShapes(&pictures), E_FAIL);
    EXPECT_EQ(pictures, nullptr);

    Floating();  // the main drawing, not the header's
    Picture(10, 10);
    EXPECT_EQ(header->get_Drawings(&shapes), E_FAIL);
    EXPECT_EQ(footnote->get_Drawings(&shapes), E_FAIL);
    EXPECT_EQ(shapes.p, nullptr);
    ASSERT_EQ(main->get_Drawings(&shapes), S_OK);
    Held<TxioEmbShapes> footnotePictures;
    EXPECT_EQ(footnote->get_EmbShapes(&footnotePictures), S_OK);  // the document's list, any story
}

// After the save the drawings are gone: the collections a host kept read as empty.
TEST_F(DrawingCollections, CollectionsKeptPastTheSaveReadAsEmpty) {
    const Built b = BuildShapes(*this);
    Held<TxioSubDocument> main;
    main.p = View(txioSubdocMain);
    Held<TxioDrawings> shapes;
    Held<TxioEmbShapes> pictures;
    ASSERT_EQ(main->get_Drawings(&shapes), S_OK);
    ASSERT_EQ(main->get_EmbShapes(&pictures), S_OK);
    ASSERT_EQ(writer->Save(), S_OK);

    LONG count = -1;
    EXPECT_EQ(shapes->get_count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pictures->get_count(&count), S_OK);
    EXPECT_EQ(count, 0);
    Held<DgioShape> s1, s2, s3, p1, p2;
    EXPECT_EQ(shapes->GetShapeByIndex(0, &s1), E_FAIL);
    EXPECT_EQ(shapes->GetShapeByCP(0, &s2), E_FAIL);
    EXPECT_EQ(shapes->GetShapeById(b.first, &s3), E_FAIL);
    EXPECT_EQ(pictures->GetShapeByIndex(0, &p1), E_FAIL);
    EXPECT_EQ(pictures->GetShapeByCP(b.pictures[0].cp, &p2), E_FAIL);
}

}  // namespace
}  // namespace txio
