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
#include "tools/quote-server/analysis_states.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

constexpr uint32_t minute_seconds = 60;

qen::xtime time_of_seconds(uint32_t seconds)
{
    return qen::xtime(static_cast<uint8_t>(seconds / 3600 % 24), static_cast<uint8_t>(seconds / 60 % 60),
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

// The symbol's trading minutes: where each starts, and whether it trades continuously.
std::vector<trading_minute> trading_minutes(const q_symbol& symbol)
{
    std::vector<trading_minute> minutes;
    for (int p = 0; p < symbol.get_total_min_count(); ++p) {
        const uint32_t start = symbol.get_min_trade_time_by_pos(p).seconds();
        minutes.push_back({start, !in_auction(symbol, time_of_seconds(start + minute_seconds / 2))});
    }
    return minutes;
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
    : m_module(module), m_model(model), m_seed(seed)
{
}

std::shared_ptr<const day_trades> market_pushes::trades_of(const symbol_info& symbol, q_symbol& found)
{
    auto& made = m_trades[symbol];
    if (made)
        return made;
    const bar_values last = m_model.last_bar(symbol);
    const int minutes = found.get_total_min_count();
    trade_terms terms;
    terms.tick = m_model.tick(symbol);
    terms.band = day_band(last.close, m_model.limit(symbol), terms.tick);
    terms.minute_volume = last.volume / std::max(minutes, 1);
    terms.course = m_model.course(symbol, local_date(), minutes);
    made = std::make_shared<day_trades>(m_seed, symbol, local_date(), terms, trading_minutes(found));
    return made;
}

market_pushes::walk market_pushes::make_walk(const symbol_info& symbol, q_symbol& found)
{
    walk w;
    const bar_values last = m_model.last_bar(symbol);
    const int minutes = found.get_total_min_count();
    w.prev_close = last.close;
    w.prev_settlement = day_settlement(last);
    w.tick = m_model.tick(symbol);
    w.band = day_band(w.prev_close, m_model.limit(symbol), w.tick);
    w.minute_volume = last.volume / std::max(minutes, 1);
    w.course = m_model.course(symbol, local_date(), minutes);
    w.open = w.price = w.high = w.low = w.band.clamp(on_tick(w.course->open, w.tick));
    w.index = !m_model.members(symbol).empty();
    if (w.index) {
        for (const auto& member : m_model.members(symbol))
            if (const auto m = m_module.find_symbol(member.symbol))
                w.members.push_back(trades_of(member.symbol, *m));
    } else {
        w.trades = trades_of(symbol, found);
    }
    w.hours = hours_of(*found.get_market());
    // The day's beats: each minute of the auction windows, and each trade of continuous trading.
    if (found.get_auction() != 0) {
        const auction_time_t& a = found.get_market()->get_auction_time();
        for (const auto& [begin, end] : {std::pair{a.preopen_begin, a.preopen_end}, {a.preclose_begin, a.preclose_end}})
            if (!begin.isempty())
                for (uint32_t s = begin.seconds(); s <= end.seconds(); s += minute_seconds)
                    w.beats.push_back({time_of_seconds(s), 0, -1, -1});
    }
    // A plain symbol's trades say when it trades; an index steps with its members' trades.
    const auto day_minutes = trading_minutes(found);
    for (size_t m = 0; m < day_minutes.size(); ++m) {
        const int minute = static_cast<int>(m);
        if (w.trades) {
            const auto trades = w.trades->of_minute(minute);
            for (size_t slot = 0; slot < trades.size(); ++slot)
                w.beats.push_back({trades[slot].time, 0, minute, static_cast<int>(slot)});
        } else if (day_minutes[m].continuous) {
            for (int slot = 0; slot < day_trades::per_minute; ++slot)
                w.beats.push_back({time_of_seconds(day_minutes[m].start + 1 + day_trades::spacing_seconds * slot), 0,
                                   minute, slot});
        } else if (m + 1 == day_minutes.size()) {
            w.beats.push_back({time_of_seconds(day_minutes[m].start + minute_seconds), 0, minute, 0});
        }
    }
    // The closing match takes the place of the auction's last step.
    std::erase_if(w.beats, [&](const beat& b) {
        return b.slot < 0 && std::any_of(w.beats.begin(), w.beats.end(), [&](const beat& t) {
                   return t.slot >= 0 && t.time == b.time;
               });
    });
    for (beat& b : w.beats)
        b.order = day_seconds(w.hours, b.time);
    std::stable_sort(w.beats.begin(), w.beats.end(), [](const beat& x, const beat& y) { return x.order < y.order; });
    return w;
}

market_pushes::walk& market_pushes::walk_of(const symbol_info& symbol, q_symbol& found, need wanted)
{
    auto it = m_walks.find(symbol);
    const bool fresh = it == m_walks.end();
    if (fresh)
        it = m_walks.emplace(symbol, make_walk(symbol, found)).first;
    walk& w = it->second;
    const bool feedable = sessions_within_a_day(symbol.market) && found.get_active_memory_rec_info() &&
                          (w.stores_fed || !holds_intraday_data(found));
    const bool feed = feedable && (wanted != need::state || w.stores_fed);
    // Stores asked for a day whose walk went on without them take the day from its open.
    if (feed && !w.stores_fed && w.next > 0)
        w = make_walk(symbol, found);
    // A push sends every step that is due once the stores hold the day.
    if (wanted == need::push && !fresh && (w.stores_fed || !feed))
        return w;
    // A symbol the pushes keep up has the day its clients were sent; one asked for between two
    // pushes answers as of the last.
    if (wanted != need::push && w.pushed) {
        w.pushed = false;
        return w;
    }
    const size_t due = beats_due(w);
    replay_session(symbol, found, w, feed, wanted == need::stores ? due : std::max<size_t>(due, 1) - 1);
    w.stores_fed = w.stores_fed || feed;
    return w;
}

size_t market_pushes::beats_due(const walk& w) const
{
    const trading_clock_reading clock = trading_clock();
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
    whole.date = local_date();
    whole.head = blank_records(*fields, static_cast<uint32_t>(ticks.size()));
    const uint16_t price_item = found.get_price_itemno();
    double volume = 0, amount = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const int row = static_cast<int>(i);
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
        // The indicative price stays a few ticks from the open; the matched volume grows and
        // one side keeps an unmatched rest.
        seeded_random random(m_seed, "auction " + std::to_string(symbol.market) + symbol.code + local_date().tostr() +
                                         std::to_string(b.time.get_time()));
        const double price = w.band.clamp(on_tick(w.open + w.tick * random.between(-3, 3), w.tick));
        const double rest = std::floor(random.between(0, 3000));
        const bool bids_left = random.below(2) == 0;
        w.auction_volume += std::floor(random.between(100, 5000));
        if (!snapshot)
            return;
        memory_broadcast_pkt2& out = *snapshot;
        const dm_rec_info& listed = *found.get_active_memory_rec_info();
        out = memory_broadcast_pkt2();
        out.sym = symbol;
        out.rs = blank_records(carried(listed, {101, 102, 111, 112, 131, 132, 133, 134}), 1);
        put_time(out.rs, 0, 101, b.time);
        put_date(out.rs, 0, 102, local_date());
        put_number(out.rs, 0, 111, price);
        put_number(out.rs, 0, 112, price);
        put_number(out.rs, 0, 131, w.auction_volume);
        put_number(out.rs, 0, 132, w.auction_volume);
        put_number(out.rs, 0, 133, bids_left ? rest : 0);
        put_number(out.rs, 0, 134, bids_left ? 0 : rest);
        return;
    }
    const double before = w.price;
    double bid = 0, ask = 0;
    if (w.index) {
        // The members' volume and amount so far; the value on the members' course.
        traded_so_far sum;
        for (const auto& member : w.members) {
            const traded_so_far m = member->through(b.minute, b.time.seconds());
            sum.volume += m.volume;
            sum.amount += m.amount;
        }
        w.volume = sum.volume;
        w.amount = sum.amount;
        w.price = on_tick(w.course->at(b.minute, static_cast<double>(b.slot + 1) / day_trades::per_minute), w.tick);
    } else {
        const trade t = trades_in_minute(w, b.minute)[static_cast<size_t>(b.slot)];
        w.price = t.price;
        w.volume += t.volume;
        w.amount += t.volume * t.price;
        // The quotes the next trade meets: a buy takes the ask, a sell hits the bid. A trade
        // is told a buy or a sell against the quotes that stood before it.
        if (const auto next = trade_after(w, b.minute, b.slot)) {
            bid = next->buy ? next->price - w.tick : next->price;
            ask = next->buy ? next->price : next->price + w.tick;
        }
    }
    w.high = std::max(w.high, w.price);
    w.low = std::min(w.low, w.price);
    ++w.steps;
    if (!snapshot)
        return;
    memory_broadcast_pkt2& out = *snapshot;
    const dm_rec_info& listed = *found.get_active_memory_rec_info();
    out = memory_broadcast_pkt2();
    out.sym = symbol;
    const uint16_t price_item = found.get_price_itemno();
    out.rs = bid > 0 ? blank_records(carried(listed, {101, 102, price_item, 104, 106, 320, 107, 108, 111, 112, 211, 214,
                                                      221, 340}),
                                     1)
                     : blank_records(
                           carried(listed, {101, 102, price_item, 104, 106, 320, 107, 108, 211, 214, 221, 340}), 1);
    put_time(out.rs, 0, 101, b.time);
    put_date(out.rs, 0, 102, local_date());
    put_number(out.rs, 0, price_item, w.price);
    put_number(out.rs, 0, 104, w.open);
    put_number(out.rs, 0, 106, w.prev_close);
    put_number(out.rs, 0, 320, w.prev_settlement);
    put_number(out.rs, 0, 107, w.high);
    put_number(out.rs, 0, 108, w.low);
    if (bid > 0) {
        put_number(out.rs, 0, 111, bid);
        put_number(out.rs, 0, 112, ask);
    }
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
        walk_of(symbol, *found, need::stores);
    }
}

day_move market_pushes::today_move(const symbol_info& symbol)
{
    const auto found = m_module.find_symbol(symbol);
    if (!found)
        return {};
    std::lock_guard guard(m_mutex);
    const walk& w = walk_of(symbol, *found, need::state);
    return move_of(w.prev_close, w.price, w.band);
}

std::vector<memory_broadcast_pkt2> market_pushes::due_snapshots(const symbol_info& symbol, bool ahead)
{
    std::vector<memory_broadcast_pkt2> out;
    const auto found = m_module.find_symbol(symbol);
    if (!found || !found->get_active_memory_rec_info())
        return out;
    std::lock_guard guard(m_mutex);
    walk& w = walk_of(symbol, *found, need::push);
    w.pushed = true;
    size_t due = beats_due(w);
    if (ahead && due <= w.next && w.next < w.beats.size())
        due = w.next + 1;
    for (; w.next < due; ++w.next) {
        out.emplace_back();
        step(symbol, *found, w, w.beats[w.next], &out.back());
    }
    return out;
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
    const walk& w = walk_of(symbol, *found, need::state);
    // The walk's steps turn the catalogue's rotation; a falling walk gives the bottom twin.
    signal_choice choice = nth_signal_choice(w.steps);
    const bool bottom = w.price < w.open;
    choice.signal = static_cast<uint16_t>(bottom ? choice.signal | 0x8000 : choice.signal & 0x7FFF);
    out = signal_packet(symbol, local_date(), local_time(), choice, w.price);
    return true;
}

std::vector<market_status_broadcast_pkt2> market_pushes::market_statuses() const
{
    const trading_clock_reading clock = trading_clock();
    std::vector<uint8_t> markets;
    m_module.get_all_markets(markets);
    std::vector<market_status_broadcast_pkt2> out;
    for (const uint8_t market : markets) {
        const auto found = m_module.find_market(market);
        if (!found)
            continue;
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
    const trading_clock_reading clock = trading_clock();
    std::vector<uint8_t> markets;
    m_module.get_all_markets(markets);
    std::vector<section_status_broadcast_pkt2> out;
    for (const uint8_t market : markets) {
        const auto found = m_module.find_market(market);
        if (!found)
            continue;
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
