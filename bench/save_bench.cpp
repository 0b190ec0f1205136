// Building and saving documents to memory: paragraphs of 60 characters with a character property change
// every 10 characters, saved through the writer object into an in-memory storage.
#include <sys/resource.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/grpprl_writer.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/file_writer.h"

namespace {

using txio::testing::MemoryStorage;

// Streams that keep only their position and size, to tell the writer's own cost from the cost of
// growing a memory buffer.
class CountingStream final : public IStream {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* written) override {
        benchmark::DoNotOptimize(pv);
        pos_ += cb;
        if (pos_ > size_) size_ = pos_;
        if (written) *written = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* to) override {
        pos_ = (origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? pos_ : size_) + move.QuadPart;
        if (to) to->QuadPart = pos_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    ULONG refs_ = 1;
    uint64_t pos_ = 0, size_ = 0;
};

class CountingStorage final : public IStorage {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream** out) override {
        *out = new CountingStream;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

private:
    ULONG refs_ = 1;
};

struct Built {
    IStorage* storage;
    txio::CTxioFileWriter* writer;
    TxioDocument* doc;
};

Built Build(int64_t paragraphs, IStorage* storage) {
    Built b{storage, new txio::CTxioFileWriter, nullptr};
    if (b.storage != nullptr)
        b.writer->NewWordDocument(b.storage);
    else
        b.writer->NewDocument();  // the library's own in-memory compound file
    b.writer->get_data(&b.doc);
    txio::DocumentModel& model = b.writer->model();
    txio::GrpprlWriter bold, plain;
    bold.AddSprm(0x0835, 1);  // sprmCFBold
    b.doc->NewNormalParagraph();
    std::u16string chunk(10, u'x');
    for (int64_t p = 0; p < paragraphs; ++p) {
        for (int k = 0; k < 6; ++k) {
            model.ApplyRunProps(k % 2 ? &bold : &plain);
            chunk.back() = k == 5 ? u'\r' : u'x';
            b.doc->AddText(chunk.data(), 10);
        }
    }
    return b;
}

void Finish(Built& b) {
    b.doc->Release();
    b.writer->Release();
    if (b.storage != nullptr) b.storage->Release();
}

// What a host does: build, then save into the in-memory compound file that NewDocument opens.
void BM_BuildAndSaveInMemoryDocfile(benchmark::State& state) {
    for (auto _ : state) {
        Built b = Build(state.range(0), nullptr);
        if (b.writer->Save() != S_OK) state.SkipWithError("save failed");
        state.PauseTiming();
        Finish(b);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_BuildAndSave(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        auto* storage = new MemoryStorage;
        Built b = Build(state.range(0), storage);
        if (b.writer->Save() != S_OK) state.SkipWithError("save failed");
        bytes = storage->bytes(u"WordDocument").size() + storage->bytes(u"0Table").size() +
                storage->bytes(u"Data").size();
        state.PauseTiming();
        Finish(b);
        state.ResumeTiming();
    }
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The process's peak resident size so far; the sizes run from small to large, so each row's value is
    // the peak of its own size.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Save alone, into memory (memoryStorage 1) or into streams that only count (0).
void BM_SaveOnly(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        IStorage* storage = state.range(1) ? static_cast<IStorage*>(new MemoryStorage) : new CountingStorage;
        Built b = Build(state.range(0), storage);
        state.ResumeTiming();
        if (b.writer->Save() != S_OK) state.SkipWithError("save failed");
        state.PauseTiming();
        Finish(b);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BuildAndSaveInMemoryDocfile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnly)
    ->ArgNames({"paragraphs", "memoryStorage"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
