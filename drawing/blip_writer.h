// The BLIP record of one picture, as the picture store container and the Data stream hold it.
//
//   bitmap (JPEG, PNG, DIB, types 0, 1 and 32 up):  header, GUID (16), tag (1), the bytes
//   metafile (EMF, WMF, PICT, types 8 to 31):       header, GUID (16), cbSize (4), rcBounds (16),
//                                                   ptSize in EMU (8), cbSave (4), compression (1),
//                                                   filter (1), the zlib-compressed or raw bytes
//
// The record type is 0xF018 + the blip type, version 0, and the instance the kind's own. A DIB loses its
// 14-byte file header, and a 32-bit uncompressed one is reduced to 24 bits per pixel.
#ifndef TXIO_DRAWING_BLIP_WRITER_H
#define TXIO_DRAWING_BLIP_WRITER_H

#include <cstdint>

#include "drawing/picture_record.h"

namespace txio {

class OfficeArtWriter;

namespace blip {
constexpr uint16_t kFirstBlipType = 0xF018;
constexpr uint32_t kBitmapPrefix = 17;    // GUID and tag
constexpr uint32_t kMetafilePrefix = 50;  // GUID and the metafile header
constexpr uint32_t kDibFileHeader = 14;
constexpr uint8_t kCompressionDeflate = 0;
constexpr uint8_t kCompressionNone = 0xFE;
constexpr uint8_t kFilterNone = 0xFE;

enum class Kind { kBitmap, kMetafile };
struct KindInfo {
    uint16_t instance;
    Kind kind;
};
KindInfo KindOf(uint32_t blipType);
}  // namespace blip

enum class PixelAxis { kHorizontal, kVertical };

// EMU of px pixels at the resolution; a resolution below 96 takes the screen's. Half a twip is added
// away from zero, so 100 pixels at 96 DPI give 952817.5.
double EmuFromPixels(double px, PixelAxis axis, double resolution);

// Writes the picture's BLIP record; returns the bytes written (8 + recLen), 0 for a picture without
// bytes or whose bytes cannot be locked. tag: the bitmap's tag byte, 0xFF when null.
uint32_t WriteBlip(OfficeArtWriter& writer, const BlipRecord& blip, const uint8_t* tag = nullptr);

}  // namespace txio

#endif
