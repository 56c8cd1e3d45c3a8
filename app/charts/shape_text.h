// Text of the user-drawing shapes: drawn in the shape's line colour on a transparent
// background, with a chart font the shape keeps once it has one.
#pragma once

#include "platform/winui/dc.h"

// For one scope: the font selected, the colour and transparent background set; all three are
// put back at the end.
class XShapeText {
public:
    XShapeText(CDC* dc, CFont* font, COLORREF color);
    ~XShapeText();
    XShapeText(const XShapeText&) = delete;
    XShapeText& operator=(const XShapeText&) = delete;

private:
    CDC* m_dc;
    CFont* m_previousFont = nullptr;
    COLORREF m_previousColor = 0;
    int m_previousMode = OPAQUE;
};

// The shape's font: the chart font `fallbackId` the first time none was given, kept from then on.
CFont* ShapeFont(CFont*& held, int fallbackId);

// One line of text in the box (no prefix characters), with the vertical alignment given
// (DT_BOTTOM, DT_VCENTER).
void DrawShapeLabel(CDC* dc, const CString& text, RECT box, UINT verticalAlign);
