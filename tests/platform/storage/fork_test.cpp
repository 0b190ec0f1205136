// A storage that a host opened on a path before it forked, used in both processes afterwards: each writes,
// commits, reverts and releases its own copy of it, and whatever the other does, every commit leaves at the
// path exactly the tree of the process that made it, and each process goes on reading its own tree as it
// built it. Large streams have put their full chunks into the staging file of the next commit before the fork;
// a file with a second hard link is written in place while the other process still reads streams it loaded
// and has not read yet.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/storage/storage_test_util.h"
#include "tests/platform/storage/syscall_faults.h"

namespace txio::storage_test {
namespace {

constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Sixteen full chunks and a part of one: what goes into the staging file ahead of a commit.
constexpr size_t kLarge = (1u << 20) + 1000;
constexpr size_t kSmall = 3000;
// A child's steps end it when they wait for what never comes.
constexpr unsigned kChildAlarm = 120;

// The streams of a tree by name.
using Tree = std::map<std::string, std::vector<uint8_t>>;

// The rows of ListTree (and of cfb_listing.py) for a tree.
std::vector<std::string> Rows(const Tree& tree) {
    std::vector<std::string> rows;
    for (const auto& kv : tree)
        rows.push_back("stream " + kv.first + " " + std::to_string(kv.second.size()) + " " + Sha256Hex(kv.second));
    return rows;
}

// A compound file at path that holds the tree, committed.
void MakeDocument(const std::u16string& path, const Tree& tree) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | kRW, 0, root.out()), S_OK);
    for (const auto& kv : tree) WriteStream(root.get(), kv.first, kv.second);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// Stream a as a process changes it after the fork: a range of its second chunk in a byte of that process's
// own.
void MarkA(std::vector<uint8_t>* a, uint8_t mark) {
    const size_t from = std::min<size_t>(70000, a->size() / 2);
    std::fill(a->begin() + static_cast<long>(from), a->begin() + static_cast<long>(from + 100), mark);
}

// Writes the changed range of stream a.
void RewriteA(IStorage* root, const std::vector<uint8_t>& a) {
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"a", nullptr, kRW, 0, s.out()), S_OK);
    const size_t from = std::min<size_t>(70000, a.size() / 2);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(from);
    ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
    ULONG written = 0;
    ASSERT_EQ(s->Write(a.data() + from, 100, &written), S_OK);
    ASSERT_EQ(written, 100u);
}

enum class ChildDoes { kCommit, kRelease };
enum class ParentDoes { kRevert, kCommit, kRelease };

// The host opens or creates a file at a path, writes stream a (and, over a document, finds stream base
// there, not read yet), and forks. Each process then writes a stream of its own and changes a range of a:
// the parent first, then the child, which commits or releases its storage; then the parent writes another
// stream and reverts, commits or releases its own. The child reads its tree after the parent is done, the parent its
// own after its step, and the path then holds the tree of the last process that committed, for us and for olefile.
TEST(ForkedStorage, EachProcessCommitsWhatItBuiltAndReadsItsOwnTree) {
    struct Case {
        const char* name;
        bool transacted;
        bool existing;  // opened over a document that holds stream base
        bool large;
        ChildDoes child;
        ParentDoes parent;
        bool denyWrite = false;  // opened sharing reads with others (a shared lock), not exclusive
    };
    const Case cases[] = {
        {"transacted, large: the child commits, the parent reverts", true, false, true, ChildDoes::kCommit,
         ParentDoes::kRevert},
        {"transacted, large: the child commits, the parent commits", true, false, true, ChildDoes::kCommit,
         ParentDoes::kCommit},
        {"transacted, large: the child commits, the parent releases", true, false, true, ChildDoes::kCommit,
         ParentDoes::kRelease},
        {"transacted, large, denying writes only: the child commits, the parent commits", true, false, true,
         ChildDoes::kCommit, ParentDoes::kCommit, true},
        {"transacted over a document, large: the child releases, the parent commits", true, true, true,
         ChildDoes::kRelease, ParentDoes::kCommit},
        {"transacted over a document, large: the child commits, the parent reverts", true, true, true,
         ChildDoes::kCommit, ParentDoes::kRevert},
        {"direct, large: the child commits, the parent releases", false, false, true, ChildDoes::kCommit,
         ParentDoes::kRelease},
        {"direct over a document, large: the child releases, the parent commits", false, true, true,
         ChildDoes::kRelease, ParentDoes::kCommit},
        {"transacted, small: the child commits, the parent reverts", true, false, false, ChildDoes::kCommit,
         ParentDoes::kRevert},
        {"transacted, small: the child commits, the parent commits", true, false, false, ChildDoes::kCommit,
         ParentDoes::kCommit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path8 = dir.Path("forked.cfb");
        const std::u16string path = dir.WPath("forked.cfb");
        const size_t size = c.large ? kLarge : kSmall;
        const DWORD mode = (c.denyWrite ? STGM_READWRITE | STGM_SHARE_DENY_WRITE : kRW) |
                           (c.transacted ? STGM_TRANSACTED : 0);
        Tree before;
        if (c.existing) {
            before["base"] = Pattern(size + 5000, 9);
            MakeDocument(path, before);
        }
        Tree child = before, parent = before;
        child["a"] = parent["a"] = Pattern(size, 1);
        child["b"] = Pattern(size, 2);
        parent["c"] = Pattern(size, 3);
        parent["d"] = Pattern(size, 4);
        MarkA(&child["a"], 0xCC);
        MarkA(&parent["a"], 0xEE);
        const bool childCommits = c.child == ChildDoes::kCommit || !c.transacted;
        const bool parentCommits = c.parent == ParentDoes::kCommit ||
                                   (c.parent == ParentDoes::kRelease && !c.transacted);

        Ref<IStorage> root;
        ASSERT_EQ(c.existing ? StgOpenStorage(path.c_str(), nullptr, mode, nullptr, 0, root.out())
                             : StgCreateDocfile(path.c_str(), STGM_CREATE | mode, 0, root.out()),
                  S_OK);
        WriteStream(root.get(), "a", Pattern(size, 1));
        {
            Companion forked([&](int step) {
                alarm(kChildAlarm);
                if (step == 0) {
                    WriteStream(root.get(), "b", child["b"]);
                    RewriteA(root.get(), child["a"]);
                    if (c.child == ChildDoes::kCommit)
                        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
                    else
                        root.reset();
                } else if (root.get() != nullptr) {
                    EXPECT_EQ(ListTree(root.get()), Rows(child)) << "the child's own tree";
                }
            });
            WriteStream(root.get(), "c", parent["c"]);
            RewriteA(root.get(), parent["a"]);
            ASSERT_TRUE(forked.Step(0));
            WriteStream(root.get(), "d", parent["d"]);
            switch (c.parent) {
                case ParentDoes::kRevert:
                    ASSERT_EQ(root->Revert(), S_OK);
                    EXPECT_EQ(ListTree(root.get()), Rows(before)) << "the parent's tree reverted";
                    break;
                case ParentDoes::kCommit:
                    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
                    EXPECT_EQ(ListTree(root.get()), Rows(parent)) << "the parent's own tree";
                    break;
                case ParentDoes::kRelease: root.reset(); break;
            }
            ASSERT_TRUE(forked.Step(1));
        }
        root.reset();
        const Tree& last = parentCommits ? parent : childCommits ? child : before;
        EXPECT_EQ(FileRows(path), Rows(last));
        EXPECT_EQ(OlefileFileRows(path8), Rows(last));
        EXPECT_EQ(DirectoryNames(dir.Path("")), std::vector<std::string>{"forked.cfb"});
    }
}

// The rows of the compound file in lock bytes, read from a copy of their bytes.
std::vector<std::string> RowsOfLockBytes(ILockBytes* lb) {
    STATSTG st{};
    if (FAILED(lb->Stat(&st, STATFLAG_NONAME))) return {"<refused>"};
    std::vector<uint8_t> bytes(static_cast<size_t>(st.cbSize.QuadPart));
    ULARGE_INTEGER at{};
    ULONG got = 0;
    if (FAILED(lb->ReadAt(at, bytes.data(), static_cast<ULONG>(bytes.size()), &got)) || got != bytes.size())
        return {"<refused>"};
    Ref<ILockBytes> copy;
    Ref<IStorage> root;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, copy.out())) ||
        FAILED(copy->WriteAt(at, bytes.data(), got, nullptr)) ||
        FAILED(
            StgOpenStorageOnILockBytes(copy.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.out())))
        return {"<refused>"};
    return ListTree(root.get());
}

// A compound file in memory is each process's own after a fork: the child's commit and the parent's
// revert or commit each leave their own tree in their own memory.
TEST(ForkedStorage, ACompoundFileInMemoryIsEachProcesssOwn) {
    for (const bool parentCommits : {false, true}) {
        SCOPED_TRACE(parentCommits ? "the parent commits" : "the parent reverts");
        Tree child, parent;
        child["a"] = parent["a"] = Pattern(kLarge, 1);
        child["b"] = Pattern(kLarge, 2);
        parent["c"] = Pattern(kLarge, 3);
        Ref<ILockBytes> bytes;
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.out()), S_OK);
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | kRW | STGM_TRANSACTED, 0, root.out()), S_OK);
        WriteStream(root.get(), "a", child["a"]);
        Companion forked([&](int step) {
            alarm(kChildAlarm);
            if (step == 0) {
                WriteStream(root.get(), "b", child["b"]);
                EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            } else {
                EXPECT_EQ(ListTree(root.get()), Rows(child));
                EXPECT_EQ(RowsOfLockBytes(bytes.get()), Rows(child));
            }
        });
        WriteStream(root.get(), "c", parent["c"]);
        ASSERT_TRUE(forked.Step(0));
        if (parentCommits) {
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            EXPECT_EQ(RowsOfLockBytes(bytes.get()), Rows(parent));
        } else {
            ASSERT_EQ(root->Revert(), S_OK);
            EXPECT_EQ(ListTree(root.get()), Rows(Tree{}));
        }
        ASSERT_TRUE(forked.Step(1));
    }
}

// A document with a second hard link is written in place. Opened before the fork, its streams not read
// yet, or made by the host's own commit (renamed into place, its stream's chunks read from there): the
// child commits a stream of its own and reverts, so that it too holds streams loaded and not read; the
// parent reads its stream, commits, and the child reads its streams. Each finds its own bytes, and the
// file (under both names) holds the last commit. Once the child is gone, a commit of the parent's gives
// back the room that the commits made while the other process still held the file.
TEST(ForkedStorage, AFileWrittenInPlaceLeavesTheOtherProcesssStreamsWhole) {
    struct Case {
        const char* name;
        bool transacted;
        bool committedHere;  // the host made the document with its own commit before the fork
        // The child's second commit drops the large stream the parent has not read yet: its document would
        // fit below the sectors of the child's first one, where that stream still lies.
        bool childShrinks;
    };
    const Case cases[] = {
        {"transacted, opened", true, false, false},
        {"direct, opened", false, false, false},
        {"transacted, made by the host's commit", true, true, false},
        {"transacted, the child's second commit smaller", true, false, true},
        {"direct, the child's second commit smaller", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool transacted = c.transacted;
        ScratchDir dir;
        const std::u16string path = dir.WPath("linked.cfb");
        Tree before, child, parent;
        before["base"] = Pattern(3u << 20, 9);
        const DWORD mode = kRW | (transacted ? STGM_TRANSACTED : 0);
        Ref<IStorage> root;
        if (c.committedHere) {
            ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | mode, 0, root.out()), S_OK);
            WriteStream(root.get(), "base", before["base"]);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        } else {
            MakeDocument(path, before);
            ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, mode, nullptr, 0, root.out()), S_OK);
        }
        ASSERT_EQ(link(dir.Path("linked.cfb").c_str(), dir.Path("second.cfb").c_str()), 0);
        child = parent = before;
        child["b"] = Pattern(kLarge, 2);
        parent["c"] = Pattern(kLarge, 3);
        if (c.childShrinks) child.erase("base");
        {
            Companion forked([&](int step) {
                alarm(kChildAlarm);
                if (step == 0) {
                    WriteStream(root.get(), "b", child["b"]);
                    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
                    // Read again from the file: the streams lie there until they are read.
                    if (transacted) {
                        EXPECT_EQ(root->Revert(), S_OK);
                    }
                    if (c.childShrinks) {
                        EXPECT_EQ(root->DestroyElement(u"base"), S_OK);
                        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
                    }
                } else {
                    EXPECT_EQ(ListTree(root.get()), Rows(child)) << "the child's own tree";
                }
            });
            ASSERT_TRUE(forked.Step(0));
            EXPECT_EQ(ReadStream(root.get(), "base"), before["base"]) << "the parent's stream";
            WriteStream(root.get(), "c", parent["c"]);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            ASSERT_TRUE(forked.Step(1));
        }
        struct stat shared {};
        ASSERT_EQ(stat(dir.Path("linked.cfb").c_str(), &shared), 0);
        // Alone now: the next commit takes the front again.
        parent["d"] = Pattern(kSmall, 4);
        WriteStream(root.get(), "d", parent["d"]);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        root.reset();
        struct stat alone {};
        ASSERT_EQ(stat(dir.Path("second.cfb").c_str(), &alone), 0);
        EXPECT_EQ(alone.st_nlink, 2u);
        EXPECT_LT(alone.st_size, shared.st_size);
        EXPECT_LT(static_cast<size_t>(alone.st_size), (3u << 20) + 2 * kLarge + 100000u);
        EXPECT_EQ(FileRows(dir.WPath("second.cfb")), Rows(parent));
        EXPECT_EQ(OlefileFileRows(dir.Path("second.cfb")), Rows(parent));
    }
}

// A stream written whole, for a body that reports by its result: false on any failure.
bool Put(IStorage* root, const char16_t* name, const std::vector<uint8_t>& bytes) {
    Ref<IStream> s;
    ULONG written = 0;
    return SUCCEEDED(root->CreateStream(name, STGM_CREATE | kRW, 0, 0, s.out())) &&
           s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written) == S_OK && written == bytes.size();
}

bool Holds(IStorage* root, const char16_t* name, const std::vector<uint8_t>& bytes) {
    Ref<IStream> s;
    return SUCCEEDED(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.out())) &&
           ReadAll(s.get()) == bytes;
}

// The host opens a document (stream base, not read yet), writes stream a and forks; it writes stream c,
// the child then writes stream b, commits and stays until the host is gone, and the host reads base and
// commits. The host is killed at any of its changes to the disk after the fork, or its disk fails at any
// write or sync. The path holds the tree the host opened (the host gone before the child's commit), the
// child's or the host's (always, when the host's commit succeeded), for us and for olefile, and nothing
// is left beside it but, in the instant between the two steps that give the host's new file the path,
// that complete file. Under one name the host's chunks written ahead lie in the staging file it shares
// with the child: its stream c goes into a copy of it (a failed copy leaves the chunks readable there);
// with a second hard link both write in place, the host while the child still holds the file.
TEST(ForkedStorage, AHostKilledOrFailingInItsCommitAfterTheChildsLeavesOneOfThemWhole) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a second hard link" : "one name");
        ScratchDir dir;
        const std::string path8 = dir.Path("forked.cfb");
        const std::u16string path = dir.WPath("forked.cfb");
        Tree before, child, parent;
        // Four full chunks and a part of one a stream: a few writes each.
        constexpr size_t kSize = (1u << 18) + 1000;
        before["base"] = Pattern(kSize, 9);
        MakeDocument(path, before);
        if (linked) {
            ASSERT_EQ(link(path8.c_str(), dir.Path("second.cfb").c_str()), 0);
        }
        std::vector<std::string> names = DirectoryNames(dir.Path(""));
        const std::vector<uint8_t> bytesBefore = ReadFileBytes(path8);
        child = parent = before;
        parent["a"] = Pattern(kSize, 1);
        child["a"] = parent["a"];
        child["b"] = Pattern(kSize, 2);
        parent["c"] = Pattern(kSize, 3);
        // Up to the fork (commit false), or on to the host's commit; the child's last descriptor to close
        // is gone.
        auto host = [&](bool commit, int gone) {
            Ref<IStorage> root;
            if (FAILED(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()))) return 2;
            if (!Put(root.get(), u"a", parent["a"])) return 2;
            int done[2], go[2];
            if (pipe(done) != 0 || pipe(go) != 0) return 2;
            const pid_t pid = fork();
            if (pid < 0) return 2;
            if (pid == 0) {
                // Commits when the host says so, and stays until the host is gone (the end of go).
                alarm(kChildAlarm);
                close(done[0]);
                close(go[1]);
                char c;
                if (ReadByte(go[0], &c)) {
                    const char ok = Put(root.get(), u"b", child["b"]) &&
                                            root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE) == S_OK
                                        ? '0'
                                        : '1';
                    if (write(done[1], &ok, 1) != 1) _exit(1);
                    ReadByte(go[0], &c);
                }
                ExitClosingLast(gone);
            }
            close(done[1]);
            close(go[0]);
            if (!commit) return 0;
            // Written while the child holds the staging file: into a copy of it.
            if (!Put(root.get(), u"c", parent["c"])) return 5;
            char ok = 0;
            if (write(go[1], "g", 1) != 1 || !ReadByte(done[0], &ok) || ok != '0') return 3;
            if (!Holds(root.get(), u"base", before["base"])) return 4;
            return root->Commit(STGC_DEFAULT) == S_OK ? 0 : 1;
        };
        // Runs the host with the fault at its n-th counted call (none when n is 0); afterwards both
        // processes are gone.
        auto run = [&](bool commit, Fault fault, int n) {
            int gone[2];
            EXPECT_EQ(pipe(gone), 0);
            FaultRun r = RunWithFault(
                [&] {
                    close(gone[0]);
                    return host(commit, gone[1]);
                },
                n > 0 ? n : 1 << 30, fault == Fault::kKill ? Calls::kChanges : Calls::kData, fault, EIO);
            close(gone[1]);
            char c;
            ReadByte(gone[0], &c);
            close(gone[0]);
            return r;
        };
        const std::vector<std::string> beforeRows = Rows(before), childRows = Rows(child), parentRows = Rows(parent);
        // Each state a fault leaves, once, for olefile to read at the end, with the rows we read.
        ScratchDir states;
        std::map<std::string, std::vector<std::string>> rowsOfState;
        for (const Fault fault : {Fault::kKill, Fault::kFail}) {
            const char* what = fault == Fault::kKill ? "killed" : "failing";
            WriteFileBytes(path8, bytesBefore);
            const FaultRun prefix = run(false, fault, 0);
            if (!prefix.traced) GTEST_SKIP() << "system calls cannot be traced here";
            ASSERT_EQ(prefix.exitCode, 0);
            int n = prefix.calls + 1;
            bool copied = false;  // the host's chunks went into a copy of the staging file it shares
            for (;; ++n) {
                WriteFileBytes(path8, bytesBefore);
                const FaultRun r = run(true, fault, n);
                const std::string at = std::string(what) + " " + std::to_string(n) + ": " + r.call;
                copied = copied || r.call.rfind("copy_file_range", 0) == 0;
                const std::vector<std::string> now = DirectoryNames(dir.Path(""));
                const std::vector<std::string> rows = FileRows(path);
                if (!r.reached) {
                    EXPECT_EQ(r.exitCode, 0) << what;
                    EXPECT_EQ(rows, parentRows) << what;
                    EXPECT_EQ(now, names) << what;
                    break;
                }
                if (r.exitCode == 0) {
                    EXPECT_EQ(rows, parentRows) << at;
                } else {
                    // Before the child's commit the path still holds the tree the host opened.
                    EXPECT_TRUE(rows == beforeRows || rows == childRows || rows == parentRows) << at;
                }
                const std::vector<uint8_t> state = ReadFileBytes(path8);
                const std::string kept = states.Path(Sha256Hex(state));
                if (rowsOfState.emplace(kept, rows).second) WriteFileBytes(kept, state);
                if (fault == Fault::kKill && now.size() == names.size() + 1 && r.call.rfind("rename", 0) == 0) {
                    std::vector<std::string> left;
                    for (const std::string& name : now)
                        if (name.rfind(".txio-", 0) == 0) left.push_back(name);
                    ASSERT_EQ(left.size(), 1u) << at;
                    EXPECT_EQ(FileRows(U16(dir.Path(left[0]))), parentRows) << at;
                    unlink(dir.Path(left[0]).c_str());
                    continue;
                }
                EXPECT_EQ(now, names) << at;
            }
            EXPECT_GT(n, prefix.calls + 3) << what;
            EXPECT_EQ(copied, !linked) << what;
        }
        for (const auto& kv : rowsOfState) EXPECT_EQ(OlefileFileRows(kv.first), kv.second) << kv.first;
    }
}

// Whether process pid waits in fcntl for a lock over one byte that another description of a file holds:
// the hold of writes in place of another process.
bool WaitsForTheHold(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
    std::string call, fd, command;
    f >> call >> fd >> command;
    char wanted[16];
    snprintf(wanted, sizeof wanted, "0x%x", F_OFD_SETLKW);
    return call == std::to_string(SYS_fcntl) && command == wanted;
}

// Two processes that hold a file with a second hard link from before a fork and commit it at once take
// turns: the host is stopped at each of its changes to the disk in its commit while the child commits,
// which waits until the host's commit has ended, and then commits its own tree beside the host's. Both
// commits succeed; the file holds the child's tree, whole, and the tree the two share from before the fork
// still reads as it was.
TEST(ForkedStorage, ProcessesWritingAFileInPlaceAtOnceTakeTurns) {
    ScratchDir dir;
    const std::string path8 = dir.Path("linked.cfb");
    const std::u16string path = dir.WPath("linked.cfb");
    Tree before, child, parent;
    before["base"] = Pattern((1u << 18) + 1000, 9);
    MakeDocument(path, before);
    ASSERT_EQ(link(path8.c_str(), dir.Path("second.cfb").c_str()), 0);
    const std::vector<uint8_t> bytesBefore = ReadFileBytes(path8);
    child = parent = before;
    child["b"] = Pattern(kSmall, 2);
    parent["c"] = Pattern(kSmall, 3);
    int n = 1;
    for (;; ++n) {
        WriteFileBytes(path8, bytesBefore);
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRW | STGM_TRANSACTED, nullptr, 0, root.out()), S_OK);
        FaultRun r;
        bool waited = false;
        {
            Companion other([&](int) {
                alarm(kChildAlarm);
                WriteStream(root.get(), "b", child["b"]);
                EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
            });
            r = RunWithFault(
                [&] { return Put(root.get(), u"c", parent["c"]) && root->Commit(STGC_DEFAULT) == S_OK ? 0 : 1; }, n,
                Calls::kChanges, Fault::kPause, 0,
                [&](const std::string&) {
                    other.Start(0);
                    while (!other.Answered() && !(waited = WaitsForTheHold(other.pid()))) usleep(1000);
                });
            if (r.reached) {
                EXPECT_TRUE(other.Finish(0));
            }
        }
        if (!r.traced) GTEST_SKIP() << "system calls cannot be traced here";
        if (!r.reached) break;
        const std::string at = std::to_string(n) + ": " + r.call;
        EXPECT_EQ(r.exitCode, 0) << at;
        EXPECT_TRUE(waited) << at << ": the child did not wait";
        EXPECT_EQ(ListTree(root.get()), Rows(before)) << at;
        root.reset();
        EXPECT_EQ(FileRows(path), Rows(child)) << at;
        EXPECT_EQ(FileRows(dir.WPath("second.cfb")), Rows(child)) << at;
    }
    EXPECT_GT(n, 3);
}

}  // namespace
}  // namespace txio::storage_test
