// Floating shapes: a document of n paragraphs, each with one floating rectangle anchored in it, built and
// saved through the writer into an in-memory storage. The cost should grow linearly with n.
#include <benchmark/benchmark.h>

#include "tests/doc_reader/memory_storage.h"
#include "txioapi/dgio_interfaces.h"
#include "writer/file_writer.h"

namespace {

void BM_FloatingShapes(benchmark::State& state) {
    const int64_t shapes = state.range(0);
    static constexpr WCHAR kText[] = u"A paragraph with a floating rectangle.\r";
    constexpr UINT kUnits = sizeof kText / sizeof kText[0] - 1;
    for (auto _ : state) {
        auto* storage = new txio::testing::MemoryStorage;
        auto* writer = new txio::CTxioFileWriter;
        TxioDocument* doc = nullptr;
        writer->NewWordDocument(storage);
        writer->get_data(&doc);
        for (int64_t i = 0; i < shapes; ++i) {
            DgioShape* shape = nullptr;
            if (doc->AddShape(0, &shape) != S_OK) {
                state.SkipWithError("AddShape failed");
                break;
            }
            TxioShapeAnchor anchor{0, 0, 1440, 720, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3),
                                   TxioWrapType(0), 0};
            shape->put_ShapeType(DgioShapeType(1));
            shape->put_TxClientAnchor(&anchor);
            shape->Release();
            doc->AddText(kText, kUnits);
        }
        if (writer->Save() != S_OK) state.SkipWithError("save failed");
        state.PauseTiming();
        doc->Release();
        writer->Release();
        storage->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * shapes);
    state.SetComplexityN(shapes);
}

}  // namespace

BENCHMARK(BM_FloatingShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
