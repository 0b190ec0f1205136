#include "writer/structures/style_sheet_writer.h"

#include <cstring>
#include <string>
#include <vector>

#include "streams/ufx_exception.h"
#include "writer/save_steps.h"

namespace txio {

namespace {
constexpr uint16_t kStiTitle = 62;
constexpr WCHAR kHeadingName[] = u"Heading";

void WriteList(TableStreamWriter& table, const PropertyBlock* block) {
    const uint16_t n = static_cast<uint16_t>(block->cb);  // below kMaxStyleEntrySize: checked by the caller
    table.AppendU16ToFibEntry(n);
    if (n != 0) table.AppendToFibEntry(block->bytes(), n);
    if (n & 1) {
        const uint8_t zero = 0;
        table.AppendToFibEntry(&zero, 1);
    }
}

// Whether one of the style's names (the primary name or an alias behind a comma) is exactly `name`.
bool HasName(const StyleRecord& s, const std::u16string& name) {
    const std::u16string all(s.name->units(), s.name->length());
    for (size_t at = 0; at <= all.size();) {
        size_t end = all.find(u',', at);
        if (end == std::u16string::npos) end = all.size();
        if (all.compare(at, end - at, name) == 0) return true;
        at = end + 1;
    }
    return false;
}

// LibreOffice reads the styles in index order, each after the styles it is based on, and takes the first
// paragraph style with the Title id it reads for its own "Heading" (the base of its headings), whatever
// the style's name; a later one is known by its name, as "Title" for LibreOffice's own Title. LibreOffice
// itself bases its Title on its "Heading", which so comes first. The saved sheet does the same for the
// Title that LibreOffice reads first: it appends a paragraph style "Heading" without properties, based
// on that Title's base, and bases the Title on it, so that every property the Title has through its
// bases stays as it was. The index of that Title, or -1 when the sheet needs no such style, or has a
// style of that name already, or no room for another.
int32_t TitleToRebase(const StyleTable& styles) {
    const uint32_t n = styles.count();
    if (n >= kMaxStyleSlots) return -1;
    const std::u16string heading(kHeadingName);
    for (const StyleRecord* s : styles.styles)
        if (s != nullptr && HasName(*s, heading)) return -1;
    std::vector<bool> read(n, false);
    std::vector<uint32_t> chain;
    for (uint32_t i = 0; i < n; ++i) {
        // The styles that reading style i reads first: its base chain up to a style read already.
        chain.clear();
        for (uint32_t b = i; b < n && styles.styles[b] != nullptr && !read[b]; b = styles.styles[b]->istdBase()) {
            read[b] = true;
            chain.push_back(b);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const StyleRecord& s = *styles.styles[*it];
            if (s.sti() == kStiTitle && s.stk() == kStkParagraph) return static_cast<int32_t>(*it);
        }
    }
    return -1;
}

// One style's entry, its Stdf saved with the given base.
void WriteStyle(TableStreamWriter& table, const StyleRecord& s, uint16_t istdBase) {
    const uint32_t size = StyleEntrySize(s);
    if (size > kMaxStyleEntrySize) throw UfxException(TXIO_E_LIMIT);
    const uint16_t cbStd = static_cast<uint16_t>(size);
    table.AppendU16ToFibEntry(cbStd);

    FixedRecord<stdf::kSize> saved;
    std::memcpy(saved.bytes, s.stdf, stdf::kSize);
    saved.Set(stdf::kBchUpe, cbStd);
    saved.Set(stdf::kIstdBase, istdBase);
    if (s.priorDefinition != nullptr) {
        saved.Set(stdf::kFHasOriginalStyle, 1);
        saved.Set(stdf::kCupx, s.cupx() + 1u);
    }
    table.AppendToFibEntry(saved.bytes, saved.kSize);

    const uint32_t units = s.name->length();
    table.AppendU16ToFibEntry(static_cast<uint16_t>(units));
    for (uint32_t i = 0; i < units; ++i) table.AppendU16ToFibEntry(s.name->units()[i]);
    table.AppendU16ToFibEntry(0);

    const StyleUpxLists lists = UpxListsOf(s);
    for (unsigned i = 0; i < lists.count; ++i) WriteList(table, lists.lists[i]);

    if (s.priorDefinition != nullptr) {
        // The model never records a prior definition; its revision mark is written empty.
        const StyleRecord& prior = *s.priorDefinition;
        table.AppendU16ToFibEntry(static_cast<uint16_t>(StyleRevisionSize(s) - 2));
        table.AppendU16ToFibEntry(6);
        const uint8_t mark[6] = {};
        table.AppendToFibEntry(mark, sizeof mark);
        if (s.stk() == kStkParagraph) WriteList(table, prior.papx);
        if (s.stk() == kStkParagraph || s.stk() == kStkCharacter) WriteList(table, prior.chpx);
    }
}
}  // namespace

void WriteStyleSheet(TableStreamWriter& table, const StyleTable& styles) {
    // The model keeps within these limits; a table beyond them fails the save rather than wrap a field.
    if (styles.count() > kMaxStyleSlots) throw UfxException(TXIO_E_LIMIT);
    const int32_t title = TitleToRebase(styles);
    const uint16_t headingIstd = static_cast<uint16_t>(styles.count());
    table.BeginFibEntry(fib::kStshf);
    FixedRecord<stshi::kSize> header;
    header.Fill(stshi::kConstants);
    header.Set(stshi::kCstd, styles.count() + (title >= 0 ? 1u : 0u));
    for (unsigned i = 0; i < 3; ++i) header.Set(stshi::kRgftcStandardChpStsh[i], styles.rgftcStandardChpStsh[i]);
    table.AppendU16ToFibEntry(stshi::kSize);
    table.AppendToFibEntry(header.bytes, header.kSize);

    for (uint32_t i = 0; i < styles.count(); ++i) {
        const StyleRecord* s = styles.styles[i];
        if (s == nullptr) {
            table.AppendU16ToFibEntry(0);
            continue;
        }
        WriteStyle(table, *s, static_cast<int32_t>(i) == title ? headingIstd : s->istdBase());
    }
    if (title >= 0) {
        // Its name lives in the arena with the records; the reset at the end of the save frees it.
        StyleRecord heading;
        InitStyleRecord(heading, kStiUser, ArenaCopyString(styles.model->arena, kHeadingName), kStkParagraph);
        heading.SetIstdNext(headingIstd);
        WriteStyle(table, heading, styles.styles[static_cast<size_t>(title)]->istdBase());
    }
    table.EndFibEntry();
}

void SaveStyleSheet(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteStyleSheet(streams.table(), model.styles);
}

}  // namespace txio
