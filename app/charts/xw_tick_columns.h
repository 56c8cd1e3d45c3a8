// What the tick list and the price-volume table share: a list of rows laid out in side-by-side
// columns read top to bottom, left to right, paged from the end of the list backwards (page 0
// shows the last rows; the first page is always full), and the one-line text cells of a row.
#pragma once

#include "platform/winui/dc.h"

struct XPagedColumns {
    CRect list;       // header and rows
    int columns = 0;
    int rows = 0;     // per column
    int page = 0;     // 0: the page with the end of the list

    int PerPage() const { return rows * columns; }
    // ceil(items / per page); 0 without a visible cell.
    int PageCount(int items) const;
    // A page above the page count becomes the page count; a negative one is refused.
    bool SetPage(int value, int items);
    // The page kept within 0 .. page count - 1, and the first row it shows.
    int ClampedFirst(int items);
    // Column j from x(j) to x(j) + W / C, with x(0) the list's left and x(j + 1) = x(j) + W / C + 1.
    CRect Column(int j) const;
    // The columns the width holds: from `most` down while W / C is below `narrowest`.
    static int Fit(int width, int most, int narrowest);
};

// One line of text vertically centred in the cell, in the colour and alignment given.
void XDrawCellText(CDC* dc, const RECT& cell, const CString& text, COLORREF color, UINT align);
// The cell shrunk by `inset` pixels at its left and right ends.
inline CRect XInsetCell(int left, int top, int right, int bottom, int inset) {
    return CRect(left + inset, top, right - inset, bottom);
}
// Divides a volume in shares into lots: only by a positive unit.
inline double XToLots(double shares, int unit) { return unit > 0 ? shares / unit : shares; }
