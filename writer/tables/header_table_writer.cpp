#include "writer/tables/header_table_writer.h"

#include "writer/fib_table.h"

namespace txio {

uint32_t StoryLength(const DocumentModel& model, uint32_t story) {
    const SubDocumentStore* s = story < kStoryCount ? model.stories[story] : nullptr;
    return s == nullptr ? 0 : s->text.count();
}

std::vector<uint32_t>& HeaderCpArray(SectionTable& sections, uint32_t headerLength) {
    std::vector<uint32_t>& cps = sections.headerPositions;
    const size_t n = sections.entries.size() * 6 + 8;
    cps.resize(n, headerLength);
    cps.back() = headerLength + 3;
    return cps;
}

void WriteHeaderTable(SectionTable& sections, TableStreamWriter& table, uint32_t headerLength) {
    if (sections.headerPositions.empty()) return;
    const std::vector<uint32_t>& cps = HeaderCpArray(sections, headerLength);
    table.BeginFibEntry(fib::kPlcfHdd);
    for (uint32_t cp : cps) table.AppendU32ToFibEntry(cp);
    table.EndFibEntry();
}

}  // namespace txio
