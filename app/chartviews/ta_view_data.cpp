// The K-line view's symbol and data: opening a symbol (a fixed one, a composite one), reading its
// bars on a data request, binding them to the panes, and the history and snapshot events of the
// view's symbol and its overlays.
#include "app/chartviews/ta_view.h"

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_tadata.h"
#include "app/charts/draw_record.h"
#include "app/charts/pane_quick_bar.h"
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

// Only the market and the code decide whether two symbols are the same.
bool same_symbol(const symbol_info& a, const symbol_info& b) { return a.market == b.market && a.code == b.code; }

// Both parts must be unset: a code with market 0, or a market without a code, does not count as
// empty.
bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

}  // namespace

// A negative setting counts as 0, so a read never asks for fewer bars than there are visible
// slots.
int CTAView::ExtraBarCount() { return std::max(0, config().GetTAConfig().ExdataNum); }

// A null pointer is ignored, so the view keeps the data it has. The binding has to follow the
// swap, or the panes would go on drawing the old object.
void CTAView::ReplaceTAData(const boost::shared_ptr<XTAData>& data)
{
    if (!data) return;
    m_spData = data;
    BindData();
}

// A view with a fixed symbol opens that one whatever is asked for.
void CTAView::ChangeSymbol(const symbol_info& symbol) { OpenSymbol(is_empty(m_symFixed) ? symbol : m_symFixed); }

void CTAView::SwitchDataKind(const symbol_info& symbol)
{
    const bool combo = IsComboSymbol(symbol);
    // XDataType 3 marks the composite kind. When the kind stays the same, the data object, the
    // period bar and the command bar are all left as they are.
    if (combo == (m_spData->XDataType() == 3)) return;
    if (combo) {
        m_spData.reset(new XComboTAData);
        BuildPeriodBar();
        // Composite symbols start at period 101 here: a period of 5 becomes 101, while 102 stays.
        // It is raised before the button is selected, so that the bar shows the period really in
        // use.
        if (m_nHisType < 101) m_nHisType = 101;
        SelectPeriodButton();
        m_barCommand->AddItem(kComboRefreshEntry, 0, L"刷新", L"刷新组合品种数据", false, 0);
    } else {
        m_spData.reset(new XTAData);
        BuildPeriodBar();
        SelectPeriodButton();
        // The refresh entry goes with composite data. The early return above keeps the adding and
        // the removing in step, so it is not added twice in a row.
        m_barCommand->RemoveItem(kComboRefreshEntry);
    }
    // The panes and the date axis still hold the replaced object until this call.
    BindData();
}

void CTAView::ResetCross()
{
    m_bCross = false;
    HideDataWindow();
    // A hidden cross-hair rests on the last visible bar, so the range has to be settled first:
    // OpenSymbol calls ResetIndexes before it comes here.
    m_nCross = m_nLast;
    for (XWTAStudy* pane : m_pStudy) pane->ShowCross(false);
    HideFloatTip();
}

void CTAView::OpenSymbol(const symbol_info& symbol)
{
    // Opening the symbol already shown does nothing. A caller that wants a full reopening has to
    // clear m_symbol first, as OnMarketActionEvent does.
    if (is_empty(symbol) || same_symbol(symbol, m_symbol)) return;
    m_nRightSpace = 3;
    // This comes before m_spData and m_nHisType are used below, because it can replace the first
    // and raise the second.
    SwitchDataKind(symbol);
    RemoveAllTaggingTasks();
    m_symbol = symbol;
    // No bars are read here. The flag leaves that to the next RequestData, and until then the
    // chart is empty.
    m_dataRequested = true;
    // Calculations still pending were meant for the old symbol's bars.
    m_bCalcPending.fill(false);

    const DividenMode mode{m_nDivMode, m_dateDiv};
    // Symbol, period and ex-rights mode are set before the object initializes and reads the
    // symbol's details. The name and price digits given to the main pane below are taken after
    // that.
    m_spData->m_symbol = symbol;
    m_spData->m_nType = m_nHisType;
    m_spData->m_divMode = mode;
    m_spData->Initialize();
    m_spData->ReadSymbolInfo();
    m_spData->Clear();
    m_spMemory->Clear();
    m_spMemory->m_symbol = symbol;
    // The overlays take over the period and the mode, or their bars would not match the main
    // symbol's. The count is capped by the size of the array.
    for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k) {
        XTAData& overlap = *m_spOverlap[static_cast<size_t>(k)];
        overlap.m_nType = m_nHisType;
        overlap.m_divMode = mode;
    }

    ResetIndexes();
    LoadDrawings();

    XWTAStudy* main = m_pStudy[0];
    main->SetCaption(m_spData->m_csName);
    main->SetDigits(static_cast<int>(m_spData->m_nPriceDigit));
    main->SetDividenMode(mode);
    for (XWTAStudy* pane : m_pStudy) {
        pane->Clear();
        pane->SetHistoryType(m_nHisType);
    }
    main->SetFixedMark(!is_empty(m_symFixed));
    main->BuildOutputCharts();  // the new symbol's name in the caption
    m_wndTime->Clear();

    UpdateSelfSelectButton();
    ResetCross();
    ApplyVisibleCount();
    ApplyFirstIndex();
    ShowAlertMarks(true);
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
    m_dtLinkFrom.clear();
    m_dtLinkTo.clear();
    // A linked panel gets the symbol only if it is switched on and its window exists.
    for (auto [present, panel] : {std::pair{m_bPanel1, m_pPanel1}, std::pair{m_bPanel2, m_pPanel2}})
        if (present && panel && panel->GetSafeHwnd()) XMsgSender(panel).PostSymbol(symbol, 0);
}

void CTAView::RequestData(bool force)
{
    // Unless forced, this does its work once for each opening: the flag set by OpenSymbol is
    // cleared on the first pass, and later calls return here.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    BuildSymbolList();
    // The read covers the visible slots and the configured extra bars: 200 visible and 100 extra
    // ask for 300.
    m_spData->ReadHistoryData(ExtraBarCount() + m_nVisible, 1);
    m_spMemory->ReadMemoryData(0);
    AddAllTaggingTasks();
    // The read may have changed the number of bars, so the range is worked out anew before
    // RefreshData hands it to the panes.
    UpdateVisibleRange(2);
    RefreshData();
    ResetPaneOutputs();
    ReReadOverlaps(0);
    for (auto [present, panel] : {std::pair{m_bPanel1, m_pPanel1}, std::pair{m_bPanel2, m_pPanel2}})
        if (present && panel && panel->GetSafeHwnd()) XMsgSender(panel).PostForce(0);
}

// unchangedBars counts the bars from the start that are as they were; 0 or less binds everything
// anew. The short update is tried only on a pane that already holds this data object, and a
// refusal falls back to the full binding.
void CTAView::BindData(int unchangedBars)
{
    for (XWTAStudy* pane : m_pStudy) {
        // A pane bound to these very data takes only the bars that changed.
        if (unchangedBars <= 0 || pane->GetTAData() != m_spData || !pane->UpdateLastBars(unchangedBars))
            pane->SetTAData(m_spData);
        pane->SetTAMemory(m_spMemory);
    }
    if (unchangedBars <= 0 || !m_wndTime->UpdateLastBars(m_spData, unchangedBars)) m_wndTime->SetTAData(m_spData);
    UpdateTaggingMarks();
}

void CTAView::RefreshData(int unchangedBars)
{
    if (config().GetPrivateConfig().ShowConsole > 0) m_spData->DebugPrintInvalidData();
    BindData(unchangedBars);
    ApplyVisibleCount();
    ApplyFirstIndex();
    m_pStudy[0]->RecalcRange();
    m_pStudy[0]->InvalidateChangedBars();
    m_wndTime->Invalidate();
    if (m_hWnd) InvalidateClient();
    // Formulas are not calculated here. Panes in use are only marked, so several refreshes in
    // quick succession can share one calculation. With four panes, entries 0 to 3 are set.
    for (int i = 0; i < std::min(m_nCount, kMaxPanes); ++i) m_bCalcPending[static_cast<size_t>(i)] = true;
    SendChartState(2);
}

void CTAView::OnHistoryData(const symbol_info& symbol, unsigned short type)
{
    uint16_t base = m_nHisType;
    int multiplier = 1;
    // Events name the base period that the chart's own period is made from. If the lookup fails,
    // the chart's period is compared directly, and an event for any other base is dropped.
    if (!QuoApi::GetRealHistoryType(m_nHisType, base, multiplier)) base = m_nHisType;
    if (type != base) return;
    if (same_symbol(symbol, m_symbol)) {
        // Older bars put in front would shift every index, so the view's places are kept as times
        // across the read and turned back into indexes after it.
        SaveIndexTimes();
        ResetPaneOutputs();
        m_spData->ReadHistoryData(ExtraBarCount() + m_nVisible, 0);
        RestoreIndexTimes();
        UpdateVisibleRange(2);
        RefreshData();
        ReReadOverlaps(1);
        // The answer the chart was waiting for is calculated as it comes, not on the throttle's
        // next tick (up to half a second later); the calculation still runs off the handler.
        PostCalculation();
        return;
    }
    const int k = OverlapIndexOf(symbol);
    // An overlay is read from the date of the main symbol's first bar, so without main bars there
    // is nothing to line it up with.
    if (k < 0 || m_spData->GetSize() == 0) return;
    const qen::xdatetime first = m_spData->GetHisDatetime(0);
    if (!first.isvalid()) return;
    m_spOverlap[static_cast<size_t>(k)]->ReadHistoryDataByDate(first.get_date(), 0);
    ApplyOverlapData(k);
}

void CTAView::OnMemoryData(const symbol_info& symbol)
{
    if (same_symbol(symbol, m_symbol)) {
        // The size before the read tells how many bars can be left alone: 500 before and 501 after
        // leave 499 unchanged. A series that shrank passes 0, and an empty one -1, and both are
        // bound anew.
        const int before = GetDataSize();
        m_spMemory->ReadMemoryData(0);
        m_spData->ReadMemoryData(0, true);
        UpdateVisibleRange(2);
        // The snapshot is merged into the last bar or starts a new one; the bars before come from
        // the history, which this read leaves as it was.
        RefreshData(GetDataSize() >= before ? before - 1 : 0);
        return;
    }
    // An overlay's live bar counts only where one bar is a day or more.
    if (!IsDayHistoryType(m_nHisType)) return;
    const int k = OverlapIndexOf(symbol);
    // A read that reports nothing new leaves the overlay as it is.
    if (k >= 0 && m_spOverlap[static_cast<size_t>(k)]->ReadMemoryData(0, true)) ApplyOverlapData(k);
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

void CTAView::OnStaMemoryEvent(const EventPtr&)
{
    // The event's content is not used: the view's symbol and its overlays are simply read again,
    // and the day-or-longer rule for overlays still holds inside OnMemoryData.
    OnMemoryData(m_symbol);
    for (int k = 0; k < std::min(m_nOverlapCount, kMaxOverlaps); ++k) OnMemoryData(GetOverlapSymbol(k));
}
