// Small screen texts of the intraday panes: the boxed value label at the cursor and the info
// panel's column of label and value rows.
#pragma once

#include "platform/winui/dc.h"

// The cursor value label: the box filled with the cross-hair value background and edged along
// its top and bottom, the text 4 pixels in from its left, vertically centred.
void XDrawCursorBox(CDC* dc, const CRect& box, const CString& text, CFont* font, COLORREF textColor);

// A column of rows, each first filled with the background: a label row (left-aligned) and a
// value row (right-aligned) per entry; End edges the column's right and bottom.
class XPanelColumn {
public:
    XPanelColumn(CDC* dc, CFont* font, COLORREF background, int rowHeight);
    ~XPanelColumn();
    XPanelColumn(const XPanelColumn&) = delete;
    XPanelColumn& operator=(const XPanelColumn&) = delete;

    // Rows span left .. right from top; labels take the text colour.
    void Begin(int left, int right, int top, COLORREF textColor);
    void Row(const wchar_t* label, const CString& value, COLORREF valueColor);
    // Lines one pixel outside the rows: down the right edge and along the bottom.
    void End(COLORREF color);
    int Bottom() const { return m_y; }

private:
    void Text(const CString& text, COLORREF color, UINT align);

    CDC* m_dc;
    COLORREF m_background;
    int m_rowHeight;
    int m_left = 0, m_right = 0, m_top = 0, m_y = 0;
    COLORREF m_textColor = 0;
    int m_savedDC = 0;
};
