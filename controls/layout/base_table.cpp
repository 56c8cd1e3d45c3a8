// The layout table's cells, sizes, rectangles, splitting and inserting.
#include "controls/layout/base_table.h"

#include <algorithm>
#include <numeric>

// Recursion through the child table's destructor releases the whole subtree.
CSBaseTableGrid::~CSBaseTableGrid() { delete m_pChildTable; }

CSBaseTable::CSBaseTable(CSBaseTable* parent) : m_pParent(parent) { Init(); }

CSBaseTable::~CSBaseTable() { ReleaseCells(); }

void CSBaseTable::ReleaseCells() {
    // Deleting a cell deletes its child table, whose destructor comes back here: no virtual
    // call is made, so a subclass's content (views) is left alone at every level.
    for (GridRow& row : m_Grids)
        for (CSBaseTableGrid*& cell : row) {
            delete cell;
            cell = nullptr;
        }
    m_Grids.clear();
    m_RowHeights.clear();
    m_ColWidths.clear();
}

// Deletes nothing: the cells must already have been released or moved elsewhere, or they leak.
void CSBaseTable::Init() {
    m_rcTable = CRect();
    ResetTracking();
    m_Grids.clear();
    m_RowHeights.clear();
    m_ColWidths.clear();
}

void CSBaseTable::ResetTracking() {
    m_nTrackKind = SPLIT_BAR_NONE;
    m_rcTrackLimit = CRect();
    m_ptTrackBegin = CPoint();
    m_nTrackBefore = m_nTrackAfter = -1;
}

CSBaseTableGrid* CSBaseTable::NewGrid() { return new CSBaseTableGrid; }
CSBaseTable* CSBaseTable::NewChildTable() { return new CSBaseTable(this); }

// ---- queries ----

bool CSBaseTable::HasGrid(int row, int column) const {
    return IsValide() && row >= 0 && row < GetRows() && column >= 0 && column < GetColumns();
}

CSBaseTableGrid* CSBaseTable::GetGrid(int row, int column) const {
    return HasGrid(row, column) ? m_Grids[static_cast<size_t>(row)][static_cast<size_t>(column)] : nullptr;
}

CSBaseTableGrid* CSBaseTable::GetGrid(const CPoint& point) const {
    if (!IsValide()) return nullptr;
    // A row is found with both its edges included, a cell then with its bottom edge excluded:
    // a point on a row's bottom edge finds no cell.
    int top = m_rcTable.top;
    int row = 0;
    // The step adds the current row's height before `row` advances, so `top` is the upper edge of
    // the row being tested.
    for (; row < GetRows(); top += m_RowHeights[static_cast<size_t>(row)], ++row)
        if (point.y >= top && point.y <= top + m_RowHeights[static_cast<size_t>(row)]) break;
    if (row == GetRows()) return nullptr;
    const int bottom = top + m_RowHeights[static_cast<size_t>(row)];
    int left = m_rcTable.left;
    for (int column = 0; column < GetColumns(); ++column) {
        const int right = left + m_ColWidths[static_cast<size_t>(column)];
        // PtInRect leaves out the right edge, so a point on the border of two columns belongs to
        // the right one: with widths 50 and 50 from 0, x = 50 is in the second.
        if (CRect(left, top, right, bottom).PtInRect(point)) {
            CSBaseTableGrid* cell = m_Grids[static_cast<size_t>(row)][static_cast<size_t>(column)];
            // The child searches with its own rectangle, so the table must have been laid out
            // since the last size change.
            if (cell && cell->GetChildTable()) return cell->GetChildTable()->GetGrid(point);
            return cell;
        }
        left = right;
    }
    return nullptr;
}

BOOL CSBaseTable::GetRect(int row, int column, CRect& rect) const {
    if (!HasGrid(row, column)) return FALSE;
    // With the table's left at 10 and widths 30 and 40, column 1 spans 40 to 80.
    const int left = std::accumulate(m_ColWidths.begin(), m_ColWidths.begin() + column, m_rcTable.left);
    const int top = std::accumulate(m_RowHeights.begin(), m_RowHeights.begin() + row, m_rcTable.top);
    rect = CRect(left, top, left + m_ColWidths[static_cast<size_t>(column)], top + m_RowHeights[static_cast<size_t>(row)]);
    return TRUE;
}

int CSBaseTable::GetRowHeight(int row) const {
    // The 0 for a row out of range is relied on by InsertRowBefore when it appends.
    return row >= 0 && row < static_cast<int>(m_RowHeights.size()) ? m_RowHeights[static_cast<size_t>(row)] : 0;
}

int CSBaseTable::GetColumnWidth(int column) const {
    return column >= 0 && column < static_cast<int>(m_ColWidths.size()) ? m_ColWidths[static_cast<size_t>(column)] : 0;
}

void CSBaseTable::SetRowHeight(int row, int height) {
    // Only stores the size. In a proportional subclass AdjustLayout has to follow before
    // RecalcLayout, or the old shares overwrite it.
    if (HasGrid(row, 0)) m_RowHeights[static_cast<size_t>(row)] = height;
}

void CSBaseTable::SetColumnWidth(int column, int width) {
    if (HasGrid(0, column)) m_ColWidths[static_cast<size_t>(column)] = width;
}

int CSBaseTable::MinOfLine(bool rows, int line) const {
    // A line is never less than 10; a cell counts with its minimum, or its child table's.
    int least = 10;
    if (!HasGrid(rows ? line : 0, rows ? 0 : line)) return least;
    const int count = rows ? GetColumns() : GetRows();
    for (int k = 0; k < count; ++k) {
        const CSBaseTableGrid* cell = rows ? GetGrid(line, k) : GetGrid(k, line);
        if (!cell) continue;
        // A child table reports the sums of its own lines, so minimums build up from the innermost
        // level. A row with a plain cell of 20 beside a child of two 20-pixel rows needs 40.
        const CSize min = cell->GetChildTable() ? cell->GetChildTable()->GetMinSize() : cell->GetMinSize();
        least = std::max<int>(least, rows ? min.cy : min.cx);
    }
    return least;
}

int CSBaseTable::GetRowMinHeight(int row) const { return MinOfLine(true, row); }
int CSBaseTable::GetColumnMinWidth(int column) const { return MinOfLine(false, column); }

int CSBaseTable::GetMinHeight() const {
    int sum = 0;
    for (int row = 0; row < GetRows(); ++row) sum += GetRowMinHeight(row);
    return sum;
}

int CSBaseTable::GetMinWidth() const {
    int sum = 0;
    for (int column = 0; column < GetColumns(); ++column) sum += GetColumnMinWidth(column);
    return sum;
}

CSize CSBaseTable::GetMinSize() const { return CSize(GetMinWidth(), GetMinHeight()); }

// ---- layout ----

void CSBaseTable::AdjustLayout() {}

// Each child gets its cell's rectangle through the virtual Resize, so the layout runs down through
// all nested levels.
void CSBaseTable::RecalcLayout() {
    ForEachCell([](CSBaseTableGrid* cell, const CRect& rect) {
        if (cell && cell->GetChildTable()) cell->GetChildTable()->Resize(rect);
    });
}

void CSBaseTable::Resize(const CRect& rect) {
    // The rectangle is set first because RecalcLayout computes from it.
    SetRect(rect);
    RecalcLayout();
}

// ---- splitting and inserting ----

void CSBaseTable::Split(int rows, int columns) {
    // Comes before the argument check, so a count of zero or less leaves the table empty.
    RemoveAll();
    if (rows <= 0 || columns <= 0) return;
    // The 20 matters only as an equal size for every line: a subclass that keeps shares turns two
    // rows into 0.5 each and then stretches them, to 150 each in a table 300 high.
    m_RowHeights.assign(static_cast<size_t>(rows), 20);
    m_ColWidths.assign(static_cast<size_t>(columns), 20);
    m_Grids.resize(static_cast<size_t>(rows));
    for (GridRow& row : m_Grids)
        for (int column = 0; column < columns; ++column) row.push_back(NewGrid());
    AdjustLayout();
    RecalcLayout();
}

bool CSBaseTable::Split(int row, int column, int rows, int columns) {
    if (!HasGrid(row, column) || rows < 1 || columns < 1) return false;
    // A table of one cell is rebuilt with the new counts instead of gaining a needless nested
    // level. Its old cell is removed either way, not carried into the new grid.
    if (GetRows() == 1 && GetColumns() == 1) {
        RemoveAll();
        Split(rows, columns);
        return true;
    }
    CRect rect;
    GetRect(row, column, rect);
    CSBaseTable* child = NewChildTable();
    // The child needs its rectangle before Split, which lays out its new cells inside it.
    child->SetRect(rect);
    child->Split(rows, columns);
    // ClearGrid leaves a null place, filled at once by the new holder. The row and column sizes of
    // this table do not change.
    ClearGrid(row, column);
    CSBaseTableGrid* holder = NewGrid();
    holder->SetChildTable(child);
    m_Grids[static_cast<size_t>(row)][static_cast<size_t>(column)] = holder;
    return true;
}

int CSBaseTable::InsertRowBefore(int row) {
    if (row < 0) return -1;
    // An empty table gets its first single cell whatever position was asked for, so the result is
    // 0.
    if (!IsValide()) {
        Split(1, 1);
        return 0;
    }
    if (row > GetRows()) return -1;  // beyond the end: a caller's error
    // Half of the row it pushes down, but never less than 100; appended rows are 100 high.
    const int height = std::max(GetRowHeight(row) / 2, 100);
    GridRow cells;
    for (int column = 0; column < GetColumns(); ++column) cells.push_back(NewGrid());
    m_Grids.insert(m_Grids.begin() + row, std::move(cells));
    m_RowHeights.insert(m_RowHeights.begin() + row, height);
    // The order lets the new row take its share before the pixels are recomputed. In a
    // proportional table 400 high with two unpinned rows of 200, inserting at 0 gives 100, 200 and
    // 200, shares of 0.2, 0.4 and 0.4, and finally 80, 160 and 160.
    AdjustLayout();
    RecalcLayout();
    return row;
}

// Goes through the virtual InsertRowBefore, so a subclass's check for room applies here too. A
// negative row inserts at the top, the last row's index appends.
int CSBaseTable::InsertRowAfter(int row) { return InsertRowBefore(row < 0 ? 0 : row + 1); }

int CSBaseTable::InsertColumnBefore(int column) {
    if (column < 0) return -1;
    if (!IsValide()) {
        Split(1, 1);
        return 0;
    }
    if (column > GetColumns()) return -1;
    // A column pushed aside at 260 gives 130. Appending reads a width of 0 and so gives 100.
    const int width = std::max(GetColumnWidth(column) / 2, 100);
    // Every row must gain a cell, because GetColumns reads only the first row and the rest of the
    // code relies on equal lengths.
    for (GridRow& row : m_Grids) row.insert(row.begin() + column, NewGrid());
    m_ColWidths.insert(m_ColWidths.begin() + column, width);
    AdjustLayout();
    RecalcLayout();
    return column;
}

int CSBaseTable::InsertColumnAfter(int column) { return InsertColumnBefore(column < 0 ? 0 : column + 1); }
