// The records of table rows, cells and floating positions, and the three format objects that hold them
// (CTxioRowFormat, CTxioCellFormat, CTxioTablePosition).
//
// Unlike the list-based formats these objects keep fixed records: each setter stores its value in a field
// and marks the field present. The table builder reads the value fields and turns them into table sprms
// at each row end; the presence marks are what read-back views test. The records are the model's own: the
// file receives only the sprms built from them, field by field.
//
// The objects answer no PrivateImplIID. The builder and Clone find the record of one of this library's
// objects through a private id that only these objects answer (RowFormatRecordOf and its siblings), so an
// object of another implementation is refused instead of being read as one of ours.
#ifndef TXIO_MODEL_FORMAT_TABLE_FORMATS_H
#define TXIO_MODEL_FORMAT_TABLE_FORMATS_H

#include <cstdint>
#include <vector>

#include "model/format/word_values.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// A width with its unit: ftsWidth (0 none, 1 auto, 2 fiftieths of a percent, 3 twips) and a 16-bit value.
struct FtsValue {
    uint8_t fts = 0;
    int16_t value = 0;
};

// Sides of a row's and a cell's paddings, in this order.
enum PaddingSide : int { kPadTop = 0, kPadLeft = 1, kPadBottom = 2, kPadRight = 3 };
// A row's borders, in this order.
enum RowBorder : int { kRowTop = 0, kRowLeft, kRowBottom, kRowRight, kRowInsideH, kRowInsideV };
// A cell's borders, in this order.
enum CellBorder : int { kCellTop = 0, kCellLeft, kCellBottom, kCellRight, kCellDiagonalDown, kCellDiagonalUp };

// The border value of a row or cell border nobody set: automatic colour, no line.
constexpr Brc UnsetBrc() {
    Brc b;
    b.cv = kAutoColor;
    return b;
}
constexpr Shd AutomaticShd() {
    Shd s;
    s.cvFore = kAutoColor;
    s.cvBack = kAutoColor;
    return s;
}

// One diagonal line of a cell: from and to on the cell's outline (positions 2500, 5000, ... of the slash
// header patterns) and its border.
struct DiagonalEntry {
    uint16_t from = 0;
    uint16_t to = 0;
    Brc brc;
};

// The value fields of a cell format; a cell shading whose ipat is kShdNotSet takes the row's shading.
struct CellFormatValues {
    uint16_t iCell = 0;
    uint16_t colSpan = 1;
    int16_t dxa = 0;
    uint8_t noWrap = 0;
    uint8_t fitText = 0;
    int16_t preferredWidth = 360;  // twips, or fiftieths of a percent in a row of percent cell widths
    Brc borders[6] = {UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc()};
    Shd shading = {kAutoColor, kAutoColor, kShdNotSet};
    FtsValue paddings[4];
    uint8_t orientation = 0;  // the cell's orientation code: 0, 13, 3, 5, 8 or 9
    uint8_t verticalAlignment = 0;
    uint8_t verticalMerge = 0;
    uint8_t horizontalMerge = 0;
};

struct CellFormatRecord {
    CellFormatValues values;
    // Presence A: bit 0 iCell, 1 colSpan, 2 Dxa, 3 WordWrap, 4 FitText, 5 PreferredWidth, 6 orientation,
    // 7 VerticalAlignment. Presence B: bit 0 VerticalMerge, 1 HorizontalMerge, 2 shading.
    uint8_t presenceA = 0;
    uint8_t presenceB = 0;
    uint8_t paddingPresence[4] = {};
    uint8_t borderPresence[6] = {};
    std::vector<DiagonalEntry> diagonals;
};

// The value fields of a row format (what the table builder copies).
struct RowFormatValues {
    uint8_t preferredCellWidthType = 0;
    FtsValue preferredWidth;
    FtsValue widthBefore;
    FtsValue widthAfter;
    uint16_t alignment = 0;  // jc: left 0, center 1, right 2
    FtsValue cellSpacing;
    FtsValue leftIndent;
    FtsValue paddings[4];
    Brc borders[6] = {UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc()};
    Shd shading = AutomaticShd();
    uint8_t fixedLayout = 0;
    uint16_t tableLook = 0;  // bits 5-8 become the table-look bits of the row
    uint8_t rowFlags = 0;    // bit 0 CantSplit, bit 1 Header
    uint8_t heightRule = 0;  // 0 none, 1 at least, 2 exact
    int16_t height = 0;
    int16_t gapHalf = 0;
    int32_t itap = 0;
};

constexpr uint8_t kRowCantSplit = 0x01;
constexpr uint8_t kRowHeader = 0x02;

struct RowFormatRecord {
    RowFormatValues values;
    std::vector<CellFormatRecord> cells;  // the cells of a row read back from a document
    // Presence A: bit 0 preferred cell width type, 1 preferred width or type, 2 width before, 3 width
    // after, 4 alignment, 5 cell spacing, 7 left indent. Presence B: bit 0 shading, 2 fixed layout, 4
    // CantSplit, 5 Header, 7 height or height rule. Presence C: bit 1 itap, bit 2 gap half.
    uint8_t presenceA = 0;
    uint8_t borderPresence[6] = {};
    uint8_t presenceB = 0;
    uint8_t presenceC = 0;
    uint8_t paddingPresence[4] = {};
};

// The position fields of a floating table (what StartTable copies).
struct TablePositionValues {
    int32_t distanceLeft = 0;
    int32_t distanceRight = 0;
    int32_t distanceTop = 0;
    int32_t distanceBottom = 0;
    uint8_t canOverlap = 1;
    uint8_t relative = 0;  // low nibble vertical, high nibble horizontal relative position
    int8_t specialHorizontal = 0;  // -4, -8, -12, -16 or 0
    int8_t specialVertical = 0;    // -4, -8, -12, -16, -20 or 0
    int32_t horizontal = 0;
    int32_t vertical = 0;

    uint32_t relativeVertical() const { return relative & 0x0F; }
    uint32_t relativeHorizontal() const { return relative >> 4; }
};

struct TablePositionRecord {
    TablePositionValues values;
    // Presence A: bit 0-3 the distances, 4 CanOverlap, 5 relative vertical, 6 relative horizontal, 7
    // special horizontal. Presence B: bit 0 special vertical, 1 HorizontalPosition, 2 VerticalPosition.
    uint8_t presenceA = 0;
    uint8_t presenceB = 0;
    RowFormatRecord row;  // part of a table's identity when tables are read back
};

// The slash-header patterns 1 to 8: {from, to} of each line.
struct SlashPattern {
    uint32_t count;
    uint16_t lines[3][2];
};
extern const SlashPattern kSlashPatterns[8];

// The record of one of this library's objects, or null for a null object or one of another
// implementation. No reference is taken.
const RowFormatRecord* RowFormatRecordOf(TxioRowFormat* format);
const CellFormatRecord* CellFormatRecordOf(TxioCellFormat* format);
const TablePositionRecord* TablePositionRecordOf(TxioTablePosition* position);

// Read-only views over a record, each with a count of 1 that the caller owns. The view holds a reference on
// owner (the object the record belongs to) for as long as it lives, so that a view a host keeps after
// releasing the owner still reads live memory.
TxioRowFormatRo* NewRowFormatRo(const RowFormatRecord* record, IUnknown* owner);
TxioCellFormatRo* NewCellFormatRo(const CellFormatRecord* record, IUnknown* owner);
TxioTablePositionRo* NewTablePositionRo(const TablePositionRecord* record, IUnknown* owner);

// Creation, each with a count of 1 that the caller owns.
TxioRowFormat* NewRowFormat();
TxioCellFormat* NewCellFormat();
TxioTablePosition* NewTablePosition();

}  // namespace txio

#endif
