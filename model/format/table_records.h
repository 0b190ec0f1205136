// The records of table rows, cells and floating positions, and the three format objects that hold them
// (CTxioRowFormat, CTxioCellFormat, CTxioTablePosition).
//
// Unlike the list-based formats these objects keep fixed records, each described once as a list of fields
// below: each setter stores its value in a field and marks the field present. The table builder reads the
// value fields and turns them into table sprms at each row end; the presence marks are what read-back views
// test. The records are the model's own: the file receives only the sprms built from them, field by field.
//
// The objects answer no PrivateImplIID. The builder and Clone find the record of one of this library's
// objects through a private id that only these objects answer (RowFormatRecordOf and its siblings), so an
// object of another implementation is refused instead of being read as one of ours.
#ifndef TXIO_MODEL_FORMAT_TABLE_RECORDS_H
#define TXIO_MODEL_FORMAT_TABLE_RECORDS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/format/property_decoding.h"
#include "model/format/sprm_catalogue.h"
#include "model/format/word_values.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// A width with its unit: ftsWidth (0 none, 1 auto, 2 fiftieths of a percent, 3 twips) and a 16-bit value.
struct FtsValue {
    uint8_t fts = 0;
    int16_t value = 0;
    bool operator==(const FtsValue& o) const { return fts == o.fts && value == o.value; }
};

// Sides of a row's and a cell's paddings, in this order.
enum PaddingSide : int { kPadTop = 0, kPadLeft = 1, kPadBottom = 2, kPadRight = 3 };
// Word's default cell padding of each side in twips: 108 left and right, none above and below. A row saves
// it for each side the host never gave, and a padding read back in another unit reads as it.
constexpr int16_t kDefaultPadding[4] = {0, 108, 0, 108};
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

using Paddings = std::array<FtsValue, 4>;  // by PaddingSide
using Borders = std::array<Brc, 6>;        // by RowBorder or CellBorder
constexpr Borders kUnsetBorders = {UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc(), UnsetBrc()};

// A row's height with its rule: 0 none, 1 at least, 2 exact.
struct RowHeight {
    uint8_t rule = 0;
    int16_t value = 0;
    bool operator==(const RowHeight& o) const { return rule == o.rule && value == o.value; }
};

// What a floating table is positioned against: the relative vertical and horizontal positions.
enum AnchorPart : unsigned { kAnchorVertical = 0, kAnchorHorizontal = 1 };
struct Anchors {
    uint8_t vertical = 0;
    uint8_t horizontal = 0;
    bool operator==(const Anchors& o) const { return vertical == o.vertical && horizontal == o.horizontal; }
};

// One coordinate of a floating table: Word's special positions (centre, right, inside, outside; vertically
// also top...) are the multiples of 4 from -4 down to -16 (-20 vertically) and go to their own byte; any
// other value is a position. The file holds one of the two, so storing one clears the other.
struct TablePlace {
    int8_t special = 0;
    int32_t absolute = 0;

    int32_t value() const { return special != 0 ? int32_t(special) : absolute; }
    void Store(int32_t v, bool isSpecial) {
        special = isSpecial ? int8_t(v) : int8_t(0);
        absolute = isSpecial ? 0 : v;
    }
    bool operator==(const TablePlace& o) const { return special == o.special && absolute == o.absolute; }
};
constexpr bool IsSpecialHorizontal(int32_t v) { return v == -4 || v == -8 || v == -12 || v == -16; }
constexpr bool IsSpecialVertical(int32_t v) { return IsSpecialHorizontal(v) || v == -20; }

// A row's layout (its fixedLayout field): not given, fixed column widths, or columns that Word resizes to fit
// the contents (the two values of put_FixedLayout, saved as Word's autofit flag off and on).
constexpr uint8_t kLayoutNotGiven = 0;
constexpr uint8_t kLayoutFixed = 1;
constexpr uint8_t kLayoutAutofit = 2;

// How many presence marks a field keeps: one per side of the sided fields, one per anchor, else one.
template <class T>
inline constexpr unsigned kMarksOf = 1;
template <class T, size_t N>
inline constexpr unsigned kMarksOf<std::array<T, N>> = unsigned(N);
template <>
inline constexpr unsigned kMarksOf<Anchors> = 2;

// The fields of a row format, in the order the table builder saves them: name, type, initial value, the
// table sprm that saves it and reads it back (0: none, the cell definitions carry it), and its codec
// (model/format/table_codecs.h). Each field has a presence mark per part (kMarksOf) that the setters and
// the decoder set and the read-only view tests.
#define TXIO_ROW_FIELDS(X)                                                      \
    X(preferredCellWidthType, uint8_t, 0, 0, kNone)                             \
    X(fixedLayout, uint8_t, kLayoutNotGiven, sprmTFAutofit, kLayout)            \
    X(preferredWidth, FtsValue, {}, sprmTTableWidth, kFts) /* with its type */  \
    X(widthAfter, FtsValue, {}, sprmTWidthAfter, kFts)                          \
    X(widthBefore, FtsValue, {}, sprmTWidthBefore, kFts)                        \
    X(alignment, uint16_t, 0, sprmTJc, kJc) /* jc: left 0, center 1, right 2 */ \
    X(cellSpacing, FtsValue, {}, sprmTCellSpacingDefault, kSpacing)             \
    X(leftIndent, FtsValue, {}, sprmTDxaLeft, kIndent)                          \
    X(gapHalf, int16_t, 0, sprmTDxaGapHalf, kAlways)                            \
    X(paddings, Paddings, {}, sprmTCellPaddingDefault, kPaddings)               \
    X(borders, Borders, kUnsetBorders, sprmTTableBorders, kBorders)             \
    X(shading, Shd, AutomaticShd(), sprmTSetShdTable, kShd)                     \
    X(tableLook, uint16_t, 0, sprmTTlp, kTableLook)                             \
    X(cantSplit, uint8_t, 0, sprmTFCantSplit, kCantSplit)                       \
    X(header, uint8_t, 0, sprmTTableHeader, kHeader)                            \
    X(height, RowHeight, {}, sprmTDyaRowHeight, kHeight)                        \
    X(itap, int32_t, 0, sprmPItap, kDepth)

// The fields of a floating table's position, in the order the table builder saves them after the row's.
#define TXIO_POSITION_FIELDS(X)                                      \
    X(distanceLeft, int32_t, 0, sprmTDxaFromText, kDistance)         \
    X(distanceRight, int32_t, 0, sprmTDxaFromTextRight, kDistance)   \
    X(distanceTop, int32_t, 0, sprmTDyaFromText, kDistance)          \
    X(distanceBottom, int32_t, 0, sprmTDyaFromTextBottom, kDistance) \
    X(canOverlap, uint8_t, 1, sprmTFNoAllowOverlap, kOverlap)        \
    X(anchors, Anchors, {}, sprmTPc, kAnchors)                       \
    X(horizontal, TablePlace, {}, sprmTDxaAbs, kHorizontalPlace)     \
    X(vertical, TablePlace, {}, sprmTDyaAbs, kVerticalPlace)

// The fields of a cell format: name, type, initial value. A cell's fields come back from the row's cell
// definitions and cell-range sprms (model/format/table_decoding.cpp), not one sprm each. A cell shading
// whose ipat is kShdNotSet takes the row's shading.
#define TXIO_CELL_FIELDS(X)                                                                           \
    X(iCell, uint16_t, 0)                                                                             \
    X(colSpan, uint16_t, 1)                                                                           \
    X(dxa, int16_t, 0)                                                                                \
    X(noWrap, uint8_t, 0)                                                                             \
    X(fitText, uint8_t, 0)                                                                            \
    X(preferredWidth, int16_t, 360) /* twips, or fiftieths of a percent in a row of percent widths */ \
    X(orientation, uint8_t, 0)      /* the cell's orientation code: 0, 13, 3, 5, 8 or 9 */            \
    X(verticalAlignment, uint8_t, 0)                                                                  \
    X(verticalMerge, uint8_t, 0)                                                                      \
    X(horizontalMerge, uint8_t, 0)                                                                    \
    X(shading, Shd, (Shd{kAutoColor, kAutoColor, kShdNotSet}))                                        \
    X(paddings, Paddings, {})                                                                         \
    X(borders, Borders, kUnsetBorders)

// Expansions of the lists: the value members, and the presence marks (a field's first mark bears its name).
#define TXIO_TABLE_MEMBER(NAME, TYPE, INITIAL) TYPE NAME = INITIAL;
#define TXIO_TABLE_MARK(NAME, TYPE, INITIAL) NAME, NAME##Last = NAME + kMarksOf<TYPE> - 1,
#define TXIO_SAVED_MEMBER(NAME, TYPE, INITIAL, SPRM, CODEC) TXIO_TABLE_MEMBER(NAME, TYPE, INITIAL)
#define TXIO_SAVED_MARK(NAME, TYPE, INITIAL, SPRM, CODEC) TXIO_TABLE_MARK(NAME, TYPE, INITIAL)

enum class RowField : unsigned { TXIO_ROW_FIELDS(TXIO_SAVED_MARK) kCount };
enum class CellField : unsigned { TXIO_CELL_FIELDS(TXIO_TABLE_MARK) kCount };
enum class PositionField : unsigned { TXIO_POSITION_FIELDS(TXIO_SAVED_MARK) kCount };

// The value fields of each record (what the table builder copies), equal when every field is.
#define TXIO_TABLE_SAME(NAME, TYPE, INITIAL) &&NAME == o.NAME
#define TXIO_SAVED_SAME(NAME, TYPE, INITIAL, SPRM, CODEC) TXIO_TABLE_SAME(NAME, TYPE, INITIAL)
struct RowFormatValues {
    TXIO_ROW_FIELDS(TXIO_SAVED_MEMBER)
    bool operator==(const RowFormatValues& o) const { return true TXIO_ROW_FIELDS(TXIO_SAVED_SAME); }
};
struct CellFormatValues {
    TXIO_CELL_FIELDS(TXIO_TABLE_MEMBER)
    bool operator==(const CellFormatValues& o) const { return true TXIO_CELL_FIELDS(TXIO_TABLE_SAME); }
};
struct TablePositionValues {
    TXIO_POSITION_FIELDS(TXIO_SAVED_MEMBER)
    bool operator==(const TablePositionValues& o) const { return true TXIO_POSITION_FIELDS(TXIO_SAVED_SAME); }
};

// The presence marks of a record whose fields F lists: part is the side or anchor of a field with more
// than one mark.
template <class F>
struct TableMarks {
    using Field = F;
    PresenceFlags present;

    bool Has(Field f, unsigned part = 0) const { return present.Has(unsigned(f) + part); }
    void Mark(Field f, unsigned part = 0) { present.Set(unsigned(f) + part); }
    void Unmark(Field f, unsigned part = 0) { present.Clear(unsigned(f) + part); }
    // Marks part p of the field for each bit p of parts; answers parts.
    uint32_t MarkParts(Field f, uint32_t parts) {
        for (unsigned p = 0; parts >> p != 0; ++p)
            if ((parts >> p & 1) != 0) Mark(f, p);
        return parts;
    }
};
static_assert(unsigned(RowField::kCount) <= 64 && unsigned(CellField::kCount) <= 64 &&
                  unsigned(PositionField::kCount) <= 64,
              "one presence bit per mark");

// One diagonal line of a cell: from and to on the cell's outline (positions 2500, 5000, ... of the slash
// header patterns) and its border.
struct DiagonalEntry {
    uint16_t from = 0;
    uint16_t to = 0;
    Brc brc;
};

struct CellFormatRecord : TableMarks<CellField> {
    CellFormatValues values;
    std::vector<DiagonalEntry> diagonals;
};

struct RowFormatRecord : TableMarks<RowField> {
    RowFormatValues values;
    std::vector<CellFormatRecord> cells;  // the cells of a row read back from a document
};

struct TablePositionRecord : TableMarks<PositionField> {
    TablePositionValues values;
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
