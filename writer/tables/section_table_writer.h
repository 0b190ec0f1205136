// The sections of a save: the SEPX of every section in WordDocument behind the formatted disk pages, and
// the section plex PlcfSed (FIB id 6) whose SEDs point at them.
#ifndef TXIO_WRITER_TABLES_SECTION_TABLE_WRITER_H
#define TXIO_WRITER_TABLES_SECTION_TABLE_WRITER_H

#include <cstdint>

#include "model/document_model.h"
#include "writer/buffered_stream_writer.h"
#include "writer/table_stream_writer.h"

namespace txio {

constexpr uint32_t kSedSize = 12;

// Writes the SEPXs at the current position of wordDocument and the PlcfSed: the cp of every section,
// then totalCP, then one SED per section. Text before the first recorded section (all of it when none
// was recorded) is given a leading section of no properties at cp 0.
void WriteSections(const SectionTable& sections, BufferedStreamWriter& wordDocument, TableStreamWriter& table,
                   uint32_t totalCP);

}  // namespace txio

#endif
