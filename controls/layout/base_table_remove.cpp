// Removing rows, columns and single cells from the layout table, and flattening needless
// nesting. A child table that loses its last cell asks its parent to remove it; the parent
// frees it, so the child returns at once after asking and touches nothing of itself.
#include "controls/layout/base_table.h"

#include <numeric>

namespace {
// The range is half open, so equal bounds add up to 0. For sizes 20, 30 and 50, the range from 1
// to 3 gives 80.
int sum_of(const std::vector<int32_t>& sizes, size_t from, size_t to) {
    return std::accumulate(sizes.begin() + static_cast<std::ptrdiff_t>(from), sizes.begin() + static_cast<std::ptrdiff_t>(to), 0);
}
}  // namespace

// Frees the cell and, through RemoveAll, the whole tree of tables beneath it, but leaves an empty
// slot behind. Row and column sizes stay as they were, so a caller that keeps the table must erase
// the slot or rebuild the grid afterwards.
void CSBaseTable::ClearGrid(int row, int column) {
    if (!HasGrid(row, column)) return;
    CSBaseTableGrid*& place = m_Grids[static_cast<size_t>(row)][static_cast<size_t>(column)];
    CSBaseTableGrid* cell = place;
    if (!cell) return;
    if (CSBaseTable* child = cell->GetChildTable()) {
        child->RemoveAll();
        // The holder lets go of the child first, so it does not keep a pointer to a freed table.
        cell->SetChildTable(nullptr);
        delete child;
    }
    // place is a reference into m_Grids, so this empties the slot itself, while cell keeps the
    // pointer for the delete.
    place = nullptr;
    delete cell;
}

// Does not tell the parent, unlike RemoveRow and RemoveColumn. ClearGrid and Optimize can
// therefore call it on a child they are about to delete without that child asking to be removed as
// well.
void CSBaseTable::RemoveAll() {
    for (int row = 0; row < GetRows(); ++row)
        for (int column = 0; column < GetColumns(); ++column) ClearGrid(row, column);
    m_Grids.clear();
    m_RowHeights.clear();
    m_ColWidths.clear();
}

// The freed height goes to one neighbour, so the total stays the same. With heights 20, 30 and 50,
// removing row 1 makes the last row 80 high; removing row 2 makes row 1 80 high.
void CSBaseTable::RemoveRow(int row) {
    if (row < 0 || row >= GetRows() || GetColumns() == 0) return;
    // Read before the erase, after which this index names the next row or none at all.
    const int height = m_RowHeights[static_cast<size_t>(row)];
    for (int column = 0; column < GetColumns(); ++column) ClearGrid(row, column);
    m_Grids.erase(m_Grids.begin() + row);
    m_RowHeights.erase(m_RowHeights.begin() + row);
    if (GetRows() == 0) {
        m_ColWidths.clear();
        if (m_pParent) {
            m_pParent->RemoveChildTable(this);  // frees this table
            return;
        }
    } else if (row < GetRows()) {
        // After the erase, row is the index of the former row below. Offset subtracts the delta
        // for a leading edge, so -height enlarges the row and moves the top edges of tables nested
        // in it up by the same amount.
        OffsetY(row, -height, false);  // the row below grows upwards
    } else {
        OffsetY(GetRows() - 1, height, true);  // the new last row grows downwards
    }
    AdjustLayout();
}

// Works like RemoveRow along the other axis, but a table without a parent is split into a single
// cell when its last column goes.
void CSBaseTable::RemoveColumn(int column) {
    if (column < 0 || column >= GetColumns()) return;
    const int width = m_ColWidths[static_cast<size_t>(column)];
    for (int row = 0; row < GetRows(); ++row) ClearGrid(row, column);
    // ClearGrid has emptied these slots, so no cell is lost here. Each row must shrink together
    // with m_ColWidths to keep the grid rectangular.
    for (GridRow& cells : m_Grids) cells.erase(cells.begin() + column);
    m_ColWidths.erase(m_ColWidths.begin() + column);
    if (GetColumns() == 0) {
        if (m_pParent) {
            m_pParent->RemoveChildTable(this);  // frees this table
            return;
        }
        Split(1, 1);
    } else if (column < GetColumns()) {
        OffsetX(column, -width, false);
    } else {
        OffsetX(GetColumns() - 1, width, true);
    }
    AdjustLayout();
}

// In a table with one row or one column the cell is a whole column or row, and direction is not
// consulted. Only a table with at least two of both reaches the merging methods, which rebuild it
// as nested parts.
void CSBaseTable::RemoveGrid(int row, int column, MERGE_CELL_DIR direction) {
    if (row < 0 || column < 0 || row >= GetRows() || column >= GetColumns()) return;
    if (GetRows() == 1 && GetColumns() == 1) {
        if (m_pParent) {
            m_pParent->RemoveChildTable(this);  // frees this table
            return;
        }
        Split(1, 1);
    } else if (GetRows() == 1) {
        RemoveColumn(column);  // may free this table
        return;
    } else if (GetColumns() == 1) {
        RemoveRow(row);  // may free this table
        return;
    } else if (direction == MERGE_CELL_LEFT || direction == MERGE_CELL_RIGHT) {
        RemoveGridMergingInRow(row, column, direction);
    } else {
        RemoveGridMergingInColumn(row, column, direction);
    }
    AdjustLayout();
}

// Builds a nested table from cells that already exist. Only pointers are handed over, so the part
// takes over the cells and the caller must not free them. The new parent link matters later: an
// emptied table is looked up in the grid of its m_pParent, and the old table no longer holds it.
CSBaseTable* CSBaseTable::MakePart(std::vector<GridRow> cells, std::vector<int32_t> heights, std::vector<int32_t> widths,
                                   const CRect& rect) {
    CSBaseTable* part = NewChildTable();
    part->m_Grids = std::move(cells);
    part->m_RowHeights = std::move(heights);
    part->m_ColWidths = std::move(widths);
    // Tables moved along with their cells now belong to the part.
    for (GridRow& row : part->m_Grids)
        for (CSBaseTableGrid* cell : row)
            if (cell && cell->GetChildTable()) cell->GetChildTable()->m_pParent = part;
    part->SetRect(rect);
    part->AdjustLayout();
    return part;
}

// With heights 30, 50, 20 and widths 100, 60, 40, removing row 1, column 1 to the left gives parts
// 30, 50 and 20 high, the middle one with widths 160 and 40. To the right, its widths would be 100
// and 100.
void CSBaseTable::RemoveGridMergingInRow(int row, int column, MERGE_CELL_DIR direction) {
    // The rows above, the cell's row without the cell, and the rows below become three parts
    // stacked in a single column; the neighbour in the row takes the cell's width.
    ClearGrid(row, column);
    std::vector<GridRow> grids = std::move(m_Grids);
    std::vector<int32_t> heights = std::move(m_RowHeights);
    std::vector<int32_t> widths = std::move(m_ColWidths);
    // The content of a moved-from vector is unspecified, so clearing makes sure the table is empty
    // before Split builds its new grid.
    m_Grids.clear(), m_RowHeights.clear(), m_ColWidths.clear();
    const size_t r = static_cast<size_t>(row), c = static_cast<size_t>(column), rows = grids.size();
    const CRect rect = m_rcTable;
    std::vector<CSBaseTable*> parts;
    std::vector<int> sizes;
    int top = rect.top;
    // A part is made only for rows that exist, so a cell in the first or last row gives two parts
    // instead of three.
    if (r > 0) {
        const int height = sum_of(heights, 0, r);
        parts.push_back(MakePart({grids.begin(), grids.begin() + row}, {heights.begin(), heights.begin() + row}, widths,
                                 CRect(rect.left, top, rect.right, top + height)));
        sizes.push_back(height);
        top += height;
    }
    GridRow rest = grids[r];
    rest.erase(rest.begin() + column);
    std::vector<int32_t> rest_widths = widths;
    const int removed = rest_widths[c];
    rest_widths.erase(rest_widths.begin() + column);
    // This index is for rest_widths, where the removed column is already gone, so the right
    // neighbour has moved down to column itself. has_neighbour keeps -1 or an index past the end
    // from being used.
    const int neighbour = direction == MERGE_CELL_LEFT ? column - 1 : column;
    const bool has_neighbour = direction == MERGE_CELL_LEFT ? column > 0 : c + 1 < widths.size();
    if (has_neighbour) rest_widths[static_cast<size_t>(neighbour)] += removed;
    const int height = heights[r];
    // The braces round height make a list of one element; parentheses would make a vector of that
    // many zeros.
    parts.push_back(MakePart({rest}, {height}, rest_widths, CRect(rect.left, top, rect.right, top + height)));
    sizes.push_back(height);
    top += height;
    if (r + 1 < rows) {
        parts.push_back(MakePart({grids.begin() + row + 1, grids.end()}, {heights.begin() + row + 1, heights.end()}, widths,
                                 CRect(rect.left, top, rect.right, rect.bottom)));
        sizes.push_back(sum_of(heights, r + 1, rows));
    }
    // The new cells become the holders of the parts, and the collected sizes then replace the row
    // heights.
    Split(static_cast<int>(parts.size()), 1);
    for (size_t i = 0; i < parts.size(); ++i) {
        m_Grids[i][0]->SetChildTable(parts[i]);
        m_RowHeights[i] = sizes[i];
    }
    m_ColWidths[0] = rect.Width();
}

// With heights 30, 50, 20 and widths 100, 60, 40, removing row 1, column 1 upwards gives a middle
// part 60 wide with heights 80 and 20. The parts beside it keep all three rows.
void CSBaseTable::RemoveGridMergingInColumn(int row, int column, MERGE_CELL_DIR direction) {
    // The columns on the left, the cell's column without the cell, and the columns on the
    // right become three parts side by side; the neighbour in the column takes its height.
    ClearGrid(row, column);
    std::vector<GridRow> grids = std::move(m_Grids);
    std::vector<int32_t> heights = std::move(m_RowHeights);
    std::vector<int32_t> widths = std::move(m_ColWidths);
    m_Grids.clear(), m_RowHeights.clear(), m_ColWidths.clear();
    const size_t r = static_cast<size_t>(row), c = static_cast<size_t>(column), columns = widths.size();
    const CRect rect = m_rcTable;
    // Copies pointers, not cells, with to excluded. The ranges used below do not overlap, so each
    // remaining cell ends up in just one part.
    auto columns_of = [&](size_t from, size_t to) {
        std::vector<GridRow> out;
        for (const GridRow& cells : grids)
            out.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(from), cells.begin() + static_cast<std::ptrdiff_t>(to));
        return out;
    };
    std::vector<CSBaseTable*> parts;
    std::vector<int> sizes;
    int left = rect.left;
    if (c > 0) {
        const int width = sum_of(widths, 0, c);
        parts.push_back(MakePart(columns_of(0, c), heights, {widths.begin(), widths.begin() + column},
                                 CRect(left, rect.top, left + width, rect.bottom)));
        sizes.push_back(width);
        left += width;
    }
    std::vector<GridRow> rest = columns_of(c, c + 1);
    rest.erase(rest.begin() + row);
    std::vector<int32_t> rest_heights = heights;
    const int removed = rest_heights[r];
    rest_heights.erase(rest_heights.begin() + row);
    // As in the row variant, the index is for the shortened list: from row 1, up is row 0 and down
    // is row 1, which was row 2 before.
    const int neighbour = direction == MERGE_CELL_UP ? row - 1 : row;
    const bool has_neighbour = direction == MERGE_CELL_UP ? row > 0 : r + 1 < heights.size();
    if (has_neighbour) rest_heights[static_cast<size_t>(neighbour)] += removed;
    const int width = widths[c];
    parts.push_back(MakePart(std::move(rest), rest_heights, {width}, CRect(left, rect.top, left + width, rect.bottom)));
    sizes.push_back(width);
    left += width;
    if (c + 1 < columns) {
        parts.push_back(MakePart(columns_of(c + 1, columns), heights, {widths.begin() + column + 1, widths.end()},
                                 CRect(left, rect.top, rect.right, rect.bottom)));
        sizes.push_back(sum_of(widths, c + 1, columns));
    }
    Split(1, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        m_Grids[0][i]->SetChildTable(parts[i]);
        m_ColWidths[i] = sizes[i];
    }
    m_RowHeights[0] = rect.Height();
}

// The cell is found by comparing pointers; if none holds the child, nothing changes. RemoveGrid
// uses the direction only when there are two or more rows, so choosing down for row 0 and up
// elsewhere means a neighbour exists to take the space.
void CSBaseTable::RemoveChildTable(CSBaseTable* child) {
    for (int row = 0; row < GetRows(); ++row)
        for (int column = 0; column < GetColumns(); ++column) {
            const CSBaseTableGrid* cell = m_Grids[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (cell && cell->GetChildTable() == child) {
                RemoveGrid(row, column, row > 0 ? MERGE_CELL_UP : MERGE_CELL_DOWN);
                // RemoveGrid may have rebuilt m_Grids or freed this table, so the loops must not
                // continue.
                return;
            }
        }
}

// Works from the inside out: a child is flattened before its size is examined, so a chain of
// tables with one cell each collapses in a single pass. The row heights and column widths of this
// table are not changed by the exchange.
void CSBaseTable::Optimize() {
    const bool was_empty = !IsValide();
    for (GridRow& cells : m_Grids)
        for (CSBaseTableGrid*& cell : cells) {
            CSBaseTable* child = cell ? cell->GetChildTable() : nullptr;
            if (!child) continue;
            child->Optimize();
            if (child->GetRows() != 1 || child->GetColumns() != 1) continue;
            // The child's only cell, with its sizes and content, takes the holder's place.
            CSBaseTableGrid* only = child->m_Grids[0][0];
            // Emptying the slot keeps RemoveAll from freeing the cell that is to survive.
            child->m_Grids[0][0] = nullptr;
            child->RemoveAll();
            cell->SetChildTable(nullptr);
            delete child;
            delete cell;
            cell = only;
            // A table inside the surviving cell still names the deleted child as its parent, and
            // its later request for removal would go to freed memory.
            if (cell && cell->GetChildTable()) cell->GetChildTable()->m_pParent = this;
        }
    if (was_empty) {
        RemoveAll();
        Split(1, 1);
    }
    RecalcLayout();
}
