// Floating shapes: a document of n paragraphs, each with one floating rectangle anchored in it; inline
// pictures: a document of n paragraphs, each with one inline picture of 1 MB. Each is built and saved
// through the writer into an in-memory storage; the cost should grow linearly with n.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tests/doc_reader/memory_storage.h"
#include "txioapi/dgio_interfaces.h"
#include "writer/file_writer.h"

namespace {

// A new document of the writer over an in-memory storage; the release is left out of the timing.
struct BenchDocument {
    txio::testing::MemoryStorage* storage = new txio::testing::MemoryStorage;
    txio::CTxioFileWriter* writer = new txio::CTxioFileWriter;
    TxioDocument* doc = nullptr;
    benchmark::State& state;

    explicit BenchDocument(benchmark::State& s) : state(s) {
        writer->NewWordDocument(storage);
        writer->get_data(&doc);
    }
    void Save() {
        if (writer->Save() != S_OK) state.SkipWithError("save failed");
    }
    ~BenchDocument() {
        state.PauseTiming();
        doc->Release();
        writer->Release();
        storage->Release();
        state.ResumeTiming();
    }
};

void BM_FloatingShapes(benchmark::State& state) {
    const int64_t shapes = state.range(0);
    static constexpr WCHAR kText[] = u"A paragraph with a floating rectangle.\r";
    constexpr UINT kUnits = sizeof kText / sizeof kText[0] - 1;
    for (auto _ : state) {
        BenchDocument bench(state);
        TxioDocument* doc = bench.doc;
        for (int64_t i = 0; i < shapes; ++i) {
            DgioShape* shape = nullptr;
            if (doc->AddShape(0, &shape) != S_OK) {
                state.SkipWithError("AddShape failed");
                break;
            }
            TxioShapeAnchor anchor{0, 0, 1440, 720, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3), TxioWrapType(0),
                                   0};
            shape->put_ShapeType(DgioShapeType(1));
            shape->put_TxClientAnchor(&anchor);
            shape->Release();
            doc->AddText(kText, kUnits);
        }
        bench.Save();
    }
    state.SetItemsProcessed(state.iterations() * shapes);
    state.SetComplexityN(shapes);
}

void BM_InlinePictures(benchmark::State& state) {
    const int64_t pictures = state.range(0);
    static constexpr WCHAR kText[] = u"A paragraph with a picture of one megabyte.\r";
    constexpr UINT kUnits = sizeof kText / sizeof kText[0] - 1;
    // Bytes that do not repeat: a picture's bytes are copied and written, never decoded.
    std::vector<uint8_t> bytes(1 << 20);
    uint32_t x = 0x12345678;
    for (uint8_t& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    for (auto _ : state) {
        BenchDocument bench(state);
        TxioDocument* doc = bench.doc;
        DgioBlipStore* store = nullptr;
        DgioFactory* factory = nullptr;
        doc->get_BlipStore(&store);
        doc->get_DgioFactory(&factory);
        for (int64_t i = 0; i < pictures; ++i) {
            DgioBlip* blip = nullptr;
            DgioShapeFormat* format = nullptr;
            DgioShape* shape = nullptr;
            if (store->NewBlipFromBuffer(&blip, bytes.data(), UINT(bytes.size()), dgblipPNG) != S_OK ||
                factory->get_ShapeFormat(&format) != S_OK || doc->AddInlinePicture(1440, 1440, &shape) != S_OK) {
                state.SkipWithError("making the picture failed");
                break;
            }
            format->put_pib(blip);
            shape->put_format(format);
            shape->Release();
            format->Release();
            blip->Release();
            doc->AddText(kText, kUnits);
        }
        store->Release();
        factory->Release();
        bench.Save();
    }
    state.SetItemsProcessed(state.iterations() * pictures);
    state.SetBytesProcessed(state.iterations() * pictures * int64_t(bytes.size()));
    state.SetComplexityN(pictures);
}

}  // namespace

BENCHMARK(BM_InlinePictures)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FloatingShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
