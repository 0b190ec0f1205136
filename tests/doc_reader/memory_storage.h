// In-memory IStream and IStorage test doubles for the save path, with failure injection: a stream can
// fail (or write short) once it has taken a given number of bytes, and stream creation can fail by name.
// Every object counts its references, and a global count of live objects shows leaks.
#ifndef TXIO_TESTS_DOC_READER_MEMORY_STORAGE_H
#define TXIO_TESTS_DOC_READER_MEMORY_STORAGE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "txioapi/win/storage.h"

namespace txio::testing {

// How a stream behaves once its write budget is used up.
enum class WriteFailure { kError, kShortWrite };

class MemoryStream final : public IStream {
public:
    MemoryStream();
    ~MemoryStream();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

    // After budget more bytes the stream fails in the given way; budget < 0 never fails.
    void FailAfter(int64_t budget, WriteFailure how = WriteFailure::kError, HRESULT error = STG_E_MEDIUMFULL);
    void FailSeek(HRESULT error) { seekError_ = error; }

    const std::vector<uint8_t>& bytes() const { return data_; }
    ULONG refs() const { return refs_; }
    std::vector<uint32_t> writeSizes;  // the count of every Write call

    static int live;

private:
    ULONG refs_ = 1;
    std::vector<uint8_t> data_;
    uint64_t pos_ = 0;
    int64_t budget_ = -1;
    WriteFailure how_ = WriteFailure::kError;
    HRESULT error_ = STG_E_MEDIUMFULL;
    HRESULT seekError_ = S_OK;
};

class MemoryStorage final : public IStorage {
public:
    MemoryStorage();
    ~MemoryStorage();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) override;
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** out) override;
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out) override;
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
        ++commits;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* name) override;
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

    // CreateStream or CreateStorage of this name fails with the result.
    void FailCreate(const std::u16string& name, HRESULT error) { createErrors_[name] = error; }
    // The stream of this name, when it is created, fails after budget bytes.
    void FailStreamAfter(const std::u16string& name, int64_t budget, WriteFailure how = WriteFailure::kError) {
        streamBudgets_[name] = {budget, how};
    }

    MemoryStream* stream(const std::u16string& name) const;
    const MemoryStorage* storage(const std::u16string& name) const;
    std::vector<uint8_t> bytes(const std::u16string& name) const;
    bool has(const std::u16string& name) const { return stream(name) != nullptr || storage(name) != nullptr; }
    ULONG refs() const { return refs_; }
    int commits = 0;

    static int live;

private:
    void Remove(const std::u16string& name);

    ULONG refs_ = 1;
    std::map<std::u16string, MemoryStream*> streams_;
    std::map<std::u16string, MemoryStorage*> storages_;
    std::map<std::u16string, HRESULT> createErrors_;
    std::map<std::u16string, std::pair<int64_t, WriteFailure>> streamBudgets_;
};

}  // namespace txio::testing

#endif
