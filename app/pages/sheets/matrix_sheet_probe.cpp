// What a matrix sheet tells the program's inspection socket: the texts of its fixed columns (the
// numbers and the names) in the rows on screen, each with the room its cell gives it on the
// screen and its own width in the sheet's font, so that a test driving the program from outside
// sees a name cut short where the user would.
#include "app/pages/sheets/matrix_sheet_wnd.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/drawn_texts.h"

namespace {
// A cell's text is drawn this far inside its left and right edges.
constexpr int kTextInset = 4;
}  // namespace

LRESULT CMatrixSheetWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    qen::winui::ProbeLines* lines = DrawnItemsQuestion(message, wp, lp);
    if (!lines) return CSSheetWnd::WindowProc(message, wp, lp);
    XDrawnTexts texts;
    CClientDC dc(this);
    XFontSelector font(&dc, &m_TextFont);
    int first = 0, last = -1;
    GetVisibleItems(first, last);
    for (int row = first; row <= last && row < GetItemCount(); ++row)
        for (int c = 0; c < m_nFixedColumnCount; ++c) {
            CRect cell;
            if (!GetGridVisibleRect(row, c, cell)) continue;
            cell.DeflateRect(kTextInset, 0);
            const CString text = GetItemText(row, c);
            texts.Measure(&dc, text, cell);
        }
    texts.AppendTo(ScreenOrigin(*this), L"matrix", *lines);
    return 1;
}
