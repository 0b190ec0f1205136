// What styles, list levels and the read-only formats reach through the document facade: the model's
// style and list tables.
#ifndef TXIO_FACADES_FORMAT_CONTEXT_H
#define TXIO_FACADES_FORMAT_CONTEXT_H

#include "model/document_model.h"

namespace txio {

struct FormatContext {
    StyleTable* styles = nullptr;
    ListTable* lists = nullptr;
};

}  // namespace txio

#endif
