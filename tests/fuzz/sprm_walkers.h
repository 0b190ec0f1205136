// The walkers of property-modifier lists run over any bytes, as a fuzz target and its replay see them: the
// sprm iterator, the page writer's cut of a long character list and its reordering of list levels, and the
// section writer's orientation rewrite. Each must stay inside the list and keep its own promises.
#ifndef TXIO_TESTS_FUZZ_SPRM_WALKERS_H
#define TXIO_TESTS_FUZZ_SPRM_WALKERS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace txio::sprmfuzz {

// Runs every walker over the bytes; empty when each kept its promises, else what broke.
std::string CheckWalkers(const uint8_t* bytes, size_t size);

}  // namespace txio::sprmfuzz

#endif
