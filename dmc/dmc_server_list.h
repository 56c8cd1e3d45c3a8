// One server list of the net manager (quote, cloud-value or history servers) and the choice of
// a server for a level: the least loaded entry serving the level, never the previous pick when
// another entry serves the level.
#pragma once

#include <cstdint>
#include <vector>

#include "base/lock.h"
#include "platform/codec/pkt/svr_info.h"

class dmc_server_list {
public:
    // Replaces the entries; no pick is current afterwards.
    void fill(std::vector<svr_info_t> entries);
    // The entry for the level, made the current pick; false (pick unchanged) when no entry serves
    // the level. A load of 0 counts as unknown: any later entry of the level is preferred to it.
    bool choose(uint16_t level, svr_info_t& out);

    std::vector<svr_info_t> entries() const;
    int current_pick() const;

private:
    mutable qen::lock::spin_lock m_lock;
    std::vector<svr_info_t> m_entries;
    int m_pick = -1;
};

// Whether the server serves the level.
bool serves_level(const svr_info_t& server, uint16_t level);
