#include "app/backtest/drill/drill_ta_view.h"

#include "app/backtest/drill/drill_ctrl_view.h"
#include "app/backtest/drill_tadata.h"
#include "app/backtest/sim_trade_api.h"
#include "app/charts/ta_study.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/winui/probe.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CDrillTAView, CTAView)

void RegisterDrillViews() {
    boost::serialization::singleton<CViewManager>::get_mutable_instance().RegisterViewClass(33, RUNTIME_CLASS(CDrillTAView));
}

CDrillTAView::CDrillTAView() : m_drill(new XDrillTAData), m_panel(std::make_unique<CDrillCtrlView>(this)) {
    ReplaceTAData(m_drill);
}

CDrillTAView::~CDrillTAView() {
    if (m_timer && GetSafeHwnd()) KillTimer(m_timer);
    m_timer = 0;
    m_panel.reset();
    SimTradeApi::Release();
}

int CDrillTAView::OnCreate(LPCREATESTRUCT cs) {
    if (CTAView::OnCreate(cs) == -1) return -1;
    // The training panel chooses the stretch and its periods: the bars that would leave it
    // go.
    HideQuickBars();
    return 0;
}

qen::xdate CDrillTAView::GetShownDate() const {
    qen::xdatetime when;
    return m_drill->GetCurrentDatetime(when) ? when.get_date() : qen::xdate();
}

void CDrillTAView::StartDrill(const symbol_info& symbol, bool hide, int count, const qen::xdate& first,
                              const qen::xdate& last) {
    m_hide = hide;
    m_count = count;
    m_first = first;
    m_last = last;
    m_revealTo = (!first.isempty() && last.isempty()) ? first : qen::xdate();
    m_drilling = true;
    ChangeDrillSymbol(symbol);
    LoadDrillData(true);
    if (last.isempty() && m_drill->GetTotal() > 0) {
        // Fixed from now on, so that another period reads the same stretch of days.
        qen::xdatetime from, to;
        if (m_drill->GetDrillRange(from, to)) {
            m_first = from.get_date();
            m_last = to.get_date();
        }
    }
}

void CDrillTAView::ChangeDrillSymbol(const symbol_info& symbol) {
    // Opened afresh even when it is the symbol shown, so that a new run starts from clean panes.
    m_symbol = symbol_info{};
    OpenSymbol(symbol);
    m_reload = true;
    if (m_hide) {
        m_drill->m_csName = XStr::UNC2ASC(CString(L"模拟产品"));
        m_pStudy[0]->SetCaption(m_drill->m_csName);
        m_pStudy[0]->BuildTitle();
    }
    m_nVisible = std::min(m_nVisible, GetDefaultVisibleCount());
}

void CDrillTAView::LoadDrillData(bool force) {
    if (!force && !m_reload) return;
    m_reload = false;
    m_drill->ReadDrillData(m_count, m_first, m_last);
    int shown = m_nVisible;
    if (!m_revealTo.isempty()) {
        const int pos = m_drill->FindDrillPos(qen::xdatetime(m_revealTo));
        shown = pos < 0 ? 1 : pos + 1;
    }
    shown = std::min(shown, m_drill->GetTotal());
    m_drill->ShowFirst(shown);
    m_nFirst = m_nLast = -1;
    UpdateVisibleRange(2);
    RefreshData();
}

void CDrillTAView::ShowNextBar() {
    if (m_drill->GetLastShown() + 1 >= m_drill->GetTotal()) return;
    m_drill->ShowNext(1);
    m_revealTo = GetShownDate();
    m_nFirst = m_nLast = -1;
    UpdateVisibleRange(2);
    RefreshData();
}

void CDrillTAView::SetAutoPlay(bool on) {
    if (m_timer && GetSafeHwnd()) KillTimer(m_timer);
    m_timer = 0;
    if (on && GetSafeHwnd()) m_timer = SetTimer(kAutoPlayTimer, kAutoPlayPeriodMs, nullptr);
}

int CDrillTAView::GetLocalBarCount(const symbol_info& symbol) {
    int count = 0;
    if (QuoApi::GetHistoryCount(count, symbol, m_nHisType) >= 100) return 0;
    return count;
}

CRect CDrillTAView::GetClientArea() {
    CRect chart(m_rcClient);
    chart.right = chart.left + static_cast<int>(kChartShare * m_rcClient.Width());
    return chart;
}

void CDrillTAView::RecalcLayout() {
    CTAView::RecalcLayout();
    m_rcPanel = m_rcClient;
    m_rcPanel.left = GetClientArea().right;
    m_panel->SetRect(m_rcPanel);
}

void CDrillTAView::DrawContent(CDC* dc) {
    CTAView::DrawContent(dc);
    m_panel->Draw(dc);
}

void CDrillTAView::OnSkinChanged() {
    m_panel->ApplyColors();
    CTAView::OnSkinChanged();
}

void CDrillTAView::ChangeHistoryType(unsigned short type) {
    if (!m_drilling) {
        CTAView::ChangeHistoryType(type);
        return;
    }
    // The new period reveals up to the day reached. That day is kept as it was reached, not
    // taken from a longer bar (a week bar is dated at its end), so that going back to days
    // does not reveal the rest of the week.
    if (m_revealTo.isempty()) m_revealTo = GetShownDate();
    const symbol_info symbol = m_symbol;
    CTAView::ChangeHistoryType(type);
    ChangeDrillSymbol(symbol);
    LoadDrillData(true);
}

void CDrillTAView::ChangeSymbol(const symbol_info& symbol) {
    // A running training keeps its symbol: another view's symbol would show the hidden code and
    // the bars still to come.
    if (m_drilling) return;
    CTAView::ChangeSymbol(symbol);
}

void CDrillTAView::RequestData(bool force) {
    if (!m_drilling) {
        CTAView::RequestData(force);
        return;
    }
    m_dataRequested = false;
    LoadDrillData(false);
}

int CDrillTAView::OnCommand1012(UINT id) { return m_drilling ? 1 : CTAView::OnCommand1012(id); }

void CDrillTAView::ShowInterval(unsigned short type, const qen::xdatetime& from, const qen::xdatetime& to) {
    if (!m_drilling) CTAView::ShowInterval(type, from, to);
}

int CDrillTAView::OnCommands6801(UINT id) {
    if (id < 6801 || id > 6900) return 0;
    m_panel->OnCommand(id);
    return 1;
}

int CDrillTAView::OnKeyDown(const MSG* msg) {
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk == VK_RIGHT && ::GetKeyState(VK_CONTROL) < 0) {
        m_panel->OnCommand(CDrillCtrlView::kNextDay);
        return 1;
    }
    // Paging would change the symbol.
    if (vk == VK_PRIOR || vk == VK_NEXT) return 1;
    return CTAView::OnKeyDown(msg);
}

void CDrillTAView::OnTimer(UINT_PTR id) {
    if (id == kAutoPlayTimer) {
        m_panel->AutoStep();
        return;
    }
    CTAView::OnTimer(id);
}

void CDrillTAView::OnMouseMove(UINT flags, CPoint point) {
    m_panel->OnMouseMove(flags, point.x, point.y);
    CTAView::OnMouseMove(flags, point);
}

void CDrillTAView::OnLButtonDown(UINT flags, CPoint point) {
    m_panel->OnLButtonDown(flags, point.x, point.y);
    CTAView::OnLButtonDown(flags, point);
}

void CDrillTAView::OnLButtonUp(UINT flags, CPoint point) {
    m_panel->OnLButtonUp(flags, point.x, point.y);
    CTAView::OnLButtonUp(flags, point);
}

LRESULT CDrillTAView::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // The wheel would page through the symbols.
    if (message == WM_MOUSEWHEEL) return 0;
    if (message == QEN_XWM_RECEIVE_EVENT && m_drilling) {
        // While a run has started no event of the market reaches the chart: bars, today's
        // minutes, snapshots and a market's new day would each put the symbol's real bars, the
        // ones still hidden among them, into the training bars or clear them.
        m_receiver->ClearQueue();
        return 0;
    }
    // The inspection socket's question for what the chart drew: the panel's cells follow the
    // bars, a line each ("cell", label, text).
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message == probe && lp && wp == qen::winui::kProbeDrawnItems) {
        const LRESULT answered = CTAView::WindowProc(message, wp, lp);
        auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
        for (const auto& [label, text] : m_panel->GetDrawnCells()) lines.push_back({L"cell", label, text});
        return answered || !m_panel->GetDrawnCells().empty() ? 1 : 0;
    }
    return CTAView::WindowProc(message, wp, lp);
}
