// The BLIP record of one picture of the picture store, as the picture store container and the Data
// stream hold it.
#ifndef TXIO_DRAWING_BLIP_WRITER_H
#define TXIO_DRAWING_BLIP_WRITER_H

#include <cstdint>

#include "drawing/picture_record.h"

namespace txio {

class BufferedStreamWriter;

// Writes the picture's BLIP record to the stream; returns the bytes written.
uint32_t WriteBlip(BufferedStreamWriter& stream, const BlipRecord& blip);

}  // namespace txio

#endif
