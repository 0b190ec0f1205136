// The protection bookmarks SttbfBkmkProt, PlcfBkfProt, PlcfBklProt (FIB ids 141, 142, 143), when the model
// has a protection-bookmark holder with entries, and the protection users SttbProtUser (144), when there
// are any; in 0Table.
//
//   SttbfBkmkProt  0xFFFF, a 32-bit count, cbExtra 8; per bookmark in start order an empty string and
//                  {user index + 1 (0xFFFF for none), 16 bits; 1, 32 bits; 0, 16 bits}
//   PlcfBkfProt    the starts, the closing CP; per bookmark its end's index (16 bits) and 4 zero bytes
//   PlcfBklProt    the ends story by story, the closing CP
//   SttbProtUser   0xFFFF, the count, cbExtra 2; per user its name and a 16-bit 0
#include <vector>

#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/plc_writer.h"
#include "streams/sttb_writer.h"
#include "streams/ufx_exception.h"
#include "writer/save_steps.h"
#include "writer/structures/bookmark_placement.h"

namespace txio {

namespace {
constexpr uint16_t kProtectionExtra = 8;
constexpr uint32_t kBkfProtSize = 6;
constexpr uint16_t kUserExtra = 2;

void WriteProtectionBookmarks(DocumentModel& model, TableStreamWriter& t, const TextLayout& text) {
    const BookmarkTable* table = model.protectionBookmarks;
    // The earlier FIB of the in-process server has no place for them.
    if (table == nullptr || table->count == 0 || FibSlotOf(fib::kSttbfBkmkProt) < 0) return;
    const PlacedRanges ranges = PlaceRanges(model, *table, text);
    const std::vector<PlacedRange>& placed = ranges.byStart;
    const size_t n = placed.size();
    // Each BKF names its end by a 16-bit index.
    if (n > kMaxSttbCount) throw UfxException(TXIO_E_LIMIT);

    t.BeginFibEntry(fib::kSttbfBkmkProt);
    t.AppendU16ToFibEntry(0xFFFF);
    t.AppendU32ToFibEntry(static_cast<uint32_t>(n));
    t.AppendU16ToFibEntry(kProtectionExtra);
    for (const PlacedRange& b : placed) {
        t.AppendU16ToFibEntry(0);  // no name
        const int32_t user = b.entry->user;
        t.AppendU16ToFibEntry(user == -1 ? 0xFFFF : static_cast<uint16_t>(user + 1));
        t.AppendU32ToFibEntry(1);
        t.AppendU16ToFibEntry(0);
    }
    t.EndFibEntry();
    const uint32_t closing = ranges.closing;
    WritePlc(
        t, fib::kPlcfBkfProt, n, kBkfProtSize, [&](size_t i) { return i < n ? placed[i].start : closing; },
        [&](size_t i, PlcRecord& bkf) {
            bkf.AddU16(placed[i].ibkl);
            bkf.AddU32(0);
        });
    WritePlc(
        t, fib::kPlcfBklProt, n, 0, [&](size_t i) { return i < n ? ranges.ends[i] : closing; },
        [](size_t, PlcRecord&) {});
}

void WriteProtectionUsers(const UserTable& users, TableStreamWriter& t) {
    if (users.count() == 0 || FibSlotOf(fib::kSttbProtUser) < 0) return;
    BeginSttbExtended(t, fib::kSttbProtUser, static_cast<uint32_t>(users.count()), kUserExtra);
    const uint8_t extra[kUserExtra] = {};
    for (const UserEntry& user : users.users)
        WriteSttbEntry(t, reinterpret_cast<const WCHAR*>(user.name.units.data()),
                       static_cast<uint32_t>(user.name.units.size()), extra, kUserExtra);
    t.EndFibEntry();
}
}  // namespace

void SaveProtectionTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    WriteProtectionBookmarks(model, streams.table(), text);
    WriteProtectionUsers(model.protectionUsers, streams.table());
}

}  // namespace txio
