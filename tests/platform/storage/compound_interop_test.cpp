// Compound files written here are read back by independent readers (olefile, gsf), and files written by
// other programs (LibreOffice, a hand-built version 4 file) are read here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "tests/platform/storage/storage_test_util.h"

namespace txio::storage_test {
namespace {

// Writes compound files through the storage API, or takes ones made by other programs, and
// compares how this library and an independent reader see the same bytes. ListTree and the Python
// script both give one text row per element, so comparing the two lists checks type, name, size,
// hash and order together. BuildTree supplies the content for the tests that write; those on disk
// release the root before another reader opens the file.
const std::string kListing = std::string(TXIO_SOURCE_DIR) + "/tests/platform/storage/cfb_listing.py";

// With checkTree, olefile's listing fails unless every sibling tree is a valid red-black search tree.
std::vector<std::string> OlefileListing(const std::string& path, bool checkTree = true) {
    int status = 0;
    // Standard error joins the output, so a failing script's message shows up in the assertion
    // below.
    std::string out =
        RunCommand("/usr/bin/python3 " + kListing + (checkTree ? " --check-tree '" : " '") + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    return Lines(out);
}

// The elements that the writer has to get right: nesting, empty stream and storage, both sides of the
// mini-stream cutoff, many siblings, names that sort by the upper-case rule, and one stream large enough
// that the FAT needs DIFAT sectors.
void BuildTree(IStorage* root, size_t bigSize) {
    WriteStream(root, "WordDocument", Pattern(bigSize, 1));
    WriteStream(root, "Empty", {});
    WriteStream(root, "Exact4096", Pattern(4096, 2));
    // One byte below the cutoff: 4095 bytes go to the mini stream, while the 4096 above already
    // take regular sectors.
    WriteStream(root, "Under4096", Pattern(4095, 3));
    WriteStream(root, "\x05SummaryInformation", Pattern(300, 4));
    WriteStream(root, "\xc3\xa9t\xc3\xa9", Pattern(64, 5));  // "été"
    // 65 bytes need a second 64-byte mini sector; the 64 of the stream before fill exactly one.
    WriteStream(root, "ETA", Pattern(65, 6));
    // Sizes run from 0 to 8550 and pass the cutoff between i = 9 (4050) and i = 10 (4500). The
    // names differ in length, and shorter names sort first: s98 comes before s105.
    for (int i = 0; i < 20; ++i)
        WriteStream(root, "s" + std::to_string(i * 7), Pattern(static_cast<size_t>(i) * 450, 10 + i));
    Ref<IStorage> empty, nested, inner;
    // A failed ASSERT leaves only BuildTree; the calling test runs on with a partial tree.
    ASSERT_EQ(root->CreateStorage(u"EmptyStorage", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, empty.out()), S_OK);
    ASSERT_EQ(root->CreateStorage(u"Nested", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, nested.out()), S_OK);
    WriteStream(nested.get(), "Properties", {});
    WriteStream(nested.get(), "Item", Pattern(5000, 7));
    ASSERT_EQ(nested->CreateStorage(u"Inner", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, inner.out()), S_OK);
    // Upper-cased, "a" sorts before "B"; by plain character codes it would come after (0x61
    // against 0x42).
    WriteStream(inner.get(), "a", Pattern(1, 8));
    WriteStream(inner.get(), "B", Pattern(10000, 9));
}

TEST(CompoundInterop, WrittenTreeReadsTheSameInOlefileAndGsf) {
    ScratchDir dir;
    const std::string path = dir.Path("tree.cfb");
    std::vector<std::string> ours;
    {
        // The block releases the root, and with it the exclusive hold on the file, before the next
        // block opens it for reading.
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("tree.cfb").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   0, root.out()),
                  S_OK);
        // 8 400 953 bytes take 16 409 sectors of 512 bytes, and at 128 entries per FAT sector that
        // is 129 FAT sectors for this stream alone. The header has room for 109, so the rest must
        // be listed in a DIFAT sector.
        BuildTree(root.get(), 8u * 1024 * 1024 + 12345);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(dir.WPath("tree.cfb").c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                 root.out()),
                  S_OK);
        ours = ListTree(root.get());
    }
    // 27 streams and 2 storages at the top, 2 streams and Inner in Nested, and 2 streams in Inner;
    // the root has no row.
    ASSERT_EQ(ours.size(), 34u);
    EXPECT_EQ(OlefileListing(path), ours);

    // The header says DIFAT sectors are in use.
    auto bytes = ReadFileBytes(path);
    // The DIFAT sector count is a little-endian number at 0x48, just before 0x4C; the size check
    // keeps the reads within the file.
    ASSERT_GT(bytes.size(), 0x4Cu);
    EXPECT_GT(bytes[0x48] | (bytes[0x49] << 8), 0);

    int status = 0;
    std::string gsfList = RunCommand("gsf list '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << gsfList;
    for (const std::string& row : ours) {
        std::istringstream in(row);
        std::string type, name, size, hash;
        in >> type >> name >> size >> hash;
        // Storages have no content to fetch, and the name with a control character is left to the
        // olefile comparison above.
        if (type != "stream" || name.find('\x05') != std::string::npos) continue;
        EXPECT_NE(gsfList.find(name), std::string::npos) << name << "\n" << gsfList;
        // Standard error stays out here, unlike in the list call: the output is hashed as the
        // stream's content.
        std::string cat = RunCommand("gsf cat '" + path + "' '" + name + "'", &status);
        ASSERT_EQ(status, 0) << name;
        EXPECT_EQ(Sha256Hex(std::vector<uint8_t>(cat.begin(), cat.end())), hash) << name;
    }
}

TEST(CompoundInterop, RewritingOneStreamKeepsTheOthers) {
    ScratchDir dir;
    std::vector<std::string> before, after;
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("a.cfb").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   root.out()),
                  S_OK);
        BuildTree(root.get(), 70000);
        // No Commit follows: the storage is not transacted, so releasing the root is enough for
        // the next open to find the tree.
        before = ListTree(root.get());
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(dir.WPath("a.cfb").c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 root.out()),
                  S_OK);
        Ref<IStream> s;
        ASSERT_EQ(root->OpenStream(u"Under4096", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, s.out()), S_OK);
        auto bytes = Pattern(9000, 99);  // moves from the mini stream to regular sectors
        // Writing starts at position 0 and 9000 bytes cover the old 4095, so nothing of the old
        // content remains behind.
        ASSERT_EQ(s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
        s.reset();
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    after = OlefileListing(dir.Path("a.cfb"));
    // The loop indexes both lists by position, which works because a rewrite changes neither the
    // names nor their order.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // The spaces on both sides make the match cover the whole name field.
        if (before[i].find(" Under4096 ") != std::string::npos) {
            EXPECT_NE(after[i], before[i]);
            EXPECT_NE(after[i].find(" 9000 " + Sha256Hex(Pattern(9000, 99))), std::string::npos) << after[i];
        } else {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

TEST(CompoundInterop, MemoryFileMatchesFileOnDisk) {
    ScratchDir dir;
    Ref<ILockBytes> lb;
    // TRUE ties the memory to the lock bytes, so the handle fetched later is not freed by the
    // test.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.out()), S_OK);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               root.out()),
                  S_OK);
        BuildTree(root.get(), 300000);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    HGLOBAL h = nullptr;
    ASSERT_EQ(GetHGlobalFromILockBytes(lb.get(), &h), S_OK);
    auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    // The bytes are copied while the block is locked, since the pointer holds only until
    // GlobalUnlock.
    std::vector<uint8_t> bytes(p, p + GlobalSize(h));
    GlobalUnlock(h);
    EXPECT_EQ(bytes.size() % 512, 0u);
    WriteFileBytes(dir.Path("mem.cfb"), bytes);
    auto listing = OlefileListing(dir.Path("mem.cfb"));
    Ref<IStorage> reopened;
    ASSERT_EQ(StgOpenStorageOnILockBytes(lb.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                         reopened.out()),
              S_OK);
    EXPECT_EQ(ListTree(reopened.get()), listing);
}

TEST(CompoundInterop, LibreOfficeDocumentListsLikeOlefile) {
    int status = 0;
    RunCommand("command -v soffice >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "soffice is not installed";
    ScratchDir dir;
    std::string text;
    for (int i = 0; text.size() < 6000; ++i) text += "Paragraph " + std::to_string(i) + " of a small test document.\n";
    std::vector<uint8_t> textBytes(text.begin(), text.end());
    WriteFileBytes(dir.Path("in.txt"), textBytes);
    // A profile inside the scratch directory keeps the run apart from the user's own settings, and
    // the timeout ends a conversion that hangs.
    std::string cmd = "cd '" + dir.Path("") + "' && timeout 120 soffice --headless -env:UserInstallation=file://" +
                      dir.Path("profile") + " --convert-to doc --outdir '" + dir.Path("") + "' '" + dir.Path("in.txt") +
                      "' >/dev/null 2>&1";
    RunCommand(cmd, &status);
    struct stat st;
    // The document's presence decides, not the exit status: without one the test is skipped rather
    // than failed.
    if (stat(dir.Path("in.doc").c_str(), &st) != 0)
        GTEST_SKIP() << "soffice made no document (status " << status << ")";

    Ref<IStorage> root;
    ASSERT_EQ(StgIsStorageFile(dir.WPath("in.doc").c_str()), S_OK);
    ASSERT_EQ(StgOpenStorage(dir.WPath("in.doc").c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.out()),
              S_OK);
    auto ours = ListTree(root.get());
    EXPECT_EQ(ours, OlefileListing(dir.Path("in.doc"), false));
    // Two empty lists would also be equal, so a stream known to be in the document must appear;
    // the trailing space ends its name.
    EXPECT_NE(std::find_if(ours.begin(), ours.end(),
                           [](const std::string& r) { return r.rfind("stream WordDocument ", 0) == 0; }),
              ours.end());
}

// A version 4 file (4096-byte sectors) built by an independent script, read here and by olefile.
TEST(CompoundInterop, ReadsVersion4Files) {
    ScratchDir dir;
    int status = 0;
    std::string out = RunCommand("/usr/bin/python3 " + std::string(TXIO_SOURCE_DIR) +
                                     "/tests/platform/storage/make_v4.py '" + dir.Path("v4.cfb") + "' 2>&1",
                                 &status);
    ASSERT_EQ(status, 0) << out;
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(dir.WPath("v4.cfb").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             root.out()),
              S_OK);
    auto ours = ListTree(root.get());
    // The fixed count keeps two equally short lists from passing.
    EXPECT_EQ(ours.size(), 4u);
    // The root is still open here, so its exclusive mode must not stop another process from
    // reading the file.
    EXPECT_EQ(ours, OlefileListing(dir.Path("v4.cfb"), false));
}

}  // namespace
}  // namespace txio::storage_test
