#include "model/format/table_widths.h"

#include <cstddef>

namespace txio {

namespace {
int32_t TwipsOr0(const FtsWidth& w) { return w.fts == kFtsTwips ? w.value : 0; }
}  // namespace

int32_t TableWidth(const FtsWidth& preferred) {
    if (preferred.fts == kFtsPercent) return int32_t(int64_t(preferred.value) * kDefaultTableWidth / 5000);
    if (preferred.fts == kFtsTwips) return preferred.value;
    return kDefaultTableWidth;
}

int32_t TableLeftEdge(const FtsWidth& leftIndent) { return TwipsOr0(leftIndent); }

std::vector<int16_t> CellWidthsOf(const RowWidths& row, const std::vector<CellWidths>& cells) {
    std::vector<int16_t> widths;
    widths.reserve(cells.size());
    int64_t sum = 0;
    for (const auto& c : cells) sum += c.preferredWidth;
    if (row.preferredCellWidthType != kFtsPercent || sum == 0 || cells.empty()) {
        for (const auto& c : cells) widths.push_back(int16_t(c.preferredWidth));
        return widths;
    }
    int64_t padL = cells.front().leftPadding.fts == kFtsTwips ? cells.front().leftPadding.value
                                                              : TwipsOr0(row.leftPadding);
    int64_t padR = cells.back().rightPadding.fts == kFtsTwips ? cells.back().rightPadding.value
                                                              : TwipsOr0(row.rightPadding);
    // 64-bit products: preferred widths and the table width are host values that can make a 32-bit
    // product overflow.
    int64_t total = int64_t(TableWidth(row.preferred)) + padL + padR;
    for (const auto& c : cells) widths.push_back(int16_t(int64_t(c.preferredWidth) * total / sum));
    return widths;
}

std::vector<int16_t> CellBoundaries(const RowWidths& row, const std::vector<CellWidths>& cells) {
    std::vector<int16_t> widths = CellWidthsOf(row, cells);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].firstMerged) continue;
        for (std::size_t j = i + 1; j < cells.size() && cells[j].merged; ++j) {
            widths[i] = int16_t(widths[i] + widths[j]);
            widths[j] = 0;
        }
    }
    std::vector<int16_t> bounds;
    bounds.reserve(widths.size() + 1);
    int16_t x = int16_t(TableLeftEdge(row.leftIndent));
    bounds.push_back(x);
    for (int16_t w : widths) {
        x = int16_t(x + w);
        bounds.push_back(x);
    }
    return bounds;
}

}  // namespace txio
