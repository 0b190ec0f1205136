/*
 * Turns the model's sections into property lists in WordDocument and a plex in the table stream
 * that locates them. SaveSectionTable first completes the recorded list, then WriteSections walks
 * it once, passing each list through SepxForReaders and writing the result while the matching SED
 * is built. The running file offset ties the two streams together, so the lists must be written in
 * plex order with nothing else written to WordDocument in between.
 */
#include "writer/structures/section_table_writer.h"

#include "model/format/sprm_iterator.h"
#include "model/grpprl_writer.h"
#include "model/property_block.h"
#include "platform/binary/byte_order.h"

#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/plc_writer.h"
#include "writer/save_sequence.h"
#include "writer/save_steps.h"
#include "streams/ufx_exception.h"

namespace txio {

namespace {
// Whether text lies before the first recorded section (all the text when none was recorded).
bool LeadingSectionNeeded(const SectionTable& sections, uint32_t totalCP) {
    // With no recorded section the end of the text stands in, so an empty document gets no leading
    // section. A first section at 10 in a text of 50 needs one; a first section at 0 does not.
    const uint32_t first = sections.entries.empty() ? totalCP : sections.entries.front().position;
    return first != 0 && totalCP != 0;
}
}  // namespace

SavedSections SectionsToSave(const SectionTable& sections, uint32_t totalCP) {
    SavedSections saved;
    if (LeadingSectionNeeded(sections, totalCP)) {
        saved.entries.push_back({0, &kEmptyPropertyBlock});
        saved.leading = 1;
    }
    saved.entries.insert(saved.entries.end(), sections.entries.begin(), sections.entries.end());
    return saved;
}

// Answers for the front of the list that SectionsToSave would build, without building it. Both
// rely on LeadingSectionNeeded, so a change to that rule reaches both. A first section without
// properties yields the empty block, not null.
const PropertyBlock* FirstSavedSectionProps(const SectionTable& sections, uint32_t totalCP) {
    if (LeadingSectionNeeded(sections, totalCP) || sections.entries.empty()) return &kEmptyPropertyBlock;
    const PropertyBlock* props = sections.entries.front().props;
    return props != nullptr ? props : &kEmptyPropertyBlock;
}

bool SepxForReaders(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out) {
    uint32_t last = count;  // the last orientation sprm
    uint32_t orientations = 0;
    SprmRef sprm;
    for (SprmIterator it(bytes, count); it.Next(sprm);) {
        if (sprm.code == sprmSBOrientation) {
            last = sprm.at;
            ++orientations;
        }
    }
    // The operand lies behind the two-byte sprm code. The count is tested first because last still
    // equals count when no orientation was found, and the read would pass the end.
    const bool portrait = orientations != 0 && bytes[last + 2] == kOrientPortrait;
    // A single orientation other than portrait can stay. Values 2 then 1 lose both entries, as the
    // last says portrait; 2 then 2 keep just the second.
    if (orientations == 0 || (orientations == 1 && !portrait)) return false;
    out.clear();
    SprmIterator it(bytes, count);
    while (it.Next(sprm)) {
        if (sprm.code != sprmSBOrientation || (sprm.at == last && !portrait))
            out.insert(out.end(), bytes + sprm.at, bytes + sprm.at + sprm.length);
    }
    // The iterator's position is where reading stopped, so nothing is added when it reached the
    // end.
    out.insert(out.end(), bytes + it.position(), bytes + count);  // an unreadable tail is kept as it is
    return true;
}

void WriteSections(const SavedSections& sections, BufferedStreamWriter& wordDocument, TableStreamWriter& table,
                   uint32_t totalCP) {
    // The offset of the next SEPX, advanced by hand in step with the writes below: with p at 1000,
    // a list of 10 bytes moves it to 1012, its 16-bit count included.
    uint32_t p = static_cast<uint32_t>(wordDocument.GetPosition());
    const std::vector<SectionEntry>& entries = sections.entries;
    std::vector<uint8_t> rewritten;
    const auto cpAt = [&](size_t i) { return i < entries.size() ? entries[i].position : totalCP; };
    // Each SED points at the SEPX written for it behind the last one.
    const auto sedAt = [&](size_t i, PlcRecord& sed) {
        const SectionEntry& e = entries[i];
        const uint8_t* bytes = e.props->bytes();
        uint32_t cb = e.props->cb;
        if (SepxForReaders(bytes, cb, rewritten)) {
            // Points into the buffer shared by all sections, so the bytes must be written before
            // the next section refills it.
            bytes = rewritten.data();
            cb = static_cast<uint32_t>(rewritten.size());
        }
        // Checked before the count is narrowed to 16 bits and before anything of this section is
        // written.
        if (cb > kMaxSectionList) throw UfxException(TXIO_E_LIMIT);
        // Written for an empty list too, so its SED points at a count of 0.
        wordDocument.WriteU16(static_cast<uint16_t>(cb));
        if (cb != 0) wordDocument.Write(bytes, cb);
        sed.AddU16(0);           // fn
        sed.AddU32(p);           // fcSepx
        sed.AddU16(0);           // fnMpr
        sed.AddU32(0xFFFFFFFF);  // fcMpr
        p += 2 + cb;
    };
    // sedAt writes to WordDocument and advances p as it fills a record, so it has to run exactly
    // once per section, in ascending order.
    WritePlc(table, fib::kPlcfSed, entries.size(), kSedSize, cpAt, sedAt);
}

void SaveSectionTable(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    WriteSections(SectionsToSave(model.sections, text.totalCP), streams.wordDocument(), streams.table(), text.totalCP);
}

}  // namespace txio
