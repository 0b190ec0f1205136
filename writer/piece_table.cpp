#include "writer/piece_table.h"

#include "streams/fib_table.h"

namespace txio {

void WritePieceTable(TableStreamWriter& table, uint32_t totalCP, uint32_t fcText) {
    table.BeginFibEntry(fib::kClx);
    const uint8_t clxtPcdt = 2;  // a PlcPcd follows
    table.AppendToFibEntry(&clxtPcdt, 1);
    table.AppendU32ToFibEntry(16);  // lcb of the PlcPcd: two CPs and one PCD
    table.AppendU32ToFibEntry(0);
    table.AppendU32ToFibEntry(totalCP);
    table.AppendU16ToFibEntry(0);       // PCD flags
    table.AppendU32ToFibEntry(fcText);  // bit 30 clear: the piece is UTF-16
    table.AppendU16ToFibEntry(0);       // prm
    table.EndFibEntry();
}

}  // namespace txio
