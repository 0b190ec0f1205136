// The drawing group of a document: one heap record that the model's drawingGroup slot holds from its
// first use until the document closes. It keeps the shape-id clusters, the drawings' counters and the
// picture store.
#ifndef TXIO_DRAWING_DRAWING_GROUP_H
#define TXIO_DRAWING_DRAWING_GROUP_H

#include <cstdint>
#include <vector>

#include "drawing/picture_store.h"

namespace txio {

class DocumentModel;

struct DrawingGroupRecord {
    explicit DrawingGroupRecord(DocumentModel* owner) : model(owner) {}

    struct Cluster {
        uint32_t drawingId;
        uint32_t idsUsed;
    };
    struct Drawing {
        uint32_t shapes;
        uint32_t lastShapeId;
    };
    std::vector<Cluster> clusters;  // one per 1024 shape ids, in the order they were opened
    std::vector<Drawing> drawings;  // entry d - 1 for drawing id d
    DocumentModel* model;
    BlipStoreData pictures;
};

// The document's drawing group and the main story drawing (with its background), each made on first use;
// the group's release, registered with the model, frees both story drawings with it.
DrawingGroupRecord& EnsureDrawingGroup(DocumentModel& model);

}  // namespace txio

#endif
