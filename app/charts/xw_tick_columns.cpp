/*
 * Does the page and column arithmetic for a list counted from its end, and draws single text
 * cells; SetPage can leave page equal to the page count, which ClampedFirst brings back into
 * range.
 */
#include "app/charts/xw_tick_columns.h"

#include <algorithm>

int XPagedColumns::PageCount(int items) const {
    const int per = PerPage();
    if (per <= 0 || items <= 0) return 0;
    return (items + per - 1) / per;
}

bool XPagedColumns::SetPage(int value, int items) {
    if (value < 0) return false;
    page = std::min(value, PageCount(items));
    return true;
}

int XPagedColumns::ClampedFirst(int items) {
    page = std::clamp(page, 0, std::max(0, PageCount(items) - 1));
    // With 45 items and 20 per page, page 0 starts at 25, page 1 at 5 and page 2 at 0 instead of
    // -15, so it repeats rows 5 to 19.
    return std::max(0, items - (page + 1) * PerPage());
}

CRect XPagedColumns::Column(int j) const {
    const int w = columns > 0 ? list.Width() / columns : 0;
    const int left = list.left + j * (w + 1);
    return CRect(left, list.top, left + w, list.bottom);
}

// A width of 700 with at most 4 columns of at least 200 gives 3, since 700 / 4 is 175; the result
// stops at 1 however narrow the list.
int XPagedColumns::Fit(int width, int most, int narrowest) {
    int c = most;
    while (c > 1 && width / c < narrowest) --c;
    return c;
}

void XDrawCellText(CDC* dc, const RECT& cell, const CString& text, COLORREF color, UINT align) {
    dc->SetTextColor(color);
    CRect r(cell);
    dc->DrawText(text, &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
