// The library starts no thread. A long document built and saved, of every kind (text clear and
// encrypted, a table; into a file at a path, into the library's own compound file in memory, into a
// storage of the host's), leaves the process with the threads it had: while it is built, at every call
// the save makes into its target, and afterwards. A host that forks while it builds a long document saves
// it in the child, and in the parent after the child.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "model/object_base.h"
#include "tests/crypt/method_context.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/forwarding_storage.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/writer/opened_document.h"
#include "txioapi/txio_crypt.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using storage_test::Ref;
using storage_test::ScratchDir;
using testing::MemoryStorage;

constexpr UINT kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The threads of this process now.
int Threads() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int n = 0;
    while (const dirent* e = readdir(tasks))
        if (e->d_name[0] != '.') ++n;
    closedir(tasks);
    return n;
}

// The most threads seen at any look.
struct ThreadWatch final : testing::StorageWatch {
    int most = 0;
    void Look() { most = std::max(most, Threads()); }
    void Returned() override { Look(); }
};

// Paragraphs of six runs, plain and bold in turn, looking at the threads every hundred paragraphs; the
// first paragraph holds `first`.
void BuildText(TxioDocument* doc, int paragraphs, ThreadWatch& watch, const std::u16string& first = u"") {
    TxioSpanFormat* bold = nullptr;
    ASSERT_EQ(TheTxioFactory()->get_SpanFormat(&bold), S_OK);
    bold->put_Bold(1);
    doc->NewNormalParagraph();
    ASSERT_EQ(doc->AddText(first.data(), UINT(first.size())), S_OK);
    std::u16string piece(10, u'x');
    for (int p = 0; p < paragraphs; ++p) {
        for (int k = 0; k < 6; ++k) {
            if (k % 2)
                doc->NewSpan(bold);
            else
                doc->NewNormalSpan();
            piece.back() = k == 5 ? u'\r' : char16_t(u'a' + p % 26);
            ASSERT_EQ(doc->AddText(piece.data(), 10), S_OK);
        }
        if (p % 100 == 0) watch.Look();
    }
    bold->Release();
}

// Rows of five cells of one paragraph each, looking at the threads every ten rows.
void BuildTable(TxioDocument* doc, int rows, ThreadWatch& watch) {
    TxioRowFormat* row = nullptr;
    TxioCellFormat* cell = nullptr;
    ASSERT_EQ(TheTxioFactory()->get_RowFormat(&row), S_OK);
    ASSERT_EQ(TheTxioFactory()->get_CellFormat(&cell), S_OK);
    cell->put_PreferredWidth(1728);
    doc->NewNormalParagraph();
    ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
    const std::u16string text = u"Cell text of a table row\r";
    for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(doc->NewRow(row), S_OK);
        for (int c = 0; c < 5; ++c) {
            ASSERT_EQ(doc->NewCell(cell), S_OK);
            doc->NewNormalParagraph();
            ASSERT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK);
        }
        if (r % 10 == 0) watch.Look();
    }
    ASSERT_EQ(doc->EndTable(), S_OK);
    row->Release();
    cell->Release();
}

// The storage functions of the opens, each target the library opens wrapped so that the watch sees every
// call the save makes into it.
ThreadWatch* g_watch = nullptr;

HRESULT WatchedDocfile(const WCHAR* file, DWORD mode, DWORD reserved, IStorage** out) {
    HRESULT hr = StgCreateDocfile(file, mode, reserved, out);
    if (SUCCEEDED(hr)) *out = testing::NewForwardingStorage(*out, g_watch);
    return hr;
}

HRESULT WatchedOnLockBytes(ILockBytes* lb, DWORD mode, DWORD reserved, IStorage** out) {
    HRESULT hr = StgCreateDocfileOnILockBytes(lb, mode, reserved, out);
    if (SUCCEEDED(hr)) *out = testing::NewForwardingStorage(*out, g_watch);
    return hr;
}

class WatchedOpens {
public:
    explicit WatchedOpens(ThreadWatch* watch) {
        g_watch = watch;
        functions_ = PlatformStorageFunctions();
        functions_.createDocfile = &WatchedDocfile;
        functions_.createDocfileOnLockBytes = &WatchedOnLockBytes;
        SetStorageFunctions(&functions_);
    }
    ~WatchedOpens() {
        SetStorageFunctions(nullptr);
        g_watch = nullptr;
    }
    WatchedOpens(const WatchedOpens&) = delete;
    WatchedOpens& operator=(const WatchedOpens&) = delete;

private:
    StorageFunctions functions_{};
};

enum class Target { kPath, kLibraryMemory, kHostStorage };

TEST(NoThread, SavesOfEveryKindRunOnTheCallersThreadAlone) {
    struct Case {
        const char* name;
        Target target;
        int method;  // 0: clear
        bool table;
    };
    const Case cases[] = {
        {"text, to a path", Target::kPath, 0, false},
        {"text, RC4 of the cryptographic services, to a path", Target::kPath, kMethodCryptoApi, false},
        {"text, RC4 with MD5, to a path", Target::kPath, kMethodStandard, false},
        {"table, to a path", Target::kPath, 0, true},
        {"text, into memory", Target::kLibraryMemory, 0, false},
        {"text, RC4 of the cryptographic services, into memory", Target::kLibraryMemory, kMethodCryptoApi, false},
        {"table, into memory", Target::kLibraryMemory, 0, true},
        {"text, into the host's storage", Target::kHostStorage, 0, false},
        {"text, RC4 of the cryptographic services, into the host's storage", Target::kHostStorage, kMethodCryptoApi,
         false},
    };
    ScratchDir dir;
    const std::u16string path = dir.WPath("threads.doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Threads();
        ASSERT_GT(before, 0);
        ThreadWatch watch;
        {
            WatchedOpens opens(&watch);
            CryptContext* crypt = c.method != 0 ? NewMethodContext(c.method, kFileWord, u"secret") : nullptr;
            auto* writer = new CTxioFileWriter;
            HRESULT opened = E_FAIL;
            if (c.target == Target::kPath) {
                opened = crypt != nullptr ? writer->NewWordDocfileEncrypted(path.c_str(), kCreate, crypt)
                                          : writer->NewWordDocfile(path.c_str(), kCreate);
            } else {
                IStorage* storage = nullptr;
                if (c.target == Target::kHostStorage) {
                    storage = testing::NewForwardingStorage(new MemoryStorage, &watch);
                } else if (crypt != nullptr) {
                    // The library's compound file in memory, handed in: an encrypted open takes a storage.
                    Ref<ILockBytes> bytes;
                    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.out()), S_OK);
                    ASSERT_EQ(WatchedOnLockBytes(bytes.get(), kCreate, 0, &storage), S_OK);
                }
                opened = storage == nullptr ? writer->NewDocument()
                         : crypt != nullptr ? writer->AttachStorageEncrypted(storage, crypt)
                                            : writer->NewWordDocument(storage);
                if (storage != nullptr) storage->Release();
            }
            ASSERT_EQ(opened, S_OK);
            TxioDocument* doc = nullptr;
            ASSERT_EQ(writer->get_data(&doc), S_OK);
            // Long enough for streams of many megabytes, written in many 64 KiB chunks.
            if (c.table)
                BuildTable(doc, 4000, watch);
            else
                BuildText(doc, 30000, watch);
            EXPECT_EQ(writer->Save(), S_OK);
            doc->Release();
            writer->Release();
            if (crypt != nullptr) ReleaseCryptContext(crypt);
        }
        EXPECT_EQ(watch.most, before) << "threads while the document was built and saved";
        EXPECT_EQ(Threads(), before) << "threads after the save";
    }
}

// The text of the main story of the document saved at path, decrypted with password when one is given.
std::u16string MainText(const std::u16string& path, const OLECHAR* password) {
    const testing::OpenedDocument opened(path, password);
    IStorage* document = opened.document;
    if (document == nullptr) return {};
    testing::DocStreams streams{storage_test::ReadStream(document, "WordDocument"),
                                storage_test::ReadStream(document, "0Table"),
                                {}};
    return testing::ParseDoc(streams).story[0];
}

// A host forks in the middle of a long build, to a path that names no file yet and over a document that
// is there, clear and encrypted: the child finishes the document its own way and saves it, then the parent
// finishes and saves its own; each save leaves its own document at the path, and nothing beside it.
TEST(NoThread, AHostThatForksWhileItBuildsSavesInTheChildAndInTheParent) {
    struct Case {
        const char* name;
        bool existing;
        int method;
    };
    const Case cases[] = {
        {"a new file", false, 0},
        {"over a document", true, 0},
        {"a new file, encrypted", false, kMethodCryptoApi},
    };
    const std::u16string shared = u"Shared beginning", childEnd = u"The child's ending",
                         parentEnd = u"The parent's ending";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::u16string path = dir.WPath("forked.doc");
        CryptContext* crypt = c.method != 0 ? NewMethodContext(c.method, kFileWord, u"secret") : nullptr;
        const OLECHAR* password = crypt != nullptr ? u"secret" : nullptr;
        if (c.existing) {
            auto* first = new CTxioFileWriter;
            ASSERT_EQ(first->NewWordDocfile(path.c_str(), kCreate), S_OK);
            ASSERT_EQ(first->Save(), S_OK);
            first->Release();
        }
        auto* writer = new CTxioFileWriter;
        const UINT mode = c.existing ? STGM_READWRITE | STGM_SHARE_EXCLUSIVE : kCreate;
        ASSERT_EQ(crypt != nullptr ? writer->NewWordDocfileEncrypted(path.c_str(), mode, crypt)
                                   : writer->NewWordDocfile(path.c_str(), mode),
                  S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        ThreadWatch watch;
        BuildText(doc, 15000, watch, shared);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A save that waits for what only the parent has would never end: the alarm ends it.
            alarm(60);
            BuildText(doc, 5000, watch, childEnd);
            const HRESULT saved = writer->Save();
            doc->Release();
            writer->Release();
            _exit(saved == S_OK ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's save failed";
        std::u16string saved = MainText(path, password);
        EXPECT_EQ(saved.size(), shared.size() + childEnd.size() + 20000 * 60);
        EXPECT_EQ(saved.find(childEnd), shared.size() + 15000 * 60);

        BuildText(doc, 2000, watch, parentEnd);
        EXPECT_EQ(writer->Save(), S_OK);
        doc->Release();
        writer->Release();
        if (crypt != nullptr) ReleaseCryptContext(crypt);
        saved = MainText(path, password);
        EXPECT_EQ(saved.size(), shared.size() + parentEnd.size() + 17000 * 60);
        EXPECT_EQ(saved.find(parentEnd), shared.size() + 15000 * 60);
        EXPECT_EQ(storage_test::DirectoryNames(dir.Path("")), std::vector<std::string>{"forked.doc"});
    }
}

}  // namespace
}  // namespace txio
