// The workbook and package decrypters run over any bytes, as a fuzz target and its replay see them. The
// input's first byte chooses: even, the rest is a workbook's "Workbook" stream (with bit 1 set, also its
// "Revision Log" and a pivot-cache stream); odd, two bytes give the size of an "EncryptionInfo" stream
// taken from what follows, and the remainder is the "EncryptedPackage" stream. The password is "pw".
#ifndef TXIO_TESTS_FUZZ_CRYPTER_DECRYPT_CHECK_H
#define TXIO_TESTS_FUZZ_CRYPTER_DECRYPT_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::cryptfuzz {

// Empty when the decrypters kept their promises over the bytes, else what broke: a success hands out a
// workbook stream of the source's size or a package of its stated size; a failure hands out nothing.
std::string CheckDecrypters(const uint8_t* bytes, size_t size);

}  // namespace txio::cryptfuzz

#endif
