// The comments of a document: their records and the state of the comment being written. The comment
// code adds the record sequences and fills them.
#ifndef TXIO_MODEL_ANNOTATION_TABLE_H
#define TXIO_MODEL_ANNOTATION_TABLE_H

#include <cstdint>

namespace txio {

class DocumentModel;
struct UserTable;

struct AnnotationTable {
    DocumentModel* model = nullptr;   // set at each open
    UserTable* users = nullptr;       // the comment authors, set at each open
    uint32_t textEnd = 0;             // end of the comment text in the comment story
    uint32_t open = 0;                // a comment is being written

    // Records the end of the comment text when the comment story exists.
    void MarkTextEnd();
};

}  // namespace txio

#endif
