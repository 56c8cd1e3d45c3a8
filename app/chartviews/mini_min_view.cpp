// The small intraday views: one price pane over one day's minutes of one symbol.
#include "app/chartviews/mini_min_view.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "app/pages/containers/cell_view.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "data/xmincontext.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

// Shows one symbol's minutes for one trade date in a single pane and keeps them current from quote
// events. ApplySymbol binds the pane and the data context to a symbol and marks data as wanted;
// RequestData then registers the symbol, updates the context, merges the snapshot and reads the
// minutes. Later events go through MergeSnapshot or ReadMinutes, which bind the pane again only
// when the context took something in. The pane works on a plain pointer to the context the view
// owns, so the two must be changed together.
IMPLEMENT_DYNCREATE(CMiniMinView, CBaseView)
IMPLEMENT_DYNCREATE(CIndexMiniMinView, CMiniMinView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

bool same_symbol(const symbol_info& a, const symbol_info& b) { return a.market == b.market && a.code == b.code; }
bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

constexpr int kAxisStyle = 32;

}  // namespace

CMiniMinView::CMiniMinView() : m_wndMin(std::make_unique<XWMin>(this)), m_data(std::make_unique<XMinContext>())
{
    ApplyViewColors();
}

CMiniMinView::~CMiniMinView() = default;

void CMiniMinView::ApplyViewColors()
{
    m_wndMin->SetBkColor(XGetColor(1));
    // The title colour (palette 2) comes with the pane's own colours.
    m_wndMin->ApplyColors();
}

bool CMiniMinView::IsCell() const { return dynamic_cast<CCellView*>(GetParent()) != nullptr; }

int CMiniMinView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // The two axes are of different types, so both are cast to their common base to fit in one
    // list.
    for (XChartAxis* axis : {static_cast<XChartAxis*>(m_wndMin->GetPriceAxis()), static_cast<XChartAxis*>(m_wndMin->GetVolumeAxis())}) {
        axis->SetMargins(0, 0, kAxisRightMargin, 0);
        axis->ModifyStyle(0, kAxisStyle);
    }
    // The title mode depends on the parent window, which isn't known in the constructor.
    m_wndMin->SetTitleMode(IsCell() ? XWMin::kNameAndQuote : XWMin::kNameOnly);
    return 0;
}

void CMiniMinView::SubscribeEvents()
{
    for (const int kind : {105, 1106, 1107, 1111, 1112}) GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

void CMiniMinView::RecalcLayout()
{
    // Before the window exists the last rectangle is kept and the pane is still laid out; the
    // m_hWnd tests elsewhere likewise let the methods run without a window.
    if (m_hWnd) GetClientRect(&m_rcClient);
    m_wndMin->SetRect(m_rcClient);
    m_wndMin->Layout();
    m_wndMin->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CMiniMinView::DrawContent(CDC* dc)
{
    dc->FillSolidRect(&m_rcClient, XGetColor(1));
    m_wndMin->Draw(dc);
}

void CMiniMinView::RegisterViewSymbols()
{
    if (!is_empty(m_symbol)) RegisterSymbols({m_symbol});
}

void CMiniMinView::Redraw()
{
    ApplyViewColors();
    m_wndMin->Invalidate();
    if (m_hWnd) InvalidateClient();
}

// For changed data: Recalc comes before the repaint. Redraw leaves it out, since colours don't
// affect the computed values.
void CMiniMinView::RedrawPane()
{
    m_wndMin->Recalc();
    m_wndMin->Invalidate();
    if (m_hWnd) InvalidateClient();
}

// ---- symbol and data ----

void CMiniMinView::ChangeSymbol(const symbol_info& symbol) { ApplySymbol(symbol); }

void CIndexMiniMinView::ChangeSymbol(const symbol_info& symbol)
{
    // An empty symbol has no main index to look up and is passed on as it is, which clears the
    // view.
    ApplySymbol(is_empty(symbol) ? symbol : QuoApi::GetSymbolMainIndex(symbol));
}

void CMiniMinView::ApplySymbol(const symbol_info& symbol)
{
    // Giving the same symbol again changes nothing, so the loaded minutes stay and no new request
    // is marked.
    if (same_symbol(symbol, m_symbol)) return;
    m_symbol = symbol;
    m_dataRequested = true;
    // Reset first, so that the previous symbol's date can't remain if the lookup fills nothing in.
    m_tradeDate = qen::xdate();
    QuoApi::GetSymbolTradeDate(symbol, m_tradeDate);
    m_wndMin->Clear();
    m_wndMin->SetDigits(QuoApi::GetSymbolPriceDigit(symbol));
    m_wndMin->SetSymbol(symbol);
    // The context is set up for this one date only, to match the single day given to the pane
    // below.
    m_data->ChangeSymbol(symbol, {m_tradeDate});
    m_nMinPerDay = QuoApi::GetTotalMinCount(symbol);
    m_wndMin->SetMinCount(m_nMinPerDay);
    m_wndMin->SetDays(1);
    m_wndMin->Layout();
    m_wndMin->SetData(m_data.get());
    RedrawPane();
}

void CMiniMinView::ReplaceMinContext(std::unique_ptr<XMinContext> data)
{
    if (!data) return;
    // The assignment destroys the old context while the pane still points to it, so SetData must
    // follow before anything is drawn.
    m_data = std::move(data);
    m_wndMin->SetData(m_data.get());
    RedrawPane();
}

void CMiniMinView::RequestData(bool force)
{
    // ApplySymbol sets the flag and the first request clears it, so further calls do nothing until
    // the symbol changes or force is given.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    RegisterViewSymbols();
    m_wndMin->Clear();
    m_data->UpdateData(false);
    m_wndMin->SetData(m_data.get());
    MergeSnapshot();
    ReadMinutes(m_tradeDate);
    // MergeSnapshot and ReadMinutes redraw only when they succeed, so the pane is recalculated and
    // repainted here in any case, even with no minutes.
    m_wndMin->Recalc();
    m_wndMin->Invalidate();
    m_wndMin->BuildTitle();
    if (m_hWnd) InvalidateClient();
}

bool CMiniMinView::MergeSnapshot()
{
    // Copied first because ReadMemoryData overwrites them. Only a change in these three values
    // redraws the pane: a high going from 10.50 to 10.52 does, while a price moving between the
    // same high and low returns false and waits for the minute events.
    const float close = m_data->m_fPreClose, high = m_data->m_fHigh, low = m_data->m_fLow;
    if (!m_data->ReadMemoryData()) return false;
    if (close == m_data->m_fPreClose && high == m_data->m_fHigh && low == m_data->m_fLow) return false;
    m_wndMin->SetData(m_data.get());
    RedrawPane();
    return true;
}

bool CMiniMinView::ReadMinutes(const qen::xdate& date)
{
    // A negative position means that the context doesn't hold the date, and then no read is tried.
    if (m_data->GetMinDataPosByDate(date) < 0 || !m_data->ReadMinData(date)) return false;
    m_wndMin->SetData(m_data.get());
    RedrawPane();
    return true;
}

void CMiniMinView::OnNewMemoryEvent(const EventPtr& evt)
{
    // The cast gives null for another event type, which is then ignored. The symbol is compared
    // with the context's own, as that is what would be read again.
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get()); e && same_symbol(e->symbol, m_data->m_symbol))
        MergeSnapshot();
}

void CMiniMinView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get()); e && same_symbol(e->symbol, m_data->m_symbol))
        MergeSnapshot();
}

void CMiniMinView::OnMinRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_min_recovery*>(evt.get());
    // Recovered minutes of another date don't concern this pane, which shows m_tradeDate alone.
    if (e && same_symbol(e->symbol, m_data->m_symbol) && e->date == m_tradeDate) ReadMinutes(m_tradeDate);
}

void CMiniMinView::OnNewMinEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_min*>(evt.get()); e && same_symbol(e->symbol, m_data->m_symbol))
        ReadMinutes(m_tradeDate);
}

// ---- inside a cell container ----

BOOL CMiniMinView::PreTranslateMessage(MSG* msg)
{
    // WM_SYSKEYDOWN is included so that Alt combinations reach the container as well. Returning
    // TRUE below ends the handling here, so that a key doesn't act in both the cell and the
    // container.
    const bool handed = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_MOUSEWHEEL;
    if (handed && IsCell()) {
        GetParent()->PostMessage(msg->message, msg->wParam, 0);
        return TRUE;
    }
    return CBaseView::PreTranslateMessage(msg);
}

void CMiniMinView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    if (!IsCell()) {
        CBaseView::OnActivateView(activate, activate_view, deactive_view);
        return;
    }
    if (activate) {
        // The container, not the cell, is the frame's active view.
        if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(static_cast<CView*>(GetParent()));
        return;
    }
    // Losing activation only removes the cell's mark. The mark is not set in the branch above;
    // that is left to the container through SetCellActive.
    SetCellActive(false);
}

void CMiniMinView::SetCellActive(bool active)
{
    m_wndMin->SetActive(active);
    m_wndMin->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CMiniMinView::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The current symbol is set before the command goes out, so whatever handles 4402 already
    // finds this cell's symbol.
    single<CSymbolManager>().SetCurrentSymbol(m_symbol, GetScreenIndex());
    PostViewCommand(4402);
    CBaseView::OnLButtonDblClk(flags, point);
}

int CIndexMiniMinView::OnCreate(LPCREATESTRUCT cs)
{
    if (CMiniMinView::OnCreate(cs) == -1) return -1;
    // Must follow the base call, which sets its own title mode; this one replaces it both inside
    // and outside a cell.
    GetPricePane().SetTitleMode(XWMin::kNamePriceRatio);
    return 0;
}

void RegisterMiniMinViews()
{
    CViewManager& views = single<CViewManager>();
    views.RegisterViewClass(CMiniMinView::kViewType, RUNTIME_CLASS(CMiniMinView));
    views.RegisterViewClass(CIndexMiniMinView::kViewType, RUNTIME_CLASS(CIndexMiniMinView));
}
