/*
 * Turns a stream holding a WMF into an image that is no more than a filled-in metafile header,
 * then answers queries from that header. Creation reads the stream into a vector, tries the
 * placeable layout and then the plain one, and fills in the box, the resolution and a copy of the
 * METAHEADER. The flat calls report failure through status codes, and KImage records those
 * failures for its callers. A plain WMF carries no resolution, so it takes the screen's, which the
 * device functions at the end read from one shared atomic.
 */
#include "platform/pictor/pictor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "platform/binary/byte_order.h"

namespace pictor {

namespace le = txio::le;

// The stream's bytes are dropped after creation, so copying this struct is a complete clone and
// two images share nothing.
struct GpImage {
    MetafileHeader header;
};

namespace {

constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint32_t kMaxStreamBytes = 0x7FFFFFFFu;

std::atomic<int> screenPixelsPerInch{96};

// The stream's bytes from its current position, at most its announced size.
bool ReadAll(IStream* stream, std::vector<uint8_t>& bytes) {
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    // Checked before the allocation, and low enough that the later cast to ULONG loses nothing.
    if (stat.cbSize.QuadPart > kMaxStreamBytes) return false;
    try {
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    } catch (const std::bad_alloc&) {
        return false;
    }
    ULONG read = 0;
    if (!bytes.empty() && FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) return false;
    // Stat gives the whole size but Read starts at the current position: a 100-byte stream
    // standing at 40 yields 60 bytes, and the vector shrinks to match.
    bytes.resize(std::min<size_t>(read, bytes.size()));
    return true;
}

// A METAHEADER at p (kMetaHeaderSize bytes available): type 1 or 2, 9 words of header, version 1 or 3.
bool IsMetaHeader(const uint8_t* p) {
    const uint16_t type = le::LoadU16(p);
    const uint16_t version = le::LoadU16(p + 4);
    return (type == 1 || type == 2) && le::LoadU16(p + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

// A plain WMF's box: the window origin and extent its records set first, within the bytes; else 0.
void ScanWindow(const uint8_t* p, size_t n, MetafileHeader& h) {
    bool haveOrg = false;
    bool haveExt = false;
    size_t at = kMetaHeaderSize;
    // A record starts with a 32-bit length in words and a 16-bit function, so 6 bytes must remain
    // before either is read.
    while (at + 6 <= n && !(haveOrg && haveExt)) {
        // Held in 64 bits so that doubling it below cannot wrap.
        const uint64_t words = le::LoadU32(p + at);
        const uint16_t function = le::LoadU16(p + at + 4);
        if (words < 3 || function == 0) break;  // malformed, or the end-of-file record
        // Five words are the 6 bytes of record head plus two 16-bit parameters, of which y comes
        // first.
        if ((function == kSetWindowOrg || function == kSetWindowExt) && words >= 5 && at + 10 <= n) {
            const int16_t y = static_cast<int16_t>(le::LoadU16(p + at + 6));
            const int16_t x = static_cast<int16_t>(le::LoadU16(p + at + 8));
            if (function == kSetWindowOrg && !haveOrg) {
                h.X = x;
                h.Y = y;
                haveOrg = true;
            } else if (function == kSetWindowExt && !haveExt) {
                // An extent may be negative, so its magnitude is kept. The negation is done in
                // int, so -32768 gives 32768.
                h.Width = x < 0 ? -x : x;
                h.Height = y < 0 ? -y : y;
                haveExt = true;
            }
        }
        // Compared with the bytes left rather than added to the position. As a record has at least
        // 3 words, each step moves on by 6 bytes or more and the loop ends.
        if (words * 2 > n - at) break;
        at += static_cast<size_t>(words * 2);
    }
}

// Size is what the header claims, not what was read: 50 words become 100 bytes.
void CopyMetaHeader(const uint8_t* p, MetafileHeader& h) {
    std::memcpy(h.Header, p, kMetaHeaderSize);
    h.Version = le::LoadU16(p + 4);
    h.Size = static_cast<uint32_t>(static_cast<uint64_t>(le::LoadU32(p + 6)) * 2);
}

}  // namespace

GpStatus KGpCreateMetafileFromStream(IStream* stream, GpImage** image) {
    if (image == nullptr) return kInvalidParameter;
    *image = nullptr;
    if (stream == nullptr) return kInvalidParameter;
    std::vector<uint8_t> bytes;
    if (!ReadAll(stream, bytes)) return kGenericError;
    const uint8_t* p = bytes.data();
    const size_t n = bytes.size();
    MetafileHeader h{};
    // The length test must come first, as the loads need 40 bytes. A matching key with a bad
    // METAHEADER falls through to the plain test, which fails on the key's low word.
    if (n >= kPlaceableHeaderSize + kMetaHeaderSize && le::LoadU32(p) == kPlaceableKey &&
        IsMetaHeader(p + kPlaceableHeaderSize)) {
        // Sign-extended to 32 bits so that the subtraction below cannot overflow: -32768 to 32767
        // is a width of 65535.
        const int32_t left = static_cast<int16_t>(le::LoadU16(p + 6));
        const int32_t top = static_cast<int16_t>(le::LoadU16(p + 8));
        const int32_t right = static_cast<int16_t>(le::LoadU16(p + 10));
        const int32_t bottom = static_cast<int16_t>(le::LoadU16(p + 12));
        const uint16_t inch = le::LoadU16(p + 14);
        h.Type = kMetafileTypeWmfPlaceable;
        // The corners may come in either order: left 100 and right 20 give X 20 and Width 80.
        h.X = std::min(left, right);
        h.Y = std::min(top, bottom);
        h.Width = std::max(left, right) - h.X;
        h.Height = std::max(top, bottom) - h.Y;
        h.DpiX = h.DpiY = inch != 0 ? inch : 1440.0f;
        CopyMetaHeader(p + kPlaceableHeaderSize, h);
    } else if (n >= kMetaHeaderSize && IsMetaHeader(p)) {
        h.Type = kMetafileTypeWmf;
        // Without window records the box keeps the zeros h was initialised with.
        ScanWindow(p, n, h);
        h.DpiX = static_cast<float>(GetDeviceCaps(nullptr, LOGPIXELSX));
        h.DpiY = static_cast<float>(GetDeviceCaps(nullptr, LOGPIXELSY));
        CopyMetaHeader(p, h);
    } else {
        return kUnknownImageFormat;
    }
    h.LogicalDpiX = static_cast<int32_t>(h.DpiX);
    h.LogicalDpiY = static_cast<int32_t>(h.DpiY);
    auto* made = new (std::nothrow) GpImage{h};
    if (made == nullptr) return kOutOfMemory;
    *image = made;
    return kOk;
}

GpStatus KGpGetMetafileHeaderFromMetafile(GpImage* image, MetafileHeader* header) {
    if (image == nullptr || header == nullptr) return kInvalidParameter;
    *header = image->header;
    return kOk;
}

GpStatus KGpGetImageHorizontalResolution(GpImage* image, float* resolution) {
    if (image == nullptr || resolution == nullptr) return kInvalidParameter;
    *resolution = image->header.DpiX;
    return kOk;
}

GpStatus KGpGetImageVerticalResolution(GpImage* image, float* resolution) {
    if (image == nullptr || resolution == nullptr) return kInvalidParameter;
    *resolution = image->header.DpiY;
    return kOk;
}

GpStatus KGpCloneImage(GpImage* image, GpImage** clone) {
    if (clone == nullptr) return kInvalidParameter;
    *clone = nullptr;
    if (image == nullptr) return kInvalidParameter;
    *clone = new (std::nothrow) GpImage{image->header};
    return *clone != nullptr ? kOk : kOutOfMemory;
}

// Null is answered with a status, which lets the KImage destructor pass on the null handle of a
// failed creation.
GpStatus KGpDisposeImage(GpImage* image) {
    if (image == nullptr) return kInvalidParameter;
    delete image;
    return kOk;
}

float KImage::GetHorizontalResolution() {
    float value = 0.0f;
    if (Keep(KGpGetImageHorizontalResolution(image_, &value)) != kOk) return 0.0f;
    return value;
}

float KImage::GetVerticalResolution() {
    float value = 0.0f;
    if (Keep(KGpGetImageVerticalResolution(image_, &value)) != kOk) return 0.0f;
    return value;
}

// A failed copy still returns an object, with a null handle and the failure in lastStatus(), so
// callers must check that.
KImage* KImage::Clone() {
    GpImage* copy = nullptr;
    const GpStatus status = KGpCloneImage(image_, &copy);
    return new KImage(copy, status);
}

void SetScreenPixelsPerInchForTesting(int pixelsPerInch) {
    screenPixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
}

}  // namespace pictor

namespace {
// The one screen there is; its device context is this address.
char screenDc;
}  // namespace

HDC GetDC(HWND) { return &screenDc; }

// The device context is ignored, which is why creation can pass null.
int GetDeviceCaps(HDC, int index) {
    return (index == LOGPIXELSX || index == LOGPIXELSY) ? pictor::screenPixelsPerInch.load() : 0;
}

int ReleaseDC(HWND, HDC dc) { return dc == &screenDc ? 1 : 0; }
