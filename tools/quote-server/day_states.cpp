/*
 * Builds each symbol's day from the model and a seed, and reads the state of that day at the
 * trading clock. A request enters at at_clock, day_of finds or makes the day, before_of supplies
 * what it counts from, and state_of turns it into prices, volumes and a book. One mutex guards the
 * per-market caches; days are made outside it, and when two threads make the same one the first
 * stored is kept. A background thread fills the same caches while no client is being answered.
 */
#include "tools/quote-server/day_states.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/local_clock.h"
#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/parallel_jobs.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

constexpr uint32_t minute_seconds = 60;

// A client's requests come a round trip apart: the background making waits this long after
// the latest answer before it takes the cores again.
constexpr int64_t quiet_before_preparing = 20'000'000;  // nanoseconds

// Steady rather than wall time, so that setting the system clock neither stretches nor skips the
// quiet wait in prepare.
int64_t steady_nanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The hour wraps at 24: 86400 seconds, the end of a minute that starts at 23:59, gives 00:00:00.
qen::xtime time_of_seconds(uint32_t seconds)
{
    return qen::xtime(static_cast<uint8_t>(seconds / 3600 % 24), static_cast<uint8_t>(seconds / 60 % 60),
                      static_cast<uint8_t>(seconds % 60));
}

// Both ends of a window count as inside, and an empty begin means the market has no such window. A
// symbol without an auction flag is outside every window, whatever its market keeps.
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

// Where the trading clock stands in the symbol's day: the minute it is in (-1 before the
// first) and its second; the end of the day on a day served closed.
struct day_point {
    bool started = false;  // the day's first moment has come
    int minute = -1;
    uint32_t second = 0;
    uint32_t order = 0;  // the clock in the day's order
};

// Turns the clock into a position in the day's minutes. A day not live is read at its end: the
// last minute with the largest second and order, so that every step and trade compares as already
// past.
day_point clock_in(const symbol_day& day)
{
    const trading_clock_reading clock = trading_clock_of(day.hours);
    if (!clock.live)
        return {true, day.minute_count - 1, UINT32_MAX, UINT32_MAX};
    // A morning day starts at its pre-open: the hours before it belong to no session yet.
    const bool evening_start = day.hours.day_start.seconds() >= 12 * 3600;
    // The default point has started false and minute -1, so state_of counts no auction step and no
    // trade and leaves the prices at the open.
    if (!evening_start && clock.time < day.hours.day_start)
        return {};
    const uint32_t now = day_seconds(day.hours, clock.time);
    // Finds the last minute that has started, which needs minute_orders ascending. With starts
    // 34200 and 34260, a clock at 34265 gives minute 1, and one at 34100 gives -1. In a break the
    // minute before it stays current, and its second is by then past all its trades.
    const auto after = std::upper_bound(day.minute_orders.begin(), day.minute_orders.end(), now);
    return {true, static_cast<int>(after - day.minute_orders.begin()) - 1, clock.time.seconds(), now};
}

}  // namespace

std::vector<trading_minute> trading_minutes(const q_symbol& symbol)
{
    std::vector<trading_minute> minutes;
    for (int p = 0; p < symbol.get_total_min_count(); ++p) {
        const uint32_t start = symbol.get_min_trade_time_by_pos(p).seconds();
        // The middle of the minute is tested because windows include their ends: with a window
        // ending at 09:30:00, the minute from 09:30 has its start inside but 09:30:30 outside, and
        // so counts as continuous.
        minutes.push_back({start, !in_auction(symbol, time_of_seconds(start + minute_seconds / 2))});
    }
    return minutes;
}

// The times must match those draw_minute gives its trades, since members are summed up to a step's
// second. Auction minutes give no step, except a last minute, whose single match comes at its end,
// 60 seconds after its start.
std::vector<index_step> index_steps(const std::vector<trading_minute>& minutes)
{
    std::vector<index_step> steps;
    for (size_t m = 0; m < minutes.size(); ++m) {
        const int minute = static_cast<int>(m);
        if (minutes[m].continuous) {
            for (int slot = 0; slot < day_trades::per_minute; ++slot)
                steps.push_back(
                    {time_of_seconds(minutes[m].start + 1 + day_trades::spacing_seconds * static_cast<uint32_t>(slot)),
                     minute, slot});
        } else if (m + 1 == minutes.size()) {
            steps.push_back({time_of_seconds(minutes[m].start + minute_seconds), minute, 0});
        }
    }
    return steps;
}

// The generator is seeded by symbol, date and time, so a step comes out the same whenever and in
// whatever order it is asked for. The draws must keep their order too: moving one changes all the
// values after it. With an open of 10.00 and a tick of 0.01 the price lies between 9.97 and 10.03,
// within the band.
auction_step auction_at(uint64_t seed, const symbol_day& day, const qen::xtime& time)
{
    seeded_random random(seed, "auction " + std::to_string(day.symbol.market) + day.symbol.code + day.date.tostr() +
                                   std::to_string(time.get_time()));
    auction_step step;
    step.price = day.band.clamp(on_tick(day.open + day.tick * random.between(-3, 3), day.tick));
    step.rest = std::floor(random.between(0, 3000));
    step.bids_left = random.below(2) == 0;
    step.added = std::floor(random.between(100, 5000));
    return step;
}

// Needs traded, volume and amount already set in the state. The settlement is the average price so
// far, on a tick: an amount of 35000 over a volume of 10 gives 3500. The volume check keeps the
// division from zero.
void settle(const symbol_day& day, present_state& state)
{
    if (!day.futures || !state.traded || state.volume <= 0)
        return;
    state.settlement = on_tick(state.amount / state.volume, day.tick);
    state.prev_open_interest = day.interest.before;
    state.open_interest = day.interest.after(state.volume);
}

// An index reads its course and ignores the seconds; another symbol looks up its trades and
// ignores the slot. Slot 3 of minute 7 in an index compares with slot 3 of minute 2, and minute 4
// still compares with the open.
double reference_price(const symbol_day& day, int minute, int slot, uint32_t seconds)
{
    constexpr int back = 5;
    if (day.index)
        return minute < back ? day.open
                             : on_tick(day.course->at(minute - back, static_cast<double>(slot + 1) / day_trades::per_minute),
                                       day.tick);
    // Zero stands for no trade found that far back, and the open takes its place.
    const double then = day.trades ? day.trades->price_minutes_before(minute, seconds, back) : 0;
    return then > 0 ? then : day.open;
}

// Each member adds to exactly one of the three counts, so they sum to the number of members. One
// whose previous close is not positive has nothing to compare with and counts as flat.
members_so_far members_through(const symbol_day& day, int minute, uint32_t seconds)
{
    members_so_far sum;
    for (const auto& member : day.members) {
        const traded_so_far m = member->through(minute, seconds);
        sum.volume += m.volume;
        sum.amount += m.amount;
        const double before = member->terms().prev_close;
        if (m.last <= 0 || before <= 0 || m.last == before)
            ++sum.flat;
        else if (m.last > before)
            ++sum.up;
        else
            ++sum.down;
    }
    return sum;
}

void set_breadth(present_state& state, const members_so_far& members)
{
    state.index = true;
    state.members_up = members.up;
    state.members_down = members.down;
    state.members_flat = members.flat;
}

// The module and the model are held by reference and must outlive this object. No thread starts
// until prepare is called.
day_states::day_states(server_module& module, const market_model& model, uint64_t seed)
    : m_module(module), m_model(model), m_seed(seed)
{
}

day_states::~day_states()
{
    // The flag must be set before the join, or the join would wait for the whole list. The join
    // must come before the members go, since the workers use the maps and the mutex; a day already
    // being made is finished first.
    m_stopping = true;
    if (m_preparing.joinable())
        m_preparing.join();
}

void day_states::prepare(std::vector<symbol_info> symbols)
{
    // A thread that has finished stays joinable until it is joined, so only the first call
    // prepares anything.
    if (m_preparing.joinable())
        return;
    // On every core the process may use, from the end of the list: a ranking asked for in the
    // meantime makes the days from its start, and the two meet.
    m_preparing = std::thread([this, symbols = std::move(symbols)] {
        for_each_in_parallel(symbols.size(), [&](size_t i) {
            const symbol_info& symbol = symbols[symbols.size() - 1 - i];
            // Both conditions are needed: the count covers a request still being answered, the
            // time the gap until the client's next one. The short sleep also bounds how late a
            // waiting worker notices m_stopping.
            while (!m_stopping && (m_answering > 0 || steady_nanoseconds() - m_answered_at < quiet_before_preparing))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (m_stopping)
                return true;
            // Calls state_at_clock and not at_clock: at_clock would count as an answer and make
            // the other workers wait. The state itself is dropped; what remains is the stored day
            // and the minute totals its trades have drawn up to the clock.
            if (const auto found = m_module.find_symbol(symbol))
                state_at_clock(symbol, *found);
            return true;
        });
    });
}

std::vector<trading_minute> day_states::minutes_of(const q_symbol& found)
{
    // The auction flag belongs to the key because trading_minutes depends on it: two symbols of
    // one section with different flags can differ in which minutes are continuous.
    const auto key = std::make_tuple(found.get_market()->get_id(), found.get_secid(), found.get_auction() != 0);
    {
        std::lock_guard guard(m_mutex);
        if (const auto it = m_section_minutes.find(key); it != m_section_minutes.end())
            return it->second;
    }
    auto minutes = trading_minutes(found);
    std::lock_guard guard(m_mutex);
    // Another thread may have stored the same section meanwhile; emplace then leaves its entry in
    // place. The caller gets a copy, which stays valid when day_of erases the entry.
    return m_section_minutes.emplace(key, std::move(minutes)).first->second;
}

std::shared_ptr<const day_trades> day_states::make_trades(const symbol_info& symbol, q_symbol& found,
                                                          const qen::xdate& date, const bar_values& before)
{
    // The day's volume is spread evenly here, 2400000 over 240 minutes giving 10000 a minute;
    // draw_minute weights it by the time of day. A symbol without minutes divides by one instead
    // of zero.
    const int minutes = found.get_total_min_count();
    trade_terms terms;
    terms.tick = m_model.tick(symbol);
    terms.band = day_band(before.close, m_model.limit(symbol), terms.tick);
    terms.prev_close = before.close;
    terms.minute_volume = m_model.today_volume(symbol, date, minutes) / std::max(minutes, 1);
    // A contract trades a few lots at a time: in lots of a hundred every trade would deal more
    // than its day's volume allows, and every contract would show the same volume.
    terms.lot = found.get_vol_unit();
    terms.course = m_model.course(symbol, date, minutes);
    return std::make_shared<day_trades>(m_seed, symbol, date, terms, minutes_of(found));
}

// With kept false nothing is stored and the trades start from the model's last bar. That path also
// ends the recursion: before_of makes its closed day this way, and going through trades_of would
// lead back to before_of.
std::shared_ptr<const day_trades> day_states::trades_for(const symbol_info& symbol, q_symbol& found,
                                                         const qen::xdate& date, bool kept)
{
    if (kept)
        return trades_of(symbol, found, date);
    if (const symbol_info main = m_model.followed(symbol); main != symbol)
        if (const auto main_found = m_module.find_symbol(main))
            return trades_for(main, *main_found, date, false);
    return make_trades(symbol, found, date, m_model.last_bar(symbol));
}

// A continuous contract is stored under its main contract's key, so both share one object and its
// drawn minutes. When the main contract is not found, the symbol gets trades of its own under its
// own key.
std::shared_ptr<const day_trades> day_states::trades_of(const symbol_info& symbol, q_symbol& found,
                                                        const qen::xdate& today)
{
    {
        std::lock_guard guard(m_mutex);
        if (const auto it = m_trades.find(symbol); it != m_trades.end())
            return it->second;
    }
    // A continuous contract deals the main contract's trades: its day is the main one's day,
    // not a second market in the same prices.
    if (const symbol_info main = m_model.followed(symbol); main != symbol)
        if (const auto main_found = m_module.find_symbol(main))
            return trades_of(main, *main_found, today);
    // Runs without the lock, since before_of and minutes_of take m_mutex themselves and it is not
    // recursive.
    auto made = make_trades(symbol, found, today, before_of(symbol, found).bar);
    std::lock_guard guard(m_mutex);
    return m_trades.emplace(symbol, std::move(made)).first->second;
}

// When the model has no closed day before the clock's day, its last bar is the day before.
// Otherwise that closed day is rebuilt from the last bar and its end state becomes the day before,
// so the next day opens against the figures that were served.
day_states::day_before day_states::before_of(const symbol_info& symbol, q_symbol& found)
{
    const qen::xdate today = trading_clock_of(*found.get_market()).day;
    const auto closed = m_model.closed_day_before(symbol, today);
    // The model's last bar; the day bars keep twice the day's volume as its open interest.
    const bar_values last = m_model.last_bar(symbol);
    const day_before from_last_bar{last, day_settlement(last), std::floor(last.volume * 2)};
    if (!closed)
        return from_last_bar;
    {
        std::lock_guard guard(m_mutex);
        if (const auto it = m_before.find(symbol); it != m_before.end())
            return it->second;
    }
    // The model's day, made again as it was served and read at its end.
    const auto day = make_day(symbol, found, *closed, from_last_bar, false);
    const present_state end = state_of(*day, true);
    day_before before;
    before.bar = {end.open, end.high, end.low, end.price, end.volume, end.amount};
    // Only a futures day that traded has a settlement from settle. Without one the settlement is
    // derived from the bar, and the open interest carries over unchanged from the day before.
    before.settlement = end.settlement > 0 ? end.settlement : day_settlement(before.bar);
    before.open_interest = end.settlement > 0 ? end.open_interest : day->interest.before;
    std::lock_guard guard(m_mutex);
    return m_before.emplace(symbol, before).first->second;
}

// The date check must come before the lookup, or a day of the previous date would be returned.
// Erasing is harmless to a reader that still holds a day, because the shared pointer keeps it
// alive.
std::shared_ptr<const symbol_day> day_states::day_of(const symbol_info& symbol, q_symbol& found)
{
    const uint8_t market = symbol.market;
    const qen::xdate today = trading_clock_of(*found.get_market()).day;
    {
        std::lock_guard guard(m_mutex);
        // A futures exchange turns to its next day in the evening, the stock markets at night:
        // each market's days go when its own day turns.
        if (qen::xdate& held = m_day[market]; today != held) {
            held = today;
            std::erase_if(m_trades, [&](const auto& entry) { return entry.first.market == market; });
            std::erase_if(m_days, [&](const auto& entry) { return entry.first.market == market; });
            std::erase_if(m_before, [&](const auto& entry) { return entry.first.market == market; });
            std::erase_if(m_section_minutes, [&](const auto& entry) { return std::get<0>(entry.first) == market; });
        }
        if (const auto it = m_days.find(symbol); it != m_days.end())
            return it->second;
    }
    // Made outside the lock, so that many are made side by side; the first one made is kept.
    auto day = make_day(symbol, found, today, before_of(symbol, found), true);
    std::lock_guard guard(m_mutex);
    return m_days.emplace(symbol, std::move(day)).first->second;
}

// The order of the steps matters: the band needs the previous close and the tick, the open needs
// the band and the course, and the minute orders, auction times and index steps need the minutes.
std::shared_ptr<symbol_day> day_states::make_day(const symbol_info& symbol, q_symbol& found, const qen::xdate& date,
                                                 const day_before& before, bool kept)
{
    auto day = std::make_shared<symbol_day>();
    day->symbol = symbol;
    day->date = date;
    const bar_values& last = before.bar;
    day->minute_count = found.get_total_min_count();
    day->prev_close = last.close;
    day->prev_settlement = before.settlement;
    day->tick = m_model.tick(symbol);
    day->band = day_band(day->prev_close, m_model.limit(symbol), day->tick);
    day->prev_volume = last.volume;
    day->course = m_model.course(symbol, date, day->minute_count);
    day->open = day->band.clamp(on_tick(day->course->open, day->tick));
    day->minutes = minutes_of(found);
    day->hours = hours_of(*found.get_market());
    // Kept in the day's order, not in clock time, so that clock_in can search them on a day that
    // begins in the evening and runs past midnight.
    for (const trading_minute& minute : day->minutes)
        day->minute_orders.push_back(day_seconds(day->hours, time_of_seconds(minute.start)));
    if (found.get_auction() != 0) {
        // Auction steps that fall on a trade's time are left out. For a closing window from 14:57
        // to 15:00 the match comes at 15:00, so the steps are 14:57, 14:58 and 14:59.
        const auto steps = index_steps(day->minutes);  // a plain symbol trades at the same times
        const auction_time_t& a = found.get_market()->get_auction_time();
        for (const auto& [begin, end] : {std::pair{a.preopen_begin, a.preopen_end}, {a.preclose_begin, a.preclose_end}})
            if (!begin.isempty())
                for (uint32_t s = begin.seconds(); s <= end.seconds(); s += minute_seconds)
                    if (std::none_of(steps.begin(), steps.end(),
                                     [&](const index_step& t) { return t.time.seconds() == s; }))
                        day->auction_times.push_back(time_of_seconds(s));
    }
    const auto listed = found.get_active_memory_rec_info();
    day->futures = listed && listed->get_fieldinfo_by_item(323);
    if (day->futures) {
        day->interest.before = before.open_interest;
        // Seeded by the followed contract, so that a continuous contract draws the same share and
        // phase as its main one. The share must be drawn before the phase to keep both values.
        const symbol_info main = m_model.followed(symbol);
        seeded_random random(m_seed, "open interest " + std::to_string(main.market) + main.code + date.tostr());
        day->interest.share = random.between(-0.2, 0.3);
        day->interest.phase = random.between(0, 6.283);
        // At least one, because the swing below divides by it.
        day->interest.lot = std::max<double>(found.get_vol_unit(), 1);
        // Three swings over the day before's volume.
        day->interest.long_swing = last.volume / day->interest.lot / (3 * 6.283);
    }
    day->index = !m_model.members(symbol).empty();
    if (day->index) {
        day->steps = index_steps(day->minutes);
        // A member the module does not know is skipped, so the index's volume, amount and counts
        // cover the members found.
        for (const auto& member : m_model.members(symbol))
            if (const auto m = m_module.find_symbol(member.symbol))
                day->members.push_back(trades_for(member.symbol, *m, date, kept));
    } else {
        day->trades = trades_for(symbol, found, date, kept);
    }
    return day;
}

// The guard lives until the state has been computed, so the background workers hold back for the
// whole answer, including the making of a missing day.
present_state day_states::at_clock(const symbol_info& symbol, q_symbol& found)
{
    const answer_under_way under_way(*this);
    return state_at_clock(symbol, found);
}

day_states::answer_under_way::answer_under_way(day_states& states) : m_states(states) { ++m_states.m_answering; }

day_states::answer_under_way::~answer_under_way()
{
    // The time is written before the count drops. The other way round, a worker could see no
    // answer under way beside an old time and start at once.
    m_states.m_answered_at = steady_nanoseconds();
    --m_states.m_answering;
}

present_state day_states::state_at_clock(const symbol_info& symbol, q_symbol& found)
{
    // The temporary shared pointer lasts until state_of returns, so the day survives even if
    // another thread erases it from the map meanwhile.
    return state_of(*day_of(symbol, found), false);
}

// Takes no m_mutex: the day is not changed once made, and its trades lock themselves. Auction
// steps are gathered first, then the index or the trades fill the state, and every return passes
// through auction_latest so that a later auction step can take over the quote.
present_state day_states::state_of(const symbol_day& whole, bool whole_day) const
{
    const symbol_day* day = &whole;
    present_state state;
    state.prev_close = day->prev_close;
    state.prev_settlement = day->prev_settlement;
    state.band = day->band;
    state.volume_base = day->prev_volume;
    // Until something trades, all prices stand at the open; for an index, high and low also grow
    // from here.
    state.open = state.price = state.high = state.low = state.before = day->open;
    const day_point now = whole_day ? day_point{true, day->minute_count - 1, UINT32_MAX, UINT32_MAX} : clock_in(*day);
    // The auctions' steps so far; the latest one's time, when it is after the latest trade.
    uint32_t auction_order = 0;
    qen::xtime auction_time;
    double indicative = 0;
    for (const qen::xtime& t : day->auction_times) {
        const uint32_t order = day_seconds(day->hours, t);
        // A step still to come is skipped rather than ending the loop, so the list need not be in
        // the day's order. The matched volume adds up over the steps, while the unmatched rest is
        // replaced by each one.
        if (!now.started || order > now.order)
            continue;
        const auction_step step = auction_at(m_seed, *day, t);
        state.auction_volume += step.added;
        state.bids_rest = step.bids_left ? step.rest : 0;
        state.asks_rest = step.bids_left ? 0 : step.rest;
        if (order >= auction_order) {
            auction_order = order;
            auction_time = t;
            indicative = step.price;
        }
    }
    // The latest auction step stands until a trade comes after it.
    const auto auction_latest = [&](present_state& s) {
        // After a trade at 14:56:58 the step at 14:58 takes the time and the quote, while price,
        // high and low stay as traded. Once the match at 15:00 is in, it is later than the last
        // step and stands.
        if (indicative > 0 && (!s.traded || auction_order > day_seconds(day->hours, s.time))) {
            s.time = auction_time;
            set_book(s, std::nullopt);
            s.bid = s.ask = indicative;
        }
        return s;
    };
    if (now.minute < 0)
        return auction_latest(state);
    if (day->index) {
        // The value on the course at each step so far; the volume and amount of the latest.
        const index_step* latest = nullptr;
        for (const index_step& step : day->steps) {
            // Breaking at the first future step relies on the steps being in the day's order.
            if (day_seconds(day->hours, step.time) > now.order)
                break;
            latest = &step;
            state.price = on_tick(
                day->course->at(step.minute, static_cast<double>(step.slot + 1) / day_trades::per_minute), day->tick);
            state.high = std::max(state.high, state.price);
            state.low = std::min(state.low, state.price);
        }
        // The clock can be inside the first minute before its first step, which comes one second
        // after the start.
        if (!latest)
            return auction_latest(state);
        state.before = reference_price(*day, latest->minute, latest->slot, latest->time.seconds());
        // Members are summed to the step's second, not the clock's, so that volume and counts
        // belong to the same moment as the price.
        const members_so_far sum = members_through(*day, latest->minute, latest->time.seconds());
        state.traded = true;
        state.time = latest->time;
        state.volume = sum.volume;
        state.amount = sum.amount;
        set_breadth(state, sum);
        settle(*day, state);
        return auction_latest(state);
    }
    // Walks back from the clock's minute to the latest one with a trade, so a thin symbol keeps
    // its last price through empty minutes.
    const latest_trade trade = day->trades->latest(now.minute, now.second);
    if (!trade.traded)
        return auction_latest(state);
    state.traded = true;
    state.time = trade.last.time;
    state.price = trade.last.price;
    state.before = reference_price(*day, trade.minute, 0, trade.last.time.seconds());
    // The open counts towards the range even when no trade was made at it: with an open of 10.00
    // and trades from 10.01 to 10.05, the low is 10.00.
    state.high = std::max(day->open, trade.total.high);
    state.low = std::min(day->open, trade.total.low);
    state.volume = trade.total.volume;
    state.amount = trade.total.amount;
    // A trade was found, so minutes is not empty and back() is valid.
    set_book(state, book_after(m_seed, trade.last, trade.next, day->minutes.back().continuous, day->trades->terms()));
    settle(*day, state);
    return auction_latest(state);
}

}  // namespace quote_server
