// Building and saving the text document (paragraphs of 60 characters with a character property change
// every 10 characters): into memory storages, into streams that only count, and into files against a
// plain write of the same bytes; saved clear and encrypted; the peak memory of the build; the cipher of
// an encrypted save alone.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "crypt/crypt_context.h"
#include "crypt/save_encryption.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/file_writer.h"

extern char** environ;

namespace {

using namespace txio::bench;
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
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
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
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    // The save first removes what an earlier document left: here there is nothing.
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR*) override { return STG_E_FILENOTFOUND; }
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override {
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
    FillText(*b.writer, b.doc, paragraphs, false);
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
        const HRESULT hr = b.writer->Save();
        state.PauseTiming();
        Finish(b);
        if (hr != S_OK) {
            state.SkipWithError("save failed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What a host does with a file: create it, build the document, save. Each iteration then writes the
// same bytes to a plain file beside it with write and fdatasync, so that the ratio compares the two under
// the same load; both files are new in every iteration. Counters: open_ms (creating the file), build_ms (the
// building calls), save_ms (the Save call), raw_ms (the plain write), ratio (build and save over the plain write),
// save_over_raw (the Save call alone over the plain write: the ratio if the building calls cost nothing), text_MiB
// (the UTF-16 text), file_MiB, peak_MiB (the resident size's rise during build and save), peak_over_text, and
// rss_over_text (the process's whole resident peak over the text).
void BM_BuildAndSaveFile(benchmark::State& state) {
    const int64_t paragraphs = state.range(0);
    const bool viaSpans = state.range(1) != 0;
    const std::string path = BenchPath("text.doc");
    const std::string rawPath = path + ".raw";
    double openSeconds = 0, saveSeconds = 0, saveCalls = 0, rawSeconds = 0, peakRise = 0, peakWhole = 0, faults = 0;
    uint64_t fileBytes = 0;
    const bool peakPerRun = ResetResidentPeak();
    for (auto _ : state) {
        const FileSave run = BuildAndSaveFile(path, [&](txio::CTxioFileWriter& writer, TxioDocument* doc) {
            FillText(writer, doc, paragraphs, viaSpans);
        });
        if (run.hr != S_OK) {
            state.SkipWithError("save failed");
            break;
        }
        const double raw = RawWriteOf(path, rawPath, &fileBytes);
        if (raw < 0) {
            state.SkipWithError("raw write failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        openSeconds += run.openSeconds;
        saveSeconds += run.seconds;
        saveCalls += run.saveSeconds;
        rawSeconds += raw;
        faults += run.faults;
        peakRise = std::max(peakRise, run.after.peak - run.before.now);
        peakWhole = std::max(peakWhole, run.after.peak);
    }
    std::remove(path.c_str());
    std::remove(rawPath.c_str());
    const double text = static_cast<double>(paragraphs * kUnitsPerParagraph * 2);
    const double file = static_cast<double>(fileBytes);
    const double runs = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["open_ms"] = openSeconds / runs * 1e3;
    state.counters["build_ms"] = (saveSeconds - saveCalls - openSeconds) / runs * 1e3;
    state.counters["save_ms"] = saveCalls / runs * 1e3;
    state.counters["raw_ms"] = rawSeconds / runs * 1e3;
    state.counters["page_faults"] = faults / runs;
    state.counters["ratio"] = rawSeconds > 0 ? saveSeconds / rawSeconds : 0;
    state.counters["save_over_raw"] = rawSeconds > 0 ? saveCalls / rawSeconds : 0;
    state.counters["text_MiB"] = text / (1 << 20);
    state.counters["file_MiB"] = file / (1 << 20);
    state.counters["file_over_text"] = file / text;
    if (peakPerRun) {
        state.counters["peak_MiB"] = peakRise / (1 << 20);
        state.counters["peak_over_text"] = peakRise / text;
    }
    state.counters["rss_over_text"] = peakWhole / text;
    state.SetItemsProcessed(state.iterations() * paragraphs);
}

// The bytes of the file at path (0 when it cannot be read).
uint64_t FileBytes(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The seconds the cipher of an encrypted WordDocument takes over bytes bytes, in calls of 64 KiB.
double CipherSeconds(txio::CryptContext* crypt, uint64_t bytes) {
    std::unique_ptr<txio::crypt::WordSaveEncryption> encryption;
    if (txio::crypt::WordSaveEncryption::Make(crypt, nullptr, &encryption) != S_OK) return 0;
    txio::StreamCipher* cipher = encryption->Cipher(txio::SavedStream::kWordDocument);
    constexpr uint32_t kCall = 64 << 10;
    std::vector<uint8_t> block(kCall, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t at = 0; at < bytes; at += kCall) cipher->Encipher(at, block.data(), kCall);
    return Seconds(start);
}

// The same document saved clear and saved encrypted (RC4 of the cryptographic services, 128 bits), each
// into a new file, in turn within every iteration (the clear one first in every other iteration) so that
// both meet the same load. The time is that of the encrypted saves. Counters: clear_ms and encrypted_ms
// (build and save), ratio (encrypted over clear), and save_ratio (the Save calls alone). The floor is the
// cipher alone over as many bytes as the encrypted file holds (RC4 keyed anew for every 512-byte block,
// in calls of 64 KiB, as the save hands WordDocument to it): floor_ms, floor_ratio (the clear save plus
// the floor, over the clear save: what no encrypted save can beat) and over_floor (the encrypted save
// over the clear save plus the floor).
void BM_EncryptedSaveFile(benchmark::State& state) {
    const int64_t paragraphs = state.range(0);
    const std::string path = BenchPath("crypt.doc");
    txio::CryptContext* crypt = NewRc4Context();
    if (crypt == nullptr) {
        state.SkipWithError("no context");
        return;
    }
    const Fill fill = [&](txio::CTxioFileWriter& writer, TxioDocument* doc) {
        FillText(writer, doc, paragraphs, true);
    };
    double clear = 0, encrypted = 0, clearSave = 0, encryptedSave = 0, floor = 0;
    bool clearFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool encrypt = (k == 0) != clearFirst;
            const FileSave run = BuildAndSaveFile(path, fill, encrypt ? crypt : nullptr);
            if (run.hr != S_OK) state.SkipWithError("save failed");
            (encrypt ? encrypted : clear) += run.seconds;
            (encrypt ? encryptedSave : clearSave) += run.saveSeconds;
            if (encrypt) {
                state.SetIterationTime(run.seconds);
                floor += CipherSeconds(crypt, FileBytes(path));
            }
        }
        clearFirst = !clearFirst;
    }
    std::remove(path.c_str());
    ReleaseCryptContext(crypt);
    const double runs = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["clear_ms"] = clear / runs * 1e3;
    state.counters["encrypted_ms"] = encrypted / runs * 1e3;
    state.counters["ratio"] = clear > 0 ? encrypted / clear : 0;
    state.counters["save_ratio"] = clearSave > 0 ? encryptedSave / clearSave : 0;
    state.counters["floor_ms"] = floor / runs * 1e3;
    state.counters["floor_ratio"] = clear > 0 ? (clear + floor) / clear : 0;
    state.counters["over_floor"] = clear + floor > 0 ? encrypted / (clear + floor) : 0;
}

// The same document built and saved into the library's own compound file in memory (NewDocument) and
// into a new file, in turn within every iteration (the memory one first in every other iteration). The
// time is that of the memory saves. Counters: memory_ms and file_ms (build and save), and ratio (memory
// over file).
void BM_MemoryAgainstFileSave(benchmark::State& state) {
    const int64_t paragraphs = state.range(0);
    const std::string path = BenchPath("against.doc");
    double memory = 0, file = 0;
    bool memoryFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == memoryFirst) {
                const auto start = std::chrono::steady_clock::now();
                Built b = Build(paragraphs, nullptr);
                const HRESULT hr = b.writer->Save();
                const double seconds = Seconds(start);
                Finish(b);
                if (hr != S_OK) state.SkipWithError("memory save failed");
                memory += seconds;
                state.SetIterationTime(seconds);
            } else {
                const FileSave run = BuildAndSaveFile(path, [&](txio::CTxioFileWriter& writer, TxioDocument* doc) {
                    FillText(writer, doc, paragraphs, false);
                });
                if (run.hr != S_OK) state.SkipWithError("file save failed");
                file += run.seconds;
            }
        }
        memoryFirst = !memoryFirst;
    }
    std::remove(path.c_str());
    const double runs = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["memory_ms"] = memory / runs * 1e3;
    state.counters["file_ms"] = file / runs * 1e3;
    state.counters["ratio"] = file > 0 ? memory / file : 0;
}

// What bench/peak_memory reports, in bytes: the document's UTF-16 text, the process's resident size
// before the build and its resident peak.
struct PeakMemory {
    double text = 0, start = 0, peak = 0;
};

// Runs bench/peak_memory for the paragraphs, saving into path, and reads what it reports.
bool MeasurePeakMemory(int64_t paragraphs, const std::string& path, PeakMemory* out) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string probe = TXIO_PEAK_MEMORY_PROBE, kind = "text", count = std::to_string(paragraphs), target = path;
    char* argv[] = {probe.data(), kind.data(), count.data(), target.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(output.c_str(), "%lf %lf %lf", &out->text, &out->start, &out->peak) == 3;
}

// The peak resident size of a process that builds and saves the text document (host-made spans) into a
// file, held against the document's UTF-16 text. The build runs in a process of its own, bench/peak_memory,
// so that what earlier benchmarks left in this one does not count. Counters: peak_over_text (the process's
// whole peak), rise_over_text (the peak less the process's size before the build), peak_MiB, text_MiB.
void BM_PeakMemory(benchmark::State& state) {
    const int64_t paragraphs = state.range(0);
    const std::string path = BenchPath("peak.doc");
    PeakMemory last;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!MeasurePeakMemory(paragraphs, path, &last)) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(Seconds(start));
    }
    std::remove(path.c_str());
    state.counters["peak_over_text"] = last.text > 0 ? last.peak / last.text : 0;
    state.counters["rise_over_text"] = last.text > 0 ? (last.peak - last.start) / last.text : 0;
    state.counters["peak_MiB"] = last.peak / (1 << 20);
    state.counters["text_MiB"] = last.text / (1 << 20);
}

// The cipher of an encrypted save alone, over 12 MiB handed to it in calls of call_bytes (4096: the
// buffer of the table stream's writer; 64 KiB: the buffer of an encrypted WordDocument).
void BM_EncipherStream(benchmark::State& state) {
    txio::CryptContext* crypt = NewRc4Context();
    std::unique_ptr<txio::crypt::WordSaveEncryption> encryption;
    if (crypt == nullptr || txio::crypt::WordSaveEncryption::Make(crypt, nullptr, &encryption) != S_OK) {
        state.SkipWithError("no encryption");
        if (crypt != nullptr) ReleaseCryptContext(crypt);
        return;
    }
    txio::StreamCipher* cipher = encryption->Cipher(txio::SavedStream::kWordDocument);
    const uint32_t call = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> block(call, 'x');
    const uint64_t total = 12u << 20;
    for (auto _ : state)
        for (uint64_t at = 0; at < total; at += call) cipher->Encipher(at, block.data(), call);
    state.SetBytesProcessed(static_cast<int64_t>(total) * state.iterations());
    encryption.reset();
    ReleaseCryptContext(crypt);
}
BENCHMARK(BM_EncipherStream)
    ->ArgName("call_bytes")
    ->Arg(4096)
    ->Arg(64 << 10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PeakMemory)->ArgName("paragraphs")->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptedSaveFile)->ArgNames({"paragraphs"})->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAgainstFileSave)
    ->ArgNames({"paragraphs"})
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSaveFile)
    ->ArgNames({"paragraphs", "viaSpans"})
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->Args({20000, 1})  // the size bench/libreoffice_marginal.sh compares with LibreOffice
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSaveInMemoryDocfile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnly)
    ->ArgNames({"paragraphs", "memoryStorage"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
