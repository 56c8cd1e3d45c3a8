#include "tools/quote-server/market_pushes.h"

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

constexpr uint8_t trading = 2;
constexpr uint16_t day_ta_type = 101;

}  // namespace

market_pushes::market_pushes(server_module& module, uint64_t seed, int history_days)
    : m_module(module), m_seed(seed), m_history_days(history_days), m_random(seed, "pushes")
{
}

market_pushes::walk& market_pushes::walk_of(const symbol_info& symbol, bool index)
{
    auto it = m_walks.find(symbol);
    if (it == m_walks.end()) {
        walk w;
        const auto bars = day_walk(m_seed, symbol, static_cast<size_t>(std::max(m_history_days, 1)), index);
        w.prev_close = bars.back().close;
        w.open = w.price = w.high = w.low = w.prev_close * m_random.between(0.99, 1.01);
        it = m_walks.emplace(symbol, w).first;
    }
    return it->second;
}

bool market_pushes::next_snapshot(const symbol_info& symbol, memory_broadcast_pkt2& out)
{
    const auto found = m_module.find_symbol(symbol);
    const auto fields = found ? found->get_active_memory_rec_info() : nullptr;
    if (!fields)
        return false;
    std::lock_guard guard(m_mutex);
    walk& w = walk_of(symbol, found->is_index());
    // A step of at most half a percent, kept within ten percent of the previous close.
    w.price = std::clamp(w.price * m_random.between(0.995, 1.005), w.prev_close * 0.9, w.prev_close * 1.1);
    w.high = std::max(w.high, w.price);
    w.low = std::min(w.low, w.price);
    const double traded = std::floor(m_random.between(100, 10000));
    w.volume += traded;
    w.amount += traded * w.price;
    ++w.steps;

    out = memory_broadcast_pkt2();
    out.sym = symbol;
    out.rs = blank_records(*fields, 1);
    put_time(out.rs, 0, 101, local_time());
    put_date(out.rs, 0, 102, local_date());
    put_number(out.rs, 0, found->get_price_itemno(), w.price);
    put_number(out.rs, 0, 104, w.open);
    put_number(out.rs, 0, 106, w.prev_close);
    put_number(out.rs, 0, 320, w.prev_close);
    put_number(out.rs, 0, 107, w.high);
    put_number(out.rs, 0, 108, w.low);
    put_number(out.rs, 0, 211, w.volume);
    put_number(out.rs, 0, 214, w.amount);
    return true;
}

bool market_pushes::next_ta_memory(const symbol_info& symbol, ta_memory_broadcast_pkt2& out)
{
    const auto found = m_module.find_symbol(symbol);
    const auto fields = found ? found->get_ta_memory_rec_info() : nullptr;
    if (!fields)
        return false;
    std::lock_guard guard(m_mutex);
    const walk& w = walk_of(symbol, found->is_index());
    out = ta_memory_broadcast_pkt2();
    out.sym = symbol;
    out.type = day_ta_type;
    out.rs = blank_records(*fields, 1);
    put_time(out.rs, 0, 101, local_time());
    put_date(out.rs, 0, 102, local_date());
    // Analysis values that follow the walk: its change in hundredths of a percent, and
    // scores from it.
    const double change = w.prev_close > 0 ? (w.price - w.prev_close) / w.prev_close * 10000 : 0;
    for (int i = 0; i < fields->fieldinfo_count(); ++i) {
        const uint16_t item = fields->get_fieldinfo()[i].itemno;
        if (item >= 6000)
            put_number(out.rs, 0, item, std::round(change) + (item - 6000) * 10);
    }
    put_number(out.rs, 0, 23, std::round(change));
    return true;
}

bool market_pushes::next_signal(const symbol_info& symbol, ta_signal_broadcast_pkt2& out)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found)
        return false;
    std::lock_guard guard(m_mutex);
    const walk& w = walk_of(symbol, found->is_index());
    dm_rec_info fields;
    fields.append({1, 2, 101, 23, 24, 103, 25});
    out = ta_signal_broadcast_pkt2();
    out.sym = symbol;
    out.date = local_date();
    out.time = local_time();
    out.rs = blank_records(fields, 1);
    put_number(out.rs, 0, 1, symbol.market);
    put_text(out.rs, 0, 2, symbol.code);
    put_time(out.rs, 0, 101, out.time);
    put_number(out.rs, 0, 23, 1);
    put_number(out.rs, 0, 24, w.price >= w.open ? 1 : 2);  // rising or falling
    put_number(out.rs, 0, 103, w.price);
    put_number(out.rs, 0, 25, w.steps % 8);
    return true;
}

std::vector<market_status_broadcast_pkt2> market_pushes::market_statuses() const
{
    std::vector<uint8_t> markets;
    m_module.get_all_markets(markets);
    std::vector<market_status_broadcast_pkt2> out;
    for (const uint8_t market : markets) {
        market_status_broadcast_pkt2 pkt;
        pkt.market = market;
        pkt.date = local_date();
        pkt.time = local_time();
        pkt.status = trading;
        out.push_back(pkt);
    }
    return out;
}

std::vector<market_action_broadcast_pkt2> market_pushes::market_actions() const
{
    std::vector<market_action_broadcast_pkt2> out;
    for (const auto& status : market_statuses()) {
        market_action_broadcast_pkt2 pkt;
        pkt.market = status.market;
        pkt.date = status.date;
        pkt.time = status.time;
        pkt.action = 1;
        out.push_back(pkt);
    }
    return out;
}

}  // namespace quote_server
