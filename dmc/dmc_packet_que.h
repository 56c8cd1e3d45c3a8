// The queue of received packets between the transport's threads and the client's processing
// thread. Bounded twice: by count, and by the bytes of the bodies it holds, so that a flood of
// large answers cannot exhaust memory before the count bound is reached.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "base/binbuffer.h"
#include "base/lock.h"
#include "net/comm_service.h"

// One received packet: the connection it came on, its identity and its body (shared, not copied).
struct dmc_packet_t {
    qen::net::conninfo_t conn;
    qen::net::packetinfo_t info;
    qen::binbuffer body;
};

class dmc_packet_que {
public:
    static constexpr uint32_t default_max_count = 1000000;
    static constexpr uint64_t default_max_bytes = uint64_t{256} << 20;

    explicit dmc_packet_que(uint32_t max_count = default_max_count, uint64_t max_bytes = default_max_bytes);
    dmc_packet_que(const dmc_packet_que&) = delete;
    dmc_packet_que& operator=(const dmc_packet_que&) = delete;

    // Refused (false, not queued) when more than the maximum count are waiting already, or when
    // the body would take the queued bytes past the maximum.
    bool push(const dmc_packet_t& packet);
    // Empties out, then moves up to n packets from the front into it in arrival order.
    bool pop(std::vector<dmc_packet_t>& out, int n);
    void clear();
    std::size_t size() const;
    uint64_t bytes() const;

private:
    const uint32_t m_max_count;
    const uint64_t m_max_bytes;
    mutable qen::lock::spin_lock m_lock;
    std::deque<dmc_packet_t> m_packets;
    uint64_t m_bytes = 0;
};
