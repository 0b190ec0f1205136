// The protected ranges saved as XML in "MsoDataStore/QzoProtectRangeStore", read back with olefile and
// Python's XML parser: order by story and end, positions in the whole text, flags, and names that XML
// cannot hold as they are.
#include <gtest/gtest.h>

#include <string>

#include "model/document_model.h"
#include "model/property_block.h"
#include "tests/platform/storage/storage_test_util.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using storage_test::RunCommand;
using storage_test::ScratchDir;

const char kReader[] =
    "import olefile,sys,xml.etree.ElementTree as ET\n"
    "o=olefile.OleFileIO(sys.argv[1])\n"
    "r=ET.fromstring(o.openstream(['MsoDataStore','QzoProtectRangeStore','Item']).read())\n"
    "print(r.tag)\n"
    "for p in r:\n"
    "    a=p.find('attributes')\n"
    "    print(p.tag, ascii(p.get('name')), p.get('gcp'), p.get('ccp'), list(p.attrib), len(list(p)),\n"
    "          list(a.attrib.items()))\n"
    "print(o.get_size(['MsoDataStore','QzoProtectRangeStore','Properties']))\n";

TEST(ProtectedRanges, SavedAsXmlInTheDataStore) {
    ScratchDir dir;
    const std::string path = dir.Path("p.doc");
    storage_test::WriteFileBytes(dir.Path("reader.py"), std::vector<uint8_t>(kReader, kReader + sizeof kReader - 1));
    {
        CTxioFileWriter* writer = new CTxioFileWriter;
        std::u16string wpath = dir.WPath("p.doc");
        ASSERT_EQ(writer->NewWordDocfile(reinterpret_cast<const WCHAR*>(wpath.c_str()),
                                         STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE),
                  S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        std::u16string text(99, u'x');
        text += u'\r';
        ASSERT_EQ(doc->AddText(reinterpret_cast<const WCHAR*>(text.c_str()), UINT(text.size())), S_OK);
        TxioProtrangeAttr readOnly{1, 0, 0}, hiddenUnprinted{0, 1, 1};
        ASSERT_EQ(doc->NewProtRange(reinterpret_cast<const WCHAR*>(u"late"), 10, 50, &readOnly, nullptr), S_OK);
        // Markup, a control character and an unpaired surrogate in a name longer than the 259 kept.
        std::u16string odd = u"a<&\"'>\u0001";
        odd += char16_t(0xD800);
        odd += u'b';
        odd += std::u16string(300, u'z');
        ASSERT_EQ(doc->NewProtRange(reinterpret_cast<const WCHAR*>(odd.c_str()), 5, 20, &hiddenUnprinted, nullptr),
                  S_OK);
        // A range of the header story counts from the end of the main text (no notes here).
        DocumentModel& m = writer->model();
        m.protRanges->AddProtRange(ArenaCopyString(m.arena, reinterpret_cast<const WCHAR*>(u"hdr")), 3, 8, &readOnly,
                                   2);
        ASSERT_EQ(writer->Save(), S_OK);
        doc->Release();
        writer->Release();
    }
    int status = 0;
    std::string out = RunCommand("/usr/bin/python3 '" + dir.Path("reader.py") + "' '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    const std::string attrs = "['name', 'gcp', 'ccp'] 1 ";
    const std::string oddName = "'a<&\"\\'>\\ufffd\\ufffdb" + std::string(259 - 9, 'z') + "'";
    EXPECT_EQ(out,
              "protectranges\n"
              "protectrange " +
                  oddName + " 5 15 " + attrs +
                  "[('readonly', 'false'), ('hiden', 'true'), ('unprint', 'true')]\n"
                  "protectrange 'late' 10 40 " +
                  attrs +
                  "[('readonly', 'true'), ('hiden', 'false'), ('unprint', 'false')]\n"
                  "protectrange 'hdr' 103 5 " +
                  attrs +
                  "[('readonly', 'true'), ('hiden', 'false'), ('unprint', 'false')]\n"
                  "0\n");
}

}  // namespace
}  // namespace txio
