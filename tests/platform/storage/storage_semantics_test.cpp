// Modes, names, errors and element operations of storages and streams, on disk and in memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tests/platform/storage/storage_test_util.h"

namespace txio::storage_test {
namespace {

constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | kRW;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// A root in memory with its lock bytes.
struct MemoryRoot {
    Ref<ILockBytes> lb;
    Ref<IStorage> root;
    MemoryRoot() {
        EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.out()), S_OK);
        EXPECT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, root.out()), S_OK);
    }
};

TEST(StorageModes, OpenAndCreateErrors) {
    ScratchDir dir;
    std::vector<uint8_t> text(600, 'x');
    WriteFileBytes(dir.Path("plain.txt"), text);
    {
        Ref<IStorage> made;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("doc.cfb").c_str(), kCreate, 0, made.out()), S_OK);
    }
    struct Case {
        const char* what;
        std::string file;
        bool create;
        DWORD mode;
        HRESULT expected;
    } cases[] = {
        {"missing file", "missing.cfb", false, kRead, STG_E_FILENOTFOUND},
        {"missing directory", "nodir/x.cfb", false, kRead, STG_E_PATHNOTFOUND},
        {"not a compound file", "plain.txt", false, kRead, STG_E_FILEALREADYEXISTS},
        {"two access values", "doc.cfb", false, 3u | STGM_SHARE_EXCLUSIVE, STG_E_INVALIDFLAG},
        {"unknown sharing", "doc.cfb", false, STGM_READ | 0x50u, STG_E_INVALIDFLAG},
        {"create flag on open", "doc.cfb", false, kCreate, STG_E_INVALIDFLAG},
        {"unknown bit", "doc.cfb", false, kRead | 0x80u, STG_E_INVALIDFLAG},
        {"create read-only", "new.cfb", true, STGM_CREATE | kRead, STG_E_INVALIDFLAG},
        {"create over existing without STGM_CREATE", "doc.cfb", true, kRW, STG_E_FILEALREADYEXISTS},
        {"open existing", "doc.cfb", false, kRead, S_OK},
        {"create new", "new.cfb", true, kRW, S_OK},
    };
    for (const Case& c : cases) {
        Ref<IStorage> stg;
        HRESULT hr = c.create ? StgCreateDocfile(dir.WPath(c.file).c_str(), c.mode, 0, stg.out())
                              : StgOpenStorage(dir.WPath(c.file).c_str(), nullptr, c.mode, nullptr, 0, stg.out());
        EXPECT_EQ(hr, c.expected) << c.what;
        EXPECT_EQ(stg.get() == nullptr, FAILED(c.expected)) << c.what;
    }
    EXPECT_EQ(StgIsStorageFile(dir.WPath("doc.cfb").c_str()), S_OK);
    EXPECT_EQ(StgIsStorageFile(dir.WPath("plain.txt").c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(dir.WPath("missing.cfb").c_str()), STG_E_FILENOTFOUND);
}

TEST(StorageModes, SharingBetweenRootsOfOneFile) {
    ScratchDir dir;
    Ref<IStorage> writer;
    ASSERT_EQ(StgCreateDocfile(dir.WPath("s.cfb").c_str(), kCreate, 0, writer.out()), S_OK);
    Ref<IStorage> other;
    EXPECT_EQ(StgOpenStorage(dir.WPath("s.cfb").c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0,
                             other.out()),
              STG_E_SHAREVIOLATION);
    EXPECT_EQ(StgCreateDocfile(dir.WPath("s.cfb").c_str(), kCreate, 0, other.out()), STG_E_SHAREVIOLATION);
    writer.reset();
    // Readers that deny writing share with each other, not with a writer.
    Ref<IStorage> r1, r2, w;
    DWORD denyWrite = STGM_READ | STGM_SHARE_DENY_WRITE;
    ASSERT_EQ(StgOpenStorage(dir.WPath("s.cfb").c_str(), nullptr, denyWrite, nullptr, 0, r1.out()), S_OK);
    ASSERT_EQ(StgOpenStorage(dir.WPath("s.cfb").c_str(), nullptr, denyWrite, nullptr, 0, r2.out()), S_OK);
    EXPECT_EQ(StgOpenStorage(dir.WPath("s.cfb").c_str(), nullptr, STGM_READWRITE | STGM_SHARE_DENY_NONE, nullptr, 0,
                             w.out()),
              STG_E_SHAREVIOLATION);
}

// An exclusive open holds against another process as it does within this one, also once a commit has
// put a new file in the old one's place; a process's shared opens keep others from opening exclusively.
TEST(StorageModes, ExclusiveOpensHoldAcrossProcesses) {
    ScratchDir dir;
    const auto path = dir.WPath("x.cfb");
    constexpr DWORD kShared = STGM_READ | STGM_SHARE_DENY_NONE;
    enum Step { kRefused, kExclusiveRefused, kOpensExclusively, kOpensShared };
    // Forked before this process opens anything: it shares no open file and no table with it.
    Companion other([&](int step) {
        Ref<IStorage> root;
        if (step == kRefused || step == kExclusiveRefused) {
            EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), STG_E_SHAREVIOLATION);
            EXPECT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, root.out()), STG_E_SHAREVIOLATION);
        }
        if (step == kRefused) {
            EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kShared, nullptr, 0, root.out()), STG_E_SHAREVIOLATION);
        } else if (step == kOpensExclusively) {
            EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        } else {
            EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kShared, nullptr, 0, root.out()), S_OK);
        }
    });
    Ref<IStorage> mine;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, mine.out()), S_OK);
    other.Step(kRefused);
    WriteStream(mine.get(), "s", Pattern(100, 1));
    ASSERT_EQ(mine->Commit(STGC_DEFAULT), S_OK);
    other.Step(kRefused);
    mine.reset();
    other.Step(kOpensExclusively);
    // The refused create left the file alone.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kShared, nullptr, 0, mine.out()), S_OK);
    EXPECT_EQ(ReadStream(mine.get(), "s"), Pattern(100, 1));
    other.Step(kOpensShared);
    other.Step(kExclusiveRefused);
}

TEST(StorageModes, ReadOnlyStorageRefusesWrites) {
    ScratchDir dir;
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(dir.WPath("r.cfb").c_str(), kCreate, 0, root.out()), S_OK);
        WriteStream(root.get(), "data", Pattern(10, 1));
        Ref<IStorage> sub;
        ASSERT_EQ(root->CreateStorage(u"sub", kRW, 0, 0, sub.out()), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(dir.WPath("r.cfb").c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
    Ref<IStream> s;
    Ref<IStorage> sub;
    EXPECT_EQ(root->CreateStream(u"new", kCreate, 0, 0, s.out()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStorage(u"new", kCreate, 0, 0, sub.out()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream(u"data", nullptr, kRW, 0, s.out()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"data"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement(u"data", u"other"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->SetClass(IID_IStream), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStream(u"data", nullptr, kRead, 0, s.out()), S_OK);
    ULONG n = 1;
    EXPECT_EQ(s->Write("x", 1, &n), STG_E_ACCESSDENIED);
    EXPECT_EQ(n, 0u);
    ULARGE_INTEGER size;
    size.QuadPart = 0;
    EXPECT_EQ(s->SetSize(size), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStorage(u"sub", nullptr, kRead, nullptr, 0, sub.out()), S_OK);
    EXPECT_EQ(sub->CreateStream(u"x", kCreate, 0, 0, s.out()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

TEST(StorageElements, NamesModesAndExclusiveOpens) {
    MemoryRoot m;
    IStorage* root = m.root.get();
    Ref<IStream> s, t;
    Ref<IStorage> g;
    const std::u16string name31(31, u'n'), name32(32, u'n');
    struct Case {
        const char* what;
        const char16_t* name;
        DWORD mode;
        HRESULT expected;
    } cases[] = {
        {"31 units", name31.c_str(), kRW, S_OK},
        {"32 units", name32.c_str(), kRW, STG_E_INVALIDNAME},
        {"empty", u"", kRW, STG_E_INVALIDNAME},
        {"reserved character", u"a/b", kRW, STG_E_INVALIDNAME},
        {"null name", nullptr, kRW, STG_E_INVALIDPOINTER},
        {"not exclusive", u"shared", STGM_READWRITE | STGM_SHARE_DENY_NONE, STG_E_INVALIDFLAG},
        {"transacted element", u"tx", kRW | STGM_TRANSACTED, STG_E_INVALIDFLAG},
        {"new name", u"Data", kRW, S_OK},
        {"same name in other case", u"DATA", kRW, STG_E_FILEALREADYEXISTS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root->CreateStream(c.name, c.mode, 0, 0, s.out()), c.expected) << c.what;
        EXPECT_EQ(s.get() == nullptr, FAILED(c.expected)) << c.what;
        s.reset();
    }
    // An element open once cannot be opened, replaced, renamed or destroyed until it is released.
    ASSERT_EQ(root->OpenStream(u"data", nullptr, kRW, 0, s.out()), S_OK);
    EXPECT_EQ(root->OpenStream(u"Data", nullptr, kRead, 0, t.out()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream(u"Data", kCreate, 0, 0, t.out()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement(u"Data", u"Moved"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"Data"), STG_E_ACCESSDENIED);
    ASSERT_EQ(s->Write("abc", 3, nullptr), S_OK);
    s.reset();
    // Released streams keep their bytes and open again.
    ASSERT_EQ(root->OpenStream(u"DaTa", nullptr, kRead, 0, s.out()), S_OK);
    EXPECT_EQ(ReadAll(s.get()), std::vector<uint8_t>({'a', 'b', 'c'}));
    s.reset();
    EXPECT_EQ(root->OpenStream(u"none", nullptr, kRead, 0, s.out()), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage(u"Data", nullptr, kRead, nullptr, 0, g.out()), STG_E_FILENOTFOUND);
    // STGM_CREATE replaces an element of any type with a new empty one.
    ASSERT_EQ(root->CreateStorage(u"DATA", kCreate, 0, 0, g.out()), S_OK);
    STATSTG st;
    ASSERT_EQ(g->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(st.pwcsName), u"DATA");
    EXPECT_EQ(st.type, STGTY_STORAGE);
    CoTaskMemFree(st.pwcsName);
    EXPECT_EQ(root->CreateStorage(u"data", kRW, 0, 0, g.out()), STG_E_FILEALREADYEXISTS);
}

TEST(StorageElements, EnumerateRenameDestroyAndClass) {
    MemoryRoot m;
    IStorage* root = m.root.get();
    WriteStream(root, "bb", Pattern(5, 1));
    WriteStream(root, "a", Pattern(7000, 2));
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"C", kRW, 0, 0, sub.out()), S_OK);
    const CLSID clsid = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_EQ(sub->SetClass(clsid), S_OK);
    sub.reset();
    EXPECT_EQ(root->RenameElement(u"bb", u"a"), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(root->RenameElement(u"bb", u"Bee"), S_OK);
    EXPECT_EQ(root->DestroyElement(u"bb"), STG_E_FILENOTFOUND);

    Ref<IEnumSTATSTG> e;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, e.out()), S_OK);
    STATSTG st[4] = {};
    ULONG got = 0;
    EXPECT_EQ(e->Next(4, st, &got), S_FALSE);
    ASSERT_EQ(got, 3u);
    // Compound-file order: shorter names first.
    EXPECT_EQ(std::u16string(st[0].pwcsName), u"a");
    EXPECT_EQ(st[0].cbSize.QuadPart, 7000u);
    EXPECT_EQ(std::u16string(st[1].pwcsName), u"C");
    EXPECT_EQ(st[1].type, STGTY_STORAGE);
    EXPECT_EQ(st[1].clsid, clsid);
    EXPECT_EQ(std::u16string(st[2].pwcsName), u"Bee");
    EXPECT_EQ(st[2].cbSize.QuadPart, 5u);
    for (ULONG i = 0; i < got; ++i) CoTaskMemFree(st[i].pwcsName);
    ASSERT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(2), S_OK);
    EXPECT_EQ(e->Skip(2), S_FALSE);

    ASSERT_EQ(root->DestroyElement(u"C"), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    Ref<IStorage> again;
    ASSERT_EQ(StgOpenStorageOnILockBytes(m.lb.get(), nullptr, kRead, nullptr, 0, again.out()), S_OK);
    auto rows = ListTree(again.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("stream Bee 5 ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("stream a 7000 ", 0), 0u) << rows[1];
}

TEST(StorageStreams, WritesSeeksAndSizes) {
    MemoryRoot m;
    Ref<IStream> s;
    ASSERT_EQ(m.root->CreateStream(u"s", kRW, 0, 0, s.out()), S_OK);
    auto seek = [&](LONGLONG move, DWORD origin) {
        LARGE_INTEGER li;
        li.QuadPart = move;
        ULARGE_INTEGER pos;
        pos.QuadPart = ~0ull;
        HRESULT hr = s->Seek(li, origin, &pos);
        return std::make_pair(hr, static_cast<unsigned long long>(pos.QuadPart));
    };
    ASSERT_EQ(s->Write("abcdef", 6, nullptr), S_OK);
    EXPECT_EQ(seek(-4, STREAM_SEEK_CUR), std::make_pair(S_OK, 2ull));
    ASSERT_EQ(s->Write("XY", 2, nullptr), S_OK);  // overwrite in place, no truncation
    EXPECT_EQ(seek(-1, STREAM_SEEK_SET).first, STG_E_INVALIDFUNCTION);
    EXPECT_EQ(seek(-7, STREAM_SEEK_END).first, STG_E_INVALIDFUNCTION);
    EXPECT_EQ(seek(0, 3).first, STG_E_INVALIDFUNCTION);
    EXPECT_EQ(seek(0, STREAM_SEEK_CUR), std::make_pair(S_OK, 4ull));  // failed seeks moved nothing
    // A seek past the end changes nothing until a write, which fills the gap with zeros.
    EXPECT_EQ(seek(100000, STREAM_SEEK_SET), std::make_pair(S_OK, 100000ull));
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 6u);
    EXPECT_EQ(st.pwcsName, nullptr);
    ASSERT_EQ(s->Write("Z", 1, nullptr), S_OK);
    ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 100001u);
    ASSERT_EQ(seek(0, STREAM_SEEK_SET).first, S_OK);
    auto all = ReadAll(s.get());
    ASSERT_EQ(all.size(), 100001u);
    EXPECT_EQ(std::string(all.begin(), all.begin() + 6), "abXYef");
    EXPECT_TRUE(std::all_of(all.begin() + 6, all.end() - 1, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(all.back(), 'Z');
    // A short read at the end is a success.
    ASSERT_EQ(seek(-3, STREAM_SEEK_END).first, S_OK);
    uint8_t buf[10];
    ULONG got = 0;
    EXPECT_EQ(s->Read(buf, 10, &got), S_OK);
    EXPECT_EQ(got, 3u);
    // Shrinking and growing again gives zeros where the old bytes were.
    ULARGE_INTEGER size;
    size.QuadPart = 3;
    ASSERT_EQ(s->SetSize(size), S_OK);
    size.QuadPart = 70000;
    ASSERT_EQ(s->SetSize(size), S_OK);
    ASSERT_EQ(seek(0, STREAM_SEEK_SET).first, S_OK);
    all = ReadAll(s.get());
    ASSERT_EQ(all.size(), 70000u);
    EXPECT_EQ(std::string(all.begin(), all.begin() + 3), "abX");
    EXPECT_TRUE(std::all_of(all.begin() + 3, all.end(), [](uint8_t b) { return b == 0; }));
    // A clone has its own position over the same bytes.
    Ref<IStream> c;
    ASSERT_EQ(s->Clone(c.out()), S_OK);
    ASSERT_EQ(seek(1, STREAM_SEEK_SET).first, S_OK);
    ASSERT_EQ(s->Write("Q", 1, nullptr), S_OK);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ASSERT_EQ(c->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(c->Read(buf, 3, &got), S_OK);
    EXPECT_EQ(std::string(buf, buf + 3), "aQX");
}

TEST(StorageStreams, StreamCopyTo) {
    MemoryRoot m;
    auto bytes = Pattern(300000, 4);
    WriteStream(m.root.get(), "src", bytes);
    Ref<IStream> src, dst;
    ASSERT_EQ(m.root->OpenStream(u"src", nullptr, kRead, 0, src.out()), S_OK);
    ASSERT_EQ(m.root->CreateStream(u"dst", kRW, 0, 0, dst.out()), S_OK);
    LARGE_INTEGER at;
    at.QuadPart = 1000;
    ASSERT_EQ(src->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER cb, read, written;
    cb.QuadPart = ~0ull;
    ASSERT_EQ(src->CopyTo(dst.get(), cb, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, bytes.size() - 1000);
    EXPECT_EQ(written.QuadPart, bytes.size() - 1000);
    dst.reset();
    EXPECT_EQ(ReadStream(m.root.get(), "dst"), std::vector<uint8_t>(bytes.begin() + 1000, bytes.end()));
}

TEST(StorageElements, StorageCopyToWithExclusions) {
    MemoryRoot m;
    IStorage* root = m.root.get();
    WriteStream(root, "keep", Pattern(100, 1));
    WriteStream(root, "skip", Pattern(100, 2));
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"sub", kRW, 0, 0, sub.out()), S_OK);
    WriteStream(sub.get(), "inner", Pattern(9000, 3));
    sub.reset();

    MemoryRoot d1, d2;
    OLECHAR skipName[] = u"SKIP";
    OLECHAR* snb[] = {skipName, nullptr};
    ASSERT_EQ(root->CopyTo(0, nullptr, snb, d1.root.get()), S_OK);
    auto rows = ListTree(d1.root.get());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rfind("storage sub ", 0), 0u);
    EXPECT_EQ(rows[1], "stream keep 100 " + Sha256Hex(Pattern(100, 1)));
    EXPECT_EQ(rows[2], "stream sub/inner 9000 " + Sha256Hex(Pattern(9000, 3)));

    const IID noStorages[] = {IID_IStorage};
    ASSERT_EQ(root->CopyTo(1, noStorages, nullptr, d2.root.get()), S_OK);
    rows = ListTree(d2.root.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("stream keep ", 0), 0u);
    EXPECT_EQ(rows[1].rfind("stream skip ", 0), 0u);

    // Into a write-only destination storage, as a copy of unhandled elements does.
    Ref<IStorage> target;
    ASSERT_EQ(d2.root->CreateStorage(u"copy", STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, target.out()), S_OK);
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, target.get()), S_OK);
    target.reset();
    EXPECT_EQ(ListTree(d2.root.get()).size(), 2u + 5u);  // copy, copy/keep, copy/skip, copy/sub, copy/sub/inner

    // Into itself or into one of its own storages would not end.
    ASSERT_EQ(root->OpenStorage(u"sub", nullptr, kRW, nullptr, 0, sub.out()), S_OK);
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, sub.get()), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, root), STG_E_ACCESSDENIED);
}

TEST(StorageCommit, DirectModePersistsAtCommitAndAtRelease) {
    Ref<ILockBytes> lb;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.out()), S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, root.out()), S_OK);
    // Nothing written yet: the lock bytes already hold a valid empty file.
    EXPECT_EQ(StgIsStorageILockBytes(lb.get()), S_OK);
    Ref<IStorage> sub;
    ASSERT_EQ(root->CreateStorage(u"MsoDataStore", kCreate, 0, 0, sub.out()), S_OK);
    WriteStream(sub.get(), "Item", Pattern(10, 1));
    EXPECT_EQ(sub->Commit(STGC_DEFAULT), S_OK);
    sub.reset();
    // Streams are released before the root; the final release of the root writes the file.
    root.reset();
    HGLOBAL h = nullptr;
    ASSERT_EQ(GetHGlobalFromILockBytes(lb.get(), &h), S_OK);
    STATSTG st;
    ASSERT_EQ(lb->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, GlobalSize(h));
    ASSERT_EQ(StgOpenStorageOnILockBytes(lb.get(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
    auto rows = ListTree(root.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "stream MsoDataStore/Item 10 " + Sha256Hex(Pattern(10, 1)));
}

// A compound file at path holding the stream "kept" of 50 pattern bytes.
void MakeKeptFile(const std::u16string& path) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, root.out()), S_OK);
    WriteStream(root.get(), "kept", Pattern(50, 1));
}

TEST(StorageCommit, TransactedModeWritesOnlyAtCommit) {
    ScratchDir dir;
    auto path = dir.WPath("t.cfb");
    MakeKeptFile(path);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()), S_OK);
        WriteStream(root.get(), "dropped", Pattern(50, 2));
        Ref<IStream> s;
        ASSERT_EQ(root->OpenStream(u"kept", nullptr, kRW, 0, s.out()), S_OK);
        ASSERT_EQ(root->Revert(), S_OK);
        EXPECT_EQ(s->Write("x", 1, nullptr), STG_E_REVERTED);
        EXPECT_EQ(ListTree(root.get()).size(), 1u);
        WriteStream(root.get(), "dropped too", Pattern(50, 3));
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ListTree(root.get()).size(), 1u);
        WriteStream(root.get(), "committed", Pattern(50, 4));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
    auto rows = ListTree(root.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("stream committed 50 ", 0), 0u);
}

// Large streams of a file go to the file that the next commit puts in its place while they are written:
// the file itself is untouched until the commit, a revert leaves nothing beside it, a removed stream's
// bytes do not reach the committed file, and a stream changed after a commit never writes into the file
// that commit made. The streams are megabytes long, so that the file beside is handed to the system's
// write-out while they are written, before a revert and before a commit.
TEST(StorageCommit, LargeStreamsAreWrittenAheadOfTheCommitOnlyBesideTheFile) {
    ScratchDir dir;
    auto path = dir.WPath("t.cfb");
    MakeKeptFile(path);
    const auto before = ReadFileBytes(dir.Path("t.cfb"));
    const auto removed = Pattern(300000, 7);
    auto big = Pattern(3 << 20, 2);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()), S_OK);
    WriteStream(root.get(), "big", Pattern(3 << 20, 3));
    ASSERT_EQ(root->Revert(), S_OK);
    EXPECT_EQ(ListTree(root.get()).size(), 1u);
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"t.cfb"});

    WriteStream(root.get(), "removed", removed);
    ASSERT_EQ(root->DestroyElement(u"removed"), S_OK);
    WriteStream(root.get(), "big", big);
    EXPECT_EQ(ReadStream(root.get(), "big"), big);
    EXPECT_EQ(ReadFileBytes(dir.Path("t.cfb")), before);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"t.cfb"});
    auto committed = ReadFileBytes(dir.Path("t.cfb"));
    const std::vector<uint8_t> probe(removed.begin() + 70000, removed.begin() + 70064);
    EXPECT_EQ(std::search(committed.begin(), committed.end(), probe.begin(), probe.end()), committed.end());

    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"big", nullptr, kRW, 0, s.out()), S_OK);
    ASSERT_EQ(s->Write("patch", 5, nullptr), S_OK);
    s.reset();
    std::memcpy(big.data(), "patch", 5);
    EXPECT_EQ(ReadStream(root.get(), "big"), big);
    EXPECT_EQ(ReadFileBytes(dir.Path("t.cfb")), committed);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"t.cfb"});
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(ReadStream(root.get(), "big"), big);
    EXPECT_EQ(ReadStream(root.get(), "kept"), Pattern(50, 1));
    EXPECT_EQ(ListTree(root.get()).size(), 2u);
}

// A file whose first commit renamed a new file over it holds its large streams' chunks where that commit
// put them. When the file then gets a second name, the next commit writes in place, over those chunks:
// the streams still read from them must have their bytes in hand first.
TEST(StorageCommit, ChunksOfACommittedFileSurviveALaterCommitInPlace) {
    for (DWORD mode : {kCreate, kCreate | STGM_TRANSACTED}) {
        SCOPED_TRACE(mode & STGM_TRANSACTED ? "transacted" : "direct");
        ScratchDir dir;
        const auto path = dir.WPath("t.cfb");
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), mode, 0, root.out()), S_OK);
        auto big = Pattern(3 << 20, 2);
        WriteStream(root.get(), "big", big);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(link(dir.Path("t.cfb").c_str(), dir.Path("other").c_str()), 0);
        // A small stream in front of the big one's place moves every sector after the header.
        WriteStream(root.get(), "added", Pattern(200000, 5));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        root.reset();
        EXPECT_EQ(ReadFileBytes(dir.Path("other")), ReadFileBytes(dir.Path("t.cfb")));
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(200000, 5));
    }
}

TEST(StorageCommit, CreateReplacesAndDeleteOnRelease) {
    ScratchDir dir;
    auto path = dir.WPath("c.cfb");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, root.out()), S_OK);
        WriteStream(root.get(), "old", Pattern(20000, 1));
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, root.out()), S_OK);
    }
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
    EXPECT_TRUE(ListTree(root.get()).empty());
    STATSTG st;
    ASSERT_EQ(root->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(st.pwcsName), path);
    EXPECT_EQ(st.type, STGTY_STORAGE);
    CoTaskMemFree(st.pwcsName);
    root.reset();
    EXPECT_EQ(ReadFileBytes(dir.Path("c.cfb")).size(), 512u * 3);  // header, one FAT and one directory sector

    auto temp = dir.WPath("gone.cfb");
    ASSERT_EQ(StgCreateDocfile(temp.c_str(), kCreate | STGM_DELETEONRELEASE, 0, root.out()), S_OK);
    struct stat fs;
    EXPECT_EQ(stat(dir.Path("gone.cfb").c_str(), &fs), 0);
    root.reset();
    EXPECT_NE(stat(dir.Path("gone.cfb").c_str(), &fs), 0);
}

// A create with STGM_TRANSACTED changes nothing on the disk before a commit: an existing file keeps its
// content (a revert goes back to the empty tree the create made, not to that content), and a file the
// create made goes again when no commit keeps it.
TEST(StorageCommit, TransactedCreateKeepsAnExistingFileUntilACommit) {
    enum class End { kRelease, kCommit, kRevertThenCommit };
    struct Case {
        const char* what;
        bool existing;
        End end;
    } cases[] = {
        {"existing file, released", true, End::kRelease},
        {"existing file, committed", true, End::kCommit},
        {"existing file, reverted and committed", true, End::kRevertThenCommit},
        {"new file, released", false, End::kRelease},
        {"new file, committed", false, End::kCommit},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const auto path = dir.WPath("t.cfb");
        if (c.existing) MakeKeptFile(path);
        const auto before = c.existing ? ReadFileBytes(dir.Path("t.cfb")) : std::vector<uint8_t>{};
        {
            Ref<IStorage> root;
            ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, root.out()), S_OK) << c.what;
            EXPECT_TRUE(ListTree(root.get()).empty()) << c.what;
            WriteStream(root.get(), "new", Pattern(20000, 5));
            if (c.existing) {
                EXPECT_EQ(ReadFileBytes(dir.Path("t.cfb")), before) << c.what;
            }
            if (c.end == End::kRevertThenCommit) {
                ASSERT_EQ(root->Revert(), S_OK) << c.what;
                EXPECT_TRUE(ListTree(root.get()).empty()) << c.what;
                WriteStream(root.get(), "after revert", Pattern(30, 6));
            }
            if (c.end != End::kRelease) {
                ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << c.what;
            }
        }
        if (c.end == End::kRelease) {
            EXPECT_EQ(DirectoryNames(dir.Path("")),
                      c.existing ? std::vector<std::string>{"t.cfb"} : std::vector<std::string>{})
                << c.what;
            if (c.existing) {
                EXPECT_EQ(ReadFileBytes(dir.Path("t.cfb")), before) << c.what;
            }
            continue;
        }
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK) << c.what;
        if (c.end == End::kCommit) {
            EXPECT_EQ(ReadStream(root.get(), "new"), Pattern(20000, 5)) << c.what;
            EXPECT_EQ(ListTree(root.get()).size(), 1u) << c.what;
        } else {
            EXPECT_EQ(ReadStream(root.get(), "after revert"), Pattern(30, 6)) << c.what;
            EXPECT_EQ(ListTree(root.get()).size(), 1u) << c.what;
        }
    }
}

// A compound file of three streams: "big" (several chunks), "small" (in the mini stream) and "sub/mid".
std::vector<uint8_t> ThreeStreams() {
    MemoryLockBytes lb;
    {
        Ref<IStorage> root;
        EXPECT_EQ(StgCreateDocfileOnILockBytes(&lb, kCreate, 0, root.out()), S_OK);
        WriteStream(root.get(), "big", Pattern(300000, 1));
        WriteStream(root.get(), "small", Pattern(100, 2));
        Ref<IStorage> sub;
        EXPECT_EQ(root->CreateStorage(u"sub", kRW, 0, 0, sub.out()), S_OK);
        WriteStream(sub.get(), "mid", Pattern(5000, 3));
    }
    return lb.bytes;
}

// What the three streams should read: "big" with its bytes from 70000 changed to "patch" when patched.
void ExpectThreeStreams(IStorage* root, bool patched, const char* what) {
    auto big = Pattern(300000, 1);
    if (patched) std::memcpy(big.data() + 70000, "patch", 5);
    EXPECT_EQ(ReadStream(root, "big"), big) << what;
    EXPECT_EQ(ReadStream(root, "small"), Pattern(100, 2)) << what;
    Ref<IStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"sub", nullptr, kRead, nullptr, 0, sub.out()), S_OK) << what;
    EXPECT_EQ(ReadStream(sub.get(), "mid"), Pattern(5000, 3)) << what;
}

// Changes "big" and adds a stream that the file's order puts before it, so that a commit lays every
// stream out at other places than the file held them.
void Patch(IStorage* root) {
    WriteStream(root, "aaa", Pattern(70000, 4));
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"big", nullptr, kRW, 0, s.out()), S_OK);
    LARGE_INTEGER at;
    at.QuadPart = 70000;
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Write("patch", 5, nullptr), S_OK);
}

// Opening reads the header, the FAT and the directory, not the streams: their bytes are read when they are,
// and a stream read in small pieces is read from the backing in large ones.
TEST(StorageLoading, StreamsAreReadWhenTheyAreRead) {
    MemoryLockBytes lb;
    lb.bytes = ThreeStreams();
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(&lb, nullptr, kRead, nullptr, 0, root.out()), S_OK);
    EXPECT_LT(lb.bytesRead, 8192u);
    const int opening = lb.readCalls;
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"big", nullptr, kRead, 0, s.out()), S_OK);
    std::vector<uint8_t> got;
    uint8_t piece[512];
    ULONG n = 0;
    while (s->Read(piece, sizeof(piece), &n) == S_OK && n > 0) got.insert(got.end(), piece, piece + n);
    EXPECT_EQ(got, Pattern(300000, 1));
    EXPECT_LE(lb.readCalls - opening, 5 * 2);  // five chunks, each in at most two runs of sectors
    s.reset();
    EXPECT_EQ(ListTree(root.get()).size(), 4u);  // every stream read
    EXPECT_GE(lb.bytesRead, 2 * 300000u + 5000u + 100u);
}

// Streams that were not read yet keep their bytes whatever happens to the backing they were read from: a
// commit that renames a new file over it, a commit that writes it in place (a file with a second name,
// lock bytes in memory), a revert, a copy, and a stream cut and grown again.
TEST(StorageLoading, UnreadStreamsKeepTheirBytesThroughCommitsAndReverts) {
    enum class Backing { kFile, kLinkedFile, kMemory };
    enum class Step { kCommit, kCommitTwice, kRevert, kCopy };
    struct Case {
        const char* what;
        Backing backing;
        DWORD mode;
        Step step;
    } cases[] = {
        {"file, commit renames a new file over it", Backing::kFile, kRW, Step::kCommit},
        {"file, two commits", Backing::kFile, kRW | STGM_TRANSACTED, Step::kCommitTwice},
        {"file with a second name, written in place", Backing::kLinkedFile, kRW, Step::kCommit},
        {"memory, written in place", Backing::kMemory, kRW, Step::kCommit},
        {"memory, two commits", Backing::kMemory, kRW | STGM_TRANSACTED, Step::kCommitTwice},
        {"file, reverted", Backing::kFile, kRW | STGM_TRANSACTED, Step::kRevert},
        {"memory, reverted", Backing::kMemory, kRW | STGM_TRANSACTED, Step::kRevert},
        {"file, copied", Backing::kFile, kRead, Step::kCopy},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const auto path = dir.WPath("t.cfb");
        const auto bytes = ThreeStreams();
        Ref<ILockBytes> memory;
        Ref<IStorage> root;
        if (c.backing == Backing::kMemory) {
            ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, memory.out()), S_OK);
            ULARGE_INTEGER zero{};
            ASSERT_EQ(memory->WriteAt(zero, bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
            ASSERT_EQ(StgOpenStorageOnILockBytes(memory.get(), nullptr, c.mode, nullptr, 0, root.out()), S_OK);
        } else {
            WriteFileBytes(dir.Path("t.cfb"), bytes);
            if (c.backing == Backing::kLinkedFile) {
                ASSERT_EQ(link(dir.Path("t.cfb").c_str(), dir.Path("other").c_str()), 0);
            }
            ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, c.mode, nullptr, 0, root.out()), S_OK) << c.what;
        }
        bool patched = c.step != Step::kRevert && c.step != Step::kCopy;
        switch (c.step) {
            case Step::kCommit:
                Patch(root.get());
                ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << c.what;
                break;
            case Step::kCommitTwice: {
                Patch(root.get());
                ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << c.what;
                // A second change after the first commit, beside streams still unread.
                Ref<IStorage> sub;
                ASSERT_EQ(root->OpenStorage(u"sub", nullptr, kRW, nullptr, 0, sub.out()), S_OK);
                WriteStream(sub.get(), "second", {});
                ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << c.what;
                break;
            }
            case Step::kRevert:
                Patch(root.get());
                ASSERT_EQ(root->Revert(), S_OK) << c.what;
                break;
            case Step::kCopy: {
                Ref<ILockBytes> to;
                Ref<IStorage> copy;
                ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, to.out()), S_OK);
                ASSERT_EQ(StgCreateDocfileOnILockBytes(to.get(), kCreate, 0, copy.out()), S_OK);
                ASSERT_EQ(root->CopyTo(0, nullptr, nullptr, copy.get()), S_OK) << c.what;
                ExpectThreeStreams(copy.get(), false, c.what);
                break;
            }
        }
        ExpectThreeStreams(root.get(), patched, c.what);
        root.reset();
        if (c.backing == Backing::kMemory) {
            ASSERT_EQ(StgOpenStorageOnILockBytes(memory.get(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
        } else {
            ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.out()), S_OK) << c.what;
        }
        ExpectThreeStreams(root.get(), patched && c.step != Step::kRevert, c.what);
        if (c.backing == Backing::kLinkedFile) {
            EXPECT_EQ(ReadFileBytes(dir.Path("other")), ReadFileBytes(dir.Path("t.cfb"))) << c.what;
        }
    }
}

// The streams of a compound file in memory, as a reader of the host's block sees them now.
std::vector<std::string> TreeInBlock(HGLOBAL h) {
    const size_t n = GlobalSize(h);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(copy), GlobalLock(h), n);
    GlobalUnlock(copy);
    GlobalUnlock(h);
    Ref<ILockBytes> lb;
    Ref<IStorage> root;
    EXPECT_EQ(CreateILockBytesOnHGlobal(copy, TRUE, lb.out()), S_OK);
    if (StgOpenStorageOnILockBytes(lb.get(), nullptr, kRead, nullptr, 0, root.out()) != S_OK) return {"unreadable"};
    return ListTree(root.get());
}

// Large streams of a file in memory go to a block of their own until the commit, which makes that block the
// file: the host's block holds its last committed file until then, and after a commit only what it
// committed (nothing of a removed stream). Through commits that change some chunks and lay the streams out
// anew, remove a stream and change only a small one, the open file reads what was written, also where the
// host holds its block locked (the file is then copied into it through its handle).
TEST(StorageCommit, LargeStreamsOfAFileInMemoryKeepTheirBytesThroughCommits) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "block locked" : "block unlocked");
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
        Ref<ILockBytes> lb;
        ASSERT_EQ(CreateILockBytesOnHGlobal(h, FALSE, lb.out()), S_OK);
        if (locked) GlobalLock(h);
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, root.out()), S_OK);
        auto big = Pattern(3 << 20, 2);
        const auto removed = Pattern(300000, 7);
        WriteStream(root.get(), "big", big);
        WriteStream(root.get(), "removed", removed);
        EXPECT_EQ(TreeInBlock(h), std::vector<std::string>{});  // the empty file of the create, still whole
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        EXPECT_EQ(TreeInBlock(h), ListTree(root.get()));
        EXPECT_EQ(ReadStream(root.get(), "removed"), removed);

        Patch(root.get());
        std::memcpy(big.data() + 70000, "patch", 5);
        ASSERT_EQ(root->DestroyElement(u"removed"), S_OK);
        WriteStream(root.get(), "third", Pattern(1 << 20, 3));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        const std::vector<uint8_t> probe(removed.begin() + 70000, removed.begin() + 70064);
        {
            const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
            EXPECT_EQ(std::search(p, p + GlobalSize(h), probe.begin(), probe.end()), p + GlobalSize(h));
            GlobalUnlock(h);
        }
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        EXPECT_EQ(TreeInBlock(h), ListTree(root.get()));

        WriteStream(root.get(), "small", Pattern(10, 4));
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        EXPECT_EQ(ReadStream(root.get(), "third"), Pattern(1 << 20, 3));
        const auto rows = ListTree(root.get());
        EXPECT_EQ(rows.size(), 4u);
        EXPECT_EQ(TreeInBlock(h), rows);
        root.reset();
        ASSERT_EQ(StgOpenStorageOnILockBytes(lb.get(), nullptr, kRead, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ListTree(root.get()), rows);
        root.reset();
        lb.reset();
        if (locked) GlobalUnlock(h);
        GlobalFree(h);
    }
}

// A host that holds its block locked across commits keeps the handle, under which each commit puts the new
// file. Its pointer stays good through a commit that does not grow the block (one that shrinks it to a
// fraction among them); after one that grows it, a new lock gives the block's memory.
TEST(StorageCommit, ABlockHeldLockedAcrossCommitsKeepsItsHandleAndThePointerUntilItGrows) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    Ref<ILockBytes> lb;
    ASSERT_EQ(CreateILockBytesOnHGlobal(h, FALSE, lb.out()), S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, root.out()), S_OK);
    GlobalLock(h);
    WriteStream(root.get(), "big", Pattern(3 << 20, 2));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);  // grows the block
    HGLOBAL now = nullptr;
    ASSERT_EQ(GetHGlobalFromILockBytes(lb.get(), &now), S_OK);
    EXPECT_EQ(now, h);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    ASSERT_EQ(root->DestroyElement(u"big"), S_OK);
    WriteStream(root.get(), "small", Pattern(100, 3));
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);  // shrinks it to a fraction
    const auto* again = static_cast<const uint8_t*>(GlobalLock(h));
    EXPECT_EQ(again, p);
    EXPECT_LT(GlobalSize(h), 4096u);
    if (again == p) {
        EXPECT_EQ(std::memcmp(p, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0);
        EXPECT_EQ(TreeInBlock(h), ListTree(root.get()));
    }
    for (int i = 0; i < 3; ++i) GlobalUnlock(h);
    root.reset();
    lb.reset();
    GlobalFree(h);
}

// Grown from a last chunk that was never read, a stream reads zeros past its old end; cut inside a chunk
// that was never read and grown again, it reads its bytes up to the cut and zeros after; written in the
// middle, it keeps the rest of that chunk.
TEST(StorageLoading, UnreadStreamGrownCutAndWritten) {
    MemoryLockBytes lb;
    lb.bytes = ThreeStreams();
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(&lb, nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()), S_OK);
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"big", nullptr, kRW, 0, s.out()), S_OK);
    ULARGE_INTEGER size;
    size.QuadPart = 310000;
    ASSERT_EQ(s->SetSize(size), S_OK);
    auto grown = Pattern(300000, 1);
    grown.resize(310000, 0);
    LARGE_INTEGER at;
    at.QuadPart = 0;
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(s.get()), grown);
    size.QuadPart = 100000;
    ASSERT_EQ(s->SetSize(size), S_OK);
    size.QuadPart = 200000;
    ASSERT_EQ(s->SetSize(size), S_OK);
    at.QuadPart = 10;
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Write("xy", 2, nullptr), S_OK);
    Ref<IStream> clone;
    ASSERT_EQ(s->Clone(clone.out()), S_OK);
    s.reset();
    auto expected = Pattern(300000, 1);
    expected.resize(100000);
    expected.resize(200000, 0);
    std::memcpy(expected.data() + 10, "xy", 2);
    EXPECT_EQ(ReadStream(root.get(), "big"), expected);
    at.QuadPart = 0;
    ASSERT_EQ(clone->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(clone.get()), expected);
}

// Small reads served from a chunk read whole see what another handle writes into that chunk, also where
// the chunk stays in a file (a large stream's chunk in the file of the next commit is written there).
TEST(StorageLoading, SmallReadsSeeWritesThroughAnotherHandle) {
    ScratchDir dir;
    const auto path = dir.WPath("t.cfb");
    MakeKeptFile(path);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()), S_OK);
    auto bytes = Pattern(300000, 8);
    WriteStream(root.get(), "big", bytes);
    Ref<IStream> a, b;
    ASSERT_EQ(root->OpenStream(u"big", nullptr, kRW, 0, a.out()), S_OK);
    ASSERT_EQ(a->Clone(b.out()), S_OK);
    auto readAt = [](IStream* s, int64_t at, ULONG n) {
        LARGE_INTEGER to;
        to.QuadPart = at;
        EXPECT_EQ(s->Seek(to, STREAM_SEEK_SET, nullptr), S_OK);
        std::vector<uint8_t> got(n);
        ULONG read = 0;
        EXPECT_EQ(s->Read(got.data(), n, &read), S_OK);
        got.resize(read);
        return got;
    };
    EXPECT_EQ(readAt(a.get(), 1000, 10), std::vector<uint8_t>(bytes.begin() + 1000, bytes.begin() + 1010));
    LARGE_INTEGER to;
    to.QuadPart = 1002;
    ASSERT_EQ(b->Seek(to, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(b->Write("ab", 2, nullptr), S_OK);
    std::memcpy(bytes.data() + 1002, "ab", 2);
    EXPECT_EQ(readAt(a.get(), 1000, 10), std::vector<uint8_t>(bytes.begin() + 1000, bytes.begin() + 1010));
    ULARGE_INTEGER cut;
    cut.QuadPart = 1005;
    ASSERT_EQ(b->SetSize(cut), S_OK);
    EXPECT_EQ(readAt(a.get(), 1000, 10), std::vector<uint8_t>(bytes.begin() + 1000, bytes.begin() + 1005));
}

// A backing that fails its reads after the open: every use that needs a stream's bytes fails with the
// read's failure, and a commit that would write the backing in place writes nothing.
TEST(StorageLoading, BackingThatCannotBeReadFailsTheReadsThatNeedIt) {
    MemoryLockBytes lb;
    lb.bytes = ThreeStreams();
    const auto before = lb.bytes;
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(&lb, nullptr, kRW, nullptr, 0, root.out()), S_OK);
    WriteStream(root.get(), "added", Pattern(10, 9));
    lb.failReads = true;
    lb.calls.clear();
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"big", nullptr, kRW, 0, s.out()), S_OK);
    std::vector<uint8_t> buf(1000);
    ULONG got = 7;
    EXPECT_EQ(s->Read(buf.data(), 1000, &got), STG_E_READFAULT);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(FAILED(s->Write("x", 1, nullptr)));
    s.reset();
    MemoryRoot copy;
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, copy.root.get()), STG_E_READFAULT);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_READFAULT);
    EXPECT_TRUE(lb.calls.empty());
    EXPECT_EQ(lb.bytes, before);
    // Readable again, the commit goes through.
    lb.failReads = false;
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorageOnILockBytes(&lb, nullptr, kRead, nullptr, 0, root.out()), S_OK);
    ExpectThreeStreams(root.get(), false, "after the failures");
    EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(10, 9));
}

TEST(GlobalMemory, LockBytesAndStreamSizeTheBlockExactly) {
    Ref<ILockBytes> lb;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, FALSE, lb.out()), S_OK);
    HGLOBAL h = nullptr;
    ASSERT_EQ(GetHGlobalFromILockBytes(lb.get(), &h), S_OK);
    EXPECT_EQ(GlobalSize(h), 0u);
    ULARGE_INTEGER at;
    at.QuadPart = 10;
    ULONG n = 0;
    ASSERT_EQ(lb->WriteAt(at, "abc", 3, &n), S_OK);
    EXPECT_EQ(GlobalSize(h), 13u);
    uint8_t buf[20] = {};
    at.QuadPart = 0;
    ASSERT_EQ(lb->ReadAt(at, buf, 20, &n), S_OK);
    EXPECT_EQ(n, 13u);
    EXPECT_EQ(std::memcmp(buf, "\0\0\0\0\0\0\0\0\0\0abc", 13), 0);
    at.QuadPart = 5;
    ASSERT_EQ(lb->SetSize(at), S_OK);
    EXPECT_EQ(GlobalSize(h), 5u);
    lb.reset();
    EXPECT_EQ(GlobalSize(h), 5u);  // not freed without delete-on-release
    GlobalFree(h);

    Ref<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, s.out()), S_OK);
    ASSERT_EQ(GetHGlobalFromStream(s.get(), &h), S_OK);
    ASSERT_EQ(s->Write("hello", 5, &n), S_OK);
    EXPECT_EQ(GlobalSize(h), 5u);
    LARGE_INTEGER back;
    back.QuadPart = -3;
    ULARGE_INTEGER pos;
    ASSERT_EQ(s->Seek(back, STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 2u);
    ASSERT_EQ(s->Write("LLOWORLD", 8, &n), S_OK);
    EXPECT_EQ(GlobalSize(h), 10u);
    auto* p = static_cast<const char*>(GlobalLock(h));
    EXPECT_EQ(std::string(p, 10), "heLLOWORLD");
    GlobalUnlock(h);
    // Only this layer's own objects give their block.
    MemoryRoot m;
    Ref<IStream> foreign;
    ASSERT_EQ(m.root->CreateStream(u"x", kRW, 0, 0, foreign.out()), S_OK);
    EXPECT_EQ(GetHGlobalFromStream(foreign.get(), &h), E_INVALIDARG);
    EXPECT_EQ(h, nullptr);
}

}  // namespace
}  // namespace txio::storage_test
