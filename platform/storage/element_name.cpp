// Element names and their ordering.
#include "platform/storage/element_name.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <mutex>
#include <vector>

#include "platform/storage/cfb_format.h"

namespace txio::storage {
namespace {

// Upper-case mapping of every UTF-16 unit, built once from the C library's Unicode tables (the C.UTF-8
// locale); without that locale only ASCII letters are mapped. Surrogates map to themselves.
const std::vector<char16_t>& UpperTable() {
    static std::vector<char16_t> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.resize(0x10000);
        locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        for (uint32_t u = 0; u < 0x10000; ++u) {
            char16_t up = static_cast<char16_t>(u);
            if (u >= 'a' && u <= 'z') {
                up = static_cast<char16_t>(u - 32);
            } else if (loc != static_cast<locale_t>(nullptr) && u >= 0x80 && (u < 0xD800 || u > 0xDFFF)) {
                wint_t m = towupper_l(static_cast<wint_t>(u), loc);
                if (m < 0x10000) up = static_cast<char16_t>(m);
            }
            table[u] = up;
        }
        if (loc != static_cast<locale_t>(nullptr)) freelocale(loc);
    });
    return table;
}

}  // namespace

char16_t UpperUnit(char16_t unit) { return UpperTable()[unit]; }

int CompareNames(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const auto& table = UpperTable();
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = table[a[i]], y = table[b[i]];
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

HRESULT ReadElementName(const OLECHAR* name, std::u16string* out) {
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    std::u16string s;
    for (size_t i = 0; name[i] != 0; ++i) {
        if (i >= cfb::kMaxNameUnits) return STG_E_INVALIDNAME;
        char16_t c = name[i];
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!') return STG_E_INVALIDNAME;
        s.push_back(c);
    }
    if (s.empty()) return STG_E_INVALIDNAME;
    *out = std::move(s);
    return S_OK;
}

}  // namespace txio::storage
