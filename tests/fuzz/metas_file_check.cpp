#include "tests/fuzz/metas_file_check.h"

#include "tests/fuzz/compound_file_bytes.h"
#include "txioapi/txioapi.h"

namespace txio::metasfuzz {
namespace {

bool Sound(HRESULT hr) { return hr == S_OK || hr == S_FALSE || FAILED(hr); }

using StringGetter = HRESULT (STDMETHODCALLTYPE TxioMetas::*)(BSTR*);
using DateGetter = HRESULT (STDMETHODCALLTYPE TxioMetas::*)(TxioDate*);
using LongGetter = HRESULT (STDMETHODCALLTYPE TxioMetas::*)(LONG*);

const StringGetter kStrings[] = {&TxioMetas::get_Title,      &TxioMetas::get_Subject,
                                 &TxioMetas::get_Author,     &TxioMetas::get_Keywords,
                                 &TxioMetas::get_Comments,   &TxioMetas::get_Template,
                                 &TxioMetas::get_LastAuthor, &TxioMetas::get_RevisionNumber,
                                 &TxioMetas::get_ThumbNail,  &TxioMetas::get_ApplicationName,
                                 &TxioMetas::get_Manager,    &TxioMetas::get_Company,
                                 &TxioMetas::get_Category};
const DateGetter kDates[] = {&TxioMetas::get_EditTime, &TxioMetas::get_LastPrinted, &TxioMetas::get_CreateTime,
                             &TxioMetas::get_LastSaveTime};
const LongGetter kLongs[] = {&TxioMetas::get_PageCount, &TxioMetas::get_WordCount, &TxioMetas::get_CharCount,
                             &TxioMetas::get_Security};

std::string ReadEverything(TxioMetas* metas) {
    for (StringGetter get : kStrings) {
        BSTR value = nullptr;
        const HRESULT hr = (metas->*get)(&value);
        if (!Sound(hr)) return "a string getter answered an unknown code";
        if (FAILED(hr) && value != nullptr) return "a string getter failed and handed out a string";
        SysFreeString(value);
    }
    for (DateGetter get : kDates) {
        TxioDate date = {};
        if (!Sound((metas->*get)(&date))) return "a date getter answered an unknown code";
    }
    for (LongGetter get : kLongs) {
        LONG n = 0;
        if (!Sound((metas->*get)(&n))) return "a number getter answered an unknown code";
    }
    TxioCustomMetas* customs = nullptr;
    const HRESULT hr = metas->get_Customs(&customs);
    if (!Sound(hr)) return "get_Customs answered an unknown code";
    if (FAILED(hr) || customs == nullptr) return "";
    std::string broken;
    LONG count = 0;
    if (!Sound(customs->count(&count)) || count < 0) broken = "a custom property count below 0";
    for (LONG i = 0; broken.empty() && i < count; ++i) {
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        if (!Sound(customs->get_Item(i, &name, &type, &value))) broken = "get_Item answered an unknown code";
        SysFreeString(name);
        SysFreeString(value);
    }
    for (LONG outside : {count, LONG{-1}}) {
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        if (broken.empty() && SUCCEEDED(customs->get_Item(outside, &name, &type, &value)))
            broken = "a custom property outside the count";
        SysFreeString(name);
        SysFreeString(value);
    }
    if (broken.empty()) {
        BSTR name = SysAllocString(u"Checked");
        BSTR value = SysAllocString(u"yes");
        if (!Sound(customs->Add(name, VT_LPWSTR, value))) broken = "Add answered an unknown code";
        SysFreeString(name);
        SysFreeString(value);
    }
    customs->Release();
    return broken;
}

bool HoldsWordDocument(IStorage* storage) {
    IStream* s = nullptr;
    if (FAILED(storage->OpenStream(u"WordDocument", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return false;
    s->Release();
    return true;
}

}  // namespace

std::string CheckMetasOnFile(const uint8_t* bytes, size_t size) {
    IStorage* storage = fuzz::OpenStorageOnBytes(bytes, size, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    if (storage == nullptr) return "";
    TxioFileWriter* writer = nullptr;
    if (FAILED(_txio_CreateFileWriter(&writer))) {
        storage->Release();
        return "";
    }
    std::string broken;
    TxioDocument* doc = nullptr;
    if (writer->NewWordDocument(storage) != S_OK || writer->get_data(&doc) != S_OK || doc == nullptr)
        broken = "the file could not be opened as a target";
    TxioMetas* metas = nullptr;
    if (broken.empty()) {
        const HRESULT hr = doc->get_Metas(&metas);
        if (!Sound(hr)) broken = "get_Metas answered an unknown code";
        if (FAILED(hr)) metas = nullptr;
    }
    if (broken.empty() && metas != nullptr) {
        broken = ReadEverything(metas);
        if (broken.empty() && !Sound(metas->put_Title(u"Checked title"))) broken = "put_Title answered an unknown code";
    }
    if (broken.empty()) {
        const std::u16string text = u"Checked text\r";
        doc->AddText(text.data(), static_cast<UINT>(text.size()));
        const HRESULT saved = writer->Save();
        if (saved != S_OK && SUCCEEDED(saved)) broken = "Save answered a success other than S_OK";
        if (saved == S_OK && !HoldsWordDocument(storage)) broken = "a successful Save left no Word document";
    }
    if (metas != nullptr) metas->Release();
    if (doc != nullptr) doc->Release();
    writer->Release();
    storage->Release();
    return broken;
}

}  // namespace txio::metasfuzz
