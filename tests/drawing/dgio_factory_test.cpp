// The drawing factory: one uncounted object that every getter answers, and what each drawing class
// answers to QueryInterface.
#include <gtest/gtest.h>

#include "drawing/dgio_factory.h"
#include "drawing/path_parser.h"
#include "drawing/picture_store.h"
#include "drawing/shape_format.h"
#include "drawing/shape_format_ro.h"
#include "txioapi/txioapi.h"

namespace {

using namespace txio;

// Checks the identity, reference counts and interface answers of the drawing objects through their
// public calls. The factory is a single shared object with fixed counts, while what its getters
// make is counted and starts with one reference that the caller must release. The tests lean on
// the number Release returns: 0 proves that nothing else still holds the object. The last test
// runs a table of objects and interface ids through one loop that undoes each reference it takes,
// so every query starts from a count of one.
TEST(DgioFactory, IsUncountedAndAnswersNoInterface) {
    DgioFactory* f = DrawingFactory();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->AddRef(), 2u);
        EXPECT_EQ(f->Release(), 1u);
    }
    // A non-null marker shows that the factory leaves the out pointer alone when it refuses, even
    // for IID_IUnknown.
    void* sentinel = reinterpret_cast<void*>(0x1234);
    for (const IID* iid : {&IID_IUnknown, &IID_DgioFactory, &IID_DgioBase}) {
        void* out = sentinel;
        EXPECT_EQ(f->QueryInterface(*iid, &out), E_NOTIMPL);
        EXPECT_EQ(out, sentinel);
    }
}

// Reaches the factory through a document and through a path parser and expects the address
// DrawingFactory gives. The factory pointers are not released, as its counts are fixed; the
// parser, document and writer are.
TEST(DgioFactory, EveryObjectHandsOutTheSameFactory) {
    TxioFileWriter* writer = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&writer), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    DgioFactory* fromDoc = nullptr;
    EXPECT_EQ(doc->get_DgioFactory(&fromDoc), S_OK);
    EXPECT_EQ(fromDoc, DrawingFactory());

    DgioPathParser* parser = nullptr;
    ASSERT_EQ(fromDoc->get_DgioPathParser(&parser), S_OK);
    DgioFactory* fromParser = nullptr;
    EXPECT_EQ(parser->get_Factory(&fromParser), S_OK);
    EXPECT_EQ(fromParser, DrawingFactory());
    parser->Release();
    doc->Release();
    writer->Release();
}

// Two parsers from the same getter share no state: one parses a path and is released, and the
// other must still be empty.
TEST(DgioFactory, GettersMakeIndependentObjectsAndRefuseANullOut) {
    DgioFactory* f = DrawingFactory();
    EXPECT_EQ(f->get_ShapeFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(f->get_DgioPathParser(nullptr), E_INVALIDARG);
    EXPECT_EQ(f->get_DgioPathUnParser(nullptr), E_INVALIDARG);

    DgioPathParser* a = nullptr;
    DgioPathParser* b = nullptr;
    ASSERT_EQ(f->get_DgioPathParser(&a), S_OK);
    ASSERT_EQ(f->get_DgioPathParser(&b), S_OK);
    ASSERT_NE(a, b);
    std::u16string text = u"m 0,0 l 1,1";
    // Parse takes the text as a begin and an end pointer, not as a length.
    ASSERT_EQ(a->Parse(reinterpret_cast<USHORT*>(text.data()), reinterpret_cast<USHORT*>(text.data() + text.size())),
              S_OK);
    EXPECT_EQ(a->Release(), 0u);
    // The count starts at 7, so the 0 expected below must have been written by the getter.
    PointInt32Array points{7, nullptr};
    EXPECT_EQ(b->get_Vertices(&points), S_OK);
    EXPECT_EQ(points.count, 0u);
    EXPECT_EQ(b->Release(), 0u);

    DgioShapeFormat* format = nullptr;
    ASSERT_EQ(f->get_ShapeFormat(&format), S_OK);
    EXPECT_EQ(format->Release(), 0u);
}

TEST(DgioFactory, LockBufferFromBufferKeepsItsOwnCopy) {
    unsigned char bytes[5] = {1, 2, 3, 4, 5};
    DgioLockBuffer* lb = nullptr;
    ASSERT_EQ(DrawingFactory()->CreateLBFromBuffer(&lb, bytes, 5), S_OK);
    // Changing the source after the call tells a copy from a borrowed pointer: the buffer must
    // still show 1.
    bytes[0] = 9;
    void* p = nullptr;
    UINT size = 0;
    ASSERT_EQ(lb->Lock(&p, &size), S_OK);
    ASSERT_EQ(size, 5u);
    EXPECT_EQ(static_cast<unsigned char*>(p)[0], 1);
    lb->Unlock();
    EXPECT_EQ(lb->Release(), 0u);
}

// What each drawing class answers, by id: S_OK with a reference, S_OK without one (the private record),
// or E_NOINTERFACE with null.
enum Answer { kNo, kYes, kPrivate };

// One row of the table. The object pointer carries the single reference its creation gave, which
// the test releases at the very end.
struct QueryCase {
    const char* name;
    IUnknown* object;
    std::vector<std::pair<const IID*, Answer>> answers;
};

TEST(DgioFactory, QueryInterfaceTable) {
    // Declared first because the read-only format and the picture store are given pointers into
    // it. They are released before it goes out of scope.
    BlipStoreData store;
    DgioFactory* f = DrawingFactory();
    DgioPathParser* parser = nullptr;
    DgioPathUnParser* unparser = nullptr;
    DgioShapeFormat* format = nullptr;
    f->get_DgioPathParser(&parser);
    f->get_DgioPathUnParser(&unparser);
    f->get_ShapeFormat(&format);
    // These classes are made directly with new and start with a count of one, like the objects the
    // factory hands out.
    auto* ro = new CDgioShapeFormatRo(&store.blips, nullptr, nullptr);
    auto* blipStore = new CDgioBlipStore(&store);
    DgioBlip* blip = nullptr;
    blipStore->NewBlip(&blip);
    DgioLockBuffer* bits = nullptr;
#ifndef TXIO_INPROC_SERVER
    blip->get_blipBits(&bits);
#else
    bits = new CDgioLockBuffer(nullptr);  // the shorter picture handle hands out none; its class
#endif

    const std::vector<QueryCase> cases = {
        {"parser",
         parser,
         {{&IID_DgioPathParser, kYes}, {&IID_DgioBase, kYes}, {&IID_DgioShape, kNo}, {&PrivateImplIID, kNo}}},
        {"unparser", unparser, {{&IID_DgioPathUnParser, kYes}, {&IID_DgioBase, kYes}, {&IID_DgioPathParser, kNo}}},
        {"format",
         format,
         {{&IID_DgioShapeFormat, kYes},
          {&IID_DgioBase, kYes},
          {&PrivateImplIID, kPrivate},
          {&IID_DgioShapeFormatRo, kNo}}},
        {"read-only format",
         ro,
         {{&IID_DgioShapeFormatRo, kYes}, {&IID_DgioBase, kYes}, {&IID_DgioShapeFormat, kNo}, {&PrivateImplIID, kNo}}},
        {"picture store", blipStore, {{&IID_DgioBlipStore, kYes}, {&IID_DgioBase, kYes}, {&IID_DgioBlip, kNo}}},
        {"picture",
         blip,
         {{&IID_DgioBlip, kYes}, {&IID_DgioBase, kYes}, {&PrivateImplIID, kPrivate}, {&IID_DgioLockBuffer, kNo}}},
        {"lock buffer", bits, {{&IID_DgioLockBuffer, kYes}, {&IID_DgioBase, kNo}, {&PrivateImplIID, kNo}}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<const IID*, Answer>> answers = c.answers;
        // Added to each row here, since all of these classes answer IUnknown.
        answers.push_back({&IID_IUnknown, kYes});
        for (const auto& [iid, answer] : answers) {
            void* out = nullptr;
            HRESULT hr = c.object->QueryInterface(*iid, &out);
            if (answer == kNo) {
                EXPECT_EQ(hr, E_NOINTERFACE);
                EXPECT_EQ(out, nullptr);
                continue;
            }
            ASSERT_EQ(hr, S_OK);
            ASSERT_NE(out, nullptr);
            // AddRef returns the new count, so this pair reads the count and leaves it unchanged.
            ULONG count = c.object->AddRef();
            c.object->Release();
            if (answer == kYes) {
                EXPECT_EQ(count, 3u);  // the object's own, the answer's and the probe's
                // The answer must be the same address as the object itself, for the base
                // interfaces too.
                EXPECT_EQ(static_cast<IUnknown*>(out), c.object);
                // Gives back the reference of the answer, so that the next id again starts from
                // one.
                c.object->Release();
            } else {
                EXPECT_EQ(count, 2u);  // the private record takes no reference
                void* again = nullptr;
                // A second query must give the same record. Neither result is released, because
                // neither added a reference.
                c.object->QueryInterface(*iid, &again);
                EXPECT_EQ(again, out);
            }
        }
    }
    // Every count must reach 0 in table order. The picture store goes before the picture it made,
    // so the picture may not hold a counted reference on that store object.
    for (const QueryCase& c : cases) EXPECT_EQ(c.object->Release(), 0u);
}

}  // namespace
