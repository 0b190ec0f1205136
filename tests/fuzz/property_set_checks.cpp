/*
 * Parses the input, checks the decoded values, then serializes and parses once more. Refused input
 * ends the check without a finding. The two serialized forms are compared with each other and not
 * with the input, which may lay out the same sets differently.
 */
#include "tests/fuzz/property_set_checks.h"

#include <memory>
#include <vector>

#include "platform/storage/property_set_format.h"

namespace txio::propsetfuzz {

namespace {

using storage::PropertySetStream;

// Parses a copy of exactly the bytes, so that a read past the end reaches no other memory.
bool ParseCopy(const uint8_t* bytes, size_t size, PropertySetStream* out) {
    // An empty input still gets one byte, while the parser is told the size is 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    for (size_t i = 0; i < size; ++i) copy[i] = bytes[i];
    return storage::ParsePropertySet(copy.get(), size, out);
}

std::string CheckValues(const PropertySetStream& set) {
    for (const auto& section : set.sections) {
        for (const auto& [id, value] : section.values) {
            // A positive size must match the bytes held, and a negative one is what allows an
            // opaque value. At zero the length goes unchecked, but an opaque value is still an
            // error.
            int fixed = storage::FixedSize(value.vt);
            if (!value.opaque && fixed > 0 && value.bytes.size() != static_cast<size_t>(fixed))
                return "a fixed-size value does not hold its size";
            if (value.opaque && fixed >= 0) return "a decoded type was kept opaque";
        }
    }
    return "";
}

}  // namespace

std::string CheckPropertySetParser(const uint8_t* bytes, size_t size) {
    PropertySetStream first;
    if (!ParseCopy(bytes, size, &first)) return "";
    if (first.sections.empty()) return "an accepted stream has no section";
    std::string broken = CheckValues(first);
    if (!broken.empty()) return broken;
    const std::vector<uint8_t> written = storage::SerializePropertySet(first);
    PropertySetStream second;
    if (!ParseCopy(written.data(), written.size(), &second)) return "a serialized stream does not parse";
    if (second.sections.size() != first.sections.size()) return "the sections changed in a round trip";
    if (storage::SerializePropertySet(second) != written) return "a round trip changed the serialized stream";
    return "";
}

}  // namespace txio::propsetfuzz
