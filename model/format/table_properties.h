// The table sprms of one row (its TAP) as the table builder writes them behind the row-end mark, and the
// position sprms that every paragraph of a floating table carries.
#ifndef TXIO_MODEL_FORMAT_TABLE_PROPERTIES_H
#define TXIO_MODEL_FORMAT_TABLE_PROPERTIES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/format/table_records.h"
#include "model/grpprl_writer.h"

namespace txio {

// One cell added to an open row: the cell format's value fields, its diagonals in the builder's sequence
// of diagonals, and where its text began in the story.
struct BuilderCell {
    CellFormatValues values;
    uint32_t firstDiagonal = 0;
    uint32_t diagonalCount = 0;
    uint32_t textStart = 0;
};

// The most cells of one row, and the most diagonals one cell's private sprm can carry (its count byte
// holds 2 + 12 per diagonal).
constexpr uint32_t kMaxRowCells = 64;
constexpr uint32_t kMaxCellDiagonals = 21;

// The floating position of a table's paragraphs: sprmPDxaAbs, sprmPDyaAbs, sprmPPc and the four
// distances from the text, each only when it is not zero.
void AppendTablePositionSprms(GrpprlWriter& w, const TablePositionValues& p);

// The TAP of a row of n cells (n > 0) with the row format R and the table's floating position (or null).
void WriteRowTableProperties(GrpprlWriter& w, const RowFormatValues& r, const TablePositionValues* position,
                             const BuilderCell* cells, size_t n);

// One sprmTCellPrivate {0, cell index, lines} for every cell of the row that has diagonals.
void WriteCellDiagonals(GrpprlWriter& w, const BuilderCell* cells, size_t n,
                        const std::vector<DiagonalEntry>& diagonals);

}  // namespace txio

#endif
