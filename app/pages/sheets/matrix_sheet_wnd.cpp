/*
 * Draws a sheet whose header has two levels over its date columns. DrawHeader fills the
 * background, then walks the fixed columns at full height and the visible date columns in the
 * lower half, calling DrawColumn for each; DrawDateGroups then fills the upper half with boxes.
 * Both take their dates from the same list by column number. Row drawing stays with the base
 * sheet, to which this class adds an icon and a line under selected rows.
 */
#include "app/pages/sheets/matrix_sheet_wnd.h"

#include "app/charts/chart_fonts.h"
#include "app/pages/sheets/matrix_row_record.h"
#include "app/pages/sheets/sheet_drawing.h"

#include <algorithm>

namespace {
// The group a date column falls in: its month, or its day; -1 for a column without a date.
int64_t group_key(const qen::xdatetime* date, int mode) {
    if (!date) return -1;
    // June 2024 gives 2024 * 100 + 6 = 202406 in mode 1, so the same month of two years stays in
    // separate groups.
    return mode == 1 ? date->get_year() * 100 + date->get_month() : date->get_date().get_date();
}

// For 3 June 2024 the label is "6/2024" in mode 1 and "3/6" otherwise.
CString group_label(const qen::xdatetime& date, int mode) {
    CString label;
    if (mode == 1)
        label.Format(L"%d/%d", date.get_month(), date.get_year());
    else
        label.Format(L"%d/%d", date.get_day(), date.get_month());
    return label;
}
}  // namespace

CMatrixSheetWnd::CMatrixSheetWnd() { m_skin.Load(kSelectionPenSlot, true); }

void CMatrixSheetWnd::UpdateSkin() {
    // The skin can be loaded before the window exists; only the repaint needs a window.
    m_skin.Load(kSelectionPenSlot, true);
    if (m_hWnd) Invalidate(TRUE);
}

int CMatrixSheetWnd::GetItemIcon(int item) const {
    const auto* record = static_cast<const MatrixRowRecord*>(GetItemData(item));
    if (!record) return 0;
    // Pinned wins over the mark kind: a pinned row with mark kind 2 still returns 3.
    if (record->pinned) return 3;
    return record->markKind == 1 || record->markKind == 2 ? record->markKind : 0;
}

void CMatrixSheetWnd::DrawIcon(tagSHEETITEMDRAWSTR* draw) { m_skin.DrawIcon(draw->pDC, GetItemIcon(draw->nItem), draw->rcItem); }

void CMatrixSheetWnd::DrawItem(tagSHEETITEMDRAWSTR* draw) {
    CSSheetWnd::DrawItem(draw);
    // The underline goes on after the base drawing, which would otherwise paint over it.
    if (!ItemIsSelected(draw->nItem)) return;
    DrawRowUnderline(draw->pDC, m_skin.Pen(), draw->rcItem);
}

void CMatrixSheetWnd::DrawHeader(CDC* dc, const CRect& paint) {
    CRect meet;
    if (!m_pHeader || !meet.IntersectRect(&paint, &m_rcHeader)) return;
    CRect background = m_rcHeader;
    // The fill ends at the last visible column when the columns are narrower than the header.
    background.right = std::min<int>(background.right, m_rcHeader.left + CalcVisibleColumnsWidth(TRUE));
    dc->FillSolidRect(&background, GetHeaderBkColor());
    {
        // The inner block ends the scope, so the old font, colour and background mode are back
        // before the invert track is drawn.
        SheetTextScope text(dc, &m_HeaderFont, GetHeaderTextColor());
        int x = m_rcHeader.left;
        for (int c = 0; c < m_nFixedColumnCount && x < background.right; ++c) {
            const int right = x + CalcColumnWidth(c);
            DrawColumn(dc, c, CRect(x, m_rcHeader.top, right, m_rcHeader.bottom));
            x = right;
        }
        const int middle = m_rcHeader.top + m_rcHeader.Height() / 2;
        if (IsValidColumn(m_nFirstVisibleColumn)) {
            // Date columns start after the fixed ones whatever the scroll position, since x counts
            // from the first visible column.
            x = m_rcHeader.left + m_nFixedColumnsWidth;
            for (int c = m_nFirstVisibleColumn; c <= m_nLastVisibleColumn && c < GetColumnCount(); ++c) {
                const int right = x + CalcColumnWidth(c);
                DrawColumn(dc, c, CRect(x, middle, right, m_rcHeader.bottom));
                x = right;
            }
            if (m_nDateMode == 1 || m_nDateMode == 2) DrawDateGroups(dc, m_rcHeader.top, middle);
        }
    }
    DrawColumnInvertTrack(dc);
}

void CMatrixSheetWnd::DrawDateGroups(CDC* dc, int top, int bottom) {
    CFont* old_font = dc->SelectObject(XGetFont(kGroupFontId));
    // The last visible column is cut to the existing columns, because the loop asks for the width
    // of each one up to it.
    const int last = std::min(m_nLastVisibleColumn, GetColumnCount() - 1);
    int x = m_rcHeader.left + m_nFixedColumnsWidth;
    for (int c = m_nFirstVisibleColumn; c <= last;) {
        const qen::xdatetime* date = m_dates.DateOf(c, m_nFixedColumnCount);
        const int64_t key = group_key(date, m_nDateMode);
        const int left = x;
        // The run: every following column of the same group.
        do {
            // The body runs before the test, so each pass takes at least one column and the outer
            // loop always advances. A month scrolled partly out of view gets a box over its
            // visible columns only.
            x += CalcColumnWidth(c);
            ++c;
        } while (c <= last && group_key(m_dates.DateOf(c, m_nFixedColumnCount), m_nDateMode) == key);
        CRect box(left, top, x, bottom);
        dc->Draw3dRect(&box, m_crGridLine, m_crGridLine);
        // Columns without a date share the key -1 and get one empty box.
        if (!date) continue;
        const CString label = group_label(*date, m_nDateMode);
        if (dc->GetTextExtent(label).cx <= box.Width()) dc->DrawText(label, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc->SelectObject(old_font);
}

void CMatrixSheetWnd::DrawColumn(CDC* dc, int column, const CRect& rect) {
    if (!DrawCaptionBox(dc, rect, GetColumnBkColor(column), GetHeaderBkColor(), m_crGridLine)) return;
    if (column < m_nFixedColumnCount) {
        DrawInsetText(dc, rect, GetColumnText(column), GetColumnTextColor(column), GetDrawTextFormat(column));
        return;
    }
    const qen::xdatetime* date = m_dates.DateOf(column, m_nFixedColumnCount);
    // The day number belongs under a month box; in mode 2 the group label already holds the day.
    if (!date || m_nDateMode != 1) return;
    CString day;
    day.Format(L"%d", date->get_day());
    CFont* old_font = dc->SelectObject(XGetFont(kDayFontId));
    DrawInsetText(dc, rect, day, GetColumnTextColor(column), GetDrawTextFormat(column));
    dc->SelectObject(old_font);
}
