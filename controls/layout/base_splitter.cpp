// Proportional sizing of the layout table: shares from pixel sizes, pixel sizes from shares,
// with fixed rows and columns taken out first.
#include "controls/layout/base_splitter.h"

#include <numeric>

namespace {
// Shares of `sizes` in their sum; none when the sum is not positive.
std::vector<double> shares_of(const std::vector<int32_t>& sizes) {
    std::vector<double> out;
    // The 64-bit start value keeps the sum from overflowing int32_t. Sizes of 100 and 300 give
    // shares of 0.25 and 0.75.
    const long long sum = std::accumulate(sizes.begin(), sizes.end(), 0LL);
    if (sizes.empty() || sum <= 0) return out;
    for (int32_t s : sizes) out.push_back(static_cast<double>(s) / static_cast<double>(sum));
    return out;
}
}  // namespace

// During base construction the base's own Init runs, not the override here; the ratio vectors
// simply start empty.
CSBaseSplitter::CSBaseSplitter(CSBaseTable* parent) : CSBaseTable(parent) {}

CSBaseSplitter::~CSBaseSplitter() {
    m_RowRatios.clear();
    m_ColRatios.clear();
}

// Both factories return splitter types, so the dynamic casts in CalcSizes and FixedOfCell succeed
// for cells and nested tables made here.
CSBaseTableGrid* CSBaseSplitter::NewGrid() { return new CSBaseSplitterGrid; }
CSBaseTable* CSBaseSplitter::NewChildTable() { return new CSBaseSplitter(this); }

void CSBaseSplitter::Init() {
    CSBaseTable::Init();
    m_RowRatios.clear();
    m_ColRatios.clear();
}

void CSBaseSplitter::RemoveAll() {
    CSBaseTable::RemoveAll();
    m_RowRatios.clear();
    m_ColRatios.clear();
}

int CSBaseSplitter::InsertRowBefore(int row) {
    // The check also applies to an empty table: its minimum is 0, so it needs a rectangle with
    // some height before its first row can be inserted.
    if (GetRect().Height() - GetMinHeight() <= 0) return -1;
    return CSBaseTable::InsertRowBefore(row);
}

int CSBaseSplitter::InsertColumnBefore(int column) {
    if (GetRect().Width() - GetMinWidth() <= 0) return -1;
    return CSBaseTable::InsertColumnBefore(column);
}

// Must run after pixel sizes or the number of lines change and before RecalcLayout, which
// overwrites those sizes from the shares.
void CSBaseSplitter::AdjustLayout() {
    CalcRowsHeightRatio();
    CalcColsWidthRatio();
}

void CSBaseSplitter::RecalcLayout() {
    // The sizes come first because the base version hands each nested table a rectangle built from
    // them.
    CalcRowsHeight();
    CalcColsWidth();
    CSBaseTable::RecalcLayout();
}

void CSBaseSplitter::CalcRowsHeightRatio() { m_RowRatios = shares_of(m_RowHeights); }
void CSBaseSplitter::CalcColsWidthRatio() { m_ColRatios = shares_of(m_ColWidths); }
void CSBaseSplitter::CalcRowsHeight() { CalcSizes(true); }
void CSBaseSplitter::CalcColsWidth() { CalcSizes(false); }

void CSBaseSplitter::CalcSizes(bool rows) {
    const CRect rect = GetRect();
    const int total = rows ? rect.Height() : rect.Width();
    const std::vector<double>& ratios = rows ? m_RowRatios : m_ColRatios;
    std::vector<int32_t>& sizes = rows ? m_RowHeights : m_ColWidths;
    // Shares that do not match the number of lines are stale, so the pixel sizes stay untouched.
    if (total <= 0 || ratios.empty() || ratios.size() != sizes.size()) return;
    const size_t count = sizes.size();
    const int across = rows ? GetColumns() : GetRows();
    std::fill(sizes.begin(), sizes.end(), 0);

    // Fixed lines, in order, while each still leaves 20 pixels and some share for the rest.
    std::vector<bool> fixed(count, false);
    int fixed_sum = 0;
    double fixed_share = 0;
    for (size_t i = 0; i < count; ++i) {
        int size = 0;
        // The first cell across the line that reports a positive size decides for the whole line.
        for (int k = 0; k < across && size <= 0; ++k) {
            auto* cell = dynamic_cast<CSBaseSplitterGrid*>(rows ? GetGrid(static_cast<int>(i), k) : GetGrid(k, static_cast<int>(i)));
            if (cell) size = rows ? CalcGridFixedHeight(cell) : CalcGridFixedWidth(cell);
        }
        if (size <= 0) continue;
        // This stops the search instead of skipping one line, so every later line is flexible even
        // if its cells are pinned. As the shares add up to 1, the 0.99 limit leaves at least one
        // flexible line and keeps the divisor 1 - fixed_share away from zero.
        if (size >= total - fixed_sum - 20 || ratios[i] + fixed_share >= 0.99) break;
        sizes[i] = size;
        fixed[i] = true;
        fixed_sum += size;
        fixed_share += ratios[i];
    }

    // Example: total 401, shares 0.5, 0.25 and 0.25, first line pinned to 100. The rest is 301;
    // the second line gets 301 * (0.25 / 0.5) = 150.5, cut to 150, and the last gets 151.
    if (fixed_sum > 0 && fixed_share < 1.0) {
        // The flexible lines share the rest by their shares among themselves; the last one
        // takes what truncation left.
        const int rest = total - fixed_sum;
        size_t last = count;
        for (size_t i = 0; i < count; ++i)
            if (!fixed[i]) last = i;
        int given = 0;
        for (size_t i = 0; i < count; ++i) {
            if (fixed[i]) continue;
            if (i == last) {
                sizes[i] = rest - given;
            } else {
                sizes[i] = static_cast<int32_t>(rest * (ratios[i] / (1.0 - fixed_share)));
                given += sizes[i];
            }
        }
        return;
    }
    int given = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        sizes[i] = static_cast<int32_t>(total * ratios[i]);
        given += sizes[i];
    }
    // The last line takes the remainder, so the sizes add up to the total exactly: 101 in two
    // equal shares becomes 50 and 51.
    sizes[count - 1] = total - given;
}

int CSBaseSplitter::FixedOfCell(bool rows, CSBaseTableGrid* cell, int strict) {
    if (!cell) return 0;
    // A nested table decides by its own cells; a fixed size set on the cell that holds it is
    // ignored.
    if (CSBaseTable* child = cell->GetChildTable()) {
        auto* table = dynamic_cast<CSBaseSplitter*>(child);
        if (!table) return 0;
        return rows ? table->CalcFixedHeight(strict) : table->CalcFixedWidth(strict);
    }
    const auto* grid = dynamic_cast<const CSBaseSplitterGrid*>(cell);
    if (!grid) return 0;
    const int size = rows ? grid->GetFixedSize().cy : grid->GetFixedSize().cx;
    return size > 0 ? size : 0;
}

// Strict mode is used here, so a cell with a nested table pins its line only if the whole nested
// table is pinned in that direction.
int CSBaseSplitter::CalcGridFixedWidth(CSBaseSplitterGrid* cell) { return FixedOfCell(false, cell, 1); }
int CSBaseSplitter::CalcGridFixedHeight(CSBaseSplitterGrid* cell) { return FixedOfCell(true, cell, 1); }
int CSBaseSplitter::CalcFixedWidth(int strict) { return CalcFixed(false, strict); }
int CSBaseSplitter::CalcFixedHeight(int strict) { return CalcFixed(true, strict); }

int CSBaseSplitter::CalcFixed(bool rows, int strict) {
    const int lines = rows ? GetRows() : GetColumns();
    const int across = rows ? GetColumns() : GetRows();
    int sum = 0;
    for (int i = 0; i < lines; ++i) {
        int size = 0;
        for (int k = 0; k < across && size <= 0; ++k) size = FixedOfCell(rows, rows ? GetGrid(i, k) : GetGrid(k, i), strict);
        // With one column fixed at 80 and another free, the strict result is 0 and the loose one
        // is 80.
        if (size <= 0 && strict) return 0;
        sum += size;
    }
    return sum;
}
