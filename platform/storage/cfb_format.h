// Constants of the compound-file format and little-endian field access.
#ifndef TXIO_PLATFORM_STORAGE_CFB_FORMAT_H
#define TXIO_PLATFORM_STORAGE_CFB_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "platform/binary/byte_order.h"

namespace txio::cfb {

// Gives the reader and the writer one shared description of the header, the sector tables and the
// directory entries. The offsets are added to a pointer to the header or to one entry, and
// multi-byte fields there are loaded and stored as little-endian. Sector numbers start after the
// header's sector, so sector s begins at byte (s + 1) << shift.
inline constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Special sector numbers.
inline constexpr uint32_t kMaxRegularSector = 0xFFFFFFFAu;
inline constexpr uint32_t kDifatSector = 0xFFFFFFFCu;
inline constexpr uint32_t kFatSector = 0xFFFFFFFDu;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
inline constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
// Equals kFreeSector, but stands in directory links, where it means no sibling or child.
inline constexpr uint32_t kNoStream = 0xFFFFFFFFu;

inline constexpr uint32_t kHeaderSize = 512;
inline constexpr uint32_t kWriteSectorShift = 9;  // files are written as version 3
inline constexpr uint32_t kWriteSectorSize = 512;
inline constexpr uint32_t kMiniSectorShift = 6;
inline constexpr uint32_t kMiniSectorSize = 64;
// A 4095-byte stream takes 64 mini sectors; one of 4096 bytes takes eight 512-byte sectors through
// the FAT.
inline constexpr uint32_t kMiniStreamCutoff = 4096;
inline constexpr uint32_t kDirEntrySize = 128;
// Fills the header exactly: 0x4C + 109 * 4 = 512.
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
// Counts bytes including the terminating zero: a name of 3 units stores 8, the longest 64.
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
// A mini sector number for a nonempty stream below the cutoff; the root's entry locates the mini
// stream itself.
inline constexpr size_t kDirStartSector = 0x74;
inline constexpr size_t kDirSize = 0x78;

inline constexpr uint8_t kEntryEmpty = 0;
inline constexpr uint8_t kEntryStorage = 1;
inline constexpr uint8_t kEntryStream = 2;
inline constexpr uint8_t kEntryRoot = 5;
inline constexpr uint8_t kColorRed = 0;
inline constexpr uint8_t kColorBlack = 1;

}  // namespace txio::cfb

#endif
