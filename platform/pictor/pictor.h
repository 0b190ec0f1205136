// pictor: the graphics wrapper's metafile calls and the screen's device capabilities.
//
// Only what the picture records ask of a graphics library: a metafile built from a stream, its header,
// its resolution, a copy and its disposal, with the status codes of the flat graphics API. Metafiles are
// recognised from their headers alone (nothing is rendered or decoded), and every read is bounded by
// the bytes the stream really holds. Linux has no screen: the device capabilities answer 96 pixels per
// inch (never 0), which tests may change.
#ifndef TXIO_PLATFORM_PICTOR_PICTOR_H
#define TXIO_PLATFORM_PICTOR_PICTOR_H

#include <cstdint>

#include "txioapi/win/storage.h"
#include "txioapi/win/types.h"

namespace pictor {

using GpStatus = int;
constexpr GpStatus kOk = 0;
constexpr GpStatus kGenericError = 1;
constexpr GpStatus kInvalidParameter = 2;
constexpr GpStatus kOutOfMemory = 3;
constexpr GpStatus kUnknownImageFormat = 13;

// Metafile types of MetafileHeader::Type.
constexpr int32_t kMetafileTypeWmf = 1;
constexpr int32_t kMetafileTypeWmfPlaceable = 2;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint32_t kPlaceableHeaderSize = 22;
constexpr uint32_t kMetaHeaderSize = 18;  // METAHEADER: type, header size in words, version, size, ...

// The 140-byte metafile header of the flat API. For a WMF the union holds the METAHEADER's 18 bytes.
struct MetafileHeader {
    int32_t Type;
    uint32_t Size;  // bytes of the metafile (METAHEADER size in words, times 2)
    uint32_t Version;
    uint32_t EmfPlusFlags;
    float DpiX;
    float DpiY;
    int32_t X;
    int32_t Y;
    int32_t Width;
    int32_t Height;
    uint8_t Header[88];
    int32_t EmfPlusHeaderSize;
    int32_t LogicalDpiX;
    int32_t LogicalDpiY;
};
static_assert(sizeof(MetafileHeader) == 140, "the flat API's metafile header is 140 bytes");

struct GpImage;

// A WMF read from the stream's current position: a placeable one (22-byte header then a METAHEADER) or
// a plain one. Anything else: kUnknownImageFormat and a null handle.
GpStatus KGpCreateMetafileFromStream(IStream* stream, GpImage** image);
GpStatus KGpGetMetafileHeaderFromMetafile(GpImage* image, MetafileHeader* header);
GpStatus KGpGetImageHorizontalResolution(GpImage* image, float* resolution);
GpStatus KGpGetImageVerticalResolution(GpImage* image, float* resolution);
GpStatus KGpCloneImage(GpImage* image, GpImage** clone);
GpStatus KGpDisposeImage(GpImage* image);

// An image handle and the status of the last call that failed.
class KImage {
public:
    KImage() = default;
    KImage(GpImage* image, GpStatus status) : image_(image), status_(status) {}
    virtual ~KImage() { KGpDisposeImage(image_); }
    KImage(const KImage&) = delete;
    KImage& operator=(const KImage&) = delete;

    GpStatus GetMetafileHeader(MetafileHeader* header) {
        return Keep(KGpGetMetafileHeaderFromMetafile(image_, header));
    }
    // 0.0 when the call fails.
    float GetHorizontalResolution();
    float GetVerticalResolution();
    // A new image with a copy of the handle and the status of the copy; the caller deletes it.
    virtual KImage* Clone();

    GpImage* handle() const { return image_; }
    GpStatus lastStatus() const { return status_; }

protected:
    GpStatus Keep(GpStatus status) {
        if (status != kOk) status_ = status;
        return status;
    }
    GpImage* image_ = nullptr;
    GpStatus status_ = kOk;
};

// A metafile built from a stream; the handle is null when that failed.
class KMetafile : public KImage {
public:
    explicit KMetafile(IStream* stream) { Keep(KGpCreateMetafileFromStream(stream, &image_)); }
};

}  // namespace pictor

// The screen's device context and capabilities.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
HDC GetDC(HWND window);
int GetDeviceCaps(HDC dc, int index);
int ReleaseDC(HWND window, HDC dc);

namespace pictor {
// Test hook: the pixels per inch the screen answers on both axes; 0 or less restores 96.
void SetScreenPixelsPerInchForTesting(int pixelsPerInch);
}  // namespace pictor

#endif
