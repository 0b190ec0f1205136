// The list tables of a save: PlfLst (the list definitions in use) with their LVLs behind it, PlfLfo (the
// list format overrides) and SttbListNames.
#ifndef TXIO_WRITER_STRUCTURES_LIST_TABLES_WRITER_H
#define TXIO_WRITER_STRUCTURES_LIST_TABLES_WRITER_H

#include "model/lists/list_table.h"
#include "streams/table_stream_writer.h"

namespace txio {

// Whether a list is in use: an override refers to it, so that the list tables are written.
bool ListsInUse(const ListTable& lists);
// Writes the tables of the lists that an override refers to; returns false, writing nothing, when no
// list is in use. Raises UfxException(TXIO_E_LIMIT) for tables beyond the format's counts and lengths
// (the model refuses what would lead there).
bool WriteListTables(TableStreamWriter& table, const ListTable& lists);
// One LVL, outside any FIB entry.
void WriteListLevel(TableStreamWriter& table, const LevelRecord& level);

}  // namespace txio

#endif
