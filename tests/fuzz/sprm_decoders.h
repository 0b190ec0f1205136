// The property decoders run over any bytes, as a fuzz target and its replay see them: the character,
// paragraph and section decoders with and without a base record, a paragraph list whose list level holds
// the same bytes, the table row and position parsers, the table scan over paragraphs that carry the bytes,
// and the read-only views over the results. Each must stay inside the list and inside its
// record, and decode the same bytes to the same record.
#ifndef TXIO_TESTS_FUZZ_SPRM_DECODERS_H
#define TXIO_TESTS_FUZZ_SPRM_DECODERS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::sprmfuzz {

// Runs every decoder over the bytes; empty when each kept its promises, else what broke.
std::string CheckDecoders(const uint8_t* bytes, size_t size);

}  // namespace txio::sprmfuzz

#endif
