// The virtual-row sheet's creation, columns, skin and painting; its keys are in
// vr_sheet_keys.cpp.
#include "app/pages/sheets/vr_sheet_wnd.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/sheets/sheet_drawing.h"

namespace {
// The space between the end of a name and its mark in left-aligned and centered columns; a
// right-aligned name makes room with two trailing spaces instead.
constexpr int kMarkGap = 4;
constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// A cell color of -1 means that the delegate set none, and the drawing code falls back to the
// row's or the skin's color.
bool is_set(int color) { return color != -1; }
}  // namespace

int CVRSheetWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CSSheetWnd::OnCreate(cs) == -1) return -1;
    ShowScrollBar(SB_VERT, FALSE);
    m_skin.Load(kSelectionPenSlot, true);
    m_pMarkFont = XGetFont(kMarkFontId);
    return 0;
}

void CVRSheetWnd::UpdateSkin() {
    m_skin.Load(kSelectionPenSlot, true);
    // Without a window only the skin is loaded, since there is nothing to repaint yet.
    if (m_hWnd) Invalidate(TRUE);
}

void CVRSheetWnd::SetColumnParam(int column, DWORD value) {
    // Parameters live in the header, so a value set before the header exists is dropped, and
    // GetColumnParam answers 0 until then.
    if (m_pHeader) m_pHeader->SetColumnParam(column, value);
}

DWORD CVRSheetWnd::GetColumnParam(int column) const { return m_pHeader ? m_pHeader->GetColumnParam(column) : 0; }

void CVRSheetWnd::SetSortColumn(int column, DWORD param, int direction) {
    m_nSortDirection = direction;
    m_nSortColumn = column;
    // With column -1, parameter 10 and columns carrying 5, 10, 10, the sort column becomes 1. If
    // no column carries the parameter it stays -1, which DrawColumn matches to no column, so no
    // arrow appears.
    if (direction > 0 && column == -1) {
        for (int c = 0; c < GetColumnCount(); ++c)
            if (GetColumnParam(c) == param) {
                m_nSortColumn = c;
                break;
            }
    }
    RedrawHeader();
}

int CVRSheetWnd::GetPageRowCount() const {
    // Integer division drops a partly shown row: a height of 205 with rows of 20 gives 10. The
    // test also keeps a zero row height from dividing.
    return m_nItemDefaultHeight > 0 ? m_rcClient.Height() / m_nItemDefaultHeight : 0;
}

void CVRSheetWnd::SelectItem(int item) {
    m_nSelectedRow = item;
    CSSheetWnd::SelectItem(item);
}

int CVRSheetWnd::GetItemIcon(int item) const {
    VRSheetCell cell;
    // Column -1 with parameter 0 asks the delegate about the row itself rather than one of its
    // cells.
    if (!m_pDelegate || !m_pDelegate->GetCell(GetDlgCtrlID(), item, -1, 0, &cell)) return 0;
    return cell.icon;
}

BOOL CVRSheetWnd::OnMouseWheel(UINT, short delta, CPoint) {
    if (m_bDragging) return TRUE;  // a press on the sheet is being tracked
    if (delta / WHEEL_DELTA > 0)
        ProcessVScrollPrior();
    else
        ProcessVScrollNext();
    return TRUE;
}

// ---- painting ----

void CVRSheetWnd::DrawIcon(tagSHEETITEMDRAWSTR* draw) { m_skin.DrawIcon(draw->pDC, GetItemIcon(draw->nItem), draw->rcItem); }

void CVRSheetWnd::DrawItem(tagSHEETITEMDRAWSTR* draw) {
    // The base class paints the row first, so that the underline lies on top of it.
    CSSheetWnd::DrawItem(draw);
    // Only a row shown whole gets the underline.
    if (draw->rcItem.bottom <= draw->rcArea.bottom && ItemIsSelected(draw->nItem))
        DrawRowUnderline(draw->pDC, m_skin.Pen(), draw->rcItem);
}

void CVRSheetWnd::DrawGrid(tagSHEETITEMDRAWSTR* draw) {
    const CRect& cell_rect = draw->rcItem;
    const int row = draw->nItem, column = draw->nColumn;
    const DWORD param = GetColumnParam(column);
    VRSheetCell cell;
    // Without a cell from the delegate nothing is drawn here, not even the grid lines.
    if (!m_pDelegate || !m_pDelegate->GetCell(GetDlgCtrlID(), row, column, param, &cell)) return;
    CDC* dc = draw->pDC;
    if (is_set(cell.background) && static_cast<COLORREF>(cell.background) != GetItemBkColor(row))
        dc->FillSolidRect(&cell_rect, static_cast<COLORREF>(cell.background));

    const UINT format = GetDrawTextFormat(column);
    int text_width = 0;
    if (cell_rect.Width() >= kSheetMinTextWidth) {
        COLORREF color = static_cast<COLORREF>(cell.textColor);
        // The text color is the cell's own, else the row's, else m_crText. If all three are unset,
        // the DC keeps its current color and nothing is restored afterwards.
        if (!is_set(cell.textColor)) color = GetItemTextColor(row);
        if (color == SHEET_COLOR_NONE) color = m_crText;
        const COLORREF old = color != SHEET_COLOR_NONE ? dc->SetTextColor(color) : SHEET_COLOR_NONE;
        // Measured before the padding is added, so that DrawMark gets the width of the name alone.
        // In a cell too narrow for text the width stays 0.
        text_width = dc->GetTextExtent(cell.text).cx;
        CString text = cell.text;
        // A right-aligned name keeps room for its mark.
        if (param == VRSheetDelegate::kNameParam && (format & DT_RIGHT)) text.Trim() += L"  ";
        DrawInsetText(dc, cell_rect, text, SHEET_COLOR_NONE, format);
        if (color != SHEET_COLOR_NONE) dc->SetTextColor(old);
    }
    if (param == VRSheetDelegate::kNameParam) DrawMark(dc, cell_rect, row, format, text_width);
    DrawCellGridLines(dc, &m_GridPen, m_dwStyleEx, cell_rect);
}

void CVRSheetWnd::DrawMark(CDC* dc, const CRect& cell, int row, UINT format, int text_width) {
    VRSheetCell mark;
    // The mark is always asked for with column 0 and its own parameter, wherever the name column
    // stands.
    if (!m_pDelegate || !m_pDelegate->GetCell(GetDlgCtrlID(), row, 0, VRSheetDelegate::kMarkParam, &mark)) return;
    CFont* old_font = m_pMarkFont ? dc->SelectObject(m_pMarkFont) : nullptr;
    const COLORREF old_color =
        dc->SetTextColor(is_set(mark.textColor) ? static_cast<COLORREF>(mark.textColor) : XGetColor(kMarkColorSlot));
    CRect rect = cell;
    if (format & DT_RIGHT)
        rect.left = cell.right - dc->GetTextExtent(L"字").cx;
    else if (format & DT_CENTER)
        rect.left = cell.left + (cell.Width() - text_width) / 2 + text_width + kMarkGap;
    else
        rect.left = cell.left + text_width + kMarkGap;
    dc->DrawText(mark.text, &rect, DT_LEFT | DT_TOP);
    dc->SetTextColor(old_color);
    if (old_font) dc->SelectObject(old_font);
}

void CVRSheetWnd::DrawColumn(CDC* dc, int column, const CRect& rect) {
    // Filled before the width test, so that a column too narrow for its caption still gets its
    // background.
    FillColumnBackground(dc, rect, GetColumnBkColor(column), GetHeaderBkColor());
    if (rect.Width() < kSheetMinTextWidth) return;
    CString caption = GetColumnText(column);
    if (column == m_nSortColumn) {
        if (m_nSortDirection == 1) caption += L"↑";
        else if (m_nSortDirection == 2) caption += L"↓";
    }
    DrawInsetText(dc, rect, caption, GetColumnTextColor(column), kCaptionFormat);
}
