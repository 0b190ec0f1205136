// The document-wide facades that the builder hands out (fonts, style sheet, lists, settings, users,
// metadata). Each is embedded in the document facade and uncounted. The fonts and style sheet facades
// are in model/styles/, the list facades in model/lists/, the settings in model/settings/; the users
// and metadata facades are here.
#ifndef TXIO_FACADES_DOCUMENT_FACADES_H
#define TXIO_FACADES_DOCUMENT_FACADES_H

#include "facades/lists/list_facades.h"
#include "facades/metas_facade.h"
#include "facades/settings/settings_facades.h"
#include "facades/styles/fonts_facade.h"
#include "facades/styles/style_sheet_facade.h"
#include "model/object_base.h"
#include "model/user_table.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// The comment authors or the revision authors of the document. Add answers the index of the user, an
// existing one when the same name and abbreviation were added before; get_Item hands out a new counted
// TxioUser that keeps its own copy of the user's names.
class CTxioUsers : public ufx::KFakeUnknown<CTxioBase<TxioUsers>> {
public:
    explicit CTxioUsers(UserTable* table) : table_(table) {}
    HRESULT STDMETHODCALLTYPE Add(LPCWSTR userName, LPCWSTR userNameAbbr, LONG* UserId) override;
    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Item(LONG Index, TxioUser** prop) override;

private:
    UserTable* table_;
};

}  // namespace txio

#endif
