#include "writer/structures/assoc_strings_writer.h"

#include "writer/structure_writers.h"

namespace txio {

void WriteAssocStrings(TableStreamWriter& table, const AssocStrings& strings) {
    table.BeginFibEntry(fib::kSttbfAssoc);
    table.AppendU16ToFibEntry(0xFFFF);
    table.AppendU16ToFibEntry(static_cast<uint16_t>(AssocStrings::kCount));
    table.AppendU16ToFibEntry(0);
    for (const ArenaString* s : strings.entries) {
        // A string longer than its 16-bit count can say is cut at 65535 units.
        const uint32_t units = s == nullptr ? 0 : (s->length() > 0xFFFF ? 0xFFFF : s->length());
        table.AppendU16ToFibEntry(static_cast<uint16_t>(units));
        for (uint32_t i = 0; i < units; ++i) table.AppendU16ToFibEntry(s->units()[i]);
    }
    table.EndFibEntry();
}

void WriteAssocStrings(DocumentModel& model, OutputStreams& streams) {
    WriteAssocStrings(streams.table(), model.assocStrings);
}

}  // namespace txio
