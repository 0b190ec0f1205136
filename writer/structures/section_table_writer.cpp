#include "writer/structures/section_table_writer.h"

#include "model/grpprl_writer.h"
#include "model/property_block.h"
#include "platform/binary/byte_order.h"

#include "writer/streams/fib_table.h"
#include "writer/streams/output_streams.h"
#include "writer/save_sequence.h"
#include "writer/structure_writers.h"
#include "writer/structures/header_table_writer.h"
#include "writer/streams/ufx_exception.h"

namespace txio {

SavedSections SectionsToSave(const SectionTable& sections, uint32_t totalCP) {
    SavedSections saved;
    const uint32_t first = sections.entries.empty() ? totalCP : sections.entries.front().position;
    if (first != 0 && totalCP != 0) {
        saved.entries.push_back({0, &kEmptyPropertyBlock});
        saved.leading = 1;
    }
    saved.entries.insert(saved.entries.end(), sections.entries.begin(), sections.entries.end());
    return saved;
}

bool SepxForReaders(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out) {
    uint32_t last = count;  // the last orientation sprm
    uint32_t orientations = 0;
    uint32_t pos = 0;
    while (pos < count) {
        const uint32_t len = SprmLength(bytes + pos, count - pos);
        if (len == 0) break;
        if (le::LoadU16(bytes + pos) == kSprmSBOrientation) {
            last = pos;
            ++orientations;
        }
        pos += len;
    }
    const bool portrait = orientations != 0 && bytes[last + 2] == kOrientPortrait;
    if (orientations == 0 || (orientations == 1 && !portrait)) return false;
    out.clear();
    for (pos = 0; pos < count;) {
        uint32_t len = SprmLength(bytes + pos, count - pos);
        if (len == 0) len = count - pos;  // an unreadable tail is kept as it is
        const bool orientation = len == 3 && le::LoadU16(bytes + pos) == kSprmSBOrientation;
        if (!orientation || (pos == last && !portrait)) out.insert(out.end(), bytes + pos, bytes + pos + len);
        pos += len;
    }
    return true;
}

void WriteSections(const SavedSections& sections, BufferedStreamWriter& wordDocument, TableStreamWriter& table,
                   uint32_t totalCP) {
    uint32_t p = static_cast<uint32_t>(wordDocument.GetPosition());
    table.BeginFibEntry(fib::kPlcfSed);
    for (const SectionEntry& e : sections.entries) table.AppendU32ToFibEntry(e.position);
    table.AppendU32ToFibEntry(totalCP);
    std::vector<uint8_t> rewritten;
    for (const SectionEntry& e : sections.entries) {
        const uint8_t* bytes = e.props->bytes();
        uint32_t cb = e.props->cb;
        if (SepxForReaders(bytes, cb, rewritten)) {
            bytes = rewritten.data();
            cb = static_cast<uint32_t>(rewritten.size());
        }
        if (cb > kMaxSectionList) throw UfxException(TXIO_E_LIMIT);
        wordDocument.WriteU16(static_cast<uint16_t>(cb));
        if (cb != 0) wordDocument.Write(bytes, cb);
        table.AppendU16ToFibEntry(0);           // fn
        table.AppendU32ToFibEntry(p);           // fcSepx
        table.AppendU16ToFibEntry(0);           // fnMpr
        table.AppendU32ToFibEntry(0xFFFFFFFF);  // fcMpr
        p += 2 + cb;
    }
    table.EndFibEntry();
}

void WriteSectionTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    const SavedSections saved = SectionsToSave(model.sections, text.totalCP);
    WriteSections(saved, streams.wordDocument(), streams.table(), text.totalCP);
    WriteHeaderTable(model.sections, saved, streams.table(), StoryLength(model, kHeaderFooterStory));
}

}  // namespace txio
