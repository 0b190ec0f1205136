#include "drawing/blip_writer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "drawing/office_art_writer.h"
#include "platform/binary/byte_order.h"
#include "platform/pictor/pictor.h"
#include "platform/ufx/qs_read_stream.h"
#include "platform/ufx/ufx12.h"

namespace txio {

namespace blip {

KindInfo KindOf(uint32_t blipType) {
    switch (blipType) {
        case dgblipERROR:
        case dgblipUNKNOWN: return {0, Kind::kBitmap};
        case dgblipEMF: return {0x3D4, Kind::kMetafile};
        case dgblipWMF: return {0x216, Kind::kMetafile};
        case dgblipPICT: return {0x542, Kind::kMetafile};
        case dgblipJPEG: return {0x46A, Kind::kBitmap};
        case dgblipPNG: return {0x6E0, Kind::kBitmap};
        case dgblipDIB: return {0x7A8, Kind::kBitmap};
        default: return blipType < 32 ? KindInfo{0, Kind::kMetafile} : KindInfo{0x800, Kind::kBitmap};
    }
}

}  // namespace blip

using namespace blip;

double EmuFromPixels(double px, PixelAxis axis, double resolution) {
    double dpi = resolution;
    if (dpi < 96) {
        HDC dc = GetDC(nullptr);
        dpi = GetDeviceCaps(dc, axis == PixelAxis::kHorizontal ? LOGPIXELSX : LOGPIXELSY);
        ReleaseDC(nullptr, dc);
    }
    double twips = px / dpi * 72 * 20;
    twips += px >= 0 ? 0.5 : -0.5;
    return twips / 20 * 12700;
}

namespace {

// The bytes of a picture for its BLIP: a DIB without its file header, reduced to 24 bits when it has
// 32 uncompressed ones. The reduced copy, when made, is owned by reduced. The picture's own bytes are
// only read: the store keeps them as they were given, and a host may hold them through a lock buffer.
struct BitmapBytes {
    const uint8_t* data;
    uint32_t size;
    std::unique_ptr<uint8_t[]> reduced;
};

constexpr uint32_t kInfoHeaderEnd = 54;  // file header and BITMAPINFOHEADER

// The copy of a 32-bit BI_RGB bitmap at 24 bits per pixel, or false when the file's fields do not
// describe a bottom-up bitmap that lies within its n bytes (it is then written unreduced).
bool ReduceTo24Bits(const uint8_t* file, uint32_t n, BitmapBytes& out, bool& noMemory) {
    const uint32_t offBits = le::LoadU32(file + 10);
    const int32_t width = static_cast<int32_t>(le::LoadU32(file + 18));
    const int32_t height = static_cast<int32_t>(le::LoadU32(file + 22));
    if (offBits > n || width <= 0 || height <= 0) return false;
    const uint64_t sourceRow = uint64_t(width) * 4;
    if (uint64_t(height) > (n - offBits) / sourceRow) return false;  // the rows lie within the bytes
    const uint64_t header = offBits - kDibFileHeader;
    const uint64_t stride = (uint64_t(width) + 1) * 3 / 4 * 4;
    const uint64_t size = header + stride * uint64_t(height);
    uint8_t* copy = new (std::nothrow) uint8_t[size];
    if (copy == nullptr) {
        noMemory = true;
        return false;
    }
    std::memcpy(copy, file + kDibFileHeader, header);
    const uint8_t* src = file + offBits;
    for (int32_t y = 0; y < height; ++y, src += sourceRow) {
        uint8_t* dst = copy + header + stride * uint64_t(y);
        std::memset(dst, 0, stride);
        for (int32_t x = 0; x < width; ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
    le::StoreU16(copy + 14, 24);                                                // biBitCount
    le::StoreU32(copy + 20, static_cast<uint32_t>(stride * uint64_t(height)));  // biSizeImage
    out.reduced.reset(copy);
    out.data = copy;
    out.size = static_cast<uint32_t>(size);
    return true;
}

// False only when the reduced copy could not be allocated.
bool PrepareBitmap(uint32_t blipType, const uint8_t* bytes, uint32_t n, BitmapBytes& out) {
    out.data = bytes;
    out.size = n;
    if (blipType != dgblipDIB || n <= kDibFileHeader || le::LoadU16(bytes) != 0x4D42) return true;
    if (le::LoadU32(bytes + 10) < kInfoHeaderEnd) return true;
    // The file header, with its bfSize, is not written: an overlong bfSize needs no correction.
    out.data = bytes + kDibFileHeader;
    out.size = n - kDibFileHeader;
    // The info header's fields are read only when the bytes hold it.
    if (n < kInfoHeaderEnd || le::LoadU16(bytes + 28) != 32 || le::LoadU32(bytes + 30) != 0) return true;
    bool noMemory = false;
    ReduceTo24Bits(bytes, n, out, noMemory);
    return !noMemory;
}

void StoreGuid(uint8_t* p, const GUID& guid) {
    le::StoreU32(p, guid.Data1);
    le::StoreU16(p + 4, guid.Data2);
    le::StoreU16(p + 6, guid.Data3);
    std::memcpy(p + 8, guid.Data4, 8);
}

uint32_t WriteBitmapBlip(OfficeArtWriter& writer, const BlipRecord& blip, KindInfo info, const uint8_t* bytes,
                         uint32_t n, const uint8_t* tag) {
    BitmapBytes bitmap{};
    if (!PrepareBitmap(blip.blipType, bytes, n, bitmap)) return 0;
    const uint32_t recLen = bitmap.size + kBitmapPrefix;
    writer.WriteRecordHeader(static_cast<uint16_t>(kFirstBlipType + blip.blipType), recLen, info.instance, 0);
    uint8_t prefix[kBitmapPrefix];
    StoreGuid(prefix, blip.guid);
    prefix[16] = tag != nullptr ? *tag : 0xFF;
    writer.WriteBytes(prefix, kBitmapPrefix);
    writer.WriteBytes(bitmap.data, bitmap.size);
    return office_art::kHeaderSize + recLen;
}

struct MetafileFields {
    int32_t bounds[4] = {};
    int32_t size[2] = {};
};

// An EMF's rclBounds, and its rclFrame (hundredths of a millimetre) in EMU; zeros when the bytes are too
// few to hold them.
void ReadEmfHeader(const uint8_t* bytes, uint32_t n, MetafileFields& f) {
    if (n < 40) return;
    for (int i = 0; i < 4; ++i) f.bounds[i] = static_cast<int32_t>(le::LoadU32(bytes + 8 + 4 * i));
    auto at = [bytes](uint32_t offset) { return int64_t(static_cast<int32_t>(le::LoadU32(bytes + offset))); };
    f.size[0] = static_cast<int32_t>((at(32) - at(24)) * 360);
    f.size[1] = static_cast<int32_t>((at(36) - at(28)) * 360);
}

int32_t TruncateToInt32(double value) {
    if (!(value > -2147483648.0)) return INT32_MIN;  // also NaN
    if (!(value < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

// A WMF's box and size from the graphics wrapper; a placeable one's 22-byte header is skipped.
void ReadWmfHeader(const uint8_t* bytes, uint32_t n, MetafileFields& f, uint32_t& skip) {
    ufx::QSReadStream stream(bytes, n);
    pictor::KMetafile metafile(&stream);
    pictor::MetafileHeader header{};
    metafile.GetMetafileHeader(&header);
    if (header.Type == pictor::kMetafileTypeWmfPlaceable) skip = pictor::kPlaceableHeaderSize;
    f.bounds[0] = header.X;
    f.bounds[1] = header.Y;
    f.bounds[2] = static_cast<int32_t>(int64_t(header.X) + header.Width);
    f.bounds[3] = static_cast<int32_t>(int64_t(header.Y) + header.Height);
    f.size[0] = TruncateToInt32(
        EmuFromPixels(header.Width, PixelAxis::kHorizontal, metafile.GetHorizontalResolution()));
    f.size[1] = TruncateToInt32(EmuFromPixels(header.Height, PixelAxis::kVertical, metafile.GetVerticalResolution()));
}

uint32_t WriteMetafileBlip(OfficeArtWriter& writer, const BlipRecord& blip, KindInfo info, const uint8_t* bytes,
                           uint32_t n) {
    MetafileFields fields;
    uint32_t skip = 0;
    if (blip.blipType == dgblipEMF)
        ReadEmfHeader(bytes, n, fields);
    else if (blip.blipType == dgblipWMF)
        ReadWmfHeader(bytes, n, fields, skip);
    const uint8_t* data = bytes + skip;
    const uint32_t size = n - skip;

    HGLOBAL packed = nullptr;
    _XZlibCompress(data, size, &packed);
    const uint8_t* stored = data;
    uint32_t saved = size;
    if (packed != nullptr) {
        saved = static_cast<uint32_t>(_XGblSize(packed));
        stored = static_cast<const uint8_t*>(_XGblLock(packed));
    }
    uint8_t prefix[kMetafilePrefix] = {};
    StoreGuid(prefix, blip.guid);
    le::StoreU32(prefix + 16, size);
    for (int i = 0; i < 4; ++i) le::StoreU32(prefix + 20 + 4 * i, static_cast<uint32_t>(fields.bounds[i]));
    le::StoreU32(prefix + 36, static_cast<uint32_t>(fields.size[0]));
    le::StoreU32(prefix + 40, static_cast<uint32_t>(fields.size[1]));
    le::StoreU32(prefix + 44, saved);
    prefix[48] = packed != nullptr ? kCompressionDeflate : kCompressionNone;
    prefix[49] = kFilterNone;
    const uint32_t recLen = saved + kMetafilePrefix;
    struct Release {
        HGLOBAL block;
        ~Release() {
            if (block != nullptr) {
                _XGblUnlock(block);
                _XGblFree(block);
            }
        }
    } release{packed};  // also when a write raises
    writer.WriteRecordHeader(static_cast<uint16_t>(kFirstBlipType + blip.blipType), recLen, info.instance, 0);
    writer.WriteBytes(prefix, kMetafilePrefix);
    writer.WriteBytes(stored, saved);
    return office_art::kHeaderSize + recLen;
}

}  // namespace

uint32_t WriteBlip(OfficeArtWriter& writer, const BlipRecord& blip, const uint8_t* tag) {
    if (blip.data == nullptr) return 0;
    const KindInfo info = KindOf(blip.blipType);
    void* locked = nullptr;
    UINT n = 0;
    // A buffer that cannot be locked writes nothing.
    if (FAILED(blip.data->Lock(&locked, &n)) || (locked == nullptr && n != 0)) return 0;
    struct Unlock {
        DgioLockBuffer* buffer;
        ~Unlock() { buffer->Unlock(); }
    } unlock{blip.data};
    const uint8_t* bytes = static_cast<const uint8_t*>(locked);
    if (info.kind == Kind::kBitmap) return WriteBitmapBlip(writer, blip, info, bytes, n, tag);
    return WriteMetafileBlip(writer, blip, info, bytes, n);
}

}  // namespace txio
