// The row-list chart of the information panels: a vertical list of rows of cells that the
// owning view gives a rectangle and draws from its own drawing; a click turns to the next page
// of rows. Not a window. The chart owns its rows and each row its cells.
#pragma once

#include "app/pages/row_cells.h"

#include <memory>
#include <vector>

class XRow {
public:
    XRow() = default;
    XRow(const XRow&) = delete;
    XRow& operator=(const XRow&) = delete;
    virtual ~XRow();
    // Fills the row with its fill colour when the fill switch is on, then draws every cell
    // that meets the row.
    virtual void Draw(CDC* dc);

    void SetHeight(int height) { m_height = height; }
    int GetHeight() const { return m_height; }
    // -1 turns the fill off; any other value on.
    void SetFill(int fill) { m_fill = fill; }
    int GetFill() const { return m_fill; }
    void SetBkIndex(int slot) { m_bkIndex = slot; }
    int GetBkIndex() const { return m_bkIndex; }
    const RECT& GetRect() const { return m_rect; }
    // Stores the rectangle and lays the cells out across it.
    void SetRect(const RECT& rect);
    // Takes ownership and lays the cells out again; a null cell is ignored.
    void AddCell(XCellBase* cell);
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    // Null for an index outside the cells.
    XCellBase* GetCell(int index) const;

private:
    // Cells of width 1 or more keep it; the others share what is left equally. Left to right,
    // each cut at the row's right edge.
    void LayOut();

    std::vector<std::unique_ptr<XCellBase>> m_cells;
    int m_height = 20;
    RECT m_rect{};
    int m_fill = -1;
    int m_bkIndex = 0;  // palette slot of the fill
};

class XRowListChart {
public:
    XRowListChart();
    XRowListChart(const XRowListChart&) = delete;
    XRowListChart& operator=(const XRowListChart&) = delete;
    virtual ~XRowListChart();
    // Fills the background, then draws rows from the first visible one until a row lies
    // outside the chart; that row is where the next page starts.
    virtual void Draw(CDC* dc);

    // Stores the rectangle and stacks the rows from the first one.
    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return m_rect; }
    // Takes ownership and lays the row's cells out across the chart's width; its place in the
    // stack comes with the next SetRect or NextPage. A null row is ignored.
    void AddRow(XRow* row);
    // The first row that did not fit last time comes to the top; after the last page, the first.
    void NextPage();
    // Sum of height + 1 over the rows in [from, to); to -1 means all rows.
    int CalcRowsHeight(int from, int to) const;
    void RemoveAll();
    // Every cell, row by row, left to right.
    void GetAllCells(std::vector<XCellBase*>& cells) const;
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    COLORREF GetBkColor() const { return m_bkColor; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    XRow* GetRow(int index) const;
    int GetFirstRow() const { return m_firstRow; }
    int GetStopRow() const { return m_stopRow; }

private:
    // Each row from the first visible one gets the chart's width and its height, one pixel
    // below the one before.
    void StackRows();

    std::vector<std::unique_ptr<XRow>> m_rows;
    RECT m_rect{};
    COLORREF m_bkColor;
    int m_firstRow = 0;
    int m_stopRow = 0;
};
