// The bytes of a property-set stream: a header, then one or two sections of typed values, with the code
// page and the dictionary of property names. Parse checks every offset and length against the stream;
// Serialize writes the same model back under each section's own code page. In a section of an 8-bit code
// page (65001 UTF-8, 1252, 1251, 936 and the rest) the strings and names keep the bytes they were read
// with, so that what nobody changed is written back as it came, whether or not this platform converts
// that page; under code page 1200 (UTF-16, the page of the sections made here) they are text.
#ifndef TXIO_PLATFORM_STORAGE_PROPERTY_SET_FORMAT_H
#define TXIO_PLATFORM_STORAGE_PROPERTY_SET_FORMAT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/extensions/extensions.h"
#include "txioapi/win/propset.h"

namespace txio::storage {

// One stored value. Strings (VT_LPSTR, VT_BSTR, VT_LPWSTR) are held as UTF-16 in text; a code-page string
// (VT_LPSTR, VT_BSTR) of an 8-bit section is raw instead: bytes holds what the section stores (its byte
// count's worth, terminator included), and text its decoded form when the page converts. Fixed-size types
// are held as their little-endian bytes in bytes; VT_BLOB as its bytes. A type this layer does not decode
// is opaque: bytes holds what followed its type word, written back as it came.
struct PropertyValue {
    VARTYPE vt = VT_EMPTY;
    bool opaque = false;
    bool raw = false;
    std::vector<uint8_t> bytes;
    std::u16string text;
};

// A dictionary name of an 8-bit section as it was read: its stored bytes and their decoded text.
struct StoredName {
    std::vector<uint8_t> bytes;
    std::u16string text;
};

// The code page of a section that names none, as older programs wrote them: the system's ANSI page, the
// one CP_ACP converts with here (Windows-1252). Only a section that says 1200 holds UTF-16 code-page strings.
inline constexpr uint16_t kAnsiCodePage = 1252;

struct PropertySection {
    FMTID fmtid{};
    uint16_t codePage = CP_WINUNICODE;
    // The section as read had no code-page property (its page is then kAnsiCodePage): it is written back
    // without one for as long as its page stays that, as it was stored.
    bool noCodePageProperty = false;
    std::map<PROPID, PropertyValue> values;  // neither the dictionary nor the code page
    std::map<PROPID, std::u16string> names;  // the dictionary
    // The names of an 8-bit section as read; a name still equal to its text is written back as its bytes.
    std::map<PROPID, StoredName> storedNames;
};

struct PropertySetStream {
    uint32_t osVersion = 0x00020006;
    CLSID clsid{};
    std::vector<PropertySection> sections;
};

// The bytes a fixed-size type takes, 0 for the types held otherwise (strings, VT_BLOB, VT_EMPTY,
// VT_NULL) and -1 for a type this layer does not decode.
int FixedSize(VARTYPE vt);

// Whether the section's strings and names are 8-bit code-page strings (every page but 1200).
bool EightBitSection(const PropertySection& section);
// Whether this platform converts the code page (1200, and the pages MultiByteToWideChar serves).
bool CodePageConverts(uint16_t codePage);
// The text of bytes of an 8-bit code page, without the terminator and what follows it; false when the
// platform does not convert the page.
bool DecodeCodePageBytes(const uint8_t* p, size_t n, uint16_t codePage, std::u16string* out);
// The bytes of the text in an 8-bit code page, with a terminator; false when the page cannot hold every
// character exactly or is not converted.
bool EncodeCodePageText(const std::u16string& text, uint16_t codePage, std::vector<uint8_t>* out);

// Makes every string and name of an 8-bit section that is text only (a caller's new one) into the bytes
// of the section's page; false, with the section unchanged, when the page cannot hold one of them.
bool HoldInCodePage(PropertySection& section);
// Turns the section into one of code page 1200, every string and name decoded into text; false, with the
// section unchanged, when a stored string or name is of a page that the platform does not convert.
bool ToUnicodeSection(PropertySection& section);

// False for bytes that are not a property-set stream this layer can read.
bool ParsePropertySet(const uint8_t* data, size_t size, PropertySetStream* out);
std::vector<uint8_t> SerializePropertySet(const PropertySetStream& set);

// The stream name of a property set: "\005SummaryInformation" and "\005DocumentSummaryInformation" for
// the two well-known sets (the user-defined set lives in the second), else the format id in base 32.
std::u16string PropertySetStreamName(REFFMTID fmtid);

}  // namespace txio::storage

#endif
