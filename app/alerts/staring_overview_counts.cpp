/*
 * Sorts a list of signals into one vector per key, so that the count of a key and its list come
 * from the same map.
 */
#include "app/alerts/staring_overview_counts.h"

#include "app/alerts/staring_plate_signals.h"

void StaringOverviewCounts::Rebuild(const std::vector<xtasignal_t>& signals)
{
    m_byKey.clear();
    for (const xtasignal_t& signal : signals) m_byKey[StaringSignalKey(signal)].push_back(signal);
}

int StaringOverviewCounts::Count(int32_t key) const { return static_cast<int>(Signals(key).size()); }

const std::vector<xtasignal_t>& StaringOverviewCounts::Signals(int32_t key) const
{
    static const std::vector<xtasignal_t> none;
    // Uses find because operator[] would add an entry for an unknown key.
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? none : found->second;
}
