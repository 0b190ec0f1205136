// Picture bullets: pictures registered through the document, named by list levels, and appended by the
// save to the main text as hidden inline pictures under the bookmark "_PictureBullets", each saved as an
// inline picture in Data.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drawing/picture_record.h"
#include "facades/lists/list_facades.h"
#include "model/document_model.h"
#include "model/object_base.h"
#include "streams/fib_table.h"
#include "tests/drawing/office_art_walker.h"
#include "tests/writer/saved_document.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ArtU16;
using testing::ArtU32;
using testing::WalkOfficeArt;

BlipRecord* RecordOf(IUnknown* handle) {
    BlipRecord* record = nullptr;
    GetBlipRecord(&record, handle);
    return record;
}

struct PictureBullets : testing::SavedDocument {
    DgioBlipStore* store = nullptr;
    TxioLists* lists = nullptr;
    TxioList* list = nullptr;
    std::vector<IUnknown*> held;

    void SetUp() override {
        SavedDocument::SetUp();
        ASSERT_EQ(doc->get_BlipStore(&store), S_OK);
        ASSERT_EQ(doc->get_Lists(&lists), S_OK);
        ASSERT_EQ(lists->NewList(&list, 2), S_OK);
    }
    void TearDown() override {
        for (IUnknown* p : held) p->Release();
        list->Release();
        store->Release();
        SavedDocument::TearDown();
    }
    template <class T>
    T* Hold(T* p) {
        held.push_back(p);
        return p;
    }
    DgioBlip* Png(const Bytes& bytes) {
        DgioBlip* blip = nullptr;
        EXPECT_EQ(store->NewBlipFromBuffer(&blip, const_cast<uint8_t*>(bytes.data()), UINT(bytes.size()), dgblipPNG),
                  S_OK);
        return Hold(blip);
    }
    TxioPictureBullet* Bullet(DgioBlip* blip) {
        TxioPictureBullet* bullet = nullptr;
        EXPECT_EQ(doc->NewPictureBullet(blip, &bullet), S_OK);
        return Hold(bullet);
    }
    TxioLevel* Level(LONG i) {
        TxioLevel* level = nullptr;
        EXPECT_EQ(list->get_Level(i, &level), S_OK);
        return Hold(level);
    }
    void UseList() {
        TxioListFormatOverride* ov = nullptr;
        ASSERT_EQ(lists->NewListFormatOverride(list, &ov), S_OK);
        Hold(ov);
    }
    std::u16string MainText() const { return parsed.story[0]; }
};

TEST_F(PictureBullets, ARegisteredPictureIsOneBulletHowEverOftenItIsRegistered) {
    DgioBlip* first = Png(Bytes(40, 0x11));
    DgioBlip* second = Png(Bytes(40, 0x22));
    TxioPictureBullet* a = Bullet(first);
    TxioPictureBullet* again = Bullet(first);
    TxioPictureBullet* b = Bullet(second);
    EXPECT_NE(a, again);
    const PictureBulletStore* bullets = writer->model().pictureBullets;
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->pictures, (std::vector<BlipRecord*>{RecordOf(first), RecordOf(second)}));
    EXPECT_EQ(RecordOf(first)->bulletIndex, 1);
    EXPECT_EQ(RecordOf(second)->bulletIndex, 2);
    // The bullet's private record and its picture are the registered picture's.
    for (TxioPictureBullet* bullet : {a, again}) {
        EXPECT_EQ(RecordOf(bullet), RecordOf(first));
        DgioBlip* blip = nullptr;
        ASSERT_EQ(bullet->get_blip(&blip), S_OK);
        EXPECT_EQ(RecordOf(Hold(blip)), RecordOf(first));
    }
    EXPECT_EQ(b->get_blip(nullptr), E_INVALIDARG);
}

// Refused without a change to the store: a null out pointer or picture, a picture handle over no picture,
// one of another document's store, and any call once the document is closed.
TEST_F(PictureBullets, RefusedPictures) {
    TxioPictureBullet* bullet = nullptr;
    DgioBlip* blip = Png(Bytes(40, 0x11));
    DgioBlip* none = nullptr;
    ASSERT_EQ(store->get_blip(&none, 0), S_OK);  // a handle over no picture
    Hold(none);
    ASSERT_EQ(none->Good(), 0);
    CTxioFileWriter* other = new CTxioFileWriter;
    testing::MemoryStorage* otherStorage = new testing::MemoryStorage;
    ASSERT_EQ(other->NewWordDocument(otherStorage), S_OK);
    TxioDocument* otherDoc = nullptr;
    ASSERT_EQ(other->get_data(&otherDoc), S_OK);
    DgioBlipStore* otherStore = nullptr;
    ASSERT_EQ(otherDoc->get_BlipStore(&otherStore), S_OK);
    DgioBlip* foreign = nullptr;
    Bytes png(40, 0x33);
    ASSERT_EQ(otherStore->NewBlipFromBuffer(&foreign, png.data(), UINT(png.size()), dgblipPNG), S_OK);

    EXPECT_EQ(doc->NewPictureBullet(blip, nullptr), E_INVALIDARG);
    for (DgioBlip* bad : {static_cast<DgioBlip*>(nullptr), none, foreign}) {
        bullet = reinterpret_cast<TxioPictureBullet*>(this);
        EXPECT_EQ(doc->NewPictureBullet(bad, &bullet), E_INVALIDARG);
        EXPECT_EQ(bullet, nullptr);
    }
    EXPECT_EQ(RecordOf(foreign)->bulletIndex, 0);
    EXPECT_EQ(writer->model().pictureBullets, nullptr);
    for (IUnknown* p : std::initializer_list<IUnknown*>{foreign, otherStore, otherDoc, other, otherStorage})
        p->Release();

    Text(u"Body\r");
    Save();
    EXPECT_EQ(doc->NewPictureBullet(blip, &bullet), E_ACCESSDENIED);
}

// A level names a registered picture by its 0-based place among the bullets and hands it back; a picture
// that is no bullet, or one whose two sprms would pass the level's one-byte count, is refused.
TEST_F(PictureBullets, ALevelGivenAPictureBullet) {
    DgioBlip* plain = Png(Bytes(40, 0x11));
    DgioBlip* picture = Png(Bytes(40, 0x22));
    Bullet(Png(Bytes(40, 0x33)));
    Bullet(picture);
    TxioLevel* level = Level(1);
    LevelRecord* record = LevelRecordOf(level);
    DgioBlip* got = nullptr;
    EXPECT_EQ(level->get_PictureBullet(&got), E_FAIL);

    EXPECT_EQ(level->put_PictureBullet(plain), E_INVALIDARG);
    EXPECT_EQ(record->pictureBulletBytes, 0);
    ASSERT_EQ(level->put_PictureBullet(picture), S_OK);
    EXPECT_EQ(record->pictureBullet, 1);
    EXPECT_EQ(record->pictureBulletBytes, kPictureBulletBytes);
    ASSERT_EQ(level->get_PictureBullet(&got), S_OK);
    EXPECT_EQ(RecordOf(Hold(got)), RecordOf(picture));

    // 246 bytes of character sprms leave no room for the bullet's ten.
    TxioLevel* full = Level(0);
    TxioFactory* factory = nullptr;
    ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    TxioSpanFormat* span = nullptr;
    ASSERT_EQ(factory->get_SpanFormat(&span), S_OK);
    Hold(span);
    for (int i = 0; i < 82; ++i) ASSERT_EQ(span->put_Italic(1), S_OK);  // 3 bytes each
    ASSERT_EQ(full->put_SpanFormat(span), S_OK);
    ASSERT_EQ(LevelRecordOf(full)->cbChpx(), 246);
    EXPECT_EQ(full->put_PictureBullet(picture), E_INVALIDARG);
    EXPECT_EQ(LevelRecordOf(full)->pictureBulletBytes, 0);
}

// The bytes of a Data entry's one picture: the BLIP behind the 36-byte FBSE of its BSE, after the
// record header and the 17-byte PNG prefix.
Bytes PictureOfEntry(const Bytes& data, size_t at) {
    const uint32_t lcb = ArtU32(data, at);
    for (const testing::ArtRecord& r : WalkOfficeArt(data, at + 68, at + lcb)) {
        if (r.type != 0xF007 || r.depth != 0) continue;
        const size_t blip = r.payload() + 36;
        if (ArtU16(data, blip + 2) != 0xF01E) return {};
        return Bytes(data.begin() + blip + 8 + 17, data.begin() + blip + 8 + ArtU32(data, blip + 4));
    }
    return {};
}

// Two bullets of a list in use: the main text ends with two hidden picture characters and its mark, the
// bookmark spans exactly the two pictures, and each is an inline picture in Data over its own bytes. A
// text without a final mark keeps its last character and gets the mark after the pictures.
struct SavedBullets : PictureBullets, ::testing::WithParamInterface<const char16_t*> {};

TEST_P(SavedBullets, TheSaveAppendsTheBulletsOfAListInUse) {
    const Bytes pngs[2] = {Bytes(100, 0x11), Bytes(60, 0x22)};
    for (LONG i = 0; i < 2; ++i) {
        DgioBlip* blip = Png(pngs[i]);
        Bullet(blip);
        ASSERT_EQ(Level(i)->put_PictureBullet(blip), S_OK);
    }
    UseList();
    Text(GetParam());
    Save();

    ASSERT_EQ(MainText(), u"Body\x01\x01\r");
    // Both picture characters are hidden, each with its own location in Data.
    std::vector<uint32_t> locations;
    for (const testing::FkpRun& run : parsed.chpx) {
        const Bytes& p = run.props;
        if (p.size() < 6 || p[0] != 0x03 || p[1] != 0x6A) continue;
        locations.push_back(ArtU32(p, 2));
        bool hidden = false;
        for (size_t i = 6; i + 2 < p.size(); ++i) hidden |= p[i] == 0x3C && p[i + 1] == 0x08 && p[i + 2] == 0x81;
        EXPECT_TRUE(hidden);
    }
    const Bytes data = storage->bytes(u"Data");
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0], 0u);
    EXPECT_EQ(locations[1], ArtU32(data, 0));
    ASSERT_LT(locations[1], data.size());
    for (int i = 0; i < 2; ++i) {
        const size_t at = locations[i];
        EXPECT_EQ(ArtU16(data, at + 28), 225);  // dxaGoal
        EXPECT_EQ(ArtU16(data, at + 30), 225);  // dyaGoal
        EXPECT_EQ(PictureOfEntry(data, at), pngs[i]);
    }

    // "_PictureBullets" over [4, 6).
    Bytes names;
    for (uint16_t u : {0xFFFF, 1, 0, 15}) names.push_back(uint8_t(u)), names.push_back(uint8_t(u >> 8));
    for (char16_t u : std::u16string(u"_PictureBullets")) names.push_back(uint8_t(u)), names.push_back(0);
    EXPECT_EQ(Entry(fib::kSttbfBkmk), names);
    const Bytes starts = Entry(fib::kPlcfBkf), ends = Entry(fib::kPlcfBkl);
    ASSERT_EQ(starts.size(), 12u);
    ASSERT_EQ(ends.size(), 8u);
    EXPECT_EQ(ArtU32(starts, 0), 4u);
    EXPECT_EQ(ArtU32(ends, 0), 6u);
    EXPECT_EQ(writer->model().pictureBullets, nullptr);  // freed by the close
}

INSTANTIATE_TEST_SUITE_P(EndsOfText, SavedBullets, ::testing::Values(u"Body\r", u"Body"));

// The bullets' characters must fit in the text: one short, the save fails with the limit and commits
// nothing (the lists are not saved without the pictures they name); with room for them it succeeds.
struct BulletsAtTheTextLimit : PictureBullets, ::testing::WithParamInterface<std::pair<uint32_t, HRESULT>> {};

TEST_P(BulletsAtTheTextLimit, FailTheSaveWhenTheyDoNotFit) {
    for (LONG i = 0; i < 2; ++i) {
        DgioBlip* blip = Png(Bytes(40, uint8_t(0x11 + i)));
        Bullet(blip);
        ASSERT_EQ(Level(i)->put_PictureBullet(blip), S_OK);
    }
    UseList();
    Text(u"Body\r");
    DocumentModel& model = writer->model();
    // The final mark is taken off and put back behind the two pictures: they need two units.
    model.textUnitLimit = uint32_t(model.TotalTextUnits() + GetParam().first);
    EXPECT_EQ(writer->Save(), GetParam().second);
    EXPECT_EQ(storage->commits, GetParam().second == S_OK ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Room, BulletsAtTheTextLimit,
                         ::testing::Values(std::pair<uint32_t, HRESULT>{1, TXIO_E_LIMIT},
                                           std::pair<uint32_t, HRESULT>{2, S_OK}));

// Bullets that no list in use names leave the text as it was.
TEST_F(PictureBullets, NoListInUseAppendsNothing) {
    DgioBlip* blip = Png(Bytes(40, 0x11));
    Bullet(blip);
    ASSERT_EQ(Level(0)->put_PictureBullet(blip), S_OK);
    Text(u"Body\r");
    Save();
    EXPECT_EQ(MainText(), u"Body\r");
    EXPECT_TRUE(storage->bytes(u"Data").empty());
    EXPECT_EQ(Entry(fib::kPlcfBkf).size(), 0u);
}

}  // namespace
}  // namespace txio
