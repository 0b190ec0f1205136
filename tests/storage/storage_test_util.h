// Helpers of the storage tests: UTF-16 names, scratch files, whole-stream reads and tree listings.
#ifndef TXIO_TESTS_STORAGE_STORAGE_TEST_UTIL_H
#define TXIO_TESTS_STORAGE_STORAGE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdint>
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

// Runs a shell command; its standard output, and its exit status in *status.
std::string RunCommand(const std::string& command, int* status);
std::vector<std::string> Lines(const std::string& text);
std::string Sha256Hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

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
