// What a small K-line chart tells the program's inspection socket: the symbol it charts ("symbol",
// code), then each text of its panes' title rows as drawn ("title", the pane's number from the
// top, the text, its cell on the screen "x y w h", the text's own width), so that a test driving
// the program from outside reads each cell's title in order and sees whether it fitted.
#include "app/chartviews/mini_ta_view.h"

#include "app/chartviews/probe_numbers.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_title.h"
#include "app/charts/drawn_texts.h"
#include "app/charts/ta_study.h"

void CMiniTAView::AnswerDrawnTitles(qen::winui::ProbeLines& lines) const
{
    lines.push_back({L"symbol", ProbeCode(m_symbol)});
    CClientDC dc(const_cast<CMiniTAView*>(this));
    for (size_t n = 0; n < m_panes.size(); ++n) {
        const XWTAStudy* pane = m_panes[n];
        const XChartTitle* title = pane ? pane->GetTitle() : nullptr;
        if (!title) continue;
        XFontSelector font(&dc, title->GetFont());
        const POINT origin = ScreenOrigin(*this, *pane);
        for (const XTitleItem& item : title->GetItems()) {
            if (item.kind != XTitleItem::kText) continue;
            const CRect cell(item.cell);
            lines.push_back({L"title", std::to_wstring(n), item.text.GetString(),
                             std::to_wstring(cell.left + origin.x) + L' ' + std::to_wstring(cell.top + origin.y) + L' ' +
                                 std::to_wstring(cell.Width()) + L' ' + std::to_wstring(cell.Height()),
                             std::to_wstring(dc.GetTextExtent(item.text).cx)});
        }
    }
}
