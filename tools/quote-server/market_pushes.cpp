#include "tools/quote-server/market_pushes.h"
#include "tools/quote-server/signal_catalogue.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "base/clock.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/analysis_states.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

constexpr uint8_t trading = 2;
constexpr uint32_t minute_seconds = 60;
// A push stands for a snapshot of every three seconds: a twentieth of a minute's trading.
constexpr double push_minutes = 1.0 / 20;
// How far a trade lands from the course, in ticks either way.
constexpr double trade_ticks = 2.5;

qen::xtime time_of_seconds(uint32_t seconds)
{
    return qen::xtime(static_cast<uint8_t>(seconds / 3600), static_cast<uint8_t>(seconds / 60 % 60),
                      static_cast<uint8_t>(seconds % 60));
}

bool in_auction(const q_symbol& symbol, const qen::xtime& time)
{
    if (symbol.get_auction() == 0)
        return false;
    const auction_time_t& w = symbol.get_market()->get_auction_time();
    auto inside = [&](const qen::xtime& begin, const qen::xtime& end) {
        return !begin.isempty() && begin <= time && time <= end;
    };
    return inside(w.preopen_begin, w.preopen_end) || inside(w.preclose_begin, w.preclose_end);
}

// The fields of the snapshot list among the items: a push carries only what its step
// changed, so that the merge derives the rest (the volume of the last trade among them).
dm_rec_info carried(const dm_rec_info& listed, std::initializer_list<uint16_t> items)
{
    dm_rec_info fields;
    for (const uint16_t item : items)
        if (listed.get_fieldinfo_by_item(item) && !fields.get_fieldinfo_by_item(item))
            fields.append(item);
    return fields;
}

// The times of the session up to `now`: each minute of the auction windows, and the middle
// of each trading minute.
std::vector<qen::xtime> session_times(const q_symbol& symbol, const qen::xtime& now)
{
    std::vector<qen::xtime> times;
    auto add = [&](const qen::xtime& t) {
        if (t.isvalid() && t <= now)
            times.push_back(t);
    };
    if (symbol.get_auction() != 0) {
        const auction_time_t& w = symbol.get_market()->get_auction_time();
        for (const auto& [begin, end] : {std::pair{w.preopen_begin, w.preopen_end}, {w.preclose_begin, w.preclose_end}})
            if (!begin.isempty())
                for (uint32_t s = begin.seconds(); s <= end.seconds(); s += minute_seconds)
                    add(time_of_seconds(s));
    }
    for (int p = 0; p < symbol.get_total_min_count(); ++p)
        add(time_of_seconds(symbol.get_min_trade_time_by_pos(p).seconds() + minute_seconds / 2));
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

bool holds_intraday_data(q_symbol& symbol)
{
    const qen::xdate today = symbol.get_trade_date();
    int ticks = 0, minutes = 0, auction = 0;
    symbol.get_tick_count(ticks);
    symbol.get_min_count(minutes, today);
    symbol.get_auc_count(auction, today);
    return ticks > 0 || minutes > 0 || auction > 0;
}

}  // namespace

market_pushes::market_pushes(server_module& module, const market_model& model, uint64_t seed)
    : m_module(module), m_model(model), m_seed(seed), m_random(seed, "pushes")
{
}

market_pushes::walk& market_pushes::walk_of(const symbol_info& symbol, q_symbol& found)
{
    auto it = m_walks.find(symbol);
    if (it == m_walks.end()) {
        walk w;
        const auto& bars = m_model.day_bars(symbol);
        const bar_values last = bars.empty() ? bar_values{} : bars.back();
        const int minutes = found.get_total_min_count();
        w.prev_close = last.close;
        w.prev_settlement = day_settlement(last);
        w.tick = m_model.tick(symbol);
        w.band = day_band(w.prev_close, m_model.limit(symbol), w.tick);
        w.minute_volume = last.volume / std::max(minutes, 1);
        w.course = m_model.course(symbol, local_date(), minutes);
        w.open = w.price = w.high = w.low = w.band.clamp(on_tick(w.course->open, w.tick));
        it = m_walks.emplace(symbol, w).first;
        replay_session(symbol, found, it->second);
    }
    return it->second;
}

void market_pushes::replay_session(const symbol_info& symbol, q_symbol& found, walk& w)
{
    if (!sessions_within_a_day(symbol.market) || !found.get_active_memory_rec_info() || holds_intraday_data(found))
        return;
    // The same seed, symbol and day give the same session; each step a minute's trading.
    seeded_random random(m_seed, "session " + std::to_string(symbol.market) + symbol.code + local_date().tostr());
    for (const qen::xtime& time : session_times(found, local_time())) {
        memory_broadcast_pkt2 snapshot;
        step(symbol, found, w, time, 1, random, snapshot);
        m_module.recv_new_active_memory(snapshot);
    }
}

void market_pushes::step(const symbol_info& symbol, const q_symbol& found, walk& w, const qen::xtime& time,
                         double minutes, seeded_random& random, memory_broadcast_pkt2& out)
{
    const dm_rec_info& listed = *found.get_active_memory_rec_info();
    out = memory_broadcast_pkt2();
    out.sym = symbol;
    if (in_auction(found, time)) {
        // The indicative price stays a few ticks from the open; the matched volume grows and
        // one side keeps an unmatched rest.
        const double price = w.band.clamp(on_tick(w.open + w.tick * random.between(-3, 3), w.tick));
        const double rest = std::floor(random.between(0, 3000));
        const bool bids_left = random.below(2) == 0;
        w.auction_volume += std::floor(random.between(100, 5000));
        out.rs = blank_records(carried(listed, {101, 102, 111, 112, 131, 132, 133, 134}), 1);
        put_time(out.rs, 0, 101, time);
        put_date(out.rs, 0, 102, local_date());
        put_number(out.rs, 0, 111, price);
        put_number(out.rs, 0, 112, price);
        put_number(out.rs, 0, 131, w.auction_volume);
        put_number(out.rs, 0, 132, w.auction_volume);
        put_number(out.rs, 0, 133, bids_left ? rest : 0);
        put_number(out.rs, 0, 134, bids_left ? 0 : rest);
        return;
    }
    // A trade a few ticks from where the day's course stands at this time, within the limits.
    const int position = found.get_min_pos_by_trade_time(time);
    const double minute_start = position < 0 ? 0 : found.get_min_trade_time_by_pos(position).seconds();
    const double into_minute = position < 0 ? 0 : (time.seconds() - minute_start) / minute_seconds;
    const double before = w.price;
    w.price = w.band.clamp(
        on_tick(w.course->at(position, into_minute) + w.tick * random.between(-trade_ticks, trade_ticks), w.tick));
    w.high = std::max(w.high, w.price);
    w.low = std::min(w.low, w.price);
    const double traded = whole_lots(w.minute_volume * minutes * random.between(0.5, 1.5));
    w.volume += traded;
    w.amount += traded * w.price;
    ++w.steps;

    const uint16_t price_item = found.get_price_itemno();
    out.rs = blank_records(carried(listed, {101, 102, price_item, 104, 106, 320, 107, 108, 211, 214, 221, 340}), 1);
    put_time(out.rs, 0, 101, time);
    put_date(out.rs, 0, 102, local_date());
    put_number(out.rs, 0, price_item, w.price);
    put_number(out.rs, 0, 104, w.open);
    put_number(out.rs, 0, 106, w.prev_close);
    put_number(out.rs, 0, 320, w.prev_settlement);
    put_number(out.rs, 0, 107, w.high);
    put_number(out.rs, 0, 108, w.low);
    put_number(out.rs, 0, 211, w.volume);
    put_number(out.rs, 0, 214, w.amount);
    // The volume base is the day before's volume (the volume ratio compares today's pace with
    // it); the reference price is the price before this trade (the rise speed is the change
    // since then).
    put_number(out.rs, 0, 221, w.minute_volume * found.get_total_min_count());
    put_number(out.rs, 0, 340, before);
}

void market_pushes::catch_up(const symbol_info& symbol)
{
    if (const auto found = m_module.find_symbol(symbol)) {
        std::lock_guard guard(m_mutex);
        walk_of(symbol, *found);
    }
}

day_move market_pushes::today_move(const symbol_info& symbol)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found)
        return {};
    std::lock_guard guard(m_mutex);
    const walk& w = walk_of(symbol, *found);
    return move_of(w.prev_close, w.price, w.band);
}

bool market_pushes::next_snapshot(const symbol_info& symbol, memory_broadcast_pkt2& out)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found || !found->get_active_memory_rec_info())
        return false;
    std::lock_guard guard(m_mutex);
    step(symbol, *found, walk_of(symbol, *found), local_time(), push_minutes, m_random, out);
    return true;
}

std::vector<ta_memory_broadcast_pkt2> market_pushes::ta_memory_of(const symbol_info& symbol, ta_memory_mark mark)
{
    std::vector<ta_memory_broadcast_pkt2> out;
    const auto found = m_module.find_symbol(symbol);
    const auto fields = found ? found->get_ta_memory_rec_info() : nullptr;
    if (!fields)
        return out;
    const qen::xdate today = local_date();
    std::lock_guard guard(m_mutex);
    auto& marks = mark == ta_memory_mark::stored ? m_ta_stored : m_ta_pushed;
    for (const uint16_t period : analysis_periods()) {
        qen::xdate& last = marks[{symbol, period}];
        if (last == today)
            continue;
        last = today;
        ta_memory_broadcast_pkt2 pkt;
        pkt.sym = symbol;
        pkt.type = period;
        pkt.rs = analysis_record(m_seed, symbol, period, today, *fields);
        out.push_back(std::move(pkt));
    }
    return out;
}

bool market_pushes::next_signal(const symbol_info& symbol, ta_signal_broadcast_pkt2& out)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found)
        return false;
    std::lock_guard guard(m_mutex);
    const walk& w = walk_of(symbol, *found);
    // The walk's steps turn the catalogue's rotation; a falling walk gives the bottom twin.
    signal_choice choice = nth_signal_choice(w.steps);
    const bool bottom = w.price < w.open;
    choice.signal = static_cast<uint16_t>(bottom ? choice.signal | 0x8000 : choice.signal & 0x7FFF);
    out = signal_packet(symbol, local_date(), local_time(), choice, w.price);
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
