/*
 * Draws ranking rows whose cells pack a name, a value and an optional colour flag into one text.
 * DrawItem replaces the base row drawing: it paints the row background, then moves the draw
 * record's rectangle from cell to cell and calls DrawGrid for those that meet the paint area.
 * DrawGrid settles the colours and passes columns after the first to DrawNameValue, whose result
 * decides whether grid lines follow. Captions are drawn separately by DrawColumn.
 */
#include "app/pages/sheets/ranking_sheet_wnd.h"

#include "app/charts/chart_fonts.h"
#include "app/pages/sheets/sheet_drawing.h"

namespace {
constexpr UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr const wchar_t* kWeekdays[] = {L"", L"周一", L"周二", L"周三", L"周四", L"周五", L""};

// "06月03日 周五"; a weekend date has no weekday name after its space.
CString date_caption(const qen::xdatetime& date) {
    CString text;
    text.Format(L"%02d月%02d日 ", date.get_month(), date.get_day());
    int32_t day_number = 0;
    // The weekday is added only when the date converts to a day number, which then indexes the
    // seven names.
    if (qen::xdate::Jul_fromDate(day_number, date.get_date())) text += kWeekdays[qen::xdate::Jul_getWeekDay(day_number)];
    return text;
}
}  // namespace

CRankingSheetWnd::CRankingSheetWnd() { m_skin.Load(kSeparatorPenSlot, false); }

void CRankingSheetWnd::UpdateSkin() {
    m_skin.Load(kSeparatorPenSlot, false);
    if (m_hWnd) Invalidate(TRUE);
}

void CRankingSheetWnd::DrawItem(tagSHEETITEMDRAWSTR* draw) {
    const CSItem* row = FindItem(draw->nItem);
    if (!row) return;
    CDC* dc = draw->pDC;
    // A selected row keeps the sheet's background unless the style asks for the row's own.
    const COLORREF row_bk = row->GetBkColor();
    const bool selected = (row->GetState() & SHEET_ITEM_SELECTED_ANY) != 0;
    if ((!selected || (m_dwStyleEx & SSS_NOSELECTEDBK)) && row_bk != SHEET_COLOR_NONE && row_bk != m_crBk)
        dc->FillSolidRect(&draw->rcItem, row_bk);
    // The walk overwrites rcItem with cell rectangles, so the row's own is kept here and put back
    // before the separator is drawn.
    const CRect row_rect = draw->rcItem;
    auto walk = [&](int first, int last) {
        for (int c = first; c <= last && c < GetColumnCount() && draw->rcItem.left < draw->rcArea.right; ++c) {
            draw->rcItem.right = draw->rcItem.left + CalcColumnWidth(c);
            draw->nColumn = c;
            CRect meet;
            // A cell outside the paint area is not drawn, but its width still moves the next cell
            // along.
            if (meet.IntersectRect(&draw->rcItem, &draw->rcPaint)) DrawGrid(draw);
            draw->rcItem.left = draw->rcItem.right;
        }
    };
    draw->rcItem.left = draw->rcArea.left;
    walk(0, m_nFixedColumnCount - 1);
    // Scrolling columns continue from where the fixed ones ended, as rcItem.left carries over
    // between the two walks.
    if (IsValidColumn(m_nFirstVisibleColumn)) walk(m_nFirstVisibleColumn, m_nLastVisibleColumn);
    draw->rcItem = row_rect;
    // Row numbers count from 0, so row 9 is the tenth.
    if (m_bTenRowSeparator && draw->nItem == kSeparatorRow) DrawRowUnderline(dc, m_skin.Pen(), row_rect);
}

void CRankingSheetWnd::DrawGrid(tagSHEETITEMDRAWSTR* draw) {
    const CSItem* row = FindItem(draw->nItem);
    if (!row) return;
    CDC* dc = draw->pDC;
    const CRect& cell = draw->rcItem;
    const int column = draw->nColumn;
    const COLORREF bk = row->GetGridBkColor(column);
    // A cell colour equal to the row's is not painted again.
    if (bk != SHEET_COLOR_NONE && bk != row->GetBkColor()) dc->FillSolidRect(&cell, bk);
    if (cell.Width() >= kSheetMinTextWidth) {
        COLORREF color = row->GetGridTextColor(column);
        // The text colour falls back from the cell to the row, then to the sheet; if none is set,
        // the device context keeps its current one.
        if (color == SHEET_COLOR_NONE) color = row->GetTextColor();
        if (color == SHEET_COLOR_NONE) color = m_crText;
        const COLORREF old = color != SHEET_COLOR_NONE ? dc->SetTextColor(color) : SHEET_COLOR_NONE;
        const CString text = GetItemText(draw->nItem, column);
        bool drawn = true;
        if (column == 0)
            DrawInsetText(dc, cell, text, SHEET_COLOR_NONE, DT_CENTER | kLine);
        else
            drawn = DrawNameValue(dc, cell, text, dc->GetTextColor());
        // The colour is restored before the early return below, so a cell without "=" does not
        // pass its colour on to the next.
        if (color != SHEET_COLOR_NONE) dc->SetTextColor(old);
        if (!drawn) return;
    }
    DrawCellGridLines(dc, &m_GridPen, m_dwStyleEx, cell);
}

bool CRankingSheetWnd::DrawNameValue(CDC* dc, const CRect& rect, const CString& text, COLORREF cell_color) {
    const int equals = text.Find(L'=');
    if (equals < 0) return false;
    DrawInsetText(dc, rect, text.Left(equals), SHEET_COLOR_NONE, DT_LEFT | kLine);
    // The search starts after "=", so a colon inside the name stays part of the name.
    const int colon = text.Find(L':', equals + 1);
    CString value = text.Mid(equals + 1);
    COLORREF color = cell_color;
    if (colon >= 0) {
        // For "A=1.5:1" the "=" is at 1 and the colon at 5, so 5 - 1 - 1 = 3 characters give "1.5"
        // and the flag is "1". Any flag other than 1 or 0 keeps the cell's colour.
        value = text.Mid(equals + 1, colon - equals - 1);
        const CString flag = text.Mid(colon + 1);
        if (flag == L"1") color = kRisingValue;
        else if (flag == L"0") color = kFallingValue;
    }
    DrawInsetText(dc, rect, value, color, DT_RIGHT | kLine);
    return true;
}

void CRankingSheetWnd::DrawColumn(CDC* dc, int column, const CRect& rect) {
    if (!DrawCaptionBox(dc, rect, GetColumnBkColor(column), GetHeaderBkColor(), m_crGridLine)) return;
    const COLORREF color = GetColumnTextColor(column);
    const UINT format = GetDrawTextFormat(column);
    if (column < m_nFixedColumnCount) {
        DrawInsetText(dc, rect, GetColumnText(column), color, format);
        return;
    }
    const qen::xdatetime* date = m_dates.DateOf(column, m_nFixedColumnCount);
    if (!date) return;
    // The date font covers this caption only; fixed captions keep the font already selected.
    CFont* old_font = dc->SelectObject(XGetFont(kDateFontId));
    DrawInsetText(dc, rect, date_caption(*date), color, format);
    dc->SelectObject(old_font);
}
