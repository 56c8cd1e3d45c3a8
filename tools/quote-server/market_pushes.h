// The server's moving market: each registered symbol walks on from its last generated close,
// with volume and amount only rising through the day; analysis snapshots and signals follow
// the walk. The packets are built here; the server feeds them to its module and sends them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "base/symbol_info.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

class server_module;

class market_pushes {
public:
    market_pushes(server_module& module, uint64_t seed, int history_days);

    // False for a symbol the module does not know.
    bool next_snapshot(const symbol_info& symbol, memory_broadcast_pkt2& out);
    bool next_ta_memory(const symbol_info& symbol, ta_memory_broadcast_pkt2& out);
    bool next_signal(const symbol_info& symbol, ta_signal_broadcast_pkt2& out);
    // Every market trading, at the clock's date and time.
    std::vector<market_status_broadcast_pkt2> market_statuses() const;
    std::vector<market_action_broadcast_pkt2> market_actions() const;

private:
    struct walk {
        double prev_close = 0, open = 0, price = 0, high = 0, low = 0, volume = 0, amount = 0;
        uint32_t steps = 0;
    };
    walk& walk_of(const symbol_info& symbol, bool index);

    server_module& m_module;
    const uint64_t m_seed;
    const int m_history_days;
    std::mutex m_mutex;
    seeded_random m_random;
    std::map<symbol_info, walk> m_walks;
};

}  // namespace quote_server
