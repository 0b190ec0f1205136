// The document's metadata and user-defined properties. They are not kept in the model: the facade writes
// and reads the property sets of the target storage at once (summary, document summary, user-defined;
// for an encrypted save those of the model's property-set storage in memory).
// The sets the target has are opened, exclusively, at the first successful attach and stay open until the
// target is closed (Detach) or the document facade goes; a set the target lacks is made by the first
// change of one of its properties, so that reading leaves the target as it was. Each change reaches the
// set's stream at once, so closing them loses nothing. A set keeps its code page: a host's string is
// written in the set's own form (see PropertyText::WriteText), and strings are read in the page they
// were written in, or answer HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION) when that page is one the
// platform does not convert.
#ifndef TXIO_FACADES_METAS_FACADE_H
#define TXIO_FACADES_METAS_FACADE_H

#include <memory>
#include <vector>

#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"
#include "txioapi/win/propset.h"

namespace txio {

class DocumentModel;

// One user-defined property as the host added it or as it was loaded: its name, its variant type and
// its value as text, or the failure of a value whose text could not be read.
struct CustomEntry {
    BSTR name = nullptr;
    LONG type = 0;
    BSTR value = nullptr;
    HRESULT failure = S_OK;
    ~CustomEntry();
};

class CTxioCustomMeta : public ufx::KFakeUnknown<CTxioBase<TxioCustomMetas>> {
public:
    ~CTxioCustomMeta() override;
    HRESULT STDMETHODCALLTYPE Add(BSTR bstrName, LONG type, BSTR val) override;
    HRESULT STDMETHODCALLTYPE count(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Item(LONG Index, BSTR* Name, LONG* type, BSTR* value) override;

    // Once: opens the target's user-defined set and appends an entry for every property it holds; a
    // target without one gets it from sets at the first Add. The failure of a set that does not open,
    // and that of names its code page cannot convert, is the result of this and of every later call.
    HRESULT Load(IPropertySetStorage* sets);
    // Lets go of the set; the entries stay readable, Add answers E_FAIL from then on.
    void Detach();
    void Clear();

private:
    void Append(BSTR name, LONG type, BSTR value, HRESULT failure);

    IPropertyStorage* set_ = nullptr;
    IPropertySetStorage* sets_ = nullptr;  // not counted: the metadata facade holds it while attached
    bool loaded_ = false;
    HRESULT loadResult_ = S_OK;
    std::vector<std::unique_ptr<CustomEntry>> entries_;
};

class CTxioMetas : public ufx::KFakeUnknown<CTxioBase<TxioMetas>> {
public:
    explicit CTxioMetas(DocumentModel* model) : model_(model) {}
    ~CTxioMetas() override;

    // Opens the property sets the target has (and makes none): E_FAIL without a target, when it has no
    // property sets or when one of them does not open; S_OK at once when they are open already.
    HRESULT Attach();
    // Closes every property set and the target's property-set storage, so that the save can move or
    // encrypt the property streams and release the target; the facade then answers as without a target.
    void Detach();

    HRESULT STDMETHODCALLTYPE put_Title(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Subject(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Author(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Keywords(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Comments(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Template(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_LastAuthor(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_RevisionNumber(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_EditTime(const TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE put_LastPrinted(const TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE put_CreateTime(const TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE put_LastSaveTime(const TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE put_PageCount(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_WordCount(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_CharCount(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_ThumbNail(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_ApplicationName(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Security(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_Manager(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Company(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE put_Category(LPCWSTR prop) override;
    HRESULT STDMETHODCALLTYPE get_Title(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Author(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Keywords(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Comments(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Template(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_LastAuthor(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_RevisionNumber(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_EditTime(TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE get_LastPrinted(TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE get_CreateTime(TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE get_LastSaveTime(TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE get_PageCount(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_WordCount(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_CharCount(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_ThumbNail(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_ApplicationName(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Security(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_Manager(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Company(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Category(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Customs(TxioCustomMetas** prop) override;

private:
    // The set to change: the open one, or else a new one made in the target (null without a target, or
    // for the document-summary set once the user-defined set holds their shared stream).
    IPropertyStorage* ForChange(IPropertyStorage*& set, REFFMTID fmtid);

    DocumentModel* model_;
    IPropertyStorage* summary_ = nullptr;
    IPropertyStorage* docSummary_ = nullptr;
    IPropertySetStorage* sets_ = nullptr;
    bool attached_ = false;
    // get_Customs gave the stream the document-summary set shares over to the user-defined set.
    bool docSummaryGivenUp_ = false;
    CTxioCustomMeta custom_;
};

}  // namespace txio

#endif
