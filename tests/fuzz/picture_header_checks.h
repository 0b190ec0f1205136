// The picture record writer over any bytes, as the fuzz target and its replay see them: the first byte
// chooses the picture kind (DIB, EMF, WMF or PNG), the rest are the picture's bytes. The writer reads the
// headers of bitmaps and metafiles from those bytes and must stay within them.
#ifndef TXIO_TESTS_FUZZ_PICTURE_HEADER_CHECKS_H
#define TXIO_TESTS_FUZZ_PICTURE_HEADER_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::picturefuzz {

// Writes the BLIP record of the picture and reads it back: its length adds up, a bitmap holds the bytes
// (a DIB without its file header, or reduced to 24 bits within them), a metafile's data inflate to the
// bytes it kept. Empty when every promise held, else what broke.
std::string CheckPictureRecord(const uint8_t* bytes, size_t size);

}  // namespace txio::picturefuzz

#endif
