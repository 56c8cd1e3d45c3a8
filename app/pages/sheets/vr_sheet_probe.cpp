// What the sheet tells the program's inspection socket: the rows on screen with the texts their
// cells show, and the header's cells with their places, so that a test driving the program from
// outside reads a list as the user sees it.
#include "app/pages/sheets/vr_sheet_wnd.h"

#include "platform/winui/probe.h"

#include <string>

LRESULT CVRSheetWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message != probe || !lp) return CSSheetWnd::WindowProc(message, wp, lp);
    auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
    if (wp == qen::winui::kProbeHeaderCells) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            CRect place;
            if (GetColumnVisibleRect(c, place)) ClientToScreen(&place);
            else place.SetRectEmpty();
            lines.push_back({std::wstring(GetColumnText(c).GetString()),
                             std::to_wstring(place.left) + L" " + std::to_wstring(place.top) + L" " +
                                 std::to_wstring(place.Width()) + L" " + std::to_wstring(place.Height())});
        }
        return 1;
    }
    int first = 0, last = -1;
    GetVisibleItems(first, last);
    for (int row = first; row <= last && row < GetItemCount(); ++row) {
        std::vector<std::wstring> cells;
        for (int c = 0; c < GetColumnCount(); ++c) {
            VRSheetCell cell;
            if (m_pDelegate) m_pDelegate->GetCell(GetDlgCtrlID(), row, c, GetColumnParam(c), &cell);
            cells.emplace_back(cell.text.GetString());
        }
        lines.push_back(std::move(cells));
    }
    return 1;
}
