#include "writer/structures/assoc_strings_writer.h"

#include "streams/sttb_writer.h"
#include "writer/save_steps.h"

namespace txio {

void WriteAssocStrings(TableStreamWriter& table, const AssocStrings& strings) {
    BeginSttbExtended(table, fib::kSttbfAssoc, AssocStrings::kCount, 0);
    for (const ArenaString* s : strings.entries) {
        // A string longer than its 16-bit count can say is cut at 65535 units.
        const uint32_t units = s == nullptr ? 0 : (s->length() > kMaxSttbUnits ? kMaxSttbUnits : s->length());
        WriteSttbString(table, units == 0 ? nullptr : s->units(), units);
    }
    table.EndFibEntry();
}

void SaveAssocStrings(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteAssocStrings(streams.table(), model.assocStrings);
}

}  // namespace txio
