// Commits that cannot reach the disk fail and leave the file as it was; the order of a compound file's
// writes keeps a half-written one from looking whole; a replaced file keeps its permissions and names.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tests/platform/storage/storage_test_util.h"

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

// A file that is a mount point (a file bound into a container, say) cannot be renamed over: it is written
// in place.
TEST(FileReplacement, MountPointIsWrittenInPlace) {
    ScratchDir dir;
    const auto path = dir.WPath("doc.cfb");
    MakeDocument(path, 3000);
    WriteFileBytes(dir.Path("mounted.cfb"), {});
    RunInChild([&] {
        std::string refused = MountPrivately(dir.Path("doc.cfb").c_str(), dir.Path("mounted.cfb"), nullptr, MS_BIND, "");
        if (!refused.empty()) GTEST_SKIP() << refused;
        EXPECT_EQ(AddAndCommit(dir.WPath("mounted.cfb"), 500), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW, nullptr, 0, root.out()), S_OK);
        EXPECT_EQ(ReadStream(root.get(), "added"), Pattern(500, 2));
    });
    EXPECT_EQ(DirectoryNames(dir.Path("")), (std::vector<std::string>{"doc.cfb", "mounted.cfb"}));
}

}  // namespace
}  // namespace txio::storage_test
