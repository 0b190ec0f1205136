// A document whose model lists that no public operation fills are all set: form-field data, a compressed
// block, control records, protection bookmarks and users. Saved to a .doc file, LibreOffice and wvWare
// open it and show its text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/document_model.h"
#include "platform/ufx/ufx12.h"
#include "tests/interop/document_file.h"
#include "tests/interop/interop.h"

namespace txio {
namespace {

using namespace txio::interop;

TEST(DataBlocksInterop, EveryFilledListOpens) {
    TempDir dir;
    const std::string path = dir.file("blocks.doc");
    DocumentFile d(path);
    DocumentModel& m = d.writer->model();
    d.Text(u"Before the blocks ");

    FormFieldRecord text;
    text.strings[0] = u"Field";
    FormFieldRecord check;
    check.type = 1;
    check.size = 20;
    FormFieldRecord drop;
    drop.type = 2;
    m.formFields = {{m.WritePictureChar(1), &text}, {m.WritePictureChar(2), &check}, {m.WritePictureChar(3), &drop}};

    const std::string block(2000, 'z');
    HGLOBAL h = _XGblAlloc(0x42, block.size());
    ASSERT_NE(h, nullptr);
    std::memcpy(_XGblLock(h), block.data(), block.size());
    _XGblUnlock(h);
    ILockBytes* lb = nullptr;
    ASSERT_EQ(_XCreateILockBytesOnHGBL(h, FALSE, &lb), S_OK);
    m.compressedBlocks.blocks.push_back({m.WritePictureChar(4), lb});
    CompressedBlockList::Control control{};
    control.bytes[0] = 2;
    m.compressedBlocks.controls.push_back(control);

    d.Text(u" after the blocks.\r");
    BookmarkTable* prot = new BookmarkTable;
    prot->owner = &m;
    m.protectionBookmarks = prot;
    const RangeEntry range{0, 6, nullptr, -1, -1, nullptr, 0};
    prot->byStory[kMainStory] = {&range};
    prot->count = 1;
    m.protectionUsers.Add(reinterpret_cast<const WCHAR*>(u"Editor"), -1, nullptr, 0);
    d.Save();
    if (::testing::Test::HasFailure()) return;

    const TextResult lo = libreoffice_text(path);
    ASSERT_TRUE(lo.ok) << lo.error;
    EXPECT_NE(lo.text.find("Before the blocks"), std::string::npos) << lo.text;
    EXPECT_NE(lo.text.find("after the blocks."), std::string::npos) << lo.text;
    const TextResult wv = wvware_text(path);
    ASSERT_TRUE(wv.ok) << wv.error;
    EXPECT_NE(wv.text.find("Before the blocks"), std::string::npos) << wv.text;
    EXPECT_NE(wv.text.find("after the blocks."), std::string::npos) << wv.text;
}

}  // namespace
}  // namespace txio
