// peak_memory PARAGRAPHS PATH: builds the text document of bench/bench_support.h (PARAGRAPHS paragraphs,
// host-made spans) into a new file at PATH, saves it and removes it, then prints three counts of bytes on
// one line: the document's UTF-16 text, the resident size before the build, and the resident peak.
// bench/save_bench runs it as a process of its own (BM_PeakMemory), so that no earlier benchmark's memory
// counts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PARAGRAPHS PATH\n", argv[0]);
        return 2;
    }
    const int64_t paragraphs = std::strtoll(argv[1], nullptr, 10);
    const std::string path = argv[2];
    const txio::bench::FileSave run = txio::bench::BuildAndSaveFile(
        path, [&](txio::CTxioFileWriter& writer, TxioDocument* doc) {
            txio::bench::FillText(writer, doc, paragraphs, true);
        });
    std::remove(path.c_str());
    if (run.hr != S_OK) {
        std::fprintf(stderr, "save failed: 0x%08x\n", static_cast<unsigned>(run.hr));
        return 1;
    }
    const double text = static_cast<double>(paragraphs * txio::bench::kUnitsPerParagraph * 2);
    std::printf("%.0f %.0f %.0f\n", text, run.before.now, run.after.peak);
    return 0;
}
