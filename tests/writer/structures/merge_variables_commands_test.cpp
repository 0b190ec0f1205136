// The last structures of a save, byte for byte, from model data set in the tests (no public operation
// fills them): the mail merge, the document variables and the command customizations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "streams/fib_table.h"
#include "tests/platform/crypto/known_answers.h"
#include "tests/writer/saved_document.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

using txio_test::Hex;

Bytes Units(const std::u16string& s) {
    Bytes out;
    for (char16_t c : s) out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8));
    return out;
}

struct SavedTail : testing::SavedDocument {
    void SetUp() override {
        SavedDocument::SetUp();
        Text(u"Body\r");
    }
    DocumentModel& model() { return writer->model(); }
    uint32_t Lcb(int32_t id) const { return parsed.fib.pairs.at(size_t(id)).lcb; }
};

TEST_F(SavedTail, AFreshDocumentHasOnlyTheEmptyCommandBlock) {
    Save();
    for (int32_t id : {fib::kODSO, fib::kPms, fib::kPmsNew, fib::kSttbFnm, fib::kStwUser}) EXPECT_EQ(Lcb(id), 0u) << id;
    EXPECT_EQ(Entry(fib::kCmds), Hex("FF 40"));
}

TEST_F(SavedTail, VariablesAreNamesWithTheirExtraBytesThenValues) {
    model().variables.variables = {{u"a", u"bc"}, {u"", u"d"}};
    Save();
    EXPECT_EQ(Entry(fib::kStwUser), Hex("FFFF 0200 0400"
                                        "0100 6100 A82CFE15"  // "a"
                                        "0000 A82CFE15"       // no name
                                        "0200 6200 6300"      // "bc"
                                        "0100 6400"));        // "d"
}

TEST_F(SavedTail, MacrosBoundToKeysFillTheCommandBlock) {
    model().commands.macroNames = {u"mac1", u"\u00e9\u4e00"};
    model().commands.keys = {5, 0x0141};
    Save();
    EXPECT_EQ(Entry(fib::kCmds),
              Hex("FF"
                  "01 02000000"  // key map: two names, a record per key
                  "5600 0500 0000 FFFF 00000000000000000000000000000000"
                  "5600 4101 0100 FFFF 00000000000000000000000000000000"
                  "10 FFFF 0200 0200 0400 6D00610063003100 0100 0200 E900004E 0100"  // macro names
                  "11 0200 0500 0400 4D00410043003100 0000 4101 0200 C900004E 0000"  // keys, names in upper case
                  "40"));
}

// A data source named by its path: a text source (.CSV) takes Pms, any other PmsNew; both write the
// description (ODSO) and the file name table.
TEST_F(SavedTail, MailMergeByDataSourceKind) {
    struct Case {
        const char16_t* path;
        uint32_t flag;
        int32_t id;
        const char* pms;
    };
    const Case cases[] = {
        {u"d.CSV", 1, fib::kPms, "13040000 07000000 00 09 06000200 0300 000000000000F3FFC2000000"},
        {u"d.mdb", 0, fib::kPmsNew, "13040000 07000000 05 09 00000000 0300 000000000000F3FF83000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pms));
        TearDown();
        storage = new testing::MemoryStorage;
        writer = new CTxioFileWriter;
        SetUp();
        MailMergeDataSource& mm = model().mailMerge;
        mm.dataSource = 0x21;  // only the low four bits are kept
        mm.value = 7;
        mm.byteValue = 9;
        mm.flag = c.flag;
        mm.strings = {u"A", u"-", u"C", c.path, u"E"};
        mm.mappings[0].flags = 0x1F;
        mm.mappings[0].value1 = 2;
        mm.mappings[0].name1 = u"x";
        mm.mappings[0].name2 = u"yz";
        mm.mappings[0].value2 = 0;  // flagged, but 0: left out
        mm.mappings[0].value3 = 4;
        Save();
        EXPECT_EQ(Lcb(c.id == fib::kPms ? fib::kPmsNew : fib::kPms), 0u);
        EXPECT_EQ(Entry(c.id), Hex((std::string(c.pms) + " 0400 4500 000000000000").c_str()));
        const Bytes path = Units(c.path);
        Bytes odso = Hex("0000 0200 4100 0100 0200 4300 0200 0A00");  // strings 1, 3 and 4 by id
        odso.insert(odso.end(), path.begin(), path.end());
        for (const char* part : {"1100 0200 0900 1700 0200 0000 1000 0400 0200 0000 1200 0400 0100 0000",
                                 "1600 4003 0000 0400 1E00 0000 0100",
                                 // the maps: the first with its value, both names and its 16-bit value
                                 // (value2 is flagged but 0); the other 29 only their end
                                 "9400 0100 0400 02000000 0200 0200 7800 0300 0400 79007A00 0500 0200 0400 00000000"}) {
            Bytes b = Hex(part);
            odso.insert(odso.end(), b.begin(), b.end());
        }
        odso.resize(odso.size() + 29 * 4, 0);
        EXPECT_EQ(Entry(fib::kODSO), odso);
        Bytes sttb = Hex("FFFF 0100 0800 0500");
        sttb.insert(sttb.end(), path.begin(), path.end());
        Bytes tail = Hex("0300 FF09 0000 0000");
        sttb.insert(sttb.end(), tail.begin(), tail.end());
        EXPECT_EQ(Entry(fib::kSttbFnm), sttb);
    }
}

}  // namespace
}  // namespace txio
