// Element names: validation and the compound-file ordering (length first, then upper-cased units).
#ifndef TXIO_PLATFORM_STORAGE_ELEMENT_NAME_H
#define TXIO_PLATFORM_STORAGE_ELEMENT_NAME_H

#include <string>

#include "txioapi/win/storage.h"

namespace txio::storage {

char16_t UpperUnit(char16_t unit);

// Negative, zero or positive as a sorts before, equal to or after b.
int CompareNames(const std::u16string& a, const std::u16string& b);

struct NameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return CompareNames(a, b) < 0; }
};

// Copies a caller's element name: STG_E_INVALIDPOINTER for null, STG_E_INVALIDNAME for an empty name, one
// longer than 31 units or one holding a character that the format reserves ('/', '\\', ':', '!').
HRESULT ReadElementName(const OLECHAR* name, std::u16string* out);

}  // namespace txio::storage

#endif
