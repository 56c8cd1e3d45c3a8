// The messages the K-line view posts about itself: its chart state (code 18) for the views that
// follow a K-line chart, the visible period (code 24) for views in linkage mode, and the
// answer to a chart-state request (code 19).
#include "app/chartviews/ta_view.h"

#include "app/chartviews/chart_state.h"
#include "app/chartviews/min_chart_dlg.h"
#include "app/charts/chart_axis.h"
#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"

#include <algorithm>

namespace {

// A new message of the code with the parameters to the window; the builder's reference dropped.
void PostNew(CWnd* target, int code, int group, const std::vector<std::shared_ptr<XMsgParamBase>>& params)
{
    auto* msg = new XMessage(code, 0, group);
    for (const auto& p : params) msg->AddParam(p);
    XMsgSender(target).Post(msg);
    msg->Release();
}

}  // namespace

void CTAView::SendChartState(int origin)
{
    if (m_vecShown.empty() || !m_vecShown[0] || !m_vecShown[0]->GetAxis()) return;
    XWTAStudy* pane = m_vecShown[0];
    XChartAxis* axis = pane->GetAxis();
    CRect plot(*axis->GetPlotRect());
    pane->LocalToClient(&plot);
    if (m_hWnd) ClientToScreen(&plot);
    POINT mouse = pane->GetMousePoint();
    POINT local = mouse;
    pane->ClientToLocal(&local);
    double cursorPrice = 0;
    axis->ValueFromPoint(&local, &cursorPrice);
    const int n = GetDataSize();
    qen::xdatetime time;
    if (n > 0) {
        int bar = pane->IndexFromPoint(&mouse) + pane->GetFirstIndex();
        if (bar < 0 || bar >= n) bar = n - 1;  // off the bars: the newest one
        time = m_spData->GetHisDatetime(static_cast<unsigned>(bar));
    }
    ChartState state;
    state.symbol = m_symbol;
    state.historyType = m_nHisType;
    state.divMode = DividenMode{m_nDivMode, m_dateDiv};
    state.count = n;
    state.top = plot.top;
    state.bottom = plot.bottom;
    state.right = pane->GetKLineState();
    state.minPrice = axis->GetValueRect()->bottom;
    state.maxPrice = axis->GetValueRect()->top;
    state.cursorPrice = cursorPrice;
    state.time = time;
    state.barCount = pane->GetVisibleCount();
    state.cross = m_bCross;
    state.origin = origin;
    if (m_ownerFrame) PostNew(m_ownerFrame, kChartStateCode, 0, ChartStateParams(state));
}

void CTAView::SendPeriodRange()
{
    qen::xdatetime first, last;
    if (!m_ownerFrame || !m_wndTime->GetDateRange(&first, &last)) return;
    PostNew(m_ownerFrame, 24, GetGroupId(),
            {std::make_shared<XMsgParamUShort>("HisType", m_nHisType), std::make_shared<XMsgParamDateTime>("Start", first),
             std::make_shared<XMsgParamDateTime>("End", last)});
}

void CTAView::OnOtherMessage(XMessage* msg)
{
    if (msg && msg->GetCode() == 19) SendChartState(0);
    // A day bar opened: the pop-up intraday chart of that symbol and day.
    if (msg && msg->GetCode() == 16) {
        const auto* symbol = msg->GetParamAs<XMsgParamSymbol>(0);
        const auto* date = msg->GetParamAs<XMsgParamDate>(1);
        if (!symbol || !date) return;
        CMinChartDlg dlg(this);
        dlg.SetSymbol(symbol->GetValue());
        dlg.SetDate(date->GetValue());
        dlg.DoModal();
    }
}
