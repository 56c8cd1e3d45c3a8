// CGridCtrl: a grid of text cells with fixed (read-only) leading rows and columns, row heights and
// column widths of its own, and in-place editing of the other cells: a click on a cell opens an
// edit over it, typing goes into that edit, Tab moves it on to the next editable cell, and Enter
// or a click elsewhere ends it (Esc abandons it).
#pragma once

#include "platform/winui/stdctrls.h"
#include "platform/winui/wnd.h"

#include <memory>
#include <vector>

class CGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CGridCtrl)

public:
    static constexpr int kDefaultRowHeight = 20;
    static constexpr int kDefaultColumnWidth = 64;

    explicit CGridCtrl(int rows = 0, int columns = 0, int fixed_rows = 0, int fixed_columns = 0);
    ~CGridCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    BOOL SetFixedRowCount(int rows);
    BOOL SetFixedColumnCount(int columns);
    int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedColumns; }

    BOOL SetItemText(int row, int column, LPCTSTR text);
    CString GetItemText(int row, int column) const;
    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int column, int width);
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    void SetGridBkColor(COLORREF color);
    COLORREF GetGridBkColor() const { return m_background; }
    void RedrawColumn(int column);

    // The cell's rectangle in client coordinates; empty for a cell outside the grid.
    CRect GetCellRect(int row, int column) const;
    bool IsCellEditable(int row, int column) const;
    // Opens the in-place edit over an editable cell; false for any other cell.
    bool EditCell(int row, int column);
    bool IsEditing() const { return m_editRow >= 0; }
    // Ends the in-place edit, keeping (true) or dropping what was typed.
    void EndEditing(bool keep = true);
    // Ends the in-place edit, keeping what was typed, and opens it over the next editable cell
    // row by row (step 1) or the previous one (-1); false, the edit ended, where there is none.
    bool EditNextCell(int step);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;
    UINT OnGetDlgCode() override;

private:
    class InPlaceEdit;
    bool ValidCell(int row, int column) const;
    CString& Cell(int row, int column);

    std::vector<int> m_rowHeights;
    std::vector<int> m_columnWidths;
    std::vector<CString> m_cells;  // row by row
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    COLORREF m_background = RGB(255, 255, 255);
    std::unique_ptr<InPlaceEdit> m_edit;
    int m_editRow = -1;
    int m_editColumn = -1;
};
