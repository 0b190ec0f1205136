// The table builder's state for one story (rows and cells being written). The table builder fills it;
// the story owns it and deletes it with itself.
#ifndef TXIO_MODEL_TABLE_WRITER_STATE_H
#define TXIO_MODEL_TABLE_WRITER_STATE_H

namespace txio {

struct TableWriterState {};

}  // namespace txio

#endif
