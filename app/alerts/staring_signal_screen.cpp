#include "app/alerts/staring_signal_screen.h"

#include "base/symbol_info_hash.h"

#include <algorithm>
#include <limits>

StaringSignalScreen::StaringSignalScreen(const StaringFilterGroups& groups)
{
    for (const auto& [name, conditions] : groups.Groups()) {
        if (groups.Switch(name) == 0) continue;
        for (const StaringFilterCondition& c : conditions) {
            if (c.Enable == 0) continue;
            // Compared as numbers: a value a 16-bit signal field cannot hold never matches.
            if (c.Signal < 0 || c.Signal > std::numeric_limits<std::uint16_t>::max()) {
                bool listed = false;
                for (const auto& n : m_neverMatching) listed = listed || n.SameSignal(c);
                if (!listed) m_neverMatching.push_back(c);
                continue;
            }
            const std::uint64_t key = KeyOf(c.SigID, static_cast<std::uint32_t>(c.Signal), c.HisType);
            m_used.try_emplace(key, Used{c, m_used.size()});
            m_ids.set(c.SigID);
        }
    }
}

std::uint64_t StaringSignalScreen::KeyOf(std::uint32_t sig_id, std::uint32_t signal, std::uint32_t his_type)
{
    return (std::uint64_t{sig_id} << 32) | (std::uint64_t{signal} << 16) | his_type;
}

std::vector<symbol_info> StaringSignalScreen::Screen(const std::vector<xtasignal_t>& signals,
                                                     const std::set<symbol_info>& range) const
{
    std::vector<symbol_info> result;
    // Every condition is needed: none in use, or one that never matches, selects nothing.
    if (m_used.empty() || !m_neverMatching.empty()) return result;
    // Per symbol with a matching signal: whether the range holds it (looked up in the range once
    // per symbol, not once per signal) and which conditions it met.
    struct Seen {
        bool inRange = false;
        std::vector<bool> met;
    };
    std::unordered_map<symbol_info, Seen, symbol_info_hash> seen;
    for (const xtasignal_t& signal : signals) {
        if (!m_ids.test(signal.item24)) continue;
        const auto used = m_used.find(KeyOf(signal.item24, signal.item25, signal.item23));
        if (used == m_used.end()) continue;
        const StaringFilterCondition& c = used->second.condition;
        if (c.CheckTime == 1 && (signal.time < c.BeginTime || c.EndTime < signal.time)) continue;
        auto [it, fresh] = seen.try_emplace(signal.symbol);
        Seen& s = it->second;
        if (fresh) {
            s.inRange = range.contains(signal.symbol);
            if (s.inRange) s.met.resize(m_used.size());
        }
        if (s.inRange) s.met[used->second.index] = true;
    }
    for (const auto& [symbol, s] : seen) {
        bool all = s.inRange;
        for (const bool m : s.met) all = all && m;
        if (all) result.push_back(symbol);
    }
    std::sort(result.begin(), result.end());
    return result;
}
