/*
 * Turns symbol changes, quote events and paging into reads of one tick data object and repaints of
 * one pane. ChangeSymbol only relabels the pane and marks the data as wanted; RequestData then
 * resets the data and makes the first server read. Later events for the same symbol or market go
 * through ReadAndShow to the derived ReadTicks, or just refresh the snapshot. SetPane must run
 * before the other methods, since they use m_pane without a check.
 */
#include "app/chartviews/tick_view_base.h"

#include "app/charts/xw_paged_list.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr uint16_t kDefaultVolumeUnit = 100;
constexpr uint8_t kNewTradingDay = 2;

}  // namespace

CTickViewBase::CTickViewBase() = default;

// Defined here because the header only forward-declares the pane's type, and unique_ptr needs the
// complete type to delete it.
CTickViewBase::~CTickViewBase() = default;

void CTickViewBase::SetPane(std::unique_ptr<XWPagedList> pane) { m_pane = std::move(pane); }

void CTickViewBase::SubscribeEvents()
{
    for (const int kind : {105, 1106, 1107, 1109, 1110, 1123}) GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

void CTickViewBase::RecalcLayout()
{
    // Without a window, the rectangle already in m_rcClient is used for the layout.
    if (m_hWnd) GetClientRect(&m_rcClient);
    m_pane->SetRect(m_rcClient);
    m_pane->Layout();
    InvalidatePane();
}

void CTickViewBase::DrawContent(CDC* dc) { m_pane->Draw(dc); }

void CTickViewBase::RegisterViewSymbols()
{
    // Market 0 alone does not mean "no symbol": only market 0 together with an empty code does.
    if (m_symbol.market != 0 || !m_symbol.code.empty()) RegisterSymbols({m_symbol});
}

void CTickViewBase::Activate()
{
    ChangeSymbol(single<CSymbolManager>().GetCurrentSymbol(GetScreenIndex()));
    CBaseView::Activate();
}

void CTickViewBase::Redraw()
{
    m_pane->ApplyColors();
    InvalidatePane();
}

void CTickViewBase::InvalidatePane()
{
    m_pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CTickViewBase::ChangeSymbol(const symbol_info& symbol)
{
    // Returning early for the symbol already shown keeps its rows and page, so Activate can call
    // this each time.
    if ((symbol.market == 0 && symbol.code.empty()) || symbol == m_symbol) return;
    m_symbol = symbol;
    m_dataRequested = true;
    m_pane->Clear();
    m_pane->SetName(QuoApi::GetSymbolName(symbol));
    m_pane->SetDigits(QuoApi::GetSymbolPriceDigit(symbol));
    ShowSymbol(symbol);
    InvalidatePane();
}

void CTickViewBase::RequestData(bool force)
{
    // The flag set by ChangeSymbol is good for one read; later calls do nothing until the symbol
    // changes again or the caller forces a refresh.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    // The old symbol's data goes first, and the symbol, digits, volume unit and trade date are in
    // place before anything is read into the object.
    m_data.Clear();
    m_data.m_symbol = m_symbol;
    m_data.m_nPriceDigit = QuoApi::GetSymbolPriceDigit(m_symbol);
    const uint16_t unit = QuoApi::GetSymbolVolUnit(m_symbol);
    // A unit of 0 is replaced, so m_nVolUnit is never left at zero here.
    m_data.m_nVolUnit = unit != 0 ? unit : kDefaultVolumeUnit;
    QuoApi::GetSymbolTradeDate(m_symbol, m_data.m_tradeDate);
    RegisterViewSymbols();
    m_data.ReadMemoryData();
    ReadAndShow(true);
}

void CTickViewBase::ReadAndShow(bool request)
{
    if (request) ++m_serverReads;
    ReadTicks(request);
    InvalidatePane();
}

// ---- events ----

void CTickViewBase::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_market_action*>(evt.get());
    // This event names a market, not a symbol, so it is matched on the market alone. The trade
    // date is renewed before the reads that follow it.
    if (!e || e->action != kNewTradingDay || e->market != m_symbol.market) return;
    QuoApi::GetSymbolTradeDate(m_symbol, m_data.m_tradeDate);
    m_data.ReadMemoryData();
    ReadAndShow(false);
}

void CTickViewBase::OnNewMemoryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get());
    if (!e || !IsOwnSymbol(e->symbol)) return;
    // Only the snapshot is read again; ReadTicks is not called.
    m_data.ReadMemoryData();
    InvalidatePane();
}

void CTickViewBase::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get());
    if (!e || !IsOwnSymbol(e->symbol)) return;
    m_data.ReadMemoryData();
    InvalidatePane();
}

void CTickViewBase::OnTickRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_tick_recovery*>(evt.get()); e && IsOwnSymbol(e->symbol)) ReadAndShow(false);
}

void CTickViewBase::OnNewTickEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_tick*>(evt.get()); e && IsOwnSymbol(e->symbol)) ReadAndShow(false);
}

void CTickViewBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_doubleClickPage != 0) XMsgSender(m_ownerFrame).PostCommand(m_doubleClickPage);
    else OnKeyEscape();
    CBaseView::OnLButtonDblClk(flags, point);
}

// ---- paging ----

int CTickViewBase::PrevSymbol()
{
    // The index moves before the read because CTickView sizes its read from it: going from page 0
    // to page 1 with a read size of 400 and no more than 400 visible rows asks for 400 x 2 = 800
    // ticks.
    m_pane->SetTopIndex(m_pane->GetTopIndex() + 1);
    ReadAndShow(true);
    return 1;
}

int CTickViewBase::NextSymbol()
{
    m_pane->SetTopIndex(m_pane->GetTopIndex() - 1);
    InvalidatePane();
    return 1;
}
