// The font table, seeded with the two default fonts (model/styles/).
#ifndef TXIO_MODEL_FONT_TABLE_H
#define TXIO_MODEL_FONT_TABLE_H

#include "model/styles/font_table.h"

#endif
