#include "streams/sttb_writer.h"

#include "streams/ufx_exception.h"
#include "txioapi/txio_types.h"

namespace txio {

namespace {
constexpr uint16_t kExtendedMark = 0xFFFF;

uint16_t Field16(uint32_t value, uint32_t max) {
    if (value > max) throw UfxException(TXIO_E_LIMIT);
    return static_cast<uint16_t>(value);
}
}  // namespace

void BeginSttbExtended(TableStreamWriter& table, int32_t id, uint32_t count, uint32_t cbExtra) {
    const uint16_t cData = Field16(count, kMaxSttbCount);
    const uint16_t cb = Field16(cbExtra, 0xFFFF);
    table.BeginFibEntry(id);
    table.AppendU16ToFibEntry(kExtendedMark);
    table.AppendU16ToFibEntry(cData);
    table.AppendU16ToFibEntry(cb);
}

void BeginSttbPlain(TableStreamWriter& table, int32_t id, uint32_t count) {
    // A plain count of 0xFFFF would read as the extended mark.
    const uint16_t cData = Field16(count, kMaxSttbCount - 1);
    table.BeginFibEntry(id);
    table.AppendU16ToFibEntry(cData);
    table.AppendU16ToFibEntry(0);
}

void WriteSttbString(TableStreamWriter& table, const WCHAR* units, uint32_t length) {
    table.AppendU16ToFibEntry(Field16(length, kMaxSttbUnits));
    if (length != 0) table.AppendUnitsToFibEntry(units, length);
}

void WriteSttbEntry(TableStreamWriter& table, const WCHAR* units, uint32_t length, const void* extra,
                    uint32_t extraLength) {
    WriteSttbString(table, units, length);
    if (extraLength != 0) table.AppendToFibEntry(extra, extraLength);
}

}  // namespace txio
