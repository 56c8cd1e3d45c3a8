/*
 * Keeps received packets in arrival order, with a byte total that changes under the same lock as
 * the queue, so both bounds are checked against a consistent state.
 */
#include "dmc/dmc_packet_que.h"

dmc_packet_que::dmc_packet_que(uint32_t max_count, uint64_t max_bytes)
    : m_max_count(max_count), m_max_bytes(max_bytes)
{
}

bool dmc_packet_que::push(const dmc_packet_t& packet)
{
    const uint64_t size = packet.body.size();
    qen::lock::scoped_lock hold(m_lock);
    if (m_packets.size() > m_max_count || m_bytes + size > m_max_bytes)
        return false;
    m_packets.push_back(packet);
    m_bytes += size;
    return true;
}

bool dmc_packet_que::pop(std::vector<dmc_packet_t>& out, int n)
{
    out.clear();
    qen::lock::scoped_lock hold(m_lock);
    while (!m_packets.empty() && static_cast<int>(out.size()) < n) {
        // Subtracted before the move, which may leave the body in the queue empty.
        m_bytes -= m_packets.front().body.size();
        out.push_back(std::move(m_packets.front()));
        m_packets.pop_front();
    }
    return !out.empty();
}

void dmc_packet_que::clear()
{
    // Declared before the lock guard, so it is destroyed after the lock is released and freeing
    // many packets does not hold up push.
    std::deque<dmc_packet_t> gone;
    qen::lock::scoped_lock hold(m_lock);
    gone.swap(m_packets);
    m_bytes = 0;
}

std::size_t dmc_packet_que::size() const
{
    qen::lock::scoped_lock hold(m_lock);
    return m_packets.size();
}

uint64_t dmc_packet_que::bytes() const
{
    qen::lock::scoped_lock hold(m_lock);
    return m_bytes;
}
