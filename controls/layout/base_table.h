// The layout table: a recursive grid of rows and columns that divides a rectangle among its
// cells. A cell either holds a child table, which divides the cell's rectangle again, or stands
// for content that a subclass attaches (a view, in the splitter window). Row heights and column
// widths are pixels; cell rectangles follow from the table's rectangle and those sizes.
#pragma once

#include "platform/win/win.h"

#include <cstdint>
#include <vector>

class CSBaseTable;

// Which neighbour takes over the space of a removed cell.
enum MERGE_CELL_DIR { MERGE_CELL_LEFT = 0, MERGE_CELL_RIGHT = 1, MERGE_CELL_UP = 2, MERGE_CELL_DOWN = 3 };

// Bar kinds of the hit tests and of a drag.
constexpr int SPLIT_BAR_NONE = 0, SPLIT_BAR_ROW = 1, SPLIT_BAR_COLUMN = 2;

// One cell: its minimum size and, when it holds one, the child table it owns.
class CSBaseTableGrid {
public:
    CSBaseTableGrid() = default;
    virtual ~CSBaseTableGrid();
    CSBaseTableGrid(const CSBaseTableGrid&) = delete;
    CSBaseTableGrid& operator=(const CSBaseTableGrid&) = delete;

    void SetMinSize(CSize size) { m_nMinWidth = size.cx, m_nMinHeight = size.cy; }
    CSize GetMinSize() const { return CSize(m_nMinWidth, m_nMinHeight); }
    // The cell owns the table from now on; a table it held before is the caller's again.
    void SetChildTable(CSBaseTable* table) { m_pChildTable = table; }
    CSBaseTable* GetChildTable() const { return m_pChildTable; }
    BOOL IsChildTable() const { return m_pChildTable != nullptr; }

protected:
    int32_t m_nMinWidth = 20;
    int32_t m_nMinHeight = 20;
    CSBaseTable* m_pChildTable = nullptr;
};

class CSBaseTable {
public:
    explicit CSBaseTable(CSBaseTable* parent = nullptr);
    virtual ~CSBaseTable();
    CSBaseTable(const CSBaseTable&) = delete;
    CSBaseTable& operator=(const CSBaseTable&) = delete;

    // ---- queries ----
    CSBaseTable* GetParent() const { return m_pParent; }
    void SetRect(const CRect& rect) { m_rcTable = rect; }
    CRect GetRect() const { return m_rcTable; }
    int GetRows() const { return static_cast<int>(m_Grids.size()); }
    int GetColumns() const { return m_Grids.empty() ? 0 : static_cast<int>(m_Grids.front().size()); }
    BOOL IsValide() const { return GetRows() > 0 && GetColumns() > 0; }
    bool HasGrid(int row, int column) const;
    CSBaseTableGrid* GetGrid(int row, int column) const;
    // The innermost content cell under the point; null on a row's bottom edge or outside.
    CSBaseTableGrid* GetGrid(const CPoint& point) const;
    BOOL GetRect(int row, int column, CRect& rect) const;
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    // Sizes set here are laid out by AdjustLayout and RecalcLayout (or Resize) afterwards.
    void SetRowHeight(int row, int height);
    void SetColumnWidth(int column, int width);
    int GetRowMinHeight(int row) const;
    int GetColumnMinWidth(int column) const;
    int GetMinHeight() const;
    int GetMinWidth() const;
    void SetFoldTypeMask(unsigned mask) { m_nFoldTypeMask = mask; }
    unsigned GetFoldTypeMask() const { return m_nFoldTypeMask; }

    // ---- structure edits and layout ----
    // The position of the new row or column, or -1.
    virtual int InsertRowBefore(int row);
    virtual int InsertRowAfter(int row);
    virtual int InsertColumnBefore(int column);
    virtual int InsertColumnAfter(int column);
    virtual void RemoveRow(int row);
    virtual void RemoveColumn(int column);
    virtual void RemoveAll();
    virtual void RemoveGrid(int row, int column, MERGE_CELL_DIR direction);
    // Replaces every child table of one cell by that cell, at every level.
    virtual void Optimize();
    virtual void Split(int rows, int columns);
    // Splits one cell into a child table of rows x columns.
    virtual bool Split(int row, int column, int rows, int columns);
    virtual void AdjustLayout();
    virtual void RecalcLayout();
    virtual void Resize(const CRect& rect);
    virtual CSize GetMinSize() const;

    // ---- bars between cells: finding, dragging, folding ----
    // The bar kind under the point. With `table`, the table that owns the bar is prepared for
    // a drag and stored through it. `outer` keeps 3 pixels along the table's own edges out.
    virtual int HitTest(CPoint point, CSBaseTable** table, int outer);
    virtual int HitTest(CPoint point, CSBaseTable** table);
    virtual int HitTest(CPoint point);
    virtual CRect GetTrackLimitRect() const;
    virtual CPoint GetTrackBegin() const;
    virtual int StartTracking(CPoint point, CSBaseTable** table);
    // Moves the dragged bar to `end` (kept inside the limit rectangle by the caller).
    virtual void StopTracking(CPoint end);
    // Type 2 folds the second column to a 10-pixel strip, and unfolds it again.
    virtual void FoldTable(int type);
    virtual void UnFoldTable(int type);

protected:
    // Factories of every cell and child table, so that subclasses get their own kinds.
    virtual CSBaseTableGrid* NewGrid();
    virtual CSBaseTable* NewChildTable();
    // Resets the rectangle and the drag state and forgets the cells without releasing them.
    virtual void Init();
    // Releases the cell (with its child table) and leaves its place null for the caller.
    virtual void ClearGrid(int row, int column);
    // Whether the column or row on the given side of a bar may give up space.
    virtual int CanTrackX(int column, bool before);
    virtual int CanTrackY(int row, bool before);
    // Lowers `limit` to what the cell can give up of `width` (`height`) above its minimum.
    virtual void CalcGridLimitX(CSBaseTableGrid* cell, int width, int& limit);
    virtual void CalcGridLimitY(CSBaseTableGrid* cell, int height, int& limit);

    // Asks this table to remove the cell that holds `child`: the child goes with it.
    void RemoveChildTable(CSBaseTable* child);
    // How far a bar may move into the column (row); `fromEnd` measures the side at its end.
    int GetTrackLimitX(int column, bool fromEnd);
    int GetTrackLimitY(int row, bool fromEnd);
    // Moves the column's (row's) trailing or leading edge by delta, with the nested tables along it.
    void OffsetX(int column, int delta, bool trailing);
    void OffsetY(int row, int delta, bool trailing);

    using GridRow = std::vector<CSBaseTableGrid*>;

    // Calls fn(cell, rect) for every cell (null ones included), row by row, with the cell's
    // rectangle accumulated from the table's rectangle and sizes.
    template <class Fn>
    void ForEachCell(Fn&& fn) const {
        int top = m_rcTable.top;
        for (size_t row = 0; row < m_Grids.size() && row < m_RowHeights.size(); ++row) {
            int left = m_rcTable.left;
            for (size_t column = 0; column < m_Grids[row].size() && column < m_ColWidths.size(); ++column) {
                fn(m_Grids[row][column], CRect(left, top, left + m_ColWidths[column], top + m_RowHeights[row]));
                left += m_ColWidths[column];
            }
            top += m_RowHeights[row];
        }
    }

    CSBaseTable* m_pParent;
    CRect m_rcTable;
    std::vector<GridRow> m_Grids;
    std::vector<int32_t> m_RowHeights;
    std::vector<int32_t> m_ColWidths;
    int32_t m_nTrackKind = SPLIT_BAR_NONE;
    CRect m_rcTrackLimit;
    CPoint m_ptTrackBegin;
    int32_t m_nTrackBefore = -1;
    int32_t m_nTrackAfter = -1;
    uint32_t m_nFoldTypeMask = 0;
    int32_t m_nFoldSavedWidth = 0;

private:
    // Releases every cell and child table without closing any content (the destructor's way).
    void ReleaseCells();
    void ResetTracking();
    // A child table made of cells moved out of this one, sized and shared as they were.
    CSBaseTable* MakePart(std::vector<GridRow> cells, std::vector<int32_t> heights, std::vector<int32_t> widths,
                          const CRect& rect);
    void RemoveGridMergingInRow(int row, int column, MERGE_CELL_DIR direction);
    void RemoveGridMergingInColumn(int row, int column, MERGE_CELL_DIR direction);
    int HitBar(bool rows, CPoint point, CSBaseTable** table);
    int GetTrackLimit(bool rows, int line, bool fromEnd);
    void Offset(bool rows, int line, int delta, bool trailing);
    int MinOfLine(bool rows, int line) const;
};
