// The users facades (comment and revision authors) and the user objects they hand out.
#include "facades/document_facades.h"

#include "txioapi/win/oleauto.h"

namespace txio {

namespace {
// Hands out users from a shared table: Add puts a name and abbreviation in, and get_Item wraps one
// entry in a new user object. That object holds its own copy of the entry, so replacing the
// table's entry later does not change it.
class CTxioUser : public CTxioBase<TxioUser> {
public:
    explicit CTxioUser(const UserEntry& entry) : entry_(entry) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) override { return Copy(entry_.name, prop); }
    HRESULT STDMETHODCALLTYPE get_NameAbbr(BSTR* prop) override { return Copy(entry_.abbreviation, prop); }

private:
    // The length is passed explicitly, so a NUL inside a name is kept. An empty name gives an
    // empty, non-null BSTR, so null can only mean that memory ran out.
    static HRESULT Copy(const UserName& name, BSTR* prop) {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(name.units.data()),
                                  static_cast<UINT>(name.units.size()));
        return *prop == nullptr ? E_OUTOFMEMORY : S_OK;
    }

    UserEntry entry_;
};
}  // namespace

HRESULT CTxioUsers::Add(LPCWSTR userName, LPCWSTR userNameAbbr, LONG* UserId) {
    // Tested before the table is touched, so a failing call adds no user.
    if (UserId == nullptr) return E_FAIL;
    *UserId = static_cast<LONG>(table_->Add(userName, -1, userNameAbbr, -1));
    return S_OK;
}

HRESULT CTxioUsers::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(table_->count());
    return S_OK;
}

// Index is 0-based: with two users, 0 and 1 succeed, while -1 and 2 answer E_FAIL and leave *prop
// null.
HRESULT CTxioUsers::get_Item(LONG Index, TxioUser** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    // An index outside the table names no user.
    if (Index < 0 || static_cast<size_t>(Index) >= table_->count()) return E_FAIL;
    *prop = new CTxioUser(table_->users[static_cast<size_t>(Index)]);
    return S_OK;
}

}  // namespace txio
