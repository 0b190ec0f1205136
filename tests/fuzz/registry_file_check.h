// The registry's file reader over any bytes, as a fuzz target and its replay see them: a file it cannot
// parse is refused and left as it was; a file it reads is rewritten, with a new key, into one it reads
// again with the same keys.
#ifndef TXIO_TESTS_FUZZ_REGISTRY_FILE_CHECK_H
#define TXIO_TESTS_FUZZ_REGISTRY_FILE_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::registryfuzz {

// Empty when the registry kept its promises over the bytes as its file, else what broke.
std::string CheckRegistryFile(const uint8_t* bytes, size_t size);

}  // namespace txio::registryfuzz

#endif
