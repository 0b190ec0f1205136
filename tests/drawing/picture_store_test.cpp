// The picture store: pictures from buffers, streams and files with their ids, GUIDs, types and bytes; the
// sources that fail; handles over no picture; lock buffers that outlive the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "blip_probe.h"
#include "drawing/picture_store.h"
#include "platform/ufx/ufx12.h"
#include "txioapi/txioapi.h"

namespace {

using namespace txio;
using namespace txio::testing;

// A read-only stream over a copy of bytes.
IStream* StreamOver(const std::vector<uint8_t>& bytes) {
    // The block is moveable, so its address holds only while it is locked: lock, copy, unlock, and
    // only then hand it to the stream. TRUE gives the block to the stream, which is why the tests
    // release the stream and do not free the block.
    HGLOBAL h = _XGblAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    std::memcpy(_XGblLock(h), bytes.data(), bytes.size());
    _XGblUnlock(h);
    IStream* s = nullptr;
    EXPECT_EQ(_XCreateStreamOnHGBL(h, TRUE, &s), S_OK);
    return s;
}

// Owns a file on disk for the length of its scope: the constructor writes the bytes, the
// destructor deletes the file. The object must therefore outlive the calls that open its path.
struct TempFile {
    explicit TempFile(const std::vector<uint8_t>& bytes) {
        // mkstemp replaces the X's in place, so the template has to be a writable array, and path
        // is taken from it only after the call.
        char name[] = "/tmp/txio_picture_XXXXXX";
        int fd = mkstemp(name);
        // EXPECT and not ASSERT: the fatal macros return from the function, which a constructor
        // does not allow.
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
    // Widens char by char, which is right only because the template and the characters mkstemp
    // puts in are ASCII.
    std::u16string wide() const { return std::u16string(path.begin(), path.end()); }
    std::string path;
};

// Ids follow the order of the calls, so the table below depends on it: buffer 1, stream 2, file 3,
// null buffer 4. Moving a call changes the expected ids and the GUID checks.
TEST(PictureStore, PicturesFromEverySource) {
    BlipStoreData data;
    // Copied before any picture is made, because the first picture takes this GUID and the later
    // ones must get others.
    GUID first = data.nextGuid;
    auto* store = new CDgioBlipStore(&data);
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1};
    // Offset 3 and size 4 cut out 1, 2, 3, 4. The nines on both sides make a start or length that
    // is off by one show in the bytes.
    const std::vector<uint8_t> source = {9, 9, 9, 1, 2, 3, 4, 9};
    TempFile file({7, 6, 5});

    DgioBlip* fromBuffer = nullptr;
    DgioBlip* fromStream = nullptr;
    DgioBlip* fromFile = nullptr;
    DgioBlip* zeros = nullptr;
    ASSERT_EQ(store->NewBlipFromBuffer(&fromBuffer, const_cast<uint8_t*>(png.data()), 5, dgblipPNG), S_OK);
    IStream* stream = StreamOver(source);
    ULARGE_INTEGER offset;
    offset.QuadPart = 3;
    ASSERT_EQ(store->NewBlipFromStream(&fromStream, stream, offset, 4, dgblipJPEG), S_OK);
    std::u16string path = file.wide();
    ASSERT_EQ(store->NewBlipFromFile(&fromFile, reinterpret_cast<LPWSTR>(path.data()), dgblipDIB), S_OK);
    // A null buffer with a size is no failure: it makes a picture of that many zero bytes, here
    // three.
    ASSERT_EQ(store->NewBlipFromBuffer(&zeros, nullptr, 3, dgblipEMF), S_OK);

    struct Expect {
        DgioBlip* blip;
        LONG id;
        DgioBlipType type;
        std::vector<uint8_t> bytes;
    };
    for (const Expect& e : std::vector<Expect>{{fromBuffer, 1, dgblipPNG, png},
                                               {fromStream, 2, dgblipJPEG, {1, 2, 3, 4}},
                                               {fromFile, 3, dgblipDIB, {7, 6, 5}},
                                               {zeros, 4, dgblipEMF, {0, 0, 0}}}) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(e.blip->Good(), 1);
        EXPECT_EQ(BlipId(e.blip), e.id);
        EXPECT_EQ(BlipType(e.blip), e.type);
        EXPECT_EQ(BlipBytes(e.blip), e.bytes);
    }
    EXPECT_TRUE(IsEqualGUID(BlipGuid(fromBuffer), first));
    EXPECT_FALSE(IsEqualGUID(BlipGuid(fromStream), first));
    EXPECT_FALSE(IsEqualGUID(BlipGuid(fromStream), BlipGuid(fromFile)));
    EXPECT_EQ(store->get_count(), 4);

    // get_blip by id and get_Item by position reach the same record.
    DgioBlip* byId = nullptr;
    DgioBlip* byIndex = nullptr;
    // Ids count from 1 and positions from 0, so id 2 and position 1 are both the stream's picture.
    ASSERT_EQ(store->get_blip(&byId, 2), S_OK);
    ASSERT_EQ(store->get_Item(&byIndex, 1), S_OK);
    EXPECT_EQ(BlipId(byId), 2);
    EXPECT_EQ(BlipId(byIndex), 2);
    // The two handles that were looked up are references of their own and are released like those
    // from the New calls.
    for (DgioBlip* b : {fromBuffer, fromStream, fromFile, zeros, byId, byIndex}) b->Release();
    stream->Release();
    store->Release();
}

// Every case runs against the same store, so the count must still be 0 after each one; a picture
// left behind by one case would also fail those after it.
TEST(PictureStore, FailuresAddNothing) {
    BlipStoreData data;
    auto* store = new CDgioBlipStore(&data);
    // Three bytes, one fewer than the four that the first case asks for; the second case starts at
    // offset 10, well past the end.
    IStream* shortStream = StreamOver({1, 2, 3});
    ULARGE_INTEGER at0;
    at0.QuadPart = 0;
    ULARGE_INTEGER past;
    past.QuadPart = 10;
    std::u16string missing = u"/nonexistent/txio/picture.png";
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the stream, both
        // offsets and the file name are passed to every case, and each leaves the ones it ignores
        // unnamed.
        HRESULT (*call)(DgioBlipStore*, IStream*, ULARGE_INTEGER, ULARGE_INTEGER, LPWSTR, DgioBlip**);
    };
    const std::vector<Case> cases = {
        {"stream shorter than the size", [](DgioBlipStore* s, IStream* st, ULARGE_INTEGER o, ULARGE_INTEGER, LPWSTR,
                                            DgioBlip** b) { return s->NewBlipFromStream(b, st, o, 4, dgblipPNG); }},
        {"offset past the stream", [](DgioBlipStore* s, IStream* st, ULARGE_INTEGER, ULARGE_INTEGER p, LPWSTR,
                                      DgioBlip** b) { return s->NewBlipFromStream(b, st, p, 1, dgblipPNG); }},
        {"null stream", [](DgioBlipStore* s, IStream*, ULARGE_INTEGER o, ULARGE_INTEGER, LPWSTR,
                           DgioBlip** b) { return s->NewBlipFromStream(b, nullptr, o, 1, dgblipPNG); }},
        {"missing file", [](DgioBlipStore* s, IStream*, ULARGE_INTEGER, ULARGE_INTEGER, LPWSTR f,
                            DgioBlip** b) { return s->NewBlipFromFile(b, f, dgblipPNG); }},
        {"null file name", [](DgioBlipStore* s, IStream*, ULARGE_INTEGER, ULARGE_INTEGER, LPWSTR,
                              DgioBlip** b) { return s->NewBlipFromFile(b, nullptr, dgblipPNG); }},
        {"no memory for the copy",
         [](DgioBlipStore* s, IStream*, ULARGE_INTEGER, ULARGE_INTEGER, LPWSTR, DgioBlip** b) {
             unsigned char bytes[2] = {1, 2};
             // Allocation failure is on for this one call only. The result is kept in hr so that
             // it can be switched off before returning; otherwise it would reach allocations
             // outside the case.
             _XGblFailAllocations(1);
             HRESULT hr = s->NewBlipFromBuffer(b, bytes, 2, dgblipPNG);
             _XGblFailAllocations(0);
             return hr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The address of data is only a marker and is not dereferenced. Being neither null nor a
        // picture, it reveals a call that clears the out pointer as well as one that sets it.
        DgioBlip* blip = reinterpret_cast<DgioBlip*>(&data);  // untouched on failure
        // All the sources fail with the same code, a missing file and a failed allocation
        // included, so a caller cannot tell the causes apart by the result.
        EXPECT_EQ(c.call(store, shortStream, at0, past, reinterpret_cast<LPWSTR>(missing.data()), &blip), E_INVALIDARG);
        EXPECT_EQ(blip, reinterpret_cast<DgioBlip*>(&data));
        EXPECT_EQ(store->get_count(), 0);
    }
    shortStream->Release();
    store->Release();
}

// Looking up a picture that does not exist succeeds with S_OK and a handle whose Good() is 0.
// Callers have to ask Good(), since the result reports only a null out pointer here.
TEST(PictureStore, HandlesOverNoPicture) {
    BlipStoreData data;
    auto* store = new CDgioBlipStore(&data);
    EXPECT_EQ(store->get_blip(nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(store->get_Item(nullptr, 0), E_INVALIDARG);
    DgioBlip* empty = nullptr;
    ASSERT_EQ(store->NewBlip(&empty), S_OK);
    EXPECT_EQ(BlipType(empty), dgblipUNKNOWN);
    EXPECT_EQ(BlipBytes(empty), std::vector<uint8_t>{});
    // The ids lie on both sides of 1 and the positions on both sides of 0, the places of a first
    // picture; -1 and 0x7FFFFFFF try the negative and the largest values.
    for (auto [id, index] : std::vector<std::pair<LONG, LONG>>{{0, 1}, {2, -1}, {-1, 0x7FFFFFFF}}) {
        DgioBlip* byId = nullptr;
        DgioBlip* byIndex = nullptr;
        ASSERT_EQ(store->get_blip(&byId, id), S_OK);
        ASSERT_EQ(store->get_Item(&byIndex, index), S_OK);
        EXPECT_EQ(byId->Good(), 0);
        EXPECT_EQ(byIndex->Good(), 0);
        EXPECT_EQ(BlipId(byId), 0);
        EXPECT_EQ(BlipBytes(byIndex), std::vector<uint8_t>{});
#ifndef TXIO_INPROC_SERVER
        DgioLockBuffer* none = nullptr;
        // Even a handle over no picture gives out a lock buffer, which must be released; the
        // refusal comes only from its Lock.
        ASSERT_EQ(byId->get_blipBits(&none), S_OK);
        void* p = nullptr;
        EXPECT_EQ(none->Lock(&p, nullptr), E_ACCESSDENIED);
        none->Release();
#endif
        byId->Release();
        byIndex->Release();
    }
#ifndef TXIO_INPROC_SERVER
    // A picture without bytes hands out a lock buffer over none.
    DgioLockBuffer* bits = nullptr;
    EXPECT_EQ(empty->get_blipBits(nullptr), E_INVALIDARG);
    ASSERT_EQ(empty->get_blipBits(&bits), S_OK);
    void* p = nullptr;
    UINT n = 0;
    EXPECT_EQ(bits->Lock(&p, &n), E_ACCESSDENIED);
    // The Lock before it was refused, so there is nothing to undo: Unlock answers S_FALSE, which
    // still counts as success.
    EXPECT_EQ(bits->Unlock(), S_FALSE);
    bits->Release();
#else
    // The shorter handle hands out no bytes, whatever it is asked with.
    EXPECT_EQ(empty->get_blipBits(nullptr), E_NOTIMPL);
#endif
    empty->Release();
    store->Release();
}

// The shorter picture handle of the in-process server hands out no lock buffer: the two tests of its
// lifetime are of the standard configuration.
#ifndef TXIO_INPROC_SERVER
// A lock buffer handle keeps the bytes after the store (and its document) are gone.
TEST(PictureStore, LockBufferOutlivesTheStore) {
    // Declared outside the block so that it alone survives it. At the closing brace the store data
    // and the source array are gone too, so the bytes read later cannot come from either.
    DgioLockBuffer* bits = nullptr;
    {
        BlipStoreData data;
        auto* store = new CDgioBlipStore(&data);
        DgioBlip* blip = nullptr;
        unsigned char bytes[4] = {4, 3, 2, 1};
        ASSERT_EQ(store->NewBlipFromBuffer(&blip, bytes, 4, dgblipPNG), S_OK);
        ASSERT_EQ(blip->get_blipBits(&bits), S_OK);
        blip->Release();
        store->Release();
    }
    void* p = nullptr;
    UINT n = 0;
    ASSERT_EQ(bits->Lock(&p, &n), S_OK);
    // Fatal, because the next check reads through p.
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(static_cast<unsigned char*>(p)[0], 4);
    bits->Unlock();
    // A count of 0 shows that this was the last reference: neither the picture nor the store left
    // one behind.
    EXPECT_EQ(bits->Release(), 0u);
}
#endif

}  // namespace

namespace {

// Through a document: the store made on first use, its pictures' bytes kept by a lock buffer handle
// after the document was saved and its writer released (where the handle hands out lock buffers).
TEST(PictureStore, LockBufferOutlivesItsDocument) {
    TxioFileWriter* writer = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&writer), S_OK);
    ASSERT_EQ(writer->NewDocument(), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    EXPECT_EQ(doc->get_BlipStore(nullptr), E_INVALIDARG);
    DgioBlipStore* store = nullptr;
    DgioBlipStore* again = nullptr;
    ASSERT_EQ(doc->get_BlipStore(&store), S_OK);
    ASSERT_EQ(doc->get_BlipStore(&again), S_OK);
    DgioBlip* blip = nullptr;
    unsigned char bytes[3] = {5, 6, 7};
    ASSERT_EQ(store->NewBlipFromBuffer(&blip, bytes, 3, dgblipJPEG), S_OK);
    // The picture was added through the other handle, so a separate store would count 0 here.
    EXPECT_EQ(again->get_count(), 1);  // one store behind both handles
#ifndef TXIO_INPROC_SERVER
    DgioLockBuffer* bits = nullptr;
    ASSERT_EQ(blip->get_blipBits(&bits), S_OK);
#endif
    blip->Release();
    store->Release();
    again->Release();
    doc->Release();
    // The document handle is already released; the writer keeps what it needs to save by itself.
    ASSERT_EQ(writer->Save(), S_OK);
    writer->Release();

#ifndef TXIO_INPROC_SERVER
    void* p = nullptr;
    UINT n = 0;
    ASSERT_EQ(bits->Lock(&p, &n), S_OK);
    // The bytes are copied out and compared while the buffer is still locked, since p is meant for
    // use only until Unlock.
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n),
              (std::vector<uint8_t>{5, 6, 7}));
    bits->Unlock();
    EXPECT_EQ(bits->Release(), 0u);
#endif
}

}  // namespace
