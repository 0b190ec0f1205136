#include "model/format/table_properties.h"

#include <algorithm>

#include "model/format/sprm_catalogue.h"
#include "model/format/table_codecs.h"
#include "model/format/table_widths.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

using table_codec::AddCellRangeWidth;
using table_codec::kSideBits;
// Cells whose SHDs one sprmTDefTableShd (or its continuations) holds when a row needs more than one.
constexpr size_t kShdCellsPerSprm = 22;
// The most entries whose bytes fit one count byte.
constexpr size_t kMaxCounted = 255;

// Each field of a row, or of a floating position, by its codec in the list's order.
void WriteFields(GrpprlWriter& w, const RowFormatValues& v) { TXIO_ROW_FIELDS(TXIO_TABLE_WRITE) }
void WriteFields(GrpprlWriter& w, const TablePositionValues& v){TXIO_POSITION_FIELDS(TXIO_TABLE_WRITE)}

std::vector<uint8_t> BrcBytes(const Brc& b) {
    auto a = b.bytes();
    return {a.begin(), a.end()};
}

void WriteCellDefinitions(GrpprlWriter& w, const RowFormatValues& r, const BuilderCell* cells, size_t n) {
    RowWidths row;
    row.preferred = {r.preferredWidth.fts, r.preferredWidth.value};
    row.leftIndent = {r.leftIndent.fts, r.leftIndent.value};
    row.preferredCellWidthType = r.preferredCellWidthType;
    row.leftPadding = {r.paddings[kPadLeft].fts, r.paddings[kPadLeft].value};
    row.rightPadding = {r.paddings[kPadRight].fts, r.paddings[kPadRight].value};
    std::vector<CellWidths> widths(n);
    for (size_t i = 0; i < n; ++i) {
        const CellFormatValues& c = cells[i].values;
        widths[i].preferredWidth = c.preferredWidth;
        widths[i].leftPadding = {c.paddings[kPadLeft].fts, c.paddings[kPadLeft].value};
        widths[i].rightPadding = {c.paddings[kPadRight].fts, c.paddings[kPadRight].value};
        widths[i].firstMerged = IsFirstMergedCell(c.horizontalMerge);
        widths[i].merged = IsMergedCell(c.horizontalMerge);
    }
    const std::vector<int16_t> bounds = CellBoundaries(row, widths);
    std::vector<uint8_t> op;
    op.reserve(3 + 22 * n);
    op.push_back(uint8_t(n));
    for (int16_t x : bounds) le::AppendU16(op, uint16_t(x));
    for (size_t i = 0; i < n; ++i) {
        const CellFormatValues& c = cells[i].values;
        Tc80Cell tc{c.horizontalMerge,
                    c.orientation,
                    c.verticalMerge,
                    c.verticalAlignment,
                    c.fitText,
                    c.noWrap,
                    c.borders[kCellTop],
                    c.borders[kCellLeft],
                    c.borders[kCellBottom],
                    c.borders[kCellRight]};
        auto bytes = EncodeTc80(tc);
        op.insert(op.end(), bytes.begin(), bytes.end());
    }
    w.AddSprmVariable(sprmTDefTable, op.data(), uint32_t(op.size()));
}

// The COLORREFs of one border side of every cell. A count byte holds 63 of them: the Word format's most
// cells in a row; a 64th cell's colour stays the one its TC80 names.
void WriteBorderColours(GrpprlWriter& w, const BuilderCell* cells, size_t n) {
    constexpr uint16_t kSprms[4] = {sprmTBrcTopCv, sprmTBrcLeftCv, sprmTBrcBottomCv, sprmTBrcRightCv};
    const size_t m = std::min(n, kMaxCounted / 4);
    for (int side = 0; side < 4; ++side) {
        std::vector<uint8_t> op;
        for (size_t i = 0; i < m; ++i) le::AppendU32(op, cells[i].values.borders[side].cv);
        w.AddSprmVariable(kSprms[side], op.data(), uint32_t(op.size()));
    }
}

void WriteDiagonalBorders(GrpprlWriter& w, const BuilderCell* cells, size_t n) {
    const struct {
        int border;
        uint8_t bits;
    } kDiagonals[2] = {{kCellDiagonalDown, 0x10}, {kCellDiagonalUp, 0x20}};
    for (const auto& d : kDiagonals) {
        for (size_t c = 0; c < n; ++c) {
            const Brc& brc = cells[c].values.borders[d.border];
            if (brc.second() == 0) continue;
            uint8_t old[7] = {uint8_t(c), uint8_t(c + 1), d.bits};
            le::StoreU32(old + 3, EncodeBrc80(brc));
            w.AddSprmVariable(sprmTSetBrc80, old, sizeof old);
            std::vector<uint8_t> op = {uint8_t(c), uint8_t(c + 1), d.bits};
            std::vector<uint8_t> b = BrcBytes(brc);
            op.insert(op.end(), b.begin(), b.end());
            w.AddSprmVariable(sprmTSetBrc, op.data(), uint32_t(op.size()));
        }
    }
}

// The SHDs of the cells from to to under one sprm.
void AddShdRun(GrpprlWriter& w, uint16_t sprm, const std::vector<Shd>& shds, size_t from, size_t to) {
    std::vector<uint8_t> op;
    for (size_t i = from; i < to; ++i) {
        auto bytes = shds[i].bytes();
        op.insert(op.end(), bytes.begin(), bytes.end());
    }
    w.AddSprmVariable(sprm, op.data(), uint32_t(op.size()));
}

// The cells' shadings, a cell without its own taking the row's, up to the last one that is not automatic.
// When their ten-byte forms would pass a count byte (more than 25 cells), they are split as the Word format
// splits them: cells 0-21, 22-43 and 44 on, each form under its own continuation sprm.
void WriteCellShading(GrpprlWriter& w, const RowFormatValues& r, const BuilderCell* cells, size_t n) {
    std::vector<Shd> shds;
    shds.reserve(n);
    for (size_t i = 0; i < n; ++i) shds.push_back(DefaultShd(cells[i].values.shading, r.shading));
    while (!shds.empty() && IsAutomaticShd(shds.back())) shds.pop_back();
    if (shds.empty()) return;
    std::vector<uint8_t> old;
    for (const Shd& s : shds) le::AppendU16(old, EncodeShd80(s));
    w.AddSprmVariable(sprmTDefTableShd80, old.data(), uint32_t(old.size()));
    const size_t m = shds.size();
    if (m * 10 <= kMaxCounted) {
        AddShdRun(w, sprmTDefTableShd, shds, 0, m);
        AddShdRun(w, sprmTDefTableShdRaw, shds, 0, m);
        return;
    }
    constexpr uint16_t kShd[3] = {sprmTDefTableShd, sprmTDefTableShd2nd, sprmTDefTableShd3rd};
    constexpr uint16_t kRaw[3] = {sprmTDefTableShdRaw, sprmTDefTableShdRaw2nd, sprmTDefTableShdRaw3rd};
    for (const uint16_t* sprms : {kShd, kRaw}) {
        for (size_t part = 0; part < 3; ++part) {
            const size_t from = part * kShdCellsPerSprm;
            if (from >= m) break;
            const size_t to = part == 2 ? m : std::min(m, from + kShdCellsPerSprm);
            AddShdRun(w, sprms[part], shds, from, to);
        }
    }
}

void WriteCellPaddings(GrpprlWriter& w, const BuilderCell* cells, size_t n) {
    for (int side = 0; side < 4; ++side)
        for (size_t c = 0; c < n; ++c) {
            const FtsValue& p = cells[c].values.paddings[side];
            if (p.fts != 0) AddCellRangeWidth(w, sprmTCellPadding, uint8_t(c), uint8_t(c + 1), kSideBits[side], p);
        }
}

// One private sprm {1, first cell, cell after, code} per run of cells of one orientation code.
void WriteOrientationRuns(GrpprlWriter& w, const BuilderCell* cells, size_t n) {
    size_t start = 0;
    for (size_t c = 1; c <= n; ++c) {
        if (c < n && cells[c].values.orientation == cells[start].values.orientation) continue;
        const uint8_t op[4] = {1, uint8_t(start), uint8_t(c), cells[start].values.orientation};
        w.AddSprmVariable(sprmTCellPrivate, op, sizeof op);
        start = c;
    }
}

}  // namespace

void AppendTablePositionSprms(GrpprlWriter& w, const TablePositionValues& p) {
    if (int32_t x = p.horizontal.value(); x != 0) w.AddSprm(sprmPDxaAbs, uint32_t(x));
    if (int32_t y = p.vertical.value(); y != 0) w.AddSprm(sprmPDyaAbs, uint32_t(y));
    if (uint32_t pc = table_codec::PositionCode(p.anchors); pc != 0) w.AddSprm(sprmPPc, pc);
        // The distances from the text, as the row's table sprms give them.
#define TXIO_WRITE_DISTANCE(NAME, TYPE, INITIAL, SPRM, CODEC) \
    if constexpr (TableCodec::CODEC == TableCodec::kDistance) WriteTableField<TableCodec::CODEC>(w, SPRM, p.NAME);
    TXIO_POSITION_FIELDS(TXIO_WRITE_DISTANCE)
#undef TXIO_WRITE_DISTANCE
}

void WriteRowTableProperties(GrpprlWriter& w, const RowFormatValues& r, const TablePositionValues* position,
                             const BuilderCell* cells, size_t n) {
    WriteFields(w, r);
    if (position != nullptr) WriteFields(w, *position);
    WriteCellDefinitions(w, r, cells, n);
    WriteBorderColours(w, cells, n);
    WriteDiagonalBorders(w, cells, n);
    WriteCellShading(w, r, cells, n);
    WriteCellPaddings(w, cells, n);
    WriteOrientationRuns(w, cells, n);
}

void WriteCellDiagonals(GrpprlWriter& w, const BuilderCell* cells, size_t n,
                        const std::vector<DiagonalEntry>& diagonals) {
    for (size_t c = 0; c < n; ++c) {
        const BuilderCell& cell = cells[c];
        if (cell.diagonalCount == 0) continue;
        std::vector<uint8_t> op = {0, uint8_t(c)};
        for (uint32_t i = 0; i < cell.diagonalCount; ++i) {
            const DiagonalEntry& d = diagonals[cell.firstDiagonal + i];
            le::AppendU16(op, d.from);
            le::AppendU16(op, d.to);
            std::vector<uint8_t> b = BrcBytes(d.brc);
            op.insert(op.end(), b.begin(), b.end());
        }
        w.AddSprmVariable(sprmTCellPrivate, op.data(), uint32_t(op.size()));
    }
}

}  // namespace txio
