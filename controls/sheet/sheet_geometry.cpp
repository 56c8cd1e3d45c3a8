// Where things are: the header and row areas, the visible columns and rows, the rectangles of
// columns, rows and cells on screen, and what lies under a point. Fixed columns stand at the
// left and fixed rows at the top; the scrolling ones follow from the first visible one.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A lower limit for layout only: a column stored with width 0 still takes 4 pixels on screen,
// while GetColumnWidth goes on returning the header's value.
constexpr int kMinColumnWidth = 4;
// A right edge at x 100 is hit from 98 to 102.
constexpr int kDividerReach = 2;  // pixels either side of a column's right edge
}  // namespace

void CSSheetWnd::CalcClient() {
    CRect client;
    GetClientRect(&client);
    // Both areas are set before the scroll bars, because the counts of visible columns and rows
    // are taken from their width and height. A window shorter than the header gives m_rcClient a
    // negative height.
    m_rcHeader = client;
    m_rcHeader.bottom = client.top + GetHeaderHeight();
    m_rcClient = client;
    m_rcClient.top = client.top + GetHeaderHeight();
    SetHScrollBar();
    SetVScrollBar();
    InvalidateRect(&client, FALSE);
}

int CSSheetWnd::CalcColumnWidth(int column) const {
    // An invalid index gives the minimum width rather than 0, so callers that need exact sums keep
    // their range inside the column count.
    if (!IsValidColumn(column)) return kMinColumnWidth;
    return std::max(GetColumnWidth(column), kMinColumnWidth);
}

// Both ends are included, and a range with `from` above `to` gives 0. GetColumnVisibleRect relies
// on this for column 0, where it asks for 0 to -1.
int CSSheetWnd::CalcColumnWidth(int from, int to) const {
    int width = 0;
    for (int c = from; c <= to; ++c) width += CalcColumnWidth(c);
    return width;
}

int CSSheetWnd::CalcVisibleColumnsWidth(BOOL with_fixed) const {
    int width = with_fixed ? m_nFixedColumnsWidth : 0;
    if (IsValidColumn(m_nFirstVisibleColumn))
        width += CalcColumnWidth(m_nFirstVisibleColumn, std::min(m_nLastVisibleColumn, GetColumnCount() - 1));
    return width;
}

int CSSheetWnd::CalcItemHeight(int item) const {
    const CSItem* row = FindItem(item);
    // A height of 0 or less in the row means that it has none of its own and takes the sheet's
    // default.
    return row && row->GetHeight() > 0 ? row->GetHeight() : m_nItemDefaultHeight;
}

int CSSheetWnd::CalcItemsHeight(int, int) const { return m_rcClient.Height(); }

void CSSheetWnd::GetVisibleColumns(int& first, int& last) const {
    first = m_nFirstVisibleColumn;
    last = m_nLastVisibleColumn;
}

void CSSheetWnd::GetVisibleItems(int& first, int& last) const {
    first = m_nFirstVisibleItem;
    last = m_nLastVisibleItem;
}

namespace {
// Counts the entries that fit in `room` after `used` pixels, from `start` forwards or
// backwards (down to `floor`); `whole_only` counts an entry only when it fits entirely,
// otherwise when it starts at or before the end.
template <class SizeOf>
int count_fitting(int start, int end, int floor, bool backwards, bool whole_only, int used, int room, SizeOf size_of) {
    int n = 0;
    for (int i = start; backwards ? i >= floor : i < end; backwards ? --i : ++i) {
        const int size = size_of(i);
        // With used 20, room 100 and entries of 30, whole_only counts 2, as the third would end at
        // 110. Otherwise it counts 3, as the third starts at 80 and a fourth would start at 110.
        if (whole_only ? used + size > room : used > room) break;
        used += size;
        ++n;
    }
    return n;
}

// The counting of GetVisibleColumnCount and GetVisibleItemCount: the entries after the fixed
// ones that fit, plus the fixed ones when asked (not when there is no room at all).
template <class SizeOf>
int count_visible(int start, bool whole_only, bool with_fixed, bool backwards, int count, int fixed_count,
                  int fixed_size, int room, SizeOf size_of) {
    if (count == 0) return 0;
    int n = 0;
    if (!backwards) {
        // A start inside the fixed entries is raised to the first scrolling one, because the fixed
        // ones are already paid for in fixed_size.
        n = count_fitting(std::max(start, fixed_count), count, 0, false, whole_only, fixed_size, room, size_of);
    } else {
        // Going backwards, a negative start means the last entry and one that is too large is cut
        // to it. The count stops at the first entry after the fixed ones.
        const int from = start < 0 ? count - 1 : std::min(start, count - 1);
        if (from >= fixed_count) n = count_fitting(from, count, fixed_count, true, whole_only, fixed_size, room, size_of);
    }
    // Fixed entries are added as a whole, without a test of whether they fit; the negative room of
    // a very small window leaves them out.
    if (with_fixed && room >= 0) n += fixed_count;
    return n;
}
}  // namespace

int CSSheetWnd::GetVisibleColumnCount(int start, BOOL whole_only, BOOL with_fixed, BOOL backwards) const {
    return count_visible(start, whole_only, with_fixed, backwards, GetColumnCount(), m_nFixedColumnCount,
                         m_nFixedColumnsWidth, m_rcHeader.Width(), [this](int c) { return CalcColumnWidth(c); });
}

int CSSheetWnd::GetVisibleItemCount(int start, BOOL whole_only, BOOL with_fixed, BOOL backwards) const {
    return count_visible(start, whole_only, with_fixed, backwards, GetItemCount(), m_nFixedItemCount,
                         m_nFixedItemsHeight, m_rcClient.Height(), [this](int r) { return CalcItemHeight(r); });
}

void CSSheetWnd::SetHScrollPos(int pos) {
    // Position 0 is the first column after the fixed ones: with 2 fixed, position 3 makes column 5
    // the first, and 4 visible columns make column 8 the last.
    m_nFirstVisibleColumn = std::max(0, pos + m_nFixedColumnCount);
    // A column cut off at the right edge counts as visible here. The outer max keeps last from
    // falling below first when the count is 0.
    m_nLastVisibleColumn = std::max(
        m_nFirstVisibleColumn, m_nFirstVisibleColumn + GetVisibleColumnCount(m_nFirstVisibleColumn, FALSE, FALSE, FALSE) - 1);
}

void CSSheetWnd::SetVScrollPos(int pos) {
    m_nFirstVisibleItem = std::max(0, pos + m_nFixedItemCount);
    // Rows must fit entirely, unlike columns, so a row cut off at the bottom is normally outside
    // the visible range and is passed over by the rectangles and hit tests.
    m_nLastVisibleItem = std::max(
        m_nFirstVisibleItem, m_nFirstVisibleItem + GetVisibleItemCount(m_nFirstVisibleItem, TRUE, FALSE, FALSE) - 1);
}

// This undoes SetHScrollPos by taking the fixed columns off again; the lower limit of 0 covers a
// first column that still lies among them.
int CSSheetWnd::GetHScrollPos() const { return std::max(0, m_nFirstVisibleColumn - m_nFixedColumnCount); }
int CSSheetWnd::GetVScrollPos() const { return std::max(0, m_nFirstVisibleItem - m_nFixedItemCount); }

// ---- rectangles ----

BOOL CSSheetWnd::GetColumnVisibleRect(int column, CRect& rect) const {
    if (!IsValidColumn(column)) return FALSE;
    int left;
    if (column < m_nFixedColumnCount) {
        // Fixed columns are placed from the header's left edge whatever the scroll position. The
        // scrolling ones start after the fixed width and count from the first visible column.
        left = m_rcHeader.left + CalcColumnWidth(0, column - 1);
    } else if (column >= m_nFirstVisibleColumn && column <= m_nLastVisibleColumn) {
        left = m_rcHeader.left + m_nFixedColumnsWidth + CalcColumnWidth(m_nFirstVisibleColumn, column - 1);
    } else {
        return FALSE;
    }
    // The right side is cut at the header's edge. A column that starts exactly there still counts
    // as visible and gets an empty rectangle with TRUE.
    rect.SetRect(left, m_rcHeader.top, std::min<int>(left + CalcColumnWidth(column), m_rcHeader.right), m_rcHeader.bottom);
    return TRUE;
}

BOOL CSSheetWnd::ColumnIsVisible(int column) const {
    CRect r;
    return GetColumnVisibleRect(column, r);
}

BOOL CSSheetWnd::GetItemVisibleRect(int item, CRect& rect) const {
    if (!IsValidItem(item)) return FALSE;
    int top;
    bool cut = false;
    if (item < m_nFixedItemCount) {
        top = m_rcClient.top;
        for (int r = 0; r < item; ++r) top += CalcItemHeight(r);
        // Fixed rows are not limited by what fits, so their bottom is cut at the end of the row
        // area.
        cut = true;
    } else if (item >= m_nFirstVisibleItem && item <= m_nLastVisibleItem) {
        top = m_rcClient.top + m_nFixedItemsHeight;
        for (int r = m_nFirstVisibleItem; r < item; ++r) top += CalcItemHeight(r);
    } else {
        return FALSE;
    }
    int bottom = top + CalcItemHeight(item);
    if (cut) bottom = std::min<int>(bottom, m_rcClient.bottom);
    rect.SetRect(m_rcClient.left, top, m_rcClient.right, bottom);
    return TRUE;
}

BOOL CSSheetWnd::ItemIsVisible(int item) const {
    CRect r;
    return GetItemVisibleRect(item, r);
}

int CSSheetWnd::ItemIsVisible(const CSItem* item) const {
    // Only the rows on screen are looked at.
    const int count = GetItemCount();
    for (int r = 0; r < m_nFixedItemCount && r < count; ++r)
        if (m_vItems[static_cast<size_t>(r)] == item) return r;
    // The count is tested as well, because in an empty sheet the first and last visible rows can
    // both be 0.
    for (int r = std::max(m_nFirstVisibleItem, 0); r <= m_nLastVisibleItem && r < count; ++r)
        if (m_vItems[static_cast<size_t>(r)] == item) return r;
    return -1;
}

BOOL CSSheetWnd::GetGridVisibleRect(int item, int column, CRect& rect) const {
    CRect row, col;
    // Both parts must be on screen. If either is not, `rect` is left untouched, so callers have to
    // test the result before using it.
    if (!GetItemVisibleRect(item, row) || !GetColumnVisibleRect(column, col)) return FALSE;
    rect.SetRect(col.left, row.top, col.right, row.bottom);
    return TRUE;
}

// ---- hit tests ----

int CSSheetWnd::HitTestHeader(CPoint point, int& column) const {
    column = -1;
    if (!m_rcHeader.PtInRect(point)) return SHT_NOWHERE;
    // The reach is added so that the last fixed column's divider can be hit from its right side
    // too. With a fixed width of 100 from x 0, a point at 101 goes to the fixed columns and finds
    // the edge at 100.
    const int fixed_right = m_rcHeader.left + m_nFixedColumnsWidth + (m_nFixedColumnCount > 0 ? kDividerReach : 0);
    int first = m_nFirstVisibleColumn, last = std::min(m_nLastVisibleColumn, GetColumnCount() - 1);
    // The walk starts at the left edge of the first column it tests and carries each right edge on
    // as the next left one.
    int x = m_rcHeader.left + m_nFixedColumnsWidth;
    if (point.x < fixed_right) {
        first = 0, last = m_nFixedColumnCount - 1;
        x = m_rcHeader.left;
    }
    for (int c = first; c <= last; ++c) {
        const int right = x + CalcColumnWidth(c);
        // The divider is tested before the body, also the next column's body.
        if (std::abs(point.x - right) <= kDividerReach) {
            column = c;
            return SHT_DIVIDER;
        }
        if (point.x >= x && point.x < right) {
            column = c;
            return SHT_COLUMN;
        }
        x = right;
    }
    return SHT_NOWHERE;
}

int CSSheetWnd::HitTestClient(CPoint point, int& item) const {
    item = -1;
    if (!m_rcClient.PtInRect(point)) return SHT_NOWHERE;
    // The fixed rows cover the top of the area whatever the scroll position, so y alone decides
    // which group of rows is walked.
    const bool in_fixed = point.y < m_rcClient.top + m_nFixedItemsHeight;
    const int first = in_fixed ? 0 : m_nFirstVisibleItem;
    const int last = in_fixed ? m_nFixedItemCount - 1 : m_nLastVisibleItem;
    int y = in_fixed ? m_rcClient.top : m_rcClient.top + m_nFixedItemsHeight;
    // The last visible index can lie past the end of a short or empty sheet, hence the second
    // test. Space below the last row gives SHT_NOWHERE and item -1.
    for (int r = first; r <= last && r < GetItemCount(); ++r) {
        const CRect row(m_rcClient.left, y, m_rcClient.right, y + CalcItemHeight(r));
        if (row.PtInRect(point)) {
            item = r;
            return HitTestIcon(point, row, r) ? SHT_ICON : SHT_ITEM;
        }
        y = row.bottom;
    }
    return SHT_NOWHERE;
}

BOOL CSSheetWnd::HitTestIcon(CPoint point, const CRect& item_rect, int item) const {
    const int kind = GetItemIcon(item);
    if (kind != 1 && kind != 2) return FALSE;
    // The icon area is a square at the row's left end with the row's height as its side, so a row
    // 18 pixels high reacts in its first 18 pixels.
    const CRect icon(item_rect.left, item_rect.top, item_rect.left + item_rect.Height(), item_rect.bottom);
    return icon.PtInRect(point);
}

// One index serves for both areas: the code tells whether it is a column (SHT_COLUMN, SHT_DIVIDER)
// or a row (SHT_ITEM, SHT_ICON). It is -1 when nothing is hit.
int CSSheetWnd::HitTest(CPoint point, int& index) const {
    const int code = HitTestHeader(point, index);
    return code != SHT_NOWHERE ? code : HitTestClient(point, index);
}

int CSSheetWnd::PtInSubItem(CPoint point) const {
    // Only the height of the row area is tested, not whether a row lies there, so a point below
    // the last row still gives its column.
    if (point.y < m_rcClient.top || point.y >= m_rcClient.bottom) return -1;
    int x = m_rcClient.left;
    // Fixed columns are tried first, and `x` then stands at their right edge, where the first
    // visible scrolling column begins.
    for (int c = 0; c < m_nFixedColumnCount; ++c) {
        const int right = x + CalcColumnWidth(c);
        if (point.x >= x && point.x < right) return c;
        x = right;
    }
    if (!IsValidColumn(m_nFirstVisibleColumn)) return -1;
    for (int c = m_nFirstVisibleColumn; c <= m_nLastVisibleColumn && c < GetColumnCount(); ++c) {
        const int right = x + CalcColumnWidth(c);
        if (point.x >= x && point.x < right) return c;
        x = right;
    }
    return -1;
}
