// The K-line view's symbol and data: opening a symbol, reading its bars on a data request,
// binding them to the panes, and the history and snapshot events of the view's own symbol.
#include "app/chartviews/ta_view.h"

#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

CConfig& config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

bool same_symbol(const symbol_info& a, const symbol_info& b) { return a.market == b.market && a.code == b.code; }

}  // namespace

int CTAView::ExtraBarCount() { return std::max(0, config().GetTAConfig().ExdataNum); }

void CTAView::ReplaceTAData(const boost::shared_ptr<XTAData>& data)
{
    if (!data) return;
    m_spData = data;
    BindData();
}

void CTAView::ChangeSymbol(const symbol_info& symbol) { OpenSymbol(symbol); }

void CTAView::ResetCross()
{
    m_bCross = false;
    HideDataWindow();
    m_nCross = m_nLast;
    for (XWTAStudy* pane : m_pStudy) pane->ShowCross(false);
    HideFloatTip();
}

void CTAView::OpenSymbol(const symbol_info& symbol)
{
    if ((symbol.market == 0 && symbol.code.empty()) || same_symbol(symbol, m_symbol)) return;
    m_nRightSpace = 3;
    m_symbol = symbol;
    m_dataRequested = true;
    m_bCalcPending.fill(false);

    m_spData->m_symbol = symbol;
    m_spData->m_nType = m_nHisType;
    m_spData->m_divMode = DividenMode{m_nDivMode, m_dateDiv};
    m_spData->Initialize();
    m_spData->ReadSymbolInfo();
    m_spData->Clear();
    m_spMemory->Clear();
    m_spMemory->m_symbol = symbol;

    ResetIndexes();

    XWTAStudy* main = m_pStudy[0];
    main->SetCaption(m_spData->m_csName);
    main->SetDigits(static_cast<int>(m_spData->m_nPriceDigit));
    main->SetDividenMode(DividenMode{m_nDivMode, m_dateDiv});
    for (XWTAStudy* pane : m_pStudy) {
        pane->Clear();
        pane->SetHistoryType(m_nHisType);
    }
    main->BuildTitle();  // the new symbol's name in the caption
    m_wndTime->Clear();

    ResetCross();
    ApplyVisibleCount();
    ApplyFirstIndex();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
    m_dtLinkFrom.clear();
    m_dtLinkTo.clear();
}

void CTAView::RequestData(bool force)
{
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    BuildSymbolList();
    m_spData->ReadHistoryData(ExtraBarCount() + m_nVisible, 1);
    m_spMemory->ReadMemoryData(0);
    UpdateVisibleRange(2);
    RefreshData();
    ResetPaneOutputs();
}

void CTAView::BindData()
{
    for (XWTAStudy* pane : m_pStudy) {
        pane->SetTAData(m_spData);
        pane->SetTAMemory(m_spMemory);
    }
    m_wndTime->SetTAData(m_spData);
}

void CTAView::RefreshData()
{
    if (config().GetPrivateConfig().ShowConsole > 0) m_spData->DebugPrintInvalidData();
    BindData();
    ApplyVisibleCount();
    ApplyFirstIndex();
    m_pStudy[0]->Recalc();
    m_pStudy[0]->Invalidate();
    m_wndTime->Invalidate();
    if (m_hWnd) InvalidateClient();
    for (int i = 0; i < std::min(m_nCount, kMaxPanes); ++i) m_bCalcPending[static_cast<size_t>(i)] = true;
    SendChartState(2);
}

void CTAView::OnHistoryData(const symbol_info& symbol, unsigned short type)
{
    uint16_t base = m_nHisType;
    int multiplier = 1;
    if (!QuoApi::GetRealHistoryType(m_nHisType, base, multiplier)) base = m_nHisType;
    if (type != base || !same_symbol(symbol, m_symbol)) return;
    SaveIndexTimes();
    ResetPaneOutputs();
    m_spData->ReadHistoryData(ExtraBarCount() + m_nVisible, 0);
    RestoreIndexTimes();
    UpdateVisibleRange(2);
    RefreshData();
}

void CTAView::OnMemoryData(const symbol_info& symbol)
{
    if (!same_symbol(symbol, m_symbol)) return;
    m_spMemory->ReadMemoryData(0);
    m_spData->ReadMemoryData(0, true);
    UpdateVisibleRange(2);
    RefreshData();
}

void CTAView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_history_recovery*>(evt.get())) OnHistoryData(e->symbol, e->type);
}

void CTAView::OnNewMemoryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get())) OnMemoryData(e->symbol);
}

void CTAView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get())) OnMemoryData(e->symbol);
}

void CTAView::OnStaMemoryEvent(const EventPtr&) { OnMemoryData(m_symbol); }
