// Helpers of the storage tests: UTF-16 names, scratch files, whole-stream reads and tree listings.
#ifndef TXIO_TESTS_PLATFORM_STORAGE_STORAGE_TEST_UTIL_H
#define TXIO_TESTS_PLATFORM_STORAGE_STORAGE_TEST_UTIL_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "txioapi/win/kernel.h"
#include "txioapi/win/storage.h"

namespace txio::storage_test {

std::u16string U16(const std::string& s);
std::string U8(const std::u16string& s);

// A fresh directory under the system's temporary directory, removed with its files at destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::u16string WPath(const std::string& name) const { return U16(Path(name)); }

private:
    std::string dir_;
};

std::vector<uint8_t> Pattern(size_t n, uint32_t seed);
void WriteStream(IStorage* stg, const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadStream(IStorage* stg, const std::string& name);
std::vector<uint8_t> ReadAll(IStream* stm);

// Lines "<type> <path> <size> <sha256>" of every element below stg, sorted, as cfb_listing.py prints them.
std::vector<std::string> ListTree(IStorage* stg);

// The rows of ListTree of the compound file at path (opened for reading, denying writes), and the same
// rows as olefile reads them (cfb_listing.py, which also checks the directory trees); {"<refused>"} when
// the file does not open.
std::vector<std::string> FileRows(const std::u16string& path);
std::vector<std::string> OlefileFileRows(const std::string& path);

// Runs a shell command; its standard output, and its exit status in *status.
std::string RunCommand(const std::string& command, int* status);
std::vector<std::string> Lines(const std::string& text);
std::string Sha256Hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> DirectoryNames(const std::string& dir);

// A child process forked at construction, so that it shares nothing of what this process does afterwards
// but what the system keeps (files and their locks). Step(n) runs step(n) in the child and reports the
// child's assertion failures as failures of the running test; a GTEST_SKIP there skips it. Step returns
// false when the child skipped or could not run the step. The destructor ends the child.
class Companion {
public:
    explicit Companion(std::function<void(int)> step);
    ~Companion();
    Companion(const Companion&) = delete;
    Companion& operator=(const Companion&) = delete;
    bool Step(int n);
    // Step(n) in two halves: Start sends it, Finish waits for its end and reports as Step does; Answered
    // tells whether the step has ended (or the child is gone), so that Finish would not wait.
    bool Start(int n);
    bool Finish(int n);
    bool Answered() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// In a child process: mounts source on target (mount(2)'s arguments) in a mount namespace of the child's
// own. "" when done, else why it is not allowed here (it needs root).
std::string MountPrivately(const char* source, const std::string& target, const char* type, unsigned long flags,
                           const std::string& options);

// Writes a file at path until the file system has no room left.
void FillFileSystem(const std::string& path);

// Reads one byte from fd: false at the end of the file or on a failure.
bool ReadByte(int fd, char* c);

// Ends the calling (forked) process so that fd is the last of its descriptors to close: a process that
// reads fd's pipe to its end then finds every file of this one closed and its locks gone.
[[noreturn]] void ExitClosingLast(int fd);

// Runs body in a child process, for checks that change the process (resource limits, mount namespaces):
// one step of a Companion.
bool RunInChild(const std::function<void()>& body);

// Lock bytes in memory that record every call, count what is read, fail the write that would cross a byte
// budget and, when asked, every read. The count is not kept: the object lives on the stack of a test.
struct MemoryLockBytes : ILockBytes {
    std::vector<uint8_t> bytes;
    std::vector<std::string> calls;  // "write <offset>", "flush", "size <n>"
    int64_t budget = -1;             // bytes that may still be written; -1 without limit
    uint64_t bytesRead = 0;          // by ReadAt
    int readCalls = 0;
    bool failReads = false;  // ReadAt answers STG_E_READFAULT
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER at, void* pv, ULONG cb, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER at, const void* pv, ULONG cb, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Flush() override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override;
};

// Releases an interface pointer at scope end.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* q) : p(q) {}
    ~Ref() {
        if (p != nullptr) p->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T** out() {
        reset();
        return &p;
    }
    void reset() {
        if (p != nullptr) p->Release();
        p = nullptr;
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
};

}  // namespace txio::storage_test

#endif
