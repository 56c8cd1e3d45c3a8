/*
 * Paints one report row per draw request: the background first, then the text column by column.
 * The colours come from two independent sources, the list's own item state for the highlight and
 * the stored row numbers for the blue text.
 */
#include "app/pages/controls/list_ctrl_ex.h"

#include <algorithm>

namespace {
constexpr COLORREF kHighlightBack = RGB(128, 128, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kPlainBack = RGB(255, 255, 255);
constexpr COLORREF kPlainText = RGB(0, 0, 0);
constexpr COLORREF kMarkedText = RGB(0, 0, 255);
}  // namespace

bool CListCtrlEx::IsMarked(int row) const {
    // Marks are row numbers, not items: after an insertion, deletion or sort they stay at the old
    // positions until SetMarkedRows is called again.
    return std::find(m_markedRows.begin(), m_markedRows.end(), row) != m_markedRows.end();
}

bool CListCtrlEx::IsHighlighted(int row) const {
    const UINT state = GetItemState(row, LVIS_FOCUSED | LVIS_SELECTED | LVIS_DROPHILITED);
    // A drop target shows even when the list has no focus.
    if (state & LVIS_DROPHILITED) return true;
    if (!(state & LVIS_SELECTED)) return false;
    // Without the focus a selection shows only when the list asks to always show it.
    return ::GetFocus() == m_hWnd || (GetStyle() & LVS_SHOWSELALWAYS) != 0;
}

void CListCtrlEx::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    const int row = static_cast<int>(dis->itemID);
    const bool highlighted = IsHighlighted(row);
    const CRect whole(dis->rcItem);
    dc->FillSolidRect(&whole, highlighted ? kHighlightBack : kPlainBack);
    // A marked row stays blue when it is highlighted too.
    dc->SetTextColor(IsMarked(row) ? kMarkedText : highlighted ? kHighlightText : kPlainText);
    if (!(dis->itemAction & ODA_DRAWENTIRE)) return;

    const int old_mode = dc->SetBkMode(TRANSPARENT);
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 1;
    for (int column = 0; column < columns; ++column) {
        CRect label;
        // LVIR_LABEL matters for column 0, whose LVIR_BOUNDS rectangle would span the whole row.
        if (!GetSubItemRect(row, column, LVIR_LABEL, label)) continue;
        label.left += 5;
        label.right -= 1;
        const CString text = GetItemText(row, column);
        dc->DrawText(text, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc->SetBkMode(old_mode);
}
