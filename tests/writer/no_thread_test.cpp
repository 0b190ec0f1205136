// The library starts no thread. A long document built and saved, of every kind (text clear and
// encrypted, a table; into a file at a path, into the library's own compound file in memory, into a
// storage of the host's), leaves the process with the threads it had: while it is built, at every call
// the save makes into its target, and afterwards. A host that forks while it builds a long document saves
// it in the child, and in the parent after the child.
#include <gtest/gtest.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "model/object_base.h"
#include "tests/crypt/method_context.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/forwarding_storage.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/platform/storage/syscall_faults.h"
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

// The text that BuildText adds.
std::u16string BuiltText(const std::u16string& first, int paragraphs) {
    std::u16string text = first, piece(10, u'x');
    for (int p = 0; p < paragraphs; ++p) {
        for (int k = 0; k < 6; ++k) {
            piece.back() = k == 5 ? u'\r' : char16_t(u'a' + p % 26);
            text += piece;
        }
    }
    return text;
}

// Runs body in a process of its own, killed at its n-th change to the disk when n is above 0 (traced);
// returns when that process and the process it forked are gone. body(gone) forks that process, which
// ends through ExitClosingLast(gone).
storage_test::FaultRun RunHost(const std::function<int(int)>& body, int n) {
    int gone[2];
    EXPECT_EQ(pipe(gone), 0);
    auto held = [&] {
        close(gone[0]);
        return body(gone[1]);
    };
    storage_test::FaultRun run;
    if (n > 0) {
        run = storage_test::RunWithFault(held, n, storage_test::Calls::kChanges, storage_test::Fault::kKill);
    } else {
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) _exit(held() & 0xff);
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    close(gone[1]);
    char c;
    storage_test::ReadByte(gone[0], &c);
    close(gone[0]);
    return run;
}

enum class ForkTarget { kNewPath, kOverAFile, kOverALinkedFile, kHostStorage };
enum class Then { kSave, kRelease, kKilled };

// A host forks while it builds a long document: into a new path of the writer's own, into a compound file
// there that the writer opened (which holds a large stream of the host's, not read yet; also with a second
// hard link, so that saves write it in place), or into a storage of the host's on a path, into which the
// host wrote such a stream before. The child builds on its way, then saves or releases the writer unsaved,
// and stays until the parent is gone; the parent builds on its way, then saves, releases the writer
// unsaved (which commits nothing: the path keeps the child's document), or is killed at points of its save
// (the path then holds the child's document or its own). What the path holds is whole for our reader and
// for olefile, with the host's stream as it was.
TEST(NoThread, AForkedHostsChildAndParentEachLeaveTheirOwnDocument) {
    struct Case {
        const char* name;
        ForkTarget target;
        Then child;
        Then parent;
    };
    const Case cases[] = {
        {"a new path: the child saves, the parent saves", ForkTarget::kNewPath, Then::kSave, Then::kSave},
        {"a new path: the child saves, the parent releases unsaved", ForkTarget::kNewPath, Then::kSave, Then::kRelease},
        {"over a file: the child releases unsaved, the parent saves", ForkTarget::kOverAFile, Then::kRelease,
         Then::kSave},
        {"over a linked file: the child saves, the parent saves", ForkTarget::kOverALinkedFile, Then::kSave,
         Then::kSave},
        {"a host's storage: the child saves, the parent saves", ForkTarget::kHostStorage, Then::kSave, Then::kSave},
        {"a host's storage: the child releases unsaved, the parent saves", ForkTarget::kHostStorage, Then::kRelease,
         Then::kSave},
        {"a new path: the child saves, the parent is killed in its save", ForkTarget::kNewPath, Then::kSave,
         Then::kKilled},
        {"over a file: the child saves, the parent is killed in its save", ForkTarget::kOverAFile, Then::kSave,
         Then::kKilled},
        {"over a linked file: the child saves, the parent is killed in its save", ForkTarget::kOverALinkedFile,
         Then::kSave, Then::kKilled},
        {"a host's storage: the child saves, the parent is killed in its save", ForkTarget::kHostStorage, Then::kSave,
         Then::kKilled},
    };
    const std::u16string shared = u"Shared beginning", childEnd = u"The child's ending",
                         parentEnd = u"The parent's ending";
    constexpr int kShared = 2000, kChild = 800, kParent = 600;
    const std::u16string childText = BuiltText(shared, kShared) + BuiltText(childEnd, kChild);
    const std::u16string parentText = BuiltText(shared, kShared) + BuiltText(parentEnd, kParent);
    const std::vector<uint8_t> hostData = storage_test::Pattern((1u << 18) + 77, 5);
    auto putHostData = [&](IStorage* storage) {
        Ref<IStream> own;
        ULONG written = 0;
        return storage->CreateStream(u"HostData", kCreate, 0, 0, own.out()) == S_OK &&
               own->Write(hostData.data(), ULONG(hostData.size()), &written) == S_OK && written == hostData.size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path8 = dir.Path("forked.doc");
        const std::u16string path = dir.WPath("forked.doc");
        const bool overAFile = c.target == ForkTarget::kOverAFile || c.target == ForkTarget::kOverALinkedFile;
        std::vector<std::string> names{"forked.doc"};
        if (overAFile) {
            Ref<IStorage> first;
            ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, first.out()), S_OK);
            ASSERT_TRUE(putHostData(first.get()));
            ASSERT_EQ(first->Commit(STGC_DEFAULT), S_OK);
        }
        if (c.target == ForkTarget::kOverALinkedFile) {
            ASSERT_EQ(link(path8.c_str(), dir.Path("second.doc").c_str()), 0);
            names.push_back("second.doc");
        }
        const std::vector<uint8_t> before = storage_test::ReadFileBytes(path8);
        // The host, up to the child's end (whole false) or on to its own.
        auto host = [&](bool whole, int gone) {
            ThreadWatch watch;
            auto* writer = new CTxioFileWriter;
            Ref<IStorage> storage;
            HRESULT hr = E_FAIL;
            if (c.target == ForkTarget::kHostStorage) {
                if (StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, storage.out()) != S_OK ||
                    !putHostData(storage.get()))
                    return 2;
                hr = writer->NewWordDocument(storage.get());
            } else {
                hr = writer->NewWordDocfile(path.c_str(),
                                            overAFile ? UINT(STGM_READWRITE | STGM_SHARE_EXCLUSIVE) : kCreate);
            }
            TxioDocument* doc = nullptr;
            if (hr != S_OK || writer->get_data(&doc) != S_OK) return 2;
            BuildText(doc, kShared, watch, shared);
            int done[2], hold[2];
            if (pipe(done) != 0 || pipe(hold) != 0) return 2;
            const pid_t pid = fork();
            if (pid < 0) return 2;
            if (pid == 0) {
                alarm(120);
                close(done[0]);
                close(hold[1]);
                HRESULT saved = S_OK;
                if (c.child == Then::kSave) {
                    BuildText(doc, kChild, watch, childEnd);
                    saved = writer->Save();
                }
                doc->Release();
                writer->Release();
                storage.reset();
                const char ok = saved == S_OK ? '0' : '1';
                if (write(done[1], &ok, 1) != 1) _exit(1);
                char end;
                storage_test::ReadByte(hold[0], &end);  // the end of the file: the parent is gone
                storage_test::ExitClosingLast(gone);
            }
            close(done[1]);
            close(hold[0]);
            char ok = 0;
            if (!storage_test::ReadByte(done[0], &ok) || ok != '0') return 3;
            if (!whole) return 0;
            BuildText(doc, kParent, watch, parentEnd);
            const HRESULT saved = c.parent == Then::kRelease ? S_OK : writer->Save();
            doc->Release();
            writer->Release();
            storage.reset();
            return saved == S_OK ? 0 : 1;
        };
        // The file is whole for our reader and for olefile (which reads each state once), holds one of
        // texts as its document's text and the host's stream as it was.
        std::set<std::string> statesRead;
        auto expectWhole = [&](const std::string& file, const std::vector<std::u16string>& texts,
                               const std::string& at) {
            const std::vector<std::string> rows = storage_test::FileRows(storage_test::U16(file));
            if (statesRead.insert(storage_test::Sha256Hex(storage_test::ReadFileBytes(file))).second) {
                EXPECT_EQ(storage_test::OlefileFileRows(file), rows) << at;
            }
            std::u16string text;
            try {
                text = MainText(storage_test::U16(file), nullptr);
            } catch (const std::exception& e) {
                ADD_FAILURE() << at << ": " << e.what();
            }
            EXPECT_TRUE(std::find(texts.begin(), texts.end(), text) != texts.end())
                << at << ": " << text.size() << " units";
            if (c.target != ForkTarget::kNewPath) {
                const testing::OpenedDocument opened(storage_test::U16(file), nullptr);
                if (opened.document != nullptr) {
                    EXPECT_EQ(storage_test::ReadStream(opened.document, "HostData"), hostData) << at;
                }
            }
        };
        // Each run starts from the path as it was.
        auto reset = [&] {
            if (overAFile)
                storage_test::WriteFileBytes(path8, before);
            else
                unlink(path8.c_str());
        };
        if (c.parent != Then::kKilled) {
            const storage_test::FaultRun run = RunHost([&](int gone) { return host(true, gone); }, 0);
            EXPECT_EQ(run.exitCode, 0);
            expectWhole(path8, {c.parent == Then::kSave ? parentText : childText}, "at the end");
            EXPECT_EQ(storage_test::DirectoryNames(dir.Path("")), names);
            continue;
        }
        const storage_test::FaultRun prefix = RunHost([&](int gone) { return host(false, gone); }, 1 << 30);
        if (!prefix.traced) GTEST_SKIP() << "system calls cannot be traced here";
        ASSERT_EQ(prefix.exitCode, 0);
        expectWhole(path8, {childText}, "after the child's save");
        reset();
        const storage_test::FaultRun all = RunHost([&](int gone) { return host(true, gone); }, 1 << 30);
        ASSERT_EQ(all.exitCode, 0);
        expectWhole(path8, {parentText}, "after the parent's save");
        // Kills at five points of the parent's save, the first and the last change among them.
        const int first = prefix.calls + 1, stride = std::max(1, (all.calls - prefix.calls) / 4);
        for (int n = first; n <= all.calls; n = n == all.calls ? n + 1 : std::min(n + stride, all.calls)) {
            reset();
            const storage_test::FaultRun run = RunHost([&](int gone) { return host(true, gone); }, n);
            const std::string at = std::to_string(n) + ": " + run.call;
            EXPECT_TRUE(run.reached) << at;
            expectWhole(path8, {childText, parentText}, at);
            std::vector<std::string> now = storage_test::DirectoryNames(dir.Path(""));
            if (now.size() == names.size() + 1 && now[0].rfind(".txio-", 0) == 0 && run.call.rfind("rename", 0) == 0) {
                expectWhole(dir.Path(now[0]), {parentText}, at + ", the new file beside");
                unlink(dir.Path(now[0]).c_str());
                now.erase(now.begin());
            }
            EXPECT_EQ(now, names) << at;
        }
    }
}

}  // namespace
}  // namespace txio
