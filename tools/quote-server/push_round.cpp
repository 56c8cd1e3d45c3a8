// One push round: the trades the clock reached of every registered symbol to the quote
// connections that registered it, after the server's own stores took them in, and every few
// rounds its analysis snapshots that changed; to every logged-in quote connection every few
// rounds the market and section statuses and a signal. Market actions go out only when a test
// asks for one.
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/market_sessions.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {
constexpr uint64_t status_every = 10;
constexpr uint64_t analysis_every = 5;
constexpr uint64_t signal_every = 20;
}  // namespace

market_status_broadcast_pkt2 for_own_stores(market_status_broadcast_pkt2 status)
{
    // The server's stores take every trade it makes, in whatever phase its clients are told of.
    status.status = static_cast<uint8_t>(market_phase::trading);
    return status;
}

void quote_server::impl::push_round(bool ahead)
{
    std::lock_guard guard(order_mutex);
    const uint64_t round = rounds++;
    const auto subscribers = sessions.subscribers();
    std::set<symbol_info> followed;
    for (const auto& [symbol, connections] : subscribers)
        followed.insert(symbol);
    pushes->follow(std::move(followed));
    for (const auto& [symbol, connections] : subscribers) {
        for (auto& snapshot : pushes->due_snapshots(symbol, ahead)) {
            module.recv_new_active_memory(snapshot);
            for (const uint32_t c : connections)
                send(c, snapshot, 0);
        }
        if (round % analysis_every == 0) {
            store_ta_memory(symbol);
            for (auto& analysis : pushes->ta_memory_of(symbol, market_pushes::ta_memory_mark::pushed))
                for (const uint32_t c : connections)
                    send(c, analysis, 0);
        }
    }
    // Market-wide pushes go to every logged-in quote connection.
    const std::vector<uint32_t> listeners = sessions.logged_in(static_cast<uint8_t>(role::quote));
    auto to_all = [&](auto& packet) {
        for (const uint32_t c : listeners)
            send(c, packet, 0);
    };
    if (round % status_every == 0) {
        for (auto& status : pushes->market_statuses()) {
            module.recv_new_market_status(for_own_stores(status));
            to_all(status);
        }
        for (auto& status : pushes->section_statuses())
            to_all(status);
    }
    if (round % signal_every == 0 && !subscribers.empty()) {
        ta_signal_broadcast_pkt2 signal;
        if (pushes->next_signal(subscribers.begin()->first, signal)) {
            module.recv_new_ta_signal(signal);
            to_all(signal);
        }
    }
}

void quote_server::impl::store_ta_memory(const symbol_info& symbol)
{
    for (const auto& analysis : pushes->ta_memory_of(symbol, market_pushes::ta_memory_mark::stored))
        module.recv_new_ta_memory(analysis);
}

bool quote_server::impl::push_market_action(uint8_t market, uint8_t action)
{
    std::lock_guard guard(order_mutex);
    for (auto& pkt : pushes->market_actions()) {
        if (pkt.market != market)
            continue;
        pkt.action = action;
        for (const uint32_t c : sessions.logged_in(static_cast<uint8_t>(role::quote)))
            send(c, pkt, 0);
        return true;
    }
    return false;
}

}  // namespace quote_server
