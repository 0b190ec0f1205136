#include "model/sub_document_store.h"

namespace txio {

SubDocumentStore::~SubDocumentStore() { tableState.reset(); }

uint32_t SubDocumentStore::TrailingCommentReferences() const {
    uint32_t n = 0;
    for (uint32_t p = text.count(); p > 0 && text.At(p - 1) == kCommentReference; --p) ++n;
    return n;
}

void SubDocumentStore::SetMainParaProps(const PropertyBlock* block, uint32_t sectionStart) {
    paragraphs.Set(ParagraphStart(text.count() - TrailingCommentReferences(), sectionStart), block);
}

uint32_t SubDocumentStore::ParagraphStartBehind(uint32_t end, uint32_t floor) {
    uint32_t stop = floor;
    uint32_t start = floor;
    if (scannedTo_ > floor && scannedTo_ <= end) {
        stop = scannedTo_;
        start = scannedFrom_ > floor ? scannedFrom_ : floor;
    }
    for (uint32_t p = end; p > stop; --p)
        if (EndsParagraph(text.At(p - 1))) {
            start = p;
            break;
        }
    scannedFrom_ = start;
    scannedTo_ = end;
    return start;
}

void SubDocumentStore::TrimTrailingProps() {
    runs.TrimAt(text.count());
    paragraphs.TrimAt(text.count());
}

}  // namespace txio
