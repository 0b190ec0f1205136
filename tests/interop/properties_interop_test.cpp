// The summary, document-summary and user-defined properties set through TxioMetas, as olefile,
// LibreOffice and Apache POI read them from the saved file.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "facades/metas_facade.h"
#include "model/document_model.h"
#include "tests/interop/document_file.h"
#include "tests/interop/interop.h"

namespace txio::interop {
namespace {

// Only reinterprets the pointer and copies nothing, so the result lives no longer than the string
// passed in. With W(wide.c_str()), wide has to outlive the call that takes the pointer.
const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }

// The meta element of LibreOffice's flat ODT export of the file, held by fodt; empty when the export fails.
pugi::xml_node LibreOfficeMeta(const std::string& path, const TempDir& dir, pugi::xml_document& fodt) {
    // The node returned is a handle into fodt, so the caller must keep fodt alive for as long as
    // it reads the node.
    ConvertResult lo = libreoffice_fodt({path}, dir.path());
    EXPECT_TRUE(lo.ok) << lo.error;
    // files[0] is touched only once lo.ok is known to be true. A file that fails to load adds no
    // failure here: the empty node tests false, and the callers' ASSERT_TRUE(meta) reports it.
    if (!lo.ok || !fodt.load_file(lo.files[0].output.c_str())) return {};
    return fodt.child("office:document").child("office:meta");
}

// The user-defined properties of LibreOffice's flat ODT meta element: name to "value-type text".
std::map<std::string, std::string> UserDefined(pugi::xml_node meta) {
    std::map<std::string, std::string> user;
    // pugixml gives an empty string for a missing attribute, so a property without a value type
    // keeps the separating space: type "float" with text "2.5" becomes "float 2.5", but an untyped
    // "ACME" becomes " ACME". Of two properties with one name, the later wins.
    for (pugi::xml_node u : meta.children("meta:user-defined"))
        user[u.attribute("meta:name").value()] = std::string(u.attribute("meta:value-type").value()) + " " +
                                                 u.child_value();
    return user;
}

// Builds the common input of three tests below, so a value changed here must change in each of
// their expectations. A failed ASSERT leaves only this function, not the test that called it.
void BuildWithProperties(const std::string& path) {
    DocumentFile f(path);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(f.doc->get_Metas(&metas), S_OK);
    ASSERT_EQ(metas->put_Title(W(u"Quarterly")), S_OK);
    ASSERT_EQ(metas->put_Subject(W(u"Figures")), S_OK);
    ASSERT_EQ(metas->put_Author(W(u"Li Lei")), S_OK);
    ASSERT_EQ(metas->put_Keywords(W(u"sales")), S_OK);
    ASSERT_EQ(metas->put_Comments(W(u"Draft \u00e9")), S_OK);
    // Year, month, day, hour and minute, then zeros: 14:30 on 5 March 2010. No time zone goes with
    // it.
    const TxioDate created{2010, 3, 5, 14, 30, 0, 0, 0};
    ASSERT_EQ(metas->put_CreateTime(&created), S_OK);
    ASSERT_EQ(metas->put_PageCount(3), S_OK);
    ASSERT_EQ(metas->put_Company(W(u"ACME")), S_OK);
    ASSERT_EQ(metas->put_Manager(W(u"Wu")), S_OK);
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    // Each value is handed over as text beside the variant type it is to be stored as. The
    // spellings are deliberately not the ones that come back: "TRUE" is read as "true", and
    // "2010-3-5" as "2010-03-05".
    const std::pair<const char16_t*, std::pair<LONG, const char16_t*>> added[] = {{u"Client", {VT_BSTR, u"ACME"}},
                                                                                  {u"Paid", {VT_BOOL, u"TRUE"}},
                                                                                  {u"Rate", {VT_R8, u"2.5"}},
                                                                                  {u"Due", {VT_DATE, u"2010-3-5"}}};
    for (const auto& [name, v] : added) {
        // The strings belong to this loop, which frees them after Add. The check on Add is an
        // EXPECT because an ASSERT would return at once and skip both frees.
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
    // Stops the test when the builder gave up part way; without this the readers would run on an
    // incomplete or absent file and report misleading differences.
    ASSERT_FALSE(HasFailure());

    // The script's d accepts either str or bytes, decoding bytes as UTF-8, and strips trailing
    // NULs, so the comparison does not depend on which form olefile returns or on a stored
    // terminator. Fields are joined with '|' on one line, which no value here contains.
    ProcessResult ole =
        run_process({"/usr/bin/python3", "-c",
                     "import olefile,sys\n"
                     "m=olefile.OleFileIO(sys.argv[1]).get_metadata()\n"
                     "d=lambda b:(b if isinstance(b,str) else b.decode('utf-8')).rstrip(chr(0))\n"
                     "print(d(m.title),d(m.subject),d(m.author),d(m.keywords),d(m.comments),m.create_time,m.num_pages,"
                     "d(m.company),d(m.manager),sep='|')\n",
                     path},
                    Seconds(60));
    ASSERT_TRUE(ole.succeeded()) << ole.describe("olefile");
    EXPECT_EQ(ole.out, "Quarterly|Figures|Li Lei|sales|Draft \xc3\xa9|2010-03-05 14:30:00|3|ACME|Wu\n");

    pugi::xml_document fodt;
    pugi::xml_node meta = LibreOfficeMeta(path, dir, fodt);
    ASSERT_TRUE(meta);
    EXPECT_STREQ(meta.child_value("dc:title"), "Quarterly");
    EXPECT_STREQ(meta.child_value("dc:subject"), "Figures");
    EXPECT_STREQ(meta.child_value("meta:initial-creator"), "Li Lei");
    EXPECT_STREQ(meta.child_value("meta:keyword"), "sales");
    EXPECT_STREQ(meta.child_value("dc:description"), "Draft \xc3\xa9");
    // The first 16 characters run up to the minutes, so seconds or fractions that LibreOffice may
    // append do not matter.
    EXPECT_EQ(std::string(meta.child_value("meta:creation-date")).substr(0, 16), "2010-03-05T14:30");
    std::map<std::string, std::string> user = UserDefined(meta);
    EXPECT_EQ(user["Client"], " ACME");  // a string has no value type
    EXPECT_EQ(user["Paid"], "boolean true");
    EXPECT_EQ(user["Rate"], "float 2.5");
    // "date " and a ten-character day make 15 characters, which drops a time of day if one
    // follows. Were the property missing, operator[] would give an empty string and the check
    // would fail without throwing.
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
    const std::map<std::string, std::string> properties = {{"title", "Quarterly"},
                                                           {"subject", "Figures"},
                                                           {"author", "Li Lei"},
                                                           {"keywords", "sales"},
                                                           {"comments", "Draft \xc3\xa9"},
                                                           {"created", "2010-03-05T14:30:00Z"},
                                                           {"pages", "3"},
                                                           {"company", "ACME"},
                                                           {"manager", "Wu"}};
    // Comparing whole maps also fails on a property POI reports that is not listed, so a summary
    // property added to the builder has to be added here if POI reports it.
    EXPECT_EQ(poi.properties, properties);
    const std::map<std::string, std::string> customs = {{"Client", "String ACME"},
                                                        {"Paid", "Boolean true"},
                                                        {"Rate", "Double 2.5"},
                                                        {"Due", "Date 2010-03-05T00:00:00Z"}};
    // Here the text before the value is the type POI gives. A date without a time of day is
    // expected as midnight UTC.
    EXPECT_EQ(poi.customs, customs);
}

// Takes ownership of the string: it is copied, then freed, so the caller must not use or free it
// again. SysStringLen gives the length, so embedded NULs survive. A null becomes "<null>", which
// keeps it apart from an empty string, and SysFreeString accepts null.
std::u16string Take(BSTR b) {
    std::u16string s = b != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : u"<null>";
    SysFreeString(b);
    return s;
}

// The user-defined properties as TxioCustomMetas gives them: each name with its type and its value as text.
std::map<std::u16string, std::pair<LONG, std::u16string>> Customs(TxioMetas* metas) {
    std::map<std::u16string, std::pair<LONG, std::u16string>> got;
    TxioCustomMetas* customs = nullptr;
    EXPECT_EQ(metas->get_Customs(&customs), S_OK);
    LONG count = 0;
    // ADD_FAILURE records the failure but does not return. With a null customs the count stays 0,
    // so the loop below never dereferences it.
    if (customs == nullptr || customs->count(&count) != S_OK) ADD_FAILURE() << "no user-defined properties";
    for (LONG i = 0; i < count; ++i) {
        BSTR name = nullptr, value = nullptr;
        LONG type = 0;
        EXPECT_EQ(customs->get_Item(i, &name, &type, &value), S_OK);
        // Take frees both strings here, once each, so nothing is left to release in the loop. A
        // repeated name would overwrite the earlier entry, leaving the map smaller than count.
        got[Take(name)] = {type, Take(value)};
    }
    return got;
}

// LibreOffice's own save of the file: its property sets read back through TxioMetas.
TEST(PropertiesInterop, PropertySetsWrittenByLibreOfficeReadBack) {
    // LibreOffice keeps the base name when it converts, so saving props.doc as .doc needs a second
    // directory to keep it off its own source.
    TempDir dir, out;
    const std::string path = dir.file("props.doc");
    BuildWithProperties(path);
    ASSERT_FALSE(HasFailure());
    ConvertResult lo = soffice_convert({path}, "doc", out.path(), kWord97Filter);
    ASSERT_TRUE(lo.ok) << lo.error;
    // Widens byte by byte, which is right only for an ASCII path; a UTF-8 name would turn into
    // different characters.
    std::u16string wide(lo.files[0].output.begin(), lo.files[0].output.end());
    IStorage* stg = nullptr;
    ASSERT_EQ(StgOpenStorage(W(wide.c_str()), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    // Puts the metadata object directly on a model whose target is the opened storage, with no
    // writer involved. The storage has to be in place before Attach, and Attach comes before the
    // getters. The metadata object holds the model's address, so the model is declared first and
    // destroyed last.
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
    // Compares the fields in one vector, so a failure prints the whole date instead of a single
    // field. Seconds are left out.
    EXPECT_EQ((std::vector<INT>{created.Year, created.mom, created.day, created.hour, created.min}),
              (std::vector<INT>{2010, 3, 5, 14, 30}));
    // LibreOffice keeps neither company nor manager: its document-summary section holds only the code page.
    auto got = Customs(&metas);
    EXPECT_EQ(got[u"Client"].second, u"ACME");
    // 11 is VT_BOOL and 5 is VT_R8, the types the builder asked for, so they survive LibreOffice's
    // save. A double comes back with six decimals: "2.5" reads as "2.500000". For Client and Due
    // only the text is checked, not the type.
    EXPECT_EQ(got[u"Paid"], std::make_pair(LONG(11), std::u16string(u"true")));
    EXPECT_EQ(got[u"Rate"], std::make_pair(LONG(5), std::u16string(u"2.500000")));
    EXPECT_EQ(got[u"Due"].second, u"2010-03-05");
}

// A document that LibreOffice saved from a flat ODT with the given meta element's content.
std::string LibreOfficeDocument(const TempDir& dir, const std::string& meta) {
    // The source name is fixed, so a second call with the same directory would overwrite the first
    // document. The meta text goes into the XML unescaped: it must be well formed and use only the
    // prefixes declared on the root element, which are office, meta, dc and text.
    const std::string source = dir.file("lo.fodt");
    write_text_file(source,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
                    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\""
                    " office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                    "<office:meta>" +
                        meta +
                        "</office:meta>"
                        "<office:body><office:text><text:p>Written by LibreOffice.</text:p></office:text></office:body>"
                        "</office:document>\n");
    ConvertResult lo = soffice_convert({source}, "doc:MS Word 97", dir.path());
    EXPECT_TRUE(lo.ok) << lo.error;
    // An empty path stands for a failed conversion; callers must check for it before opening
    // anything.
    return lo.ok ? lo.files[0].output : std::string();
}

// Cyrillic, Chinese, Hebrew and Japanese in one property set do not fit together in a single
// legacy ANSI code page, so a reader that ignores the set's own code page garbles some of them.
// One user-defined name is non-ASCII too, which tests names as well as values.
const char kScriptsMeta[] =
    "<dc:title>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80</dc:title>"  // Привет мир
    "<dc:subject>\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xBB\xE9\xA2\x98</dc:subject>"                       // 中文主题
    "<meta:initial-creator>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</meta:initial-creator>"                   // שלום
    "<meta:keyword>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</meta:keyword>"                               // 日本語
    "<meta:user-defined meta:name=\"\xD0\x9A\xD0\xBB\xD0\xB8\xD0\xB5\xD0\xBD\xD1\x82\">"              // Клиент
    "\xD0\x97\xD0\xBD\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5</meta:user-defined>"  // Значение
    "<meta:user-defined meta:name=\"Client\">ACME</meta:user-defined>";

// Opens the file's storage for a writer of the host's own storage, and gives the document's metadata.
struct OpenedForWriting {
    IStorage* stg = nullptr;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioMetas* metas = nullptr;
    explicit OpenedForWriting(const std::string& path) {
        std::u16string wide(path.begin(), path.end());
        // The checks are EXPECTs because a fatal gtest assertion cannot be used in a constructor.
        // Callers therefore test metas for null before using it.
        EXPECT_EQ(StgOpenStorage(W(wide.c_str()), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg),
                  S_OK);
        EXPECT_EQ(writer->NewWordDocument(stg), S_OK);
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        EXPECT_EQ(doc->get_Metas(&metas), S_OK);
    }
    // The writer released without a save, then the storage.
    void Close() {
        // There is no destructor, so each test calls this itself, before other code reads the
        // file: the storage was opened for exclusive use.
        doc->Release();
        writer->Release();
        stg->Release();
    }
};

// Every property a document of LibreOffice holds reads back in its own script, and reading them leaves
// the file byte for byte as it was, the writer released without a save.
TEST(PropertiesInterop, ReadingTheScriptsOfLibreOfficeChangesNothing) {
    TempDir dir;
    const std::string path = LibreOfficeDocument(dir, kScriptsMeta);
    ASSERT_FALSE(path.empty());
    // Read before the storage is opened, so that a write made merely by opening would also show in
    // the comparison at the end.
    const std::string before = read_text_file(path);
    OpenedForWriting f(path);
    ASSERT_NE(f.metas, nullptr);
    using StringGet = HRESULT (STDMETHODCALLTYPE TxioMetas::*)(BSTR*);
    const std::pair<StringGet, std::u16string> strings[] = {
        {&TxioMetas::get_Title, u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"},
        {&TxioMetas::get_Subject, u"\u4E2D\u6587\u4E3B\u9898"},
        {&TxioMetas::get_Author, u"\u05E9\u05DC\u05D5\u05DD"},
        {&TxioMetas::get_Keywords, u"\u65E5\u672C\u8A9E"},
    };
    for (const auto& [get, want] : strings) {
        BSTR b = nullptr;
        ASSERT_EQ((f.metas->*get)(&b), S_OK);
        EXPECT_EQ(Take(b), want);
    }
    // The rest, present or not: each answers without writing anything.
    for (StringGet get : {&TxioMetas::get_Comments, &TxioMetas::get_Template, &TxioMetas::get_LastAuthor,
                          &TxioMetas::get_RevisionNumber, &TxioMetas::get_ThumbNail, &TxioMetas::get_ApplicationName,
                          &TxioMetas::get_Manager, &TxioMetas::get_Company, &TxioMetas::get_Category}) {
        BSTR b = nullptr;
        // A property may be absent, so the result is not checked; a string is freed only when the
        // getter succeeded.
        if (SUCCEEDED((f.metas->*get)(&b))) SysFreeString(b);
    }
    TxioDate date{};
    LONG n = 0;
    f.metas->get_EditTime(&date);
    f.metas->get_CreateTime(&date);
    f.metas->get_LastSaveTime(&date);
    f.metas->get_LastPrinted(&date);
    f.metas->get_PageCount(&n);
    f.metas->get_WordCount(&n);
    f.metas->get_CharCount(&n);
    f.metas->get_Security(&n);
    std::map<std::u16string, std::u16string> got;
    // Drops the type and keeps the text. The map comparison then also shows that no extra
    // user-defined property turned up.
    for (const auto& [name, item] : Customs(f.metas)) got[name] = item.second;
    EXPECT_EQ(got, (std::map<std::u16string, std::u16string>{{u"\u041A\u043B\u0438\u0435\u043D\u0442",
                                                              u"\u0417\u043D\u0430\u0447\u0435\u043D\u0438\u0435"},
                                                             {u"Client", u"ACME"}}));
    f.Close();
    // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both binary files on a
    // failure.
    EXPECT_TRUE(read_text_file(path) == before) << "the file changed";
}

// The time zone of the programs this test starts, for as long as it lives; the one before comes back after.
struct TimeZone {
    explicit TimeZone(const char* tz) {
        // The old value is copied because setenv may invalidate the pointer getenv returned. The
        // had flag tells an unset TZ from one set to an empty string, so the destructor can
        // restore either.
        if (const char* old = std::getenv("TZ")) before = old;
        had = std::getenv("TZ") != nullptr;
        setenv("TZ", tz, 1);
    }
    ~TimeZone() {
        if (had)
            setenv("TZ", before.c_str(), 1);
        else
            unsetenv("TZ");
    }
    bool had = false;
    std::string before;
};

// A user-defined date that LibreOffice saves is the instant of that day's local midnight in its time zone:
// the day before at 16:00 in Shanghai (UTC+8), the day itself at 05:00 in New York (UTC-5). Either reads
// back as the date LibreOffice was given.
TEST(PropertiesInterop, UserDefinedDatesOfLibreOfficeInEveryTimeZone) {
    for (const char* tz : {"UTC", "Asia/Shanghai", "America/New_York", "Pacific/Honolulu", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        TempDir dir;
        std::string path;
        {
            // The zone covers only LibreOffice's save. It is restored before the file is opened,
            // so the date must be recovered without the reader running in the writer's zone. In
            // Tokyo (UTC+9), midnight of 31 March is stored as 30 March 15:00 UTC, yet 31 March is
            // expected.
            TimeZone zone(tz);
            path = LibreOfficeDocument(
                dir, "<meta:user-defined meta:name=\"Due\" meta:value-type=\"date\">2011-03-31</meta:user-defined>");
        }
        ASSERT_FALSE(path.empty());
        OpenedForWriting f(path);
        ASSERT_NE(f.metas, nullptr);
        auto got = Customs(f.metas);
        // The type is VT_FILETIME, an instant, and not the VT_DATE that the builder above passes
        // for its own date.
        EXPECT_EQ(got[u"Due"], std::make_pair(LONG(VT_FILETIME), std::u16string(u"2011-03-31")));
        f.Close();
    }
}

// One property changed and the document saved into LibreOffice's file: the other properties, the
// user-defined ones and the sets' code page stay, and olefile and LibreOffice read them all.
TEST(PropertiesInterop, ChangingOnePropertyOfLibreOfficeKeepsTheRest) {
    TempDir dir;
    const std::string path = LibreOfficeDocument(dir, kScriptsMeta);
    ASSERT_FALSE(path.empty());
    {
        OpenedForWriting f(path);
        ASSERT_NE(f.metas, nullptr);
        // Mixes Cyrillic with a Chinese character, so the new title also needs a Unicode code page
        // and cannot be saved by switching the set to a narrower one.
        ASSERT_EQ(f.metas->put_Title(W(u"\u041D\u043E\u0432\u043E\u0435 \u4E2D")), S_OK);  // Новое 中
        const std::u16string text = Filler("kept");
        ASSERT_EQ(f.doc->AddText(text.data(), UINT(text.size())), S_OK);
        // Save comes before Close, because Close only releases. The enclosing block ends with the
        // storage released, before olefile and LibreOffice open the same path.
        ASSERT_EQ(f.writer->Save(), S_OK);
        f.Close();
    }
    // The code page is a signed 16-bit property, so 65001 may be read as 65001 - 65536 = -535;
    // masking with 0xFFFF gives 65001 back. Property 1 of the document-summary set is its code
    // page, checked separately because the two sets each carry their own.
    ProcessResult ole =
        run_process({"/usr/bin/python3", "-c",
                     "import olefile,sys\n"
                     "o=olefile.OleFileIO(sys.argv[1])\n"
                     "m=o.get_metadata()\n"
                     "d=lambda b:(b if isinstance(b,str) else b.decode('utf-8')).rstrip(chr(0))\n"
                     "print(m.codepage & 0xFFFF,d(m.title),d(m.subject),d(m.author),d(m.keywords),sep='|')\n"
                     "print(o.getproperties(['\\x05DocumentSummaryInformation'])[1] & 0xFFFF)\n",
                     path},
                    Seconds(60));
    ASSERT_TRUE(ole.succeeded()) << ole.describe("olefile");
    EXPECT_EQ(
        ole.out,
        "65001|\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xB5 \xE4\xB8\xAD|\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xBB\xE9\xA2\x98|"
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D|\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"
        "65001\n");

    pugi::xml_document fodt;
    pugi::xml_node meta = LibreOfficeMeta(path, dir, fodt);
    ASSERT_TRUE(meta);
    EXPECT_STREQ(meta.child_value("dc:title"), "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xB5 \xE4\xB8\xAD");
    EXPECT_STREQ(meta.child_value("dc:subject"), "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xBB\xE9\xA2\x98");
    EXPECT_STREQ(meta.child_value("meta:keyword"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    std::map<std::string, std::string> user = UserDefined(meta);
    // The leading space is the empty value type from UserDefined, so this also checks that the
    // property is still a string after the save.
    EXPECT_EQ(user["\xD0\x9A\xD0\xBB\xD0\xB8\xD0\xB5\xD0\xBD\xD1\x82"],
              " \xD0\x97\xD0\xBD\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5");  // a string
    EXPECT_EQ(user["Client"], " ACME");
}

}  // namespace
}  // namespace txio::interop
