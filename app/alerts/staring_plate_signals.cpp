/*
 * Keeps the signals in a deque whose front is row 0 and separately counts how many of them the
 * list has been told about. Merge changes the deque, and TakeNewRows then turns the growth into a
 * number of rows to add.
 */
#include "app/alerts/staring_plate_signals.h"
#include "app/config/signo_config.h"

#include <set>

int32_t StaringSignalKey(const xtasignal_t& signal)
{
    return SigNoKey(signal.item24, signal.item25);
}

bool IsBottomSignal(const xtasignal_t& signal) { return (signal.item25 & 0x8000) != 0; }

uint8_t StaringSignalGroup(bool market16_exists) { return market16_exists ? 3 : 1; }

void StaringSignals::Merge(const std::vector<xtasignal_t>& signals, bool replace, const Filter& accept)
{
    if (replace) {
        m_held.clear();
        m_shown = 0;
    }
    for (const xtasignal_t& signal : signals)
        if (!accept || accept(signal)) m_held.push_front(signal);
}

int StaringSignals::TakeNewRows()
{
    // With 3 rows shown and 5 signals held this gives 2, and a second call gives 0.
    const int added = Size() - m_shown;
    if (added <= 0) return 0;
    m_shown = Size();
    return added;
}

const xtasignal_t* StaringSignals::Row(int row) const
{
    return row >= 0 && row < Size() ? &m_held[static_cast<size_t>(row)] : nullptr;
}

std::vector<symbol_info> StaringSignals::Symbols() const
{
    std::vector<symbol_info> symbols;
    std::set<symbol_info> seen;
    for (const xtasignal_t& signal : m_held)
        if (seen.insert(signal.symbol).second) symbols.push_back(signal.symbol);
    return symbols;
}
