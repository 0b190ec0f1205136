// The header and footer positions of a save: PlcfHdd (FIB id 11), the CPs in the header story at which
// each header and footer of each section starts, closed by the story's end.
#ifndef TXIO_WRITER_STRUCTURES_HEADER_TABLE_WRITER_H
#define TXIO_WRITER_STRUCTURES_HEADER_TABLE_WRITER_H

#include <cstdint>
#include <vector>

#include "model/document_model.h"
#include "streams/table_stream_writer.h"
#include "writer/structures/section_table_writer.h"

namespace txio {

// The number of characters of a story, 0 when it does not exist (without the mark the save adds).
uint32_t StoryLength(const DocumentModel& model, uint32_t story);

// The recorded positions, completed for the sections the save writes: a section the save puts
// in front of the recorded ones gets six empty headers and footers behind the six leading entries, so
// that the recorded ones stay with their sections; then (sections x 6 + 8) entries, new ones at the
// header story's length h, the last h + 3.
std::vector<uint32_t> HeaderCpArray(const SectionTable& sections, const SavedSections& saved, uint32_t headerLength);
// Writes PlcfHdd when positions were recorded; nothing otherwise.
void WriteHeaderTable(const SectionTable& sections, const SavedSections& saved, TableStreamWriter& table,
                      uint32_t headerLength);

}  // namespace txio

#endif
