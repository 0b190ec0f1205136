// The readers of encryption headers and of the encrypted summary stream run over any bytes, as a fuzz
// target and its replay see them: the password check and the structural skip must fail cleanly or report
// a size within the input, and the summary reader must fail cleanly or recreate what fits.
#ifndef TXIO_TESTS_FUZZ_ENCRYPTION_HEADER_CHECK_H
#define TXIO_TESTS_FUZZ_ENCRYPTION_HEADER_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::cryptfuzz {

// Empty when both readers kept their promises over the bytes, else what broke.
std::string CheckHeaderReaders(const uint8_t* bytes, size_t size);

}  // namespace txio::cryptfuzz

#endif
