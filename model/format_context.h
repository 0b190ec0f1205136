// What styles, list levels and the read-only formats reach through the document facade: the model's
// style and list tables and its picture-bullet store. The store is read through the model's slot each
// time, because an open replaces it after the facade was built.
#ifndef TXIO_MODEL_FORMAT_CONTEXT_H
#define TXIO_MODEL_FORMAT_CONTEXT_H

#include "model/document_model.h"

namespace txio {

struct FormatContext {
    StyleTable* styles = nullptr;
    ListTable* lists = nullptr;
    PictureBulletStore* const* pictureBullets = nullptr;  // the model's slot

    PictureBulletStore* PictureBullets() const { return pictureBullets == nullptr ? nullptr : *pictureBullets; }
};

}  // namespace txio

#endif
