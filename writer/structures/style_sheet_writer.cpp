#include "writer/structures/style_sheet_writer.h"

#include <cstring>

#include "streams/ufx_exception.h"
#include "writer/save_steps.h"

namespace txio {

namespace {
void WriteList(TableStreamWriter& table, const PropertyBlock* block) {
    const uint16_t n = static_cast<uint16_t>(block->cb);  // below kMaxStyleEntrySize: checked by the caller
    table.AppendU16ToFibEntry(n);
    if (n != 0) table.AppendToFibEntry(block->bytes(), n);
    if (n & 1) {
        const uint8_t zero = 0;
        table.AppendToFibEntry(&zero, 1);
    }
}
}  // namespace

void WriteStyleSheet(TableStreamWriter& table, const StyleTable& styles) {
    // The model keeps within these limits; a table beyond them fails the save rather than wrap a field.
    if (styles.count() > kMaxStyleSlots) throw UfxException(TXIO_E_LIMIT);
    table.BeginFibEntry(fib::kStshf);
    FixedRecord<stshi::kSize> header;
    header.Fill(stshi::kConstants);
    header.Set(stshi::kCstd, styles.count());
    for (unsigned i = 0; i < 3; ++i) header.Set(stshi::kRgftcStandardChpStsh[i], styles.rgftcStandardChpStsh[i]);
    table.AppendU16ToFibEntry(stshi::kSize);
    table.AppendToFibEntry(header.bytes, header.kSize);

    for (const StyleRecord* s : styles.styles) {
        if (s == nullptr) {
            table.AppendU16ToFibEntry(0);
            continue;
        }
        const uint32_t size = StyleEntrySize(*s);
        if (size > kMaxStyleEntrySize) throw UfxException(TXIO_E_LIMIT);
        const uint16_t cbStd = static_cast<uint16_t>(size);
        table.AppendU16ToFibEntry(cbStd);

        FixedRecord<stdf::kSize> saved;
        std::memcpy(saved.bytes, s->stdf, stdf::kSize);
        saved.Set(stdf::kBchUpe, cbStd);
        if (s->priorDefinition != nullptr) {
            saved.Set(stdf::kFHasOriginalStyle, 1);
            saved.Set(stdf::kCupx, s->cupx() + 1u);
        }
        table.AppendToFibEntry(saved.bytes, saved.kSize);

        const uint32_t units = s->name->length();
        table.AppendU16ToFibEntry(static_cast<uint16_t>(units));
        for (uint32_t i = 0; i < units; ++i) table.AppendU16ToFibEntry(s->name->units()[i]);
        table.AppendU16ToFibEntry(0);

        const StyleUpxLists lists = UpxListsOf(*s);
        for (unsigned i = 0; i < lists.count; ++i) WriteList(table, lists.lists[i]);

        if (s->priorDefinition != nullptr) {
            // The model never records a prior definition; its revision mark is written empty.
            const StyleRecord& prior = *s->priorDefinition;
            table.AppendU16ToFibEntry(static_cast<uint16_t>(StyleRevisionSize(*s) - 2));
            table.AppendU16ToFibEntry(6);
            const uint8_t mark[6] = {};
            table.AppendToFibEntry(mark, sizeof mark);
            if (s->stk() == kStkParagraph) WriteList(table, prior.papx);
            if (s->stk() == kStkParagraph || s->stk() == kStkCharacter) WriteList(table, prior.chpx);
        }
    }
    table.EndFibEntry();
}

void SaveStyleSheet(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteStyleSheet(streams.table(), model.styles);
}

}  // namespace txio
