#include "tools/quote-server/market_pushes.h"
#include "tools/quote-server/signal_catalogue.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/clock.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_series_util.h"
#include "quote/series/q_trade_nature.h"
#include "tools/quote-server/analysis_states.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/futures/futures_markets.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

// The fields of the snapshot list among the items: a push carries only what its step
// changed, so that the merge derives the rest (the volume of the last trade among them).
dm_rec_info carried(const dm_rec_info& listed, const std::vector<uint16_t>& items)
{
    dm_rec_info fields;
    for (const uint16_t item : items)
        if (listed.get_fieldinfo_by_item(item) && !fields.get_fieldinfo_by_item(item))
            fields.append(item);
    return fields;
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

// The stores are fed the day's trades where a client reads its ticks and minutes: the stock
// markets' days, the futures exchanges', whose day opens with the night session of the evening
// before, and the overseas market's, round the clock.
bool trades_into_stores(uint8_t market)
{
    static const std::vector<uint8_t> futures = futures_market_ids();
    return sessions_within_a_day(market) || market == q_overseas_market ||
           std::find(futures.begin(), futures.end(), market) != futures.end();
}

}  // namespace

market_pushes::market_pushes(server_module& module, const market_model& model, uint64_t seed)
    : m_module(module), m_model(model), m_seed(seed), m_days(module, model, seed)
{
}

market_pushes::walk market_pushes::make_walk(const symbol_info& symbol, q_symbol& found)
{
    walk w;
    w.day = m_days.day_of(symbol, found);
    const symbol_day& day = *w.day;
    w.prev_close = day.prev_close;
    w.prev_settlement = day.prev_settlement;
    w.tick = day.tick;
    w.band = day.band;
    w.course = day.course;
    w.open = w.price = w.high = w.low = day.open;
    w.index = day.index;
    w.trades = day.trades;
    w.hours = day.hours;
    // The day's beats: each step of the auctions, and each trade of continuous trading.
    for (const qen::xtime& t : day.auction_times)
        w.beats.push_back({t, 0, -1, -1});
    // A plain symbol's trades say when it trades; an index steps with its members' trades.
    if (w.trades) {
        for (int minute = 0; minute < w.trades->minute_count(); ++minute) {
            const auto trades = w.trades->of_minute(minute);
            for (size_t slot = 0; slot < trades.size(); ++slot)
                w.beats.push_back({trades[slot].time, 0, minute, static_cast<int>(slot)});
        }
    } else {
        for (const index_step& s : day.steps)
            w.beats.push_back({s.time, 0, s.minute, s.slot});
    }
    for (beat& b : w.beats)
        b.order = day_seconds(w.hours, b.time);
    std::stable_sort(w.beats.begin(), w.beats.end(), [](const beat& x, const beat& y) { return x.order < y.order; });
    return w;
}

market_pushes::walk& market_pushes::walk_of(const symbol_info& symbol, q_symbol& found, need wanted)
{
    auto it = m_walks.find(symbol);
    // A market whose day turned while the server ran (a futures exchange at its night
    // session's opening) walks its new day from the start.
    if (it != m_walks.end() && it->second.day->date != trading_clock_of(it->second.hours).day) {
        m_walks.erase(it);
        it = m_walks.end();
    }
    const bool fresh = it == m_walks.end();
    if (fresh)
        it = m_walks.emplace(symbol, make_walk(symbol, found)).first;
    walk& w = it->second;
    const bool feedable = trades_into_stores(symbol.market) && found.get_active_memory_rec_info() &&
                          (w.stores_fed || !holds_intraday_data(found));
    const bool feed = feedable && (wanted != need::state || w.stores_fed);
    // Stores asked for a day whose walk went on without them take the day from its open.
    if (feed && !w.stores_fed && w.next > 0)
        w = make_walk(symbol, found);
    // A push sends every step that is due once the stores hold the day. A symbol the pushes
    // follow has the day its subscribers were sent: one asked for between two rounds answers as
    // of the last, and leaves the steps the clock reached since to the next round. Taken here,
    // they would go to the stores and never to the subscribers, whose day volume would stop where
    // their last push left it.
    const bool stores_settled = !fresh && (w.stores_fed || !feed);
    if (stores_settled && (wanted == need::push || m_followed.contains(symbol)))
        return w;
    const size_t due = beats_due(w);
    replay_session(symbol, found, w, feed, wanted == need::stores ? due : std::max<size_t>(due, 1) - 1);
    w.stores_fed = w.stores_fed || feed;
    return w;
}

size_t market_pushes::beats_due(const walk& w) const
{
    const trading_clock_reading clock = trading_clock_of(w.hours);
    if (!clock.live)
        return w.beats.size();
    // A morning day starts at its pre-open: the hours before it belong to no session yet.
    const bool evening_start = w.hours.day_start.seconds() >= 12 * 3600;
    if (!evening_start && clock.time < w.hours.day_start)
        return 0;
    const uint32_t now = day_seconds(w.hours, clock.time);
    return static_cast<size_t>(
        std::upper_bound(w.beats.begin(), w.beats.end(), now, [](uint32_t t, const beat& b) { return t < b.order; }) -
        w.beats.begin());
}

void market_pushes::replay_session(const symbol_info& symbol, q_symbol& found, walk& w, bool feed, size_t due)
{
    // Each trade's merge would cost the module a tick, a minute and a bar update: the stores
    // take the first, the highest, the lowest and the last trade of each minute, enough for its
    // minute and its bar, and the ticks come whole at the end.
    std::vector<trade> ticks;
    int minute = -2;
    size_t high = 0, low = 0;
    for (; w.next < due; ++w.next) {
        const beat& b = w.beats[w.next];
        const bool last_of_minute = w.next + 1 == due || w.beats[w.next + 1].minute != b.minute;
        bool fed = b.slot < 0 || last_of_minute;
        if (b.slot >= 0 && !w.index) {
            const auto& trades = trades_in_minute(w, b.minute);
            if (b.minute != minute) {
                minute = b.minute;
                const auto by_price = [](const trade& x, const trade& y) { return x.price < y.price; };
                high = static_cast<size_t>(std::max_element(trades.begin(), trades.end(), by_price) - trades.begin());
                low = static_cast<size_t>(std::min_element(trades.begin(), trades.end(), by_price) - trades.begin());
            }
            const size_t slot = static_cast<size_t>(b.slot);
            fed = fed || slot == 0 || slot == high || slot == low;
            ticks.push_back(trades[slot]);
        }
        memory_broadcast_pkt2 snapshot;
        step(symbol, found, w, b, fed && feed ? &snapshot : nullptr);
        if (fed && feed)
            m_module.recv_new_active_memory(snapshot);
    }
    if (!feed || w.index || ticks.empty())
        return;
    const auto fields = found.get_tick_rec_info();
    if (!fields)
        return;
    // Every trade of the day so far, with the day's volume and amount after each.
    ticks.clear();
    std::vector<trade> minute_trades;
    int held_minute = -1;
    for (size_t i = 0; i < w.next; ++i) {
        const beat& b = w.beats[i];
        if (b.slot < 0)
            continue;
        if (b.minute != held_minute) {
            minute_trades = w.trades->of_minute(b.minute);
            held_minute = b.minute;
        }
        ticks.push_back(minute_trades[static_cast<size_t>(b.slot)]);
    }
    tick_response_pkt2 whole;
    whole.mode = 2;  // the day's ticks replace those the merges made
    // The day of the symbol's tick store: the overseas market's runs a day ahead of the walk's
    // once its day has opened.
    whole.date = q_intraday_day(found);
    whole.head = blank_records(*fields, static_cast<uint32_t>(ticks.size()));
    const uint16_t price_item = found.get_price_itemno();
    double volume = 0, amount = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const int row = static_cast<int>(i);
        if (w.day->futures) {
            // What the trade opened and closed: the change of open interest it made.
            const double change = w.day->interest.after(volume + ticks[i].volume) - w.day->interest.after(volume);
            put_number(whole.head, row, 336, change);
            put_number(whole.head, row, 337, q_trade_nature(ticks[i].buy ? 2 : 1, change, ticks[i].volume));
        }
        volume += ticks[i].volume;
        amount += ticks[i].volume * ticks[i].price;
        put_time(whole.head, row, 101, ticks[i].time);
        put_number(whole.head, row, price_item, ticks[i].price);
        put_number(whole.head, row, 211, volume);
        put_number(whole.head, row, 214, amount);
        put_number(whole.head, row, 213, ticks[i].volume);
        put_number(whole.head, row, 198, ticks[i].buy ? 2 : 1);
    }
    whole.first_time = ticks.front().time;
    whole.last_time = ticks.back().time;
    whole.count = static_cast<uint32_t>(ticks.size());
    found.recv_tick_recovery(whole);
}

const std::vector<trade>& market_pushes::trades_in_minute(walk& w, int minute)
{
    if (w.cached_minute != minute) {
        w.minute_trades = w.cached_minute + 1 == minute ? std::move(w.next_minute_trades) : w.trades->of_minute(minute);
        w.next_minute_trades = w.trades->of_minute(minute + 1);
        w.cached_minute = minute;
    }
    return w.minute_trades;
}

std::optional<trade> market_pushes::trade_after(walk& w, int minute, int slot)
{
    const auto& now = trades_in_minute(w, minute);
    if (static_cast<size_t>(slot + 1) < now.size())
        return now[static_cast<size_t>(slot) + 1];
    if (!w.next_minute_trades.empty())
        return w.next_minute_trades.front();
    // The minutes of the closing auction trade nothing: the next trade is after them.
    for (int m = minute + 2; m < w.trades->minute_count(); ++m)
        if (const auto later = w.trades->of_minute(m); !later.empty())
            return later.front();
    return std::nullopt;
}

void market_pushes::step(const symbol_info& symbol, const q_symbol& found, walk& w, const beat& b,
                         memory_broadcast_pkt2* snapshot)
{
    if (b.slot < 0) {
        const auction_step moved = auction_at(m_seed, *w.day, b.time);
        w.auction_volume += moved.added;
        if (!snapshot)
            return;
        present_state state;
        state.time = b.time;
        state.bid = state.ask = moved.price;
        state.auction_volume = w.auction_volume;
        state.bids_rest = moved.bids_left ? moved.rest : 0;
        state.asks_rest = moved.bids_left ? 0 : moved.rest;
        memory_broadcast_pkt2& out = *snapshot;
        out = memory_broadcast_pkt2();
        out.sym = symbol;
        out.rs = blank_records(carried(*found.get_active_memory_rec_info(), auction_items()), 1);
        put_auction(out.rs, 0, w.day->date, state);
        return;
    }
    std::optional<book_quotes> book;
    if (w.index) {
        // The members' volume and amount so far, summed only where a snapshot shows them (an
        // index of thousands of members would sum them at every step of a replay); the value
        // on the members' course.
        if (snapshot) {
            const members_so_far sum = members_through(*w.day, b.minute, b.time.seconds());
            w.volume = sum.volume;
            w.amount = sum.amount;
            w.breadth = sum;
        }
        w.price = on_tick(w.course->at(b.minute, static_cast<double>(b.slot + 1) / day_trades::per_minute), w.tick);
    } else {
        const trade t = trades_in_minute(w, b.minute)[static_cast<size_t>(b.slot)];
        w.price = t.price;
        w.volume += t.volume;
        w.amount += t.volume * t.price;
        // The quotes the next trade meets: a buy takes the ask, a sell hits the bid. A trade
        // is told a buy or a sell against the quotes that stood before it.
        book = book_after(m_seed, t, trade_after(w, b.minute, b.slot), w.day->minutes.back().continuous,
                          w.trades->terms());
    }
    w.high = std::max(w.high, w.price);
    w.low = std::min(w.low, w.price);
    ++w.steps;
    if (!snapshot)
        return;
    present_state state;
    state.traded = true;
    state.time = b.time;
    state.prev_close = w.prev_close;
    state.prev_settlement = w.prev_settlement;
    state.open = w.open;
    state.price = w.price;
    state.high = w.high;
    state.low = w.low;
    state.volume = w.volume;
    state.amount = w.amount;
    state.before = reference_price(*w.day, b.minute, b.slot, b.time.seconds());
    set_book(state, book);
    state.volume_base = w.day->prev_volume;
    settle(*w.day, state);
    if (w.index)
        set_breadth(state, w.breadth);
    memory_broadcast_pkt2& out = *snapshot;
    const uint16_t price_item = found.get_price_itemno();
    const auto items = present_items(price_item, book.has_value(), w.index);
    out = memory_broadcast_pkt2();
    out.sym = symbol;
    out.rs = blank_records(carried(*found.get_active_memory_rec_info(), items), 1);
    put_present(out.rs, 0, price_item, w.day->date, state);
}

void market_pushes::catch_up(const symbol_info& symbol)
{
    if (const auto found = m_module.find_symbol(symbol)) {
        std::lock_guard guard(m_mutex);
        walk_of(symbol, *found, need::stores);
    }
}

day_move market_pushes::today_move(const symbol_info& symbol)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found)
        return {};
    const present_state now = m_days.at_clock(symbol, *found);
    return move_of(now.prev_close, now.price, now.band);
}

std::optional<present_state> market_pushes::present(const symbol_info& symbol)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found)
        return std::nullopt;
    {
        std::lock_guard guard(m_mutex);
        if (const auto it = m_walks.find(symbol); it != m_walks.end() && it->second.stores_fed) {
            walk_of(symbol, *found, need::stores);
            return std::nullopt;
        }
    }
    return m_days.at_clock(symbol, *found);
}

std::vector<memory_broadcast_pkt2> market_pushes::due_snapshots(const symbol_info& symbol, bool ahead)
{
    std::vector<memory_broadcast_pkt2> out;
    const auto found = m_module.find_symbol(symbol);
    if (!found || !found->get_active_memory_rec_info())
        return out;
    std::lock_guard guard(m_mutex);
    walk& w = walk_of(symbol, *found, need::push);
    size_t due = beats_due(w);
    if (ahead && due <= w.next && w.next < w.beats.size())
        due = w.next + 1;
    for (; w.next < due; ++w.next) {
        out.emplace_back();
        step(symbol, *found, w, w.beats[w.next], &out.back());
    }
    return out;
}

void market_pushes::follow(std::set<symbol_info> symbols)
{
    std::lock_guard guard(m_mutex);
    m_followed = std::move(symbols);
}

std::vector<ta_memory_broadcast_pkt2> market_pushes::ta_memory_of(const symbol_info& symbol, ta_memory_mark mark)
{
    std::vector<ta_memory_broadcast_pkt2> out;
    const auto found = m_module.find_symbol(symbol);
    const auto fields = found ? found->get_ta_memory_rec_info() : nullptr;
    if (!fields)
        return out;
    const qen::xdate today = trading_clock_of(*found->get_market()).day;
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
    const walk& w = walk_of(symbol, *found, need::state);
    // The walk's steps turn the catalogue's rotation; a falling walk gives the bottom twin.
    signal_choice choice = nth_signal_choice(w.steps);
    const bool bottom = w.price < w.open;
    choice.signal = static_cast<uint16_t>(bottom ? choice.signal | 0x8000 : choice.signal & 0x7FFF);
    out = signal_packet(symbol, w.day->date, trading_clock_of(w.hours).time, choice, w.price);
    return true;
}

std::vector<market_status_broadcast_pkt2> market_pushes::market_statuses() const
{
    std::vector<uint8_t> markets;
    m_module.get_all_markets(markets);
    std::vector<market_status_broadcast_pkt2> out;
    for (const uint8_t market : markets) {
        const auto found = m_module.find_market(market);
        if (!found)
            continue;
        const trading_clock_reading clock = trading_clock_of(*found);
        market_status_broadcast_pkt2 pkt;
        pkt.market = market;
        pkt.date = clock.day;
        pkt.time = clock.time;
        pkt.status = static_cast<uint8_t>(clock.live ? phase_at(hours_of(*found), clock.time) : market_phase::closed);
        out.push_back(pkt);
    }
    return out;
}

std::vector<section_status_broadcast_pkt2> market_pushes::section_statuses() const
{
    std::vector<uint8_t> markets;
    m_module.get_all_markets(markets);
    std::vector<section_status_broadcast_pkt2> out;
    for (const uint8_t market : markets) {
        const auto found = m_module.find_market(market);
        if (!found)
            continue;
        const trading_clock_reading clock = trading_clock_of(*found);
        std::vector<section_t> sections;
        found->get_section_vector(sections);
        for (const auto& section : sections) {
            section_time_t own;
            if (!found->get_section_time(section.id, own) || own == found->get_sessions())
                continue;
            section_status_broadcast_pkt2 pkt;
            pkt.secid = section.id;
            pkt.date = clock.day;
            pkt.time = clock.time;
            pkt.status = static_cast<uint8_t>(clock.live ? phase_at(hours_of(*found, section.id), clock.time)
                                                         : market_phase::closed);
            out.push_back(pkt);
        }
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
