// Writing and reading compound files of 1, 10 and 100 MB, in memory and on disk, against a plain copy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "txioapi/win/kernel.h"
#include "txioapi/win/storage.h"

namespace {

// Times memory copies, and compound files being written and read back, for payloads given in MiB.
// The writers and readers share one path: a lazily grown static pattern is cut into blocks for the
// main stream, and the readers pull that stream back and check its length. The plain copies take
// the same pattern and so give the baseline. The disk cases reuse one path per process, so they
// have to run one after another.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr size_t kBlock = 64 * 1024;

// The buffer only grows, so it may be longer than n; callers must go by their own n, not by
// size(). A later growth can move the bytes, so data pointers must not be kept across calls.
const std::vector<uint8_t>& Source(size_t n) {
    static std::vector<uint8_t> bytes;
    if (bytes.size() < n) {
        bytes.resize(n);
        // Since i * 131 alone repeats every 256 bytes, the shift adds one per 4096 bytes: byte 0
        // is 0, while byte 4096 is 0 + 1 = 1.
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    }
    return bytes;
}

// The process id keeps concurrent runs apart. Each char is widened as it stands, without decoding.
std::u16string TempPath() {
    const char* dir = getenv("TMPDIR");
    std::string p = std::string(dir != nullptr ? dir : "/tmp") + "/txio-bench-" + std::to_string(getpid()) + ".cfb";
    return std::u16string(p.begin(), p.end());
}

// The document: one stream of the given size written in 64 KiB pieces, plus a few small streams.
void Fill(IStorage* root, size_t n) {
    const auto& src = Source(n);
    IStream* s = nullptr;
    root->CreateStream(u"WordDocument", kCreate, 0, 0, &s);
    // The minimum cuts the last piece when n is no multiple of the block; 1 MiB is exactly 16 full
    // pieces.
    for (size_t at = 0; at < n; at += kBlock)
        s->Write(src.data() + at, static_cast<ULONG>(std::min(kBlock, n - at)), nullptr);
    s->Release();
    for (const char16_t* name : {u"0Table", u"Data", u"\x05SummaryInformation"}) {
        root->CreateStream(name, kCreate, 0, 0, &s);
        // Needs n of at least 3000. At this size, below the format's 4096-byte cutoff, a stream
        // belongs in the mini stream.
        s->Write(src.data(), 3000, nullptr);
        s->Release();
    }
}

void ReadBack(IStorage* root, size_t n) {
    static std::vector<uint8_t> buf(kBlock);
    IStream* s = nullptr;
    root->OpenStream(u"WordDocument", nullptr, kRead, 0, &s);
    size_t total = 0;
    ULONG got = 0;
    while (SUCCEEDED(s->Read(buf.data(), kBlock, &got)) && got > 0) total += got;
    s->Release();
    // A short read ends the run instead of reporting a flattering time. The length is checked, not
    // the contents.
    if (total != n) std::abort();
}

void BM_Memcpy(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0)) << 20;
    const auto& src = Source(n);
    for (auto _ : state) {
        auto* dst = static_cast<uint8_t*>(std::malloc(n));
        std::memcpy(dst, src.data(), n);
        benchmark::DoNotOptimize(dst);
        std::free(dst);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The target is filled before timing, so its pages are already present, whereas BM_Memcpy also
// times allocating and freeing its target.
void BM_MemcpyPrefaulted(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0)) << 20;
    const auto& src = Source(n);
    std::vector<uint8_t> dst(n, 1);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_WriteMemory(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0)) << 20;
    // Builds the pattern ahead of the loop, so that the first Fill is not charged for it.
    Source(n);
    for (auto _ : state) {
        ILockBytes* lb = nullptr;
        // TRUE ties the memory to the last release of lb, so each iteration starts from an empty
        // buffer and pays for its growth.
        CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
        IStorage* root = nullptr;
        StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root);
        Fill(root, n);
        root->Commit(STGC_DEFAULT);
        root->Release();
        lb->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_ReadMemory(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0)) << 20;
    ILockBytes* lb = nullptr;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
    IStorage* root = nullptr;
    StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root);
    Fill(root, n);
    // Released before the loop reopens the bytes; lb stays held because it owns them.
    root->Release();
    for (auto _ : state) {
        StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root);
        ReadBack(root, n);
        root->Release();
    }
    lb->Release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_WriteDisk(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0)) << 20;
    Source(n);
    auto path = TempPath();
    for (auto _ : state) {
        IStorage* root = nullptr;
        // STGM_CREATE replaces the file left by the previous iteration.
        StgCreateDocfile(path.c_str(), kCreate, 0, &root);
        Fill(root, n);
        root->Commit(STGC_DEFAULT);
        root->Release();
    }
    std::string p(path.begin(), path.end());
    unlink(p.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_ReadDisk(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0)) << 20;
    auto path = TempPath();
    IStorage* root = nullptr;
    StgCreateDocfile(path.c_str(), kCreate, 0, &root);
    Fill(root, n);
    root->Release();
    // Nothing empties the page cache after the write above, so these reads need not reach the
    // device.
    for (auto _ : state) {
        StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &root);
        ReadBack(root, n);
        root->Release();
    }
    std::string p(path.begin(), path.end());
    unlink(p.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

}  // namespace

BENCHMARK(BM_Memcpy)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPrefaulted)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMemory)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMemory)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDisk)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDisk)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
