// A structural checker of saved Word 97-2003 binary documents. It opens the compound file, reads the
// File Information Block and walks every structure the library writes: the piece table, the character
// and paragraph pages with their bin tables and property lists, the style sheet, the font table, the list
// tables, the section table with its section properties, the associated strings and the document
// properties. Each rule that a structure breaks gives one finding; a well-formed file gives none.
//
// The checker never throws on bad bytes and reads nothing outside the streams, so that it can judge any
// file (the fuzz targets feed it whatever the library saved).
#ifndef TXIO_TESTS_DOC_CHECK_DOC_CHECK_H
#define TXIO_TESTS_DOC_CHECK_DOC_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "txioapi/win/storage.h"

namespace txio::doccheck {

// One broken rule. `rule` is a stable identifier of the rule ("stsh.name-unterminated"), by which the
// findings of many files are grouped; `detail` says where and with which values.
struct Finding {
    std::string rule;
    std::string detail;
};

// The streams of a saved document; a stream that is absent is empty with its flag false.
struct DocStreams {
    std::vector<uint8_t> wordDocument;
    std::vector<uint8_t> table0;  // "0Table"
    std::vector<uint8_t> table1;  // "1Table"
    std::vector<uint8_t> data;
    bool hasWordDocument = false;
    bool hasTable0 = false;
    bool hasTable1 = false;
    bool hasData = false;
};

std::vector<Finding> CheckStreams(const DocStreams& streams);
// Reads the streams of a root storage, then checks them.
std::vector<Finding> CheckStorage(IStorage* root);
// Opens a compound file held in memory through the platform's storage, then checks it; a file that does
// not open is one finding ("cfb.open").
std::vector<Finding> CheckCompoundFile(const uint8_t* bytes, size_t size);

// The streams of a root storage (absent streams stay empty).
DocStreams ReadDocStreams(IStorage* root);

// One line per finding, for failure messages.
std::string Describe(const std::vector<Finding>& findings);

}  // namespace txio::doccheck

#endif
