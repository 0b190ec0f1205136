#include "writer/tables/section_table_writer.h"

#include <vector>

#include "model/property_block.h"

#include "writer/fib_table.h"
#include "writer/output_streams.h"
#include "writer/save_sequence.h"
#include "writer/structure_writers.h"
#include "writer/tables/header_table_writer.h"

namespace txio {

void WriteSections(const SectionTable& sections, BufferedStreamWriter& wordDocument, TableStreamWriter& table,
                   uint32_t totalCP) {
    // Readers take the text that no section covers as missing (a document without any recorded section
    // shows no text at all), so text before the first recorded section gets a section of no properties.
    std::vector<SectionEntry> entries;
    const uint32_t first = sections.entries.empty() ? totalCP : sections.entries.front().position;
    if (first != 0 && totalCP != 0) entries.push_back({0, &kEmptyPropertyBlock});
    entries.insert(entries.end(), sections.entries.begin(), sections.entries.end());

    uint32_t p = static_cast<uint32_t>(wordDocument.GetPosition());
    table.BeginFibEntry(fib::kPlcfSed);
    for (const SectionEntry& e : entries) table.AppendU32ToFibEntry(e.position);
    table.AppendU32ToFibEntry(totalCP);
    for (const SectionEntry& e : entries) {
        const uint32_t cb = e.props->cb;
        wordDocument.WriteU16(static_cast<uint16_t>(cb));
        if (cb != 0) wordDocument.Write(e.props->bytes(), cb);
        table.AppendU16ToFibEntry(0);           // fn
        table.AppendU32ToFibEntry(p);           // fcSepx
        table.AppendU16ToFibEntry(0);           // fnMpr
        table.AppendU32ToFibEntry(0xFFFFFFFF);  // fcMpr
        p += 2 + cb;
    }
    table.EndFibEntry();
}

void WriteSectionTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    WriteSections(model.sections, streams.wordDocument(), streams.table(), text.totalCP);
    WriteHeaderTable(model.sections, streams.table(), StoryLength(model, kHeaderFooterStory));
}

}  // namespace txio
