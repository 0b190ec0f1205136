// Per-story ranges: bookmarks, protected ranges or protection bookmarks.
// The model owns one; the code of its own area fills in the fields and operations.
#ifndef TXIO_MODEL_BOOKMARK_TABLE_H
#define TXIO_MODEL_BOOKMARK_TABLE_H

namespace txio {

struct BookmarkTable {};

}  // namespace txio

#endif
