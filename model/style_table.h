// The style sheet's records, with the Normal style added at construction (model/styles/).
#ifndef TXIO_MODEL_STYLE_TABLE_H
#define TXIO_MODEL_STYLE_TABLE_H

#include "model/styles/style_table.h"

#endif
