// The property-set stream parser over any bytes, as the fuzz target and its replay see them: it reads only
// the bytes it is given, and what it accepts serializes to a stream that parses back to the same sets.
#ifndef TXIO_TESTS_FUZZ_PROPERTY_SET_CHECKS_H
#define TXIO_TESTS_FUZZ_PROPERTY_SET_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::propsetfuzz {

// Empty when every promise held, else what broke.
std::string CheckPropertySetParser(const uint8_t* bytes, size_t size);

}  // namespace txio::propsetfuzz

#endif
