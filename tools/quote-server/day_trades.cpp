#include "tools/quote-server/day_trades.h"

#include <algorithm>
#include <string>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// How far a trade lands from the course, in ticks either way.
constexpr double trade_ticks = 2.5;

qen::xtime time_of_seconds(uint32_t seconds)
{
    return qen::xtime(static_cast<uint8_t>(seconds / 3600 % 24), static_cast<uint8_t>(seconds / 60 % 60),
                      static_cast<uint8_t>(seconds % 60));
}

}  // namespace

day_trades::day_trades(uint64_t seed, const symbol_info& symbol, const qen::xdate& day, trade_terms terms,
                       std::vector<trading_minute> minutes)
    : m_seed(seed), m_name("trades " + std::to_string(symbol.market) + symbol.code + day.tostr()),
      m_terms(std::move(terms)), m_minutes(std::move(minutes))
{
    m_totals.reserve(m_minutes.size());
    traded_so_far total;
    for (int m = 0; m < minute_count(); ++m) {
        for (const trade& t : draw_minute(m, total.last)) {
            total.volume += t.volume;
            total.amount += t.volume * t.price;
            total.last = t.price;
        }
        m_totals.push_back(total);
    }
}

std::vector<trade> day_trades::draw_minute(int position, double last) const
{
    std::vector<trade> out;
    const trading_minute& minute = m_minutes[static_cast<size_t>(position)];
    if (!m_terms.course)
        return out;
    seeded_random random(m_seed, m_name + " " + std::to_string(position));
    if (!minute.continuous) {
        // The closing call auction matches once, at the close: a few minutes' volume at the
        // price the day's course ends on.
        if (position + 1 == minute_count()) {
            trade t;
            t.time = time_of_seconds(minute.start + 60);
            t.price = m_terms.band.clamp(on_tick(m_terms.course->at(position, 1), m_terms.tick));
            t.volume = whole_lots(m_terms.minute_volume * random.between(2, 4));
            t.buy = last == 0 || t.price == last ? random.below(2) == 0 : t.price > last;
            out.push_back(t);
        }
        return out;
    }
    out.reserve(per_minute);
    for (int i = 0; i < per_minute; ++i) {
        trade t;
        t.time = time_of_seconds(minute.start + 1 + spacing_seconds * static_cast<uint32_t>(i));
        const double course = m_terms.course->at(position, static_cast<double>(i + 1) / per_minute);
        t.price = m_terms.band.clamp(
            on_tick(course + m_terms.tick * random.between(-trade_ticks, trade_ticks), m_terms.tick));
        t.volume = whole_lots(m_terms.minute_volume / per_minute * random.between(0.3, 1.7));
        // A trade above the one before took the ask, one below hit the bid; at the same price
        // either side may have come.
        const bool coin = random.below(2) == 0;
        t.buy = last == 0 || t.price == last ? coin : t.price > last;
        last = t.price;
        out.push_back(t);
    }
    return out;
}

std::vector<trade> day_trades::of_minute(int position) const
{
    if (position < 0 || position >= minute_count())
        return {};
    return draw_minute(position, through_minute(position - 1).last);
}

traded_so_far day_trades::through_minute(int position) const
{
    if (position < 0 || m_totals.empty())
        return {};
    return m_totals[static_cast<size_t>(std::min(position, minute_count() - 1))];
}

traded_so_far day_trades::through(int position, uint32_t seconds) const
{
    traded_so_far total = through_minute(position - 1);
    for (const trade& t : of_minute(position)) {
        if (t.time.seconds() > seconds)
            break;
        total.volume += t.volume;
        total.amount += t.volume * t.price;
        total.last = t.price;
    }
    return total;
}

}  // namespace quote_server
