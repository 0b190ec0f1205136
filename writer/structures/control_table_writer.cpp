// The control table Plcocx (FIB id 85), in 0Table, when the model holds control records: a 32-bit count
// (the highest index + 1), then one 20-byte record per index in index order, the stored record where
// there is one and else the filler {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0}. Records are keyed by their
// leading 32-bit index; of records with equal indexes the first one is written.
#include <algorithm>
#include <vector>

#include "platform/binary/byte_order.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/ufx_exception.h"
#include "writer/save_steps.h"

namespace txio {

namespace {
using Control = CompressedBlockList::Control;
constexpr uint32_t kRecordSize = sizeof(Control::bytes);

uint32_t IndexOf(const Control& c) { return le::LoadU32(c.bytes); }
}  // namespace

void SaveControlTable(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    if (model.compressedBlocks.controls.empty()) return;
    std::vector<Control> controls = model.compressedBlocks.controls;
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Control& x, const Control& y) { return IndexOf(x) < IndexOf(y); });
    const uint64_t count = uint64_t(IndexOf(controls.back())) + 1;
    // The table's length is a signed 32-bit value.
    if (count > (kMaxStreamOffset - 4) / kRecordSize) throw UfxException(TXIO_E_LIMIT);

    uint8_t filler[kRecordSize] = {};
    le::StoreU32(filler, 0xFFFFFFFF);
    le::StoreU32(filler + 4, 0xFFFFFFFF);
    TableStreamWriter& t = streams.table();
    t.BeginFibEntry(fib::kPlcocx);
    t.AppendU32ToFibEntry(static_cast<uint32_t>(count));
    uint64_t next = 0;
    for (const Control& c : controls) {
        const uint32_t index = IndexOf(c);
        if (index < next) continue;  // a second record of the same index
        for (; next < index; ++next) t.AppendToFibEntry(filler, kRecordSize);
        t.AppendToFibEntry(c.bytes, kRecordSize);
        next = uint64_t(index) + 1;
    }
    t.EndFibEntry();
}

}  // namespace txio
