// The font table (names, families, pitches); the font code seeds the two default fonts.
// The model owns one; the code of its own area fills in the fields and operations.
#ifndef TXIO_MODEL_FONT_TABLE_H
#define TXIO_MODEL_FONT_TABLE_H

namespace txio {

struct FontTable {};

}  // namespace txio

#endif
