/*
 * Turns chart states, server events and button clicks into one of two updates of the pane: a full
 * recalculation in ApplyCost, or a cheaper re-mapping of prices to rows in ApplyMapping. A symbol
 * change only resets the fields and marks data as wanted; RequestData then reads bars and ends in
 * ApplyCost. Event handlers check the symbol, refresh m_data or m_memory, and recalculate when the
 * period shown is affected. The cost settings are shared by the program, so they are read again at
 * every calculation rather than kept here.
 */
#include "app/chartviews/ta_cost_view.h"

#include "app/chartviews/cost_settings.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/xw_cost.h"
#include "app/formulas/dialogs/cost_set_dlg.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CTACostView, CBaseView)

namespace {

constexpr UINT kButtonBitmap = 175;
constexpr int kButtonSize = 16;
constexpr int kButtonStep = 18;
constexpr int kBackground = 1;
constexpr int kTextColor = 9;
constexpr int kTextFont = 1;
constexpr int kTextHeight = 16;

// Type 0, the value before a chart state arrives, is neither a day nor an intraday type, so until
// then new quotes and new intraday bars cause no recalculation.
bool IsDayType(unsigned short type) { return (type >= 101 && type <= 106) || (type >= 2000 && type <= 2999); }
bool IsIntradayType(unsigned short type)
{
    return (type >= 1 && type <= 6) || (type >= 201 && type <= 204) || (type >= 1000 && type <= 1999);
}
bool SameMode(const DividenMode& a, const DividenMode& b) { return a.mode == b.mode && a.date == b.date; }

}  // namespace

// Says whether bars of one type can update a chart of the other: 5 and 1 match, 5 and 201 do not.
// Day types never match, not even with themselves.
bool IsSameHistoryFamily(unsigned short a, unsigned short b)
{
    auto minutes = [](unsigned short t) { return (t >= 1 && t <= 6) || (t >= 1000 && t <= 1999); };
    auto seconds = [](unsigned short t) { return t >= 201 && t <= 204; };
    return (minutes(a) && minutes(b)) || (seconds(a) && seconds(b));
}

void RegisterCostView()
{
    boost::serialization::singleton<CViewManager>::get_mutable_instance().RegisterViewClass(29, RUNTIME_CLASS(CTACostView));
}

CTACostView::CTACostView()
    : m_pane(std::make_unique<XWTACost>(this)), m_data(new XTAData), m_memory(new XTAMemory)
{
    m_divMode.mode = 1;
    m_selected = LoadCostSettings().costType;
    m_pane->SetBkColor(XGetColor(kBackground));
}

CTACostView::~CTACostView() = default;

int CTACostView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // Needed only for drawing: if the bitmap does not load, DrawContent skips the icons, while the
    // button rectangles still take clicks.
    m_images.Create(kButtonBitmap, kButtonSize, 1, RGB(0, 0, 0));
    return 0;
}

void CTACostView::SubscribeEvents()
{
    for (const int kind : {105, 1105, 1106, 1107, 1113, 1114, 1116}) GetReceiver().Subscribe(kind);
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&GetReceiver());
}

void CTACostView::RegisterViewSymbols()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    RegisterSymbols(symbols);
}

void CTACostView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    GetClientRect(&client);
    m_pane->SetRect(client);
    m_pane->Invalidate();
    // The buttons end 18 pixels short of the right edge, 18 pixels apart.
    m_buttons.clear();
    for (int i = 0; i < kButtons; ++i) {
        // In a client 400 pixels wide, button 0 spans 312 to 328 and button 3 spans 366 to 382,
        // leaving 2 pixels between neighbours.
        const int right = client.right - kButtonStep * (kButtons - i);
        m_buttons.emplace_back(right - kButtonSize, client.top + 2, right, client.top + 2 + kButtonSize);
    }
    InvalidateClient();
}

void CTACostView::DrawContent(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, XGetColor(kBackground));
    m_pane->Draw(dc);
    CFont* old = dc->SelectObject(XGetFont(kTextFont));
    dc->SetTextColor(XGetColor(kTextColor));
    dc->SetBkMode(TRANSPARENT);
    const CString text = XStr::ASC2UNC(m_symbol.code + " " + m_name);
    CRect line(client.left + 4, client.top, client.right, client.top + kTextHeight);
    dc->DrawText(text, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SelectObject(old);
    // With a solid image background, the masked parts of the selected icon cover the red mark
    // below, so that only its one-pixel border shows.
    if (m_images.GetSafeHandle()) m_images.SetBkColor(XGetColor(kBackground));
    // The mark must be painted before the icons, or it would hide the selected one.
    if (m_selected >= 0 && m_selected < static_cast<int>(m_buttons.size())) {
        CRect mark(m_buttons[static_cast<size_t>(m_selected)]);
        mark.InflateRect(1, 1);
        dc->FillSolidRect(&mark, RGB(255, 0, 0));
    }
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_images.GetSafeHandle()) m_images.Draw(dc, static_cast<int>(i), m_buttons[i].TopLeft(), ILD_NORMAL);
}

void CTACostView::Activate()
{
    CBaseView::Activate();
    if (!m_ownerFrame) return;
    auto* msg = new XMessage(kAskChartStateCode);
    XMsgSender(m_ownerFrame).Post(msg);
    msg->Release();
}

void CTACostView::Redraw()
{
    // The pane keeps the colour it was given, so a changed colour table reaches it through this
    // call.
    m_pane->SetBkColor(XGetColor(kBackground));
    m_pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CTACostView::OnLButtonDown(UINT flags, CPoint point)
{
    CBaseView::OnLButtonDown(flags, point);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].PtInRect(point)) {
            ClickButton(static_cast<int>(i));
            return;
        }
}

void CTACostView::ClickButton(int button)
{
    if (button == kSettingsButton) {
        OpenSettingsDialog();
        return;
    }
    // Buttons 0 to 2 are themselves the cost type numbers. Clicking the selected one neither saves
    // nor recalculates.
    if (button < 0 || button >= kSettingsButton || button == m_selected) return;
    m_selected = button;
    // LoadCostSettings hands out a reference to the shared settings, so this assignment is what
    // SaveCostSettings then stores.
    LoadCostSettings().costType = button;
    SaveCostSettings();
    ApplyCost();
}

void CTACostView::OpenSettingsDialog()
{
    const CostSettings& settings = LoadCostSettings();
    CCostSetDlg dlg(this);
    dlg.SetFarCycles(settings.farCycles);
    dlg.SetNearCycles(settings.nearCycles);
    dlg.SetCalcType(settings.calcType);
    dlg.SetRatio(settings.tradeRateRatio);
    if (dlg.DoModal() != IDOK) return;
    ApplyDialogChoice({dlg.GetFarCycles(), dlg.GetNearCycles(), dlg.GetCalcType(), dlg.GetRatio()});
}

void CTACostView::ApplyDialogChoice(const DialogChoice& choice)
{
    // Only these four fields are replaced; the cost type, fallback turnover and price levels keep
    // their values.
    CostSettings& settings = LoadCostSettings();
    settings.farCycles = choice.farCycles;
    settings.nearCycles = choice.nearCycles;
    settings.calcType = choice.calcType;
    settings.tradeRateRatio = choice.tradeRateRatio;
    SaveCostSettings();
    ApplyCost();
}

void CTACostView::ReplaceTAData(const boost::shared_ptr<XTAData>& data)
{
    // A null pointer leaves the present bars in place, because the other methods use m_data
    // without checking it. The pane gets the new object at the next ApplyCost.
    if (data) m_data = data;
}

void CTACostView::ChangeSymbol(const symbol_info& symbol)
{
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    // Lets the next RequestData(false) through once, even though nothing forces it.
    m_dataRequested = true;
    m_minPrice = m_maxPrice = m_cursorPrice = 0;
    m_top = m_bottom = 0;
    // With the count at 0, the first chart state for this symbol that has bars differs from it and
    // so forces a reload.
    m_count = 0;
    m_barTime.clear();
    m_data->m_symbol = symbol;
    m_data->m_nType = m_historyType;
    m_data->m_divMode = m_divMode;
    // Must follow the new symbol and come before the name and price digits are copied from m_data
    // below.
    m_data->ReadSymbolInfo();
    m_data->Clear();
    m_name = m_data->m_csName;
    m_digits = static_cast<int>(m_data->m_nPriceDigit);
    m_memory->m_symbol = symbol;
    m_pane->Clear();
    m_pane->SetSymbol(symbol);
    m_pane->SetDigits(m_digits);
    m_pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

// Reads when forced or when a symbol change has left its mark; otherwise it returns without
// recalculating. Forcing also drops the bars held, which a symbol change has already done.
void CTACostView::RequestData(bool force)
{
    if (force) {
        m_data->Clear();
    } else if (!m_dataRequested) {
        return;
    }
    m_dataRequested = false;
    RegisterViewSymbols();
    // For a chart of 120 bars this asks for 320.
    m_data->ReadHistoryData(m_count + kExtraBars, 0);
    m_memory->ReadMemoryData(0);
    ApplyCost();
}

void CTACostView::OnOtherMessage(XMessage* msg)
{
    ChartState state;
    if (msg && ReadChartState(*msg, state)) ApplyChartState(state);
}

void CTACostView::ApplyChartState(const ChartState& state)
{
    if (!(state.symbol == m_symbol)) return;
    // The tests run from the costliest change to the cheapest, and the first that applies decides
    // the work done.
    if (state.historyType != m_historyType || !SameMode(state.divMode, m_divMode) || state.count != m_count) {
        m_historyType = state.historyType;
        m_divMode = state.divMode;
        m_count = state.count;
        // RequestData passes only a bar count to the read, so the type and adjustment must be on
        // m_data before it is called.
        m_data->m_nType = m_historyType;
        m_data->m_divMode = m_divMode;
        RequestData(true);
        return;
    }
    if (!(state.time == m_barTime)) {
        m_barTime = state.time;
        ApplyCost();
        return;
    }
    if (state.top != m_top || state.bottom != m_bottom || state.minPrice != m_minPrice || state.maxPrice != m_maxPrice ||
        state.cursorPrice != m_cursorPrice) {
        m_top = state.top, m_bottom = state.bottom;
        m_minPrice = state.minPrice, m_maxPrice = state.maxPrice, m_cursorPrice = state.cursorPrice;
        ApplyMapping();
    }
}

// The rows are stored in screen coordinates and converted at each use, so they stay right when
// this window moves. Without a window they are passed on unchanged.
void CTACostView::ClientRows(int& top, int& bottom)
{
    POINT a{0, m_top}, b{0, m_bottom};
    if (m_hWnd) {
        ScreenToClient(&a);
        ScreenToClient(&b);
    }
    top = a.y, bottom = b.y;
}

// Moves the existing distribution to a new price scale, plot band or cursor price without calling
// Calculate, which keeps cursor movement cheap.
void CTACostView::ApplyMapping()
{
    int top = 0, bottom = 0;
    ClientRows(top, bottom);
    m_pane->SetValueRect(XValueRect(0, m_maxPrice, 0, m_minPrice));
    m_pane->SetPlotBand(top, bottom);
    m_pane->SetQueryPrice(m_cursorPrice);
    m_pane->Invalidate();
    if (m_hWnd) InvalidateRect(CRect(*m_pane->GetRect()));
}

// Hands the pane its complete input and then calculates; a setting added later must be passed
// before Calculate to count in that result.
void CTACostView::ApplyCost()
{
    const CostSettings& settings = LoadCostSettings();
    int top = 0, bottom = 0;
    ClientRows(top, bottom);
    // Taken from the shared settings so that the marked button agrees with the cost type being
    // calculated, even if it was changed elsewhere.
    m_selected = settings.costType;
    m_pane->SetCostType(settings.costType);
    m_pane->SetCalcType(settings.calcType);
    m_pane->SetTradeRateRatio(settings.tradeRateRatio);
    m_pane->SetFixedTurnover(settings.fallbackTurnover);
    m_pane->SetPriceLevels(settings.priceLevels);
    m_pane->SetPeriods(settings.CyclesInForce());
    m_pane->SetDate(m_barTime);
    m_pane->SetValueRect(XValueRect(0, m_maxPrice, 0, m_minPrice));
    m_pane->SetPlotBand(top, bottom);
    m_pane->SetQueryPrice(m_cursorPrice);
    m_pane->SetTAData(m_data);
    m_pane->Calculate();
    ++m_calculations;
    m_pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

// The quote data is refreshed for every period, but only day types recalculate; intraday charts do
// so through OnIntradayBars.
void CTACostView::OnMemoryOf(const symbol_info& symbol)
{
    if (!(symbol == m_symbol)) return;
    m_memory->ReadMemoryData(0);
    if (IsDayType(m_historyType)) ApplyCost();
}

// Passes the view's own symbol, so the symbol check in OnMemoryOf always succeeds.
void CTACostView::OnStaMemoryEvent(const EventPtr&) { OnMemoryOf(m_symbol); }

void CTACostView::OnNewMemoryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get())) OnMemoryOf(e->symbol);
}

void CTACostView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get())) OnMemoryOf(e->symbol);
}

void CTACostView::OnIntradayBars(const symbol_info& symbol, unsigned short type)
{
    // A minute chart of type 5 accepts news of type 1 bars, but a second chart of type 202 ignores
    // it.
    if (!IsIntradayType(m_historyType) || !IsSameHistoryFamily(m_historyType, type) || !(symbol == m_symbol)) return;
    m_data->ReadTmkData(0, true);
    ApplyCost();
}

void CTACostView::OnTmkRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_tmk_recovery*>(evt.get())) OnIntradayBars(e->symbol, e->type);
}

void CTACostView::OnNewTmkEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_tmk*>(evt.get())) OnIntradayBars(e->symbol, e->type);
}

void CTACostView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    // The cast gives null for a null event or one of another class, and both are ignored.
    const auto* e = dynamic_cast<const dm_evt_history_recovery*>(evt.get());
    if (!e || !(e->symbol == m_symbol)) return;
    // The event's period is not compared: any history answer for this symbol rereads the bars,
    // without clearing them first as a forced request does.
    m_data->ReadHistoryData(m_count + kExtraBars, 0);
    ApplyCost();
}
