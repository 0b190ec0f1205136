#include "model/sub_document_store.h"

namespace txio {

SubDocumentStore::~SubDocumentStore() {
    tableState.reset();
}

uint32_t SubDocumentStore::TrailingCommentReferences() const {
    uint32_t n = 0;
    for (uint32_t p = text.count(); p > 0 && text.At(p - 1) == kCommentReference; --p) ++n;
    return n;
}

void SubDocumentStore::SetMainParaProps(const PropertyBlock* block, uint32_t sectionEnd) {
    // The start of the current paragraph run: after a close the last position is the end of the text,
    // which would hide a section boundary that no paragraph run has started at yet.
    const uint32_t e = paragraphs.CurrentRunStart();
    uint32_t position;
    if (sectionEnd > e) {
        position = sectionEnd;
    } else {
        position = text.count() - TrailingCommentReferences();
    }
    paragraphs.Set(position, block);
}

void SubDocumentStore::TrimTrailingProps() {
    runs.TrimAt(text.count());
    paragraphs.TrimAt(text.count());
}

}  // namespace txio
