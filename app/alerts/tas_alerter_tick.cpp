// The worker's side of the alert engine: taking the answers, asking for the next symbol, and
// checking the conditions of a symbol whose data just arrived.
#include "app/alerts/alert_key.h"
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "data/ta_period.h"
#include "data/xtamemory.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <cstdio>

namespace {

using guard = qen::lock::scoped_lock;

std::string Gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

// Pattern and arguments meet only at run time, so they must match by hand: a %.*f takes an int
// precision followed by a double. Text longer than 159 bytes is cut.
template <class... Args>
std::string Format(const wchar_t* pattern, Args... args)
{
    const std::string gbk = Gbk(pattern);
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), gbk.c_str(), args...);
    return buffer;
}

// The checks run only while the symbol's market trades.
bool MarketTrading(const symbol_info& symbol)
{
    // A failed status call counts as not trading, and answers arriving outside trading are
    // dropped, not kept for later.
    uint8_t status = 0;
    return QuoApi::GetMarketStatus(status, symbol.market) < 100 && status == 2;
}

// The formula conditions a check pass of that kind asks: day-or-longer bars on snapshot
// answers, minute bars on intraday answers; other periods are never asked.
const TAS_TAStudy* FormulaOfKind(const TAS_StudyPtr& condition, bool minute)
{
    if (!condition || condition->GetType() != kStudyKindFormula) return nullptr;
    // The pointer is borrowed from the condition and is valid only while the caller holds that
    // shared pointer.
    const auto* formula = dynamic_cast<const TAS_TAStudy*>(condition.get());
    if (!formula) return nullptr;
    const uint16_t his = formula->GetHisType();
    const bool fits = minute ? ta_period::is_intraday_minute(his) : ta_period::is_day_or_longer(his);
    return fits ? formula : nullptr;
}

// The mark opens a formula hit's caption: type 3 gives "(15)". A type not listed gives an empty
// mark, leaving the condition's name first.
std::string CycleMark(uint16_t his_type)
{
    switch (his_type) {
        case 1: return "(1)";
        case 2: return "(5)";
        case 3: return "(15)";
        case 4: return "(30)";
        case 5: return "(60)";
        case 6: return "(120)";
        case 101: return Gbk(L"(日)");
        default: return {};
    }
}

}  // namespace

void TAS_Alerter::Tick()
{
    // The cap keeps a burst of answers from holding up the request below; what is left waits for
    // the next tick. Events of other kinds are taken out and ignored, and they count towards the
    // 64.
    for (int i = 0; i < kEventsPerTick; ++i) {
        std::shared_ptr<qen::evt::evtbase> evt;
        if (!m_receiver.PopEvent(evt)) break;
        if (!evt) continue;
        if (const auto* snapshot = dynamic_cast<const dm_evt_memory_recovery*>(evt.get()))
            OnSnapshot(snapshot->symbol);
        else if (const auto* bars = dynamic_cast<const dm_evt_tmk_recovery*>(evt.get());
                 bars && ta_period::is_intraday_minute(bars->type))
            OnMinuteBars(bars->symbol);
    }
    RequestNext();
}

// Walks the list round-robin, one symbol per tick. With 100 symbols and 200 ms ticks a round takes
// about 20 s, so the following rounds skip symbols until their minute is over; from about 300
// symbols on, the round itself is the limit.
void TAS_Alerter::RequestNext()
{
    symbol_info symbol;
    {
        guard g(m_lock);
        if (m_symbols.empty()) return;
        // Wraps after the last entry, and also covers a list that shrank since the previous tick.
        if (m_cursor >= m_symbols.size()) m_cursor = 0;
        // The cursor moves on even when the spacing check below sends nothing, so a recently asked
        // symbol does not block those behind it.
        symbol = m_symbols[m_cursor++]->symbol;
        // The monotonic clock: a wall clock set back would hold every request for as long.
        const int64_t now = qen::clock::mono_ms();
        const auto last = m_lastRequest.find(symbol);
        if (last != m_lastRequest.end() && now - last->second < kRequestSpacingMs) return;
        // Stamped before sending: a request that fails or is never answered also waits out the
        // minute.
        m_lastRequest[symbol] = now;
    }
    // Sent after the lock is released, so the UI thread's list edits do not wait for the request.
    RequestData(symbol, NeedsMinuteBars(CopyConditions()));
}

void TAS_Alerter::RequestData(const symbol_info& symbol, bool minute_bars)
{
    NetApi::ReqeustActMemory(symbol);
    if (!minute_bars) return;
    qen::xdate date;
    // Without a trade date no bars are asked for, but the snapshot request has already gone out.
    if (QuoApi::GetSymbolTradeDate(symbol, date) < 100) NetApi::RequestTmk(symbol, date, false);
}

// One minute condition, alone or inside a combination, is enough to ask for the bars.
bool TAS_Alerter::NeedsMinuteBars(const Conditions& conditions) const
{
    auto minute = [](const TAS_StudyPtr& c) { return FormulaOfKind(c, true) != nullptr; };
    for (const TAS_StudyPtr& c : conditions.formulas)
        if (minute(c)) return true;
    for (const auto& combo : conditions.combos)
        for (const TAS_StudyPtr& c : combo.second)
            if (minute(c)) return true;
    return false;
}

void TAS_Alerter::OnSnapshot(const symbol_info& symbol)
{
    TAS_AlertSymbolPtr entry;
    // The symbol may have been removed between request and answer, in which case the answer is
    // ignored. The shared pointer keeps the entry alive and unchanged for the whole pass, even if
    // the UI swaps it.
    if (!FindSymbol(symbol, entry) || !MarketTrading(symbol)) return;
    CheckQuoteLimits(*entry);
    CheckFormulas(*entry, CopyConditions(), false);
}

void TAS_Alerter::OnMinuteBars(const symbol_info& symbol)
{
    TAS_AlertSymbolPtr entry;
    if (!FindSymbol(symbol, entry) || !MarketTrading(symbol)) return;
    CheckFormulas(*entry, CopyConditions(), true);
}

// Three shared conditions are set up anew for each limit, so operator and value must be set right
// before each check. With 2 digits and an upper price of 12.5 the text reads "上破12.50元"; a change
// limit of -5 fires at -5.2 but not at exactly -5.
void TAS_Alerter::CheckQuoteLimits(const TAS_AlertSymbol& e)
{
    const int digits = e.digits;
    if (e.up_price > 0) {
        m_price->SetOp(kStudyOpGreater);
        m_price->SetValue(e.up_price);
        CheckCondition(e, m_price, Format(L"上破%.*f元", digits, static_cast<double>(e.up_price)));
    }
    if (e.down_price > 0) {
        m_price->SetOp(kStudyOpLess);
        m_price->SetValue(e.down_price);
        CheckCondition(e, m_price, Format(L"下破%.*f元", digits, static_cast<double>(e.down_price)));
    }
    if (e.change_limit != 0) {
        // A fall is watched with a negative limit: it fires once the change is below it.
        m_change->SetOp(e.change_limit > 0 ? kStudyOpGreater : kStudyOpLess);
        m_change->SetValue(e.change_limit);
        CheckCondition(e, m_change, Format(L"超过%.2f%%", static_cast<double>(e.change_limit)));
    }
    if (e.turnover_limit != 0) {
        m_turnover->SetOp(kStudyOpGreater);
        m_turnover->SetValue(e.turnover_limit);
        CheckCondition(e, m_turnover, Format(L"达到%.2f%%", static_cast<double>(e.turnover_limit)));
    }
}

void TAS_Alerter::CheckFormulas(const TAS_AlertSymbol& entry, const Conditions& conditions, bool minute)
{
    for (const TAS_StudyPtr& c : conditions.formulas)
        if (FormulaOfKind(c, minute)) CheckCondition(entry, c, std::string());
    // Combinations are not filtered by kind: they may mix quote, day and minute conditions, so
    // either answer can complete one.
    for (const auto& combo : conditions.combos) CheckCombo(entry, combo.first, combo.second);
}

void TAS_Alerter::CheckCondition(const TAS_AlertSymbol& entry, const TAS_StudyPtr& condition,
                                 const std::string& description)
{
    if (!condition || !condition->IsEnabled()) return;
    const uint64_t key = AlertKey(entry.symbol, *condition);
    // Asked before evaluating, so an alert that already fired costs no further calculation.
    if (HasFired(key)) return;
    std::string text;
    if (!condition->Evaluate(entry.symbol, text)) return;
    TAS_AlertInfoPtr hit = MakeHit(entry);
    if (condition->GetType() == kStudyKindQuote) {
        hit->caption = condition->GetName();
        // Quote conditions leave the text untouched, so the caller's wording is used.
        hit->description = description.empty() ? text : description;
    } else if (condition->GetType() == kStudyKindFormula) {
        const auto* formula = dynamic_cast<const TAS_TAStudy*>(condition.get());
        const uint16_t his = formula ? formula->GetHisType() : 0;
        const int days = formula ? formula->GetDays() : 0;
        hit->caption = CycleMark(his) + condition->GetName();
        if (days >= 2) hit->caption += Format(L" %d周期内", days);
        hit->cycle = his;
        hit->description = text;
    }
    // A formula condition's first evaluation may replace stale parameters by the formula's
    // defaults: the alert is remembered under the settings it fired with.
    Fire(hit, AlertKey(entry.symbol, *condition));
}

void TAS_Alerter::CheckCombo(const TAS_AlertSymbol& entry, const std::string& name,
                             const std::vector<TAS_StudyPtr>& conditions)
{
    const uint64_t key = ComboKey(entry.symbol, name);
    // An empty combination would pass the loop below and fire for every symbol.
    if (conditions.empty() || HasFired(key)) return;
    for (const TAS_StudyPtr& c : conditions) {
        std::string text;
        // One disabled condition keeps the whole combination from firing; it is not skipped.
        if (!c || !c->IsEnabled() || !c->Evaluate(entry.symbol, text)) return;
    }
    TAS_AlertInfoPtr hit = MakeHit(entry);
    hit->caption = name;
    hit->description = Gbk(L"组合预警");
    Fire(hit, key);
}

TAS_AlertInfoPtr TAS_Alerter::MakeHit(const TAS_AlertSymbol& entry) const
{
    auto hit = std::make_shared<TAS_AlertInfo>();
    hit->symbol = entry.symbol;
    hit->name = entry.name;
    hit->time = qen::xtime::get_currtime();
    XTAMemory snapshot;
    snapshot.m_symbol = entry.symbol;
    // If the snapshot cannot be read, the hit still goes out, with price and change left at 0.
    if (snapshot.ReadMemoryData(0)) {
        hit->price = static_cast<float>(snapshot.m_dPrice);
        hit->change = static_cast<float>(snapshot.m_dChangeRatio);
    }
    BlockApi::GetBlockNameOfSymbol(entry.symbol, Gbk(L"QEN行业"), hit->industry);
    return hit;
}
