/*
 * Holds the state of the alert engine: the setting, the watched symbols, single conditions, named
 * combinations and the alerts raised. Start brings up a worker and subscribes to quote answers;
 * Stop undoes both. The state is shared between threads under m_lock, and the getters hand out
 * copies or shared pointers so that callers work on them without the lock. Symbol entries are
 * replaced and not edited, so a pointer already handed out keeps its values. An alert enters
 * through Fire, once per key, and leaves through PopAlert.
 */
#include "app/alerts/tas_alerter.h"

#include "app/alerts/event_dispatcher.h"
#include "app/alerts/tas_memory.h"
#include "base/common/text_codec.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

using guard = qen::lock::scoped_lock;


// Makes a condition on one quote item; the caption is stored as GBK text.
std::shared_ptr<TAS_Memory> QuoteCondition(const wchar_t* caption, uint16_t item)
{
    auto c = std::make_shared<TAS_Memory>(qen::text::wide_to_gbk(caption), kStudyKindQuote);
    c->SetItem(item);
    return c;
}

// Erases the first element equal to `value`.
template <class T>
void EraseFirst(std::vector<T>& list, const T& value)
{
    // For conditions this compares shared pointers, so the very same object must be passed; an
    // equal copy is not found.
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
}

}  // namespace

TAS_Alerter::TAS_Alerter()
    : m_setting(std::make_shared<TAS_Setting>()),
      m_price(QuoteCondition(L"现价(元)", 103)),
      m_change(QuoteCondition(L"涨跌幅(%)", 202)),
      m_turnover(QuoteCondition(L"换手率(%)", 203)),
      m_worker(*this)
{
}

// The worker refers to this object, so it has to be stopped before the members go.
TAS_Alerter::~TAS_Alerter() { Stop(); }

bool TAS_Alerter::Start()
{
    // The worker comes first: if it does not start, nothing is subscribed and no event arrives
    // without a consumer.
    if (!m_worker.start()) return false;
    // Only the answers start checks; the pushed updates (1106, 1114) would fill the queue with
    // events that are dropped unread and crowd out the answers.
    m_receiver.Subscribe(q_event_kind::memory_recovery);
    m_receiver.Subscribe(q_event_kind::tmk_recovery);
    // The flag keeps a repeated Start from adding the receiver twice. Start and Stop change it
    // outside m_lock, so they must not run at the same time.
    if (!m_registered) m_registered = EventMan().AddReceiver(&m_receiver);
    return true;
}

void TAS_Alerter::Stop()
{
    // At the end of the process the dispatcher may be gone before the engine.
    if (m_registered && !boost::serialization::singleton<CEventMan>::is_destroyed())
        EventMan().RemoveReceiver(&m_receiver);
    m_registered = false;
    // Stopped after the receiver is removed, so the dispatcher no longer feeds it.
    m_worker.stop();
}

bool TAS_Alerter::IsRunning() const { return m_worker.is_running(); }

std::shared_ptr<TAS_Setting> TAS_Alerter::GetSetting() const
{
    guard g(m_lock);
    return m_setting;
}

void TAS_Alerter::SetSetting(const std::shared_ptr<TAS_Setting>& setting)
{
    // A null is ignored, so it cannot replace the setting in use. Readers that hold the old
    // setting keep it until they ask again.
    if (!setting) return;
    guard g(m_lock);
    m_setting = setting;
}

// The caller must hold m_lock. m_firstAt gives the position of a symbol's first entry in
// m_symbols; the answer is null when there is none.
TAS_AlertSymbolPtr TAS_Alerter::FindLocked(const symbol_info& symbol) const
{
    const auto it = m_firstAt.find(symbol);
    return it == m_firstAt.end() ? nullptr : m_symbols[it->second];
}

void TAS_Alerter::ReindexLocked()
{
    m_firstAt.clear();
    // emplace leaves an existing key alone, so the first entry wins: A, B, A gives A at 0 and B at
    // 1. With the first A removed, B is at 0 and A at 1.
    for (size_t i = 0; i < m_symbols.size(); ++i) m_firstAt.emplace(m_symbols[i]->symbol, i);
}

bool TAS_Alerter::FindSymbol(const symbol_info& symbol, TAS_AlertSymbolPtr& out) const
{
    guard g(m_lock);
    TAS_AlertSymbolPtr found = FindLocked(symbol);
    if (!found) return false;
    out = std::move(found);
    return true;
}

// True means a new entry. False has two cases: the symbol is already there and `out` gets its
// entry, or the list is full and `out` is left as it was. A caller that passes an empty `out` can
// tell them apart.
bool TAS_Alerter::AddSymbol(const symbol_info& symbol, TAS_AlertSymbolPtr& out)
{
    // The names come from the client before the lock: it has locks of its own.
    auto entry = std::make_shared<TAS_AlertSymbol>();
    entry->symbol = symbol;
    entry->name = QuoApi::GetSymbolName(symbol);
    entry->digits = QuoApi::GetSymbolPriceDigit(symbol);
    guard g(m_lock);
    if (TAS_AlertSymbolPtr existing = FindLocked(symbol)) {
        out = std::move(existing);
        return false;
    }
    if (m_symbols.size() >= static_cast<size_t>(kMaxSymbols)) return false;
    // The size before push_back is the new entry's position, so this line must stay ahead of it.
    m_firstAt.emplace(symbol, m_symbols.size());
    m_symbols.push_back(entry);
    out = std::move(entry);
    return true;
}

bool TAS_Alerter::SetSymbolLimits(const TAS_AlertSymbol& limits)
{
    guard g(m_lock);
    const auto at = m_firstAt.find(limits.symbol);
    if (at == m_firstAt.end()) return false;
    // Readers may hold the old entry outside the lock, so a changed copy takes its place. Name and
    // digits carry over, and as the position stays the same the index needs no rebuild.
    auto entry = std::make_shared<TAS_AlertSymbol>(*m_symbols[at->second]);
    entry->up_price = limits.up_price;
    entry->up_hint = limits.up_hint;
    entry->down_price = limits.down_price;
    entry->down_hint = limits.down_hint;
    entry->change_limit = limits.change_limit;
    entry->turnover_limit = limits.turnover_limit;
    m_symbols[at->second] = std::move(entry);
    return true;
}

void TAS_Alerter::RemoveSymbol(const symbol_info& symbol)
{
    guard g(m_lock);
    const auto at = m_firstAt.find(symbol);
    if (at == m_firstAt.end()) return;
    m_symbols.erase(m_symbols.begin() + static_cast<std::ptrdiff_t>(at->second));
    // The entries behind it moved; a second entry of the symbol (a file may hold one) is now
    // its first.
    ReindexLocked();
    // The request record goes only with the symbol's last entry, since a remaining one still uses
    // it.
    if (m_firstAt.find(symbol) == m_firstAt.end()) m_lastRequest.erase(symbol);
}

void TAS_Alerter::ClearSymbols()
{
    guard g(m_lock);
    m_symbols.clear();
    m_firstAt.clear();
    m_lastRequest.clear();
}

void TAS_Alerter::GetSymbols(std::vector<TAS_AlertSymbolPtr>& out) const
{
    guard g(m_lock);
    // Copies the pointers, not the entries, which keeps the lock short.
    out = m_symbols;
}

bool TAS_Alerter::AddFormula(const TAS_StudyPtr& condition)
{
    if (!condition) return false;
    guard g(m_lock);
    // Duplicates are not checked: a condition added twice must be removed twice.
    m_formulas.push_back(condition);
    return true;
}

void TAS_Alerter::RemoveFormula(const TAS_StudyPtr& condition)
{
    guard g(m_lock);
    EraseFirst(m_formulas, condition);
}

void TAS_Alerter::ClearFormulas()
{
    guard g(m_lock);
    m_formulas.clear();
}

void TAS_Alerter::GetFormulas(std::vector<TAS_StudyPtr>& out) const
{
    guard g(m_lock);
    out = m_formulas;
}

void TAS_Alerter::GetComboNames(std::vector<std::string>& out) const
{
    guard g(m_lock);
    out = m_comboNames;
}

bool TAS_Alerter::AddCombo(const std::string& name)
{
    guard g(m_lock);
    // The map refuses a name it already has, so m_comboNames gets each name once and keeps the
    // order of creation.
    if (!m_combos.emplace(name, std::vector<TAS_StudyPtr>()).second) return false;
    m_comboNames.push_back(name);
    return true;
}

void TAS_Alerter::SetCombo(const std::string& name, const std::vector<TAS_StudyPtr>& conditions)
{
    guard g(m_lock);
    // Must be tested before the assignment below, which creates the missing entry.
    if (m_combos.find(name) == m_combos.end()) m_comboNames.push_back(name);
    m_combos[name] = conditions;
}

void TAS_Alerter::RemoveCombo(const std::string& name)
{
    guard g(m_lock);
    m_combos.erase(name);
    EraseFirst(m_comboNames, name);
}

bool TAS_Alerter::AddComboFormula(const std::string& name, const TAS_StudyPtr& condition)
{
    if (!condition) return false;
    guard g(m_lock);
    const auto it = m_combos.find(name);
    // An unknown name is refused; only AddCombo and SetCombo here create a combination.
    if (it == m_combos.end()) return false;
    it->second.push_back(condition);
    return true;
}

void TAS_Alerter::RemoveComboFormula(const std::string& name, const TAS_StudyPtr& condition)
{
    guard g(m_lock);
    if (const auto it = m_combos.find(name); it != m_combos.end()) EraseFirst(it->second, condition);
}

void TAS_Alerter::ClearComboFormulas(const std::string& name)
{
    guard g(m_lock);
    if (const auto it = m_combos.find(name); it != m_combos.end()) it->second.clear();
}

void TAS_Alerter::GetComboFormulas(const std::string& name, std::vector<TAS_StudyPtr>& out) const
{
    guard g(m_lock);
    // For an unknown name `out` keeps what the caller had in it.
    if (const auto it = m_combos.find(name); it != m_combos.end()) out = it->second;
}

// Takes conditions and combinations under one lock, so both belong to the same moment. The
// combinations follow the order of m_comboNames.
TAS_Alerter::Conditions TAS_Alerter::CopyConditions() const
{
    guard g(m_lock);
    Conditions c;
    c.formulas = m_formulas;
    for (const std::string& name : m_comboNames)
        if (const auto it = m_combos.find(name); it != m_combos.end()) c.combos.emplace_back(name, it->second);
    return c;
}

bool TAS_Alerter::PopAlert(TAS_AlertInfoPtr& out)
{
    guard g(m_lock);
    if (m_hits.empty()) return false;
    // Oldest first. m_lastHit holds its own pointer, so GetLastAlert still answers after the queue
    // is empty.
    out = std::move(m_hits.front());
    m_hits.pop_front();
    return true;
}

TAS_AlertInfoPtr TAS_Alerter::GetLastAlert() const
{
    guard g(m_lock);
    return m_lastHit;
}

void TAS_Alerter::ClearAlerts()
{
    guard g(m_lock);
    // Forgetting the keys lets the same alerts fire again. The last alert is kept.
    m_fired.clear();
    m_hits.clear();
}

// An early look that can spare the caller work; Fire decides for itself.
bool TAS_Alerter::HasFired(uint64_t key) const
{
    guard g(m_lock);
    return m_fired.count(key) != 0;
}

void TAS_Alerter::Fire(const TAS_AlertInfoPtr& hit, uint64_t key)
{
    guard g(m_lock);
    // Test and insert are one step under the lock, so of two callers with the same key only one
    // queues its alert.
    if (!m_fired.insert(key).second) return;
    m_hits.push_back(hit);
    m_lastHit = hit;
}

std::string TAS_Alerter::GetFileMessage() const
{
    guard g(m_lock);
    return m_fileMessage;
}
