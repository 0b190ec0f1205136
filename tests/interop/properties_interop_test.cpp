// The summary, document-summary and user-defined properties set through TxioMetas, as olefile,
// LibreOffice and Apache POI read them from the saved file.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <string>

#include "model/document_model.h"
#include "model/metas_facade.h"
#include "tests/interop/document_file.h"
#include "tests/interop/interop.h"

namespace txio::interop {
namespace {

const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }

void BuildWithProperties(const std::string& path) {
    DocumentFile f(path);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(f.doc->get_Metas(&metas), S_OK);
    ASSERT_EQ(metas->put_Title(W(u"Quarterly")), S_OK);
    ASSERT_EQ(metas->put_Subject(W(u"Figures")), S_OK);
    ASSERT_EQ(metas->put_Author(W(u"Li Lei")), S_OK);
    ASSERT_EQ(metas->put_Keywords(W(u"sales")), S_OK);
    ASSERT_EQ(metas->put_Comments(W(u"Draft \u00e9")), S_OK);
    const TxioDate created{2010, 3, 5, 14, 30, 0, 0, 0};
    ASSERT_EQ(metas->put_CreateTime(&created), S_OK);
    ASSERT_EQ(metas->put_PageCount(3), S_OK);
    ASSERT_EQ(metas->put_Company(W(u"ACME")), S_OK);
    ASSERT_EQ(metas->put_Manager(W(u"Wu")), S_OK);
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    const std::pair<const char16_t*, std::pair<LONG, const char16_t*>> added[] = {
        {u"Client", {VT_BSTR, u"ACME"}}, {u"Paid", {VT_BOOL, u"TRUE"}}, {u"Rate", {VT_R8, u"2.5"}}, {u"Due", {VT_DATE, u"2010-3-5"}}};
    for (const auto& [name, v] : added) {
        BSTR n = SysAllocString(W(name)), val = SysAllocString(W(v.second));
        EXPECT_EQ(customs->Add(n, v.first, val), S_OK);
        SysFreeString(n);
        SysFreeString(val);
    }
    f.Text(Filler("props"));
    f.Save();
}

TEST(PropertiesInterop, OlefileAndLibreOfficeShowEveryProperty) {
    TempDir dir;
    const std::string path = dir.file("props.doc");
    BuildWithProperties(path);
    ASSERT_FALSE(HasFailure());

    ProcessResult ole = run_process(
        {"/usr/bin/python3", "-c",
         "import olefile,sys\n"
         "m=olefile.OleFileIO(sys.argv[1]).get_metadata()\n"
         "d=lambda b:(b if isinstance(b,str) else b.decode('utf-8')).rstrip(chr(0))\n"
         "print(d(m.title),d(m.subject),d(m.author),d(m.keywords),d(m.comments),m.create_time,m.num_pages,"
         "d(m.company),d(m.manager),sep='|')\n",
         path},
        Seconds(60));
    ASSERT_TRUE(ole.succeeded()) << ole.describe("olefile");
    EXPECT_EQ(ole.out, "Quarterly|Figures|Li Lei|sales|Draft \xc3\xa9|2010-03-05 14:30:00|3|ACME|Wu\n");

    ConvertResult lo = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(lo.ok) << lo.error;
    pugi::xml_document fodt;
    ASSERT_TRUE(fodt.load_file(lo.files[0].output.c_str()));
    pugi::xml_node meta = fodt.child("office:document").child("office:meta");
    EXPECT_STREQ(meta.child_value("dc:title"), "Quarterly");
    EXPECT_STREQ(meta.child_value("dc:subject"), "Figures");
    EXPECT_STREQ(meta.child_value("meta:initial-creator"), "Li Lei");
    EXPECT_STREQ(meta.child_value("meta:keyword"), "sales");
    EXPECT_STREQ(meta.child_value("dc:description"), "Draft \xc3\xa9");
    EXPECT_EQ(std::string(meta.child_value("meta:creation-date")).substr(0, 16), "2010-03-05T14:30");
    std::map<std::string, std::string> user;
    for (pugi::xml_node u : meta.children("meta:user-defined"))
        user[u.attribute("meta:name").value()] =
            std::string(u.attribute("meta:value-type").value()) + " " + u.child_value();
    EXPECT_EQ(user["Client"], " ACME");  // a string has no value type
    EXPECT_EQ(user["Paid"], "boolean true");
    EXPECT_EQ(user["Rate"], "float 2.5");
    EXPECT_EQ(user["Due"].substr(0, 15), "date 2010-03-05");
}

TEST(PropertiesInterop, PoiReadsSummaryAndUserDefinedProperties) {
    TempDir dir;
    const std::string path = dir.file("props.doc");
    BuildWithProperties(path);
    ASSERT_FALSE(HasFailure());
    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    // The FILETIME is written as the host gave it, without a time zone: POI reads it as UTC.
    const std::map<std::string, std::string> properties = {
        {"title", "Quarterly"},  {"subject", "Figures"}, {"author", "Li Lei"},
        {"keywords", "sales"},   {"comments", "Draft \xc3\xa9"}, {"created", "2010-03-05T14:30:00Z"},
        {"pages", "3"},          {"company", "ACME"},    {"manager", "Wu"}};
    EXPECT_EQ(poi.properties, properties);
    const std::map<std::string, std::string> customs = {{"Client", "String ACME"},
                                                        {"Paid", "Boolean true"},
                                                        {"Rate", "Double 2.5"},
                                                        {"Due", "Date 2010-03-05T00:00:00Z"}};
    EXPECT_EQ(poi.customs, customs);
}

std::u16string Take(BSTR b) {
    std::u16string s = b != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : u"<null>";
    SysFreeString(b);
    return s;
}

// LibreOffice's own save of the file: its property sets read back through TxioMetas.
TEST(PropertiesInterop, PropertySetsWrittenByLibreOfficeReadBack) {
    TempDir dir, out;
    const std::string path = dir.file("props.doc");
    BuildWithProperties(path);
    ASSERT_FALSE(HasFailure());
    ConvertResult lo = soffice_convert({path}, "doc", out.path(), kWord97Filter);
    ASSERT_TRUE(lo.ok) << lo.error;
    std::u16string wide(lo.files[0].output.begin(), lo.files[0].output.end());
    IStorage* stg = nullptr;
    ASSERT_EQ(StgOpenStorage(W(wide.c_str()), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    DocumentModel model;
    model.ResetSaveState();
    model.target.attach(stg);
    CTxioMetas metas(&model);
    ASSERT_EQ(metas.Attach(), S_OK);
    BSTR b = nullptr;
    ASSERT_EQ(metas.get_Title(&b), S_OK);
    EXPECT_EQ(Take(b), u"Quarterly");
    ASSERT_EQ(metas.get_Author(&b), S_OK);
    EXPECT_EQ(Take(b), u"Li Lei");
    ASSERT_EQ(metas.get_Comments(&b), S_OK);
    EXPECT_EQ(Take(b), u"Draft \u00e9");
    TxioDate created{};
    ASSERT_EQ(metas.get_CreateTime(&created), S_OK);
    EXPECT_EQ((std::vector<INT>{created.Year, created.mom, created.day, created.hour, created.min}),
              (std::vector<INT>{2010, 3, 5, 14, 30}));
    // LibreOffice keeps neither company nor manager: its document-summary section holds only the code page.
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas.get_Customs(&customs), S_OK);
    LONG count = 0;
    ASSERT_EQ(customs->count(&count), S_OK);
    std::map<std::u16string, std::u16string> got;
    for (LONG i = 0; i < count; ++i) {
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        ASSERT_EQ(customs->get_Item(i, &name, &type, &value), S_OK);
        std::string t = std::to_string(type);
        got[Take(name)] = std::u16string(t.begin(), t.end()) + u" " + Take(value);
    }
    EXPECT_EQ(got[u"Client"].substr(got[u"Client"].find(u' ')), u" ACME");
    EXPECT_EQ(got[u"Paid"], u"11 true");
    EXPECT_EQ(got[u"Rate"], u"5 2.500000");
    EXPECT_EQ(got[u"Due"].substr(got[u"Due"].find(u' ')), u" 2010-03-05");
}

}  // namespace
}  // namespace txio::interop
