// The bytes of a property-set stream: a header, then one or two sections of typed values, with the code
// page and the dictionary of property names. Parse checks every offset and length against the stream;
// Serialize writes the same model back: a section read under code page 65001 keeps it (its 8-bit strings
// and names in UTF-8), every other one is written under code page 1200 with its strings in UTF-16.
#ifndef TXIO_PLATFORM_STORAGE_PROPERTY_SET_FORMAT_H
#define TXIO_PLATFORM_STORAGE_PROPERTY_SET_FORMAT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "txioapi/win/propset.h"

namespace txio::storage {

// One stored value. Strings (VT_LPSTR, VT_BSTR, VT_LPWSTR) are held as UTF-16 in text; fixed-size types
// as their little-endian bytes in bytes; VT_BLOB as its bytes. A type this layer does not decode is
// opaque: bytes holds what followed its type word, written back as it came.
struct PropertyValue {
    VARTYPE vt = VT_EMPTY;
    bool opaque = false;
    std::vector<uint8_t> bytes;
    std::u16string text;
};

struct PropertySection {
    FMTID fmtid{};
    uint16_t codePage = CP_WINUNICODE;
    std::map<PROPID, PropertyValue> values;  // neither the dictionary nor the code page
    std::map<PROPID, std::u16string> names;  // the dictionary
};

struct PropertySetStream {
    uint32_t osVersion = 0x00020006;
    CLSID clsid{};
    std::vector<PropertySection> sections;
};

// The bytes a fixed-size type takes, 0 for the types held otherwise (strings, VT_BLOB, VT_EMPTY,
// VT_NULL) and -1 for a type this layer does not decode.
int FixedSize(VARTYPE vt);

// The code page Serialize writes for the section: 65001 when it holds that one, else 1200.
uint16_t WrittenCodePage(const PropertySection& section);

// False for bytes that are not a property-set stream this layer can read.
bool ParsePropertySet(const uint8_t* data, size_t size, PropertySetStream* out);
std::vector<uint8_t> SerializePropertySet(const PropertySetStream& set);

// The stream name of a property set: "\005SummaryInformation" and "\005DocumentSummaryInformation" for
// the two well-known sets (the user-defined set lives in the second), else the format id in base 32.
std::u16string PropertySetStreamName(REFFMTID fmtid);

}  // namespace txio::storage

#endif
