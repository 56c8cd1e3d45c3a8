// A sheet dressed as a quote list: a fixed code column, a fixed index row, price columns
// coloured by the day's change, grid lines, on a dark background. The quotes are made up from
// the row number, so the same sheet comes out every time; the benchmark draws the same cells
// without the sheet to compare.
#pragma once

#include "controls/sheet/sheet_wnd.h"

namespace quote_sheet_sample {

constexpr DWORD kQuoteListStyle = SSS_HGRIDLINE | SSS_VGRIDLINE | SSS_MULTISELECT;
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kGridLine = RGB(60, 0, 0);
constexpr COLORREF kHeaderBk = RGB(24, 24, 40);
constexpr COLORREF kHeaderText = RGB(192, 192, 192);
constexpr COLORREF kText = RGB(220, 220, 220);
constexpr COLORREF kRise = RGB(255, 60, 60);
constexpr COLORREF kFall = RGB(0, 220, 0);
constexpr COLORREF kCode = RGB(255, 255, 0);
constexpr COLORREF kSelectedBk = RGB(50, 50, 110);
constexpr COLORREF kFixedRowBk = RGB(30, 30, 30);
constexpr int kColumnWidth = 72;

// The header text and alignment of a column (any number of columns: the later ones repeat the
// quote fields).
CString ColumnTitle(int column);
WORD ColumnFormat(int column);
// The text and colour of a cell of a row (row 0 is the index row).
CString CellText(int row, int column);
COLORREF CellColor(int row, int column);

// Colours, grid pen and the columns of a quote list; the first column fixed.
void SetUpColumns(CSSheetWnd& sheet, int columns);
// The rows with their cells; row 0 is a fixed row.
void FillRows(CSSheetWnd& sheet, int rows);

}  // namespace quote_sheet_sample
