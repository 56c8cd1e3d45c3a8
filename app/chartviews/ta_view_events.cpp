// The K-line view's data events beyond its own snapshot and history: today's intraday bars,
// the share structure, the server's analysis data of the symbol and its indexes, cloud items,
// a market's new trading day, and the refresh command that asks the server again.
#include "app/chartviews/ta_view.h"

#include "app/charts/draw_record.h"
#include "data/xtadata.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

bool is_second_type(unsigned short t) { return t >= 201 && t <= 204; }

// Both minute-based or both second-based.
bool is_same_history_family(unsigned short a, unsigned short b)
{
    // A type in neither family matches nothing, not even itself. 201 and 204 match each other, but
    // neither matches a minute type.
    return (IsMinuteHistoryType(a) && IsMinuteHistoryType(b)) || (is_second_type(a) && is_second_type(b));
}

bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

}  // namespace

void CTAView::OnRefreshData()
{
    const int count = ExtraBarCount() + m_nVisible;
    // Nothing is redrawn here; the chart changes when the data events reach the handlers.
    m_spData->ReadHistoryData(count, 2);
    // The two indexes are asked for as well, because OnTAData counts their data as input to this
    // chart. A symbol without such an index gives an empty one, which is skipped.
    for (const symbol_info& index : {QuoApi::GetSymbolMainIndex(m_symbol), BlockApi::GetSymbolQenHyIndex(m_symbol)})
        if (!is_empty(index)) NetApi::RequestTAHistory(index, m_nHisType, count, true, true);
}

void CTAView::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_market_action*>(evt.get());
    // Only action 2 on the shown symbol's own market restarts the chart.
    if (!e || e->market != m_symbol.market || e->action != 2) return;
    const symbol_info symbol = m_symbol;
    // OpenSymbol ignores the symbol already open, so the member is cleared to force the full
    // reset. The copy is needed because the symbol to open would otherwise be cleared with it.
    m_symbol = symbol_info{};
    OpenSymbol(symbol);
}

void CTAView::OnTmkEvent(const EventPtr& evt)
{
    if (!IsMinuteHistoryType(m_nHisType) && !is_second_type(m_nHisType)) return;
    const symbol_info* symbol = nullptr;
    uint16_t type = 0;
    // Both event types carry a symbol and a period. Whichever cast succeeds supplies them, and any
    // other event leaves the pointer null and is dropped below.
    if (const auto* e = dynamic_cast<const dm_evt_new_tmk*>(evt.get())) symbol = &e->symbol, type = e->type;
    else if (const auto* r = dynamic_cast<const dm_evt_tmk_recovery*>(evt.get())) symbol = &r->symbol, type = r->type;
    if (symbol && is_same_history_family(m_nHisType, type)) OnTmkData(*symbol);
}

void CTAView::OnTmkData(const symbol_info& symbol)
{
    if (symbol == m_symbol) {
        m_spData->ReadTmkData(0, true);
        // The read may have added bars, so the range is brought up to date before the panes are
        // bound and scrolled to it.
        UpdateVisibleRange(2);
        RefreshData();
        return;
    }
    const int k = OverlapIndexOf(symbol);
    // A symbol that is neither the main one nor an overlay is not on this chart.
    if (k < 0) return;
    m_spOverlap[static_cast<size_t>(k)]->ReadTmkData(0, true);
    ApplyOverlapData(k);
}

void CTAView::OnShrStruRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_shr_stru_recovery*>(evt.get());
    // An event with flag 0 is passed over without a read.
    if (!e || e->symbol != m_symbol || e->flag == 0) return;
    m_spData->ReadShrStruData(0);
    UpdateVisibleRange(2);
    RefreshData();
}

void CTAView::OnTAMemoryEvent(const EventPtr& evt)
{
    // These events count only on day-type charts, and OnTATmkEvent's only on minute charts, so one
    // period does not recalculate for the other's data.
    if (!IsDayHistoryType(m_nHisType)) return;
    if (const auto* e = dynamic_cast<const dm_evt_new_ta_memory*>(evt.get())) OnTAData(e->symbol);
    else if (const auto* r = dynamic_cast<const dm_evt_ta_memory_recovery*>(evt.get())) OnTAData(r->symbol);
}

void CTAView::OnTATmkEvent(const EventPtr& evt)
{
    if (!IsMinuteHistoryType(m_nHisType)) return;
    if (const auto* e = dynamic_cast<const dm_evt_new_ta_tmk*>(evt.get())) OnTAData(e->symbol);
    else if (const auto* r = dynamic_cast<const dm_evt_ta_tmk_recovery*>(evt.get())) OnTAData(r->symbol);
}

void CTAView::OnTaHistoryRecoveryEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_ta_history_recovery*>(evt.get());
    // The event's type is compared with the chart's period itself, without the translation to a
    // base period that OnHistoryData makes.
    if (e && e->type == m_nHisType) OnTAData(e->symbol);
}

void CTAView::OnTAData(const symbol_info& symbol)
{
    if (is_empty(symbol)) return;
    // Formulas on this chart may draw on its indexes too, so their data counts as well as the
    // symbol's own.
    if (symbol != m_symbol && symbol != QuoApi::GetSymbolMainIndex(m_symbol) && symbol != BlockApi::GetSymbolQenHyIndex(m_symbol))
        return;
    // No bars are read here. RefreshData marks the panes, and the new data takes effect when their
    // formulas are calculated again.
    UpdateVisibleRange(2);
    RefreshData();
}

void CTAView::OnCloudItemEvent(const EventPtr& evt)
{
    // The pointer refers into the event, which the caller's reference keeps alive for the length
    // of this call.
    const clouditem_info* item = nullptr;
    if (const auto* e = dynamic_cast<const dm_evt_new_clouditem_minbase*>(evt.get())) item = &e->item;
    else if (const auto* r = dynamic_cast<const dm_evt_clouditem_history_recovery*>(evt.get())) item = &r->item;
    if (!item) return;
    const symbol_info symbol{item->market, item->code};
    if (symbol == m_symbol) {
        // A cloud item adds no bars, so the visible range is left as it is.
        RefreshData();
        return;
    }
    if (const int k = OverlapIndexOf(symbol); k >= 0) ApplyOverlapData(k);
}
