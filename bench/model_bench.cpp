// The costs the document model is built around: arena records, story text appends, property runs.
#include <benchmark/benchmark.h>

#include "model/document_model.h"

namespace {

// The arena is made and destroyed inside the loop, so its setup and teardown are timed along with
// the 10000 records of 24 bytes.
void BM_ArenaSmallRecords(benchmark::State& state) {
    for (auto _ : state) {
        txio::DocumentArena arena;
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(arena.Allocate(24));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ArenaSmallRecords);

// Items are UTF-16 units: 1000 appends of 80 make 80000 per iteration.
void BM_StoryAppendUnits(benchmark::State& state) {
    const std::u16string line(80, u'x');
    for (auto _ : state) {
        txio::StoryTextBuffer text;
        for (int i = 0; i < 1000; ++i) text.AppendUnits(line.data(), static_cast<uint32_t>(line.size()));
        benchmark::DoNotOptimize(text.count());
    }
    state.SetItemsProcessed(state.iterations() * 80000);
}
BENCHMARK(BM_StoryAppendUnits);

// Each item is one paragraph of ten units, a bold "word " and a plain "text\r". The bold
// properties are built once outside the loop, while creating, closing and destroying the model are
// timed.
void BM_RunsAndText(benchmark::State& state) {
    txio::GrpprlWriter bold;
    bold.AddSprm(0x0835, 1);
    for (auto _ : state) {
        txio::DocumentModel model;
        model.ResetSaveState();
        for (int i = 0; i < 1000; ++i) {
            model.ApplyRunProps(&bold);
            model.AddText(u"word ", 5);
            // Ends the bold run, so that the second half of the paragraph starts a new one.
            model.ResetRunProps();
            model.AddText(u"text\r", 5);
            model.ApplyParaProps(&txio::kNormalParagraphBlock);
        }
        model.CloseDocument();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RunsAndText);

}  // namespace

BENCHMARK_MAIN();
