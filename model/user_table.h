// A table of users (comment authors, revision authors, users allowed to edit protected ranges).
// The model owns one; the code of its own area fills in the fields and operations.
#ifndef TXIO_MODEL_USER_TABLE_H
#define TXIO_MODEL_USER_TABLE_H

namespace txio {

struct UserTable {};

}  // namespace txio

#endif
