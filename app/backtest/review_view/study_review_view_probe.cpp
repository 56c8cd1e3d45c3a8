// What the back-test view tells the program's inspection socket: the summary panel's figures as
// it draws them (label and value, a line each), then every trade of the list with the texts its
// cells show, scrolled into view or not, so that a test driving the program from outside checks
// the whole run against its own reckoning.
#include "app/backtest/review_view/study_review_view.h"

#include "platform/winui/probe.h"

LRESULT CStudyReviewView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message != probe || !lp || wp != qen::winui::kProbeShownRows) return CBaseView::WindowProc(message, wp, lp);
    auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
    for (const SummaryEntry& entry : SummaryEntries())
        if (!entry.label.IsEmpty()) lines.push_back({entry.label.GetString(), entry.value.GetString()});
    for (int row = 0; row < static_cast<int>(m_run.GetFills().size()); ++row) {
        std::vector<std::wstring> cells;
        for (int c = 0; c < m_sheet.GetColumnCount(); ++c) {
            VRSheetCell cell;
            GetCell(kSheetId, row, c, m_sheet.GetColumnParam(c), &cell);
            cells.emplace_back(cell.text.GetString());
        }
        lines.push_back(std::move(cells));
    }
    return 1;
}
