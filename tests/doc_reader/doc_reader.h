// A small reader of saved Word binary documents for tests: the FIB, the piece table, the text of each
// story and the character and paragraph runs of the formatted disk pages. It checks the structure as it
// goes (every fc/lcb pair inside the table stream, bin tables and pages consistent, runs contiguous) and
// throws DocFormatError on the first inconsistency.
#ifndef TXIO_TESTS_DOC_READER_DOC_READER_H
#define TXIO_TESTS_DOC_READER_DOC_READER_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace txio::testing {

struct DocFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DocStreams {
    std::vector<uint8_t> wordDocument;
    std::vector<uint8_t> table;  // the table stream the FIB names
    std::vector<uint8_t> data;
};

struct FibPair {
    uint32_t fc = 0;
    uint32_t lcb = 0;
};

struct ParsedFib {
    uint16_t wIdent = 0;
    uint16_t nFib = 0;
    uint16_t flags = 0;  // the word at 0x0A
    bool whichTableStream = false;
    uint8_t byte13 = 0;
    uint32_t lKey = 0;
    uint32_t fcMin = 0;
    uint32_t fcMac = 0;
    uint32_t cbMac = 0;
    uint16_t csw = 0;
    uint16_t cslw = 0;
    uint32_t ccp[8] = {};
    uint16_t cbRgFcLcb = 0;
    std::vector<FibPair> pairs;  // cbRgFcLcb pairs
    uint16_t cswNew = 0;
    uint16_t nFibNew = 0;
};

struct Piece {
    uint32_t cpStart = 0;
    uint32_t cpEnd = 0;
    uint32_t fc = 0;  // byte offset of the piece's text in WordDocument
    bool compressed = false;
};

// One run of a formatted disk page: [fcStart, fcEnd) in WordDocument and its property list (for
// paragraphs the style index first; a list moved into Data is given resolved, with hugeInData set).
struct FkpRun {
    uint32_t fcStart = 0;
    uint32_t fcEnd = 0;
    std::vector<uint8_t> props;
    bool hugeInData = false;
};

struct ParsedDoc {
    ParsedFib fib;
    std::vector<Piece> pieces;
    std::u16string text;      // all stories, in CP order
    std::u16string story[8];  // the text of each story, by ccp
    std::vector<uint32_t> chpxPages, papxPages;
    std::vector<FkpRun> chpx, papx;
};

// The table stream is chosen by the FIB flag; pass both when the test has them (0Table, 1Table).
ParsedDoc ParseDoc(const DocStreams& streams);
ParsedFib ParseFib(const std::vector<uint8_t>& wordDocument);

// Character position of a byte offset inside the one-piece text.
inline uint32_t CpOfFc(const ParsedDoc& d, uint32_t fc) { return (fc - d.pieces.at(0).fc) / 2; }

}  // namespace txio::testing

#endif
