// The metadata facade over the target's property sets, and the user-defined properties.
#include "facades/metas_facade.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "model/document_model.h"
#include "platform/extensions/extensions.h"
#include "platform/ufx/ufx12.h"
#include "txioapi/win/kernel.h"

namespace txio {
namespace {

constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// A string that its set's code page cannot convert.
const HRESULT kNoTranslation = HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);

void ReleaseSet(IPropertyStorage*& set) {
    if (set != nullptr) set->Release();
    set = nullptr;
}

// The set when the target has it: S_OK; S_FALSE, with null, when it has none; E_FAIL when it cannot be
// opened (damaged, or held by another set of its stream).
HRESULT OpenPropertySet(IPropertySetStorage* sets, REFFMTID fmtid, IPropertyStorage** out) {
    *out = nullptr;
    HRESULT hr = sets->Open(fmtid, kOpenMode, out);
    if (hr == STG_E_FILENOTFOUND) return S_FALSE;
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

// The set's own exact text access, when it is one of the platform's property sets; null otherwise.
storage::PropertyText* TextOf(IPropertyStorage* set) {
    void* p = nullptr;
    if (set == nullptr || FAILED(set->QueryInterface(kPropertyTextId, &p))) return nullptr;
    auto* text = static_cast<storage::PropertyText*>(p);
    text->Release();  // the set holds it
    return text;
}

PROPSPEC ById(PROPID id) {
    PROPSPEC spec{};
    spec.ulKind = PRSPEC_PROPID;
    spec.propid = id;
    return spec;
}

HRESULT WriteOne(IPropertyStorage* set, PROPID id, const PROPVARIANT& value) {
    if (set == nullptr) return E_FAIL;
    PROPSPEC spec = ById(id);
    return set->WriteMultiple(1, &spec, &value, PID_FIRST_USABLE);
}

// The property, or E_FAIL when the set is not open or the property is missing.
HRESULT ReadOne(IPropertyStorage* set, const PROPSPEC& spec, PROPVARIANT* value) {
    PropVariantInit(value);
    if (set == nullptr) return E_FAIL;
    HRESULT hr = set->ReadMultiple(1, &spec, value);
    if (hr != S_OK) {
        PropVariantClear(value);
        return E_FAIL;
    }
    return S_OK;
}

// A host's string, as the set holds strings: in the set's own form through the platform's property
// sets (a VT_LPSTR of the set's 8-bit code page when the page holds it, so that the set keeps its page),
// else as a VT_LPWSTR.
HRESULT PutText(IPropertyStorage* set, const PROPSPEC& spec, LPCWSTR text) {
    if (set == nullptr) return E_FAIL;
    if (storage::PropertyText* own = TextOf(set)) return own->WriteText(spec, text);
    static const WCHAR kEmpty[] = {0};
    PROPVARIANT v;
    PropVariantInit(&v);
    v.vt = VT_LPWSTR;
    v.pwszVal = const_cast<LPWSTR>(text != nullptr ? text : kEmpty);
    return set->WriteMultiple(1, &spec, &v, PID_FIRST_USABLE);
}

// The code page that a set's 8-bit strings (VT_LPSTR) come in: the set's own, or the default code page
// in a set of code page 1200 (whose strings IPropertyStorage hands out in it).
UINT StringPage(IPropertyStorage* set) {
    PROPSPEC spec = ById(PID_CODEPAGE);
    PROPVARIANT v;
    PropVariantInit(&v);
    UINT page = CP_ACP;
    if (set->ReadMultiple(1, &spec, &v) == S_OK && v.vt == VT_I2 && static_cast<USHORT>(v.iVal) != CP_WINUNICODE)
        page = static_cast<USHORT>(v.iVal);
    PropVariantClear(&v);
    return page;
}

// The text of 8-bit bytes of the code page; a page the platform does not convert gives no text but the
// failure.
HRESULT BstrFromBytes(LPCSTR text, UINT page, BSTR* out) {
    static const WCHAR kEmpty[] = {0};
    *out = nullptr;
    if (text == nullptr || text[0] == 0) {
        *out = SysAllocString(kEmpty);
    } else {
        const int n = MultiByteToWideChar(page, 0, text, -1, nullptr, 0);
        if (n <= 0) return kNoTranslation;
        *out = SysAllocStringLen(nullptr, static_cast<UINT>(n - 1));
        if (*out != nullptr) MultiByteToWideChar(page, 0, text, -1, *out, n);
    }
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A VT_LPSTR property's text: exactly, through the platform's property sets; else decoded from the bytes
// IPropertyStorage hands out, with the set's code page.
HRESULT EightBitText(IPropertyStorage* set, PROPID id, LPCSTR bytes, BSTR* out) {
    if (storage::PropertyText* own = TextOf(set)) {
        const HRESULT hr = own->ReadText(id, out);
        return hr == S_FALSE ? E_FAIL : hr;
    }
    return BstrFromBytes(bytes, StringPage(set), out);
}

HRESULT GetString(IPropertyStorage* set, PROPID id, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    PROPVARIANT v;
    HRESULT hr = ReadOne(set, ById(id), &v);
    if (FAILED(hr)) return hr;
    *out = nullptr;
    if (v.vt == VT_LPWSTR) {
        *out = SysAllocString(v.pwszVal);
        if (*out == nullptr) hr = E_OUTOFMEMORY;
    } else if (v.vt == VT_BSTR) {
        *out = v.bstrVal;  // handed over
        v.vt = VT_EMPTY;
    } else if (v.vt == VT_LPSTR) {
        hr = EightBitText(set, id, v.pszVal, out);
    }
    PropVariantClear(&v);
    return hr;
}

PROPVARIANT LongValue(LONG n) {
    PROPVARIANT v;
    PropVariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// The low 32 bits of a number of any type; a value that owns memory (a string, a blob) has no number
// and answers 0.
HRESULT GetLong(IPropertyStorage* set, PROPID id, LONG* out) {
    if (out == nullptr) return E_INVALIDARG;
    PROPVARIANT v;
    HRESULT hr = ReadOne(set, ById(id), &v);
    if (FAILED(hr)) return hr;
    bool owning = v.vt == VT_LPWSTR || v.vt == VT_LPSTR || v.vt == VT_BSTR || v.vt == VT_BLOB || v.vt == VT_CLSID;
    *out = owning ? 0 : v.lVal;
    PropVariantClear(&v);
    return S_OK;
}

bool SystemTimeOf(const TxioDate& d, SYSTEMTIME* st) {
    auto fits = [](INT v) { return v >= 0 && v <= 0xFFFF; };
    if (!fits(d.Year) || !fits(d.mom) || !fits(d.day) || !fits(d.hour) || !fits(d.min) || !fits(d.sec)) return false;
    *st = SYSTEMTIME{};
    st->wYear = static_cast<WORD>(d.Year);
    st->wMonth = static_cast<WORD>(d.mom);
    st->wDay = static_cast<WORD>(d.day);
    st->wHour = static_cast<WORD>(d.hour);
    st->wMinute = static_cast<WORD>(d.min);
    st->wSecond = static_cast<WORD>(d.sec);
    return true;
}

// The date as a FILETIME, taken as it is (no time zone).
HRESULT DateValue(const TxioDate* date, PROPVARIANT* v) {
    if (date == nullptr) return E_INVALIDARG;
    SYSTEMTIME st;
    PropVariantInit(v);
    v->vt = VT_FILETIME;
    if (!SystemTimeOf(*date, &st) || !SystemTimeToFileTime(&st, &v->filetime)) return E_FAIL;
    return S_OK;
}

HRESULT GetDate(IPropertyStorage* set, PROPID id, TxioDate* out) {
    if (out == nullptr) return E_INVALIDARG;
    PROPVARIANT v;
    HRESULT hr = ReadOne(set, ById(id), &v);
    if (FAILED(hr)) return hr;
    // The stored 8 bytes, read as a FILETIME; a value of another size is no date.
    bool eightBytes = v.vt == VT_FILETIME || v.vt == VT_I8 || v.vt == VT_UI8 || v.vt == VT_R8 || v.vt == VT_DATE ||
                      v.vt == VT_CY;
    FILETIME ft = v.filetime;
    PropVariantClear(&v);
    SYSTEMTIME st;
    DATE date = 0;
    ufx::XTm tm{};
    if (!eightBytes || !FileTimeToSystemTime(&ft, &st) ||
        _XDateFromTm(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, &date) < 0 ||
        _XTmFromDate(date, &tm) < 0)
        return E_FAIL;
    *out = TxioDate{tm.year, tm.month, tm.day, tm.hour, tm.minute, tm.second, tm.dayOfWeek, tm.dayOfYear};
    return S_OK;
}

std::string Narrow(BSTR text) {
    std::string s;
    for (UINT i = 0, n = text != nullptr ? SysStringLen(text) : 0; i < n; ++i)
        s.push_back(text[i] < 128 ? static_cast<char>(text[i]) : '\x7f');
    return s;
}

// As a C library's wcstod reads it: leading white space, an optional sign, the longest number; 0 when
// nothing reads as one.
double ReadDouble(BSTR text) {
    std::string s = Narrow(text);
    size_t i = s.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0;
    if (s[i] == '+') ++i;
    double value = 0;
    std::from_chars(s.data() + i, s.data() + s.size(), value);
    return value;
}

// Year, month and day as three decimal numbers, each after one separator character.
bool ReadDate(BSTR text, int* year, int* month, int* day) {
    std::string s = Narrow(text);
    const char* p = s.c_str();
    int* parts[3] = {year, month, day};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (*p == 0) return false;
            ++p;
        }
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p || v < 0 || v > 0xFFFF) return false;
        *parts[k] = static_cast<int>(v);
        p = end;
    }
    return true;
}

bool EqualsIgnoringCase(BSTR text, const char* ascii) {
    std::string s = Narrow(text);
    size_t n = std::char_traits<char>::length(ascii);
    if (s.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != ascii[i]) return false;
    }
    return true;
}

BSTR AsciiBstr(const char* text) {
    std::u16string s;
    for (; *text != 0; ++text) s.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), static_cast<UINT>(s.size()));
}

BSTR DateText(int year, int month, int day) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2d-%.2d-%.2d", year, month, day);
    return AsciiBstr(buf);
}

// The text of a loaded user-defined value (of the property id of the set), or null with the failure.
BSTR ValueText(IPropertyStorage* set, PROPID id, const PROPVARIANT& v, HRESULT* failure) {
    switch (v.vt) {
        case VT_R8: {
            char buf[400];
            int n = std::snprintf(buf, sizeof buf, "%f", v.dblVal);
            if (n > 128) buf[128] = 0;
            return AsciiBstr(buf);
        }
        case VT_BSTR: return SysAllocStringLen(v.bstrVal, SysStringLen(v.bstrVal));
        case VT_LPWSTR: return SysAllocString(v.pwszVal);
        case VT_LPSTR: {
            BSTR text = nullptr;
            *failure = EightBitText(set, id, v.pszVal, &text);
            return text;
        }
        case VT_BOOL: return AsciiBstr(static_cast<USHORT>(v.boolVal) == 0xFFFF ? "true" : "false");
        case VT_FILETIME: {
            SYSTEMTIME st;
            if (!FileTimeToSystemTime(&v.filetime, &st)) return AsciiBstr("");
            // A date without a time is saved as the instant its day began where it was saved: a zone west of UTC
            // saves a time of that day before noon, a zone east of it the afternoon of the day before (16:00 in
            // China). The date is the nearest midnight: a time from noon on is the next calendar day.
            if (st.wHour < 12) return DateText(st.wYear, st.wMonth, st.wDay);
            DATE date = 0;
            ufx::XTm tm{};
            if (_XDateFromTm(st.wYear, st.wMonth, st.wDay, 0, 0, 0, &date) < 0 || _XTmFromDate(date + 1, &tm) < 0)
                return AsciiBstr("");
            return DateText(tm.year, tm.month, tm.day);
        }
        case VT_DATE: {
            ufx::XTm tm{};
            if (_XTmFromDate(v.date, &tm) < 0) return AsciiBstr("");
            return DateText(tm.year, tm.month, tm.day);
        }
        default: return AsciiBstr("");
    }
}

}  // namespace

CustomEntry::~CustomEntry() {
    SysFreeString(name);
    SysFreeString(value);
}

CTxioCustomMeta::~CTxioCustomMeta() { Clear(); }

void CTxioCustomMeta::Detach() {
    ReleaseSet(set_);
    sets_ = nullptr;
}

void CTxioCustomMeta::Clear() {
    entries_.clear();
    Detach();
}

void CTxioCustomMeta::Append(BSTR name, LONG type, BSTR value, HRESULT failure) {
    auto entry = std::make_unique<CustomEntry>();
    entry->name = name;
    entry->type = type;
    entry->value = value;
    entry->failure = failure;
    entries_.push_back(std::move(entry));
}

HRESULT CTxioCustomMeta::Add(BSTR bstrName, LONG type, BSTR val) {
    PROPVARIANT v;
    PropVariantInit(&v);
    bool hasValue = true;
    bool text = false;
    switch (type) {
        case VT_R8:
            v.vt = VT_R8;
            v.dblVal = ReadDouble(val);
            break;
        case VT_DATE: {
            // Written as a FILETIME at midnight; a text that is no date gives no value.
            int y = 0, m = 0, d = 0;
            DATE date = 0;
            ufx::XTm tm{};
            SYSTEMTIME st{};
            hasValue = ReadDate(val, &y, &m, &d) && _XDateFromTm(y, m, d, 0, 0, 0, &date) >= 0 &&
                       _XTmFromDate(date, &tm) >= 0;
            if (hasValue) {
                st.wYear = static_cast<WORD>(tm.year);
                st.wMonth = static_cast<WORD>(tm.month);
                st.wDay = static_cast<WORD>(tm.day);
                v.vt = VT_FILETIME;
                hasValue = SystemTimeToFileTime(&st, &v.filetime) != FALSE;
            }
            break;
        }
        case VT_BSTR:
            text = true;
            if (val == nullptr) hasValue = false;
            break;
        case VT_BOOL:
            v.vt = VT_BOOL;
            v.boolVal = EqualsIgnoringCase(val, "true") || EqualsIgnoringCase(val, "1") ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        default: hasValue = false;
    }
    Append(SysAllocStringLen(bstrName, SysStringLen(bstrName)), type, SysAllocStringLen(val, SysStringLen(val)), S_OK);
    if (set_ == nullptr && sets_ == nullptr) return E_FAIL;
    if (!hasValue) return S_FALSE;
    if (set_ == nullptr) {
        // The first property the document adds makes the set.
        if (FAILED(sets_->Create(FMTID_UserDefinedProperties, nullptr, 0, kCreateMode, &set_))) {
            set_ = nullptr;
            return E_FAIL;
        }
    }
    static const WCHAR kEmpty[] = {0};
    PROPSPEC spec{};
    spec.ulKind = PRSPEC_LPWSTR;
    spec.lpwstr = bstrName != nullptr ? bstrName : const_cast<LPOLESTR>(kEmpty);
    const HRESULT hr = text ? PutText(set_, spec, val) : set_->WriteMultiple(1, &spec, &v, PID_FIRST_USABLE);
    return hr == S_OK ? S_OK : S_FALSE;
}

HRESULT CTxioCustomMeta::count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(entries_.size());
    return S_OK;
}

HRESULT CTxioCustomMeta::get_Item(LONG Index, BSTR* Name, LONG* type, BSTR* value) {
    if (static_cast<ULONG>(Index) >= entries_.size()) return E_FAIL;
    if (Name == nullptr || type == nullptr || value == nullptr) return E_INVALIDARG;
    const CustomEntry& e = *entries_[static_cast<size_t>(Index)];
    if (FAILED(e.failure)) return e.failure;
    *Name = SysAllocStringLen(e.name, SysStringLen(e.name));
    *type = e.type;
    *value = SysAllocStringLen(e.value, SysStringLen(e.value));
    return S_OK;
}

HRESULT CTxioCustomMeta::Load(IPropertySetStorage* sets) {
    if (loaded_) return loadResult_;
    loaded_ = true;
    loadResult_ = OpenPropertySet(sets, FMTID_UserDefinedProperties, &set_);
    if (loadResult_ == S_FALSE) {
        // None yet: the first Add makes it.
        sets_ = sets;
        return loadResult_ = S_OK;
    }
    if (FAILED(loadResult_)) return loadResult_;
    IEnumSTATPROPSTG* en = nullptr;
    loadResult_ = set_->Enum(&en);
    if (FAILED(loadResult_)) return loadResult_;
    STATPROPSTG st;
    ULONG fetched = 0;
    while (en->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        PROPVARIANT v;
        if (ReadOne(set_, ById(st.propid), &v) == S_OK) {
            HRESULT failure = S_OK;
            BSTR text = ValueText(set_, st.propid, v, &failure);
            Append(SysAllocString(st.lpwstrName), v.vt, text, failure);
            PropVariantClear(&v);
        }
        CoTaskMemFree(st.lpwstrName);
    }
    en->Release();
    return loadResult_ = S_OK;
}

CTxioMetas::~CTxioMetas() { Detach(); }

void CTxioMetas::Detach() {
    ReleaseSet(docSummary_);
    custom_.Detach();
    if (sets_ != nullptr) sets_->Release();
    sets_ = nullptr;
    ReleaseSet(summary_);
    attached_ = false;
}

// Opens the sets the target has and makes none: a set is written only when one of its properties
// changes (ForChange), so that reading the properties of a document leaves its file as it was.
HRESULT CTxioMetas::Attach() {
    if (sets_ == nullptr) {
        IStorage* target = model_->propertySets.get() != nullptr ? model_->propertySets.get() : model_->target.get();
        void* p = nullptr;
        if (target == nullptr || FAILED(target->QueryInterface(IID_IPropertySetStorage, &p)) || p == nullptr)
            return E_FAIL;
        sets_ = static_cast<IPropertySetStorage*>(p);
    }
    if (attached_) return S_OK;
    HRESULT hr = OpenPropertySet(sets_, FMTID_SummaryInformation, &summary_);
    if (SUCCEEDED(hr) && !docSummaryGivenUp_) hr = OpenPropertySet(sets_, FMTID_DocSummaryInformation, &docSummary_);
    if (FAILED(hr)) {
        ReleaseSet(summary_);
        ReleaseSet(docSummary_);
        return E_FAIL;
    }
    attached_ = true;
    return S_OK;
}

IPropertyStorage* CTxioMetas::ForChange(IPropertyStorage*& set, REFFMTID fmtid) {
    if (set != nullptr || !attached_) return set;
    // The user-defined set holds the stream the document-summary set shares with it.
    if (&set == &docSummary_ && docSummaryGivenUp_) return nullptr;
    IPropertyStorage* made = nullptr;
    if (SUCCEEDED(sets_->Create(fmtid, nullptr, 0, kCreateMode, &made))) set = made;
    return set;
}

HRESULT CTxioMetas::get_Customs(TxioCustomMetas** prop) {
    if (prop == nullptr) return E_FAIL;
    *prop = &custom_;
    if (!attached_) return E_FAIL;
    // The user-defined set shares the document-summary stream, which only one set may hold.
    ReleaseSet(docSummary_);
    docSummaryGivenUp_ = true;
    return custom_.Load(sets_);
}

#define TXIO_META_STRING(name, set, fmtid, pid)                                                              \
    HRESULT CTxioMetas::put_##name(LPCWSTR prop) { return PutText(ForChange(set, fmtid), ById(pid), prop); } \
    HRESULT CTxioMetas::get_##name(BSTR* prop) { return GetString(set, pid, prop); }
#define TXIO_META_DATE(name, pid)                                                                 \
    HRESULT CTxioMetas::put_##name(const TxioDate* prop) {                                        \
        PROPVARIANT v;                                                                            \
        const HRESULT hr = DateValue(prop, &v);                                                   \
        return FAILED(hr) ? hr : WriteOne(ForChange(summary_, FMTID_SummaryInformation), pid, v); \
    }                                                                                             \
    HRESULT CTxioMetas::get_##name(TxioDate* prop) { return GetDate(summary_, pid, prop); }
#define TXIO_META_LONG(name, pid)                                                             \
    HRESULT CTxioMetas::put_##name(LONG prop) {                                               \
        return WriteOne(ForChange(summary_, FMTID_SummaryInformation), pid, LongValue(prop)); \
    }                                                                                         \
    HRESULT CTxioMetas::get_##name(LONG* prop) { return GetLong(summary_, pid, prop); }

#define TXIO_SUMMARY_STRING(name, pid) TXIO_META_STRING(name, summary_, FMTID_SummaryInformation, pid)
#define TXIO_DOC_SUMMARY_STRING(name, pid) TXIO_META_STRING(name, docSummary_, FMTID_DocSummaryInformation, pid)

TXIO_SUMMARY_STRING(Title, PIDSI_TITLE)
TXIO_SUMMARY_STRING(Subject, PIDSI_SUBJECT)
TXIO_SUMMARY_STRING(Author, PIDSI_AUTHOR)
TXIO_SUMMARY_STRING(Keywords, PIDSI_KEYWORDS)
TXIO_SUMMARY_STRING(Comments, PIDSI_COMMENTS)
TXIO_SUMMARY_STRING(Template, PIDSI_TEMPLATE)
TXIO_SUMMARY_STRING(LastAuthor, PIDSI_LASTAUTHOR)
TXIO_SUMMARY_STRING(RevisionNumber, PIDSI_REVNUMBER)
TXIO_META_DATE(EditTime, PIDSI_EDITTIME)
TXIO_META_DATE(LastPrinted, PIDSI_LASTPRINTED)
TXIO_META_DATE(CreateTime, PIDSI_CREATE_DTM)
TXIO_META_DATE(LastSaveTime, PIDSI_LASTSAVE_DTM)
TXIO_META_LONG(PageCount, PIDSI_PAGECOUNT)
TXIO_META_LONG(WordCount, PIDSI_WORDCOUNT)
TXIO_META_LONG(CharCount, PIDSI_CHARCOUNT)
TXIO_SUMMARY_STRING(ThumbNail, PIDSI_THUMBNAIL)
TXIO_SUMMARY_STRING(ApplicationName, PIDSI_APPNAME)
TXIO_META_LONG(Security, PIDSI_DOC_SECURITY)
TXIO_DOC_SUMMARY_STRING(Manager, PIDDSI_MANAGER)
TXIO_DOC_SUMMARY_STRING(Company, PIDDSI_COMPANY)
TXIO_DOC_SUMMARY_STRING(Category, PIDDSI_CATEGORY)

#undef TXIO_SUMMARY_STRING
#undef TXIO_DOC_SUMMARY_STRING
#undef TXIO_META_STRING
#undef TXIO_META_DATE
#undef TXIO_META_LONG

}  // namespace txio
