/*
 * Fits the recorded header positions to the sections being saved and writes them as a plex of CPs
 * alone, with the header story's length filling the gaps.
 */
#include "writer/structures/header_table_writer.h"

#include <algorithm>
#include <cstddef>

#include "streams/fib_table.h"
#include "streams/plc_writer.h"
#include "writer/save_steps.h"

namespace txio {

namespace {
constexpr size_t kHeadersPerSection = 6;
constexpr size_t kLeadingEntries = 6;  // the note separators
}  // namespace

uint32_t StoryLength(const DocumentModel& model, uint32_t story) {
    const SubDocumentStore* s = story < kStoryCount ? model.stories[story] : nullptr;
    return s == nullptr ? 0 : s->text.count();
}

std::vector<uint32_t> HeaderCpArray(const SectionTable& sections, const SavedSections& saved, uint32_t headerLength) {
    std::vector<uint32_t> cps = sections.headerPositions;
    if (saved.leading != 0 && !cps.empty()) {
        // Empty ranges that end where the first recorded section's headers begin.
        const size_t at = std::min(cps.size(), kLeadingEntries);
        // With six or fewer positions no section start is recorded, so the inserted ranges fall at
        // the story's end.
        const uint32_t start = at < cps.size() ? cps[at] : headerLength;
        cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(at), kHeadersPerSection * saved.leading, start);
    }
    // Two saved sections give 2 x 6 + 8 = 20 entries; resize pads a shorter array and cuts a
    // longer one. The 8 also keeps back() valid without sections.
    const size_t n = saved.entries.size() * kHeadersPerSection + 8;
    cps.resize(n, headerLength);
    cps.back() = headerLength + 3;
    return cps;
}

void SaveHeaderTable(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    // Sized from the same sections as the section plex that the step before wrote.
    WriteHeaderTable(model.sections, SectionsToSave(model.sections, text.totalCP), streams.table(),
                     StoryLength(model, kHeaderFooterStory));
}

void WriteHeaderTable(const SectionTable& sections, const SavedSections& saved, TableStreamWriter& table,
                      uint32_t headerLength) {
    // Tested here because HeaderCpArray returns at least eight entries even when nothing was
    // recorded.
    if (sections.headerPositions.empty()) return;
    const std::vector<uint32_t> cps = HeaderCpArray(sections, saved, headerLength);
    WritePlcOfCps(table, fib::kPlcfHdd, cps);
}

}  // namespace txio
