// Faults at a chosen system call: a body runs in a child process traced by this one, which counts the
// child's system calls that change files and, at the n-th, kills the child or makes the call fail, so that
// a test can stop or break a save at every point where it touches the disk.
#ifndef TXIO_TESTS_PLATFORM_STORAGE_SYSCALL_FAULTS_H
#define TXIO_TESTS_PLATFORM_STORAGE_SYSCALL_FAULTS_H

#include <functional>
#include <string>

namespace txio::storage_test {

enum class Fault {
    kKill,   // SIGKILL when the call is entered: the call never runs
    kFail,   // the call does not run and answers the given errno
    kPause,  // the call waits, the child stopped, while `paused` runs; then it runs
};

// Which calls count. kChanges: every call that changes a file or a directory (writes, size changes,
// syncs, creations, links, renames, removals, permission, owner and extended-attribute changes). kData:
// the calls that put data on the disk (writes, size changes and syncs), as a failing disk fails them.
enum class Calls { kChanges, kData };

struct FaultRun {
    bool traced = false;   // the child could be traced here at all
    bool reached = false;  // the n-th call came (else the body ended before it)
    int exitCode = -1;     // the body's result, when the child was not killed
    std::string call;      // the n-th call: its name and, for a call on a descriptor, the file's path
    int calls = 0;         // the counted calls the body made, up to the n-th
};

// Runs body in a traced child; its return value becomes the child's exit code. At the n-th counted call
// (from 1) the fault happens; paused(call) is what runs meanwhile for kPause. x86-64 Linux only: elsewhere
// traced stays false.
FaultRun RunWithFault(const std::function<int()>& body, int n, Calls calls, Fault fault, int error = 0,
                      const std::function<void(const std::string& call)>& paused = nullptr);

}  // namespace txio::storage_test

#endif
