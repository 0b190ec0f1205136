// Tables built through the document's interfaces and saved: rows of five cells with a line of text each,
// saved through the writer object into the library's own in-memory compound file, and into files against
// a plain write of the same bytes. The cost is meant to grow linearly with the rows (each row end writes
// only its own row's properties).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "writer/file_writer.h"

namespace {

using namespace txio::bench;

constexpr int kCells = 5;

void BM_TableBuildAndSave(benchmark::State& state) {
    for (auto _ : state) {
        auto* writer = new txio::CTxioFileWriter;
        TxioDocument* doc = nullptr;
        writer->NewDocument();
        writer->get_data(&doc);
        FillTable(doc, state.range(0), kCells);
        if (writer->Save() != S_OK) state.SkipWithError("save failed");
        state.PauseTiming();
        doc->Release();
        writer->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A table of n rows and one of 10 n rows, each built and saved into a new file and its bytes then written
// by the plain write and fdatasync, in turn within every iteration (the smaller first in every other
// one). The time is that of the larger table. Counters: ratio and ratio_10n (build and save over the
// plain write, at n and 10 n rows), growth (the build and save of 10 n rows over that of n), ms and
// ms_10n (build and save), save_ms and save_ms_10n (the Save call), raw_ms and raw_ms_10n, file_MiB_10n
// and file_over_text (at 10 n).
void BM_TableFile(benchmark::State& state) {
    const int64_t rows = state.range(0);
    const std::string path = BenchPath("table.doc");
    const std::string rawPath = path + ".raw";
    double save[2] = {}, saveCall[2] = {}, raw[2] = {};
    uint64_t bytes[2] = {};
    bool smallFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int big = (k == 0) != smallFirst ? 1 : 0;
            const int64_t n = big ? 10 * rows : rows;
            const FileSave run = BuildAndSaveFile(path, [&](txio::CTxioFileWriter&, TxioDocument* doc) {
                if (!FillTable(doc, n, kCells)) state.SkipWithError("the table was refused");
            });
            const double written = run.hr == S_OK ? RawWriteOf(path, rawPath, &bytes[big]) : -1;
            if (written < 0) {
                state.SkipWithError(run.hr != S_OK ? "save failed" : "raw write failed");
                break;
            }
            save[big] += run.seconds;
            saveCall[big] += run.saveSeconds;
            raw[big] += written;
            if (big) state.SetIterationTime(run.seconds);
        }
        smallFirst = !smallFirst;
    }
    std::remove(path.c_str());
    std::remove(rawPath.c_str());
    const double runs = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    const double text = static_cast<double>(TableTextUnits(10 * rows, kCells) * 2);
    state.counters["ratio"] = raw[0] > 0 ? save[0] / raw[0] : 0;
    state.counters["ratio_10n"] = raw[1] > 0 ? save[1] / raw[1] : 0;
    state.counters["growth"] = save[0] > 0 ? save[1] / save[0] : 0;
    state.counters["ms"] = save[0] / runs * 1e3;
    state.counters["ms_10n"] = save[1] / runs * 1e3;
    state.counters["save_ms"] = saveCall[0] / runs * 1e3;
    state.counters["save_ms_10n"] = saveCall[1] / runs * 1e3;
    state.counters["raw_ms"] = raw[0] / runs * 1e3;
    state.counters["raw_ms_10n"] = raw[1] / runs * 1e3;
    state.counters["file_MiB_10n"] = static_cast<double>(bytes[1]) / (1 << 20);
    state.counters["file_over_text"] = static_cast<double>(bytes[1]) / text;
}

}  // namespace

BENCHMARK(BM_TableBuildAndSave)->ArgName("rows")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFile)->ArgName("rows")->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
