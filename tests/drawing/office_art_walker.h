// A reader of OfficeArt record trees for the tests, kept apart from the writer's code: it lists every
// record with its depth and fails the test where a container's records do not fill it exactly or a
// record runs past its parent.
#ifndef TXIO_TESTS_DRAWING_OFFICE_ART_WALKER_H
#define TXIO_TESTS_DRAWING_OFFICE_ART_WALKER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace txio {
namespace testing {

struct ArtRecord {
    int depth;
    uint16_t version;
    uint16_t instance;
    uint16_t type;
    size_t offset;  // of the header
    uint32_t length;
    size_t payload() const { return offset + 8; }
};

inline uint32_t ArtU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline uint16_t ArtU16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

inline void WalkArtLevel(const std::vector<uint8_t>& b, size_t at, size_t end, int depth, std::vector<ArtRecord>& out) {
    while (at < end) {
        if (end - at < 8) {
            ADD_FAILURE() << "a record header at " << at << " runs past its parent's end " << end;
            return;
        }
        const uint16_t word = ArtU16(b, at);
        ArtRecord r{depth, uint16_t(word & 0xF), uint16_t(word >> 4), ArtU16(b, at + 2), at, ArtU32(b, at + 4)};
        if (r.length > end - at - 8) {
            ADD_FAILURE() << "record 0x" << std::hex << r.type << " at " << std::dec << at << " of length " << r.length
                          << " runs past its parent's end " << end;
            return;
        }
        out.push_back(r);
        if (r.version == 0xF) WalkArtLevel(b, r.payload(), r.payload() + r.length, depth + 1, out);
        at = r.payload() + r.length;
    }
}

// The records of bytes [begin, end), in file order.
inline std::vector<ArtRecord> WalkOfficeArt(const std::vector<uint8_t>& b, size_t begin, size_t end) {
    std::vector<ArtRecord> out;
    WalkArtLevel(b, begin, end, 0, out);
    return out;
}

}  // namespace testing
}  // namespace txio

#endif
