// The sections of a save: the SEPX of every section in WordDocument behind the formatted disk pages, and
// the section plex PlcfSed (FIB id 6) whose SEDs point at them.
#ifndef TXIO_WRITER_STRUCTURES_SECTION_TABLE_WRITER_H
#define TXIO_WRITER_STRUCTURES_SECTION_TABLE_WRITER_H

#include <cstdint>
#include <vector>

#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"
#include "streams/buffered_stream_writer.h"
#include "streams/table_stream_writer.h"

namespace txio {

constexpr uint32_t kSedSize = 12;
constexpr uint8_t kOrientPortrait = 1;

// The sections as the save writes them. Readers take the text that no section covers as missing (a
// document without any recorded section shows no text at all), so text before the first recorded
// section (all of it when none was recorded) is given a leading section of no properties at cp 0. The
// section plex and the header plex are both sized from this one list.
struct SavedSections {
    std::vector<SectionEntry> entries;
    uint32_t leading = 0;  // sections put in front of the recorded ones: 0 or 1
};
SavedSections SectionsToSave(const SectionTable& sections, uint32_t totalCP);
// The property list of the first section saved: the leading one's (none) or the first recorded one's.
const PropertyBlock* FirstSavedSectionProps(const SectionTable& sections, uint32_t totalCP);

// A section list as every reader understands it. Readers disagree on the orientation value 1 (portrait
// in the published format, landscape in older readers) and agree on no orientation at all, which is
// portrait: only the last sprmSBOrientation of the list counts, and it is dropped when it says portrait.
// Returns false, leaving out alone, when the list needs no change.
bool SepxForReaders(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out);

// Writes the SEPXs at the current position of wordDocument and the PlcfSed: the cp of every section,
// then totalCP, then one SED per section. A section list longer than a SEPX's signed 16-bit count holds
// raises UfxException(TXIO_E_LIMIT).
void WriteSections(const SavedSections& sections, BufferedStreamWriter& wordDocument, TableStreamWriter& table,
                   uint32_t totalCP);

}  // namespace txio

#endif
