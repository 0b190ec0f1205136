// A table of documents built through the public interfaces only, whose saved streams the golden test
// holds byte for byte. Each builder gets the document of a writer opened on a fresh target and returns
// the first failure of its calls.
#ifndef TXIO_TESTS_GOLDEN_GOLDEN_DOCUMENTS_H
#define TXIO_TESTS_GOLDEN_GOLDEN_DOCUMENTS_H

#include <txioapi/txioapi.h>

#include <ostream>

namespace txio::golden {

struct GoldenDocument {
    const char* name;
    HRESULT (*build)(TxioDocument* doc, TxioFactory* factory);
};

inline void PrintTo(const GoldenDocument& d, std::ostream* os) { *os << d.name; }

extern const GoldenDocument kGoldenDocuments[];
extern const size_t kGoldenDocumentCount;

}  // namespace txio::golden

#endif
