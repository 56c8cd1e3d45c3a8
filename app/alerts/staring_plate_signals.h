// The signals the monitor holds, newest first, and how many rows its list has been told
// about. A merge puts accepted signals at the front; the list grows in one step per refresh.
#pragma once

#include "data/xtasignaldata.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The key a signal is filed and counted under: indicator x 100000 + signal, both unsigned
// 16-bit, so a bottom signal such as 0x8001 counts as 32769.
int32_t StaringSignalKey(const xtasignal_t& signal);
// Bit 15 of the signal marks a bottom or buy signal.
bool IsBottomSignal(const xtasignal_t& signal);
// The market group of the monitored signals: 3 when market 16 exists, else 1.
uint8_t StaringSignalGroup(bool market16_exists);

class StaringSignals {
public:
    using Filter = std::function<bool(const xtasignal_t&)>;

    // With replace the held signals and the shown count are emptied first (also for no
    // signals). Each accepted signal goes to the front, so a list given oldest first ends with
    // its newest in row 0.
    void Merge(const std::vector<xtasignal_t>& signals, bool replace, const Filter& accept);
    // The rows the list must add to show every held signal (0 when none), after which they
    // count as shown.
    int TakeNewRows();

    int Size() const { return static_cast<int>(m_held.size()); }
    int ShownCount() const { return m_shown; }
    // Null past the held signals.
    const xtasignal_t* Row(int row) const;
    // The symbols of the held signals, each once, in the order of first occurrence from row 0.
    std::vector<symbol_info> Symbols() const;

private:
    std::deque<xtasignal_t> m_held;
    int m_shown = 0;
};
