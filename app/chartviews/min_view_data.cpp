// The intraday view's symbol and data: switching the symbol, the bottom bar's entry set, the
// days and the call auction, binding the contexts to the panes, the sub-pane's fill and the
// events of the main and overlay symbols.
#include "app/chartviews/min_view.h"

#include "app/charts/pane_min_time.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min.h"
#include "app/charts/xw_min_study.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"
#include "data/xtadata.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/winctrl.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Market and code alone decide; other fields of symbol_info are not compared.
bool same_symbol(const symbol_info& a, const symbol_info& b) { return a.market == b.market && a.code == b.code; }
bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

// The blocks whose index serves as a symbol's industry index.
const char* const kIndustryCategory = "QEN\xD0\xD0\xD2\xB5" /* QEN行业 */;

struct StudyEntry {
    int id;
    const wchar_t* caption;
};

constexpr StudyEntry kStudyEntries[] = {
    {CMinView::kVolume, L"成交量"},       {CMinView::kAmount, L"成交额"},       {CMinView::kIndicator, L"指标"},
    {CMinView::kVolumeRatio, L"量比"},    {CMinView::kBidAsk, L"买卖力道"},     {CMinView::kAuction, L"竞价图"},
    {CMinView::kLongShort, L"多空指标"},  {CMinView::kAdvanceDecline, L"涨跌率"}, {CMinView::kRelatedQuotes, L"关联报价"},
};

enum class EntrySet { kSettlement, kIndex, kOther };

// The settlement test comes first, so an index on a settlement market gets the settlement entries.
// An empty symbol falls through to kOther without asking either function.
EntrySet entry_set_of(const symbol_info& s)
{
    if (!is_empty(s) && XIsSettlementMarket(s.market)) return EntrySet::kSettlement;
    if (!is_empty(s) && QuoApi::SymbolIsIndex(s)) return EntrySet::kIndex;
    return EntrySet::kOther;
}

// The order here is the order in which RebuildStudyBar adds the entries, so related quotes (9)
// comes first in each set. An index offers amount (2) where the other sets offer volume (1).
std::vector<int> entries_of(EntrySet set)
{
    switch (set) {
    case EntrySet::kSettlement: return {9, 1, 3};
    case EntrySet::kIndex: return {9, 2, 3, 7, 8};
    case EntrySet::kOther: break;
    }
    return {9, 1, 3, 4, 5, 6};
}

const wchar_t* caption_of(int id)
{
    for (const StudyEntry& entry : kStudyEntries)
        if (entry.id == id) return entry.caption;
    return L"";
}

// kNone stands for the kinds the statistics pane does not draw, such as volume and the auction;
// FillStudyPane then leaves that pane alone.
int stat_kind_of(int kind)
{
    switch (kind) {
    case CMinView::kVolumeRatio: return XWMinStudy::kVolumeRatio;
    case CMinView::kBidAsk: return XWMinStudy::kBidAsk;
    case CMinView::kLongShort: return XWMinStudy::kLongShort;
    case CMinView::kAdvanceDecline: return XWMinStudy::kAdvanceDecline;
    default: return XWMinStudy::kNone;
    }
}

}  // namespace

// While a symbol is pinned the requested one is ignored and the pin is applied again, which
// changes nothing if it is already shown.
void CMinView::ChangeSymbol(const symbol_info& symbol) { ApplySymbol(is_empty(m_pinned) ? symbol : m_pinned); }

bool CMinView::IsMainSymbol(const symbol_info& symbol) const { return same_symbol(symbol, m_symbol); }

// The lowest slot in use that holds the symbol, or -1. The loop stops at m_nOverlays because
// dropped slots keep their contexts and old symbols.
int CMinView::OverlaySlotOf(const symbol_info& symbol) const
{
    for (int i = 0; i < m_nOverlays; ++i)
        if (same_symbol(symbol, m_overlay[static_cast<size_t>(i)]->m_symbol)) return i;
    return -1;
}

// Must run while m_symbol still holds the previous symbol: comparing the two entry sets tells
// whether the bar changes at all. Going from one ordinary stock to another keeps the bar and its
// selection.
void CMinView::RebuildStudyBar(const symbol_info& symbol)
{
    const bool initial = m_barStudy->GetCount() == 0;
    if (!initial && !is_empty(m_symbol) && entry_set_of(symbol) == entry_set_of(m_symbol)) return;
    const EntrySet set = entry_set_of(symbol);
    m_barStudy->Clear();
    for (const int id : entries_of(set))
        m_barStudy->AddItem(id, id == kRelatedQuotes ? 2 : 1, caption_of(id), caption_of(id), false, -1);
    int selected = 0;
    if (initial) selected = kVolume;
    else if (set == EntrySet::kOther) selected = m_nStudyKind;
    else if (set == EntrySet::kSettlement) selected = m_nStudyKind == kAmount ? kVolume : 0;
    else selected = m_nStudyKind == kVolume ? kAmount : 0;
    if (selected != 0) m_barStudy->CheckItem(selected);
    OnQuickBarCommand(static_cast<unsigned long>(selected));
}

void CMinView::ClearPanes()
{
    m_wndMin->Clear();
    m_wndIndicator->Clear();
    m_wndStat->Clear();
    m_wndTime->Clear();
}

// The order matters: the bar is compared against the old symbol, then m_symbol changes, then the
// panes are emptied before LoadDays binds the new days. An empty symbol is ignored, and the
// current one gets no further than the bar.
void CMinView::ApplySymbol(const symbol_info& symbol)
{
    if (is_empty(symbol)) return;
    RebuildStudyBar(symbol);
    if (same_symbol(symbol, m_symbol)) return;
    m_symbol = symbol;
    // Lets the next unforced RequestData through, which would otherwise return at once.
    m_dataRequested = true;
    QuoApi::GetSymbolTradeDate(symbol, m_tradeDate);
    ClearPanes();
    // Decided again for the new symbol, since the bar may not have been rebuilt, or was rebuilt
    // against the old one. The auction kind can stay chosen while the symbol has no auction to
    // show.
    m_bAuction = m_nStudyKind == kAuction && QuoApi::SymbolSupportAuction(symbol);
    m_wndMin->ShowAuction(m_bAuction);
    const int digits = QuoApi::GetSymbolPriceDigit(symbol);
    m_wndMin->SetDigits(digits);
    m_wndStat->SetDigits(digits);
    m_wndMin->SetSymbol(symbol);
    m_auc->ChangeSymbol(symbol);
    // OnHistoryData accepts this same type, 101, and rereads the context when the records arrive.
    if (QuoApi::SymbolIsIndex(symbol)) NetApi::RequestHistory(symbol, 101, 10, true, false);
    LoadDays();
    if (m_hWnd) InvalidateClient();
}

// The dates of the last n trading days to the main context; when it holds days, counts and
// bindings of the panes and the overlays re-derived for the same dates.
void CMinView::LoadDays()
{
    std::vector<qen::xdate> dates;
    QuoApi::GetSymbolLatelyDays(m_symbol, m_nDays, dates);
    m_data->ChangeSymbol(m_symbol, dates);
    // With no days held, the counts and bindings below are skipped and the panes are just
    // repainted.
    if (m_data->GetMinDataSize() == 0) {
        for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                             m_wndTime.get()})
            pane->Invalidate();
        return;
    }
    m_nMinPerDay = QuoApi::GetTotalMinCount(m_symbol);
    // The days actually held may be fewer than m_nDays, so the panes are sized by this count and
    // not by the requested one.
    const int held = m_data->GetMinDataSize();
    m_wndMin->SetMinCount(m_nMinPerDay);
    m_wndMin->SetDays(held);
    m_wndStat->SetMinCount(m_nMinPerDay);
    m_wndStat->SetDays(held);
    m_wndTime->SetMinCount(m_nMinPerDay);
    m_wndTime->SetDays(held);
    m_wndMin->Layout();
    m_wndStat->Layout();
    BindMain();
    for (int i = 0; i < m_nOverlays; ++i) {
        // Index overlays follow the new main symbol, while a chosen overlay resolves to the symbol
        // it already has.
        const symbol_info overlay = DeriveOverlay(i);
        XMinContext& context = *m_overlay[static_cast<size_t>(i)];
        if (is_empty(overlay)) continue;
        // The main symbol's dates are used so that overlay and main days cover the same columns.
        context.ChangeSymbol(overlay, dates);
        m_wndMin->SetOverlayData(i, &context);
    }
    UpdateSelfSelectCaption();
    m_wndMin->ShowPinButton(!is_empty(m_pinned));
    m_wndMin->BuildTitle();
    RecalcRange();
    if (m_bRelatedShown && m_pRelated) XMsgSender(m_pRelated).PostSymbol(m_symbol, 0);
}

symbol_info CMinView::DeriveOverlay(int slot) const
{
    const size_t i = static_cast<size_t>(slot);
    return ResolveOverlay(m_overlayKind[i], m_overlay[i]->m_symbol);
}

symbol_info CMinView::ResolveOverlay(uint8_t kind, const symbol_info& chosen) const
{
    switch (kind) {
    case kMainIndex: return QuoApi::GetSymbolMainIndex(m_symbol);
    case kIndustryIndex: {
        std::vector<symbol_info> indices;
        BlockApi::GetBlockIndexListOfSymbol(m_symbol, indices);
        // The first index whose block is in the industry category wins; with none, an empty symbol
        // tells the caller there is no such overlay.
        for (const symbol_info& index : indices)
            if (BlockApi::GetBlockInfoByIndex(index).category == kIndustryCategory) return index;
        return {};
    }
    default: return chosen;
    }
}

// ---- overlays ----

void CMinView::AddIndexOverlay(uint8_t kind)
{
    if (m_nOverlays >= kMaxOverlays) {
        MessageBox(L"已经超过最大叠加品种数量，不能继续添加！", nullptr, MB_OK);
        return;
    }
    // A second overlay of the same index kind is dropped without a message.
    for (int i = 0; i < m_nOverlays; ++i)
        if (m_overlayKind[static_cast<size_t>(i)] == kind) return;
    const symbol_info symbol = ResolveOverlay(kind, {});
    if (is_empty(symbol)) {
        MessageBox(L"没找到相应的叠加品种！", nullptr, MB_OK);
        return;
    }
    // The symbol list is registered again at the next data refresh.
    AddOverlay(kind, symbol);
}

// The callers must have checked that a slot is free, since m_nOverlays indexes the fixed arrays
// directly. The count rises only after the slot is filled, and before the range is worked out.
void CMinView::AddOverlay(uint8_t kind, const symbol_info& symbol)
{
    const size_t slot = static_cast<size_t>(m_nOverlays);
    std::vector<qen::xdate> dates;
    m_data->GetMinDateVector(dates);
    m_overlayKind[slot] = kind;
    XMinContext& context = *m_overlay[slot];
    context.ChangeSymbol(symbol, dates);
    context.UpdateData(false);
    m_wndMin->SetOverlayData(m_nOverlays, &context);
    ++m_nOverlays;
    RecalcRange();
}

void CMinView::DropOverlays()
{
    // The contexts themselves are kept for reuse; a count of 0 keeps the loops over overlays from
    // reading them.
    m_nOverlays = 0;
    m_overlayKind.fill(kNoOverlay);
    m_wndMin->ClearOverlays();
    m_wndMin->BuildTitle();
    RecalcRange();
}

void CMinView::ReplaceMinContext(std::unique_ptr<XMinContext> data)
{
    if (!data) return;
    m_data = std::move(data);
    BindMain();
}

// The panes get a plain pointer while the view keeps ownership, so this has to run again whenever
// m_data is replaced.
void CMinView::BindMain()
{
    m_wndMin->SetData(m_data.get());
    m_wndTime->SetData(m_data.get());
}

void CMinView::BindOverlays()
{
    for (int i = 0; i < m_nOverlays; ++i) {
        XMinContext& context = *m_overlay[static_cast<size_t>(i)];
        context.UpdateData(false);
        m_wndMin->SetOverlayData(i, &context);
    }
}

// Call it after the data has been bound, as the price pane recalculates from what it holds. The
// panes are not windows, so the client area is invalidated as well, once the view has a window.
void CMinView::RecalcRange()
{
    m_wndMin->Recalc();
    for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndTime.get()}) pane->Invalidate();
    if (m_hWnd) InvalidateClient();
}

void CMinView::UpdateSelfSelectCaption()
{
    const bool listed = !is_empty(m_symbol) &&
                        boost::serialization::singleton<CSymbolManager>::get_mutable_instance().IsSelfSymbol(m_symbol, 0);
    // The caption names what the next click on entry 114 will do: the minus sign is shown when the
    // symbol is already listed.
    const wchar_t* caption = listed ? L"-自选" : L"+自选";
    m_barButton->SetItemText(114, caption, caption);
}

void CMinView::RegisterSymbolList()
{
    if (is_empty(m_symbol)) return;
    // The main symbol goes first, followed by the overlays in slot order.
    std::vector<symbol_info> symbols{m_symbol};
    for (int i = 0; i < std::min(m_nOverlays, kMaxOverlays); ++i) symbols.push_back(m_overlay[static_cast<size_t>(i)]->m_symbol);
    RegisterSymbols(symbols);
}

void CMinView::RequestData(bool force)
{
    if (!force && !m_dataRequested) return;
    // Cleared up front, so further unforced calls return until ApplySymbol or SetDays sets it
    // again.
    m_dataRequested = false;
    // Days loaded before the market named its trade date (a start before the first market
    // status, the day before's date kept) would ask for and show that day: loaded again.
    if (!is_empty(m_symbol)) {
        qen::xdate day;
        QuoApi::GetSymbolTradeDate(m_symbol, day);
        if (day != m_tradeDate) {
            m_tradeDate = day;
            LoadDays();
        }
    }
    RegisterSymbolList();
    // The time axis is not cleared here; BindMain gives it the context again below.
    m_wndMin->Clear();
    m_wndIndicator->Clear();
    m_wndStat->Clear();
    if (m_data->GetMinDataSize() == 0) {
        for (XWindow* pane : std::initializer_list<XWindow*>{m_wndMin.get(), m_wndIndicator.get(), m_wndStat.get(),
                                                             m_wndTime.get()})
            pane->Invalidate();
        if (m_hWnd) InvalidateClient();
        return;
    }
    m_data->UpdateData(false);
    // Main, overlays and auction are bound before the range is recalculated, so that it is worked
    // out from the complete set. The sub-pane comes last, from the minutes just updated.
    BindMain();
    BindOverlays();
    // The auction data is read only while the auction is shown, and a failed read binds nothing.
    if (m_bAuction && m_auc->ReadAucData(1)) m_wndMin->SetAucData(m_auc.get());
    RecalcRange();
    FillStudyPane();
    if (m_bRelatedShown && m_pRelated) XMsgSender(m_pRelated).PostForce(0);
}

int CMinView::OnCommand(UINT id)
{
    if (id == 1012) {
        // The user's own refresh passes true, where RequestData passes false.
        m_data->UpdateData(true);
        return 1;
    }
    return CBaseView::OnCommand(id);
}

// ---- sub-pane ----

void CMinView::FillStudyPane()
{
    // The indicator needs one continuous series, so the days are laid end to end in slots of
    // m_nMinPerDay and the copy is handed to the pane. Being a copy, it must be rebuilt whenever
    // minutes change.
    if (m_nStudyKind == kIndicator) {
        const int held = m_data->GetMinDataSize();
        if (held == 0) return;
        std::shared_ptr<XMinData> last;
        m_data->GetMinDataByPos(held - 1, last);
        const int lastCount = last ? last->m_nCount : 0;
        boost::shared_ptr<XTAData> data(new XTAData);
        // Past days take a full slot and the last one just its minutes so far: three days of 240
        // with 100 minutes today give 2 x 240 + 100 = 580.
        data->Resize((held - 1) * m_nMinPerDay + lastCount);
        for (int d = 0; d < held; ++d) {
            std::shared_ptr<XMinData> day;
            // A day that cannot be fetched is skipped without shifting the later ones, as the base
            // comes from d.
            if (!m_data->GetMinDataByPos(d, day) || !day) continue;
            // A past day may have had longer trading hours than today: never copy more than
            // today's minutes per day into its slot.
            const int base = d * m_nMinPerDay;
            // With those 580 positions the last day starts at 480, so at most 100 minutes fit; a
            // past day of 330 minutes is cut to 240.
            const int n = std::min({day->m_nCount, m_nMinPerDay, data->GetSize() - base});
            for (int m = 0; m < n; ++m) {
                const double price = day->m_bufPrice[static_cast<size_t>(m)];
                const size_t at = static_cast<size_t>(base + m);
                // A minute carries a single price, so open, high, low and close are all equal.
                data->m_bufOpen[at] = data->m_bufHigh[at] = data->m_bufLow[at] = data->m_bufClose[at] = price;
                data->m_bufVolume[at] = day->m_bufVolume[static_cast<size_t>(m)];
                data->m_bufAmount[at] = day->m_bufAmount[static_cast<size_t>(m)];
            }
        }
        m_wndIndicator->SetTAData(data);
        // Whole days are made visible, 720 positions for the 580 filled, which leaves room for the
        // rest of today.
        m_wndIndicator->SetVisibleCount(held * m_nMinPerDay);
        m_wndIndicator->Calculate();
        m_wndIndicator->Recalc();
        m_wndIndicator->Invalidate();
        return;
    }
    if (const int kind = stat_kind_of(m_nStudyKind); kind != XWMinStudy::kNone) {
        m_wndStat->SetData(kind, m_data.get());
        m_wndStat->Invalidate();
    }
}

// ---- days and auction ----

void CMinView::SetDays(int days)
{
    days = std::clamp(days, 1, kMaxDays);
    if (days == m_nDays) return;
    m_nDays = days;
    m_dataRequested = true;
    // The auction is shown with one day only, so changing the day count ends it and falls back to
    // amount for an index or volume otherwise. When ShowAuction itself asks for one day,
    // m_bAuction is still false, so this block is skipped and the auction kind stays chosen.
    if (m_bAuction) {
        m_bAuction = false;
        m_wndMin->ShowAuction(false);
        const int entry = QuoApi::SymbolIsIndex(m_symbol) ? kAmount : kVolume;
        m_barStudy->CheckItem(entry);
        m_nStudyKind = entry;
        Layout();
    }
    QuoApi::GetSymbolTradeDate(m_symbol, m_tradeDate);
    ClearPanes();
    LoadDays();
    // The refresh is posted, not called, and only when there are days to fill.
    if (m_data->GetMinDataSize() > 0) PostForceToSelf();
}

void CMinView::ShowAuction(bool on)
{
    if (on == m_bAuction) return;
    // Must come before m_bAuction is set, or SetDays would switch the auction straight off again.
    if (on && m_nDays > 1) SetDays(1);
    m_bAuction = on;
    m_wndMin->ShowAuction(on);
    Layout();
    if (on && m_auc->ReadAucData(1)) m_wndMin->SetAucData(m_auc.get());
    RecalcRange();
}

// ---- events ----

void CMinView::OnMemoryData(const symbol_info& symbol)
{
    if (IsMainSymbol(symbol)) {
        // Kept from before the read to detect a change. A snapshot that moves the price but leaves
        // the previous close, high and low as they were redraws nothing here.
        const float close = m_data->m_fPreClose, high = m_data->m_fHigh, low = m_data->m_fLow;
        if (!m_data->ReadMemoryData()) return;
        if (close == m_data->m_fPreClose && high == m_data->m_fHigh && low == m_data->m_fLow) return;
        ShowMainSnapshot();
        return;
    }
    const int slot = OverlaySlotOf(symbol);
    if (slot < 0) return;
    XMinContext& context = *m_overlay[static_cast<size_t>(slot)];
    const float close = context.m_fPreClose;
    // For an overlay only the previous close matters; a new high or low alone does not rebind it.
    // The read comes first in the condition, so the comparison sees the new value.
    if (!context.ReadMemoryData() || close == context.m_fPreClose) return;
    m_wndMin->SetOverlayData(slot, &context);
    RecalcRange();
}

void CMinView::OnMinData(const symbol_info& symbol, const qen::xdate& date)
{
    if (IsMainSymbol(symbol)) {
        // Minutes of a date outside the held days are ignored; otherwise just that one day is read
        // again.
        if (m_data->GetMinDataPosByDate(date) < 0 || !m_data->ReadMinData(date)) return;
        ShowMainMinutes();
        return;
    }
    const int slot = OverlaySlotOf(symbol);
    if (slot < 0) return;
    XMinContext& context = *m_overlay[static_cast<size_t>(slot)];
    if (context.GetMinDataPosByDate(date) < 0 || !context.ReadMinData(date)) return;
    m_wndMin->SetOverlayData(slot, &context);
    // No sub-pane fill follows, because the sub-pane is computed from the main context alone.
    RecalcRange();
}

void CMinView::ShowMainSnapshot()
{
    BindMain();
    RecalcRange();
}

void CMinView::ShowMainMinutes()
{
    BindMain();
    RecalcRange();
    // The indicator works on copied minutes, so it has to be refilled here, which ShowMainSnapshot
    // does not do.
    FillStudyPane();
}

void CMinView::OnAuctionData(const symbol_info& symbol)
{
    if (!IsMainSymbol(symbol) || !m_auc->ReadAucData(0)) return;
    m_wndMin->SetAucData(m_auc.get());
    RecalcRange();
}

void CMinView::OnHistoryData(const symbol_info& symbol, uint16_t type)
{
    // Type 101 is the only history the contexts are refreshed from; others are ignored.
    if (type != 101) return;
    if (IsMainSymbol(symbol)) {
        if (!m_data->ReadHistoryData()) return;
        BindMain();
        RecalcRange();
        return;
    }
    const int slot = OverlaySlotOf(symbol);
    if (slot < 0) return;
    XMinContext& context = *m_overlay[static_cast<size_t>(slot)];
    if (!context.ReadHistoryData()) return;
    m_wndMin->SetOverlayData(slot, &context);
    RecalcRange();
}

void CMinView::OnNewMemoryEvent(const EventPtr& evt)
{
    // The cast gives null for an empty pointer or another event type, and the event is then
    // ignored. The handlers below rely on the same check.
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get())) OnMemoryData(e->symbol);
}

void CMinView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get())) OnMemoryData(e->symbol);
}

void CMinView::OnMinRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_min_recovery*>(evt.get())) OnMinData(e->symbol, e->date);
}

void CMinView::OnNewMinEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_min*>(evt.get())) {
        qen::xdate date;
        // The date is looked up from the event's symbol, whereas a recovery event brings its own
        // date and may concern an earlier day.
        QuoApi::GetSymbolTradeDate(e->symbol, date);
        OnMinData(e->symbol, date);
    }
}

void CMinView::OnAucRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_auc_recovery*>(evt.get())) OnAuctionData(e->symbol);
}

void CMinView::OnNewAucEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_auc*>(evt.get())) OnAuctionData(e->symbol);
}

void CMinView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_history_recovery*>(evt.get())) OnHistoryData(e->symbol, e->type);
}
