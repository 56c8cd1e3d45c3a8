/*
 * Decides for each request whether it is answered at once, held or dropped, by rules keyed on
 * packet id. Held requests queue with a due time until take_due hands them over or forget discards
 * a closed connection's. One mutex guards rules and queue, and each method holds it throughout.
 */
#include "tools/quote-server/fault_plan.h"

#include <algorithm>

#include "base/clock.h"

namespace quote_server {

void fault_plan::delay(uint32_t packet_id, int64_t ms)
{
    std::lock_guard guard(m_mutex);
    // Raising a negative delay to 0 keeps it apart from never_ms: delay(id, -1) holds the request
    // until the next take_due instead of dropping it.
    m_faults[packet_id] = std::max<int64_t>(ms, 0);
}

void fault_plan::never(uint32_t packet_id)
{
    std::lock_guard guard(m_mutex);
    m_faults[packet_id] = never_ms;
}

void fault_plan::clear()
{
    std::lock_guard guard(m_mutex);
    // Requests already held stay queued and still come due.
    m_faults.clear();
}

fault_plan::verdict fault_plan::judge(uint32_t connection, const qen::net::packetinfo_t& info,
                                      const qen::binbuffer& body)
{
    std::lock_guard guard(m_mutex);
    const auto it = m_faults.find(info.id);
    if (it == m_faults.end())
        return verdict::answer;
    if (it->second == never_ms)
        return verdict::drop;
    // The body is copied: the transport's buffer is only valid during its call.
    qen::binbuffer copy(body.size());
    if (body.size())
        std::copy(body.data(), body.data() + body.size(), copy.data());
    m_held.push_back({qen::clock::mono_ms() + it->second, connection, info, copy});
    return verdict::hold;
}

std::vector<held_request> fault_plan::take_due(int64_t now_ms)
{
    std::lock_guard guard(m_mutex);
    std::vector<held_request> due;
    // The stable partition keeps arrival order on both sides of the split.
    const auto split = std::stable_partition(m_held.begin(), m_held.end(),
                                             [&](const held_request& r) { return r.due_ms > now_ms; });
    due.assign(split, m_held.end());
    m_held.erase(split, m_held.end());
    return due;
}

void fault_plan::forget(uint32_t connection)
{
    std::lock_guard guard(m_mutex);
    std::erase_if(m_held, [&](const held_request& r) { return r.connection == connection; });
}

}  // namespace quote_server
