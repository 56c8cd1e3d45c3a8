#include "dmc/dmc_server_list.h"

#include <algorithm>

bool serves_level(const svr_info_t& server, uint16_t level)
{
    return std::find(server.levels.begin(), server.levels.end(), level) != server.levels.end();
}

void dmc_server_list::fill(std::vector<svr_info_t> entries)
{
    qen::lock::scoped_lock hold(m_lock);
    m_entries = std::move(entries);
    m_pick = -1;
}

bool dmc_server_list::choose(uint16_t level, svr_info_t& out)
{
    qen::lock::scoped_lock hold(m_lock);
    // Choosing again means the previous pick did not serve: it is passed over for the whole scan,
    // and taken again only when no other entry serves the level.
    const int previous = m_pick;
    int candidate = -1;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        if (i == previous || !serves_level(m_entries[i], level))
            continue;
        if (candidate < 0 || m_entries[candidate].load == 0 || m_entries[i].load < m_entries[candidate].load)
            candidate = i;
    }
    if (candidate < 0 && previous >= 0 && previous < static_cast<int>(m_entries.size()) &&
        serves_level(m_entries[previous], level))
        candidate = previous;
    if (candidate < 0)
        return false;
    m_pick = candidate;
    out = m_entries[candidate];
    return true;
}

std::vector<svr_info_t> dmc_server_list::entries() const
{
    qen::lock::scoped_lock hold(m_lock);
    return m_entries;
}

int dmc_server_list::current_pick() const
{
    qen::lock::scoped_lock hold(m_lock);
    return m_pick;
}
