// The 616-byte document properties record (the Dop of the Word file, in its Word 2003 form). It is built
// with its defaults (InitDocumentProperties, model/settings/document_settings.cpp); the settings facades
// change it and the save writes it.
#ifndef TXIO_MODEL_DOCUMENT_PROPERTIES_H
#define TXIO_MODEL_DOCUMENT_PROPERTIES_H

#include <cstdint>

#include "platform/binary/record.h"

namespace txio {

struct DocumentProperties;
void InitDocumentProperties(DocumentProperties& dop);

// The fields are those of namespace dop (model/settings/document_settings.h).
struct DocumentProperties : FixedRecord<616> {
    DocumentProperties() { InitDocumentProperties(*this); }
};
static_assert(sizeof(DocumentProperties) == DocumentProperties::kSize, "the record is its byte image");

}  // namespace txio

#endif
