#include "model/user_table.h"

#include <algorithm>

namespace txio {

namespace {
UserName MakeName(const WCHAR* units, int32_t length) {
    UserName n;
    if (units == nullptr) return n;
    n.present = true;
    size_t count = 0;
    if (length < 0) {
        while (units[count] != 0) ++count;
    } else {
        count = static_cast<size_t>(length);
    }
    n.units.assign(reinterpret_cast<const char16_t*>(units), count);
    return n;
}
}  // namespace

bool UserName::operator==(const UserName& other) const {
    if (present != other.present) return false;
    if (!present) return true;
    if (units.size() != other.units.size()) return false;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] != other.units[i]) return false;
        if (units[i] == 0) break;
    }
    return true;
}

uint32_t UserTable::Add(const WCHAR* name, int32_t nameLength, const WCHAR* abbreviation, int32_t abbreviationLength) {
    UserEntry entry{MakeName(name, nameLength), MakeName(abbreviation, abbreviationLength)};
    const auto same = std::find_if(users.begin(), users.end(), [&](const UserEntry& e) {
        return e.name == entry.name && e.abbreviation == entry.abbreviation;
    });
    if (same != users.end()) return static_cast<uint32_t>(same - users.begin());
    users.push_back(std::move(entry));
    return static_cast<uint32_t>(users.size() - 1);
}

}  // namespace txio
