// The table builder: its state for one story (rows and cells being written), which the story owns and
// deletes with itself, and its operations on the story (model/table_writer.cpp), which the document
// builder calls after it has checked the host's call.
#ifndef TXIO_MODEL_TABLE_WRITER_H
#define TXIO_MODEL_TABLE_WRITER_H

#include <cstdint>
#include <vector>

#include "model/format/table_properties.h"

namespace txio {

struct PropertyBlock;

// One open table level.
struct TableLevel {
    // A row is open from the level's first NewRow on; its format is rowFormat, the copy of the last row
    // format given at this level (a cleared row format until one is given).
    bool rowOpen = false;
    RowFormatValues rowFormat;
    bool hasPosition = false;
    TablePositionValues position;
    // Cells of the open row: the last cellCount records of the state's cells.
    uint32_t cellCount = 0;
    // The story's length when the level started or its last row ended.
    uint32_t rowTextStart = 0;
    // Whether a row mark was written at this level.
    bool wroteRow = false;
    // The paragraph properties in force when the level started.
    const PropertyBlock* propsBefore = nullptr;
    // The row-end properties of the last row written at this level and what they were made from: a row
    // of the same format, position and cells (without diagonals) ends with the same block.
    const PropertyBlock* lastRowProps = nullptr;
    RowFormatValues lastRowFormat;
    std::vector<CellFormatValues> lastRowCells;
};

struct TableWriterState {
    // The cells of the open rows of every open level, outer levels first.
    std::vector<BuilderCell> cells;
    // The diagonals of every cell added since the outermost table started.
    std::vector<DiagonalEntry> diagonals;
    // The open levels, outermost first; the depth is their number.
    std::vector<TableLevel> levels;
    // The story's frame properties as they were when the outermost table started.
    const PropertyBlock* savedFrame = nullptr;
    // What the frame properties of a paragraph in the table carry behind sprmPFInTable and sprmPItap: the
    // outermost table's position sprms, or else the saved frame properties.
    std::vector<uint8_t> frameTail;
    // Where the last row mark of a nested table was written (a paragraph mark that ends no cell).
    uint32_t nestedRowMark = 0xFFFFFFFF;

    uint32_t depth() const { return uint32_t(levels.size()); }
};

class DocumentModel;
class SubDocumentStore;
class DocumentArena;
class GrpprlWriter;

// The story's table state, made on first use.
TableWriterState& TableStateOf(SubDocumentStore& story);
// The open table state of the current story, or null when no table is open in it.
TableWriterState* OpenTableState(DocumentModel& m);
// A copy of block with the bytes of w's main list appended.
const PropertyBlock* WithSprms(const PropertyBlock* block, const GrpprlWriter& w, DocumentArena& arena);

// Opens a table level in story (nested in the open one, if any), at position when it floats.
void StartTableLevel(DocumentModel& m, SubDocumentStore& story, const TablePositionValues* position);
// Ends the last cell of the open row at the innermost level.
void EndTableCell(DocumentModel& m, SubDocumentStore& story, TableWriterState& state);
// Ends the open row of the innermost level with its row-end mark and table properties.
void EndTableRow(DocumentModel& m, SubDocumentStore& story, TableWriterState& state);
// Ends the innermost open level: its open row, then the level itself.
void EndTableLevel(DocumentModel& m, SubDocumentStore& story, TableWriterState& state);

// Ends every table a host left open in any story, innermost level first, as EndTable would. The save
// runs it before it closes the stories.
void CloseOpenTables(DocumentModel& m);
// The same for one story: a story left while a table is open in it ends the table where the host left.
void CloseOpenTablesOf(DocumentModel& m, uint32_t storyIndex);

}  // namespace txio

#endif
