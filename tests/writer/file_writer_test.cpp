// The writer object: counting, the facade it hands out, the three opens, Save's frame and release.
#include "writer/file_writer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/interop/interop.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/platform/storage/syscall_faults.h"
#include "txioapi/txio_crypt.h"

namespace {

// An enumerator of no elements.
struct NoElements final : IEnumSTATSTG {
    ULONG refs = 1;
    virtual ~NoElements() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG n = --refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG, STATSTG*, ULONG* fetched) override {
        if (fetched != nullptr) *fetched = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** e) override {
        *e = new NoElements;
        return S_OK;
    }
};

// A storage of no elements that counts its references and commits; its streams are plain memory streams
// that nothing reads back.
struct CountingStorage : IStorage {
    ULONG refs = 1;
    int commits = 0;
    HRESULT commitResult = S_OK;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStorage)) {
            *ppv = this;
            ++refs;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream** s) override {
        return CreateStreamOnHGlobal(nullptr, TRUE, s);
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream** s) override {
        *s = nullptr;
        return STG_E_FILENOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage** s) override {
        *s = nullptr;
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage** s) override {
        *s = nullptr;
        return STG_E_FILENOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
        ++commits;
        return commitResult;
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** e) override {
        *e = new NoElements;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR*) override { return STG_E_FILENOTFOUND; }
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
};

struct CountingLockBytes : ILockBytes {
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER, void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
};

// Storage functions that record their calls and hand out the doubles above.
struct FakeStorageCalls {
    std::vector<std::string> calls;
    std::vector<DWORD> modes;
    HRESULT lockBytesResult = S_OK;
    HRESULT onLockBytesResult = S_OK;
    HRESULT openResult = S_OK;
    HRESULT createResult = S_OK;
    CountingStorage storage;
    CountingLockBytes bytes;
    ILockBytes* onLockBytesArg = nullptr;
};
FakeStorageCalls* g_fake = nullptr;

const txio::StorageFunctions kFakeFunctions = {
    [](HGLOBAL, BOOL, ILockBytes** out) -> HRESULT {
        g_fake->calls.push_back("lockbytes");
        *out = FAILED(g_fake->lockBytesResult) ? nullptr : &g_fake->bytes;
        if (*out != nullptr) (*out)->AddRef();  // the caller's reference
        return g_fake->lockBytesResult;
    },
    [](ILockBytes* lb, DWORD mode, DWORD, IStorage** out) -> HRESULT {
        g_fake->calls.push_back("onlockbytes");
        g_fake->modes.push_back(mode);
        g_fake->onLockBytesArg = lb;
        if (FAILED(g_fake->onLockBytesResult)) {
            *out = nullptr;
        } else {
            lb->AddRef();  // the storage keeps its own reference on the bytes
            *out = &g_fake->storage;
            (*out)->AddRef();
        }
        return g_fake->onLockBytesResult;
    },
    [](const WCHAR*, IStorage*, DWORD mode, SNB, DWORD, IStorage** out) -> HRESULT {
        g_fake->calls.push_back("open");
        g_fake->modes.push_back(mode);
        *out = FAILED(g_fake->openResult) ? nullptr : &g_fake->storage;
        if (*out != nullptr) (*out)->AddRef();
        return g_fake->openResult;
    },
    [](const WCHAR*, DWORD mode, DWORD, IStorage** out) -> HRESULT {
        g_fake->calls.push_back("create");
        g_fake->modes.push_back(mode);
        *out = FAILED(g_fake->createResult) ? nullptr : &g_fake->storage;
        if (*out != nullptr) (*out)->AddRef();
        return g_fake->createResult;
    },
};

struct Writer : ::testing::Test {
    void SetUp() override {
        g_fake = &fake;
        txio::SetStorageFunctions(&kFakeFunctions);
        ASSERT_EQ(_txio_CreateFileWriter(&writer), S_OK);
        ASSERT_NE(writer, nullptr);
    }
    void TearDown() override {
        if (writer != nullptr) {
            EXPECT_EQ(writer->Release(), 0u);
        }
        txio::SetStorageFunctions(nullptr);
        g_fake = nullptr;
    }
    TxioDocument* Data() {
        TxioDocument* doc = nullptr;
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        return doc;
    }
    LONG Position(TxioDocument* doc) {
        LONG cp = -1;
        doc->get_CharacterPosition(&cp);
        return cp;
    }

    FakeStorageCalls fake;
    TxioFileWriter* writer = nullptr;
};

TEST_F(Writer, CountsAndAnswersOnlyItsOwnInterfaces) {
    EXPECT_EQ(_txio_CreateFileWriter(nullptr), E_INVALIDARG);
    EXPECT_EQ(writer->AddRef(), 2u);
    EXPECT_EQ(writer->Release(), 1u);
    void* unk = nullptr;
    void* own = nullptr;
    void* base = reinterpret_cast<void*>(1);
    EXPECT_EQ(writer->QueryInterface(IID_IUnknown, &unk), S_OK);
    EXPECT_EQ(writer->QueryInterface(IID_TxioFileWriter, &own), S_OK);
    EXPECT_EQ(unk, own);
    EXPECT_EQ(writer->QueryInterface(IID_TxioBase, &base), E_NOINTERFACE);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(writer->Release(), 2u);
    EXPECT_EQ(writer->Release(), 1u);
}

TEST_F(Writer, DataIsTheSameEmbeddedFacadeEveryTime) {
    EXPECT_EQ(writer->get_data(nullptr), E_INVALIDARG);
    TxioDocument* a = Data();
    TxioDocument* b = Data();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Release(), 2u);
    EXPECT_EQ(b->Release(), 1u);
    // An unbalanced release by the host does not destroy the facade inside the writer.
    EXPECT_EQ(a->Release(), 1u);
    EXPECT_EQ(a->AddRef(), 2u);
    EXPECT_EQ(a->Release(), 1u);
    EXPECT_EQ(writer->AddRef(), 2u);  // the writer's count is its own
    EXPECT_EQ(writer->Release(), 1u);
}

// The writer and its document keep each other: a release answers what is left of the object (the host's
// references, one for the other object while it is held, one per story view holding the document), and 0
// only where it frees both.
TEST_F(Writer, ReleasesAnswerWhatIsLeftAndZeroOnlyWhereTheyFree) {
    enum Order { kWriterFirst, kDocumentFirst, kViewLast };
    for (Order order : {kWriterFirst, kDocumentFirst, kViewLast}) {
        SCOPED_TRACE(int(order));
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        ASSERT_EQ(w->NewDocument(), S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(w->get_data(&doc), S_OK);
        EXPECT_EQ(doc->AddText(u"a\r", 2), S_OK);
        if (order == kWriterFirst) {
            EXPECT_EQ(w->Release(), 1u);  // the document's hold
            EXPECT_EQ(doc->AddRef(), 3u);
            EXPECT_EQ(doc->Release(), 1u);  // one host reference, the writer has none of its own
            EXPECT_EQ(doc->Release(), 0u);
        } else if (order == kDocumentFirst) {
            EXPECT_EQ(doc->Release(), 1u);  // the writer's hold
            EXPECT_EQ(w->Release(), 0u);
        } else {
            TxioSubDocument* view = nullptr;
            ASSERT_EQ(doc->get_SubDocument(txioSubdocMain, &view), S_OK);
            EXPECT_EQ(w->Release(), 1u);
            EXPECT_EQ(doc->Release(), 1u);  // the view's hold
            EXPECT_EQ(view->Release(), 0u);
        }
    }
}

TEST_F(Writer, NullStorageBuildsButCannotSave) {
    EXPECT_EQ(writer->NewWordDocument(nullptr), S_OK);
    TxioDocument* doc = Data();
    doc->NewNormalSection();
    doc->AddText(u"abc", 3);
    EXPECT_EQ(writer->Save(), E_ACCESSDENIED);
    EXPECT_EQ(Position(doc), 3);  // nothing freed
    EXPECT_EQ(writer->SaveAsRtf(nullptr), S_OK);
    EXPECT_EQ(Position(doc), 3);
    // The document is freed with the writer although no storage was attached (leak-checked).
    doc->Release();
}

TEST_F(Writer, SaveCommitsAndReleasesTheTargetOnce) {
    EXPECT_EQ(writer->NewWordDocument(&fake.storage), S_OK);
    EXPECT_EQ(fake.storage.refs, 2u);
    TxioDocument* doc = Data();
    doc->AddText(u"Hello\r", 6);
    EXPECT_EQ(writer->Save(), S_OK);
    EXPECT_EQ(fake.storage.commits, 1);
    EXPECT_EQ(fake.storage.refs, 1u);
    EXPECT_EQ(Position(doc), 0);  // the stories are gone
    EXPECT_EQ(writer->Save(), E_ACCESSDENIED);
    EXPECT_EQ(fake.storage.commits, 1);
    // One writer serves one document: a further open is refused and changes nothing.
    EXPECT_EQ(writer->NewWordDocument(&fake.storage), E_ACCESSDENIED);
    EXPECT_EQ(writer->NewDocument(), E_ACCESSDENIED);
    EXPECT_EQ(writer->NewWordDocfile(u"x.doc", STGM_CREATE), E_ACCESSDENIED);
    EXPECT_EQ(fake.storage.refs, 1u);
    EXPECT_TRUE(fake.calls.empty());
    doc->Release();
}

// A save whose commit fails did not reach the target: Save answers the commit's failure.
TEST_F(Writer, SaveReturnsTheCommitsFailure) {
    fake.storage.commitResult = STG_E_MEDIUMFULL;
    EXPECT_EQ(writer->NewWordDocument(&fake.storage), S_OK);
    TxioDocument* doc = Data();
    doc->AddText(u"Hello\r", 6);
    EXPECT_EQ(writer->Save(), STG_E_MEDIUMFULL);
    EXPECT_EQ(fake.storage.commits, 1);
    EXPECT_EQ(fake.storage.refs, 1u);
    EXPECT_EQ(writer->Save(), E_ACCESSDENIED);
    doc->Release();
}

TEST_F(Writer, SecondOpenIsRefusedAndKeepsTheDocument) {
    EXPECT_EQ(writer->NewWordDocument(&fake.storage), S_OK);
    TxioDocument* doc = Data();
    doc->AddText(u"kept", 4);
    CountingStorage other;
    EXPECT_EQ(writer->NewWordDocument(&other), E_ACCESSDENIED);
    EXPECT_EQ(writer->NewWordDocument(nullptr), E_ACCESSDENIED);
    EXPECT_EQ(other.refs, 1u);
    EXPECT_EQ(Position(doc), 4);
    doc->Release();
}

TEST_F(Writer, BuildingAfterSaveIsRefused) {
    EXPECT_EQ(writer->NewWordDocument(&fake.storage), S_OK);
    TxioDocument* doc = Data();
    doc->AddText(u"Saved\r", 6);
    ASSERT_EQ(writer->Save(), S_OK);
    EXPECT_EQ(doc->AddText(u"lost", 4), E_ACCESSDENIED);
    EXPECT_EQ(doc->AddChar(u'x'), E_ACCESSDENIED);
    EXPECT_EQ(doc->NewNormalParagraph(), E_ACCESSDENIED);
    EXPECT_EQ(Position(doc), 0);
    doc->Release();
}

TEST_F(Writer, ReleaseWithoutSaveCommitsTheTarget) {
    EXPECT_EQ(writer->NewWordDocument(&fake.storage), S_OK);
    TxioDocument* doc = Data();
    doc->AddText(u"unsaved", 7);
    doc->Release();
    EXPECT_EQ(writer->Release(), 0u);
    writer = nullptr;
    EXPECT_EQ(fake.storage.commits, 1);
    EXPECT_EQ(fake.storage.refs, 1u);
}

TEST_F(Writer, NewDocumentMakesAnInMemoryCompoundFile) {
    EXPECT_EQ(writer->NewDocument(), S_OK);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"lockbytes", "onlockbytes"}));
    EXPECT_EQ(fake.modes, (std::vector<DWORD>{0x1012}));
    EXPECT_EQ(fake.onLockBytesArg, &fake.bytes);
    // Besides the test's own hold: only the attachment holds the storage, only the storage the bytes.
    EXPECT_EQ(fake.storage.refs, 2u);
    EXPECT_EQ(fake.bytes.refs, 2u);
    EXPECT_EQ(writer->Save(), S_OK);
    EXPECT_EQ(fake.storage.refs, 1u);
}

TEST_F(Writer, FailedOpensReturnTheStorageResultAndAttachNothing) {
    struct Case {
        const char* what;
        HRESULT lockBytes, onLockBytes, open, create;
        bool inMemory;
        UINT mode;
        HRESULT expected;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"lock bytes fail", E_OUTOFMEMORY, S_OK, S_OK, S_OK, true, 0, E_OUTOFMEMORY, {"lockbytes"}},
        {"docfile on lock bytes fails",
         S_OK,
         STG_E_INSUFFICIENTMEMORY,
         S_OK,
         S_OK,
         true,
         0,
         STG_E_INSUFFICIENTMEMORY,
         {"lockbytes", "onlockbytes"}},
        {"open and create fail",
         S_OK,
         S_OK,
         STG_E_FILENOTFOUND,
         STG_E_ACCESSDENIED,
         false,
         0x12,
         STG_E_ACCESSDENIED,
         {"open", "create"}},
        // Only a missing file is created: a file that is there and does not open is never replaced.
        {"not a compound file",
         S_OK,
         S_OK,
         STG_E_FILEALREADYEXISTS,
         S_OK,
         false,
         0x12,
         STG_E_FILEALREADYEXISTS,
         {"open"}},
        {"damaged compound file", S_OK, S_OK, STG_E_DOCFILECORRUPT, S_OK, false, 0x12, STG_E_DOCFILECORRUPT, {"open"}},
        {"open elsewhere", S_OK, S_OK, STG_E_SHAREVIOLATION, S_OK, false, 0x12, STG_E_SHAREVIOLATION, {"open"}},
        {"create fails", S_OK, S_OK, S_OK, STG_E_INVALIDNAME, false, 0x1012, STG_E_INVALIDNAME, {"create"}},
    };
    for (const auto& c : cases) {
        FakeStorageCalls local;
        g_fake = &local;
        local.lockBytesResult = c.lockBytes;
        local.onLockBytesResult = c.onLockBytes;
        local.openResult = c.open;
        local.createResult = c.create;
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        HRESULT hr = c.inMemory ? w->NewDocument() : w->NewWordDocfile(u"f.doc", c.mode);
        EXPECT_EQ(hr, c.expected) << c.what;
        EXPECT_EQ(local.calls, c.calls) << c.what;
        EXPECT_EQ(local.bytes.refs, 1u) << c.what;
        EXPECT_EQ(local.storage.refs, 1u) << c.what;
        EXPECT_EQ(w->Save(), E_ACCESSDENIED) << c.what;
        // The writer is as it was: a later open still works.
        local.lockBytesResult = local.onLockBytesResult = local.openResult = local.createResult = S_OK;
        EXPECT_EQ(w->NewWordDocument(&local.storage), S_OK) << c.what;
        EXPECT_EQ(w->Release(), 0u);
        EXPECT_EQ(local.storage.refs, 1u) << c.what;
    }
    g_fake = &fake;
}

TEST_F(Writer, DocfileOpensElseCreates) {
    struct Case {
        UINT mode;
        HRESULT open;
        std::vector<std::string> calls;
        std::vector<DWORD> modes;
    };
    // The file is opened transacted whatever the host asks, so that it stays as it was until a commit.
    const Case cases[] = {
        {0x12, S_OK, {"open"}, {0x10012}},
        {0x12, STG_E_FILENOTFOUND, {"open", "create"}, {0x10012, 0x11012}},
        {0x1012, S_OK, {"create"}, {0x11012}},
        {0x10012, S_OK, {"open"}, {0x10012}},
    };
    for (const auto& c : cases) {
        FakeStorageCalls local;
        g_fake = &local;
        local.openResult = c.open;
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        EXPECT_EQ(w->NewWordDocfile(nullptr, c.mode), E_INVALIDARG);
        EXPECT_EQ(w->NewWordDocfile(u"f.doc", c.mode), S_OK);
        EXPECT_EQ(local.calls, c.calls);
        EXPECT_EQ(local.modes, c.modes);
        EXPECT_EQ(local.storage.refs, 2u);
        EXPECT_EQ(w->Release(), 0u);
        EXPECT_EQ(local.storage.refs, 1u);
        EXPECT_EQ(local.storage.commits, 1);
    }
    g_fake = &fake;
}

// --- With the platform's compound files ---

using txio::storage_test::Calls;
using txio::storage_test::Companion;
using txio::storage_test::DirectoryNames;
using txio::storage_test::Fault;
using txio::storage_test::FaultRun;
using txio::storage_test::ListTree;
using txio::storage_test::Pattern;
using txio::storage_test::ReadFileBytes;
using txio::storage_test::Ref;
using txio::storage_test::RunInChild;
using txio::storage_test::RunWithFault;
using txio::storage_test::ScratchDir;
using txio::storage_test::WriteFileBytes;
using txio::storage_test::WriteStream;

constexpr UINT kExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

struct SaveResult {
    HRESULT open, save;
};

// A new writer opened on path with mode saves a document of the text; the open's and Save's results.
// With crypt, the target is opened to save encrypted with it.
SaveResult SaveText(const std::u16string& path, UINT mode, const std::u16string& text,
                    TxioCryptContext* crypt = nullptr) {
    TxioFileWriter* w = nullptr;
    EXPECT_EQ(_txio_CreateFileWriter(&w), S_OK);
    SaveResult r{crypt != nullptr ? NewWordDocfileEncrypted(w, path.c_str(), mode, crypt)
                                  : w->NewWordDocfile(path.c_str(), mode),
                 E_ACCESSDENIED};
    if (SUCCEEDED(r.open)) {
        TxioDocument* doc = nullptr;
        EXPECT_EQ(w->get_data(&doc), S_OK);
        doc->NewNormalSection();
        doc->NewNormalParagraph();
        doc->NewNormalSpan();
        doc->AddText(text.c_str(), static_cast<LONG>(text.size()));
        doc->Release();
        r.save = w->Save();
    }
    EXPECT_EQ(w->Release(), 0u);
    return r;
}

// The names of the elements at the top of the compound file at path, sorted.
std::vector<std::u16string> TopNames(const std::u16string& path) {
    std::vector<std::u16string> names;
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.out()), S_OK);
    if (root.get() == nullptr) return names;
    Ref<IEnumSTATSTG> e;
    EXPECT_EQ(root->EnumElements(0, nullptr, 0, e.out()), S_OK);
    STATSTG st;
    ULONG n = 0;
    while (e.get() != nullptr && e->Next(1, &st, &n) == S_OK && n == 1) {
        names.emplace_back(st.pwcsName);
        CoTaskMemFree(st.pwcsName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct RealFiles : ::testing::Test {
    std::string path8() const { return scratch.Path("a.doc"); }
    std::u16string path16() const { return scratch.WPath("a.doc"); }
    ScratchDir scratch;
};

TEST_F(RealFiles, MissingPathWithoutCreateMakesTheFile) {
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    EXPECT_EQ(w->NewWordDocfile(path16().c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE), S_OK);
    EXPECT_EQ(w->Save(), S_OK);
    EXPECT_EQ(w->Save(), E_ACCESSDENIED);
    EXPECT_EQ(w->Release(), 0u);
    EXPECT_EQ(StgIsStorageFile(path16().c_str()), S_OK);
    // The file now exists: the same call opens it.
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    EXPECT_EQ(w->NewWordDocfile(path16().c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE), S_OK);
    EXPECT_EQ(w->Save(), S_OK);
    EXPECT_EQ(w->Release(), 0u);
}

TEST_F(RealFiles, CreateReplacesAnExistingFile) {
    FILE* f = std::fopen(path8().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a compound file", f);
    std::fclose(f);
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    EXPECT_EQ(w->NewWordDocfile(path16().c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE), S_OK);
    EXPECT_EQ(w->Release(), 0u);  // released without Save: the empty storage is committed
    EXPECT_EQ(StgIsStorageFile(path16().c_str()), S_OK);
}

// Without STGM_CREATE only a missing file is created: a file that is not a compound file, or a damaged
// one, is left as it is and the open fails.
TEST_F(RealFiles, OpenWithoutCreateNeverReplacesAnotherFile) {
    std::vector<uint8_t> damaged(1536, 0);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), damaged.begin());
    const std::string text = "not a compound file";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        HRESULT expected;
    } cases[] = {
        {"text", std::vector<uint8_t>(text.begin(), text.end()), STG_E_FILEALREADYEXISTS},
        {"damaged compound file", damaged, STG_E_INVALIDHEADER},
    };
    for (const Case& c : cases) {
        WriteFileBytes(path8(), c.bytes);
        EXPECT_EQ(SaveText(path16(), kExclusive, u"x\r").open, c.expected) << c.what;
        EXPECT_EQ(ReadFileBytes(path8()), c.bytes) << c.what;
    }
}

// The properties a host reads back: the title, the author and the user-defined entries as
// "name=value"; {"<no properties>"} when get_Metas fails, the title and author E_FAIL when missing.
std::vector<std::u16string> ReadProperties(TxioDocument* doc) {
    TxioMetas* metas = nullptr;
    if (FAILED(doc->get_Metas(&metas)) || metas == nullptr) return {u"<no properties>"};
    std::vector<std::u16string> out;
    auto text = [&](HRESULT hr, BSTR b) {
        std::u16string s = FAILED(hr) ? u"E_FAIL" : b != nullptr ? std::u16string(b, SysStringLen(b)) : u"";
        SysFreeString(b);
        return s;
    };
    BSTR b = nullptr;
    HRESULT hr = metas->get_Title(&b);
    out.push_back(text(hr, b));
    b = nullptr;
    hr = metas->get_Author(&b);
    out.push_back(text(hr, b));
    TxioCustomMetas* customs = nullptr;
    LONG count = 0;
    if (SUCCEEDED(metas->get_Customs(&customs)) && SUCCEEDED(customs->count(&count))) {
        for (LONG i = 0; i < count; ++i) {
            BSTR name = nullptr, value = nullptr;
            LONG type = 0;
            if (FAILED(customs->get_Item(i, &name, &type, &value))) continue;
            out.push_back(text(S_OK, name) + u"=" + text(S_OK, value));
        }
    }
    return out;
}

// A document the host saved at path with a title, an author and a user-defined property, beside which
// other programs left elements of their own (an embedded object's storage, class data) and an earlier
// Word document its own streams (the other table stream, Data, encryption).
void SaveDocumentWithEverything(const std::u16string& path) {
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    ASSERT_EQ(w->NewWordDocfile(path.c_str(), kExclusive | STGM_CREATE), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(w->get_data(&doc), S_OK);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(doc->get_Metas(&metas), S_OK);
    ASSERT_EQ(metas->put_Title(u"Quarterly"), S_OK);
    ASSERT_EQ(metas->put_Author(u"Li Lei"), S_OK);
    TxioCustomMetas* customs = nullptr;
    ASSERT_EQ(metas->get_Customs(&customs), S_OK);
    BSTR name = SysAllocString(u"Client"), value = SysAllocString(u"ACME");
    EXPECT_EQ(customs->Add(name, VT_BSTR, value), S_OK);
    SysFreeString(name);
    SysFreeString(value);
    doc->AddText(u"the earlier document\r", 21);
    doc->Release();
    ASSERT_EQ(w->Save(), S_OK);
    ASSERT_EQ(w->Release(), 0u);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kExclusive, nullptr, 0, root.out()), S_OK);
    for (const char* stream : {"1Table", "Data", "encryption",
                               "\x01"
                               "CompObj"})
        WriteStream(root.get(), stream, Pattern(700, 1));
    Ref<IStorage> pool;
    ASSERT_EQ(root->CreateStorage(u"ObjectPool", kExclusive, 0, 0, pool.out()), S_OK);
    WriteStream(pool.get(), "x", Pattern(10, 2));
}

// A document opened at its path without STGM_CREATE is taken as it is: the host reads its properties, a
// save keeps them and every other element beside the new document, removing only the earlier document's
// own streams, and a writer released unsaved (plain or to save encrypted) leaves the file byte for byte
// as it was.
TEST_F(RealFiles, ReopenedDocumentKeepsWhatTheFileHolds) {
    const std::vector<std::u16string> properties = {u"Quarterly", u"Li Lei", u"Client=ACME"};
    TxioCryptContext* crypt = nullptr;
    ASSERT_EQ(CreateDefaultCryptoApiContext(&crypt), 1);
    ASSERT_EQ(SetContextPassword(crypt, u"secret"), 1);
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        SaveDocumentWithEverything(path16());
        const std::vector<uint8_t> before = ReadFileBytes(path8());
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        ASSERT_EQ(encrypted ? NewWordDocfileEncrypted(w, path16().c_str(), kExclusive, crypt)
                            : w->NewWordDocfile(path16().c_str(), kExclusive),
                  S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(w->get_data(&doc), S_OK);
        EXPECT_EQ(ReadProperties(doc), properties);
        doc->AddText(u"never saved\r", 12);
        doc->Release();
        EXPECT_EQ(w->Release(), 0u);
        EXPECT_EQ(ReadFileBytes(path8()), before);
    }
    ReleaseCryptContext(crypt);

    const SaveResult r = SaveText(path16(), kExclusive, u"the new document\r");
    EXPECT_EQ(r.open, S_OK);
    EXPECT_EQ(r.save, S_OK);
    const std::vector<std::u16string> kept = {
        u"\x01"
        u"CompObj",
        u"\x05"
        u"DocumentSummaryInformation",
        u"\x05SummaryInformation",
        u"0Table",
        u"ObjectPool",
        u"WordDocument"};
    EXPECT_EQ(TopNames(path16()), kept);
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    ASSERT_EQ(w->NewWordDocfile(path16().c_str(), kExclusive), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(w->get_data(&doc), S_OK);
    EXPECT_EQ(ReadProperties(doc), properties);
    doc->Release();
    EXPECT_EQ(w->Release(), 0u);
    const txio::interop::CfbListing listing = txio::interop::olefile_list(path8());
    ASSERT_TRUE(listing.ok) << listing.error;
    EXPECT_NE(listing.find("ObjectPool/x"), nullptr);
    EXPECT_EQ(listing.find("1Table"), nullptr);
    EXPECT_EQ(listing.find("Data"), nullptr);
    EXPECT_EQ(listing.find("encryption"), nullptr);
}

// When the disk has no room left (a full file system, or the process's file-size limit, which fails
// writes the same way), a save that cannot be written fails, and the file keeps what it held: the
// document saved into it before, whether the save opened it, created over it or encrypted; a file its
// open made (holding the empty compound file), at the path or where a link to nothing points, goes again,
// and an open that cannot write that empty file fails and leaves no file.
TEST_F(RealFiles, SaveThatDoesNotReachTheDiskFails) {
    const std::u16string earlier = scratch.WPath("earlier.doc");
    const std::u16string longText(20000, u'x');
    struct Case {
        const char* what;
        bool fullFileSystem;
        HRESULT freshOpen;  // the open of a new path once there is no room
    } cases[] = {
        {"file-size limit", false, S_OK},
        {"full file system", true, STG_E_MEDIUMFULL},
    };
    for (const Case& c : cases) {
        RunInChild([&] {
            if (c.fullFileSystem) {
                std::string refused = txio::storage_test::MountPrivately("tmpfs", scratch.Path(""), "tmpfs", 0,
                                                                         "size=256k");
                if (!refused.empty()) GTEST_SKIP() << refused;
            }
            ASSERT_EQ(SaveText(earlier, kExclusive, u"first\r").save, S_OK) << c.what;
            const auto saved = ReadFileBytes(scratch.Path("earlier.doc"));
            if (c.fullFileSystem) {
                txio::storage_test::FillFileSystem(scratch.Path("filler"));
            } else {
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit = {8192, 8192};
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            }
            // Opened, created over, or saved encrypted: the earlier document stays whole.
            TxioCryptContext* crypt = nullptr;
            ASSERT_EQ(CreateDefaultCryptoApiContext(&crypt), 1);
            ASSERT_EQ(SetContextPassword(crypt, u"secret"), 1);
            const struct {
                const char* how;
                UINT mode;
                TxioCryptContext* crypt;
            } agains[] = {{"opened", kExclusive, nullptr},
                          {"created over", kExclusive | STGM_CREATE, nullptr},
                          {"encrypted", kExclusive, crypt}};
            for (const auto& a : agains) {
                SaveResult again = SaveText(earlier, a.mode, longText, a.crypt);
                EXPECT_EQ(again.open, S_OK) << c.what << ", " << a.how;
                EXPECT_EQ(again.save, STG_E_MEDIUMFULL) << c.what << ", " << a.how;
                EXPECT_EQ(ReadFileBytes(scratch.Path("earlier.doc")), saved) << c.what << ", " << a.how;
            }
            ReleaseCryptContext(crypt);
            SaveResult fresh = SaveText(path16(), kExclusive, longText);
            EXPECT_EQ(fresh.open, c.freshOpen) << c.what;
            if (SUCCEEDED(c.freshOpen)) {
                EXPECT_EQ(fresh.save, STG_E_MEDIUMFULL) << c.what;
            }
            // Through a link to nothing: the file made where it points goes again the same way.
            ASSERT_EQ(symlink("made.doc", scratch.Path("link.doc").c_str()), 0);
            SaveResult linked = SaveText(scratch.WPath("link.doc"), kExclusive, longText);
            EXPECT_EQ(linked.open, c.freshOpen) << c.what;
            if (SUCCEEDED(c.freshOpen)) {
                EXPECT_EQ(linked.save, STG_E_MEDIUMFULL) << c.what;
            }
            std::vector<std::string> names = {"earlier.doc"};
            if (c.fullFileSystem) names.push_back("filler");
            names.push_back("link.doc");
            EXPECT_EQ(DirectoryNames(scratch.Path("")), names) << c.what;
        });
        unlink(path8().c_str());
        unlink(scratch.Path("earlier.doc").c_str());
        unlink(scratch.Path("link.doc").c_str());
    }
}

// Two writers in two processes on one path, each opening it exclusively: the second open is refused
// while the first writer holds the file, and succeeds once it is gone.
TEST_F(RealFiles, ExclusiveOpenHoldsAgainstAnotherProcess) {
    Companion other([&](int step) {
        SaveResult r = SaveText(path16(), kExclusive, u"other\r");
        EXPECT_EQ(r.open, step == 0 ? STG_E_SHAREVIOLATION : S_OK);
        EXPECT_EQ(r.save, step == 0 ? E_ACCESSDENIED : S_OK);
    });
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    ASSERT_EQ(w->NewWordDocfile(path16().c_str(), kExclusive), S_OK);
    other.Step(0);
    EXPECT_EQ(w->Save(), S_OK);
    EXPECT_EQ(w->Release(), 0u);
    other.Step(1);
}

// The elements of the compound file at path as ListTree gives them, or only their types, names and sizes
// (an encrypted save's bytes differ from save to save); empty when it does not open.
std::vector<std::string> Listing(const std::u16string& path, bool bytes = true) {
    Ref<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.out())))
        return {};
    std::vector<std::string> rows = ListTree(root.get());
    if (!bytes) {
        for (std::string& row : rows) row.erase(row.find_last_of(' '));
    }
    return rows;
}

// A document saved earlier at path, and its bytes.
std::vector<uint8_t> EarlierDocument(const std::string& path8, const std::u16string& path16) {
    EXPECT_EQ(SaveText(path16, kExclusive | STGM_CREATE, u"the earlier document\r").save, S_OK);
    return ReadFileBytes(path8);
}

// The targets a save at a path meets: a document there before (opened, or created over) or none.
struct Target {
    const char* what;
    bool existing;
    UINT mode;
};
constexpr Target kTargets[] = {
    {"existing document, opened", true, kExclusive},
    {"existing document, created over", true, kExclusive | STGM_CREATE},
    {"new path, opened", false, kExclusive},
    {"new path, created", false, kExclusive | STGM_CREATE},
};

// Makes path hold what the target holds before a save: the earlier document's bytes, or no file.
std::vector<uint8_t> PrepareTarget(const Target& t, const std::string& path8, const std::u16string& path16) {
    unlink(path8.c_str());
    return t.existing ? EarlierDocument(path8, path16) : std::vector<uint8_t>{};
}

// With STGM_CREATE over an existing file the file stays whole from the open until the Save that replaces
// it; the host's own STGM_TRANSACTED changes nothing.
TEST_F(RealFiles, CreateKeepsTheOldFileUntilTheSave) {
    for (UINT mode : {kExclusive | STGM_CREATE, kExclusive | STGM_CREATE | STGM_TRANSACTED}) {
        const auto before = EarlierDocument(path8(), path16());
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        ASSERT_EQ(w->NewWordDocfile(path16().c_str(), mode), S_OK);
        EXPECT_EQ(ReadFileBytes(path8()), before) << mode;
        TxioDocument* doc = nullptr;
        ASSERT_EQ(w->get_data(&doc), S_OK);
        doc->AddText(u"the new one\r", 12);
        doc->Release();
        EXPECT_EQ(ReadFileBytes(path8()), before) << mode;
        EXPECT_EQ(w->Save(), S_OK);
        EXPECT_NE(ReadFileBytes(path8()), before) << mode;
        EXPECT_EQ(w->Release(), 0u);
        EXPECT_EQ(TopNames(path16()), (std::vector<std::u16string>{u"0Table", u"WordDocument"})) << mode;
        EXPECT_EQ(DirectoryNames(scratch.Path("")), std::vector<std::string>{"a.doc"});
    }
}

// A save whose encryption cannot be made (a context without a password) answers E_ACCESSDENIED and leaves
// the target as it was: an existing document whole, whether the open asked for STGM_CREATE or not, and no
// file at a path that had none.
TEST_F(RealFiles, FailedEncryptedSaveLeavesTheTargetAsItWas) {
    for (const Target& c : kTargets) {
        const auto before = PrepareTarget(c, path8(), path16());
        TxioCryptContext* context = nullptr;
        ASSERT_EQ(CreateDefaultCryptoApiContext(&context), 1);
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        ASSERT_EQ(NewWordDocfileEncrypted(w, path16().c_str(), c.mode, context), S_OK) << c.what;
        TxioDocument* doc = nullptr;
        ASSERT_EQ(w->get_data(&doc), S_OK);
        TxioMetas* metas = nullptr;
        if (SUCCEEDED(doc->get_Metas(&metas)) && metas != nullptr) {
            BSTR title = SysAllocString(u"a title to hide");
            metas->put_Title(title);
            SysFreeString(title);
            metas->Release();
        }
        doc->AddText(u"secret\r", 7);
        doc->Release();
        EXPECT_EQ(w->Save(), E_ACCESSDENIED) << c.what;
        EXPECT_EQ(w->Release(), 0u);
        ReleaseCryptContext(context);
        if (c.existing) {
            EXPECT_EQ(ReadFileBytes(path8()), before) << c.what;
            EXPECT_EQ(DirectoryNames(scratch.Path("")), std::vector<std::string>{"a.doc"}) << c.what;
        } else {
            EXPECT_TRUE(DirectoryNames(scratch.Path("")).empty()) << c.what;
        }
    }
}

// The runs of the kill tests: every target plain, an existing document and a new path encrypted.
struct TargetRun {
    const Target& c;
    bool encrypted;
};
const TargetRun kTargetRuns[] = {{kTargets[0], false}, {kTargets[1], false}, {kTargets[2], false},
                                 {kTargets[3], false}, {kTargets[0], true},  {kTargets[3], true}};

// The context of the encrypted runs: RC4 through the default provider, with a password.
TxioCryptContext* SecretContext() {
    TxioCryptContext* crypt = nullptr;
    if (CreateDefaultCryptoApiContext(&crypt) != 1) return nullptr;
    if (SetContextPassword(crypt, u"secret") == 1) return crypt;
    ReleaseCryptContext(crypt);
    return nullptr;
}

// A text long enough for the new file to take chunks while the document is written (plain and
// encrypted).
std::u16string LongText() {
    std::u16string text;
    for (int i = 0; text.size() < 320000; ++i)
        text += u"paragraph " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r";
    return text;
}

// A process killed while the host builds, at any of its changes to the disk from the open on, leaves the
// path as the open left it: an existing document as it was, whether opened or created over (building
// changes nothing on the disk); at a path that had none, nothing or the empty compound file the open created
// (1 536 bytes, no stream: a compound file, but no Word document); and nothing else in the directory.
TEST_F(RealFiles, KilledWhileTheHostBuildsLeavesWhatTheOpenLeft) {
    const std::u16string text = LongText();
    TxioCryptContext* crypt = SecretContext();
    ASSERT_NE(crypt, nullptr);
    for (const TargetRun& r : kTargetRuns) {
        const std::string what = std::string(r.c.what) + (r.encrypted ? " encrypted" : "");
        const auto before = PrepareTarget(r.c, path8(), path16());
        // Opens and builds, and ends without a save or a release.
        auto body = [&] {
            TxioFileWriter* w = nullptr;
            if (FAILED(_txio_CreateFileWriter(&w))) return 2;
            const HRESULT open = r.encrypted ? NewWordDocfileEncrypted(w, path16().c_str(), r.c.mode, crypt)
                                             : w->NewWordDocfile(path16().c_str(), r.c.mode);
            if (FAILED(open)) return 1;
            TxioDocument* doc = nullptr;
            w->get_data(&doc);
            doc->AddText(text.c_str(), static_cast<LONG>(text.size()));
            return 0;
        };
        bool olefileRead = false;
        int n = 1;
        for (;; ++n) {
            unlink(path8().c_str());
            if (r.c.existing) WriteFileBytes(path8(), before);
            FaultRun run = RunWithFault(body, n, Calls::kChanges, Fault::kKill);
            if (!run.traced) GTEST_SKIP() << "system calls cannot be traced here";
            const std::string at = what + " " + std::to_string(n) + ": " + run.call;
            const std::vector<std::string> names = DirectoryNames(scratch.Path(""));
            if (r.c.existing) {
                EXPECT_EQ(ReadFileBytes(path8()), before) << at;
                EXPECT_EQ(names, std::vector<std::string>{"a.doc"}) << at;
            } else if (!names.empty()) {
                EXPECT_EQ(names, std::vector<std::string>{"a.doc"}) << at;
                EXPECT_EQ(ReadFileBytes(path8()).size(), 1536u) << at;
                EXPECT_EQ(StgIsStorageFile(path16().c_str()), S_OK) << at;
                EXPECT_TRUE(Listing(path16()).empty()) << at;
                if (!olefileRead) {
                    olefileRead = true;
                    const txio::interop::CfbListing listing = txio::interop::olefile_list(path8());
                    ASSERT_TRUE(listing.ok) << at << ": " << listing.error;
                    EXPECT_TRUE(listing.entries.empty()) << at;
                }
            }
            if (!run.reached) {
                EXPECT_EQ(run.exitCode, 0) << at;
                break;
            }
        }
        // An open that makes the file makes, writes and names it.
        if (!r.c.existing) {
            EXPECT_GT(n, 3) << what;
        }
        EXPECT_EQ(olefileRead, !r.c.existing) << what;
    }
    ReleaseCryptContext(crypt);
}

// How the target of a kill test lies: under its one name, with a second hard link beside it, or in a
// directory the saving user may not write (as nobody where the tests run as root). The last two are
// written in place.
enum class Layout { kOneName, kSecondLink, kClosedDirectory };

// The rows "path size" of an olefile listing; {"<refused>"} when olefile did not read the file.
std::vector<std::string> OlefileRows(const txio::interop::CfbListing& l) {
    if (!l.ok) return {"<refused>"};
    std::vector<std::string> rows;
    for (const auto& e : l.entries) rows.push_back(e.path + " " + std::to_string(e.size));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A save killed at any of its changes to the disk, or whose disk fails at any write or sync, leaves the
// target as it was or holding the whole new document, and nothing else in the directory: over an existing
// document (opened, or created over) and at a new path (which may hold the empty compound file its open
// made), plain or encrypted, for every layout of the target: one name, a second hard link (which keeps
// naming the same file), a directory the user may not write. Our reader and olefile read each state the
// kills leave, and the target keeps its extended attributes in each. Written in place, the target may hold
// the old document with the start of the new one after it. The one exception is the instant between the
// two steps that give a new file the target's name (linked under a name of its own, not yet renamed over
// the target): the target is whole then and the new file complete.
TEST_F(RealFiles, SaveKilledOrFailingAnywhereLeavesTheTargetWhole) {
    // A desktop tag of the target's, which it keeps whatever the save leaves.
    static constexpr char kTag[] = "user.txio.tag";
    const std::u16string text = LongText();
    TxioCryptContext* crypt = SecretContext();
    ASSERT_NE(crypt, nullptr);
    const bool root = geteuid() == 0;
    const std::string dir = scratch.Path("");
    const std::string link8 = scratch.Path("b.doc");
    struct Run {
        Layout layout;
        TargetRun r;
    };
    std::vector<Run> runs;
    for (const TargetRun& r : kTargetRuns) runs.push_back({Layout::kOneName, r});
    for (Layout layout : {Layout::kSecondLink, Layout::kClosedDirectory})
        for (const TargetRun& r : {kTargetRuns[0], kTargetRuns[1], kTargetRuns[4]}) runs.push_back({layout, r});
    for (const Run& run : runs) {
        const Target& c = run.r.c;
        const bool encrypted = run.r.encrypted;
        const bool inPlace = run.layout != Layout::kOneName;
        const std::string what = std::string(c.what) + (encrypted ? " encrypted" : "") +
                                 (run.layout == Layout::kSecondLink        ? ", second link"
                                  : run.layout == Layout::kClosedDirectory ? ", closed directory"
                                                                           : "");
        const auto before = PrepareTarget(c, path8(), path16());
        auto listing = [&](const std::u16string& path) { return Listing(path, !encrypted); };
        const auto beforeListing = listing(path16());
        const auto beforeRows = c.existing ? OlefileRows(txio::interop::olefile_list(path8()))
                                           : std::vector<std::string>{};
        auto save = [&](bool asNobody) {
            if (asNobody && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) return 3;
            return SaveText(path16(), c.mode, text, encrypted ? crypt : nullptr).save == S_OK ? 0 : 1;
        };
        ASSERT_EQ(save(false), 0) << what;
        const auto after = listing(path16());
        ASSERT_GE(after.size(), 2u) << what;
        const auto afterRows = OlefileRows(txio::interop::olefile_list(path8()));
        // The target as the layout has it, holding what it held before.
        auto prepare = [&] {
            chmod(dir.c_str(), 0755);
            unlink(path8().c_str());
            unlink(link8.c_str());
            if (c.existing) {
                WriteFileBytes(path8(), before);
                ASSERT_EQ(setxattr(path8().c_str(), kTag, "kept", 4, 0), 0);
            }
            if (run.layout == Layout::kSecondLink) {
                ASSERT_EQ(link(path8().c_str(), link8.c_str()), 0);
            } else if (run.layout == Layout::kClosedDirectory) {
                ASSERT_EQ(root ? chown(path8().c_str(), 65534, 65534) : chmod(path8().c_str(), 0666), 0);
                ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
            }
        };
        const bool nobody = run.layout == Layout::kClosedDirectory && root;
        auto body = [&] { return save(nobody); };
        // Each state the kills leave, once, for olefile to read at the end.
        txio::interop::TempDir states("txio-killed-states");
        std::set<std::string> seen;
        std::vector<std::string> stateFiles, stateWhere;
        for (Fault fault : {Fault::kKill, Fault::kFail}) {
            int n = 1;
            for (;; ++n) {
                prepare();
                FaultRun f = RunWithFault(body, n, fault == Fault::kKill ? Calls::kChanges : Calls::kData, fault, EIO);
                chmod(dir.c_str(), 0755);
                if (!f.traced) GTEST_SKIP() << "system calls cannot be traced here";
                const std::string at = what + " " + std::to_string(n) + ": " + f.call;
                std::vector<std::string> names = DirectoryNames(dir);
                if (run.layout == Layout::kSecondLink) {
                    struct stat a {
                    }, b{};
                    EXPECT_TRUE(stat(path8().c_str(), &a) == 0 && stat(link8.c_str(), &b) == 0 && a.st_ino == b.st_ino)
                        << at;
                    names.erase(std::remove(names.begin(), names.end(), "b.doc"), names.end());
                }
                if (!f.reached) {
                    EXPECT_EQ(f.exitCode, 0) << at;
                    EXPECT_EQ(listing(path16()), after) << at;
                    EXPECT_EQ(names, std::vector<std::string>{"a.doc"}) << at;
                    break;
                }
                if (fault == Fault::kKill && f.call.rfind("rename", 0) == 0 && names.size() == 2) {
                    EXPECT_FALSE(inPlace) << at;
                    EXPECT_EQ(names[0].rfind(".txio-", 0), 0u) << at;
                    EXPECT_EQ(listing(txio::storage_test::U16(scratch.Path(names[0]))), after) << at;
                    unlink(scratch.Path(names[0]).c_str());
                    names.erase(names.begin());
                }
                // As it was: the earlier document (written in place, maybe with more sectors after it), or
                // at a new path no file or the empty one its open made.
                const auto now = listing(path16());
                const bool asItWas = c.existing
                                         ? ReadFileBytes(path8()) == before || (inPlace && now == beforeListing)
                                         : names.empty() || (now.empty() && StgIsStorageFile(path16().c_str()) == S_OK);
                EXPECT_LE(names.size(), 1u) << at;
                if (!names.empty()) {
                    EXPECT_EQ(names[0], "a.doc") << at;
                }
                if (c.existing) {
                    char tag[8] = {};
                    EXPECT_EQ(getxattr(path8().c_str(), kTag, tag, sizeof(tag)), 4) << at;
                    EXPECT_STREQ(tag, "kept") << at;
                }
                if (c.existing && fault == Fault::kKill) {
                    const std::vector<uint8_t> bytes = ReadFileBytes(path8());
                    if (seen.insert(txio::storage_test::Sha256Hex(bytes)).second) {
                        stateFiles.push_back(states.file("state-" + std::to_string(stateFiles.size())));
                        stateWhere.push_back(at);
                        WriteFileBytes(stateFiles.back(), bytes);
                    }
                }
                // Only the sync of the directory failed, after the new document took the target's name: the
                // save says so, and a file its open made goes as after any failed save. Written in place, a
                // failed sync of the target fails the save before its new header (as it was) or after it.
                const bool sync = f.call.rfind("fsync ", 0) == 0 || f.call.rfind("fdatasync ", 0) == 0;
                const bool renamed = !inPlace && sync && f.call.substr(f.call.find(' ') + 1) + "/" == dir;
                if (fault == Fault::kKill) {
                    EXPECT_TRUE(asItWas || now == after) << at;
                } else if (f.exitCode == 0) {
                    EXPECT_EQ(now, after) << at;
                } else {
                    EXPECT_EQ(f.exitCode, 1) << at;
                    if (renamed && c.existing) {
                        EXPECT_EQ(now, after) << at;
                    } else if (inPlace && sync) {
                        EXPECT_TRUE(asItWas || now == after) << at;
                    } else {
                        EXPECT_TRUE(c.existing ? asItWas : names.empty()) << at;
                    }
                }
            }
            EXPECT_GT(n, 5) << what;  // the writes, the syncs, the link and the rename (or the header) at least
        }
        chmod(dir.c_str(), 0700);
        unlink(link8.c_str());
        const std::vector<txio::interop::CfbListing> read = txio::interop::olefile_lists(stateFiles);
        for (size_t i = 0; i < read.size(); ++i) {
            const auto rows = OlefileRows(read[i]);
            EXPECT_TRUE(rows == beforeRows || rows == afterRows) << stateWhere[i] << ": " << read[i].error;
        }
    }
    ReleaseCryptContext(crypt);
}

// A save into the host's own storage removes what an earlier Word document left there that the new one
// would not replace (the other table stream, the Data stream, the encryption's stream) and keeps the rest:
// the host's property sets, its class data, its embedded objects.
TEST_F(RealFiles, SaveIntoTheHostsStorageRemovesTheEarlierDocumentsOwnStreams) {
    Ref<IStorage> host;
    ASSERT_EQ(StgCreateDocfile(path16().c_str(), kExclusive | STGM_CREATE, 0, host.out()), S_OK);
    for (const char* name : {"WordDocument", "1Table", "Data", "encryption", "\x05SummaryInformation",
                             "\x01"
                             "CompObj"})
        WriteStream(host.get(), name, Pattern(700, 1));
    {
        Ref<IStorage> pool;
        ASSERT_EQ(host->CreateStorage(u"ObjectPool", kExclusive, 0, 0, pool.out()), S_OK);
        WriteStream(pool.get(), "x", Pattern(10, 2));
    }
    {
        // An element the host holds open cannot go: the save says so.
        Ref<IStream> held;
        ASSERT_EQ(host->OpenStream(u"Data", nullptr, kExclusive, 0, held.out()), S_OK);
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        ASSERT_EQ(w->NewWordDocument(host.get()), S_OK);
        EXPECT_EQ(w->Save(), STG_E_ACCESSDENIED);
        EXPECT_EQ(w->Release(), 0u);
    }
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    ASSERT_EQ(w->NewWordDocument(host.get()), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(w->get_data(&doc), S_OK);
    doc->AddText(u"new\r", 4);
    doc->Release();
    EXPECT_EQ(w->Save(), S_OK);
    EXPECT_EQ(w->Release(), 0u);
    host.reset();
    EXPECT_EQ(TopNames(path16()),
              (std::vector<std::u16string>{u"\x01"
                                           u"CompObj",
                                           u"\x05SummaryInformation", u"0Table", u"ObjectPool", u"WordDocument"}));
}

// The same for a document LibreOffice wrote (its table stream is 1Table): saved into through the host's
// road, the file holds the new document's streams beside LibreOffice's property sets and class data, and
// LibreOffice reads the new text.
TEST_F(RealFiles, SaveIntoADocumentLibreOfficeWroteKeepsOnlyItsHostElements) {
    using namespace txio::interop;
    TempDir dir, out;
    const std::string txt = dir.file("letter.txt");
    write_text_file(txt, "The earlier letter, with its own styles.\n");
    ConvertResult lo = soffice_convert({txt}, "doc", out.path());
    ASSERT_TRUE(lo.ok) << lo.error;
    const std::string doc8 = lo.files[0].output;
    const CfbListing earlier = olefile_list(doc8);
    ASSERT_TRUE(earlier.ok) << earlier.error;
    ASSERT_NE(earlier.find("1Table"), nullptr);
    {
        const std::u16string doc16 = txio::storage_test::U16(doc8);
        Ref<IStorage> host;
        ASSERT_EQ(StgOpenStorage(doc16.c_str(), nullptr, kExclusive, nullptr, 0, host.out()), S_OK);
        TxioFileWriter* w = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
        ASSERT_EQ(w->NewWordDocument(host.get()), S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(w->get_data(&doc), S_OK);
        doc->NewNormalSection();
        doc->NewNormalParagraph();
        doc->NewNormalSpan();
        doc->AddText(u"The new letter\r", 15);
        doc->Release();
        EXPECT_EQ(w->Save(), S_OK);
        EXPECT_EQ(w->Release(), 0u);
    }
    const CfbListing saved = olefile_list(doc8);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.find("1Table"), nullptr);
    EXPECT_EQ(saved.find("Data"), nullptr);
    EXPECT_NE(saved.find("0Table"), nullptr);
    EXPECT_NE(saved.find("WordDocument"), nullptr);
    for (const CfbEntry& e : earlier.entries) {
        if (e.path == "1Table" || e.path == "Data" || e.path == "WordDocument") continue;
        EXPECT_NE(saved.find(e.path), nullptr) << e.path;
    }
    TextResult text = libreoffice_text(doc8);
    ASSERT_TRUE(text.ok) << text.error;
    EXPECT_EQ(normalize_text(text.text), "The new letter");
}

TEST_F(RealFiles, InMemoryDocumentSaves) {
    TxioFileWriter* w = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&w), S_OK);
    EXPECT_EQ(w->NewDocument(), S_OK);
    EXPECT_EQ(w->Save(), S_OK);
    EXPECT_EQ(w->Release(), 0u);
}

}  // namespace
