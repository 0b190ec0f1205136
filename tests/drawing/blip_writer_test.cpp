// BLIP records of each picture kind from literal bytes: headers, the DIB file-header drop and 32-to-24-bit
// reduction, the metafile headers of EMF and WMF with their zlib data, hostile bitmaps and metafiles that
// must be written without reading past their bytes, and the EMU of pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "drawing/blip_writer.h"
#include "drawing/office_art_writer.h"
#include "platform/binary/byte_order.h"
#include "platform/pictor/pictor.h"
#include "platform/ufx/ufx12.h"
#include "streams/buffered_stream_writer.h"
#include "tests/doc_reader/memory_storage.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::MemoryStream;

// Checks the exact bytes that WriteBlip produces by writing a record into a memory stream and
// reading it back at fixed offsets. Pattern, Bmp, Emf and PlaceableWmf build the pictures,
// WriteOne turns one into a Written, and Slice or ReadMetafile picks out the parts to compare.
// Bitmap kinds put a tag byte and then the bytes after the GUID. Metafile kinds put 34 bytes of
// fields there, then data that Inflate unpacks. The screen resolution and the allocation failure
// are state outside the test objects, so tests that set them put them back to 0.
constexpr GUID kGuid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
// The first three GUID fields are stored low byte first and the last eight bytes in their given
// order, so 0x01020304 becomes 4, 3, 2, 1.
const Bytes kGuidBytes = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};

// The result of WriteBlip with the stream it left. The accessors do no range check, so a test
// asserts the length first where a short record is possible.
struct Written {
    uint32_t result = 0;
    Bytes bytes;
    uint32_t U32(size_t at) const { return le::LoadU32(bytes.data() + at); }
    uint16_t U16(size_t at) const { return le::LoadU16(bytes.data() + at); }
    Bytes Slice(size_t at, size_t n) const { return Bytes(bytes.begin() + at, bytes.begin() + at + n); }
};

// Writes a single record and returns it. Without data, a buffer is made from picture and released
// here. With data, picture is ignored and the reference stays with the caller, who can look at the
// buffer again afterwards. The returned length, the writer's own count and the bytes in the stream
// must all agree.
Written WriteOne(uint16_t blipType, const Bytes& picture, const uint8_t* tag = nullptr,
                 DgioLockBuffer* data = nullptr) {
    BlipRecord blip;
    blip.blipType = blipType;
    blip.guid = kGuid;
    if (data == nullptr)
        _XCreateLBFromBuffer(&blip.data, picture.data(), static_cast<UINT>(picture.size()));
    else
        blip.data = data;
    auto* s = new MemoryStream;
    Written out;
    {
        BufferedStreamWriter stream(s);
        OfficeArtWriter writer(stream);
        out.result = WriteBlip(writer, blip, tag);
        EXPECT_EQ(writer.length(), out.result);
        // The writer is buffered, so the bytes are complete in the memory stream only after the
        // flush. They are copied out before the stream is released.
        stream.Flush();
    }
    out.bytes = s->bytes();
    s->Release();
    if (data == nullptr) blip.data->Release();
    EXPECT_EQ(out.bytes.size(), out.result);
    return out;
}

Bytes Inflate(const Bytes& packed, size_t size) {
    // One byte more than expected, so data that unpacks to size + 1 bytes shows up as a wrong
    // length instead of being cut to fit. Anything longer fails with Z_BUF_ERROR.
    Bytes out(size + 1);
    uLongf n = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    out.resize(n);
    return out;
}

// Bytes that step by 7 modulo 256: 1, 8, 15 and so on for the default seed. They do not begin with
// "BM", so they do not pass for a BMP file.
Bytes Pattern(size_t n, uint8_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// A BMP file: the 14-byte file header, a 40-byte info header, then the given bytes.
Bytes Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t offBits, const Bytes& rest,
          uint32_t bfSize = 0) {
    Bytes b(54);
    b[0] = 'B';
    b[1] = 'M';
    // A bfSize of 0 means the true size. Another value is stored as given, and so is offBits,
    // which lets a test make headers that disagree with the bytes.
    le::StoreU32(&b[2], bfSize != 0 ? bfSize : static_cast<uint32_t>(54 + rest.size()));
    le::StoreU32(&b[10], offBits);
    le::StoreU32(&b[14], 40);
    le::StoreU32(&b[18], static_cast<uint32_t>(width));
    le::StoreU32(&b[22], static_cast<uint32_t>(height));
    le::StoreU16(&b[26], 1);
    le::StoreU16(&b[28], bits);
    le::StoreU32(&b[30], compression);
    le::AppendBytes(b, rest.data(), rest.size());
    return b;
}

// The length is 8 bytes of header, 16 of GUID, 1 of tag and 1000 of picture: 1025 in all, with
// 1017 in the length field, which leaves out the header. The record type is 0xF018 plus the blip
// type, so type 40 gives 0xF040.
TEST(BitmapBlip, HeaderGuidTagAndBytesByKind) {
    struct Case {
        uint16_t type;
        uint16_t recType;
        uint16_t instance;
    } cases[] = {
        {dgblipPNG, 0xF01E, 0x6E0}, {dgblipJPEG, 0xF01D, 0x46A}, {dgblipERROR, 0xF018, 0},
        {dgblipUNKNOWN, 0xF019, 0}, {40, 0xF040, 0x800},         {dgblipDIB, 0xF01F, 0x7A8},  // no "BM": unchanged
    };
    const Bytes picture = Pattern(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Written w = WriteOne(c.type, picture);
        ASSERT_EQ(w.result, 1025u);
        // The low four bits hold the version and the upper twelve the instance, so 0x6E0 is stored
        // as 0x6E00.
        EXPECT_EQ(w.U16(0), c.instance << 4);  // recVer 0
        EXPECT_EQ(w.U16(2), c.recType);
        EXPECT_EQ(w.U32(4), 1017u);
        EXPECT_EQ(w.Slice(8, 16), kGuidBytes);
        // With no tag passed, the byte is 0xFF.
        EXPECT_EQ(w.bytes[24], 0xFF);
        EXPECT_EQ(w.Slice(25, 1000), picture);
    }
    const uint8_t tag = 0x12;
    EXPECT_EQ(WriteOne(dgblipPNG, picture, &tag).bytes[24], 0x12);
}

// The file header goes, overlong bfSize and all; the store's bytes stay as they were given.
TEST(BitmapBlip, DibLosesItsFileHeaderAndTheStoredBytesStay) {
    // The pixels begin at 54 + 1024 = 1078, which is the offBits passed below. The whole file is
    // 1094 bytes, while its bfSize claims 65535.
    const Bytes palette = Pattern(1024 + 16);  // an 8-bit bitmap: 256 colours, then 16 pixels
    Bytes bmp = Bmp(4, 4, 8, 0, 1078, palette, 0xFFFF);
    BlipRecord blip;
    blip.blipType = dgblipDIB;
    _XCreateLBFromBuffer(&blip.data, bmp.data(), static_cast<UINT>(bmp.size()));
    // The buffer is passed in rather than the bytes, so that the same buffer can be locked again
    // after the write.
    const Written w = WriteOne(dgblipDIB, {}, nullptr, blip.data);
    // 1094 - 14 + 17 = 1097: the picture without its file header, plus the GUID and the tag.
    EXPECT_EQ(w.U32(4), bmp.size() - 14 + 17);
    EXPECT_EQ(w.Slice(25, bmp.size() - 14), Bytes(bmp.begin() + 14, bmp.end()));
    void* p = nullptr;
    UINT n = 0;
    ASSERT_EQ(blip.data->Lock(&p, &n), S_OK);
    ASSERT_EQ(n, bmp.size());
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n), bmp);  // bfSize 0xFFFF kept
    blip.data->Unlock();
    blip.data->Release();
}

TEST(BitmapBlip, ThirtyTwoBitDibIsReducedToTwentyFourBits) {
    // 3 x 2 pixels of blue, green, red, unused.
    Bytes pixels;
    // Pixel i holds 10i, 10i + 1, 10i + 2 and the filler 0xEE, so a filler byte that survives or a
    // pixel out of place is visible in the result.
    for (uint8_t i = 0; i < 6; ++i)
        pixels.insert(pixels.end(), {uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2), 0xEE});
    const Bytes bmp = Bmp(3, 2, 32, 0, 54, pixels);
    ASSERT_EQ(bmp.size(), 78u);
    const Written w = WriteOne(dgblipDIB, bmp);
    // Three pixels of 3 bytes make 9, padded to 12 because DIB rows end on a multiple of four.
    // With 17 bytes of GUID and tag the length is 17 + 40 + 24 = 81.
    ASSERT_EQ(w.U32(4), 81u);  // 40 + 2 rows of 12
    const Bytes info = w.Slice(25, 40);
    EXPECT_EQ(le::LoadU16(&info[14]), 24);   // biBitCount
    // Bmp leaves biSizeImage 0, so the 24 comes from the reduction.
    EXPECT_EQ(le::LoadU32(&info[20]), 24u);  // biSizeImage
    EXPECT_EQ(le::LoadU32(&info[4]), 3u);
    // The rows start at 25 + 40 = 65. They keep their order, and each ends in three zero bytes of
    // padding.
    const Bytes rows = w.Slice(65, 24);
    const Bytes expected = {0, 1, 2, 10, 11, 12, 20, 21, 22, 0, 0, 0, 30, 31, 32, 40, 41, 42, 50, 51, 52, 0, 0, 0};
    EXPECT_EQ(rows, expected);
}

// Each bitmap says 32 bits per pixel, but its header does not describe bottom-up rows lying within
// the bytes. For example, 4 x 100 pixels need 1600 bytes where 64 follow. A width of 0x40000000
// times 4 bytes is 2^32, which is 0 in 32 bits. Such a picture loses its 14-byte file header and
// is otherwise written as it is.
TEST(BitmapBlip, HostileDibsAreWrittenUnreducedWithinTheirBytes) {
    struct Case {
        const char* what;
        Bytes bmp;
    } cases[] = {
        {"width 0x40000000", Bmp(0x40000000, 16, 32, 0, 54, Pattern(26))},
        {"rows past the end", Bmp(4, 100, 32, 0, 54, Pattern(64))},
        {"width times height wraps 64 bits", Bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 54, Pattern(8))},
        {"top-down", Bmp(2, -2, 32, 0, 54, Pattern(16))},
        {"height 0", Bmp(2, 0, 32, 0, 54, Pattern(16))},
        {"offBits past the end", Bmp(1, 1, 32, 0, 0x7FFFFFF0, Pattern(4))},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    Bytes cut = Bmp(1, 1, 32, 0, 54, {});
    // 30 bytes end just after biBitCount, so the header still says 32 bits while the compression
    // and all later fields are gone.
    cut.resize(30);
    all.push_back({"info header cut", cut});
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        const Written w = WriteOne(dgblipDIB, c.bmp);
        ASSERT_EQ(w.U32(4), c.bmp.size() - 14 + 17);
        EXPECT_EQ(w.Slice(25, c.bmp.size() - 14), Bytes(c.bmp.begin() + 14, c.bmp.end()));
    }
}

TEST(Blip, NoBytesOrAFailedLockWritesNothing) {
    // A buffer whose Lock fails. It lives on the stack, so its counts are fixed numbers and
    // Release frees nothing.
    struct FailingLock : DgioLockBuffer {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE Lock(void**, UINT*) override { return E_OUTOFMEMORY; }
        HRESULT STDMETHODCALLTYPE Unlock() override {
            ++unlocks;
            return S_OK;
        }
        int unlocks = 0;
    } failing;
    // PNG takes the bitmap path and EMF the metafile path. Both must give up before the record
    // header, so that no header is left without a body.
    for (uint16_t type : {uint16_t(dgblipPNG), uint16_t(dgblipEMF)}) {
        EXPECT_EQ(WriteOne(type, {}, nullptr, &failing).result, 0u);
        BlipRecord none;
        none.blipType = type;
        auto* s = new MemoryStream;
        {
            BufferedStreamWriter stream(s);
            OfficeArtWriter writer(stream);
            EXPECT_EQ(WriteBlip(writer, none), 0u);
        }
        EXPECT_TRUE(s->bytes().empty());
        s->Release();
    }
    // A lock that failed must not be undone.
    EXPECT_EQ(failing.unlocks, 0);
}

// An EMF header with the bounds at byte 8 and the frame at byte 24, four 32-bit values each. The
// size must be at least 40 to hold them. The rest repeats every five bytes, so that it deflates
// well.
Bytes Emf(int32_t l, int32_t t, int32_t r, int32_t b, int32_t fl, int32_t ft, int32_t fr, int32_t fb, size_t size) {
    Bytes e(size);
    le::StoreU32(&e[0], 1);  // EMR_HEADER
    const int32_t v[] = {l, t, r, b, fl, ft, fr, fb};
    for (int i = 0; i < 8; ++i) le::StoreU32(&e[8 + 4 * i], static_cast<uint32_t>(v[i]));
    for (size_t i = 40; i < size; ++i) e[i] = static_cast<uint8_t>(i % 5);
    return e;
}

// The fields between the GUID and the data of a metafile record, in the order they are stored
// except that cbSave follows the size.
struct MetafileView {
    uint32_t cbSize, cbSave;
    int32_t bounds[4], size[2];
    uint8_t compression, filter;
    Bytes data;
};

MetafileView ReadMetafile(const Written& w) {
    MetafileView v{};
    v.cbSize = w.U32(24);
    for (int i = 0; i < 4; ++i) v.bounds[i] = static_cast<int32_t>(w.U32(28 + 4 * i));
    v.size[0] = static_cast<int32_t>(w.U32(44));
    v.size[1] = static_cast<int32_t>(w.U32(48));
    v.cbSave = w.U32(52);
    v.compression = w.bytes[56];
    v.filter = w.bytes[57];
    // 16 bytes of GUID and 34 of fields make the 50. With the 8-byte header the data begins at 58,
    // as there is no tag byte in this layout.
    EXPECT_EQ(w.U32(4), v.cbSave + 50);
    v.data = w.Slice(58, v.cbSave);
    return v;
}

TEST(MetafileBlip, EmfBoundsAndFrameWithDeflatedData) {
    const Bytes emf = Emf(0, 0, 99, 49, 0, 0, 2645, 1323, 400);
    const Written w = WriteOne(dgblipEMF, emf);
    EXPECT_EQ(w.U16(0), 0x3D4 << 4);
    EXPECT_EQ(w.U16(2), 0xF01A);
    EXPECT_EQ(w.Slice(8, 16), kGuidBytes);
    const MetafileView v = ReadMetafile(w);
    EXPECT_EQ(v.cbSize, 400u);
    EXPECT_EQ((std::vector<int32_t>(v.bounds, v.bounds + 4)), (std::vector<int32_t>{0, 0, 99, 49}));
    // The frame is in hundredths of a millimetre, 360 EMU each: 2645 x 360 = 952200 and 1323 x 360
    // = 476280.
    EXPECT_EQ(v.size[0], 952200);
    EXPECT_EQ(v.size[1], 476280);
    EXPECT_EQ(v.compression, 0);
    EXPECT_EQ(v.filter, 0xFE);
    EXPECT_LT(v.cbSave, 400u);
    EXPECT_EQ(Inflate(v.data, 400), emf);
}

TEST(MetafileBlip, ShortOrExtremeEmfHeadersStayWithinTheirBytes) {
    // Twenty bytes end inside the bounds, which start at byte 8. The bounds and the size then read
    // as zeros, not as the part that is there.
    const Written cut = WriteOne(dgblipEMF, Bytes(20, 0x41));
    const MetafileView v = ReadMetafile(cut);
    EXPECT_EQ((std::vector<int32_t>(v.bounds, v.bounds + 4)), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(v.size[0], 0);
    // A frame whose width times 360 leaves 32 bits: computed without overflow, then cut to 32 bits.
    const Written wide = WriteOne(dgblipEMF, Emf(0, 0, 1, 1, INT32_MIN, 0, INT32_MAX, 10, 60));
    // The height is still 10 x 360 = 3600, unaffected by the extreme width beside it.
    EXPECT_EQ(ReadMetafile(wide).size[1], 3600);
}

// A placeable WMF: the 22-byte header with the box and units per inch, a METAHEADER, records.
Bytes PlaceableWmf(int16_t right, int16_t bottom, uint16_t inch) {
    Bytes w(22);
    le::StoreU32(&w[0], pictor::kPlaceableKey);
    le::StoreU16(&w[10], static_cast<uint16_t>(right));
    le::StoreU16(&w[12], static_cast<uint16_t>(bottom));
    le::StoreU16(&w[14], inch);
    // The checksum is the XOR of the ten words before it.
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= le::LoadU16(&w[2 * i]);
    le::StoreU16(&w[20], sum);
    const Bytes meta = {1, 0, 9, 0, 0, 3, 30, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    w.insert(w.end(), meta.begin(), meta.end());
    // A window extent record, height 0x02D0 = 720 before width 0x05A0 = 1440, and then an end
    // record. The repeats give zlib something to shrink.
    const Bytes records = {5, 0, 0, 0, 0x0C, 0x02, 0xD0, 0x02, 0xA0, 0x05, 3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; ++i) w.insert(w.end(), records.begin(), records.end());
    return w;
}

TEST(MetafileBlip, PlaceableWmfLosesItsHeaderAndTakesItsBoxAndResolution) {
    const Bytes wmf = PlaceableWmf(1440, 720, 1440);
    const Written w = WriteOne(dgblipWMF, wmf);
    EXPECT_EQ(w.U16(0), 0x216 << 4);
    EXPECT_EQ(w.U16(2), 0xF01B);
    const MetafileView v = ReadMetafile(w);
    EXPECT_EQ(v.cbSize, wmf.size() - 22);
    EXPECT_EQ((std::vector<int32_t>(v.bounds, v.bounds + 4)), (std::vector<int32_t>{0, 0, 1440, 720}));
    // 1440 units at 1440 per inch are one inch, 914400 EMU. Half a twip adds 317.5, and the
    // fraction is cut: 914717.
    EXPECT_EQ(v.size[0], 914717);
    EXPECT_EQ(v.size[1], 457517);
    EXPECT_EQ(Inflate(v.data, v.cbSize), Bytes(wmf.begin() + 22, wmf.end()));
}

TEST(MetafileBlip, PlainWmfTakesItsWindowExtentAtTheScreenResolution) {
    const Bytes placeable = PlaceableWmf(0, 0, 0);
    const Bytes plain(placeable.begin() + 22, placeable.end());  // window extent 1440 x 720
    pictor::SetScreenPixelsPerInchForTesting(120);
    const Written w = WriteOne(dgblipWMF, plain);
    // Set back right after the write, so that later tests do not run at 120.
    pictor::SetScreenPixelsPerInchForTesting(0);
    const MetafileView v = ReadMetafile(w);
    EXPECT_EQ(v.cbSize, plain.size());
    EXPECT_EQ((std::vector<int32_t>(v.bounds, v.bounds + 4)), (std::vector<int32_t>{0, 0, 1440, 720}));
    EXPECT_EQ(v.size[0], static_cast<int32_t>((1440.0 / 120 * 1440 + 0.5) / 20 * 12700));
    // Bytes that are no WMF give no header: zeros and half a twip, and every byte is kept.
    const Written junk = WriteOne(dgblipWMF, Bytes(10, 0x55));
    const MetafileView j = ReadMetafile(junk);
    EXPECT_EQ(j.cbSize, 10u);
    EXPECT_EQ(j.bounds[2], 0);
    // No extent leaves just the half twip: 0.5 / 20 x 12700 = 317.5, cut to 317.
    EXPECT_EQ(j.size[0], 317);
}

TEST(MetafileBlip, UncompressedWhenZlibGivesNothing) {
    const Bytes emf = Emf(0, 0, 10, 10, 0, 0, 100, 100, 200);
    DgioLockBuffer* bytes = nullptr;
    // The buffer is made before the failure is armed, so the allocation that fails belongs to the
    // write and not to the setup.
    ASSERT_EQ(_XCreateLBFromBuffer(&bytes, emf.data(), UINT(emf.size())), S_OK);
    _XGblFailAllocations(1);  // the compressed block cannot be had
    const Written w = WriteOne(dgblipEMF, {}, nullptr, bytes);
    _XGblFailAllocations(0);
    bytes->Release();
    const MetafileView v = ReadMetafile(w);
    // 0xFE marks data stored as it is, so cbSave equals the 200 bytes of the picture. Deflated
    // data has 0 here.
    EXPECT_EQ(v.compression, 0xFE);
    EXPECT_EQ(v.filter, 0xFE);
    EXPECT_EQ(v.cbSave, 200u);
    EXPECT_EQ(v.data, emf);
    // PICT and types 8 to 31: no header fields; the metafile kind with instance 0.
    const Written pict = WriteOne(dgblipPICT, Pattern(64));
    EXPECT_EQ(pict.U16(0), 0x542 << 4);
    EXPECT_EQ(ReadMetafile(pict).size[0], 0);
    const Written t9 = WriteOne(9, Pattern(64));
    EXPECT_EQ(t9.U16(0), 0);
    // 0xF018 + 9. Type 9 has the metafile layout, unlike type 40 above, and cbSize is still filled
    // in.
    EXPECT_EQ(t9.U16(2), 0xF021);
    EXPECT_EQ(ReadMetafile(t9).cbSize, 64u);
}

// 100 pixels at 96 per inch are 1500 twips; half a twip more gives 1500.5 / 20 x 12700 = 952817.5.
// For negative pixels the half is subtracted, and 0 counts as positive. A resolution of 72 is not
// used as given: 96 pixels still make one inch.
TEST(EmuFromPixels, HalfATwipAwayFromZeroAndTheScreenBelow96) {
    struct Case {
        double px, dpi, emu;
    } cases[] = {
        {100, 96, 952817.5}, {0, 96, 317.5}, {-100, 96, -952817.5}, {1440, 1440, 914717.5}, {96, 72, 914717.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(EmuFromPixels(c.px, PixelAxis::kHorizontal, c.dpi), c.emu) << c.px;
    pictor::SetScreenPixelsPerInchForTesting(120);
    // A resolution of 0 gives way to the screen's, so 120 pixels at 120 per inch are one inch plus
    // the half twip.
    EXPECT_DOUBLE_EQ(EmuFromPixels(120, PixelAxis::kVertical, 0), 914717.5);
    pictor::SetScreenPixelsPerInchForTesting(0);
}

}  // namespace
}  // namespace txio
