// The mouse: selecting rows (plain, Shift ranges and Ctrl toggles with SSS_MULTISELECT),
// pressing and moving header columns, sizing columns at their dividers, dragging rows, and the
// hover notification once the pointer has rested. The parent may change the rows inside any
// notification, so rows are found again by object after each one.
#include "controls/sheet/sheet_wnd.h"

#include "platform/winui/system.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kClickSlop = 4;   // a header press released closer than this is a click
constexpr int kSizingMargin = 4;
// The 4-pixel text inset used in painting, once for each side.
constexpr int kOptimalPadding = 8;
constexpr int kOptimalMinimum = 40;
}  // namespace

void CSSheetWnd::SetCursor(int hit_code) {
    ::SetCursor(LoadCursor(nullptr, hit_code == SHT_DIVIDER ? IDC_SIZEWE : IDC_ARROW));
}

// A press on the header only starts a drag; whether it was a click, a move or a sizing is settled
// later. A row goes to ClickItem, and an icon selects its row and notifies.
void CSSheetWnd::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    if (m_bDragging) return;
    int index = -1;
    const int code = HitTest(point, index);
    SetCursor(code);
    if (code == SHT_DIVIDER || code == SHT_COLUMN) {
        SetCapture();
        m_bDragging = TRUE;
        m_nDragMode = code;
        // The target starts as the pressed column, so a release without a move counts as a click.
        m_nDragIndex = m_nDragTarget = index;
        m_ptDragStart = m_ptDragLast = point;
        m_rcDrag.SetRectEmpty();
        if (code == SHT_COLUMN && GetColumnVisibleRect(index, m_rcDrag))
            m_rcDrag.right = m_rcDrag.left + CalcColumnWidth(index);  // whole, also when cut at the edge
        return;
    }
    if (code == SHT_ITEM) return ClickItem(index, point);
    if (code == SHT_ICON) {
        CSItem* clicked = FindItem(index);
        ClearAllSelectedItems();
        SelectItem(FindItemIndex(clicked, index));
        m_nClickMode = 0;
        index = FindItemIndex(clicked, index);
        if (index >= 0) Notify(SSN_ICONCLICK, index, -1, 0, point.x, point.y);
    }
}

// Selects the row, notifies, and then starts a row drag if tracking is on. m_nClickMode remembers
// the last gesture: 0 plain, 1 Shift range, 2 Ctrl toggle.
void CSSheetWnd::ClickItem(int item, CPoint point) {
    CSItem* clicked = FindItem(item);
    if (m_dwStyleEx & SSS_MULTISELECT) {
        // GetKeyState is negative while the key is down. Shift without a valid anchor falls
        // through to the Ctrl and plain cases.
        if (GetKeyState(VK_SHIFT) < 0 && IsValidItem(m_nAnchorItem)) {
            SelectRange(clicked, item);
        } else if (GetKeyState(VK_CONTROL) < 0) {
            if (ItemIsSelected(item)) UnSelectItem(item);
            else SelectItem(item);
            m_nClickMode = 2;
        } else {
            ClearAllSelectedItems();
            SelectItem(FindItemIndex(clicked, item));
            m_nClickMode = 0;
        }
        item = FindItemIndex(clicked, item);
        // The anchor moves to the clicked row after Shift too. Click 2, Shift-click 5, Shift-click
        // 8 selects 2 to 5 and then adds 5 to 8.
        m_nAnchorItem = item;
    } else {
        ClearAllSelectedItems();
        SelectItem(FindItemIndex(clicked, item));
        item = FindItemIndex(clicked, item);
    }
    if (item < 0) return;  // the parent took the row away meanwhile
    Notify(SSN_LBUTTONDOWN, item, PtInSubItem(point), 0, point.x, point.y);
    item = FindItemIndex(clicked, item);
    if (!m_bSupportTrackItem || item < 0) return;
    SetCapture();
    m_bDragging = TRUE;
    m_nDragMode = SHT_ITEM;
    m_nDragIndex = item;
    m_ptDragStart = m_ptDragLast = point;
    m_rcDrag.SetRectEmpty();
}

// A Shift click right after another builds on the selection; after a different gesture it starts
// afresh. With 2 to 8 selected and the anchor at 8, Shift-click 3 unselects 4 to 8 and leaves 2
// and 3.
void CSSheetWnd::SelectRange(CSItem* clicked, int item) {
    if (m_nClickMode != 1) {
        const int anchor = m_nAnchorItem;
        ClearAllSelectedItems();
        m_nAnchorItem = anchor;
    }
    m_nClickMode = 1;
    item = FindItemIndex(clicked, item);
    if (item < 0) return;
    const int anchor = IsValidItem(m_nAnchorItem) ? m_nAnchorItem : item;
    const int lo = std::min(anchor, item), hi = std::max(anchor, item);
    // Every row of the range follows the clicked row: selected unless the clicked row was.
    const bool was_selected = ItemIsSelected(item);
    // The pointers are copied because selecting can notify the parent, and rows added or removed
    // then would break a walk over m_vItems itself.
    const std::vector<CSItem*> rows(m_vItems.begin() + lo, m_vItems.begin() + hi + 1);
    int hint = lo;
    for (CSItem* row : rows) {
        const int at = FindItemIndex(row, hint);
        if (at < 0) continue;
        hint = at + 1;
        if (row == clicked || !was_selected) SelectItem(at);
        else UnSelectItem(at);
    }
}

void CSSheetWnd::OnMouseMove(UINT, CPoint point) {
    m_ptLastMouse = point;
    m_dwLastMouseTick = GetTickCount();
    m_bHoverPending = TRUE;
    // Another window has the capture, so the button-up may not arrive here; the drag is given up.
    if (m_bDragging && GetCapture() != this) {
        m_bDragging = FALSE;
        ReleaseCapture();
        RedrawHeader();
    }
    if (!m_bDragging) {
        int index = -1;
        SetCursor(HitTest(point, index));
        return;
    }
    switch (m_nDragMode) {
        case SHT_DIVIDER: SizeColumn(point); break;
        case SHT_COLUMN: {
            // The image moves by the pointer's step, and its left edge, not the pointer, picks the
            // target. A column at 100, pressed at 150 and pulled to 190, stands at 140 and targets
            // what lies there.
            m_rcDrag.OffsetRect(point.x - m_ptDragLast.x, 0);
            int target = -1;
            const int code = HitTestHeader(CPoint(m_rcDrag.left, m_rcDrag.CenterPoint().y), target);
            m_nDragTarget = target;
            if (code == SHT_COLUMN) RedrawHeader();
            break;
        }
        case SHT_ITEM: TrackItem(point); break;
        default: break;
    }
    // Updated last, since the steps above are measured from the previous position.
    m_ptDragLast = point;
}

void CSSheetWnd::SizeColumn(CPoint point) {
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(kSizingMargin, 0);
    if (!area.PtInRect(point)) {
        // The pointer left: the drag ends with the width it has, reported at once.
        ReleaseCapture();
        m_bDragging = FALSE;
        SetCursor(SHT_NOWHERE);
        if (m_bColumnResized) {
            // If the flag stayed set, the end of the next drag would report this sizing a second
            // time.
            m_bColumnResized = FALSE;
            Notify(SSN_COLUMNSIZED, m_nDragIndex, 0, point.x, point.y);
        }
        return;
    }
    SetCursor(SHT_DIVIDER);
    // The width grows by the pointer's step: 80 wide, pulled from x 200 to 206, gives 86.
    SetColumnWidth(m_nDragIndex, point.x + CalcColumnWidth(m_nDragIndex) - m_ptDragLast.x);
    m_bColumnResized = TRUE;
}

// Moves the inverted row marker, which is centred on the pointer. For a 20-pixel row and y 105 it
// covers 95 to 115.
void CSSheetWnd::TrackItem(CPoint point) {
    const int half = CalcItemHeight(m_nDragIndex) / 2;
    if (point.y == m_rcDrag.top || !m_rcClient.PtInRect(CPoint(point.x, point.y - half))) return;
    if (m_rcDrag.IsRectEmpty()) {
        m_rcDrag.SetRect(m_rcClient.left, point.y - half, m_rcClient.right, point.y + half);
    } else {
        OnItemInvertTracker(m_rcDrag);  // erases the marker where it was
        m_rcDrag.MoveToY(point.y - half);
    }
    OnItemInvertTracker(m_rcDrag);
}

void CSSheetWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_bDragging) return CWnd::OnLButtonUp(flags, point);
    ReleaseCapture();
    if (m_nDragMode == SHT_COLUMN) {
        // Pulled 3 pixels, it is a click; pulled 30 onto another column, a move; pulled away and
        // back onto its own column, a click again.
        if (std::abs(point.x - m_ptDragStart.x) < kClickSlop || m_nDragTarget == m_nDragIndex)
            Notify(SSN_COLUMNCLICK, m_nDragIndex, 0, point.x, point.y);
        else
            MoveColumn(m_nDragIndex, m_nDragTarget);
    } else if (m_nDragMode == SHT_ITEM) {
        // Inverting once more erases the marker. The rectangle is still empty after a plain click,
        // and then nothing is drawn.
        OnItemInvertTracker(m_rcDrag);
        int target = -1;
        HitTestClient(point, target);
        if (target != m_nDragIndex) {
            MoveItem(m_nDragIndex, target);
            // After the move the dragged row stands at the target, and it becomes the sole
            // selection.
            CSItem* moved = FindItem(target);
            ClearAllSelectedItems();
            SelectItem(FindItemIndex(moved, target));  // nothing when dropped outside the rows
        }
    }
    if (m_bColumnResized) {
        m_bColumnResized = FALSE;
        Notify(SSN_COLUMNSIZED, m_nDragIndex, 0, point.x, point.y);
    }
    m_bDragging = FALSE;
    Invalidate(FALSE);
}

void CSSheetWnd::OnRButtonDown(UINT flags, CPoint point) {
    SetFocus();
    int index = -1;
    const int code = m_bDragging ? SHT_NOWHERE : HitTest(point, index);
    if (code == SHT_COLUMN && index >= 0) {
        Notify(SSN_COLUMNRCLICK, index, 0, point.x, point.y);
    } else if (code == SHT_ITEM) {
        CSItem* clicked = FindItem(index);
        // A selection of two or more rows is kept, even when the clicked row is outside it;
        // otherwise the clicked row alone is selected.
        if (GetSelectedItemCount() < 2) {
            ClearAllSelectedItems();
            SelectItem(FindItemIndex(clicked, index));
        }
        index = FindItemIndex(clicked, index);
        if (index >= 0) Notify(SSN_RBUTTONDOWN, index, PtInSubItem(point), 0, point.x, point.y);
    }
    CWnd::OnRButtonDown(flags, point);
}

// Windows sends this message in place of the second button-down, so a double click on a divider
// fits the column instead of starting another drag.
void CSSheetWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    SetFocus();
    int index = -1;
    const int code = HitTest(point, index);
    if (code == SHT_DIVIDER) {
        OptimizeColumn(index, TRUE);
    } else if (code == SHT_ITEM) {
        Notify(SSN_DBLCLICK, index, PtInSubItem(point), 0, point.x, point.y);
    }
    CWnd::OnLButtonDblClk(flags, point);
}

// The widest text in rows `first` to `last` plus padding, but no less than the minimum: 50 pixels
// of text give 58, 20 give 40. An empty range gives 40 too, and a column off screen keeps its
// width.
int CSSheetWnd::CalcColumnOptimalWidth(int column, int first, int last) {
    if (!ColumnIsVisible(column)) return CalcColumnWidth(column);
    CDC* dc = GetDC();
    if (!dc) return kOptimalMinimum;
    CFont* old = dc->SelectObject(&m_TextFont);
    int width = kOptimalMinimum;
    for (int r = std::max(first, 0); r <= last && r < GetItemCount(); ++r) {
        const CString text = GetItemText(r, column);
        SIZE size{};
        GetTextExtentPoint32(dc->GetSafeHdc(), text, text.GetLength(), &size);
        width = std::max<int>(width, size.cx + kOptimalPadding);
    }
    dc->SelectObject(old);
    ReleaseDC(dc);
    return width;
}

void CSSheetWnd::OptimizeColumn(int column, BOOL visible_only) {
    // Fixed rows and the scrolling rows on screen need not be adjacent, so they are measured
    // apart. Without fixed rows the first range ends at -1 and yields the minimum.
    const int width = visible_only ? std::max(CalcColumnOptimalWidth(column, 0, m_nFixedItemCount - 1),
                                              CalcColumnOptimalWidth(column, m_nFirstVisibleItem, m_nLastVisibleItem))
                                   : CalcColumnOptimalWidth(column, 0, GetItemCount() - 1);
    SetColumnWidth(column, width);
}

// Handles one hover per rest; the next mouse move arms it again. The unsigned tick difference
// holds across the counter's wrap: from 0xFFFFFFF0 to 0x00000010 it is 32.
void CSSheetWnd::OnTimer(UINT_PTR id) {
    // Ticks come from the process clock, so that tests drive the resting time.
    if (id == kHoverTimer && m_bHoverPending && static_cast<DWORD>(GetTickCount() - m_dwLastMouseTick) > m_dwHoverDelay) {
        m_bHoverPending = FALSE;
        CPoint screen;
        GetCursorPos(&screen);
        CPoint client = screen;
        ScreenToClient(&client);
        // The pointer may have left the window without a further mouse move, so the last known
        // position must still match before a hover is reported.
        if (client == m_ptLastMouse) {
            int index = -1;
            const int code = HitTest(client, index);
            const int item = code == SHT_ITEM ? index : -1;
            const int column = code == SHT_ITEM ? PtInSubItem(client) : -1;
            Notify(SSN_HOVER, item, column, 0, screen.x, screen.y);
        }
    }
    CWnd::OnTimer(id);
}
