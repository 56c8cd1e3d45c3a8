/*
 * Keeps, for each kind and symbol, the time of the last pass and the newest event held since.
 * Admit decides about an arriving event and TakeDue hands out held ones whose wait is over.
 * Neither starts a new interval: the caller must call Record for what it passes on from either.
 */
#include "app/shell/event_throttle.h"

#include "quote/module/q_events.h"

#include <algorithm>

namespace {

symbol_info SymbolOf(const qen::evt::evtbase& evt) {
    if (auto* e = dynamic_cast<const dm_evt_new_memory*>(&evt)) return e->symbol;
    if (auto* e = dynamic_cast<const dm_evt_new_min*>(&evt)) return e->symbol;
    if (auto* e = dynamic_cast<const dm_evt_new_tmk*>(&evt)) return e->symbol;
    return {};
}

}  // namespace

bool EventThrottle::IsThrottledKind(std::uint32_t kind) {
    return kind == q_event_kind::new_memory || kind == q_event_kind::new_min || kind == q_event_kind::new_tmk;
}

// Creates the entry on first use; entries are not removed afterwards.
EventThrottle::Entry& EventThrottle::EntryOf(const qen::evt::evtbase& evt) {
    return m_tables[evt.kind()][SymbolOf(evt)];
}

bool EventThrottle::Admit(const std::shared_ptr<qen::evt::evtbase>& evt, std::int64_t now_ms) {
    Entry& entry = EntryOf(*evt);
    // After a pass at 5000 ms, events at 5400 and 5700 are held, the second replacing the first;
    // one at 6000 passes and discards it.
    if (!entry.passed || now_ms - entry.last_pass_ms >= kIntervalMs) {
        entry.held.reset();
        return true;
    }
    entry.held = evt;
    entry.held_order = m_next_order++;
    return false;
}

void EventThrottle::Record(const qen::evt::evtbase& evt, std::int64_t now_ms) {
    Entry& entry = EntryOf(evt);
    entry.passed = true;
    entry.last_pass_ms = now_ms;
}

std::vector<std::shared_ptr<qen::evt::evtbase>> EventThrottle::TakeDue(std::int64_t now_ms) {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<qen::evt::evtbase>>> due;
    for (auto& [kind, table] : m_tables)
        for (auto& [symbol, entry] : table)
            if (entry.held && now_ms - entry.last_pass_ms >= kIntervalMs) {
                due.emplace_back(entry.held_order, std::move(entry.held));
                entry.held.reset();
            }
    // The tables run by kind and symbol, so sorting by the unique order number restores the order
    // of holding.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<qen::evt::evtbase>> out;
    out.reserve(due.size());
    for (auto& d : due) out.push_back(std::move(d.second));
    return out;
}
