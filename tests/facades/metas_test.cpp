// The metadata facade over the target's property sets: every property through a put and a get, the
// answers without a target, the user-defined properties as added and as loaded from the file again.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "facades/dll_main.h"
#include "model/document_model.h"
#include "platform/storage/property_set_format.h"
#include "tests/platform/storage/storage_test_util.h"
#include "txioapi/win/kernel.h"
#include "txioapi/win/propset.h"

namespace {

using txio::DocumentModel;
using txio::storage_test::ScratchDir;
using txio::storage_test::WriteStream;

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

std::u16string Str(BSTR b) {
    std::u16string s = b != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : u"<null>";
    SysFreeString(b);
    return s;
}
const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }

// A document whose target is the compound file at path (made anew unless open is set).
struct Doc {
    DocumentModel model;
    TxioDocument* doc = nullptr;
    explicit Doc(const std::u16string* path, bool open = false) {
        model.ResetSaveState();
        EXPECT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
        if (path == nullptr) return;
        IStorage* stg = nullptr;
        HRESULT hr = open ? StgOpenStorage(W(path->c_str()), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           &stg)
                          : StgCreateDocfile(W(path->c_str()), kCreate, 0, &stg);
        EXPECT_EQ(hr, S_OK);
        model.target.attach(stg);
    }
    ~Doc() { doc->Release(); }
};

using StringPut = HRESULT (STDMETHODCALLTYPE TxioMetas::*)(LPCWSTR);
using StringGet = HRESULT (STDMETHODCALLTYPE TxioMetas::*)(BSTR*);
struct StringProperty {
    const char* name;
    StringPut put;
    StringGet get;
};
const StringProperty kStrings[] = {
    {"Title", &TxioMetas::put_Title, &TxioMetas::get_Title},
    {"Subject", &TxioMetas::put_Subject, &TxioMetas::get_Subject},
    {"Author", &TxioMetas::put_Author, &TxioMetas::get_Author},
    {"Keywords", &TxioMetas::put_Keywords, &TxioMetas::get_Keywords},
    {"Comments", &TxioMetas::put_Comments, &TxioMetas::get_Comments},
    {"Template", &TxioMetas::put_Template, &TxioMetas::get_Template},
    {"LastAuthor", &TxioMetas::put_LastAuthor, &TxioMetas::get_LastAuthor},
    {"RevisionNumber", &TxioMetas::put_RevisionNumber, &TxioMetas::get_RevisionNumber},
    {"ThumbNail", &TxioMetas::put_ThumbNail, &TxioMetas::get_ThumbNail},
    {"ApplicationName", &TxioMetas::put_ApplicationName, &TxioMetas::get_ApplicationName},
    {"Manager", &TxioMetas::put_Manager, &TxioMetas::get_Manager},
    {"Company", &TxioMetas::put_Company, &TxioMetas::get_Company},
    {"Category", &TxioMetas::put_Category, &TxioMetas::get_Category},
};
struct LongProperty {
    const char* name;
    HRESULT (STDMETHODCALLTYPE TxioMetas::*put)(LONG);
    HRESULT (STDMETHODCALLTYPE TxioMetas::*get)(LONG*);
};
const LongProperty kLongs[] = {
    {"PageCount", &TxioMetas::put_PageCount, &TxioMetas::get_PageCount},
    {"WordCount", &TxioMetas::put_WordCount, &TxioMetas::get_WordCount},
    {"CharCount", &TxioMetas::put_CharCount, &TxioMetas::get_CharCount},
    {"Security", &TxioMetas::put_Security, &TxioMetas::get_Security},
};
struct DateProperty {
    const char* name;
    HRESULT (STDMETHODCALLTYPE TxioMetas::*put)(const TxioDate*);
    HRESULT (STDMETHODCALLTYPE TxioMetas::*get)(TxioDate*);
};
const DateProperty kDates[] = {
    {"EditTime", &TxioMetas::put_EditTime, &TxioMetas::get_EditTime},
    {"LastPrinted", &TxioMetas::put_LastPrinted, &TxioMetas::get_LastPrinted},
    {"CreateTime", &TxioMetas::put_CreateTime, &TxioMetas::get_CreateTime},
    {"LastSaveTime", &TxioMetas::put_LastSaveTime, &TxioMetas::get_LastSaveTime},
};

TEST(Metas, WithoutATargetEveryCallFails) {
    Doc d(nullptr);
    TxioMetas* metas = nullptr;
    EXPECT_EQ(d.doc->get_Metas(&metas), E_FAIL);
    ASSERT_NE(metas, nullptr);
    BSTR s = nullptr;
    LONG n = 0;
    TxioDate date{2010, 3, 5, 0, 0, 0, 0, 0};
    for (const auto& p : kStrings) {
        EXPECT_EQ((metas->*p.put)(W(u"x")), E_FAIL) << p.name;
        EXPECT_EQ((metas->*p.get)(&s), E_FAIL) << p.name;
    }
    for (const auto& p : kLongs) {
        EXPECT_EQ((metas->*p.put)(1), E_FAIL) << p.name;
        EXPECT_EQ((metas->*p.get)(&n), E_FAIL) << p.name;
    }
    for (const auto& p : kDates) {
        EXPECT_EQ((metas->*p.put)(&date), E_FAIL) << p.name;
        EXPECT_EQ((metas->*p.get)(&date), E_FAIL) << p.name;
    }
    TxioCustomMetas* customs = nullptr;
    EXPECT_EQ(metas->get_Customs(&customs), E_FAIL);
}

TEST(Metas, EveryPropertyReadsBackWhatWasPut) {
    ScratchDir dir;
    std::u16string path = dir.WPath("m.doc");
    Doc d(&path);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
    ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);  // a second attach keeps the open sets
    BSTR s = nullptr;
    EXPECT_EQ(metas->get_Subject(&s), E_FAIL);  // not written yet
    for (const auto& p : kStrings) {
        std::u16string value = u"\u00e9 " + std::u16string(p.name, p.name + std::char_traits<char>::length(p.name));
        ASSERT_EQ((metas->*p.put)(W(value.c_str())), S_OK) << p.name;
        ASSERT_EQ((metas->*p.get)(&s), S_OK) << p.name;
        EXPECT_EQ(Str(s), value) << p.name;
    }
    LONG want = 3;
    for (const auto& p : kLongs) {
        LONG n = 0;
        ASSERT_EQ((metas->*p.put)(want), S_OK) << p.name;
        ASSERT_EQ((metas->*p.get)(&n), S_OK) << p.name;
        EXPECT_EQ(n, want++) << p.name;
    }
    for (const auto& p : kDates) {
        TxioDate in{2010, 3, 5, 14, 30, 9, 0, 0}, out{};
        ASSERT_EQ((metas->*p.put)(&in), S_OK) << p.name;
        ASSERT_EQ((metas->*p.get)(&out), S_OK) << p.name;
        EXPECT_EQ((std::vector<INT>{out.Year, out.mom, out.day, out.hour, out.min, out.sec, out.dayofWeek,
                                    out.dayofYear}),
                  (std::vector<INT>{2010, 3, 5, 14, 30, 9, 5, 64}))
            << p.name;
        EXPECT_EQ((metas->*p.put)(nullptr), E_INVALIDARG) << p.name;
        TxioDate bad{2010, 13, 5, 0, 0, 0, 0, 0};
        EXPECT_EQ((metas->*p.put)(&bad), E_FAIL) << p.name;
    }
    // The user-defined set takes over the document-summary stream.
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    EXPECT_EQ(metas->put_Manager(W(u"Wu")), E_FAIL);
    EXPECT_EQ(metas->get_Company(&s), E_FAIL);
    EXPECT_EQ(metas->put_Title(W(u"still")), S_OK);
}

TEST(Metas, CustomPropertiesAreWrittenByTypeAndLoadAsText) {
    ScratchDir dir;
    std::u16string path = dir.WPath("c.doc");
    struct Added {
        const char16_t* name;
        LONG type;
        const char16_t* value;
        HRESULT result;
    };
    const Added added[] = {
        {u"Client", VT_BSTR, u"ACME", S_OK},
        {u"Paid", VT_BOOL, u"TRUE", S_OK},
        {u"Late", VT_BOOL, u"yes", S_OK},
        {u"Rate", VT_R8, u" 2.5", S_OK},
        {u"Due", VT_DATE, u"2010-3-5", S_OK},
        {u"Odd", VT_I2, u"3", S_FALSE},           // no value for the type: kept in the list, not written
        {u"Never", VT_DATE, u"2010-3", S_FALSE},  // no day: no date
    };
    {
        Doc d(&path);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        ASSERT_EQ(metas->put_Company(W(u"ACME")), S_OK);
        TxioCustomMetas* customs = nullptr;
        ASSERT_EQ(metas->get_Customs(&customs), S_OK);
        for (const Added& a : added) {
            BSTR name = SysAllocString(W(a.name)), value = SysAllocString(W(a.value));
            EXPECT_EQ(customs->Add(name, a.type, value), a.result) << txio::storage_test::U8(a.name);
            SysFreeString(name);
            SysFreeString(value);
        }
        LONG count = 0;
        ASSERT_EQ(customs->count(&count), S_OK);
        EXPECT_EQ(count, 7);
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        EXPECT_EQ(customs->get_Item(7, &name, &type, &value), E_FAIL);
        EXPECT_EQ(customs->get_Item(-1, &name, &type, &value), E_FAIL);
        ASSERT_EQ(customs->get_Item(5, &name, &type, &value), S_OK);
        EXPECT_EQ(Str(name), u"Odd");
        EXPECT_EQ(type, VT_I2);
        EXPECT_EQ(Str(value), u"3");
    }
    // The file opened again: the written properties load with their stored types.
    Doc d(&path, true);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
    BSTR s = nullptr;
    ASSERT_EQ(metas->get_Company(&s), S_OK);
    EXPECT_EQ(Str(s), u"ACME");
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);  // a second call keeps the set and the entries
    const std::vector<std::u16string> want = {u"Client|31|ACME", u"Paid|11|true", u"Late|11|false", u"Rate|5|2.500000",
                                              u"Due|64|2010-03-05"};
    LONG count = 0;
    ASSERT_EQ(customs->count(&count), S_OK);
    std::vector<std::u16string> got;
    for (LONG i = 0; i < count; ++i) {
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        ASSERT_EQ(customs->get_Item(i, &name, &type, &value), S_OK);
        std::string t = std::to_string(type);
        got.push_back(Str(name) + u"|" + std::u16string(t.begin(), t.end()) + u"|" + Str(value));
    }
    EXPECT_EQ(got, want);
}

// A stored date loads as the date of the nearest midnight: other programs save a date as the instant its
// day began in their time zone, the afternoon before east of UTC and the morning of the day west of it.
TEST(Metas, LoadedDatesAreTheNearestMidnight) {
    const struct {
        const char16_t* name;
        WORD day, hour, minute;
        const char16_t* loaded;
    } dates[] = {
        {u"Midnight", 31, 0, 0, u"2010-03-31"},   // saved here, or in UTC
        {u"China", 31, 16, 0, u"2010-04-01"},     // UTC+8: the month's next day
        {u"NewYork", 31, 5, 0, u"2010-03-31"},    // UTC-5
        {u"Morning", 31, 11, 59, u"2010-03-31"},  // the last minute before noon
        {u"Noon", 30, 12, 0, u"2010-03-31"},
    };
    ScratchDir dir;
    std::u16string path = dir.WPath("d.doc");
    {
        IStorage* stg = nullptr;
        ASSERT_EQ(StgCreateDocfile(W(path.c_str()), kCreate, 0, &stg), S_OK);
        IPropertySetStorage* sets = nullptr;
        ASSERT_EQ(stg->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets)), S_OK);
        IPropertyStorage* ps = nullptr;
        ASSERT_EQ(sets->Create(FMTID_UserDefinedProperties, nullptr, 0, kCreate, &ps), S_OK);
        PROPID id = 2;
        for (const auto& d : dates) {
            SYSTEMTIME t{};
            t.wYear = 2010, t.wMonth = 3, t.wDay = d.day, t.wHour = d.hour, t.wMinute = d.minute;
            PROPVARIANT v;
            PropVariantInit(&v);
            v.vt = VT_FILETIME;
            ASSERT_TRUE(SystemTimeToFileTime(&t, &v.filetime));
            PROPSPEC spec{};
            spec.ulKind = PRSPEC_LPWSTR;
            spec.lpwstr = const_cast<LPOLESTR>(W(d.name));
            ASSERT_EQ(ps->WriteMultiple(1, &spec, &v, id++), S_OK);
        }
        ps->Release();
        sets->Release();
        stg->Release();
    }
    Doc d(&path, true);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    std::map<std::u16string, std::u16string> loaded;
    LONG count = 0;
    ASSERT_EQ(customs->count(&count), S_OK);
    for (LONG i = 0; i < count; ++i) {
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        ASSERT_EQ(customs->get_Item(i, &name, &type, &value), S_OK);
        EXPECT_EQ(type, VT_FILETIME);
        loaded[Str(name)] = Str(value);
    }
    for (size_t i = 0; i < std::size(dates); ++i) EXPECT_EQ(loaded[dates[i].name], dates[i].loaded) << i;
}

// A new file at path that holds the two property-set streams, as another program wrote them.
void WritePropertySets(const std::u16string& path, const txio::storage::PropertySetStream& summary,
                       const txio::storage::PropertySetStream& docSummary) {
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile(W(path.c_str()), kCreate, 0, &stg), S_OK);
    WriteStream(stg, "\x05SummaryInformation", txio::storage::SerializePropertySet(summary));
    WriteStream(stg,
                "\x05"
                "DocumentSummaryInformation",
                txio::storage::SerializePropertySet(docSummary));
    stg->Release();
}

// Property sets of code page 65001 (as LibreOffice writes them): their 8-bit strings reach the facade as
// the text they hold, characters outside the default code page included.
TEST(Metas, Utf8StringsOfOtherWritersReadAsTheirText) {
    auto section = [](REFFMTID fmtid, PROPID id, const char16_t* text) {
        txio::storage::PropertySection sec;
        sec.fmtid = fmtid;
        sec.codePage = CP_UTF8;
        sec.values[id].vt = VT_LPSTR;
        sec.values[id].text = text;
        return sec;
    };
    txio::storage::PropertySetStream summary, docSummary;
    summary.sections = {section(FMTID_SummaryInformation, 2, u"Gr\u00fc\u00dfe \u4e2d")};
    docSummary.sections = {section(FMTID_DocSummaryInformation, 15, u"\u0141\u00f3d\u017a"),
                           section(FMTID_UserDefinedProperties, 2, u"\u03a9 5")};
    docSummary.sections[1].names[2] = u"Pr\u00e9";
    ScratchDir dir;
    std::u16string path = dir.WPath("u.doc");
    WritePropertySets(path, summary, docSummary);
    Doc d(&path, true);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
    BSTR b = nullptr;
    ASSERT_EQ(metas->get_Title(&b), S_OK);
    EXPECT_EQ(Str(b), u"Gr\u00fc\u00dfe \u4e2d");
    ASSERT_EQ(metas->get_Company(&b), S_OK);
    EXPECT_EQ(Str(b), u"\u0141\u00f3d\u017a");
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    BSTR name = nullptr, value = nullptr;
    LONG type = 0;
    ASSERT_EQ(customs->get_Item(0, &name, &type, &value), S_OK);
    EXPECT_EQ(Str(name), u"Pr\u00e9");
    EXPECT_EQ(type, VT_LPSTR);
    EXPECT_EQ(Str(value), u"\u03a9 5");
}

// An 8-bit string as another writer stores it: the bytes of its page and a terminator.
txio::storage::PropertyValue Stored(const std::string& bytes) {
    txio::storage::PropertyValue v;
    v.vt = VT_LPSTR;
    v.raw = true;
    v.bytes.assign(bytes.begin(), bytes.end());
    v.bytes.push_back(0);
    return v;
}

// A file whose summary set (title, page count) and user-defined set (one named string) are of the code
// page, as another program wrote them; without a name, the document-summary stream has no user-defined
// section (as Word writes it for a document without custom properties), its own holding the company.
void WriteSetsOfPage(const std::u16string& path, uint16_t page, const std::string& title, const std::string& name,
                     const std::string& value) {
    txio::storage::PropertySetStream summary, docSummary;
    txio::storage::PropertySection si, dsi, user;
    si.fmtid = FMTID_SummaryInformation;
    si.codePage = page;
    si.values[PIDSI_TITLE] = Stored(title);
    si.values[PIDSI_PAGECOUNT].vt = VT_I4;
    si.values[PIDSI_PAGECOUNT].bytes = {7, 0, 0, 0};
    summary.sections = {si};
    dsi.fmtid = FMTID_DocSummaryInformation;
    dsi.codePage = page;
    user.fmtid = FMTID_UserDefinedProperties;
    user.codePage = page;
    user.values[2] = Stored(value);
    user.names[2] = u"?";
    user.storedNames[2] = {std::vector<uint8_t>(name.begin(), name.end()), u"?"};
    user.storedNames[2].bytes.push_back(0);
    docSummary.sections = {dsi, user};
    if (name.empty()) {
        dsi.values[PIDDSI_COMPANY] = Stored(value);
        docSummary.sections = {dsi};
    }
    WritePropertySets(path, summary, docSummary);
}

// The sections of a property-set stream of the file.
std::vector<txio::storage::PropertySection> SetsOf(const std::u16string& path, const char* stream) {
    IStorage* stg = nullptr;
    EXPECT_EQ(StgOpenStorage(W(path.c_str()), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    if (stg == nullptr) return {};
    const std::vector<uint8_t> bytes = txio::storage_test::ReadStream(stg, stream);
    stg->Release();
    txio::storage::PropertySetStream set;
    EXPECT_TRUE(txio::storage::ParsePropertySet(bytes.data(), bytes.size(), &set)) << stream;
    return set.sections;
}

// Strings of other programs' sets, in every code page they come in: each reads as the text it holds.
TEST(Metas, EightBitStringsReadInTheirSetsCodePage) {
    struct Case {
        uint16_t page;
        std::string title, name, value;
        std::u16string wantTitle, wantName, wantValue;
    };
    const Case cases[] = {
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\xCA\xEB\xE8\xE5\xED\xF2", "\xC4\xE0",
         u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u041A\u043B\u0438\u0435\u043D\u0442", u"\u0414\u0430"},
        {1255, "\xF9\xEC\xE5\xED", "\xF9\xED", "\xEB\xEF", u"\u05E9\u05DC\u05D5\u05DD", u"\u05E9\u05DD",
         u"\u05DB\u05DF"},
        {936, "\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2", "\xBF\xCD\xBB\xA7", "\xCA\xC7", u"\u4E2D\u6587\u6807\u9898",
         u"\u5BA2\u6237", u"\u662F"},
        {932, "\x93\xFA\x96\x7B\x8C\xEA", "\x8C\xDA\x8B\x71", "\x82\xCD\x82\xA2", u"\u65E5\u672C\u8A9E",
         u"\u9867\u5BA2", u"\u306F\u3044"},
        {10000, "Caf\x8E \xA5", "Pr\x8Ex", "\x8A", u"Caf\u00E9 \u2022", u"Pr\u00E9x", u"\u00E4"},
        {1252, "Caf\xE9", "Pr\xE9x", "\xFC", u"Caf\u00E9", u"Pr\u00E9x", u"\u00FC"},
        {949, "\xC7\xD1\xB1\xB9", "\xB0\xED\xB0\xB4", "\xB3\xD7", u"\uD55C\uAD6D", u"\uACE0\uAC1D", u"\uB124"},
        {950, "\xA4\xA4\xA4\xE5", "\xAB\xC8\xA4\xE1", "\xAC\x4F", u"\u4E2D\u6587", u"\u5BA2\u6236", u"\u662F"},
        {CP_UTF8, "\xC3\xA9t\xC3\xA9", "N\xC3\xA4me", "\xE2\x82\xAC", u"\u00E9t\u00E9", u"N\u00E4me", u"\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ScratchDir dir;
        const std::u16string path = dir.WPath("p.doc");
        WriteSetsOfPage(path, c.page, c.title, c.name, c.value);
        Doc d(&path, true);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        BSTR b = nullptr;
        ASSERT_EQ(metas->get_Title(&b), S_OK);
        EXPECT_EQ(Str(b), c.wantTitle);
        TxioCustomMetas* customs = nullptr;
        ASSERT_EQ(metas->get_Customs(&customs), S_OK);
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        ASSERT_EQ(customs->get_Item(0, &name, &type, &value), S_OK);
        EXPECT_EQ(Str(name), c.wantName);
        EXPECT_EQ(type, VT_LPSTR);
        EXPECT_EQ(Str(value), c.wantValue);
    }
}

// A code page the platform does not convert: its strings and names answer a failure, never a guess;
// the numbers still read, and a change keeps the set's page and its other bytes.
TEST(Metas, StringsOfAPageThatIsNotConvertedAnswerAFailure) {
    const HRESULT kNoTranslation = HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(kNoTranslation, HRESULT(0x80070459u));
    ScratchDir dir;
    const std::u16string path = dir.WPath("p.doc");
    WriteSetsOfPage(path, 12345, "\x81\x82", "\x83", "\x84");
    {
        Doc d(&path, true);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        BSTR b = nullptr;
        EXPECT_EQ(metas->get_Title(&b), kNoTranslation);
        EXPECT_EQ(b, nullptr);
        LONG pages = 0;
        ASSERT_EQ(metas->get_PageCount(&pages), S_OK);
        EXPECT_EQ(pages, 7);
        ASSERT_EQ(metas->put_Subject(W(u"Plain")), S_OK);
        TxioCustomMetas* customs = nullptr;
        EXPECT_EQ(metas->get_Customs(&customs), kNoTranslation);
    }
    const auto sections = SetsOf(path, "\x05SummaryInformation");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].codePage, 12345);
    EXPECT_EQ(sections[0].values.at(PIDSI_TITLE).bytes, (std::vector<uint8_t>{0x81, 0x82, 0}));
    EXPECT_EQ(sections[0].values.at(PIDSI_SUBJECT).vt, VT_LPWSTR);  // the page cannot be written either
    EXPECT_EQ(sections[0].values.at(PIDSI_SUBJECT).text, u"Plain");
}

// A change keeps the set's code page: a string the page holds is written as its 8-bit string, one it
// cannot hold as a UTF-16 string beside the others. A property name the page cannot hold turns the set
// into one of code page 1200, where the other names and strings keep their text.
TEST(Metas, AChangeKeepsTheSetsCodePage) {
    ScratchDir dir;
    const std::u16string path = dir.WPath("p.doc");
    WriteSetsOfPage(path, 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\xCA\xEB\xE8\xE5\xED\xF2", "\xC4\xE0");
    {
        Doc d(&path, true);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        ASSERT_EQ(metas->put_Author(W(u"\u0418\u0432\u0430\u043D")), S_OK);  // Иван
        ASSERT_EQ(metas->put_Comments(W(u"\u4E2D\u6587")), S_OK);            // not in Windows-1251
        BSTR b = nullptr;
        ASSERT_EQ(metas->get_Comments(&b), S_OK);
        EXPECT_EQ(Str(b), u"\u4E2D\u6587");
        TxioCustomMetas* customs = nullptr;
        ASSERT_EQ(metas->get_Customs(&customs), S_OK);
        BSTR name = SysAllocString(W(u"\u5BA2\u6237")), value = SysAllocString(W(u"\u0414\u0430"));
        EXPECT_EQ(customs->Add(name, VT_BSTR, value), S_OK);
        SysFreeString(name);
        SysFreeString(value);
    }
    const auto summary = SetsOf(path, "\x05SummaryInformation");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].codePage, 1251);
    EXPECT_EQ(summary[0].values.at(PIDSI_TITLE).bytes, (std::vector<uint8_t>{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0}));
    EXPECT_EQ(summary[0].values.at(PIDSI_AUTHOR).vt, VT_LPSTR);
    EXPECT_EQ(summary[0].values.at(PIDSI_AUTHOR).bytes, (std::vector<uint8_t>{0xC8, 0xE2, 0xE0, 0xED, 0}));
    EXPECT_EQ(summary[0].values.at(PIDSI_COMMENTS).vt, VT_LPWSTR);
    const auto docSummary = SetsOf(path,
                                   "\x05"
                                   "DocumentSummaryInformation");
    ASSERT_EQ(docSummary.size(), 2u);
    EXPECT_EQ(docSummary[0].codePage, 1251);  // untouched
    EXPECT_EQ(docSummary[1].codePage, CP_WINUNICODE);
    EXPECT_EQ(docSummary[1].names.at(2), u"\u041A\u043B\u0438\u0435\u043D\u0442");
    EXPECT_EQ(docSummary[1].values.at(2).text, u"\u0414\u0430");
    EXPECT_EQ(docSummary[1].names.at(3), u"\u5BA2\u6237");
    EXPECT_EQ(docSummary[1].values.at(3).text, u"\u0414\u0430");
}

// A property-set stream of one section without a code-page property, as older programs wrote them: its
// strings are VT_LPSTRs of the system's ANSI page, laid out in the order of their ids.
std::vector<uint8_t> SetWithoutCodePage(const FMTID& fmtid,
                                        const std::vector<std::pair<PROPID, std::string>>& strings) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) {
        out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    auto guid = [&](const GUID& g) {
        u32(g.Data1);
        u16(g.Data2);
        u16(g.Data3);
        out.insert(out.end(), std::begin(g.Data4), std::end(g.Data4));
    };
    u16(0xFFFE);      // byte order
    u16(0);           // version
    u32(0x00020004);  // system and version of the writer
    guid(GUID_NULL);  // class id
    u32(1);           // sections
    guid(fmtid);
    u32(48);  // the section's offset
    const size_t section = out.size();
    u32(0);  // the section's size, set below
    u32(static_cast<uint32_t>(strings.size()));
    const size_t entries = out.size();
    out.resize(out.size() + 8 * strings.size());
    for (size_t i = 0; i < strings.size(); ++i) {
        const size_t at = entries + 8 * i;
        const uint32_t offset = static_cast<uint32_t>(out.size() - section);
        const uint32_t id = strings[i].first;
        for (int k = 0; k < 4; ++k) {
            out[at + k] = uint8_t(id >> (8 * k));
            out[at + 4 + k] = uint8_t(offset >> (8 * k));
        }
        u16(VT_LPSTR);
        u16(0);
        u32(static_cast<uint32_t>(strings[i].second.size() + 1));  // bytes, the terminator included
        out.insert(out.end(), strings[i].second.begin(), strings[i].second.end());
        out.push_back(0);
        while (out.size() % 4 != 0) out.push_back(0);
    }
    const uint32_t size = static_cast<uint32_t>(out.size() - section);
    for (int k = 0; k < 4; ++k) out[section + k] = uint8_t(size >> (8 * k));
    return out;
}

// A set without a code page reads its 8-bit strings in the system's ANSI page (Windows-1252 here), not as
// UTF-16; a change writes the set back as it was stored, still without a code page, the host's string
// among the others in that page.
TEST(Metas, SetsWithoutACodePageReadInTheAnsiPage) {
    ScratchDir dir;
    const std::u16string path = dir.WPath("old.doc");
    const std::vector<std::pair<PROPID, std::string>> summary = {{PIDSI_TITLE, "KATALYSE"},
                                                                 {PIDSI_AUTHOR, "Preferred Customer"},
                                                                 {PIDSI_COMMENTS, "Caf\xE9"}};
    const std::vector<uint8_t> docSummary = SetWithoutCodePage(FMTID_DocSummaryInformation,
                                                               {{PIDDSI_COMPANY, "Soci\xE9t\xE9"}});
    {
        IStorage* stg = nullptr;
        ASSERT_EQ(StgCreateDocfile(W(path.c_str()), kCreate, 0, &stg), S_OK);
        WriteStream(stg, "\x05SummaryInformation", SetWithoutCodePage(FMTID_SummaryInformation, summary));
        WriteStream(stg,
                    "\x05"
                    "DocumentSummaryInformation",
                    docSummary);
        stg->Release();
    }
    {
        Doc d(&path, true);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        const std::pair<StringGet, std::u16string> reads[] = {{&TxioMetas::get_Title, u"KATALYSE"},
                                                              {&TxioMetas::get_Author, u"Preferred Customer"},
                                                              {&TxioMetas::get_Comments, u"Caf\u00E9"},
                                                              {&TxioMetas::get_Company, u"Soci\u00E9t\u00E9"}};
        for (const auto& r : reads) {
            BSTR b = nullptr;
            ASSERT_EQ((metas->*r.first)(&b), S_OK);
            EXPECT_EQ(Str(b), r.second);
        }
        ASSERT_EQ(metas->put_Subject(W(u"R\u00E9sum\u00E9")), S_OK);
    }
    IStorage* stg = nullptr;
    ASSERT_EQ(StgOpenStorage(W(path.c_str()), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    EXPECT_EQ(txio::storage_test::ReadStream(stg, "\x05SummaryInformation"),
              SetWithoutCodePage(FMTID_SummaryInformation,
                                 {summary[0], {PIDSI_SUBJECT, "R\xE9sum\xE9"}, summary[1], summary[2]}));
    EXPECT_EQ(txio::storage_test::ReadStream(stg,
                                             "\x05"
                                             "DocumentSummaryInformation"),
              docSummary);
    stg->Release();
}

// Reading a document's properties writes nothing: its file stays byte for byte as it was (a
// document-summary stream without a user-defined section gets none), and a target without property sets
// gets none.
TEST(Metas, ReadingWritesNothing) {
    ScratchDir dir;
    const std::u16string path = dir.WPath("p.doc");
    WriteSetsOfPage(path, 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "", "\xC4\xE0");
    auto fileBytes = [&] {
        IStorage* stg = nullptr;
        EXPECT_EQ(StgOpenStorage(W(path.c_str()), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
        std::vector<uint8_t> all = txio::storage_test::ReadStream(stg, "\x05SummaryInformation");
        const std::vector<uint8_t> dsi = txio::storage_test::ReadStream(stg,
                                                                        "\x05"
                                                                        "DocumentSummaryInformation");
        all.insert(all.end(), dsi.begin(), dsi.end());
        stg->Release();
        return all;
    };
    const std::vector<uint8_t> before = fileBytes();
    {
        Doc d(&path, true);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        BSTR b = nullptr;
        LONG n = 0;
        TxioDate date{};
        for (const auto& p : kStrings)
            if (SUCCEEDED((metas->*p.get)(&b))) SysFreeString(b);
        for (const auto& p : kLongs) (metas->*p.get)(&n);
        for (const auto& p : kDates) (metas->*p.get)(&date);
        ASSERT_EQ(metas->get_Company(&b), S_OK);
        EXPECT_EQ(Str(b), u"\u0414\u0430");
        TxioCustomMetas* customs = nullptr;
        ASSERT_EQ(metas->get_Customs(&customs), S_OK);
        LONG count = -1;
        ASSERT_EQ(customs->count(&count), S_OK);
        EXPECT_EQ(count, 0);
        // A value that is no value adds nothing to the file either.
        BSTR name = SysAllocString(W(u"Never")), value = SysAllocString(W(u"2010-3"));
        EXPECT_EQ(customs->Add(name, VT_DATE, value), S_FALSE);
        SysFreeString(name);
        SysFreeString(value);
        TxioDate bad{2010, 13, 5, 0, 0, 0, 0, 0};
        EXPECT_EQ(metas->put_LastPrinted(&bad), E_FAIL);
    }
    EXPECT_EQ(fileBytes(), before);

    const std::u16string empty = dir.WPath("e.doc");
    {
        Doc d(&empty);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(d.doc->get_Metas(&metas), S_OK);
        BSTR b = nullptr;
        EXPECT_EQ(metas->get_Title(&b), E_FAIL);
        TxioCustomMetas* customs = nullptr;
        ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    }
    IStorage* stg = nullptr;
    ASSERT_EQ(StgOpenStorage(W(empty.c_str()), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    IStream* stream = nullptr;
    EXPECT_EQ(stg->OpenStream(W(u"\x05SummaryInformation"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(stg->OpenStream(W(u"\x05"
                                u"DocumentSummaryInformation"),
                              nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
              STG_E_FILENOTFOUND);
    stg->Release();
}

}  // namespace
