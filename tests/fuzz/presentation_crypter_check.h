// The presentation crypter runs over any bytes, as a fuzz target and its replay see them. The input is
// the offset of the current edit (4 bytes), the size of the document stream (4 bytes), the document
// stream, then the pictures stream. The encryption must succeed or refuse leaving every stream as it
// was, and the decryption of the input and of what the encryption made must end with one of its codes,
// handing out a storage exactly when it says so.
#ifndef TXIO_TESTS_FUZZ_PRESENTATION_CRYPTER_CHECK_H
#define TXIO_TESTS_FUZZ_PRESENTATION_CRYPTER_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::cryptfuzz {

// Empty when the crypter kept its promises over the bytes, else what broke.
std::string CheckPresentationCrypter(const uint8_t* bytes, size_t size);

}  // namespace txio::cryptfuzz

#endif
