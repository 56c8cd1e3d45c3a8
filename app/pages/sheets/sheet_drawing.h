// Drawing steps the program's sheets share: captions, cell texts inset from the cell's edges,
// grid lines and the row underline.
#pragma once

#include "platform/winui/dc.h"

// Selects a font, a text colour and a transparent background, and puts the old ones back.
class SheetTextScope {
public:
    SheetTextScope(CDC* dc, CFont* font, COLORREF color);
    ~SheetTextScope();
    SheetTextScope(const SheetTextScope&) = delete;
    SheetTextScope& operator=(const SheetTextScope&) = delete;

private:
    CDC* m_dc;
    CFont* m_font;
    COLORREF m_color;
    int m_mode;
};

// Cells and captions keep their texts this far from their left and right edges.
constexpr int kSheetTextInset = 4;
// Narrower cells and captions show no text.
constexpr int kSheetMinTextWidth = 7;

// The column's own background when it has one other than the header's.
void FillColumnBackground(CDC* dc, const CRect& rect, COLORREF column_bk, COLORREF header_bk);
// The caption's background and a box in the grid-line colour; whether there is room for text.
bool DrawCaptionBox(CDC* dc, const CRect& rect, COLORREF column_bk, COLORREF header_bk, COLORREF grid);
// The text inset from the rectangle's sides, in its own colour when it has one.
void DrawInsetText(CDC* dc, const CRect& rect, const CString& text, COLORREF color, UINT format);
// The sheet's grid lines of a cell by the style bits: along its bottom, along its right.
void DrawCellGridLines(CDC* dc, CPen* pen, DWORD style_ex, const CRect& cell);
// A line along the row's bottom pixel row.
void DrawRowUnderline(CDC* dc, CPen* pen, const CRect& row);
