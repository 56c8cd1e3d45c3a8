// The injected faults of the answers: per packet id, a delay or no answer at all. Delayed
// requests wait here, with their bytes, until they are due on the injectable clock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "base/binbuffer.h"
#include "platform/codec/pkt/npktbase.h"

namespace quote_server {

struct held_request {
    int64_t due_ms = 0;
    uint32_t connection = 0;
    qen::net::packetinfo_t info;
    qen::binbuffer body;
};

class fault_plan {
public:
    enum class verdict { answer, hold, drop };

    void delay(uint32_t packet_id, int64_t ms);
    void never(uint32_t packet_id);
    void clear();

    // What to do with a request now; a held request is kept with a copy of its body.
    verdict judge(uint32_t connection, const qen::net::packetinfo_t& info, const qen::binbuffer& body);
    // The held requests due at `now_ms`, in arrival order.
    std::vector<held_request> take_due(int64_t now_ms);
    // Forgets the held requests of a closed connection.
    void forget(uint32_t connection);

private:
    static constexpr int64_t never_ms = -1;
    std::mutex m_mutex;
    std::map<uint32_t, int64_t> m_faults;  // packet id -> delay, or never_ms
    std::vector<held_request> m_held;
};

}  // namespace quote_server
