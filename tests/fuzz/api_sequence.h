// Runs a sequence of calls, decoded from bytes, through the library's public interfaces only: the writer
// and its document builder, the format objects of the factory with every setter, the style sheet and its
// styles, the fonts, the lists with their levels and overrides, the settings; hostile values, special
// characters and calls out of order included. The document is saved into a compound file in memory,
// which the structural checker then judges.
//
// The byte decoding is the fuzz targets' contract: every input decodes to some sequence (missing bytes
// read as 0), so any file is a valid test case.
#ifndef TXIO_TESTS_FUZZ_API_SEQUENCE_H
#define TXIO_TESTS_FUZZ_API_SEQUENCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/doc_check/doc_check.h"

namespace txio::apifuzz {

// A compound file in memory, the target of a save: its root storage, and the file's bytes once the
// writer has committed it.
class MemoryTarget {
public:
    MemoryTarget();
    ~MemoryTarget();
    MemoryTarget(const MemoryTarget&) = delete;
    MemoryTarget& operator=(const MemoryTarget&) = delete;
    IStorage* root() const { return root_; }
    std::vector<uint8_t> Bytes() const;

private:
    ILockBytes* bytes_ = nullptr;
    IStorage* root_ = nullptr;
};

struct SequenceOptions {
    // Record every call and its result in SequenceResult::log (slower; for replays and reports).
    bool log = false;
    // Leave out the calls on objects of the style sheet and the lists after Save (they once read the
    // records Save freed); by default the sequences make them.
    bool avoidKnownMemoryFaults = false;
    // Upper bound on the calls of one sequence, repetitions included.
    size_t maxCalls = 60000;
};

struct SequenceResult {
    HRESULT saveResult = S_OK;  // the first Save
    bool saved = false;         // it answered S_OK and left a file to check
    std::vector<doccheck::Finding> findings;
    std::vector<uint8_t> file;  // the saved compound file
    std::vector<std::string> log;
    size_t calls = 0;
};

SequenceResult RunSequence(const uint8_t* data, size_t size, const SequenceOptions& options = {});

// The rules whose findings are known and open: each has a case in findings_test.cpp that reproduces it
// and skips while it does. The fuzz targets pass over these until the rule is taken off this list; any
// other finding fails.
bool IsOpenFinding(const std::string& rule);
std::vector<doccheck::Finding> NewFindings(const std::vector<doccheck::Finding>& findings);

}  // namespace txio::apifuzz

#endif
