// What a host's reference keeps alive, for every object the writer and its document hand out, in every
// legal order of releasing the writer and the document, before and after the save. Run under ASan, a
// use of freed memory fails the test; the checks say what each object answers afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "txioapi/dgio_interfaces.h"
#include "txioapi/txio_interfaces.h"
#include "txioapi/win/oleauto.h"

namespace {

// The orders in which a host lets go of the writer and the document; the object under test is used and
// released after both.
enum class Order { kWriterFirst, kDocumentFirst, kSaveThenWriterFirst, kSaveThenDocumentFirst };

// The text ends up in failure traces, in the printed parameter and, through CaseName, in the
// test's own name, so two orders must not share one string.
const char* OrderName(Order o) {
    switch (o) {
        case Order::kWriterFirst: return "writer first";
        case Order::kDocumentFirst: return "document first";
        case Order::kSaveThenWriterFirst: return "saved, writer first";
        case Order::kSaveThenDocumentFirst: return "saved, document first";
    }
    // Reached only by a value outside the four enumerators; the switch has no default, so a
    // compiler can warn when a new order is left out.
    return "?";
}

// Decides both whether Release saves first and which answers the checks expect afterwards, so a
// new order that saves has to be added here too.
bool Saved(Order o) { return o == Order::kSaveThenWriterFirst || o == Order::kSaveThenDocumentFirst; }

// A plain downcast: it asks the object nothing and adds no reference, so the result must not be
// released separately from p. T has to be the same interface the row's getter cast to IUnknown;
// another type would be undefined behaviour rather than a failed query.
template <class T>
T* As(IUnknown* p) {
    return static_cast<T*>(p);
}

// A 1 x 1 PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                              0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
                              0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A writer over a memory compound file with a document that has something of every kind: text in a
// section with a header, a bookmark, a comment, a footnote, an endnote, a field, a table, a list, a style,
// a floating shape, an inline picture and a picture bullet.
struct Built {
    // Both pointers carry a reference owned by this struct from the constructor until Release,
    // which gives them up and sets them to null.
    TxioFileWriter* writer = nullptr;
    TxioDocument* doc = nullptr;
    // Used by the constructor for the row and cell formats, and by the span format row to make its
    // object.
    TxioFactory* factory = nullptr;

    // The calls depend on their order: each Enter or Start is closed by its Leave or End before
    // the next part begins, and text goes wherever the document currently stands. The checks are
    // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor, so a failed step is reported and building goes on.
    Built() {
        EXPECT_EQ(_txio_CreateFileWriter(&writer), S_OK);
        EXPECT_EQ(writer->NewDocument(), S_OK);
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        EXPECT_EQ(doc->get_Factory(&factory), S_OK);
        EXPECT_EQ(doc->NewNormalSection(), S_OK);
        EXPECT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
        Text(u"Header\r");
        EXPECT_EQ(doc->LeaveHeaderFooter(), S_OK);
        // There is no closing \r yet: the comment, the notes and the field are all added before
        // this paragraph is ended by the lone \r after the field.
        Text(u"Some text");
        // Positions 0 and 4 fall inside the nine characters just written. The null last argument
        // says that no bookmark object is wanted; the new bookmark row passes a pointer there
        // instead.
        EXPECT_EQ(doc->NewBookmark(u"Mark", 0, 4, nullptr), S_OK);
        TxioUsers* users = nullptr;
        // Filled by Add and handed to EnterAnnotation, which ties the comment to its author, so
        // the author has to be added first.
        LONG user = 0;
        EXPECT_EQ(doc->get_CommentUsers(&users), S_OK);
        EXPECT_EQ(users->Add(u"Author", u"AU", &user), S_OK);
        EXPECT_EQ(doc->EnterAnnotation(user, 44256.5, 4), S_OK);
        Text(u"A comment\r");
        EXPECT_EQ(doc->LeaveAnnotation(), S_OK);
        EXPECT_EQ(doc->EnterFootnote(0), S_OK);
        EXPECT_EQ(doc->AddFndEndMark(), S_OK);
        Text(u" A footnote\r");
        EXPECT_EQ(doc->LeaveFootnote(), S_OK);
        EXPECT_EQ(doc->EnterEndnote(0), S_OK);
        EXPECT_EQ(doc->AddFndEndMark(), S_OK);
        Text(u" An endnote\r");
        EXPECT_EQ(doc->LeaveEndnote(), S_OK);
        // The field is built in three marks: the code " PAGE " goes between begin and separator,
        // the shown result "1" between separator and end.
        EXPECT_EQ(doc->MarkFieldBegin(txioFltPages, 0), S_OK);
        Text(u" PAGE ");
        EXPECT_EQ(doc->MarkFieldSeparator(), S_OK);
        Text(u"1");
        EXPECT_EQ(doc->MarkFieldEnd(), S_OK);
        Text(u"\r");
        TxioRowFormat* row = nullptr;
        TxioCellFormat* cell = nullptr;
        EXPECT_EQ(factory->get_RowFormat(&row), S_OK);
        EXPECT_EQ(factory->get_CellFormat(&cell), S_OK);
        EXPECT_EQ(doc->StartTable(nullptr, 0), S_OK);
        EXPECT_EQ(doc->NewRow(row), S_OK);
        EXPECT_EQ(doc->NewCell(cell, nullptr, 0), S_OK);
        // The formats were needed only for NewRow and NewCell, so the references from the factory
        // are given back at once.
        row->Release();
        cell->Release();
        EXPECT_EQ(doc->NewNormalParagraph(), S_OK);
        Text(u"Cell\r");
        EXPECT_EQ(doc->EndTable(), S_OK);
        EXPECT_EQ(doc->NewNormalParagraph(), S_OK);
        DgioShape* shape = nullptr;
        EXPECT_EQ(doc->AddShape(0, &shape), S_OK);
        // The shape stays in the document without this reference. Rows that test a shape fetch or
        // add their own, so nothing held from here can keep it alive for them. The variable is
        // then free to be used again for the inline picture.
        shape->Release();
        DgioBlipStore* store = nullptr;
        DgioBlip* blip = nullptr;
        EXPECT_EQ(doc->get_BlipStore(&store), S_OK);
        // The parameter is not const, hence the cast; kPng is a const array, so the call must only
        // read it. The size is that of the whole array, which works because kPng is an array here
        // and not a pointer.
        EXPECT_EQ(store->NewBlipFromBuffer(&blip, const_cast<unsigned char*>(kPng), sizeof kPng, dgblipPNG), S_OK);
        TxioPictureBullet* bullet = nullptr;
        // The bullet is made from the picture just put in the store, so the blip must stay
        // referenced until this call is done.
        EXPECT_EQ(doc->NewPictureBullet(blip, &bullet), S_OK);
        bullet->Release();
        blip->Release();
        store->Release();
        EXPECT_EQ(doc->AddInlinePicture(1440, 1440, &shape), S_OK);
        shape->Release();
        Text(u"\r");
        TxioLists* lists = nullptr;
        TxioList* list = nullptr;
        TxioListFormatOverride* override = nullptr;
        EXPECT_EQ(doc->get_Lists(&lists), S_OK);
        EXPECT_EQ(lists->NewList(&list, 9), S_OK);
        // The override refers to the list made just before, so the list is released only after it.
        // The list and list override rows later fetch both by index 0.
        EXPECT_EQ(lists->NewListFormatOverride(list, &override), S_OK);
        override->Release();
        list->Release();
    }

    // The length is counted in UTF-16 units without the terminating null: "Some text" passes 9. A
    // \r in the string is sent as part of the text. Needs a live doc, so it cannot be called after
    // Release.
    void Text(const std::u16string& text) { EXPECT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK); }

    // The story view of the main text, with a reference for the caller.
    TxioSubDocument* Main() {
        // Stays null if the call fails, and the caller then gets null; otherwise the caller must
        // release the view.
        TxioSubDocument* view = nullptr;
        EXPECT_EQ(doc->get_SubDocument(txioSubdocMain, &view), S_OK);
        return view;
    }

    // Lets go of the writer and the document in the order.
    void Release(Order order) {
        // Saving comes before either release because it needs a writer pointer that is still
        // valid. It is also what makes the document refuse further text and its story view come
        // back empty.
        if (Saved(order)) {
            EXPECT_EQ(writer->Save(), S_OK);
        }
        // A release that leaves the object alive answers more than 0: the document the host still holds
        // keeps the writer, and the writer keeps the document. The writer released last answers 1 while
        // the object the host holds keeps the document, 0 where it frees both.
        if (order == Order::kWriterFirst || order == Order::kSaveThenWriterFirst) {
            EXPECT_EQ(writer->Release(), 1u);
            doc->Release();
        } else {
            // Only a lower bound can be checked: the writer's reference accounts for 1, and the
            // object under test may hold more. In the document row, for instance, the host has a
            // second reference of its own.
            EXPECT_GE(doc->Release(), 1u);
            EXPECT_LE(writer->Release(), 1u);
        }
        // The references are gone and the objects may be freed, so a later use through this struct
        // meets null rather than a stale address.
        writer = nullptr;
        doc = nullptr;
    }
};

// One object the host can hold: how it gets it from a built document, and calls on it once the writer
// and document are released (which must read no freed memory and answer something sound).
struct HeldObject {
    // Becomes part of the gtest name, where characters other than letters and digits turn into
    // underscores, so names must remain distinct after that change.
    const char* name;
    // Runs while the writer and document are still alive, and returns a pointer with one
    // reference, which the test releases at the very end.
    std::function<IUnknown*(Built&)> get;
    // Borrows the pointer and must not release it. The order is passed because some answers differ
    // after a save; rows whose answers are not checked by order leave it unnamed.
    std::function<void(IUnknown*, Order)> use;
};

// The first item of a story-view collection, through a getter of the view.
template <class Collection>
Collection* FromMain(Built& b, HRESULT (STDMETHODCALLTYPE TxioSubDocument::*getter)(Collection**)) {
    // What comes back is the collection itself, with its reference, not an item in it. The view is
    // released before returning, so the collection has to survive without the host holding the
    // view. Collection is deduced from the getter, whose type must carry STDMETHODCALLTYPE because
    // the calling convention is part of a member pointer's type.
    TxioSubDocument* view = b.Main();
    Collection* c = nullptr;
    EXPECT_EQ((view->*getter)(&c), S_OK);
    view->Release();
    return c;
}

// The position in this list is the identity of a case: HeldObjectCase stores only the index, and
// each call builds the list anew in the same order. Calling it is cheap, since it creates lambdas
// and no writer. With TXIO_INPROC_SERVER defined the protected range row drops out and later rows
// move up by one, which is harmless because the count is taken from the same list.
std::vector<HeldObject> AllHeldObjects() {
    return {
        {"document",
         [](Built& b) {
             TxioDocument* doc = nullptr;
             EXPECT_EQ(b.writer->get_data(&doc), S_OK);
             return static_cast<IUnknown*>(doc);
         },
         [](IUnknown* p, Order order) {
             // The document's reference kept the writer's document: it still builds, until the save ended it.
             auto* doc = As<TxioDocument>(p);
             LONG cp = -1;
             EXPECT_EQ(doc->get_CharacterPosition(&cp), S_OK);
             // Before a save the document accepts text even though the host has released the
             // writer; after one it refuses with E_ACCESSDENIED.
             EXPECT_EQ(doc->AddText(u"x", 1), Saved(order) ? E_ACCESSDENIED : S_OK);
             TxioSubDocument* view = nullptr;
             // Asking for a new view after the save fails with a different code from adding text.
             // The pointer then stays null, which is why its release is guarded.
             EXPECT_EQ(doc->get_SubDocument(txioSubdocMain, &view), Saved(order) ? E_FAIL : S_OK);
             if (view != nullptr) view->Release();
             TxioFonts* fonts = nullptr;
             LONG count = 0;
             // The font table is expected to answer in all four orders, so unlike the text and the
             // view it does not depend on the save.
             EXPECT_EQ(doc->get_Fonts(&fonts), S_OK);
             EXPECT_EQ(fonts->get_count(&count), S_OK);
         }},
        {"story view", [](Built& b) { return static_cast<IUnknown*>(b.Main()); },
         [](IUnknown* p, Order order) {
             auto* view = As<TxioSubDocument>(p);
             UINT count = 0;
             EXPECT_EQ(view->get_count(&count), S_OK);
             // An unsaved story still has the text from the constructor, so its count is above 0;
             // after a save the count must be exactly 0, while the call itself still succeeds.
             EXPECT_EQ(count > 0, !Saved(order));
             WCHAR c = 0;
             EXPECT_EQ(view->get_Char(0, &c), Saved(order) ? E_ACCESSDENIED : S_OK);
             TxioParagraphs* paragraphs = nullptr;
             // The view still hands out a collection after a save, even though reading a character
             // through it is refused.
             EXPECT_EQ(view->get_Paragraphs(&paragraphs), S_OK);
             paragraphs->Release();
         }},
        {"paragraphs", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Paragraphs)); },
         [](IUnknown* p, Order) {
             // Here, as in many rows below, the results are not checked: success and failure are
             // both acceptable, and the point is that the calls run on valid memory. An item is
             // released only when the call succeeded, because otherwise there is none.
             LONG count = -1;
             TxioParagraphFormatRo* format = nullptr;
             As<TxioParagraphs>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioParagraphs>(p)->get_data(0, &format))) format->Release();
         }},
        {"spans", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Spans)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             TxioSpanFormatRo* format = nullptr;
             As<TxioSpans>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioSpans>(p)->get_data(0, &format))) format->Release();
         }},
        {"sections", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Sections)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             TxioSectionFormatRo* format = nullptr;
             TxioRange range{};
             As<TxioSections>(p)->get_count(&count);
             // Index 0 is the section the constructor made, the one given an odd-page header.
             As<TxioSections>(p)->get_HeaderFooterRange(0, txioOddHeader, &range);
             if (SUCCEEDED(As<TxioSections>(p)->get_data(0, &format))) format->Release();
         }},
        {"bookmarks", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Bookmarks)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             TxioBookmark* mark = nullptr;
             As<TxioBookmarks>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioBookmarks>(p)->get_Bookmark(0, &mark))) mark->Release();
         }},
        {"comments", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Annotations)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             TxioAnnotation* comment = nullptr;
             As<TxioAnnotations>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioAnnotations>(p)->get_Annotation(0, &comment))) comment->Release();
         }},
        {"comment",
         [](Built& b) {
             TxioAnnotations* comments = FromMain(b, &TxioSubDocument::get_Annotations);
             TxioAnnotation* comment = nullptr;
             // Taken through the collection, which is released right after, so the comment has to
             // live without the collection, the view, the writer or the document being held by the
             // host.
             EXPECT_EQ(comments->get_Annotation(0, &comment), S_OK);
             comments->Release();
             return static_cast<IUnknown*>(comment);
         },
         [](IUnknown* p, Order) {
             TxioRange range{};
             TxioDate date{};
             As<TxioAnnotation>(p)->get_TxtRange(&range);
             As<TxioAnnotation>(p)->get_datetime(&date);
         }},
        {"footnotes", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Footnotes)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             TxioFootnote* note = nullptr;
             As<TxioFootnotes>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioFootnotes>(p)->get_Footnote(0, &note))) note->Release();
         }},
        {"endnotes", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Endnotes)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             TxioEndnote* note = nullptr;
             As<TxioEndnotes>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioEndnotes>(p)->get_Endnote(0, &note))) note->Release();
         }},
        {"field marks", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Fields)); },
         [](IUnknown* p, Order) {
             LONG count = -1, cp = -1;
             TxioFieldMark* mark = nullptr;
             As<TxioFieldMarks>(p)->get_count(&count);
             As<TxioFieldMarks>(p)->get_Position(0, &cp);
             if (SUCCEEDED(As<TxioFieldMarks>(p)->get_FieldMark(0, &mark))) mark->Release();
         }},
        {"tables", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Tables)); },
         [](IUnknown* p, Order) {
             // Starting from -1 makes the check below fail if get_count returns without setting
             // the value.
             LONG count = -1;
             TxioTable* table = nullptr;
             As<TxioTables>(p)->get_count(&count);
             EXPECT_GE(count, 0);  // answers, like the story's other collections, once the document is released
             if (SUCCEEDED(As<TxioTables>(p)->get_Table(0, &table))) table->Release();
         }},
        {"drawings", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_Drawings)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             DgioShape* shape = nullptr;
             As<TxioDrawings>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioDrawings>(p)->GetShapeByIndex(0, &shape))) shape->Release();
         }},
        {"inline shapes", [](Built& b) { return static_cast<IUnknown*>(FromMain(b, &TxioSubDocument::get_EmbShapes)); },
         [](IUnknown* p, Order) {
             LONG count = -1;
             DgioShape* shape = nullptr;
             As<TxioEmbShapes>(p)->get_count(&count);
             if (SUCCEEDED(As<TxioEmbShapes>(p)->GetShapeByIndex(0, &shape))) shape->Release();
         }},
        {"floating shape",
         [](Built& b) {
             TxioDrawings* drawings = FromMain(b, &TxioSubDocument::get_Drawings);
             DgioShape* shape = nullptr;
             EXPECT_EQ(drawings->GetShapeByIndex(0, &shape), S_OK);
             drawings->Release();
             return static_cast<IUnknown*>(shape);
         },
         [](IUnknown* p, Order) {
             auto* shape = As<DgioShape>(p);
             DgioShapeType type{};
             UINT id = 0;
             TxioShapeAnchor anchor{};
             DgioShapeFormatRo* format = nullptr;
             shape->get_ShapeType(&type);
             shape->get_Id(&id);
             // A write, not just a read: the shape must also accept changes once the host has let
             // go of its document.
             shape->put_ShapeType(dgiosptEllipse);
             shape->get_TxClientAnchor(&anchor);
             shape->IsGroupShape();
             if (SUCCEEDED(shape->get_format(&format))) format->Release();
         }},
        {"inline picture handle",
         [](Built& b) {
             DgioShape* shape = nullptr;
             // Adds a further picture and keeps the pointer that creation returned, so this row
             // covers a handle that did not come through the story view.
             EXPECT_EQ(b.doc->AddInlinePicture(720, 720, &shape), S_OK);
             return static_cast<IUnknown*>(shape);
         },
         [](IUnknown* p, Order) {
             auto* shape = As<DgioShape>(p);
             LONG width = 0;
             DgioShapeFormat* format = nullptr;
             shape->get_Width(&width);
             DgioFactory* drawing = nullptr;
             shape->get_Factory(&drawing);
             // ASSERT returns from this lambda only, so format is not used if it was not made, and
             // the test still goes on to release the held object.
             ASSERT_EQ(drawing->get_ShapeFormat(&format), S_OK);
             shape->put_format(format);
             format->Release();
         }},
        {"shape format",
         [](Built& b) {
             TxioDrawings* drawings = FromMain(b, &TxioSubDocument::get_Drawings);
             DgioShape* shape = nullptr;
             DgioShapeFormatRo* format = nullptr;
             EXPECT_EQ(drawings->GetShapeByIndex(0, &shape), S_OK);
             EXPECT_EQ(shape->get_format(&format), S_OK);
             // The shape and the collection are both given up here, leaving the format as the only
             // one of the three the host still holds.
             shape->Release();
             drawings->Release();
             return static_cast<IUnknown*>(format);
         },
         [](IUnknown* p, Order) {
             LONG color = 0;
             DgioBlip* blip = nullptr;
             As<DgioShapeFormatRo>(p)->get_fillColor(&color);
             // Success does not by itself promise a picture, so the pointer is checked as well
             // before the release.
             if (SUCCEEDED(As<DgioShapeFormatRo>(p)->get_pib(&blip)) && blip != nullptr) blip->Release();
         }},
        {"picture store",
         [](Built& b) {
             DgioBlipStore* store = nullptr;
             EXPECT_EQ(b.doc->get_BlipStore(&store), S_OK);
             return static_cast<IUnknown*>(store);
         },
         [](IUnknown* p, Order) {
             auto* store = As<DgioBlipStore>(p);
             DgioBlip* blip = nullptr;
             store->get_count();
             if (SUCCEEDED(store->get_Item(&blip, 0)) && blip != nullptr) blip->Release();
             // The earlier picture has been released, so the pointer is cleared; the null check
             // below then speaks only about the new call.
             blip = nullptr;
             // Adding to the store after the document is released makes it grow, which goes
             // further than reading what it already holds.
             if (SUCCEEDED(store->NewBlipFromBuffer(&blip, const_cast<unsigned char*>(kPng), sizeof kPng, dgblipPNG)) &&
                 blip != nullptr)
                 blip->Release();
         }},
        {"picture",
         [](Built& b) {
             DgioBlipStore* store = nullptr;
             DgioBlip* blip = nullptr;
             EXPECT_EQ(b.doc->get_BlipStore(&store), S_OK);
             // Item 0 exists because the constructor put its picture in the store.
             EXPECT_EQ(store->get_Item(&blip, 0), S_OK);
             store->Release();
             return static_cast<IUnknown*>(blip);
         },
         [](IUnknown* p, Order) {
             auto* blip = As<DgioBlip>(p);
             DgioLockBuffer* bits = nullptr;
             blip->Good();
#ifndef TXIO_INPROC_SERVER
             blip->get_blipId();
             blip->get_GUID();
#endif
             if (SUCCEEDED(blip->get_blipBits(&bits)) && bits != nullptr) bits->Release();
         }},
        {"picture bullet",
         [](Built& b) {
             DgioBlipStore* store = nullptr;
             DgioBlip* blip = nullptr;
             TxioPictureBullet* bullet = nullptr;
             EXPECT_EQ(b.doc->get_BlipStore(&store), S_OK);
             EXPECT_EQ(store->get_Item(&blip, 0), S_OK);
             // Makes a second bullet from the stored picture. The picture and the store are then
             // released, so the bullet alone must be enough to reach the picture in get_blip.
             EXPECT_EQ(b.doc->NewPictureBullet(blip, &bullet), S_OK);
             blip->Release();
             store->Release();
             return static_cast<IUnknown*>(bullet);
         },
         [](IUnknown* p, Order) {
             DgioBlip* blip = nullptr;
             if (SUCCEEDED(As<TxioPictureBullet>(p)->get_blip(&blip)) && blip != nullptr) {
                 blip->Good();
                 blip->Release();
             }
         }},
        {"new bookmark",
         [](Built& b) {
             TxioBookmark* mark = nullptr;
             EXPECT_EQ(b.doc->NewBookmark(u"Held", 0, 2, &mark), S_OK);
             return static_cast<IUnknown*>(mark);
         },
         [](IUnknown* p, Order) {
             BSTR name = nullptr;
             TxioRange range{};
             As<TxioBookmark>(p)->get_Range(&range);
             // The name arrives as a BSTR the caller owns, so it is freed with SysFreeString, and
             // only when the call succeeded.
             if (SUCCEEDED(As<TxioBookmark>(p)->get_Name(&name))) SysFreeString(name);
         }},
#ifndef TXIO_INPROC_SERVER
        {"protected range",
         [](Built& b) {
             TxioProtRange* range = nullptr;
             TxioProtrangeAttr attr{};
             EXPECT_EQ(b.doc->NewProtRange(u"Held", 0, 2, &attr, &range), S_OK);
             return static_cast<IUnknown*>(range);
         },
         [](IUnknown* p, Order) {
             auto* range = As<TxioProtRange>(p);
             LONG start = 0;
             TxioProtrangeAttr attr{};
             BSTR name = nullptr;
             range->get_Start(&start);
             // Moves the end from 2 to 3, so the range is changed and not only read after the
             // releases.
             range->put_End(3);
             range->get_prop(&attr);
             if (SUCCEEDED(range->get_Name(&name))) SysFreeString(name);
         }},
#endif
        {"style",
         [](Built& b) {
             TxioStyleSheet* sheet = nullptr;
             TxioStyle* style = nullptr;
             EXPECT_EQ(b.doc->get_StyleSheet(&sheet), S_OK);
             // The constructor adds no user style, so the row makes its own and holds what Add
             // returned.
             EXPECT_EQ(sheet->Add(&style, u"Held Style", txioParagraphStyle, txioStyleUser), S_OK);
             return static_cast<IUnknown*>(style);
         },
         [](IUnknown* p, Order) {
             auto* style = As<TxioStyle>(p);
             BSTR name = nullptr;
             TxioBase* format = nullptr;
             LONG base = 0;
             // Setting and then reading the base style makes the style write and read after the
             // releases; the value read is not compared.
             style->put_BaseStyle(0);
             style->get_BaseStyle(&base);
             if (SUCCEEDED(style->get_StyleName(&name))) SysFreeString(name);
             if (SUCCEEDED(style->get_format(1, &format)) && format != nullptr) format->Release();
         }},
        {"list",
         [](Built& b) {
             TxioLists* lists = nullptr;
             TxioList* list = nullptr;
             EXPECT_EQ(b.doc->get_Lists(&lists), S_OK);
             EXPECT_EQ(lists->get_List(0, &list), S_OK);
             return static_cast<IUnknown*>(list);
         },
         [](IUnknown* p, Order) {
             auto* list = As<TxioList>(p);
             LONG id = 0;
             TxioLevel* level = nullptr;
             BSTR bullet = nullptr;
             list->get_ListId(&id);
             list->put_PicBulletId(0, u"1");
             if (SUCCEEDED(list->get_PicBulletId(0, &bullet))) SysFreeString(bullet);
             if (SUCCEEDED(list->get_Level(0, &level))) level->Release();
         }},
        {"list level",
         [](Built& b) {
             TxioLists* lists = nullptr;
             TxioList* list = nullptr;
             TxioLevel* level = nullptr;
             EXPECT_EQ(b.doc->get_Lists(&lists), S_OK);
             EXPECT_EQ(lists->get_List(0, &list), S_OK);
             // Three steps down from the document: the lists, the first list, its first level. The
             // list is released before returning, so the level must not depend on the host holding
             // it.
             EXPECT_EQ(list->get_Level(0, &level), S_OK);
             list->Release();
             return static_cast<IUnknown*>(level);
         },
         [](IUnknown* p, Order) {
             auto* level = As<TxioLevel>(p);
             LONG start = 0;
             DgioBlip* bullet = nullptr;
             TxioParagraphFormatRo* format = nullptr;
             level->put_StartAt(2);
             level->get_StartAt(&start);
             if (SUCCEEDED(level->get_PictureBullet(&bullet)) && bullet != nullptr) bullet->Release();
             if (SUCCEEDED(level->get_ParaFormatRo(&format)) && format != nullptr) format->Release();
         }},
        {"list override",
         [](Built& b) {
             TxioLists* lists = nullptr;
             TxioListFormatOverride* override = nullptr;
             EXPECT_EQ(b.doc->get_Lists(&lists), S_OK);
             // Index 0 is the override the constructor created for its list; get_OriginList below
             // goes back from it to that list.
             EXPECT_EQ(lists->get_ListFormatOverride(0, &override), S_OK);
             return static_cast<IUnknown*>(override);
         },
         [](IUnknown* p, Order) {
             auto* override = As<TxioListFormatOverride>(p);
             LONG index = 0;
             TxioList* list = nullptr;
             override->get_Index(&index);
             override->IsOverrided();
             if (SUCCEEDED(override->get_OriginList(&list)) && list != nullptr) list->Release();
         }},
        {"comment author",
         [](Built& b) {
             TxioUsers* users = nullptr;
             TxioUser* user = nullptr;
             EXPECT_EQ(b.doc->get_CommentUsers(&users), S_OK);
             EXPECT_EQ(users->get_Item(0, &user), S_OK);
             return static_cast<IUnknown*>(user);
         },
         [](IUnknown* p, Order) {
             BSTR name = nullptr;
             // ASSERT, because the comparison below would read through a null name if the call
             // failed.
             ASSERT_EQ(As<TxioUser>(p)->get_Name(&name), S_OK);  // its own copy
             // Both types hold 16-bit UTF-16 units here, so the cast only changes the type; the
             // string is read up to its terminating null.
             EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"Author");
             SysFreeString(name);
         }},
        {"span format",
         [](Built& b) {
             TxioSpanFormat* format = nullptr;
             // The format comes from the factory and not from a story or collection, and must
             // still accept a change at the end.
             EXPECT_EQ(b.factory->get_SpanFormat(&format), S_OK);
             return static_cast<IUnknown*>(format);
         },
         [](IUnknown* p, Order) { EXPECT_EQ(As<TxioSpanFormat>(p)->put_Bold(1), S_OK); }},
    };
}

// Holds an index rather than the object, so the parameter is small, easy to copy and holds no
// reference to any writer object.
struct HeldObjectCase {
    size_t row;
    Order order;
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as
// HeldObjectCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const HeldObjectCase& c, std::ostream* out) {
    *out << AllHeldObjects()[c.row].name << ", " << OrderName(c.order);
}

class HeldObjects : public ::testing::TestWithParam<HeldObjectCase> {};

TEST_P(HeldObjects, OutliveTheWriterAndTheDocument) {
    // Copied, not bound by reference: the vector is a temporary that is gone at the end of this
    // statement, and a reference to its element would dangle.
    const HeldObject object = AllHeldObjects()[GetParam().row];
    const Order order = GetParam().order;
    SCOPED_TRACE(std::string(object.name) + ", " + OrderName(order));
    // Each case builds its own writer and document, so changes made by one row, such as added
    // pictures or styles, are not seen by another.
    Built built;
    IUnknown* held = object.get(built);
    // Stops the case here, since the row's calls and the final release would go through the null
    // pointer.
    ASSERT_NE(held, nullptr);
    built.Release(order);
    object.use(held, order);
    // Gives back the reference that get returned. This comes after the writer and document have
    // been released, so whatever the object still kept alive is torn down here, where ASan can see
    // it.
    held->Release();
}

std::vector<HeldObjectCase> AllCases() {
    std::vector<HeldObjectCase> cases;
    // Crosses each row with the four orders: 28 rows give 112 cases, or 27 and 108 with
    // TXIO_INPROC_SERVER defined. The footnotes row has index 8, so its cases sit at 32 to 35.
    for (size_t row = 0; row < AllHeldObjects().size(); ++row)
        for (Order order :
             {Order::kWriterFirst, Order::kDocumentFirst, Order::kSaveThenWriterFirst, Order::kSaveThenDocumentFirst})
            cases.push_back({row, order});
    return cases;
}

// gtest allows only letters, digits and underscores in these names and requires them to be unique.
// "story view" with "saved, writer first" becomes "story_view_saved__writer_first", the comma and
// the space each giving one underscore.
std::string CaseName(const ::testing::TestParamInfo<HeldObjectCase>& info) {
    std::string name = std::string(AllHeldObjects()[info.param.row].name) + "_" + OrderName(info.param.order);
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The full name reads EveryOrder/HeldObjects.OutliveTheWriterAndTheDocument/ followed by the
// CaseName text, so one object or one order can be picked with a gtest filter. A new row in
// AllHeldObjects is covered in all four orders with no change here.
INSTANTIATE_TEST_SUITE_P(EveryOrder, HeldObjects, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
