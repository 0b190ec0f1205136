// Constants of the compound-file format and little-endian field access.
#ifndef TXIO_PLATFORM_STORAGE_CFB_FORMAT_H
#define TXIO_PLATFORM_STORAGE_CFB_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace txio::cfb {

inline constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Special sector numbers.
inline constexpr uint32_t kMaxRegularSector = 0xFFFFFFFAu;
inline constexpr uint32_t kDifatSector = 0xFFFFFFFCu;
inline constexpr uint32_t kFatSector = 0xFFFFFFFDu;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
inline constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
inline constexpr uint32_t kNoStream = 0xFFFFFFFFu;

inline constexpr uint32_t kHeaderSize = 512;
inline constexpr uint32_t kWriteSectorShift = 9;  // files are written as version 3
inline constexpr uint32_t kWriteSectorSize = 512;
inline constexpr uint32_t kMiniSectorShift = 6;
inline constexpr uint32_t kMiniSectorSize = 64;
inline constexpr uint32_t kMiniStreamCutoff = 4096;
inline constexpr uint32_t kDirEntrySize = 128;
inline constexpr uint32_t kHeaderDifatCount = 109;
inline constexpr size_t kMaxNameUnits = 31;

// Header field offsets.
inline constexpr size_t kHdrMinorVersion = 0x18;
inline constexpr size_t kHdrMajorVersion = 0x1A;
inline constexpr size_t kHdrByteOrder = 0x1C;
inline constexpr size_t kHdrSectorShift = 0x1E;
inline constexpr size_t kHdrMiniSectorShift = 0x20;
inline constexpr size_t kHdrDirSectorCount = 0x28;
inline constexpr size_t kHdrFatSectorCount = 0x2C;
inline constexpr size_t kHdrFirstDirSector = 0x30;
inline constexpr size_t kHdrTransaction = 0x34;
inline constexpr size_t kHdrMiniCutoff = 0x38;
inline constexpr size_t kHdrFirstMiniFat = 0x3C;
inline constexpr size_t kHdrMiniFatCount = 0x40;
inline constexpr size_t kHdrFirstDifat = 0x44;
inline constexpr size_t kHdrDifatCount = 0x48;
inline constexpr size_t kHdrDifat = 0x4C;

// Directory entry field offsets.
inline constexpr size_t kDirName = 0x00;
inline constexpr size_t kDirNameLength = 0x40;
inline constexpr size_t kDirType = 0x42;
inline constexpr size_t kDirColor = 0x43;
inline constexpr size_t kDirLeft = 0x44;
inline constexpr size_t kDirRight = 0x48;
inline constexpr size_t kDirChild = 0x4C;
inline constexpr size_t kDirClsid = 0x50;
inline constexpr size_t kDirStateBits = 0x60;
inline constexpr size_t kDirCreationTime = 0x64;
inline constexpr size_t kDirModifiedTime = 0x6C;
inline constexpr size_t kDirStartSector = 0x74;
inline constexpr size_t kDirSize = 0x78;

inline constexpr uint8_t kEntryEmpty = 0;
inline constexpr uint8_t kEntryStorage = 1;
inline constexpr uint8_t kEntryStream = 2;
inline constexpr uint8_t kEntryRoot = 5;
inline constexpr uint8_t kColorRed = 0;
inline constexpr uint8_t kColorBlack = 1;

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
    Put32(p, static_cast<uint32_t>(v));
    Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace txio::cfb

#endif
