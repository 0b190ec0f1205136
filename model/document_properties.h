// The 616-byte document properties record (the Dop of the Word file, in its Word 2003 form). It is built
// with its defaults (InitDocumentProperties, model/lists/document_settings.cpp); the settings facades
// change it and the save writes it.
#ifndef TXIO_MODEL_DOCUMENT_PROPERTIES_H
#define TXIO_MODEL_DOCUMENT_PROPERTIES_H

#include <cstdint>

namespace txio {

struct DocumentProperties;
void InitDocumentProperties(DocumentProperties& dop);

struct DocumentProperties {
    static constexpr unsigned kSize = 616;
    uint8_t bytes[kSize] = {};

    DocumentProperties() { InitDocumentProperties(*this); }
};

}  // namespace txio

#endif
