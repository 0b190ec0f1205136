// The 616-byte document properties record (the Dop of the Word file). The settings code gives it its
// defaults and its setters; until then it is zero-filled.
#ifndef TXIO_MODEL_DOCUMENT_PROPERTIES_H
#define TXIO_MODEL_DOCUMENT_PROPERTIES_H

#include <cstdint>

namespace txio {

struct DocumentProperties {
    static constexpr unsigned kSize = 616;
    uint8_t bytes[kSize] = {};
};

}  // namespace txio

#endif
