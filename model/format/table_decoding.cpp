/*
 * Turns lists of sprms into row, cell, table-position and paragraph values. ParseRowProperties
 * sizes the row's cells from the table definition first, then walks the whole list and hands each
 * sprm to the older forms, the listed row fields and the cell sprms in turn. ParseTablePosition
 * adds the position fields on top of such a row, while DecodePositionSprms reads the paragraph
 * sprms of a position into a separate record. The Para functions each answer one question about a
 * paragraph from the first matching sprm. Operand lengths are checked before bytes are read, and a
 * sprm that is too short leaves the value as it was.
 */
#include "model/format/table_decoding.h"

#include <algorithm>

#include "model/format/sprm_iterator.h"
#include "model/format/table_codecs.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

using table_codec::I16;

// The first sprm of that code in the list, or false.
bool FindSprm(const uint8_t* list, uint32_t count, uint16_t code, SprmRef& found) {
    SprmIterator it(list, count);
    SprmRef s;
    while (it.Next(s))
        if (s.code == code) {
            found = s;
            return true;
        }
    return false;
}

// An absent sprm and one with an empty operand both answer 0, so a caller cannot tell them from a
// stored 0.
uint8_t FlagOf(const uint8_t* list, uint32_t count, uint16_t code) {
    SprmRef s;
    return FindSprm(list, count, code, s) && s.operandLength >= 1 ? s.operand[0] : 0;
}

// sprmTDefTable: {cell count, cell count + 1 boundaries, TC80s}. A cell whose TC80 the operand does not
// hold keeps the defaults; a count whose boundaries it does not hold gives no cells.
void ParseCellDefinitions(const SprmRef& s, RowFormatRecord& row) {
    if (s.operandLength < 1) return;
    const uint8_t* op = s.operand;
    const uint32_t n = op[0];
    // The TC80s start after the count byte and n + 1 two-byte boundaries: for 2 cells that is 1 +
    // 2 * 3 = 7.
    const uint32_t tcAt = 1 + 2 * (n + 1);
    if (n == 0 || tcAt > s.operandLength) return;
    row.cells.assign(n, CellFormatRecord{});
    for (uint32_t i = 0; i < n; ++i) {
        CellFormatValues& c = row.cells[i].values;
        const int16_t left = I16(op + 1 + 2 * i);
        // Each cell lies between boundary i and boundary i + 1, so neighbours share one.
        // Boundaries -108 and 1332 give dxa -108 and width 1440.
        c.preferredWidth = int16_t(I16(op + 3 + 2 * i) - left);
        c.dxa = left;
        // Skips only the TC80 part, since the boundaries of all n cells are known to be present.
        // With 2 cells and a 27-byte operand, cell 0 ends exactly at 7 + 20 = 27 and is read,
        // while cell 1 would need 47 and keeps just its width and dxa.
        if (tcAt + 20 * (i + 1) > s.operandLength) continue;
        const uint8_t* tc = op + tcAt + 20 * i;
        const uint16_t grf = le::LoadU16(tc);
        // The flag word packs several fields. For example, 0x00A4 has bits 2, 5 and 7 set, which
        // gives orientation 1, verticalMerge 1 and verticalAlignment 1.
        c.horizontalMerge = HorizontalMergeOfTc80(grf);
        c.orientation = uint8_t((grf >> 2) & 7);
        c.verticalMerge = uint8_t((grf >> 5) & 3);
        c.verticalAlignment = uint8_t((grf >> 7) & 3);
        c.fitText = uint8_t((grf >> 12) & 1);
        c.noWrap = uint8_t((grf >> 13) & 1);
        // Four 4-byte borders from offset 4 fill the TC80 up to its 20 bytes.
        for (int side = 0; side < 4; ++side) c.borders[side] = Brc80ToBrc(le::LoadU32(tc + 4 + 4 * side));
    }
}

// The cells [first, lim) of a cell-range operand, bounded by the row's cells.
template <class F>
void ForCells(RowFormatRecord& row, uint8_t first, uint8_t lim, F&& f) {
    // The limit is exclusive and cut to the cells that exist: 1 to 5 in a row of 3 visits cells 1
    // and 2, and a first at or past the end visits none.
    const size_t end = std::min<size_t>(lim, row.cells.size());
    for (size_t i = first; i < end; ++i) f(row.cells[i]);
}

// Ten-byte SHDs for cells from on.
void CellShadings(RowFormatRecord& row, const SprmRef& s, size_t from) {
    // Stops at the last whole SHD or the last cell, whichever comes first. With from 22, a 30-byte
    // operand shades cells 22 to 24, and a row of 22 cells or fewer is left alone.
    for (size_t i = 0; 10 * (i + 1) <= s.operandLength && from + i < row.cells.size(); ++i) {
        CellFormatRecord& c = row.cells[from + i];
        c.values.shading = DecodeShd(s.operand + 10 * i);
        c.Mark(CellField::shading);
    }
}

void CellPrivate(RowFormatRecord& row, const SprmRef& s) {
    if (s.operandLength < 1) return;
    const uint8_t* op = s.operand;
    // The first byte selects the layout: 1 sets one orientation over a cell range and must be
    // exactly 4 bytes long, 0 carries diagonals for a single cell.
    if (op[0] == 1 && s.operandLength == 4) {
        ForCells(row, op[1], op[2], [&](CellFormatRecord& c) { c.values.orientation = op[3]; });
    } else if (op[0] == 0 && s.operandLength > 2 && op[1] < row.cells.size()) {
        CellFormatRecord& c = row.cells[op[1]];
        // Entries are 12 bytes, two 16-bit values and an 8-byte border. They are appended, so a
        // second such sprm for the same cell adds to the first, and an incomplete last entry is
        // dropped.
        for (uint32_t at = 2; at + 12 <= s.operandLength; at += 12)
            c.diagonals.push_back({le::LoadU16(op + at), le::LoadU16(op + at + 2), DecodeBrc(op + at + 4)});
    }
}

// A row sprm of the list into the row's fields: the marks it set, 0 for none.
uint32_t ReadListedRowSprm(RowFormatRecord& rec, const SprmRef& s) {
    using Field = RowField;
    // The cases come from the field list, and the macro uses the names s, rec and Field as they
    // stand in this function, so renaming one breaks the expansion. Two listed fields with the
    // same sprm code would not compile, as their case labels would clash.
    switch (s.code) {
        TXIO_ROW_FIELDS(TXIO_TABLE_READ)
        default: return 0;
    }
}

uint32_t ReadListedPositionSprm(TablePositionRecord& rec, const SprmRef& s) {
    using Field = PositionField;
    switch (s.code) {
        TXIO_POSITION_FIELDS(TXIO_TABLE_READ)
        default: return 0;
    }
}

// The older forms of three row sprms: the alignment and the borders count only until the current form
// came, the row's split flag in whichever order they come.
void RowSprmOlderForm(RowFormatRecord& row, const SprmRef& s, bool sawJc, bool sawBorders) {
    RowFormatValues& v = row.values;
    switch (s.code) {
        case sprmTJc90:
            if (!sawJc) row.MarkParts(RowField::alignment, ReadTableField<TableCodec::kJc>(s, v.alignment));
            return;
        case sprmTFCantSplit90:
            row.MarkParts(RowField::cantSplit, ReadTableField<TableCodec::kCantSplit>(s, v.cantSplit));
            return;
        case sprmTTableBorders80:
            // Six borders of 4 bytes make 24. A shorter operand is passed over whole, so the
            // borders are never replaced in part.
            if (sawBorders || s.operandLength < 24) return;
            for (unsigned i = 0; i < v.borders.size(); ++i) {
                v.borders[i] = Brc80ToBrc(le::LoadU32(s.operand + 4 * i));
                row.Mark(RowField::borders, i);
            }
            return;
        default: return;
    }
}

// The sprms of the row's cells (beyond its cell definitions).
void CellSprm(RowFormatRecord& row, const SprmRef& s) {
    const uint8_t* op = s.operand;
    const uint32_t n = s.operandLength;
    switch (s.code) {
        // The cell shadings, split over continuations for more than 22 cells as the builder writes them.
        case sprmTDefTableShd:
        case sprmTDefTableShdRaw: CellShadings(row, s, 0); return;
        case sprmTDefTableShd2nd:
        case sprmTDefTableShdRaw2nd: CellShadings(row, s, 22); return;
        case sprmTDefTableShd3rd:
        case sprmTDefTableShdRaw3rd: CellShadings(row, s, 44); return;
        case sprmTBrcTopCv:
        case sprmTBrcLeftCv:
        case sprmTBrcBottomCv:
        case sprmTBrcRightCv: {
            // Relies on the four codes being consecutive in the order of the border sides, so the
            // left one gives side 1.
            const unsigned side = s.code - sprmTBrcTopCv;
            for (size_t i = 0; 4 * (i + 1) <= n && i < row.cells.size(); ++i) {
                // Replaces only the colour of the border. Its other properties stay as the cell
                // definition set them, which is why that definition has to be read beforehand.
                row.cells[i].values.borders[side].cv = le::LoadU32(op + 4 * i);
                row.cells[i].Mark(CellField::borders, side);
            }
            return;
        }
        case sprmTSetBrc80:
        case sprmTSetBrc: {
            const bool old = s.code == sprmTSetBrc80;
            // Three bytes of range and side bits come before the border, which takes 4 bytes in
            // the older form and 8 in the current one, hence 7 and 11.
            if (n < (old ? 7u : 11u)) return;
            const Brc brc = old ? Brc80ToBrc(le::LoadU32(op + 3)) : DecodeBrc(op + 3);
            ForCells(row, op[0], op[1], [&](CellFormatRecord& c) {
                // Only the two diagonal bits are applied here. With 0x30 in the side byte, both
                // diagonals get the same border.
                if ((op[2] & 0x10) != 0) c.values.borders[kCellDiagonalDown] = brc;
                if ((op[2] & 0x20) != 0) c.values.borders[kCellDiagonalUp] = brc;
            });
            return;
        }
        case sprmTCellPadding:
            // Guards the range bytes op[0] and op[1] as well, which are read before ReadSides
            // makes its own length check.
            if (n < 6) return;
            ForCells(row, op[0], op[1], [&](CellFormatRecord& c) {
                c.MarkParts(CellField::paddings, table_codec::ReadSides(s, c.values.paddings));
            });
            return;
        case sprmTCellPrivate: CellPrivate(row, s); return;
        default: return;
    }
}

// One sprm of a row: its older forms, the listed fields (noting whether the current alignment and borders
// came), then the cells'.
void RowSprm(RowFormatRecord& row, const SprmRef& s, bool& sawJc, bool& sawBorders) {
    RowSprmOlderForm(row, s, sawJc, sawBorders);
    // Nonzero marks mean the operand was long enough. A current form that is too short therefore
    // does not set its flag, and an older form later in the list still counts.
    if (ReadListedRowSprm(row, s) != 0) {
        if (s.code == sprmTJc) sawJc = true;
        if (s.code == sprmTTableBorders) sawBorders = true;
    }
    CellSprm(row, s);
}

}  // namespace

bool PositionRecord::operator==(const PositionRecord& o) const {
    return heightGiven == o.heightGiven && horizontal == o.horizontal && vertical == o.vertical && width == o.width &&
           positionCode == o.positionCode && wrapCode == o.wrapCode && noOverlap == o.noOverlap && height == o.height &&
           distanceHorizontal == o.distanceHorizontal && distanceVertical == o.distanceVertical;
}

// Later sprms overwrite earlier ones, so the last usable one of each code wins.
PositionRecord DecodePositionSprms(const uint8_t* list, uint32_t count) {
    PositionRecord r;
    SprmIterator it(list, count);
    SprmRef s;
    while (it.Next(s)) {
        const uint8_t* op = s.operand;
        const uint32_t n = s.operandLength;
        switch (s.code) {
            case sprmPDxaAbs:
                if (n >= 2) r.horizontal = I16(op);
                break;
            case sprmPDyaAbs:
                if (n >= 2) r.vertical = I16(op);
                break;
            case sprmPDxaWidth:
                if (n >= 2) r.width = I16(op);
                break;
            case sprmPPc:
                if (n >= 1) r.positionCode = op[0];
                break;
            case sprmPWr:
                if (n >= 1) r.wrapCode = op[0];
                break;
            case sprmPFNoAllowOverlap:
                if (n >= 1) r.noOverlap = op[0];
                break;
            case sprmPWHeightAbs:
                if (n >= 2) {
                    r.height = I16(op);
                    // Keeps a stored height of 0 distinct from no height at all, and the
                    // comparison of two records takes this into account.
                    r.heightGiven = 1;
                }
                break;
            case sprmPDxaFromText:
                if (n >= 2) r.distanceHorizontal = I16(op);
                break;
            case sprmPDyaFromText:
                if (n >= 2) r.distanceVertical = I16(op);
                break;
            default: break;
        }
    }
    return r;
}

void ParseRowProperties(const uint8_t* list, uint32_t count, RowFormatRecord& row) {
    row = RowFormatRecord{};
    SprmRef def;
    // The cells must exist before the walk, because the cell sprms touch only cells already in the
    // row. Read in list order, a shading placed ahead of the definition would find no cells and be
    // lost.
    if (FindSprm(list, count, sprmTDefTable, def)) ParseCellDefinitions(def, row);
    bool sawJc = false, sawBorders = false;
    SprmIterator it(list, count);
    SprmRef s;
    while (it.Next(s)) RowSprm(row, s, sawJc, sawBorders);
}

void ParseTablePosition(const uint8_t* list, uint32_t count, TablePositionRecord& position) {
    position = TablePositionRecord{};
    // The list is walked separately for the row and for the position, so the two kinds of sprm may
    // be mixed in any order.
    ParseRowProperties(list, count, position.row);
    SprmIterator it(list, count);
    SprmRef s;
    while (it.Next(s)) ReadListedPositionSprm(position, s);
}

// Compares which parts were given as well as the values, so a position stored explicitly with its
// initial value differs from one left out. The row inside each record is not compared.
bool SamePosition(const TablePositionRecord& a, const TablePositionRecord& b) {
// Each expansion begins with its own &&, so the field list can follow the comparison of the marks
// directly.
#define TXIO_SAME_FIELD(NAME, TYPE, INITIAL, SPRM, CODEC) &&a.values.NAME == b.values.NAME
    return a.present.bits == b.present.bits TXIO_POSITION_FIELDS(TXIO_SAME_FIELD);
#undef TXIO_SAME_FIELD
}

uint8_t ParaInTable(const uint8_t* list, uint32_t count) { return FlagOf(list, count, sprmPFInTable); }

int32_t ParaDepth(const uint8_t* list, uint32_t count, int32_t fallback) {
    SprmRef s;
    if (!FindSprm(list, count, sprmPItap, s) || s.operandLength < 4) return fallback;
    return int32_t(le::LoadU32(s.operand));
}

uint8_t ParaRowEnd(const uint8_t* list, uint32_t count) {
    // The depth chooses which sprm marks the row end: 2 or more reads the inner one, while depth
    // 1, also assumed when no depth is stored, reads the plain one.
    return FlagOf(list, count, ParaDepth(list, count, 1) >= 2 ? sprmPFInnerTtp : sprmPFTtp);
}

uint8_t ParaCellEnd(const uint8_t* list, uint32_t count, uint16_t lastUnit) {
    SprmRef s;
    // A sprm that is present decides even when it holds 0. The last unit is consulted only when
    // the sprm is absent or empty.
    if (FindSprm(list, count, sprmPFInnerTableCell, s) && s.operandLength >= 1) return s.operand[0];
    return lastUnit == 7 ? 1 : 0;
}

}  // namespace txio
