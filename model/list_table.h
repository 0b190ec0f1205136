// The lists, their levels and list overrides (model/lists/list_table.h).
#ifndef TXIO_MODEL_LIST_TABLE_H
#define TXIO_MODEL_LIST_TABLE_H

#include "model/lists/list_table.h"

#endif
