// The day's signals of the monitored group filed by key, in the order read: what the overview
// counts and lists. No filter of the monitor applies.
#pragma once

#include "data/xtasignaldata.h"

#include <cstdint>
#include <map>
#include <vector>

class StaringOverviewCounts {
public:
    // Files every signal under its key afresh.
    void Rebuild(const std::vector<xtasignal_t>& signals);
    int Count(int32_t key) const;
    // Oldest first; empty for a key without signals.
    const std::vector<xtasignal_t>& Signals(int32_t key) const;

private:
    std::map<int32_t, std::vector<xtasignal_t>> m_byKey;
};
