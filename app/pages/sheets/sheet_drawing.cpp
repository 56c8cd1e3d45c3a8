/*
 * Small drawing helpers that leave the device context's pen, font and text colour as they found
 * them, so callers can mix them in any order. SHEET_COLOR_NONE stands for "no colour of its own"
 * throughout.
 */
#include "app/pages/sheets/sheet_drawing.h"

#include "controls/sheet/sheet_wnd.h"

SheetTextScope::SheetTextScope(CDC* dc, CFont* font, COLORREF color)
    : m_dc(dc), m_font(dc->SelectObject(font)), m_color(dc->SetTextColor(color)), m_mode(dc->SetBkMode(TRANSPARENT)) {}

// Restoring also takes the font out of the device context, so the font must stay alive as long as
// the scope does.
SheetTextScope::~SheetTextScope() {
    m_dc->SetBkMode(m_mode);
    m_dc->SetTextColor(m_color);
    m_dc->SelectObject(m_font);
}

void FillColumnBackground(CDC* dc, const CRect& rect, COLORREF column_bk, COLORREF header_bk) {
    if (column_bk != SHEET_COLOR_NONE && column_bk != header_bk) dc->FillSolidRect(&rect, column_bk);
}

bool DrawCaptionBox(CDC* dc, const CRect& rect, COLORREF column_bk, COLORREF header_bk, COLORREF grid) {
    FillColumnBackground(dc, rect, column_bk, header_bk);
    dc->Draw3dRect(&rect, grid, grid);
    // The box is drawn even when the caption is too narrow for text; the result covers the text
    // alone.
    return rect.Width() >= kSheetMinTextWidth;
}

void DrawInsetText(CDC* dc, const CRect& rect, const CString& text, COLORREF color, UINT format) {
    // Without a colour the text takes whatever the caller has set.
    const COLORREF old = color != SHEET_COLOR_NONE ? dc->SetTextColor(color) : SHEET_COLOR_NONE;
    CRect inset = rect;
    inset.DeflateRect(kSheetTextInset, 0);
    dc->DrawText(text, &inset, format);
    if (color != SHEET_COLOR_NONE) dc->SetTextColor(old);
}

void DrawCellGridLines(CDC* dc, CPen* pen, DWORD style_ex, const CRect& cell) {
    if (!(style_ex & (SSS_HGRIDLINE | SSS_VGRIDLINE))) return;
    CPen* old = dc->SelectObject(pen);
    if (style_ex & SSS_HGRIDLINE) {
        // A rectangle's bottom and right lie just outside it, hence the - 1: a cell from 0 to 20
        // gets its line at 19.
        dc->MoveTo(cell.left, cell.bottom - 1);
        dc->LineTo(cell.right, cell.bottom - 1);
    }
    if (style_ex & SSS_VGRIDLINE) {
        dc->MoveTo(cell.right - 1, cell.top);
        dc->LineTo(cell.right - 1, cell.bottom);
    }
    dc->SelectObject(old);
}

void DrawRowUnderline(CDC* dc, CPen* pen, const CRect& row) {
    CPen* old = dc->SelectObject(pen);
    dc->MoveTo(row.left, row.bottom - 1);
    dc->LineTo(row.right, row.bottom - 1);
    dc->SelectObject(old);
}
