// What the intraday view tells the program's inspection socket: a line naming the view and its
// symbol, then a line per minute of the trade day it draws (time, price, the day's volume at the
// minute's end, as it holds them), so that a test driving the program from another process reads
// the minutes behind the line and the volume bars; and the price axis's labels as drawn.
#include "app/chartviews/min_view.h"
#include "app/chartviews/probe_axis_labels.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "app/chartviews/probe_numbers.h"
#include "data/xmincontext.h"
#include "platform/winui/probe.h"

LRESULT CMinView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message == probe && lp && wp == qen::winui::kProbeDrawnItems && m_wndMin && m_wndMin->GetPriceAxis()) {
        // The price axis's labels: prices on the left, their change from the previous close on the right.
        AppendAxisLabels(*this, *m_wndMin, *m_wndMin->GetPriceAxis(), L"价格", *reinterpret_cast<qen::winui::ProbeLines*>(lp));
        return 1;
    }
    if (message != probe || !lp || wp != qen::winui::kProbeShownRows || !m_data)
        return CBaseView::WindowProc(message, wp, lp);
    auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
    lines.push_back({L"分时走势", ProbeCode(m_data->m_symbol)});
    std::shared_ptr<XMinData> day;
    if (!m_data->GetMinDataByDate(m_data->m_tradeDate, day) || !day) return 1;
    for (int i = 0; i < day->m_nCount; ++i) {
        const auto at = static_cast<size_t>(i);
        lines.push_back({std::to_wstring(day->m_bufTime[at]), ProbeNumber(day->m_bufPrice[at], 3), ProbeNumber(day->m_bufVolume[at], 0)});
    }
    return 1;
}
