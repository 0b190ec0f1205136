/*
 * Checks a plex's length before WritePlc opens its FIB entry, and writes plexes that consist of
 * CPs alone.
 */
#include "streams/plc_writer.h"

#include <stdexcept>

#include "streams/ufx_exception.h"
#include "txioapi/txio_types.h"

namespace txio {

namespace {
constexpr uint64_t kMaxStructureLength = 0x7FFFFFFF;
constexpr uint32_t kCpSize = 4;
}  // namespace

// Ten records of 12 bytes take 11 * 4 + 10 * 12 = 164 bytes.
void RequirePlcWithinLimits(size_t entries, uint32_t cbData) {
    const uint64_t n = entries;
    // Counted in 64 bits: no count of entries wraps the length.
    if (n >= kMaxStructureLength || (n + 1) * kCpSize + n * cbData > kMaxStructureLength)
        throw UfxException(TXIO_E_LIMIT);
}

void RaisePlcRecordSize() { throw std::logic_error("plex record of the wrong size"); }

void WritePlcOfCps(TableStreamWriter& table, int32_t id, const std::vector<uint32_t>& cps) {
    // For an empty vector, size() - 1 would wrap; a single CP gives a plex of zero entries.
    if (cps.empty()) return;
    WritePlc(
        table, id, cps.size() - 1, 0, [&](size_t i) { return cps[i]; }, [](size_t, PlcRecord&) {});
}

}  // namespace txio
