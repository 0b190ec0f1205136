// What the benchmarks share: the documents they build (paragraphs of text in character runs, tables of
// rows and cells), a writer over the library's own in-memory compound file, and the file workloads that
// hold a build and save into a new file against a plain write and sync of the same bytes.
#ifndef TXIO_BENCH_BENCH_SUPPORT_H
#define TXIO_BENCH_BENCH_SUPPORT_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "writer/file_writer.h"

namespace txio::bench {

// A writer with a new in-memory document, its document and its factory; released in reverse.
struct Session {
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;

    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    void Text(const std::u16string& text) const { doc->AddText(text.data(), static_cast<UINT>(text.size())); }
};

// The text document: paragraphs of 60 UTF-16 units, the paragraph mark included, in six runs of ten
// characters, plain and bold in turn. With viaSpans the runs come as a host makes them (NewSpan with a span
// format from the factory, NewNormalSpan); otherwise their properties go straight to the model, to tell
// the builder's own cost from the facade's.
constexpr int64_t kUnitsPerParagraph = 60;
void FillText(CTxioFileWriter& writer, TxioDocument* doc, int64_t paragraphs, bool viaSpans);

// A table of rows of cells (twips widths), each cell one paragraph of kCellText, and an empty paragraph
// behind the table.
constexpr char16_t kCellText[] = u"Cell text of a table row\r";
bool FillTable(TxioDocument* doc, int64_t rows, int cells);
// The table's text in UTF-16 units: the cells' paragraphs, their cell marks and the row ends.
int64_t TableTextUnits(int64_t rows, int cells);

// The directory the file benchmarks write into: $TXIO_BENCH_DIR, or the working directory (a disk, where
// /tmp may be memory).
std::string BenchDir();
// A path in BenchDir for this process: txio-bench-<pid>-<name>.
std::string BenchPath(const std::string& name);

double Seconds(std::chrono::steady_clock::time_point from);

// The resident size now and at its peak since the last reset, in bytes (from /proc/self/status).
struct Resident {
    double now = 0, peak = 0;
};
Resident ReadResident();
// Starts a new peak of the resident size at the current size (Linux: clear_refs 5); false where the kernel
// does not offer it, and the peak is then the process's.
bool ResetResidentPeak();
// The page faults of the process so far that the kernel served without reading a file: memory touched for
// the first time.
long MinorFaults();

// One document built into a new file through fill and saved. The file of an earlier run is removed and the
// memory it freed is handed back before the clock starts: replacing a file of many megabytes costs the file
// system the freeing of its blocks, which is no part of the save.
struct FileSave {
    HRESULT hr = E_FAIL;
    double seconds = 0;      // open, build and save
    double openSeconds = 0;  // creating the file
    double saveSeconds = 0;  // the Save call
    double faults = 0;       // minor page faults of the timed part
    Resident before;         // the resident size before the open
    Resident after;          // after the save, with the peak since the open
};
using Fill = std::function<void(CTxioFileWriter& writer, TxioDocument* doc)>;
FileSave BuildAndSaveFile(const std::string& path, const Fill& fill, CryptContext* crypt = nullptr);

// Reads the saved file at path and writes its bytes into a new file at rawPath with write and fdatasync:
// what the disk alone costs for the same output. The seconds of the write (negative when any step fails);
// *bytes gets the file's size.
double RawWriteOf(const std::string& path, const std::string& rawPath, uint64_t* bytes);

// The context of the encrypted saves: RC4 of the cryptographic services' enhanced provider, 128 bits, the
// properties clear. Null when it cannot be made.
CryptContext* NewRc4Context();

}  // namespace txio::bench

#endif
