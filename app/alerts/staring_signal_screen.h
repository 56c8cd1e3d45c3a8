// Matching the day's analysis signals against the signal screening conditions: a symbol is selected
// when, within the range, it shows a signal for every condition in use. Conditions in use are the
// enabled ones of the ticked groups, each signal (id, value, period) once, the first one met
// deciding its time window.
#pragma once

#include "app/alerts/staring_sel_filter_model.h"
#include "data/xtasignaldata.h"

#include <bitset>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

class StaringSignalScreen {
public:
    explicit StaringSignalScreen(const StaringFilterGroups& groups);

    // Conditions whose signal value no signal can carry (signals hold 16-bit values).
    const std::vector<StaringFilterCondition>& NeverMatching() const { return m_neverMatching; }
    std::size_t ConditionCount() const { return m_used.size(); }

    // The symbols in the range that meet every condition in use, in symbol order; none without
    // conditions.
    std::vector<symbol_info> Screen(const std::vector<xtasignal_t>& signals, const std::set<symbol_info>& range) const;

private:
    static std::uint64_t KeyOf(std::uint32_t sig_id, std::uint32_t signal, std::uint32_t his_type);

    struct Used {
        StaringFilterCondition condition;
        std::size_t index;
    };
    std::unordered_map<std::uint64_t, Used> m_used;
    // The signal ids of the conditions in use: most of a day's signals are of other ids and are
    // passed over without a look-up.
    std::bitset<65536> m_ids;
    std::vector<StaringFilterCondition> m_neverMatching;
};
