#include "tools/quote-server/day_trades.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "tools/quote-server/intraday_profile.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// What a thin symbol's trade deals on average, in lots.
constexpr double thin_trade_lots = 4;
// The closing call auction matches two to four minutes' volume.
constexpr double closing_match_minutes = 3;

qen::xtime time_of_seconds(uint32_t seconds)
{
    return qen::xtime(static_cast<uint8_t>(seconds / 3600 % 24), static_cast<uint8_t>(seconds / 60 % 60),
                      static_cast<uint8_t>(seconds % 60));
}

}  // namespace

double lots_per_trade(const trade_terms& terms)
{
    return std::max(terms.minute_volume / day_trades::per_minute / terms.lot, thin_trade_lots);
}

void traded_so_far::add(const trade& t)
{
    volume += t.volume;
    amount += t.volume * t.price;
    last = t.price;
    high = high == 0 ? t.price : std::max(high, t.price);
    low = low == 0 ? t.price : std::min(low, t.price);
}

day_trades::day_trades(uint64_t seed, const symbol_info& symbol, const qen::xdate& day, trade_terms terms,
                       std::vector<trading_minute> minutes)
    : m_seed(seed),
      m_minute_name_hash(
          seeded_random::name_hash("trades " + std::to_string(symbol.market) + symbol.code + day.tostr() + " ")),
      m_terms(std::move(terms)), m_minutes(std::move(minutes)),
      m_weights(shared_minute_weights(m_minutes, closing_match_minutes))
{
    m_totals.reserve(m_minutes.size());
    // Of the symbol alone, not of the day: a lean standing at the close goes on the next morning.
    m_terms.book_seed = seeded_random(seed, "book " + std::to_string(symbol.market) + symbol.code).next();
}

void day_trades::draw_minute(int position, double last, std::vector<trade>& out) const
{
    out.clear();
    const trading_minute& minute = m_minutes[static_cast<size_t>(position)];
    if (!m_terms.course)
        return;
    char number[16];
    const auto digits = std::to_chars(number, number + sizeof number, position);
    seeded_random random = seeded_random::of_name_hash(
        m_seed, seeded_random::name_hash(std::string_view(number, static_cast<size_t>(digits.ptr - number)),
                                         m_minute_name_hash));
    if (!minute.continuous) {
        // The closing call auction matches once, at the close: a few minutes' volume at the
        // price the day's course ends on. A symbol that trades nothing (a suspended stock)
        // matches nothing.
        if (position + 1 == minute_count() && m_terms.minute_volume > 0) {
            trade t;
            t.time = time_of_seconds(minute.start + 60);
            t.price = m_terms.band.clamp(on_tick(m_terms.course->at(position, 1), m_terms.tick));
            t.volume = whole_lots(m_terms.minute_volume * random.between(2, 4), m_terms.lot);
            t.buy = last == 0 || t.price == last ? random.below(2) == 0 : t.price > last;
            out.push_back(t);
        }
        return;
    }
    // A symbol whose minute would not fill a lot a trade trades in fewer, larger trades of
    // varied size, as a thin market does: dealing one lot at every slot made every thin
    // symbol's day volume its trade count. A busy symbol trades at every slot, more in the
    // busy minutes of the day; a thin one more often then, and in larger trades once every
    // slot trades.
    const double mean_slot_lots = m_terms.minute_volume / per_minute / m_terms.lot;
    const double lots_per_slot = mean_slot_lots * (*m_weights)[static_cast<size_t>(position)];
    const bool thin = lots_per_trade(m_terms) > mean_slot_lots;
    const double trade_lots = thin ? std::max(lots_per_trade(m_terms), lots_per_slot) : lots_per_slot;
    const double trading = thin ? lots_per_slot / trade_lots : 1;
    out.reserve(per_minute);
    for (int i = 0; i < per_minute; ++i) {
        if (random.unit() >= trading)
            continue;
        trade t;
        t.time = time_of_seconds(minute.start + 1 + spacing_seconds * static_cast<uint32_t>(i));
        const double course = m_terms.course->at(position, static_cast<double>(i + 1) / per_minute);
        // A trade meets the quote on either side of the course, the ask (a buy) as often as
        // the course stands near it: one tick apart, as a liquid book stands, so that the price
        // keeps to the course and a cheap stock's tick does not swamp its move.
        const double bid = std::floor(course / m_terms.tick + 1e-9) * m_terms.tick;
        t.buy = random.unit() < (course - bid) / m_terms.tick;
        t.price = m_terms.band.clamp(on_tick(t.buy ? bid + m_terms.tick : bid, m_terms.tick));
        // At the down limit no one bids: the sellers wait at the limit price and every trade
        // there is a buyer taking one of them (at the up limit a seller meets the waiting bids).
        if (course <= m_terms.band.low * (1 + 1e-9)) {
            t.buy = true;
            t.price = m_terms.band.low;
        }
        const double lots = thin ? std::round(-std::log(1 - random.unit()) * trade_lots)
                                 : trade_lots * random.between(0.3, 1.7);
        t.volume = whole_lots(lots * m_terms.lot, m_terms.lot);
        out.push_back(t);
    }
}

const traded_so_far& day_trades::total_locked(int position) const
{
    while (m_totals.size() <= static_cast<size_t>(position)) {
        traded_so_far total = m_totals.empty() ? traded_so_far() : m_totals.back();
        draw_minute(static_cast<int>(m_totals.size()), total.last, m_scratch);
        for (const trade& t : m_scratch)
            total.add(t);
        m_totals.push_back(total);
    }
    return m_totals[static_cast<size_t>(position)];
}

const std::vector<trade>& day_trades::minute_locked(int position) const
{
    for (size_t i = 0; i < 2; ++i)
        if (m_drawn[i].position == position) {
            m_older = 1 - i;
            return m_drawn[i].trades;
        }
    drawn_minute& entry = m_drawn[m_older];
    const double last = position > 0 ? total_locked(position - 1).last : 0;
    draw_minute(position, last, entry.trades);
    entry.position = position;
    m_older = 1 - m_older;
    return entry.trades;
}

std::vector<trade> day_trades::of_minute(int position) const
{
    if (position < 0 || position >= minute_count())
        return {};
    std::lock_guard guard(m_lock);
    return minute_locked(position);
}

traded_so_far day_trades::through_minute(int position) const
{
    if (position < 0 || m_minutes.empty())
        return {};
    std::lock_guard guard(m_lock);
    return total_locked(std::min(position, minute_count() - 1));
}

traded_so_far day_trades::through(int position, uint32_t seconds) const
{
    if (position < 0 || m_minutes.empty())
        return {};
    std::lock_guard guard(m_lock);
    if (position >= minute_count())
        return total_locked(minute_count() - 1);
    const traded_so_far before = position > 0 ? total_locked(position - 1) : traded_so_far();
    // A trade lies at a fixed second of its minute: a moment before the first or after the
    // last needs no draw.
    const trading_minute& minute = m_minutes[static_cast<size_t>(position)];
    const uint32_t last_second = minute.continuous ? minute.start + 1 + spacing_seconds * (per_minute - 1)
                                                   : minute.start + 60;
    if (seconds <= minute.start)
        return before;
    if (seconds >= last_second && last_second < 24 * 3600)
        return total_locked(position);
    traded_so_far total = before;
    for (const trade& t : minute_locked(position)) {
        if (t.time.seconds() > seconds)
            break;
        total.add(t);
    }
    return total;
}

latest_trade day_trades::latest(int position, uint32_t seconds) const
{
    latest_trade out;
    if (position < 0 || m_minutes.empty())
        return out;
    std::lock_guard guard(m_lock);
    if (position >= minute_count()) {
        position = minute_count() - 1;
        seconds = UINT32_MAX;
    }
    for (int p = position; p >= 0; --p, seconds = UINT32_MAX) {
        const std::vector<trade> trades = minute_locked(p);
        size_t taken = 0;
        while (taken < trades.size() && trades[taken].time.seconds() <= seconds)
            ++taken;
        if (taken == 0)
            continue;
        out.traded = true;
        out.last = trades[taken - 1];
        out.minute = p;
        out.total = p > 0 ? total_locked(p - 1) : traded_so_far();
        for (size_t i = 0; i < taken; ++i)
            out.total.add(trades[i]);
        if (taken < trades.size())
            out.next = trades[taken];
        // The minutes of the closing auction trade nothing: the next trade is after them.
        for (int q = p + 1; !out.next && q < minute_count(); ++q)
            if (const auto& later = minute_locked(q); !later.empty())
                out.next = later.front();
        return out;
    }
    return out;
}

double day_trades::price_minutes_before(int position, uint32_t seconds, int back) const
{
    if (m_minutes.empty())
        return 0;
    if (position >= minute_count()) {
        position = minute_count() - 1;
        seconds = UINT32_MAX;
    }
    const int earlier = position - back;
    if (earlier < 0)
        return 0;
    const uint32_t start = m_minutes[static_cast<size_t>(position)].start;
    const uint32_t into = seconds == UINT32_MAX ? UINT32_MAX : seconds - std::min(seconds, start);
    const uint32_t then = into == UINT32_MAX ? UINT32_MAX : m_minutes[static_cast<size_t>(earlier)].start + into;
    const latest_trade found = latest(earlier, then);
    return found.traded ? found.last.price : 0;
}

}  // namespace quote_server
