// Property sets on compound files: the exact bytes of a stream, every stored type through a reopen, the
// shared document-summary stream, exclusive opens, and what olefile reads of a written file.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/storage/property_set_format.h"
#include "tests/platform/crypto/known_answers.h"
#include "tests/platform/storage/storage_test_util.h"
#include "txioapi/win/kernel.h"
#include "txioapi/win/propset.h"

namespace txio::storage_test {
namespace {

// Drives the property-set interfaces over compound files in memory and on disk. A typical test
// creates a root storage, asks it for its property-set storage, creates or opens a set by format
// id, writes or reads through it and then releases it. The release matters: a set holds its stream
// exclusively, so the raw bytes, or a second set in the same stream, can be reached only
// afterwards. Some tests go round the interfaces, building streams with the serializer and
// checking rewritten ones with the parser. Others run a Python reader on the finished file, so
// that writer and reader do not merely agree with each other.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

PROPSPEC ById(PROPID id) {
    PROPSPEC s{};
    s.ulKind = PRSPEC_PROPID;
    s.propid = id;
    return s;
}
// Borrows the caller's pointer, so the name must outlive the spec; the tests pass literals. The
// cast relies on OLECHAR being a 16-bit unit like char16_t.
PROPSPEC ByName(const char16_t* name) {
    PROPSPEC s{};
    s.ulKind = PRSPEC_LPWSTR;
    s.lpwstr = const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(name));
    return s;
}
// The variant points at the caller's string and owns nothing. It must not go to PropVariantClear,
// which would hand a literal to CoTaskMemFree; only variants filled by ReadMultiple are cleared in
// these tests.
PROPVARIANT Text(const char16_t* s) {
    PROPVARIANT v;
    PropVariantInit(&v);
    v.vt = VT_LPWSTR;
    v.pwszVal = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(s));
    return v;
}
PROPVARIANT Long(LONG n) {
    PROPVARIANT v;
    PropVariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// The storage's property sets, with the reference held by the fixture's holder.
IPropertySetStorage* SetsOf(IStorage* stg, Ref<IPropertySetStorage>& holder) {
    // An EXPECT, because ASSERT macros can only return from void functions. The returned pointer
    // carries no reference of its own and is good only as long as the holder keeps its reference.
    EXPECT_EQ(stg->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(holder.out())), S_OK);
    return holder.get();
}

// Takes both arguments by value so that temporaries such as ById(5) and Long(1) have addresses to
// pass. The last argument is the lowest id a new name may get: ids 0 and 1 belong to the
// dictionary and the code page, so the first name in a set becomes property 2.
HRESULT Put(IPropertyStorage* ps, PROPSPEC spec, PROPVARIANT v) { return ps->WriteMultiple(1, &spec, &v, 2); }

void NewMemoryFile(Ref<ILockBytes>& lb, Ref<IStorage>& root) {
    // TRUE makes the lock bytes free their memory block on the last release. Callers declare lb
    // before root, so that the root, destroyed first, can still write its file into the block.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.out()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, root.out()), S_OK);
}

using txio_test::Hex;

TEST(PropertySet, SummaryStreamHasTheExactBytes) {
    Ref<ILockBytes> lb;
    Ref<IStorage> root;
    NewMemoryFile(lb, root);
    Ref<IPropertySetStorage> holder;
    {
        Ref<IPropertyStorage> ps;
        // The set lives in an inner block because ReadStream below has to open the same stream,
        // which is refused while the set holds it.
        ASSERT_EQ(SetsOf(root.get(), holder)->Create(FMTID_SummaryInformation, nullptr, 0, kCreate, ps.out()), S_OK);
        ASSERT_EQ(Put(ps.get(), ById(PIDSI_TITLE), Text(u"ab")), S_OK);
    }
    // The offsets follow from the sizes. The header takes 28 bytes and one format id with its
    // offset 20, so the section starts at 48 (0x30). In it, size and count (8) plus two id and
    // offset pairs (16) put the code page at 0x18; its 8 bytes put the title at 0x20. The title
    // takes 4 for the type, 4 for the length, 6 for three UTF-16 units with the terminator and 2
    // of padding, which ends the section at 0x30.
    EXPECT_EQ(ReadStream(root.get(), "\x05SummaryInformation"),
              Hex("FEFF 0000 06000200 00000000000000000000000000000000 01000000"  // order, version, os, clsid, sets
                  "E0859FF2F94F6810AB9108002B27B3D9 30000000"                     // format id, offset
                  "30000000 02000000 01000000 18000000 02000000 20000000"         // size, count, ids and offsets
                  "0200 0000 B004 0000"                                           // code page 1200 (VT_I2)
                  "1F00 0000 03000000 6100 6200 0000 0000"));                     // VT_LPWSTR "ab", padded
}

TEST(PropertySet, NamedPropertiesGoToTheDictionaryAndMatchWithoutCase) {
    Ref<ILockBytes> lb;
    Ref<IStorage> root;
    NewMemoryFile(lb, root);
    Ref<IPropertySetStorage> holder;
    IPropertySetStorage* sets = SetsOf(root.get(), holder);
    {
        Ref<IPropertyStorage> ps;
        ASSERT_EQ(sets->Create(FMTID_UserDefinedProperties, nullptr, 0, kCreate, ps.out()), S_OK);
        // The first write of a name fixes its spelling in the dictionary. The second write, in
        // other case, finds the same id and replaces just the value, so the bytes below hold "Ab"
        // together with 7.
        ASSERT_EQ(Put(ps.get(), ByName(u"Ab"), Long(1)), S_OK);
        ASSERT_EQ(Put(ps.get(), ByName(u"aB"), Long(7)), S_OK);  // the same property
        PROPVARIANT v;
        PROPSPEC s = ByName(u"AB");
        ASSERT_EQ(ps->ReadMultiple(1, &s, &v), S_OK);
        EXPECT_EQ(v.vt, VT_I4);
        EXPECT_EQ(v.lVal, 7);
    }
    std::vector<uint8_t> bytes = ReadStream(root.get(),
                                            "\x05"
                                            "DocumentSummaryInformation");
    // Two sections: an empty document-summary one (code page only, 24 bytes at 68), then the user-defined.
    ASSERT_EQ(bytes.size(), 68u + 24u + 68u);
    // The two section offsets are 0x44 (68) and 0x5C (68 + 24 = 92). The document-summary section
    // comes first even though only the user-defined set was created.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 68),
              Hex("02000000 02D5CDD59C2E1B10939708002B2CF9AE 44000000"
                  "05D5CDD59C2E1B10939708002B2CF9AE 5C000000"));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 92, bytes.end()),
              Hex("44000000 03000000 00000000 20000000 01000000 34000000 02000000 3C000000"
                  "01000000 02000000 03000000 4100 6200 0000 0000"  // dictionary: id 2, "Ab"
                  "0200 0000 B004 0000"                             // code page
                  "0300 0000 07000000"));                           // VT_I4 7
}

// Every type a caller can store comes back the same after the file is closed and opened again.
TEST(PropertySet, EveryStoredTypeSurvivesAReopen) {
    ScratchDir dir;
    // Static, as are the two constants below, so that the lambdas can use them without capturing.
    // The name mixes an ASCII letter, one above 0x7F and one that no single byte holds. The blob
    // has a zero inside and a length that is no multiple of four, so it survives only if its
    // stored size is followed rather than a terminator or the padding.
    static const char16_t kName[] = u"n\u00e9\u4e2d";
    static const BYTE kBlob[] = {1, 2, 3, 0, 5};
    static const CLSID kClass = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    std::vector<PROPVARIANT> values;
    // PropVariantInit clears the whole variant before fill sets one member. The eight-byte
    // comparison at the end depends on this, since a short value leaves the rest of the union
    // untouched.
    auto add = [&](VARTYPE vt, auto fill) {
        PROPVARIANT v;
        PropVariantInit(&v);
        v.vt = vt;
        fill(v);
        values.push_back(v);
    };
    add(VT_LPWSTR, [](PROPVARIANT& v) { v.pwszVal = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(kName)); });
    add(VT_LPWSTR, [](PROPVARIANT& v) { v.pwszVal = const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(u"")); });
    // The one value here that owns memory; the others point at literals or static data. It is
    // entry 2 of values and is freed by that index at the end of the test, so an entry added
    // before it must move the index too.
    add(VT_BSTR, [](PROPVARIANT& v) { v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(kName)); });
    add(VT_LPSTR, [](PROPVARIANT& v) { v.pszVal = const_cast<LPSTR>("caf\xe9"); });
    add(VT_I2, [](PROPVARIANT& v) { v.iVal = -2; });
    // The numbers are chosen to show a value stored too narrow or with the wrong sign: -70000 does
    // not fit 16 bits, 0xFEDCBA98 has its top bit set, and -(1 << 40) does not fit 32 bits.
    add(VT_I4, [](PROPVARIANT& v) { v.lVal = -70000; });
    add(VT_UI4, [](PROPVARIANT& v) { v.ulVal = 0xFEDCBA98u; });
    add(VT_I8, [](PROPVARIANT& v) { v.hVal.QuadPart = -(int64_t{1} << 40); });
    add(VT_BOOL, [](PROPVARIANT& v) { v.boolVal = VARIANT_TRUE; });
    add(VT_R8, [](PROPVARIANT& v) { v.dblVal = 2.5; });
    // Days since 1899-12-30, so this is 2010-03-05 at 06:00. Like 2.5 above, it has an exact
    // binary form, so comparing the bytes is fair.
    add(VT_DATE, [](PROPVARIANT& v) { v.date = 40242.25; });
    add(VT_FILETIME,
        [](PROPVARIANT& v) { v.filetime.dwLowDateTime = 0x89ABCDEFu, v.filetime.dwHighDateTime = 0x01CABC12u; });
    add(VT_BLOB, [](PROPVARIANT& v) { v.blob.cbSize = sizeof kBlob, v.blob.pBlobData = const_cast<BYTE*>(kBlob); });
    add(VT_CLSID, [](PROPVARIANT& v) { v.puuid = const_cast<CLSID*>(&kClass); });
    std::vector<PROPSPEC> specs;
    // Ids run from 100 up in the order of values, so specs[i], values[i] and got[i] always
    // describe the same property.
    for (size_t i = 0; i < values.size(); ++i) specs.push_back(ById(static_cast<PROPID>(100 + i)));
    const ULONG n = static_cast<ULONG>(values.size());
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("t.cfb").c_str(), kCreate, 0, root.out()), S_OK);
        Ref<IPropertyStorage> ps;
        Ref<IPropertySetStorage> holder;
        ASSERT_EQ(SetsOf(root.get(), holder)->Create(FMTID_SummaryInformation, nullptr, 0, kCreate, ps.out()), S_OK);
        // One call writes all the values. The block then ends and releases the set and the root,
        // which completes the file and frees it for the exclusive open below.
        ASSERT_EQ(ps->WriteMultiple(n, specs.data(), values.data(), 2), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(dir.WPath("t.cfb").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             root.out()),
              S_OK);
    Ref<IPropertyStorage> ps;
    Ref<IPropertySetStorage> holder;
    ASSERT_EQ(SetsOf(root.get(), holder)->Open(FMTID_SummaryInformation, STGM_READ | STGM_SHARE_EXCLUSIVE, ps.out()),
              S_OK);
    std::vector<PROPVARIANT> got(values.size());
    ASSERT_EQ(ps->ReadMultiple(n, specs.data(), got.data()), S_OK);
    for (size_t i = 0; i < values.size(); ++i) {
        const PROPVARIANT &w = values[i], &g = got[i];
        // This has to stop the test on a mismatch: the switch picks the union member by the
        // written type, and reading another type's bits as a pointer would crash.
        ASSERT_EQ(g.vt, w.vt) << i;
        switch (w.vt) {
            case VT_LPWSTR:
                EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(g.pwszVal)),
                          reinterpret_cast<const char16_t*>(w.pwszVal))
                    << i;
                break;
            case VT_BSTR: EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(g.bstrVal)), kName); break;
            case VT_LPSTR: EXPECT_STREQ(g.pszVal, w.pszVal); break;
            case VT_BLOB:
                ASSERT_EQ(g.blob.cbSize, w.blob.cbSize);
                EXPECT_EQ(std::memcmp(g.blob.pBlobData, kBlob, sizeof kBlob), 0);
                break;
            case VT_CLSID: EXPECT_TRUE(IsEqualGUID(*g.puuid, kClass)); break;
            // Compares all eight bytes of the union, not just the member in use. For the VT_I2
            // value -2 that means two bytes of number and six of zero, so the read must leave
            // unused bytes cleared. It also requires VARIANT_TRUE to come back as -1 and not as 1.
            default: EXPECT_EQ(std::memcmp(&g.hVal, &w.hVal, sizeof w.hVal), 0) << i;
        }
        // ReadMultiple gives the caller its own copies of strings, blob and class id; this frees
        // them.
        PropVariantClear(&got[i]);
    }
    SysFreeString(values[2].bstrVal);
    // A read-only set refuses writes.
    EXPECT_EQ(Put(ps.get(), ById(5), Long(1)), STG_E_ACCESSDENIED);
}

TEST(PropertySet, OpenCreateAndSharingFollowTheStorageRules) {
    Ref<ILockBytes> lb;
    Ref<IStorage> root;
    NewMemoryFile(lb, root);
    Ref<IPropertySetStorage> holder;
    IPropertySetStorage* sets = SetsOf(root.get(), holder);
    Ref<IPropertyStorage> ps, second;
    // Neither the stream nor the set exists yet, and opening does not create one.
    EXPECT_EQ(sets->Open(FMTID_SummaryInformation, kOpen, ps.out()), STG_E_FILENOTFOUND);
    ASSERT_EQ(sets->Create(FMTID_DocSummaryInformation, nullptr, 0, kCreate, ps.out()), S_OK);
    // The user-defined set is not there until it is made, and its stream is held while a set is open.
    EXPECT_EQ(sets->Open(FMTID_UserDefinedProperties, kOpen, second.out()), STG_E_ACCESSDENIED);
    EXPECT_NE(sets->Open(FMTID_DocSummaryInformation, kOpen, second.out()), S_OK);
    ASSERT_EQ(Put(ps.get(), ById(PIDDSI_COMPANY), Text(u"ACME")), S_OK);
    PROPVARIANT v;
    PROPSPEC missing = ById(PIDDSI_MANAGER);
    // A missing property is not an error. The call gives S_FALSE and still sets the variant to
    // VT_EMPTY, which is why v may be passed uninitialized.
    EXPECT_EQ(ps->ReadMultiple(1, &missing, &v), S_FALSE);
    EXPECT_EQ(v.vt, VT_EMPTY);
    ps.reset();
    EXPECT_EQ(sets->Open(FMTID_UserDefinedProperties, kOpen, ps.out()), STG_E_FILENOTFOUND);
    // STGM_CREATE applies to this one section, not to the shared stream: the company name written
    // before is read back further down.
    ASSERT_EQ(sets->Create(FMTID_UserDefinedProperties, nullptr, 0, kCreate, ps.out()), S_OK);
    ASSERT_EQ(Put(ps.get(), ByName(u"Client"), Text(u"Li")), S_OK);
    ps.reset();
    // Both sections stay: each set rewrites the stream with the other's section as it was.
    ASSERT_EQ(sets->Open(FMTID_DocSummaryInformation, kOpen, ps.out()), S_OK);
    PROPSPEC company = ById(PIDDSI_COMPANY);
    ASSERT_EQ(ps->ReadMultiple(1, &company, &v), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(v.pwszVal)), u"ACME");
    PropVariantClear(&v);
    // Changing the first section rewrites the stream, this time with the user-defined section as
    // the one to preserve; the enumeration below checks that it was.
    ASSERT_EQ(Put(ps.get(), ById(PIDDSI_MANAGER), Text(u"Wu")), S_OK);
    ps.reset();
    ASSERT_EQ(sets->Open(FMTID_UserDefinedProperties, kOpen, ps.out()), S_OK);
    Ref<IEnumSTATPROPSTG> en;
    ASSERT_EQ(ps->Enum(en.out()), S_OK);
    STATPROPSTG st[2];
    ULONG fetched = 0;
    // Asks for two and gets one, hence S_FALSE. The code page and the dictionary are stored in the
    // section but are not enumerated, and st[1] must not be read.
    EXPECT_EQ(en->Next(2, st, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(st[0].lpwstrName)), u"Client");
    // The first id that Put allows for a new name.
    EXPECT_EQ(st[0].propid, 2u);
    EXPECT_EQ(st[0].vt, VT_LPWSTR);
    // The enumerator allocates each name for the caller, who has to free it.
    CoTaskMemFree(st[0].lpwstrName);
    en.reset();
    ps.reset();
    // Deleting the user-defined set leaves the document-summary one in the stream.
    ASSERT_EQ(sets->Delete(FMTID_UserDefinedProperties), S_OK);
    EXPECT_EQ(sets->Open(FMTID_UserDefinedProperties, kOpen, ps.out()), STG_E_FILENOTFOUND);
    ASSERT_EQ(sets->Open(FMTID_DocSummaryInformation, kOpen, ps.out()), S_OK);
    EXPECT_EQ(ps->ReadMultiple(1, &company, &v), S_OK);
    PropVariantClear(&v);
}

// A set may stay open after the root storage is released: what it writes then still reaches the file.
TEST(PropertySet, WritesAfterTheRootIsReleasedReachTheFile) {
    ScratchDir dir;
    // Declared outside the block so that it outlives both the root and the holder.
    Ref<IPropertyStorage> ps;
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("late.cfb").c_str(), kCreate, 0, root.out()), S_OK);
        Ref<IPropertySetStorage> holder;
        ASSERT_EQ(SetsOf(root.get(), holder)->Create(FMTID_SummaryInformation, nullptr, 0, kCreate, ps.out()), S_OK);
        WriteStream(root.get(), "WordDocument", Pattern(600, 1));
        // The commit comes before the title is written, so the title can reach the file only
        // through the set that is still open.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    ASSERT_EQ(Put(ps.get(), ById(PIDSI_TITLE), Text(u"Late")), S_OK);
    // The last reference into the file. It has to go before the command runs, because another
    // process reads the file from the disk.
    ps.reset();
    int status = 0;
    // The stored length of a string counts its terminator, so the script strips trailing zeros.
    // Standard error is joined to the output so that a Python traceback shows in the failure
    // message.
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import olefile,sys; m=olefile.OleFileIO(sys.argv[1]).get_metadata();"
        " print(m.title.rstrip(chr(0)))\" '" +
            dir.Path("late.cfb") + "' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "Late\n");
}

TEST(PropertySet, OlefileReadsSummaryAndDocumentSummary) {
    ScratchDir dir;
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("meta.cfb").c_str(), kCreate, 0, root.out()), S_OK);
        Ref<IPropertySetStorage> holder;
        IPropertySetStorage* sets = SetsOf(root.get(), holder);
        Ref<IPropertyStorage> si, dsi, user;
        ASSERT_EQ(sets->Create(FMTID_SummaryInformation, nullptr, 0, kCreate, si.out()), S_OK);
        // Created before the document-summary set on purpose: adding that one later must fill the
        // first section and leave this one second.
        ASSERT_EQ(sets->Create(FMTID_UserDefinedProperties, nullptr, 0, kCreate, user.out()), S_OK);
        ASSERT_EQ(Put(user.get(), ByName(u"Rate"), Long(3)), S_OK);
        // Needed before the next create, which opens the same stream.
        user.reset();
        ASSERT_EQ(sets->Create(FMTID_DocSummaryInformation, nullptr, 0, kCreate, dsi.out()), S_OK);
        SYSTEMTIME t{};
        // The fields left at zero include the day of the week, which SystemTimeToFileTime ignores.
        // The reader must report the same clock time, with no shift for a time zone.
        t.wYear = 2010, t.wMonth = 3, t.wDay = 5, t.wHour = 14, t.wMinute = 30;
        PROPVARIANT created;
        PropVariantInit(&created);
        created.vt = VT_FILETIME;
        ASSERT_TRUE(SystemTimeToFileTime(&t, &created.filetime));
        ASSERT_EQ(Put(si.get(), ById(PIDSI_TITLE), Text(u"Quarterly \u00e9")), S_OK);
        ASSERT_EQ(Put(si.get(), ById(PIDSI_AUTHOR), Text(u"Li Lei")), S_OK);
        ASSERT_EQ(Put(si.get(), ById(PIDSI_CREATE_DTM), created), S_OK);
        ASSERT_EQ(Put(si.get(), ById(PIDSI_PAGECOUNT), Long(3)), S_OK);
        ASSERT_EQ(Put(dsi.get(), ById(PIDDSI_COMPANY), Text(u"ACME")), S_OK);
        ASSERT_EQ(Put(dsi.get(), ById(PIDDSI_CATEGORY), Text(u"Memo")), S_OK);
    }
    int status = 0;
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); m=o.get_metadata();"
        " d=lambda b: (b if isinstance(b, str) else b.decode('utf-8')).rstrip(chr(0));"
        " print(d(m.title), d(m.author), m.create_time, m.num_pages, d(m.company), d(m.category), m.codepage, sep='|');"
        " print(len(o.getproperties(['\\x05DocumentSummaryInformation'])))\" '" +
            dir.Path("meta.cfb") + "' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    // The final 3 counts the company, the category and the code page, the properties of the first
    // section; "Rate" is not among them.
    EXPECT_EQ(out, "Quarterly \xc3\xa9|Li Lei|2010-03-05 14:30:00|3|ACME|Memo|1200\n3\n");
}

// Streams that are not property sets, or whose offsets and lengths point outside them, do not open.
// A set of code page 65001, as other writers store them: its 8-bit strings and names are UTF-8, callers
// give and receive VT_LPSTR in UTF-8 and read the code page, and a rewrite keeps all of that.
TEST(PropertySet, Utf8SetsKeepTheirCodePageAndStrings) {
    txio::storage::PropertySetStream set;
    txio::storage::PropertySection sec;
    sec.fmtid = FMTID_SummaryInformation;
    sec.codePage = CP_UTF8;
    sec.names[2] = u"F\u00e4llig";
    // The value is held as UTF-16 text whatever its type; the serializer encodes it in the
    // section's code page, so this VT_LPSTR is stored as UTF-8.
    sec.values[2].vt = VT_LPSTR;
    sec.values[2].text = u"\u00e9t\u00e9";
    set.sections.push_back(sec);
    const std::vector<uint8_t> bytes = txio::storage::SerializePropertySet(set);
    // 48 bytes come before the section, which takes 0x4C: 32 for size, count and three id and
    // offset pairs, 20 for the dictionary, 8 for the code page and 16 for the string. Lengths here
    // count bytes: the six letters of the name take 7 in UTF-8, and the terminator makes 8.
    ASSERT_EQ(bytes.size(), 48u + 0x4C);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 48, bytes.end()),
              Hex("4C000000 03000000 00000000 20000000 01000000 34000000 02000000 3C000000"  // size, count, ids
                  "01000000 02000000 08000000 46C3A46C6C696700"  // dictionary, unpadded name
                  "0200 0000 E9FD 0000"                          // code page 65001
                  "1E00 0000 06000000 C3A974C3A900 0000"));      // VT_LPSTR in UTF-8

    Ref<ILockBytes> lb;
    Ref<IStorage> root;
    NewMemoryFile(lb, root);
    WriteStream(root.get(), "\x05SummaryInformation", bytes);
    Ref<IPropertySetStorage> holder;
    {
        Ref<IPropertyStorage> ps;
        ASSERT_EQ(SetsOf(root.get(), holder)->Open(FMTID_SummaryInformation, kOpen, ps.out()), S_OK);
        PROPSPEC specs[] = {ById(2), ById(PID_CODEPAGE)};
        PROPVARIANT got[2];
        ASSERT_EQ(ps->ReadMultiple(2, specs, got), S_OK);
        ASSERT_EQ(got[0].vt, VT_LPSTR);
        EXPECT_STREQ(got[0].pszVal, "\xC3\xA9t\xC3\xA9");
        ASSERT_EQ(got[1].vt, VT_I2);
        // The page is stored as a signed VT_I2, in which 65001 reads as -535; the cast brings the
        // number back.
        EXPECT_EQ(static_cast<USHORT>(got[1].iVal), CP_UTF8);
        PropVariantClear(&got[0]);
        PROPVARIANT city;
        PropVariantInit(&city);
        city.vt = VT_LPSTR;
        city.pszVal = const_cast<LPSTR>("K\xC3\xB6ln");
        // A new name in a set whose id 2 is taken, so it gets id 3, where the parsed section is
        // checked below.
        ASSERT_EQ(Put(ps.get(), ByName(u"Ort"), city), S_OK);
    }
    txio::storage::PropertySetStream back;
    const std::vector<uint8_t> rewritten = ReadStream(root.get(), "\x05SummaryInformation");
    ASSERT_TRUE(txio::storage::ParsePropertySet(rewritten.data(), rewritten.size(), &back));
    ASSERT_EQ(back.sections.size(), 1u);
    EXPECT_EQ(back.sections[0].codePage, CP_UTF8);
    EXPECT_EQ(back.sections[0].names[2], u"F\u00e4llig");
    EXPECT_EQ(back.sections[0].values[2].text, u"\u00e9t\u00e9");
    EXPECT_EQ(back.sections[0].values[3].text, u"K\u00f6ln");
}

// A set of another 8-bit page, as another program writes it: callers receive its 8-bit strings as the
// bytes of that page and read the page itself; a change keeps the page and writes back the strings and
// names nobody changed byte for byte. A page the platform does not convert hands its strings over as they
// are, but no name or UTF-16 text of them.
TEST(PropertySet, EightBitSetsKeepTheirCodePageAndBytes) {
    const HRESULT kNoTranslation = HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);
    // The first page is one the platform converts, the second one it does not. What needs no
    // conversion must work alike for both.
    for (uint16_t page : {uint16_t(1251), uint16_t(12345)}) {
        SCOPED_TRACE(page);
        txio::storage::PropertySetStream set;
        txio::storage::PropertySection sec;
        sec.fmtid = FMTID_UserDefinedProperties;
        sec.codePage = page;
        txio::storage::PropertyValue title;
        title.vt = VT_LPSTR;
        // A raw value carries its stored bytes instead of decoded text, which lets a rewrite
        // return them unchanged, including the byte after the terminator.
        title.raw = true;
        title.bytes = {0xCF, 0xF0, 0xE8, 0, 0xFF};  // a terminator, and a byte after it, as some writers leave
        sec.values[2] = title;
        txio::storage::PropertyValue bstr = title;
        // The same bytes under a type that callers receive as UTF-16, so reading property 3 needs
        // the conversion that property 2 does without.
        bstr.vt = VT_BSTR;
        sec.values[3] = bstr;
        sec.names[2] = u"?";
        // Keeps the name's stored bytes beside its decoded form. The check at the end expects
        // these very bytes, not an encoding of the question mark.
        sec.storedNames[2] = {{0xC8, 0xEC, 0xFF, 0}, u"?"};
        txio::storage::PropertySection first;
        first.fmtid = FMTID_DocSummaryInformation;
        first.codePage = page;
        // The document-summary section has to come first in this stream, with the user-defined one
        // after it.
        set.sections = {first, sec};
        Ref<ILockBytes> lb;
        Ref<IStorage> root;
        NewMemoryFile(lb, root);
        WriteStream(root.get(),
                    "\x05"
                    "DocumentSummaryInformation",
                    txio::storage::SerializePropertySet(set));
        Ref<IPropertySetStorage> holder;
        {
            Ref<IPropertyStorage> ps;
            ASSERT_EQ(SetsOf(root.get(), holder)->Open(FMTID_UserDefinedProperties, kOpen, ps.out()), S_OK);
            PROPSPEC specs[] = {ById(2), ById(PID_CODEPAGE)};
            PROPVARIANT got[2];
            ASSERT_EQ(ps->ReadMultiple(2, specs, got), S_OK);
            ASSERT_EQ(got[0].vt, VT_LPSTR);
            EXPECT_STREQ(got[0].pszVal, "\xCF\xF0\xE8");
            EXPECT_EQ(static_cast<USHORT>(got[1].iVal), page);
            PropVariantClear(&got[0]);
            PROPSPEC asText = ById(3);
            PROPVARIANT text;
            Ref<IEnumSTATPROPSTG> en;
            if (page == 1251) {
                ASSERT_EQ(ps->ReadMultiple(1, &asText, &text), S_OK);
                // CF F0 E8 in page 1251 are these three letters. The text ends at the terminator,
                // so the trailing FF does not show.
                EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.bstrVal)), u"\u041F\u0440\u0438");
                PropVariantClear(&text);
                ASSERT_EQ(ps->Enum(en.out()), S_OK);
            } else {
                // Without a conversion, whatever involves UTF-16 fails with the same error:
                // reading a BSTR, listing names, and writing by a new name.
                EXPECT_EQ(ps->ReadMultiple(1, &asText, &text), kNoTranslation);
                EXPECT_EQ(ps->Enum(en.out()), kNoTranslation);
                EXPECT_EQ(Put(ps.get(), ByName(u"New"), Long(1)), kNoTranslation);
            }
            // Addressed by id, the write needs no name and succeeds for both pages. It makes the
            // set rewrite its stream, so the checks below see rewritten bytes and not the ones put
            // there at the start.
            ASSERT_EQ(Put(ps.get(), ById(4), Long(9)), S_OK);
        }
        const std::vector<uint8_t> bytes = ReadStream(root.get(),
                                                      "\x05"
                                                      "DocumentSummaryInformation");
        txio::storage::PropertySetStream back;
        ASSERT_TRUE(txio::storage::ParsePropertySet(bytes.data(), bytes.size(), &back));
        ASSERT_EQ(back.sections.size(), 2u);
        EXPECT_EQ(back.sections[0].codePage, page);
        const txio::storage::PropertySection& kept = back.sections[1];
        EXPECT_EQ(kept.codePage, page);
        EXPECT_EQ(kept.values.at(2).bytes, title.bytes);
        EXPECT_EQ(kept.values.at(3).bytes, title.bytes);
        EXPECT_EQ(kept.storedNames.at(2).bytes, (std::vector<uint8_t>{0xC8, 0xEC, 0xFF, 0}));
        EXPECT_EQ(kept.values.at(4).bytes, (std::vector<uint8_t>{9, 0, 0, 0}));
    }
}

TEST(PropertySet, DamagedStreamsAreRejected) {
    const std::vector<uint8_t> good = [] {
        txio::storage::PropertySetStream set;
        txio::storage::PropertySection sec;
        sec.fmtid = FMTID_SummaryInformation;
        sec.names[2] = u"x";
        sec.values[2].vt = VT_LPWSTR;
        sec.values[2].text = u"abc";
        set.sections.push_back(sec);
        return txio::storage::SerializePropertySet(set);
    }();
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;  // a 32-bit value put at `at`; size_t(-1): cut the stream at value
    };
    // Offsets count from the start of the 120-byte stream. The section begins at 48 with its size,
    // its count at 52 and the dictionary's offset at 60. The dictionary starts at 80 with its name
    // count and has the name's length at 88; the string's type is at 104 and its length at 108.
    // The section size is picked to wrap: 48 + 0xFFFFFFF0 is 32 in 32-bit arithmetic, which would
    // look like a valid end. The cut at 100 falls inside the code page value.
    const Case cases[] = {
        {"byte order", 0, 0x0000FFFF},    {"no section", 24, 0},
        {"many sections", 24, 1000},      {"section offset", 44, 5000},
        {"section size", 48, 0xFFFFFFF0}, {"property count", 52, 0x10000000},
        {"value offset", 60, 0x7FFF},     {"dictionary count", 80, 50},
        {"name length", 88, 0x40000000},  {"string length", 108, 0x7FFFFFFF},
        {"cut", size_t(-1), 100},
    };
    txio::storage::PropertySetStream parsed;
    // Shows that the undamaged stream parses, so each rejection below is due to its one change.
    ASSERT_TRUE(txio::storage::ParsePropertySet(good.data(), good.size(), &parsed));
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.at == size_t(-1)) {
            bad.resize(c.value);
        } else {
            std::memcpy(bad.data() + c.at, &c.value, 4);
        }
        EXPECT_FALSE(txio::storage::ParsePropertySet(bad.data(), bad.size(), &parsed)) << c.what;
        Ref<ILockBytes> lb;
        Ref<IStorage> root;
        NewMemoryFile(lb, root);
        Ref<IPropertySetStorage> holder;
        WriteStream(root.get(), "\x05SummaryInformation", bad);
        Ref<IPropertyStorage> ps;
        // The same damage seen through the interface: the open itself must fail, before any
        // property is asked for.
        EXPECT_EQ(SetsOf(root.get(), holder)->Open(FMTID_SummaryInformation, kOpen, ps.out()), STG_E_INVALIDHEADER)
            << c.what;
    }
}

}  // namespace
}  // namespace txio::storage_test
