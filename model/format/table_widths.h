// Column arithmetic of the table builder: table width, left edge and cell boundaries in twips.
#ifndef TXIO_MODEL_FORMAT_TABLE_WIDTHS_H
#define TXIO_MODEL_FORMAT_TABLE_WIDTHS_H

#include <cstdint>
#include <vector>

namespace txio {

// ftsWidth codes of a preferred width.
constexpr uint32_t kFtsPercent = 2;  // fiftieths of a percent
constexpr uint32_t kFtsTwips = 3;
// The line width that percent widths refer to.
constexpr int32_t kDefaultTableWidth = 8640;

struct FtsWidth {
    uint32_t fts = 0;
    int32_t value = 0;
};

struct RowWidths {
    FtsWidth preferred;  // the row's preferred (table) width
    FtsWidth leftIndent;
    uint32_t preferredCellWidthType = 0;
    FtsWidth leftPadding, rightPadding;
};

struct CellWidths {
    int32_t preferredWidth = 0;
    FtsWidth leftPadding, rightPadding;
    // A horizontal merge: the first cell of one, or a cell it covers (a covered cell after no first cell
    // merges into nothing and keeps its width).
    bool firstMerged = false;
    bool merged = false;
};

int32_t TableWidth(const FtsWidth& preferred);
int32_t TableLeftEdge(const FtsWidth& leftIndent);
// The width of each cell. In percent mode the cells share the table width plus the outer paddings in
// proportion to their preferred widths; when those sum to 0 there is no proportion and each cell keeps
// its preferred width as twips.
std::vector<int16_t> CellWidthsOf(const RowWidths& row, const std::vector<CellWidths>& cells);
// The n + 1 cell boundaries: the left edge, then each boundary plus the next width (16-bit). The first cell of
// a horizontal merge reaches over the widths of the cells it covers, which lie at its right boundary with no
// width: readers that build a grid from the boundaries (LibreOffice) then see the merged cell span the
// columns of the rows around it, where covered cells of their own width would add a column to the row.
std::vector<int16_t> CellBoundaries(const RowWidths& row, const std::vector<CellWidths>& cells);

}  // namespace txio

#endif
