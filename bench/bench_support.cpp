/*
 * Builds the benchmarks' documents through the writer and measures them in seconds, page faults
 * and resident memory. BuildAndSaveFile opens a new file, hands the writer and its document to the
 * caller's fill, such as FillText or FillTable, saves, and takes its readings while both objects
 * are still held. RawWriteOf rereads that saved file to time a plain synced write of the same
 * bytes, so it has to run after the save and before the file is removed.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "model/grpprl_writer.h"

namespace txio::bench {

// Each step needs the one before it: the document comes from the writer once NewDocument has run,
// and the factory comes from the document.
Session::Session() {
    writer->NewDocument();
    writer->get_data(&doc);
    doc->get_Factory(&factory);
}

Session::~Session() {
    factory->Release();
    doc->Release();
    writer->Release();
}

void FillText(CTxioFileWriter& writer, TxioDocument* doc, int64_t paragraphs, bool viaSpans) {
    DocumentModel& model = writer.model();
    GrpprlWriter bold, plain;
    bold.AddSprm(0x0835, 1);  // sprmCFBold
    TxioSpanFormat* span = nullptr;
    if (viaSpans) {
        TxioFactory* factory = nullptr;
        doc->get_Factory(&factory);
        factory->get_SpanFormat(&span);
        factory->Release();
        span->put_Bold(1);
    }
    doc->NewNormalParagraph();
    std::u16string chunk(10, u'x');
    for (int64_t p = 0; p < paragraphs; ++p) {
        for (int k = 0; k < 6; ++k) {
            // The span pointer doubles as the switch between the two routes; on both, runs 1, 3
            // and 5 of a paragraph are the bold ones.
            if (span != nullptr) {
                if (k % 2)
                    doc->NewSpan(span);
                else
                    doc->NewNormalSpan();
            } else {
                model.ApplyRunProps(k % 2 ? &bold : &plain);
            }
            // The buffer is reused, so its last unit is set every time: the sixth chunk ends in
            // the paragraph mark, and the next paragraph's first chunk turns it back into an x.
            chunk.back() = k == 5 ? u'\r' : u'x';
            doc->AddText(chunk.data(), 10);
        }
    }
    if (span != nullptr) span->Release();
}

bool FillTable(TxioDocument* doc, int64_t rows, int cells) {
    TxioFactory* factory = nullptr;
    TxioRowFormat* row = nullptr;
    TxioCellFormat* cell = nullptr;
    // The chain stops at the first failure and leaves the later pointers null, hence the null
    // tests before the releases at the end.
    bool ok = SUCCEEDED(doc->get_Factory(&factory)) && SUCCEEDED(factory->get_RowFormat(&row)) &&
              SUCCEEDED(factory->get_CellFormat(&cell));
    if (ok) {
        row->put_PreferredCellWidthType(txioPreferredWidthTwips);
        // Shares 8640 twips (six inches) among the cells and drops the remainder: five cells get
        // 1728 each. cells must not be zero.
        cell->put_PreferredWidth(8640 / cells);
        constexpr UINT kUnits = sizeof kCellText / sizeof kCellText[0] - 1;
        doc->NewNormalParagraph();
        ok = SUCCEEDED(doc->StartTable(nullptr, 0));
        for (int64_t r = 0; r < rows && ok; ++r) {
            ok = SUCCEEDED(doc->NewRow(row));
            for (int c = 0; c < cells && ok; ++c) {
                ok = SUCCEEDED(doc->NewCell(cell)) && SUCCEEDED(doc->NewNormalParagraph()) &&
                     SUCCEEDED(doc->AddText(kCellText, kUnits));
            }
        }
        ok = ok && SUCCEEDED(doc->EndTable());
        doc->NewNormalParagraph();
        doc->AddText(u"\r", 1);
    }
    if (row != nullptr) row->Release();
    if (cell != nullptr) cell->Release();
    if (factory != nullptr) factory->Release();
    return ok;
}

int64_t TableTextUnits(int64_t rows, int cells) {
    // The 25 units of kCellText already include the closing \r, which is counted as the cell mark.
    // Two rows of five cells give 2 * (5 * 25 + 1) + 1 = 253, the last 1 being the paragraph
    // behind the table.
    constexpr int64_t kUnits = sizeof kCellText / sizeof kCellText[0] - 1;
    // Each cell's paragraph ends in a cell mark, and each row in a mark of its own.
    return rows * (cells * kUnits + 1) + 1;
}

std::string BenchDir() {
    const char* dir = std::getenv("TXIO_BENCH_DIR");
    // A variable set to an empty string counts as unset.
    return dir != nullptr && *dir != 0 ? dir : ".";
}

std::string BenchPath(const std::string& name) {
    return BenchDir() + "/txio-bench-" + std::to_string(getpid()) + "-" + name;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

Resident ReadResident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel reports kB, so a VmRSS of 2048 becomes 2097152 bytes; a field whose line is not
    // found stays 0.
    while (std::getline(status, line)) {
        double kb = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %lf", &kb) == 1) r.now = kb * 1024.0;
        if (std::sscanf(line.c_str(), "VmHWM: %lf", &kb) == 1) r.peak = kb * 1024.0;
    }
    return r;
}

bool ResetResidentPeak() {
    int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, "5", 1) == 1;
    close(fd);
    return ok;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

FileSave BuildAndSaveFile(const std::string& path, const Fill& fill, CryptContext* crypt) {
    FileSave r;
    std::remove(path.c_str());
    malloc_trim(0);  // hands the last run's memory back, so that this one's rise starts from the base
    const std::u16string wide(path.begin(), path.end());
    // Read before the peak is reset and the clock starts, so that this preparation is not charged
    // to the run.
    r.before = ReadResident();
    ResetResidentPeak();
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    auto* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    const DWORD mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    r.hr = crypt != nullptr ? writer->NewWordDocfileEncrypted(wide.c_str(), mode, crypt)
                            : writer->NewWordDocfile(wide.c_str(), mode);
    r.openSeconds = Seconds(start);
    // hr keeps the first failure and the later steps are skipped, leaving saveSeconds at 0. fill
    // returns nothing, so hr speaks only for the open, get_data and Save.
    if (r.hr == S_OK) r.hr = writer->get_data(&doc);
    if (r.hr == S_OK) {
        fill(*writer, doc);
        const auto saveStart = std::chrono::steady_clock::now();
        r.hr = writer->Save();
        r.saveSeconds = Seconds(saveStart);
    }
    r.seconds = Seconds(start);
    r.faults = static_cast<double>(MinorFaults() - faultsBefore);
    // Taken before the releases, so the size still includes the document, and after the time and
    // faults, so that reading /proc adds to neither.
    r.after = ReadResident();
    if (doc != nullptr) doc->Release();
    writer->Release();
    return r;
}

namespace {

bool ReadBytes(const std::string& path, std::vector<char>* bytes) {
    // Opening at the end makes tellg the file's size; a failed tellg gives -1, which the max turns
    // into 0 before the cast.
    std::ifstream saved(path, std::ios::binary | std::ios::ate);
    if (!saved) return false;
    bytes->resize(static_cast<size_t>(std::max<std::streamoff>(saved.tellg(), 0)));
    saved.seekg(0);
    return static_cast<bool>(saved.read(bytes->data(), static_cast<std::streamsize>(bytes->size())));
}

// Writes bytes into a new file at path and syncs its data.
bool RawWrite(const std::string& path, const std::vector<char>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    // write may accept only part of the bytes, so each pass continues from done; an error or a
    // zero return leaves done short, which fails the check below.
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && fdatasync(fd) == 0;
    // close stands first so that the descriptor is closed even when the write or the sync failed.
    return close(fd) == 0 && ok;
}

}  // namespace

// The read and the removal of an old raw file stay outside the clock, which covers open, write,
// sync and close.
double RawWriteOf(const std::string& path, const std::string& rawPath, uint64_t* bytes) {
    std::vector<char> content;
    if (!ReadBytes(path, &content)) return -1;
    *bytes = content.size();
    std::remove(rawPath.c_str());
    const auto start = std::chrono::steady_clock::now();
    if (!RawWrite(rawPath, content)) return -1;
    return Seconds(start);
}

// The caller owns the context and gives it back with ReleaseCryptContext; one that fails to
// initialise is released here.
CryptContext* NewRc4Context() {
    CryptContext* crypt = AllocateCryptContext();
    if (crypt != nullptr &&
        InitCryptoApiContext(crypt, kFileWord, u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL,
                             u"bench-password", CALG_SHA1, CALG_RC4, 128, nullptr, 0, kFlagsPropertiesClear) == S_OK)
        return crypt;
    if (crypt != nullptr) ReleaseCryptContext(crypt);
    return nullptr;
}

}  // namespace txio::bench
