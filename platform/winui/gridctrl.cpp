/*
 * Shows a table of text cells and lets the user edit them in place. The texts lie row after row in
 * one vector, next to a vector of row heights and one of column widths; GetCellRect turns these
 * into pixels for both painting and mouse hits. A single edit window, made on first use, is moved
 * over the cell being edited, and m_editRow is -1 while none is. EndEditing takes the typed text
 * back into its cell, so SetRowCount, SetColumnCount and EditCell call it before they change
 * anything.
 */
#include "platform/winui/gridctrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGridCtrl, CWnd)

// The edit that stands over a cell while it is being edited. It ends the edit itself on Enter,
// Tab and Esc before the dialog around the grid sees those keys, and when it loses the focus.
// Tab (Shift+Tab) goes on to the next (previous) editable cell, so that a row of values is typed
// in one go; from the last (first) one the key goes on to the dialog, which moves the focus on.
class CGridCtrl::InPlaceEdit : public CEdit {
public:
    explicit InPlaceEdit(CGridCtrl& grid) : m_grid(grid) {}

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_KEYDOWN) return CEdit::PreTranslateMessage(msg);
        switch (msg->wParam) {
            case VK_RETURN: m_grid.EndEditing(true); return TRUE;
            // A negative key state means that Shift is down. FALSE lets the Tab travel on to the
            // dialog; the edit has already been ended by then.
            case VK_TAB: return m_grid.EditNextCell(GetKeyState(VK_SHIFT) < 0 ? -1 : 1) ? TRUE : FALSE;
            case VK_ESCAPE: m_grid.EndEditing(false); return TRUE;
            default: return CEdit::PreTranslateMessage(msg);
        }
    }

protected:
    void OnKillFocus(CWnd* next) override
    {
        CEdit::OnKillFocus(next);
        // After Enter or Esc the edit is already over when the focus leaves, so this call returns
        // at once and does not save a text that Esc gave up.
        m_grid.EndEditing(true);
    }

private:
    CGridCtrl& m_grid;
};

// A negative count is refused by its setter and leaves that count unchanged. A fixed count above
// the total enlarges the grid: two rows with four fixed ones make four rows.
CGridCtrl::CGridCtrl(int rows, int columns, int fixed_rows, int fixed_columns)
{
    SetRowCount(rows);
    SetColumnCount(columns);
    SetFixedRowCount(fixed_rows);
    SetFixedColumnCount(fixed_columns);
}

// Defined here because destroying m_edit needs the complete InPlaceEdit class, which only this
// file has.
CGridCtrl::~CGridCtrl() = default;

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    return CWnd::Create(cls, L"", style | WS_CHILD, rect, parent, id);
}

BOOL CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0) return FALSE;
    // The edit ends while its row still exists; after the resize its text could be written to a
    // cell that is gone.
    EndEditing(true);
    const size_t columns = m_columnWidths.size();
    m_rowHeights.resize(static_cast<size_t>(rows), kDefaultRowHeight);
    // With the cells stored row by row, adding or removing rows changes only the end of the
    // vector, and the remaining cells keep their index.
    m_cells.resize(static_cast<size_t>(rows) * columns);
    m_fixedRows = std::min(m_fixedRows, rows);
    if (m_hWnd) Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int columns)
{
    if (columns < 0) return FALSE;
    EndEditing(true);
    const size_t old_columns = m_columnWidths.size();
    // A new column count shifts the index of the cells in later rows, so they are copied into a
    // new vector. Going from 3 to 4 columns, cell (1, 2) moves from 1 * 3 + 2 = 5 to 1 * 4 + 2 =
    // 6. Columns that no longer fit are dropped.
    std::vector<CString> cells(m_rowHeights.size() * static_cast<size_t>(columns));
    for (size_t r = 0; r < m_rowHeights.size(); ++r)
        for (size_t c = 0; c < std::min(old_columns, static_cast<size_t>(columns)); ++c)
            cells[r * static_cast<size_t>(columns) + c] = m_cells[r * old_columns + c];
    m_cells = std::move(cells);
    m_columnWidths.resize(static_cast<size_t>(columns), kDefaultColumnWidth);
    m_fixedColumns = std::min(m_fixedColumns, columns);
    if (m_hWnd) Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0) return FALSE;
    if (rows > GetRowCount()) SetRowCount(rows);
    m_fixedRows = rows;
    if (m_hWnd) Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int columns)
{
    if (columns < 0) return FALSE;
    if (columns > GetColumnCount()) SetColumnCount(columns);
    m_fixedColumns = columns;
    if (m_hWnd) Invalidate();
    return TRUE;
}

bool CGridCtrl::ValidCell(int row, int column) const
{
    return row >= 0 && column >= 0 && row < GetRowCount() && column < GetColumnCount();
}

// Does no range check, so callers must make sure that the cell exists.
CString& CGridCtrl::Cell(int row, int column)
{
    return m_cells[static_cast<size_t>(row) * m_columnWidths.size() + static_cast<size_t>(column)];
}

// Does not redraw: the new text shows at the next paint, which RedrawColumn() can ask for. If this
// cell is being edited, the text in the edit replaces it when the edit is kept.
BOOL CGridCtrl::SetItemText(int row, int column, LPCTSTR text)
{
    if (!ValidCell(row, column)) return FALSE;
    Cell(row, column) = text ? text : L"";
    return TRUE;
}

CString CGridCtrl::GetItemText(int row, int column) const
{
    if (!ValidCell(row, column)) return CString();
    return m_cells[static_cast<size_t>(row) * m_columnWidths.size() + static_cast<size_t>(column)];
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0) return FALSE;
    m_rowHeights[static_cast<size_t>(row)] = height;
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount() || width < 0) return FALSE;
    m_columnWidths[static_cast<size_t>(column)] = width;
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rowHeights[static_cast<size_t>(row)] : -1;
}

int CGridCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columnWidths[static_cast<size_t>(column)] : -1;
}

void CGridCtrl::SetGridBkColor(COLORREF color)
{
    m_background = color;
    if (m_hWnd) Invalidate();
}

void CGridCtrl::RedrawColumn(int column)
{
    if (!m_hWnd || column < 0 || column >= GetColumnCount()) return;
    CRect client;
    GetClientRect(&client);
    // Row 0 supplies the left and right edges of the column. In a grid without rows the rectangle
    // is empty, and there is nothing to redraw.
    const CRect top = GetCellRect(0, column);
    if (top.IsRectEmpty()) return;
    InvalidateRect(CRect(top.left, client.top, top.right, client.bottom));
}

// Adds up the sizes before the cell, with right and bottom exclusive: for widths 50, 60 and 70,
// column 2 runs from 110 to 180. A cell outside the grid gives an empty rectangle.
CRect CGridCtrl::GetCellRect(int row, int column) const
{
    if (!ValidCell(row, column)) return CRect();
    int x = 0, y = 0;
    for (int c = 0; c < column; ++c) x += m_columnWidths[static_cast<size_t>(c)];
    for (int r = 0; r < row; ++r) y += m_rowHeights[static_cast<size_t>(r)];
    return CRect(x, y, x + m_columnWidths[static_cast<size_t>(column)], y + m_rowHeights[static_cast<size_t>(row)]);
}

bool CGridCtrl::IsCellEditable(int row, int column) const
{
    return ValidCell(row, column) && row >= m_fixedRows && column >= m_fixedColumns;
}

bool CGridCtrl::EditCell(int row, int column)
{
    // Runs even if the new cell turns out not to be editable, so a refused request still saves and
    // closes the edit that was open.
    EndEditing(true);
    if (!m_hWnd || !IsCellEditable(row, column)) return false;
    if (!m_edit) {
        m_edit = std::make_unique<InPlaceEdit>(*this);
        // Created hidden and with a dummy size; it is placed over the cell and shown below. If
        // this fails, the pointer is reset so that the next attempt starts afresh.
        if (!m_edit->Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), this, 1)) {
            m_edit.reset();
            return false;
        }
        m_edit->SetFont(GetFont());
    }
    CRect cell = GetCellRect(row, column);
    cell.DeflateRect(1, 1, 0, 0);
    m_editRow = row;
    m_editColumn = column;
    m_edit->SetWindowText(Cell(row, column));
    m_edit->MoveWindow(&cell);
    m_edit->ShowWindow(SW_SHOW);
    m_edit->SetFocus();
    // Everything is selected, so that typing replaces the old value.
    m_edit->SetSel(0, -1);
    return true;
}

bool CGridCtrl::EditNextCell(int step)
{
    if (m_editRow < 0) return false;
    const int columns = GetColumnCount();
    const int cells = GetRowCount() * columns;
    // Counts the cells in reading order, and must be read before EndEditing() clears the position.
    // With 3 columns, cell (1, 2) is 5, and one step on is 6, cell (2, 0).
    int at = m_editRow * columns + m_editColumn;
    EndEditing(true);
    // Steps over fixed cells until an editable one is found. Running off either end returns false
    // with the edit already closed.
    for (at += step; at >= 0 && at < cells; at += step)
        if (IsCellEditable(at / columns, at % columns)) return EditCell(at / columns, at % columns);
    return false;
}

void CGridCtrl::EndEditing(bool keep)
{
    if (m_editRow < 0) return;
    const int row = m_editRow, column = m_editColumn;
    // Cleared first: hiding the edit moves the focus, which ends the edit again.
    m_editRow = m_editColumn = -1;
    // Without keep the cell is not touched, so it still has the text from before the edit.
    if (keep && m_edit) m_edit->GetWindowText(Cell(row, column));
    if (m_edit && m_edit->GetSafeHwnd()) {
        // Asked before hiding, which moves the focus. The grid takes the focus only if the edit
        // had it; if the user went to another window, the focus stays there.
        const bool had_focus = CWnd::GetFocus() == m_edit.get();
        m_edit->ShowWindow(SW_HIDE);
        if (had_focus) SetFocus();
    }
    // OnPaint() leaves out the text of the cell being edited, so the cell has to be painted again
    // now.
    if (m_hWnd) InvalidateRect(GetCellRect(row, column));
}

void CGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (GetCellRect(r, c).PtInRect(point)) {
                // A click on a fixed cell opens no edit, but EditCell() has already ended the
                // previous one, and the grid takes the focus itself.
                if (!EditCell(r, c)) SetFocus();
                return;
            }
    EndEditing(true);
    SetFocus();
}

UINT CGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// Reports the background as erased, because OnPaint() fills the whole client area; erasing here as
// well would flicker.
BOOL CGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    CFont* old_font = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    CPen grid_pen(PS_SOLID, 1, RGB(192, 192, 192));
    CPen* old_pen = dc.SelectObject(&grid_pen);
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c) {
            CRect cell = GetCellRect(r, c);
            if (cell.top >= client.bottom || cell.left >= client.right) continue;
            if (!IsCellEditable(r, c)) dc.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
            // Each cell draws only its bottom and right edges; its neighbours supply the other
            // two. LineTo leaves out its end point, so the last line aims one pixel above the cell
            // to reach its top row.
            dc.MoveTo(cell.left, cell.bottom - 1);
            dc.LineTo(cell.right - 1, cell.bottom - 1);
            dc.LineTo(cell.right - 1, cell.top - 1);
            if (r == m_editRow && c == m_editColumn) continue;
            CRect text = cell;
            text.DeflateRect(3, 0);
            dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
            dc.DrawText(GetItemText(r, c), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    // The old pen goes back before the function ends, because grid_pen, declared after dc, is
    // destroyed while dc still exists.
    dc.SelectObject(old_pen);
    dc.SelectObject(old_font);
}

void CGridCtrl::OnDestroy()
{
    // Cleared first, so that the loss of focus during the destruction finds no edit to end. Text
    // still being typed at that moment is dropped.
    m_editRow = m_editColumn = -1;
    if (m_edit && m_edit->GetSafeHwnd()) m_edit->DestroyWindow();
    m_edit.reset();
    CWnd::OnDestroy();
}
