// Commits that cannot reach the disk fail and leave the file as it was; the order of a compound file's
// writes keeps a half-written one from looking whole; a replaced file keeps its permissions and names.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/storage/file_access.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/platform/storage/syscall_faults.h"

namespace txio::storage_test {
namespace {

constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | kRW;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool HasSignature(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// A compound file at path holding one stream "doc" of n pattern bytes.
void MakeDocument(const std::u16string& path, size_t n) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, root.out()), S_OK);
    WriteStream(root.get(), "doc", Pattern(n, 1));
}

// Opens path, adds a stream of n bytes and commits; the commit's result.
HRESULT AddAndCommit(const std::u16string& path, size_t n) {
    Ref<IStorage> root;
    HRESULT hr = StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out());
    if (FAILED(hr)) return hr;
    WriteStream(root.get(), "added", Pattern(n, 2));
    return root->Commit(STGC_DEFAULT);
}

// A commit into lock bytes clears the header's place first and writes the header last, after every other
// byte: a write that fails anywhere leaves the earlier file whole or a backing that holds no compound
// file, never a header over a half-written body.
TEST(DiskFailures, HeaderIsWrittenLastAfterItsPlaceIsCleared) {
    for (int64_t budget : {int64_t{-1}, int64_t{0}, int64_t{512}, int64_t{4096}, int64_t{20000}, int64_t{22000}}) {
        MemoryLockBytes lb;
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(&lb, kCreate, 0, root.out()), S_OK);
        const std::vector<uint8_t> empty = lb.bytes;
        ASSERT_TRUE(HasSignature(empty));
        WriteStream(root.get(), "s", Pattern(20000, 3));
        lb.calls.clear();
        lb.budget = budget;
        HRESULT hr = root->Commit(STGC_DEFAULT);
        if (budget < 0) {
            ASSERT_EQ(hr, S_OK);
            ASSERT_GE(lb.calls.size(), 4u);
            EXPECT_EQ(lb.calls.front(), "write 0");
            EXPECT_EQ(lb.calls[lb.calls.size() - 2], "write 0");
            EXPECT_EQ(lb.calls.back(), "flush");
            EXPECT_TRUE(HasSignature(lb.bytes));
        } else {
            EXPECT_EQ(hr, STG_E_MEDIUMFULL) << budget;
            EXPECT_TRUE(lb.bytes == empty || !HasSignature(lb.bytes)) << budget;
        }
        lb.budget = -1;
    }
}

// A file-size limit (as a full disk gives it): the commit fails, the file keeps the last committed
// document, a create that cannot write its empty file leaves none, and no scratch file stays behind.
TEST(DiskFailures, FileSizeLimitFailsTheCommitAndKeepsTheFile) {
    ScratchDir dir;
    MakeDocument(dir.WPath("doc.cfb"), 5000);
    const auto before = ReadFileBytes(dir.Path("doc.cfb"));
    RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {64 * 1024, 64 * 1024};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_EQ(AddAndCommit(dir.WPath("doc.cfb"), 200000), STG_E_MEDIUMFULL);
        limit = {1024, 1024};  // below the 1 536 bytes of an empty compound file
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        Ref<IStorage> made;
        EXPECT_EQ(StgCreateDocfile(dir.WPath("new.cfb").c_str(), kCreate, 0, made.out()), STG_E_MEDIUMFULL);
        EXPECT_EQ(made.get(), nullptr);
        // Replacing an existing file with an empty one fails the same way and keeps it.
        EXPECT_EQ(StgCreateDocfile(dir.WPath("doc.cfb").c_str(), kCreate, 0, made.out()), STG_E_MEDIUMFULL);
    });
    EXPECT_EQ(ReadFileBytes(dir.Path("doc.cfb")), before);
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"doc.cfb"});
}

// The full chunks of a large stream go into the file beside as the stream is written, and a size limit
// makes those writes fail: the stream still reads back whole, the commit fails and keeps the file, and once
// the limit is raised the next commit writes everything.
TEST(DiskFailures, ChunksWhoseWriteFailsStayReadableAndTheNextCommitWritesThem) {
    ScratchDir dir;
    MakeDocument(dir.WPath("doc.cfb"), 5000);
    const auto before = ReadFileBytes(dir.Path("doc.cfb"));
    const auto big = Pattern(3 << 20, 5);
    RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1 << 20, RLIM_INFINITY};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(dir.WPath("doc.cfb").c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        WriteStream(root.get(), "big", big);
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_MEDIUMFULL);
        EXPECT_EQ(ReadFileBytes(dir.Path("doc.cfb")), before);
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        limit.rlim_cur = RLIM_INFINITY;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        root.reset();
        ASSERT_EQ(StgOpenStorage(dir.WPath("doc.cfb").c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "big"), big);
        EXPECT_EQ(ReadStream(root.get(), "doc"), Pattern(5000, 1));
    });
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"doc.cfb"});
}

// A file system that fills up: the same, and once there is room again the commit succeeds.
TEST(DiskFailures, FullFileSystemFailsTheCommitAndKeepsTheFile) {
    ScratchDir dir;
    RunInChild([&] {
        std::string refused = MountPrivately("tmpfs", dir.Path(""), "tmpfs", 0, "size=256k");
        if (!refused.empty()) GTEST_SKIP() << refused;
        MakeDocument(dir.WPath("doc.cfb"), 20000);
        const auto before = ReadFileBytes(dir.Path("doc.cfb"));
        FillFileSystem(dir.Path("filler"));
        EXPECT_EQ(AddAndCommit(dir.WPath("doc.cfb"), 100000), STG_E_MEDIUMFULL);
        EXPECT_EQ(ReadFileBytes(dir.Path("doc.cfb")), before);
        Ref<IStorage> made;
        EXPECT_EQ(StgCreateDocfile(dir.WPath("new.cfb").c_str(), kCreate, 0, made.out()), STG_E_MEDIUMFULL);
        EXPECT_EQ(DirectoryNames(dir.Path("")), (std::vector<std::string>{"doc.cfb", "filler"}));
        ASSERT_EQ(unlink(dir.Path("filler").c_str()), 0);
        EXPECT_EQ(AddAndCommit(dir.WPath("doc.cfb"), 100000), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(dir.WPath("doc.cfb").c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(100000, 2));
        EXPECT_EQ(ReadStream(root.get(), "doc"), Pattern(20000, 1));
    });
}

// The elements of the compound file at path, as ListTree gives them; empty when it does not open.
std::vector<std::string> Listing(const std::u16string& path) {
    Ref<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.out())))
        return {};
    return ListTree(root.get());
}

// Whether call (as RunWithFault describes it) is the sync of the directory dir.
bool SyncOfDirectory(const std::string& call, const std::string& dir) {
    return (call.rfind("fsync ", 0) == 0 || call.rfind("fdatasync ", 0) == 0) && call.substr(call.find(' ') + 1) == dir;
}

// A commit killed at any of its changes to the disk leaves the file as it was or as the commit makes it,
// and nothing beside it: the new file has no name until it takes the file's. The one exception is the
// instant between the two steps of that (the new file linked under a name of its own, not yet renamed over
// the file), where the file is still whole and the new one is complete. A commit whose disk fails at any
// write or sync fails and leaves the file as it was, unless only the directory's sync after the rename
// failed; either way nothing is left beside it.
TEST(DiskFailures, CommitKilledOrFailingAnywhereLeavesTheFileWhole) {
    ScratchDir dir;
    const auto path = dir.WPath("doc.cfb");
    MakeDocument(path, 5000);
    const auto before = ReadFileBytes(dir.Path("doc.cfb"));
    // Megabytes, so that the new file starts towards the disk before the commit: written in small calls,
    // each chunk leaves memory on its own as it fills; written at once, the whole chunks go in one write.
    // Both make the same content.
    const std::vector<uint8_t> added = Pattern(5 << 18, 2);
    for (const bool inPieces : {true, false}) {
        SCOPED_TRACE(inPieces ? "written in pieces" : "written at once");
        auto body = [&] {
            Ref<IStorage> root;
            if (FAILED(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()))) return 2;
            Ref<IStream> s;
            if (FAILED(
                    root->CreateStream(u"added", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.out())))
                return 2;
            const size_t piece = inPieces ? 10000 : added.size();
            for (size_t at = 0; at < added.size(); at += piece) {
                const ULONG n = static_cast<ULONG>(std::min(piece, added.size() - at));
                ULONG written = 0;
                if (s->Write(added.data() + at, n, &written) != S_OK || written != n) return 2;
            }
            s.reset();
            return root->Commit(STGC_DEFAULT) == S_OK ? 0 : 1;
        };
        WriteFileBytes(dir.Path("doc.cfb"), before);
        ASSERT_EQ(body(), 0);
        // What the commit makes: its bytes may differ (sectors kept for a write that failed), its content not.
        const auto after = Listing(path);
        ASSERT_EQ(after.size(), 2u);
        const std::string dirPath = dir.Path("").substr(0, dir.Path("").size() - 1);
        for (Fault fault : {Fault::kKill, Fault::kFail}) {
            int n = 1;
            for (;; ++n) {
                WriteFileBytes(dir.Path("doc.cfb"), before);
                FaultRun run = RunWithFault(body, n, fault == Fault::kKill ? Calls::kChanges : Calls::kData, fault,
                                            EIO);
                if (!run.traced) GTEST_SKIP() << "system calls cannot be traced here";
                const auto now = ReadFileBytes(dir.Path("doc.cfb"));
                std::vector<std::string> names = DirectoryNames(dir.Path(""));
                if (!run.reached) {
                    EXPECT_EQ(run.exitCode, 0);
                    EXPECT_EQ(Listing(path), after);
                    EXPECT_EQ(names, std::vector<std::string>{"doc.cfb"});
                    break;
                }
                const std::string at = std::to_string(n) + ": " + run.call;
                if (fault == Fault::kKill && run.call.rfind("rename", 0) == 0 && names.size() == 2) {
                    EXPECT_TRUE(now == before) << at;
                    EXPECT_EQ(names[0].rfind(".txio-", 0), 0u) << at;
                    EXPECT_EQ(Listing(U16(dir.Path(names[0]))), after) << at;
                    unlink(dir.Path(names[0]).c_str());
                    continue;
                }
                EXPECT_EQ(names, std::vector<std::string>{"doc.cfb"}) << at;
                if (fault == Fault::kKill) {
                    EXPECT_TRUE(now == before || Listing(path) == after) << at;
                } else if (run.exitCode == 0 || SyncOfDirectory(run.call, dirPath)) {
                    // A write into the new file ahead of the commit that fails leaves its chunks in memory,
                    // and a failed head start of the write-out is made good by the commit's sync.
                    EXPECT_EQ(Listing(path), after) << at;
                } else {
                    EXPECT_EQ(run.exitCode, 1) << at;
                    EXPECT_TRUE(now == before) << at;
                }
            }
            // Every chunk written ahead is a call of its own when the stream comes in pieces.
            EXPECT_GT(n, inPieces ? 20 : 8);
        }
    }
}

uint64_t FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Commits written in place (the file has a second name), one after another without the file being put
// back, each killed or failing at its n-th change to the disk: the file always holds the last document
// or the whole new one, whatever room earlier commits left in it; it never grows beyond what three of the
// largest document take; and a commit that runs through gives it its document's size. The documents
// alternate between a small one and a large one, so that the large one finds too little room below a
// small one that lies beside and the small one fits below a large one.
TEST(DiskFailures, InPlaceCommitsFailingAnywhereKeepTheFileWholeAndItsSizeBounded) {
    ScratchDir dir;
    const std::string file = dir.Path("doc.cfb");
    const auto path = dir.WPath("doc.cfb");
    MakeDocument(path, 5000);
    ASSERT_EQ(link(file.c_str(), dir.Path("second").c_str()), 0);
    const size_t sizes[2] = {30000, 400000};
    auto body = [&](int v) {
        Ref<IStorage> root;
        if (FAILED(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()))) return 2;
        WriteStream(root.get(), "s", Pattern(sizes[v], 10 + v));
        return root->Commit(STGC_DEFAULT) == S_OK ? 0 : 1;
    };
    // Each document as a commit that runs through leaves it.
    std::vector<std::string> listing[2];
    uint64_t clean[2] = {};
    for (int v : {0, 1}) {
        ASSERT_EQ(body(v), 0);
        listing[v] = Listing(path);
        clean[v] = FileSize(file);
    }
    const uint64_t bound = 3 * std::max(clean[0], clean[1]);
    int keptRoom = 0;  // commits that succeeded with room left over: their second step failed
    for (Fault fault : {Fault::kFail, Fault::kKill}) {
        for (int n = 1; n <= 30; ++n) {
            const int v = n % 2;
            const auto before = Listing(path);
            FaultRun run = RunWithFault([&] { return body(v); }, n,
                                        fault == Fault::kKill ? Calls::kChanges : Calls::kData, fault, ENOSPC);
            if (!run.traced) GTEST_SKIP() << "system calls cannot be traced here";
            const std::string at = std::to_string(n) + ": " + run.call;
            const auto now = Listing(path);
            EXPECT_TRUE(now == before || now == listing[v]) << at;
            const uint64_t size = FileSize(file);
            EXPECT_LE(size, bound) << at;
            if (!run.reached) {
                EXPECT_EQ(run.exitCode, 0) << at;
                EXPECT_EQ(size, clean[v]) << at;
            } else if (run.exitCode == 0 && size > clean[v]) {
                ++keptRoom;
            }
        }
    }
    EXPECT_GT(keptRoom, 2);
    EXPECT_EQ(DirectoryNames(dir.Path("")), (std::vector<std::string>{"doc.cfb", "second"}));
    // A last commit that runs through gives the file its document's size again.
    ASSERT_EQ(body(1), 0);
    EXPECT_EQ(Listing(path), listing[1]);
    EXPECT_EQ(FileSize(file), clean[1]);
}

// Written in place, a commit takes the room of both its steps before the first one writes: on a disk with
// room for the first alone, it fails and leaves the file as it was (rather than succeed and leave the new
// document beside room it could not give back); with room, it succeeds and the file has its document's
// size.
TEST(DiskFailures, InPlaceCommitWithoutRoomForBothStepsFailsAndKeepsTheFile) {
    ScratchDir dir;
    RunInChild([&] {
        std::string refused = MountPrivately("tmpfs", dir.Path(""), "tmpfs", 0, "size=1m");
        if (!refused.empty()) GTEST_SKIP() << refused;
        const std::string file = dir.Path("doc.cfb");
        MakeDocument(dir.WPath("doc.cfb"), 5000);
        ASSERT_EQ(link(file.c_str(), dir.Path("second").c_str()), 0);
        const auto before = ReadFileBytes(file);
        // 600 KB left: a new document of 400 KB fits beside the old one, but not beside and at the front.
        WriteFileBytes(dir.Path("spare"), std::vector<uint8_t>(600 << 10, 1));
        FillFileSystem(dir.Path("filler"));
        ASSERT_EQ(unlink(dir.Path("spare").c_str()), 0);
        EXPECT_EQ(AddAndCommit(dir.WPath("doc.cfb"), 400000), STG_E_MEDIUMFULL);
        EXPECT_TRUE(ReadFileBytes(file) == before);
        ASSERT_EQ(unlink(dir.Path("filler").c_str()), 0);
        ASSERT_EQ(AddAndCommit(dir.WPath("doc.cfb"), 400000), S_OK);
        EXPECT_LT(FileSize(file), 420000u);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(dir.WPath("doc.cfb").c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(400000, 2));
        EXPECT_EQ(ReadStream(root.get(), "doc"), Pattern(5000, 1));
    });
}

// A descriptor of this process on each file in dir that has no name.
std::vector<int> UnnamedFilesIn(const std::string& dir) {
    std::vector<int> fds;
    std::vector<ino_t> seen;
    DIR* d = opendir("/proc/self/fd");
    if (d == nullptr) return fds;
    while (dirent* e = readdir(d)) {
        char link[4096];
        std::string fd = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(fd.c_str(), link, sizeof(link) - 1);
        if (n <= 0) continue;
        std::string target(link, static_cast<size_t>(n));
        struct stat st;
        if (target.rfind(dir, 0) == 0 && stat(fd.c_str(), &st) == 0 && st.st_nlink == 0 &&
            std::find(seen.begin(), seen.end(), st.st_ino) == seen.end()) {
            seen.push_back(st.st_ino);
            fds.push_back(std::atoi(e->d_name));
        }
    }
    closedir(d);
    return fds;
}

// The new file a commit writes has no name and is readable by its owner alone, whatever the file's
// permissions and owner, until it takes the file's name; the file then has the same permissions and owner
// as before.
TEST(FileReplacement, NewFileIsPrivateUntilItTakesTheName) {
    ScratchDir dir;
    const auto path = dir.WPath("doc.cfb");
    MakeDocument(path, 3000);
    ASSERT_EQ(chmod(dir.Path("doc.cfb").c_str(), 0644), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(dir.Path("doc.cfb").c_str(), 65534, 65534), 0);
    }
    Ref<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, stg.out()), S_OK);
    WriteStream(stg.get(), "big", Pattern(3 << 20, 4));  // large enough to go to the new file at once
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"doc.cfb"});
    const std::vector<int> unnamed = UnnamedFilesIn(dir.Path(""));
    ASSERT_EQ(unnamed.size(), 1u);
    struct stat st;
    ASSERT_EQ(fstat(unnamed[0], &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
    ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
    stg.reset();
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"doc.cfb"});
    ASSERT_EQ(stat(dir.Path("doc.cfb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, stg.out()), S_OK);
    EXPECT_EQ(ReadStream(stg.get(), "big"), Pattern(3 << 20, 4));
}

// A commit replaces the file whole; what the file is to the system stays: its permissions, every name
// it has (a file with several hard links is written in place), the symbolic link it was opened through,
// and, where the directory cannot take a new file, its place (written in place).
TEST(FileReplacement, KeepsPermissionsLinksAndPlace) {
    ScratchDir dir;
    const auto path = dir.WPath("doc.cfb");
    struct stat st;

    MakeDocument(path, 3000);
    ASSERT_EQ(chmod(dir.Path("doc.cfb").c_str(), 0640), 0);
    ASSERT_EQ(AddAndCommit(path, 100), S_OK);
    ASSERT_EQ(stat(dir.Path("doc.cfb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_EQ(link(dir.Path("doc.cfb").c_str(), dir.Path("other-name").c_str()), 0);
    ASSERT_EQ(AddAndCommit(path, 200), S_OK);
    EXPECT_EQ(ReadFileBytes(dir.Path("other-name")), ReadFileBytes(dir.Path("doc.cfb")));
    ASSERT_EQ(unlink(dir.Path("other-name").c_str()), 0);

    ASSERT_EQ(symlink("doc.cfb", dir.Path("alias").c_str()), 0);
    ASSERT_EQ(AddAndCommit(dir.WPath("alias"), 300), S_OK);
    ASSERT_EQ(lstat(dir.Path("alias").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(dir.Path("alias")), ReadFileBytes(dir.Path("doc.cfb")));
    EXPECT_EQ(DirectoryNames(dir.Path("")), (std::vector<std::string>{"alias", "doc.cfb"}));

    // A directory this process may not write to: the file itself is writable, so it is written in place.
    ASSERT_EQ(chmod(dir.Path("doc.cfb").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.Path("").c_str(), 0555), 0);
    RunInChild([&] {
        if (geteuid() == 0) {  // root writes anywhere: run as nobody
            ASSERT_EQ(setgid(65534), 0);
            ASSERT_EQ(setuid(65534), 0);
        }
        EXPECT_EQ(AddAndCommit(path, 400), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(400, 2));
    });
    ASSERT_EQ(chmod(dir.Path("").c_str(), 0700), 0);
    EXPECT_EQ(DirectoryNames(dir.Path("")), (std::vector<std::string>{"alias", "doc.cfb"}));
}

// The output of a command that reads path (getfacl, getfattr), with the path's own lines left out; "" with
// *ok false when the command failed.
std::string ReadWith(const std::string& command, const std::string& path, bool* ok) {
    int status = 0;
    const std::string out = RunCommand(command + " '" + path + "' 2>&1", &status);
    *ok = status == 0;
    std::string kept;
    for (const std::string& line : Lines(out))
        if (line.rfind("# file:", 0) != 0) kept += line + "\n";
    return kept;
}

// A replaced file keeps what decides who may use it and what the desktop knows of it: its POSIX ACL (the
// named users and groups it lets in, the owning group it holds to reading), every extended attribute, and
// no ACL where it had none, even in a directory whose default ACL would give the new file one. As root,
// the users the ACL names are tried too: the one it lets read still reads, the member of the owning group
// it holds to reading still may not write. A file with an attribute the saving user may not set on a new
// file (a security attribute, for nobody) is written in place and keeps it.
TEST(FileReplacement, KeepsTheAclAndEveryExtendedAttribute) {
    int status = 0;
    RunCommand("command -v setfacl getfacl setfattr getfattr >/dev/null 2>&1", &status);
    if (status != 0)
        GTEST_SKIP() << "setfacl, getfacl, setfattr or getfattr is missing (scripts/setup.sh installs acl, attr)";
    const bool root = geteuid() == 0;
    ScratchDir dir;
    const std::string file = dir.Path("doc.cfb");
    const auto path = dir.WPath("doc.cfb");
    // The file's ACL and attributes as the system's own tools read them.
    auto access = [&] {
        bool aclRead = false, attributesRead = false;
        const std::string acl = ReadWith("getfacl -c -p", file, &aclRead);
        const std::string attributes = ReadWith("getfattr -d -e hex -m - --absolute-names", file, &attributesRead);
        EXPECT_TRUE(aclRead && attributesRead) << acl << attributes;
        return acl + attributes;
    };
    struct Case {
        const char* what;
        std::string setup;  // run on the file (%F) and its directory (%D) after it is made 0640
        bool needsRoot;
    } cases[] = {
        {"named users and groups", "setfacl -m u:nobody:r--,g::r--,g:bin:rw-,o::--- %F && chgrp daemon %F", true},
        {"desktop attributes", "setfattr -n user.xdg.tags -v work %F && setfattr -n user.raw -v 0x00ff10 %F", false},
        {"no ACL under a default ACL", "setfacl -d -m u:nobody:rwx %D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        RunCommand("setfacl -b -k '" + dir.Path("") + "'", &status);
        MakeDocument(path, 3000);
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        std::string setup = c.setup;
        for (size_t at; (at = setup.find("%F")) != std::string::npos;) setup.replace(at, 2, "'" + file + "'");
        for (size_t at; (at = setup.find("%D")) != std::string::npos;) setup.replace(at, 2, "'" + dir.Path("") + "'");
        RunCommand(setup, &status);
        ASSERT_EQ(status, 0) << setup;
        const std::string before = access();
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        const ino_t inode = st.st_ino;
        ASSERT_EQ(AddAndCommit(path, 100), S_OK);
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_NE(st.st_ino, inode);  // a new file took the name
        EXPECT_EQ(access(), before);
        if (c.needsRoot) {
            ASSERT_EQ(chmod(dir.Path("").c_str(), 0755), 0);
            RunInChild([&] {  // a member of the owning group (daemon), held to reading
                ASSERT_EQ(setgroups(0, nullptr), 0);
                ASSERT_EQ(setgid(1), 0);
                ASSERT_EQ(setuid(3), 0);
                EXPECT_LT(open(file.c_str(), O_WRONLY), 0);
                EXPECT_EQ(errno, EACCES);
            });
            RunInChild([&] {  // nobody, whom the ACL lets read
                ASSERT_EQ(setgroups(0, nullptr), 0);
                ASSERT_EQ(setgid(65534), 0);
                ASSERT_EQ(setuid(65534), 0);
                const int fd = open(file.c_str(), O_RDONLY);
                EXPECT_GE(fd, 0);
                if (fd >= 0) close(fd);
            });
            ASSERT_EQ(chmod(dir.Path("").c_str(), 0700), 0);
        }
    }
    RunCommand("setfacl -b -k '" + dir.Path("") + "'", &status);
    if (!root) return;
    // A security attribute only root may set, on nobody's file in a directory nobody may write to.
    MakeDocument(path, 3000);
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(dir.Path("").c_str(), 0777), 0);
    RunCommand("setfattr -n security.txio -v kept '" + file + "'", &status);
    ASSERT_EQ(status, 0);
    const std::string before = access();
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    const ino_t inode = st.st_ino;
    RunInChild([&] {
        ASSERT_EQ(setgid(65534), 0);
        ASSERT_EQ(setuid(65534), 0);
        EXPECT_EQ(AddAndCommit(path, 200), S_OK);
    });
    ASSERT_EQ(chmod(dir.Path("").c_str(), 0700), 0);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);  // written in place
    EXPECT_EQ(access(), before);
    Ref<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, stg.out()), S_OK);
    EXPECT_EQ(ReadStream(stg.get(), "added"), Pattern(200, 2));
    EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"doc.cfb"});
}

// The inode flags of path as lsattr prints them; "" where its file system has none.
std::string InodeFlags(const std::string& path) {
    int status = 0;
    const std::string out = RunCommand("lsattr -d '" + path + "' 2>/dev/null", &status);
    return status == 0 ? out.substr(0, out.find(' ')) : "";
}

// A replaced file keeps the inode flags its owner set (chattr) and gets none that its directory hands its
// new files.
TEST(FileReplacement, KeepsTheInodeFlags) {
    ScratchDir dir;
    const std::string file = dir.Path("doc.cfb");
    const auto path = dir.WPath("doc.cfb");
    int status = 0;
    MakeDocument(path, 3000);
    RunCommand("chattr +d '" + file + "' 2>/dev/null", &status);
    if (status != 0) GTEST_SKIP() << "no inode flags on this file system";
    struct Case {
        const char* what;
        const char* file;  // chattr's flags for the file, after it is made
        const char* dir;   // and for its directory
    } cases[] = {
        {"no dump, no access times, synchronous, no tail merging", "+dASt", "-d"},
        {"none, in a directory whose new files get no dump", "-dASt", "+d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunCommand(std::string("chattr ") + c.file + " '" + file + "' && chattr " + c.dir + " '" + dir.Path("") + "'",
                   &status);
        ASSERT_EQ(status, 0);
        const std::string before = InodeFlags(file);
        ASSERT_FALSE(before.empty());
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        const ino_t inode = st.st_ino;
        ASSERT_EQ(AddAndCommit(path, 300000), S_OK);  // large enough to go to the new file ahead of the commit
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_NE(st.st_ino, inode);  // a new file took the name
        EXPECT_EQ(InodeFlags(file), before);
    }
    RunCommand("chattr -d '" + dir.Path("") + "'", &status);
}

// A new file is given the old one's inode flags only where every one of them takes; here the new file lies
// on a file system (tmpfs) that has some of the flags but not all.
TEST(FileReplacement, FlagsThatDoNotTakeLeaveTheFileToBeWrittenInPlace) {
    ScratchDir dir;
    const std::string old = dir.Path("old");
    WriteFileBytes(old, Pattern(100, 1));
    int status = 0;
    RunCommand("chattr +d '" + old + "' 2>/dev/null", &status);
    if (status != 0) GTEST_SKIP() << "no inode flags on this file system";
    ASSERT_EQ(mkdir(dir.Path("tmpfs").c_str(), 0700), 0);
    RunInChild([&] {
        std::string refused = MountPrivately("tmpfs", dir.Path("tmpfs"), "tmpfs", 0, "size=64k");
        if (!refused.empty()) GTEST_SKIP() << refused;
        const std::string made = dir.Path("tmpfs/new");
        WriteFileBytes(made, {});
        const int from = open(old.c_str(), O_RDONLY | O_CLOEXEC);
        const int to = open(made.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(from >= 0 && to >= 0);
        if (InodeFlags(made).empty()) GTEST_SKIP() << "no inode flags on tmpfs here";
        struct {
            const char* flags;
            bool takes;
        } cases[] = {{"-S +d", true}, {"+dS", false}};  // tmpfs has no dump, not synchronous updates
        for (const auto& c : cases) {
            SCOPED_TRACE(c.flags);
            RunCommand(std::string("chattr ") + c.flags + " '" + old + "' && chattr = '" + made + "'", &status);
            ASSERT_EQ(status, 0);
            EXPECT_EQ(storage::GiveFlagsOf(from, to), c.takes);
            if (c.takes) {
                EXPECT_NE(InodeFlags(made).find('d'), std::string::npos);
            }
        }
        close(from);
        close(to);
    });
}

// A file whose name was taken from it while it was open (another file renamed over it, or the name
// removed) is no file anyone reaches any more: the commit gives the path its content, not the orphan.
TEST(FileReplacement, AFileWhoseNameWentTakesThePathAtTheCommit) {
    for (bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "another file renamed over it" : "its name removed");
        ScratchDir dir;
        const auto path = dir.WPath("doc.cfb");
        MakeDocument(path, 3000);
        Ref<IStorage> stg;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, stg.out()), S_OK);
        WriteStream(stg.get(), "added", Pattern(5000, 6));
        if (replaced) {
            WriteFileBytes(dir.Path("other"), Pattern(700, 1));
            ASSERT_EQ(rename(dir.Path("other").c_str(), dir.Path("doc.cfb").c_str()), 0);
        } else {
            ASSERT_EQ(unlink(dir.Path("doc.cfb").c_str()), 0);
        }
        ASSERT_EQ(stg->Commit(STGC_DEFAULT), S_OK);
        stg.reset();
        EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"doc.cfb"});
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(5000, 6));
    }
}

// A file that is a mount point (a file bound into a container, say) cannot be renamed over: it is written
// in place.
TEST(FileReplacement, MountPointIsWrittenInPlace) {
    ScratchDir dir;
    const auto path = dir.WPath("doc.cfb");
    MakeDocument(path, 3000);
    WriteFileBytes(dir.Path("mounted.cfb"), {});
    RunInChild([&] {
        std::string refused = MountPrivately(dir.Path("doc.cfb").c_str(), dir.Path("mounted.cfb"), nullptr, MS_BIND,
                                             "");
        if (!refused.empty()) GTEST_SKIP() << refused;
        EXPECT_EQ(AddAndCommit(dir.WPath("mounted.cfb"), 500), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(500, 2));
    });
    EXPECT_EQ(DirectoryNames(dir.Path("")), (std::vector<std::string>{"doc.cfb", "mounted.cfb"}));
}

// A file whose path is just short enough to open, in a directory whose path leaves no room for a new
// file's name beside it, is written in place: its commits succeed, the large stream's chunks that went
// ahead into a new file beside it among them, and nothing is left beside it.
TEST(FileReplacement, PathTooLongForANameBesideIsWrittenInPlace) {
    ScratchDir scratch;
    std::string deep = scratch.Path("");
    deep.pop_back();
    while (deep.size() < PATH_MAX - 14) {
        deep += "/" + std::string(std::min<size_t>(200, PATH_MAX - 13 - deep.size()), 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << strerror(errno);
    }
    // The file's path fits; "<dir>/.txio-" and eight letters would not.
    ASSERT_LT(deep.size() + std::strlen("/a.doc"), size_t{PATH_MAX});
    ASSERT_GE(deep.size() + std::strlen("/.txio-01234567"), size_t{PATH_MAX});
    const std::u16string path = U16(deep + "/a.doc");
    MakeDocument(path, 3000);
    EXPECT_EQ(AddAndCommit(path, 300000), S_OK);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
    EXPECT_EQ(ReadStream(root.get(), "doc"), Pattern(3000, 1));
    EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(300000, 2));
    EXPECT_EQ(DirectoryNames(deep), std::vector<std::string>{"a.doc"});
}

}  // namespace
}  // namespace txio::storage_test
