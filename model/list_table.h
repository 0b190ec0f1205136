// The lists, their levels and list overrides.
// The model owns one; the code of its own area fills in the fields and operations.
#ifndef TXIO_MODEL_LIST_TABLE_H
#define TXIO_MODEL_LIST_TABLE_H

namespace txio {

struct ListTable {};

}  // namespace txio

#endif
