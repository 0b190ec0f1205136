// peak_memory KIND COUNT PATH: builds one of the documents of bench/bench_support.h into a new file at
// PATH, saves it and removes it, then prints three counts of bytes on one line: the document's UTF-16
// text, the resident size before the build, and the resident peak. KIND is text (COUNT paragraphs,
// host-made spans), encrypted (the same saved with RC4 of 128 bits) or table (COUNT rows of five cells).
// bench/save_bench runs it as a process of its own (BM_PeakMemory), so that no earlier benchmark's memory
// counts; alone it is one workload to profile without a benchmark's loop around it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_support.h"

using namespace txio::bench;

int main(int argc, char** argv) {
    const char* kind = argc == 4 ? argv[1] : "";
    const bool table = std::strcmp(kind, "table") == 0, encrypted = std::strcmp(kind, "encrypted") == 0;
    if (!table && !encrypted && std::strcmp(kind, "text") != 0) {
        std::fprintf(stderr, "usage: %s text|encrypted|table COUNT PATH\n", argv[0]);
        return 2;
    }
    const int64_t count = std::strtoll(argv[2], nullptr, 10);
    const std::string path = argv[3];
    txio::CryptContext* crypt = encrypted ? NewRc4Context() : nullptr;
    if (encrypted && crypt == nullptr) {
        std::fprintf(stderr, "no encryption context\n");
        return 1;
    }
    const FileSave run = BuildAndSaveFile(
        path,
        [&](txio::CTxioFileWriter& writer, TxioDocument* doc) {
            if (table)
                FillTable(doc, count, 5);
            else
                FillText(writer, doc, count, true);
        },
        crypt);
    std::remove(path.c_str());
    if (crypt != nullptr) ReleaseCryptContext(crypt);
    if (run.hr != S_OK) {
        std::fprintf(stderr, "save failed: 0x%08x\n", static_cast<unsigned>(run.hr));
        return 1;
    }
    const int64_t units = table ? TableTextUnits(count, 5) : count * kUnitsPerParagraph;
    std::printf("%.0f %.0f %.0f\n", static_cast<double>(units * 2), run.before.now, run.after.peak);
    return 0;
}
