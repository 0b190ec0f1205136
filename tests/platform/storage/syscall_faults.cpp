// The traced child of RunWithFault.
#include "tests/platform/storage/syscall_faults.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <set>

namespace txio::storage_test {

#if defined(__x86_64__)
namespace {

// The kernel's record of a stop at a system call (PTRACE_GET_SYSCALL_INFO), as its interface lays it out.
struct SyscallInfo {
    uint8_t op;  // 1 entry, 2 exit
    uint8_t pad[3];
    uint32_t arch;
    uint64_t instructionPointer;
    uint64_t stackPointer;
    union {
        struct {
            uint64_t nr;
            uint64_t args[6];
        } entry;
        struct {
            int64_t rval;
            uint8_t isError;
        } exit;
        uint8_t room[88];
    };
};
constexpr uint8_t kEntry = 1;

struct CallKind {
    long nr;
    const char* name;
    bool data;     // puts data on the disk
    bool onFd;     // its first argument is a descriptor
    int flagsArg;  // for the opens: the argument that holds the flags (counted only when they create)
};

const CallKind kCalls[] = {
    {SYS_pwrite64, "pwrite64", true, true, -1},
    {SYS_pwritev, "pwritev", true, true, -1},
    {SYS_pwritev2, "pwritev2", true, true, -1},
    {SYS_ftruncate, "ftruncate", true, true, -1},
    {SYS_truncate, "truncate", true, false, -1},
    {SYS_fallocate, "fallocate", true, true, -1},
    {SYS_fsync, "fsync", true, true, -1},
    {SYS_fdatasync, "fdatasync", true, true, -1},
    {SYS_sync_file_range, "sync_file_range", true, true, -1},
    {SYS_copy_file_range, "copy_file_range", true, false, -1},
    {SYS_open, "open", false, false, 1},
    {SYS_openat, "openat", false, false, 2},
    {SYS_creat, "creat", false, false, -1},
    {SYS_link, "link", false, false, -1},
    {SYS_linkat, "linkat", false, false, -1},
    {SYS_rename, "rename", false, false, -1},
    {SYS_renameat, "renameat", false, false, -1},
    {SYS_renameat2, "renameat2", false, false, -1},
    {SYS_unlink, "unlink", false, false, -1},
    {SYS_unlinkat, "unlinkat", false, false, -1},
    {SYS_fchmod, "fchmod", false, true, -1},
    {SYS_fchmodat, "fchmodat", false, false, -1},
    {SYS_chmod, "chmod", false, false, -1},
    {SYS_fchown, "fchown", false, true, -1},
    {SYS_fchownat, "fchownat", false, false, -1},
    {SYS_chown, "chown", false, false, -1},
    {SYS_fsetxattr, "fsetxattr", false, true, -1},
    {SYS_setxattr, "setxattr", false, false, -1},
    {SYS_lsetxattr, "lsetxattr", false, false, -1},
    {SYS_fremovexattr, "fremovexattr", false, true, -1},
    {SYS_removexattr, "removexattr", false, false, -1},
    {SYS_lremovexattr, "lremovexattr", false, false, -1},
};

const CallKind* Counted(const SyscallInfo& info, Calls calls) {
    for (const CallKind& k : kCalls) {
        if (static_cast<long>(info.entry.nr) != k.nr) continue;
        if (calls == Calls::kData && !k.data) return nullptr;
        if (k.flagsArg >= 0) {
            uint64_t flags = info.entry.args[k.flagsArg];
            if ((flags & (O_CREAT | O_TRUNC)) == 0 && (flags & O_TMPFILE) != O_TMPFILE) return nullptr;
        }
        return &k;
    }
    return nullptr;
}

std::string Describe(pid_t tid, const CallKind& k, const SyscallInfo& info) {
    std::string what = k.name;
    if (!k.onFd) return what;
    char link[4096];
    std::string fd = "/proc/" + std::to_string(tid) + "/fd/" + std::to_string(static_cast<int>(info.entry.args[0]));
    ssize_t n = readlink(fd.c_str(), link, sizeof(link) - 1);
    if (n > 0) what += " " + std::string(link, static_cast<size_t>(n));
    return what;
}

}  // namespace

FaultRun RunWithFault(const std::function<int()>& body, int n, Calls calls, Fault fault, int error,
                      const std::function<void(const std::string& call)>& paused) {
    FaultRun run;
    pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
        raise(SIGSTOP);
        _exit(body() & 0xff);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        if (!WIFSTOPPED(status)) waitpid(child, &status, 0);
        return run;
    }
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr,
               reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL)) != 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return run;
    }
    run.traced = true;
    std::set<pid_t> known{child};
    std::set<pid_t> failing;  // threads in a call that is made to fail, until its exit
    int count = 0;
    bool killed = false;
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    for (;;) {
        pid_t tid = waitpid(-1, &status, __WALL);
        if (tid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid == child) {
                if (WIFEXITED(status) && !killed) run.exitCode = WEXITSTATUS(status);
                break;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        const int sig = WSTOPSIG(status);
        if (known.insert(tid).second && sig == SIGSTOP) {  // a new thread's first stop
            ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr);
            continue;
        }
        if (sig == (SIGTRAP | 0x80)) {
            SyscallInfo info{};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof(info)), &info) > 0) {
                if (info.op == kEntry) {
                    const CallKind* k = killed ? nullptr : Counted(info, calls);
                    if (k != nullptr && ++count == n) {
                        run.reached = true;
                        run.call = Describe(tid, *k, info);
                        if (fault == Fault::kKill) {
                            killed = true;
                            kill(child, SIGKILL);
                            continue;
                        }
                        if (fault == Fault::kPause) {
                            if (paused) paused(run.call);
                            ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr);
                            continue;
                        }
                        user_regs_struct regs;
                        ptrace(PTRACE_GETREGS, tid, nullptr, &regs);
                        regs.orig_rax = static_cast<unsigned long long>(-1);  // no such call: it does not run
                        ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
                        failing.insert(tid);
                    }
                } else if (failing.erase(tid) > 0) {
                    user_regs_struct regs;
                    ptrace(PTRACE_GETREGS, tid, nullptr, &regs);
                    regs.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
                    ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
                }
            }
            ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr);
            continue;
        }
        if ((status >> 16) != 0) {  // an event stop (a new thread): nothing to deliver
            ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr);
            continue;
        }
        ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(sig)));
    }
    // Threads of the child not reported yet.
    while (waitpid(-1, &status, __WALL | WNOHANG) > 0) {
    }
    run.calls = count;
    return run;
}
#else
FaultRun RunWithFault(const std::function<int()>&, int, Calls, Fault, int,
                      const std::function<void(const std::string&)>&) {
    return FaultRun{};
}
#endif

}  // namespace txio::storage_test
