// Shape formats: every property set, serialized and read back through the read-only format; the stored
// bytes of the serialized tables; the refusals of the array, string and picture setters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blip_probe.h"
#include "drawing/picture_store.h"
#include "drawing/shape_format.h"
#include "drawing/shape_format_ro.h"
#include "drawing/stored_property_table.h"
#include "model/document_arena.h"

namespace {

using namespace txio;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

// A serialized table read by hand: its entries and its complex bytes.
struct Table {
    std::vector<std::pair<uint16_t, uint32_t>> entries;
    std::vector<uint8_t> complex;
    uint32_t bodyLength = 0;
};

Table ReadTable(const uint8_t* t) {
    Table out;
    if (t == nullptr) return out;
    uint32_t n = (U32(t) >> 4) & 0xFFF;
    out.bodyLength = U32(t + 4);
    for (uint32_t i = 0; i < n; ++i) out.entries.push_back({U16(t + 8 + 6 * i), U32(t + 10 + 6 * i)});
    out.complex.assign(t + 8 + 6 * n, t + 8 + out.bodyLength);
    return out;
}

// A shape format with the arena its tables go into; Apply serializes both sets as a shape does.
struct Fixture {
    Fixture() { format = new CDgioShapeFormat(); }
    ~Fixture() {
        if (ro != nullptr) ro->Release();
        format->Release();
    }
    void Apply() {
        primary = SerializeShapeProperties(format->primary, arena, true);
        tertiary = SerializeShapeProperties(format->tertiary, arena, true);
        if (ro != nullptr) ro->Release();
        ro = new CDgioShapeFormatRo(&store.blips, primary, tertiary);
    }
    DocumentArena arena;
    BlipStoreData store;
    CDgioShapeFormat* format;
    const uint8_t* primary = nullptr;
    const uint8_t* tertiary = nullptr;
    CDgioShapeFormatRo* ro = nullptr;
};

enum class Rule {
    Value,
    Always,
    SetsOnly,
    UnlessBool,
    SetOrClear,
    Picture,
    String,
    Array,
    TextFlow,
    Nothing,
    ReadValue,
    ReadBool
};
enum class Set { Primary, Tertiary };

struct PropertyRow {
    const char* name;
    uint32_t id;
    Rule rule;
    Set set;
    uint32_t notStored;
    // Puts v (a picture, a string or an array for those rules is made by the test); reads into out.
    HRESULT (*put)(DgioShapeFormat*, LONG);
    HRESULT (*get)(DgioShapeFormatRo*, LONG*);
};

#define TXIO_ROW_PUT_SCALAR(NAME, TYPE) [](DgioShapeFormat* f, LONG v) { return f->put_##NAME(static_cast<TYPE>(v)); }
#define TXIO_ROW_GET_SCALAR(NAME, TYPE)   \
    [](DgioShapeFormatRo* r, LONG* out) { \
        TYPE v{};                         \
        HRESULT hr = r->get_##NAME(&v);   \
        *out = static_cast<LONG>(v);      \
        return hr;                        \
    }
#define TXIO_ROW_SCALAR(NAME, ID, TYPE, DEFAULT, RULE, SET) \
    {#NAME,                                                 \
     ID,                                                    \
     Rule::RULE,                                            \
     Set::SET,                                              \
     static_cast<uint32_t>(DEFAULT),                        \
     TXIO_ROW_PUT_SCALAR(NAME, TYPE),                       \
     TXIO_ROW_GET_SCALAR(NAME, TYPE)},
#define TXIO_ROW_OTHER(NAME, ID, TYPE, DEFAULT, RULE, SET) \
    {#NAME, ID, Rule::RULE, Set::SET, static_cast<uint32_t>(DEFAULT), nullptr, nullptr},
#define TXIO_ROW_READ(NAME, ID, TYPE, DEFAULT, RULE, SET) \
    {#NAME, ID, Rule::RULE, Set::SET, 0, nullptr, TXIO_ROW_GET_SCALAR(NAME, TYPE)},
#define TXIO_ROW_Value TXIO_ROW_SCALAR
#define TXIO_ROW_Always TXIO_ROW_SCALAR
#define TXIO_ROW_SetsOnly TXIO_ROW_SCALAR
#define TXIO_ROW_UnlessBool TXIO_ROW_SCALAR
#define TXIO_ROW_SetOrClear TXIO_ROW_SCALAR
#define TXIO_ROW_TextFlow TXIO_ROW_SCALAR
#define TXIO_ROW_Nothing TXIO_ROW_SCALAR
#define TXIO_ROW_Picture TXIO_ROW_OTHER
#define TXIO_ROW_String TXIO_ROW_OTHER
#define TXIO_ROW_Array TXIO_ROW_OTHER
#define TXIO_ROW_ReadValue TXIO_ROW_READ
#define TXIO_ROW_ReadBool TXIO_ROW_READ

const PropertyRow kRows[] = {
#define TXIO_SHAPE_PROPERTY(NAME, ID, TYPE, DEFAULT, RULE, SET) TXIO_ROW_##RULE(NAME, ID, TYPE, DEFAULT, RULE, SET)
#include "drawing/shape_properties.def"
};

const uint8_t* TableOf(const Fixture& fx, Set set) { return set == Set::Primary ? fx.primary : fx.tertiary; }

bool IsBoolean(Rule r) {
    return r == Rule::SetsOnly || r == Rule::UnlessBool || r == Rule::SetOrClear || r == Rule::ReadBool;
}

// Every scalar row: its not-stored argument stores nothing and reads E_FAIL; another argument lands in the
// row's set under the row's id (a boolean as its bits in the group word) and reads back.
TEST(ShapeFormat, EveryScalarPropertyRoundTrips) {
    int rows = 0;
    for (const PropertyRow& row : kRows) {
        if (row.put == nullptr || row.rule == Rule::Nothing) continue;
        SCOPED_TRACE(row.name);
        ++rows;
        // The row's not-stored argument (booleans that only set: 0).
        if (row.rule != Rule::Always && row.rule != Rule::SetOrClear) {
            Fixture fx;
            ASSERT_EQ(row.put(fx.format, static_cast<LONG>(row.notStored)), S_OK);
            fx.Apply();
            EXPECT_EQ(fx.primary, nullptr);
            EXPECT_EQ(fx.tertiary, nullptr);
            LONG out = 77;
            EXPECT_EQ(row.get(fx.ro, &out), E_FAIL);
        }
        // A stored argument.
        Fixture fx;
        LONG value = IsBoolean(row.rule) ? (row.notStored == 1 ? 0 : 1) : static_cast<LONG>(row.notStored + 12345);
        ASSERT_EQ(row.put(fx.format, value), S_OK);
        fx.Apply();
        const uint8_t* mine = TableOf(fx, row.set);
        const uint8_t* other = TableOf(fx, row.set == Set::Primary ? Set::Tertiary : Set::Primary);
        EXPECT_EQ(other, nullptr);
        Table t = ReadTable(mine);
        ASSERT_EQ(t.entries.size(), 1u);
        if (IsBoolean(row.rule)) {
            uint32_t bit = 15 - (row.id & 15);
            EXPECT_EQ(t.entries[0].first, row.id | 0x3F);
            EXPECT_EQ(t.entries[0].second, (1u << (16 + bit)) | (value != 0 ? 1u << bit : 0u));
        } else if (row.rule == Rule::TextFlow) {
            EXPECT_EQ(t.entries[0].first, row.id | 0x8000);
            EXPECT_EQ(t.complex, (std::vector<uint8_t>{0x00, 0x06}));
            value = 1;
        } else {
            EXPECT_EQ(t.entries[0],
                      (std::pair<uint16_t, uint32_t>{static_cast<uint16_t>(row.id), static_cast<uint32_t>(value)}));
        }
        LONG out = 0;
        EXPECT_EQ(row.get(fx.ro, &out), S_OK);
        EXPECT_EQ(out, value);
    }
#ifndef TXIO_INPROC_SERVER
    EXPECT_EQ(rows, 269);  // 177 values, 90 booleans, the two private ids
#else
    EXPECT_EQ(rows, 268);  // 177 values, 90 booleans, the private id of the text rotation
#endif
}

// Every string, picture and array row through its setter and getter.
TEST(ShapeFormat, StringPictureAndArrayPropertiesRoundTrip) {
    Fixture fx;
    DgioBlipStore* blips = new CDgioBlipStore(&fx.store);
    DgioBlip* blip = nullptr;
    unsigned char png[3] = {1, 2, 3};
    ASSERT_EQ(blips->NewBlipFromBuffer(&blip, png, 3, dgblipPNG), S_OK);
    std::u16string text = u"abc";
    auto* w = reinterpret_cast<LPWSTR>(text.data());
    DgioShapeFormat* f = fx.format;
    for (auto put :
         {&DgioShapeFormat::put_gtextUNICODE, &DgioShapeFormat::put_gtextRTF, &DgioShapeFormat::put_gtextFont,
          &DgioShapeFormat::put_pibName, &DgioShapeFormat::put_pibPrintName, &DgioShapeFormat::put_fillBlipName,
          &DgioShapeFormat::put_lineFillBlipName, &DgioShapeFormat::put_wzName, &DgioShapeFormat::put_wzDescription,
          &DgioShapeFormat::put_wzTooltip}) {
        EXPECT_EQ((f->*put)(w), S_OK);
        EXPECT_EQ((f->*put)(nullptr), E_INVALIDARG);
    }
    for (auto put : {&DgioShapeFormat::put_pib, &DgioShapeFormat::put_pibPrint, &DgioShapeFormat::put_fillBlip,
                     &DgioShapeFormat::put_lineFillBlip}) {
        EXPECT_EQ((f->*put)(blip), S_OK);
        EXPECT_EQ((f->*put)(nullptr), E_INVALIDARG);
    }
    EXPECT_EQ(fx.store.blips[0]->refCount, 4u);
    PointInt32 pts[3] = {{1, -2}, {3, 4}, {5, 6}};
    PointInt32Array vertices{3, pts};
    USHORT segs[2] = {0x4000, 0x8000};
    SegmentInfoArray segments{2, segs};
    POINT sites[2] = {{-7, 8}, {9, 10}};
    ASSERT_EQ(f->put_pVerticies(&vertices), S_OK);
    ASSERT_EQ(f->put_pSegmentInfo(&segments), S_OK);
    ASSERT_EQ(f->put_pConnectionSites(sites, 2), S_OK);
#ifndef TXIO_INPROC_SERVER
    ASSERT_EQ(f->put_wrapPolygonVertices(&vertices), S_OK);
#endif
    fx.Apply();

    DgioShapeFormatRo* ro = fx.ro;
    for (auto get :
         {&DgioShapeFormatRo::get_gtextUNICODE, &DgioShapeFormatRo::get_gtextRTF, &DgioShapeFormatRo::get_gtextFont,
          &DgioShapeFormatRo::get_pibName, &DgioShapeFormatRo::get_pibPrintName, &DgioShapeFormatRo::get_fillBlipName,
          &DgioShapeFormatRo::get_lineFillBlipName, &DgioShapeFormatRo::get_wzName,
          &DgioShapeFormatRo::get_wzDescription, &DgioShapeFormatRo::get_wzTooltip}) {
        BSTR s = nullptr;
        ASSERT_EQ((ro->*get)(&s), S_OK);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s), SysStringLen(s)), u"abc");
        SysFreeString(s);
    }
    for (auto get : {&DgioShapeFormatRo::get_pib, &DgioShapeFormatRo::get_pibPrint, &DgioShapeFormatRo::get_fillBlip,
                     &DgioShapeFormatRo::get_lineFillBlip}) {
        DgioBlip* got = nullptr;
        ASSERT_EQ((ro->*get)(&got), S_OK);
        EXPECT_NE(got, blip);  // a new handle each time, over the same picture
        EXPECT_EQ(txio::testing::BlipId(got), 1);
        got->Release();
    }
    PointInt32Array v{};
    ASSERT_EQ(ro->get_pVerticies(&v), S_OK);
    ASSERT_EQ(v.count, 3u);
    int32_t y0 = 0;
    std::memcpy(&y0, reinterpret_cast<const uint8_t*>(v.array) + 4, 4);  // points into the table, unaligned
    EXPECT_EQ(y0, -2);
#ifndef TXIO_INPROC_SERVER
    PointInt32Array wrap{};
    ASSERT_EQ(ro->get_wrapPolygonVertices(&wrap), S_OK);
    EXPECT_EQ(wrap.count, 3u);
#endif
    SegmentInfoArray s{};
    ASSERT_EQ(ro->get_pSegmentInfos(&s), S_OK);
    EXPECT_EQ(s.count, 2u);
    DgioPointArray c{};
    ASSERT_EQ(ro->get_pConnectionSites(&c), S_OK);
    ASSERT_EQ(c.count, 2u);
    int32_t x0 = 0;
    std::memcpy(&x0, reinterpret_cast<const uint8_t*>(c.array), 4);
    EXPECT_EQ(x0, -7);
    std::memcpy(&x0, reinterpret_cast<const uint8_t*>(c.array) + 8, 4);
    EXPECT_EQ(x0, 9);

    blip->Release();
    blips->Release();
}

TEST(ShapeFormat, SerializedTableBytes) {
    {
        // dxTextLeft 0 (not its default) and fLockRotation: the group entry sorts first.
        Fixture fx;
        fx.format->put_dxTextLeft(0);
        fx.format->put_fLockRotation(1);
        fx.format->put_fLockRotation(0);  // sets only: stays set
        fx.Apply();
        Table t = ReadTable(fx.primary);
        EXPECT_EQ(t.entries, (std::vector<std::pair<uint16_t, uint32_t>>{{0x07F, 0x01000100}, {0x081, 0}}));
        EXPECT_EQ(fx.tertiary, nullptr);
    }
    {
        Fixture fx;
        std::u16string a = u"A";
        fx.format->put_wzName(reinterpret_cast<LPWSTR>(a.data()));
        fx.format->put_lineWidth(12700);
        fx.Apply();
        Table t = ReadTable(fx.primary);
        EXPECT_EQ(U32(fx.primary), 2u << 4);
        EXPECT_EQ(t.bodyLength, 16u);
        EXPECT_EQ(t.entries, (std::vector<std::pair<uint16_t, uint32_t>>{{0x1CB, 12700}, {0x8380, 4}}));
        EXPECT_EQ(t.complex, (std::vector<uint8_t>{0x41, 0, 0, 0}));
    }
    {
        // Two puts of one string keep their order; the value read back is the first.
        Fixture fx;
        std::u16string a = u"Arial", x = u"X";
        fx.format->put_gtextFont(reinterpret_cast<LPWSTR>(a.data()));
        fx.format->put_gtextFont(reinterpret_cast<LPWSTR>(x.data()));
        fx.format->put_dxTextLeft(100);
        fx.format->put_dxTextLeft(200);
        fx.Apply();
        Table t = ReadTable(fx.primary);
        EXPECT_EQ(t.entries,
                  (std::vector<std::pair<uint16_t, uint32_t>>{{0x081, 100}, {0x081, 200}, {0x80C5, 12}, {0x80C5, 4}}));
        EXPECT_EQ(t.complex.size(), 16u);
        EXPECT_EQ(t.complex[12], 'X');
        LONG left = 0;
        EXPECT_EQ(fx.ro->get_dxTextLeft(&left), S_OK);
        EXPECT_EQ(left, 100);
        BSTR s = nullptr;
        ASSERT_EQ(fx.ro->get_gtextFont(&s), S_OK);
        EXPECT_EQ(SysStringLen(s), 5u);
        SysFreeString(s);
    }
    {
        // Arrays: the header {count, count, element size}; a segment array may be empty.
        Fixture fx;
        PointInt32 pts[3] = {{1, 2}, {3, 4}, {5, 6}};
        PointInt32Array v{3, pts};
        SegmentInfoArray none{0, nullptr};
        std::u16string empty;
        fx.format->put_pVerticies(&v);
        fx.format->put_pSegmentInfo(&none);
        fx.format->put_pConnectionSites(nullptr, 0);
        fx.format->put_wzName(reinterpret_cast<LPWSTR>(empty.data()));
        fx.Apply();
        Table t = ReadTable(fx.primary);
        EXPECT_EQ(t.entries,
                  (std::vector<std::pair<uint16_t, uint32_t>>{{0x8145, 30}, {0x8146, 6}, {0x8151, 6}, {0x8380, 2}}));
        EXPECT_EQ(std::vector<uint8_t>(t.complex.begin(), t.complex.begin() + 8),
                  (std::vector<uint8_t>{3, 0, 3, 0, 8, 0, 1, 0}));
        EXPECT_EQ(std::vector<uint8_t>(t.complex.begin() + 30, t.complex.end()),
                  (std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 8, 0, 0, 0}));
        BSTR name = nullptr;
        ASSERT_EQ(fx.ro->get_wzName(&name), S_OK);
        EXPECT_EQ(SysStringLen(name), 0u);
        SysFreeString(name);
    }
}

TEST(ShapeFormat, BooleanFormsAndSets) {
    Fixture fx;
    fx.format->put_fFilled(0);        // primary 0x1BF: use bit 20, value bit 4 clear
    fx.format->put_fLayoutInCell(0);  // tertiary 0x3BF: bit 31, bit 15 clear
    fx.format->put_fPrint(0);         // primary 0x3BF: bit 16, bit 0 clear
    fx.format->put_fSelectText(1);    // not stored
    fx.format->put_fLockAspectRatio(1);
    fx.format->put_fLockAspectRatio(0);  // set or clear: the last put holds; the server's can only set
    fx.format->put_fInitiator(1);
    fx.Apply();
#ifndef TXIO_INPROC_SERVER
    const uint32_t lockGroup = 1u << 23;
#else
    const uint32_t lockGroup = 1u << 23 | 1u << 7;
#endif
    EXPECT_EQ(ReadTable(fx.primary).entries,
              (std::vector<std::pair<uint16_t, uint32_t>>{{0x07F, lockGroup}, {0x1BF, 1u << 20}, {0x3BF, 1u << 16}}));
    EXPECT_EQ(ReadTable(fx.tertiary).entries, (std::vector<std::pair<uint16_t, uint32_t>>{{0x3BF, 1u << 31}}));
    LONG v = 5;
    EXPECT_EQ(fx.ro->get_fFilled(&v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(fx.ro->get_fSelectText(&v), E_FAIL);
    EXPECT_EQ(fx.ro->get_fPrint(&v), S_OK);
    EXPECT_EQ(fx.ro->get_fAllowOverlap(&v), E_FAIL);  // same tertiary group, its use bit clear
}

TEST(ShapeFormat, ClearAndApplyEmptyTheFormat) {
    Fixture fx;
    std::u16string a = u"A";
    fx.format->put_wzName(reinterpret_cast<LPWSTR>(a.data()));
    fx.format->put_fHidden(1);
    fx.format->put_posh(dgposhLeft);
    EXPECT_EQ(fx.format->Clear(), S_OK);
    fx.Apply();
    EXPECT_EQ(fx.primary, nullptr);
    EXPECT_EQ(fx.tertiary, nullptr);
    fx.format->put_lineWidth(1);
    fx.Apply();
    EXPECT_NE(fx.primary, nullptr);
    fx.Apply();  // the first application emptied the format
    EXPECT_EQ(fx.primary, nullptr);
    void* a1 = nullptr;
    void* a2 = nullptr;
    ASSERT_EQ(fx.format->QueryInterface(PrivateImplIID, &a1), S_OK);
    ASSERT_EQ(fx.format->QueryInterface(PrivateImplIID, &a2), S_OK);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(a1, static_cast<MsoShapeFormat*>(fx.format));
}

TEST(ShapeFormat, RefusedArguments) {
    Fixture fx;
    DgioShapeFormat* f = fx.format;
    PointInt32 p{1, 1};
    PointInt32Array empty{0, &p}, noArray{2, nullptr};
    SegmentInfoArray segNoArray{2, nullptr};
    EXPECT_EQ(f->put_pVerticies(nullptr), E_INVALIDARG);
    EXPECT_EQ(f->put_pVerticies(&empty), E_INVALIDARG);
    EXPECT_EQ(f->put_pVerticies(&noArray), E_INVALIDARG);
#ifndef TXIO_INPROC_SERVER
    EXPECT_EQ(f->put_wrapPolygonVertices(&empty), E_INVALIDARG);
#endif
    EXPECT_EQ(f->put_pSegmentInfo(nullptr), E_INVALIDARG);
    EXPECT_EQ(f->put_pSegmentInfo(&segNoArray), E_INVALIDARG);
    EXPECT_EQ(f->put_pConnectionSites(nullptr, 3), E_INVALIDARG);
    // The array header counts in 16 bits; a larger count is refused before anything is read.
    PointInt32Array huge{0x10000, &p};
    EXPECT_EQ(f->put_pVerticies(&huge), E_INVALIDARG);
    SegmentInfoArray hugeSegments{0x80000000u, reinterpret_cast<USHORT*>(&p)};
    EXPECT_EQ(f->put_pSegmentInfo(&hugeSegments), E_INVALIDARG);
    // A picture handle without a record.
    BlipStoreData store;
    auto* blips = new CDgioBlipStore(&store);
    DgioBlip* nothing = nullptr;
    blips->get_blip(&nothing, 5);
    EXPECT_EQ(f->put_pib(nothing), E_INVALIDARG);
    nothing->Release();
    blips->Release();
    fx.Apply();
    EXPECT_EQ(fx.primary, nullptr);
}

// A table holds at most 4095 entries: a put past that is refused and the table stays readable.
TEST(ShapeFormat, EntryLimitOfATable) {
    Fixture fx;
    for (int i = 0; i < 4094; ++i) ASSERT_EQ(fx.format->put_adjustValue(i), S_OK);
    EXPECT_EQ(fx.format->put_fHidden(1), S_OK);  // the group entry is the 4095th
    EXPECT_EQ(fx.format->put_adjustValue(1), TXIO_E_LIMIT);
    EXPECT_EQ(fx.format->put_fLockText(1), TXIO_E_LIMIT);  // would add a second group
    EXPECT_EQ(fx.format->put_fOneD(1), S_OK);              // a group that is there already
    fx.Apply();
    EXPECT_EQ((U32(fx.primary) >> 4) & 0xFFF, 4095u);
    EXPECT_EQ(ReadTable(fx.primary).entries.size(), 4095u);
}

TEST(StoredPropertyTable, CollectAndPictureSizes) {
    Fixture fx;
    fx.format->put_cropFromLeft(0x4000);  // a quarter
    fx.format->put_cropFromTop(0x8000);
    fx.format->put_cropFromBottom(0x8000);  // nothing left vertically
    fx.format->put_cropFromLeft(0x1000);    // a second entry: the first wins
    fx.Apply();
    WantedStoredProperty wanted[3] = {};
    wanted[0].entry.opid = 0x102;
    wanted[1].entry.opid = 0x103;
    wanted[2].entry.opid = 0x102;
    CollectStoredProperties(fx.primary, wanted, 3);
    EXPECT_TRUE(wanted[0].found);
    EXPECT_EQ(wanted[0].entry.op, 0x4000u);
    EXPECT_FALSE(wanted[1].found);
    EXPECT_TRUE(wanted[2].found);  // a wanted id twice takes the next entry of that id
    EXPECT_EQ(wanted[2].entry.op, 0x1000u);

    FixedSize cropped = CroppedPictureSize(1000, 500, fx.primary);
    EXPECT_EQ(cropped.width, RoundToFixed16(1000 / 0.75));
    EXPECT_EQ(cropped.height, 500 * 65536);  // crops of 1 leave the size as it is
    FixedSize plain = CroppedPictureSize(1440, 720, nullptr);
    EXPECT_EQ(plain.width, 1440 * 65536);
    FixedSize scaled = ScaledPictureSize(1440, 720, 0, 500000);
    EXPECT_EQ(scaled.width, 1440 * 65536);
    EXPECT_EQ(scaled.height, 360 * 65536);
    // Sizes past 32767 are held at the end of the range instead of wrapping.
    EXPECT_EQ(ScaledPictureSize(40000, 1, 0, 0).width, 2147483647);
    EXPECT_EQ(RoundToFixed16(-1e12), -2147483647 - 1);
    EXPECT_EQ(RoundToFixed16(0.5 / 65536), 1);
}

// The reader takes the size of exactly the catalogue's Array rows from their array header.
TEST(ShapeFormat, ArrayRowsAreTheArrayProperties) {
    int arrays = 0;
    for (const PropertyRow& row : kRows) {
        EXPECT_EQ(IsArrayShapeProperty(row.id), row.rule == Rule::Array) << row.name;
        arrays += row.rule == Rule::Array ? 1 : 0;
    }
    EXPECT_GT(arrays, 0);  // the in-process server build knows fewer rows
}

TEST(ShapeFormat, EmptyTableReadsAsNothing) {
    StoredPropertyTableReader reader(StoredPropertyTableBody(nullptr));
    StoredPropertyEntry e;
    EXPECT_FALSE(reader.Next(&e));
    CDgioShapeFormatRo ro(nullptr, nullptr, nullptr);
    LONG v = 0;
    EXPECT_EQ(ro.get_Rotation(&v), E_FAIL);
    EXPECT_EQ(ro.get_fFilled(&v), E_FAIL);
    v = 5;
    EXPECT_EQ(ro.get_fInitiator(&v), E_FAIL);  // never stored, so never held
    EXPECT_EQ(v, 5);
    DgioPointArray sites{9, nullptr};
    EXPECT_EQ(ro.get_pConnectionSites(&sites), E_FAIL);
    EXPECT_EQ(sites.count, 9u);
    BSTR s = nullptr;
    EXPECT_EQ(ro.get_wzName(&s), E_FAIL);
    EXPECT_EQ(ro.get_Rotation(nullptr), E_FAIL);
}

}  // namespace
