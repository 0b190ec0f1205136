#include "drawing/blip_writer.h"

#include "model/pending.h"

namespace txio {

uint32_t WriteBlip(BufferedStreamWriter& stream, const BlipRecord& blip) {
    (void)stream;
    (void)blip;
    TXIO_PENDING_STEP();
    return 0;
}

}  // namespace txio
