// A plain symbol's day walk, one day after the other, and what the model's two walks share:
// market_model.cpp walks one symbol to its end, index_walk.cpp every symbol side by side.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/stock_news.h"
#include "tools/quote-server/turnover.h"

namespace quote_server {

namespace model_walk {

// How much of a day's moves come at the open.
constexpr double opening_share = 0.3;
// Over decades a plain walk would wander off to a few ticks or to thousands: each day pulls a
// stock a little towards its own level, which grows with the company and drops with its
// ex-rights events as its price does.
constexpr double pull_per_day = 0.003;
constexpr double level_growth_per_day = 0.0002;
constexpr double level_day_sd = 0.006;
constexpr double lowest_level = 1.5;
// An A share trades above a couple of yuan, where a tick is half a per cent at most: a move that
// would take it through its floor is reflected (in proportion: as far above the floor as it would
// have gone below), and a price below it (a listing or a split below it) climbs back by this
// share a day. Its level keeps above the floor by half.
constexpr double floor_climb_per_day = 0.01;
constexpr double level_over_floor = 1.5;
// A new listing's first days (listing_days.h) swing this much wider than its later ones, and its
// first day rises by 30 % to three times its issue price, most often by about its double: the
// issue is priced below what the market pays. Its level stays where it was: over the months
// after, the price comes back towards it, as a real listing's often does.
constexpr double first_days_swing = 2;
constexpr double least_debut = 0.3, most_debut = 3, debut_at_open = 0.8;

// The price a move from `from` to `to` ends at with a floor (none when 0).
inline double reflected(double from, double to, double floor)
{
    return floor > 0 && from >= floor && to < floor ? floor * floor / to : to;
}

// The reference price of an ex-day on a whole tick, never below one tick.
double ex_day_reference(const ex_rights_event& event, double close, double tick);

// An index's level on the last day of its history: a named one near its real order, a block
// index and any other near a thousand or a few.
double last_level(uint64_t seed, const symbol_info& index);

}  // namespace model_walk

class market_model::plain_walk {
public:
    plain_walk(const market_model& model, const symbol_info& symbol, const symbol_traits& traits);
    // The bar of the walk's next day (the first call gives its first day's). Inline: the full
    // market walks some thirty million days.
    bar_values next();

private:
    // The traits the walk reads every day, kept beside its state rather than looked up.
    const ex_rights_event* m_events;
    const size_t* m_ex_days;
    size_t m_event_count;
    double m_limit;
    first_days_rule m_first_days;
    double m_tick, m_floor, m_lowest_level;
    plain_traits m_plain;
    const double* m_market;  // the market's common moves, from the symbol's first day on
    const news_odds* m_news = nullptr;  // a stock's odds of news, from its first day on; null: none
    seeded_random m_random, m_drift;
    double m_close = 0, m_level = 0;
    size_t m_day = 0, m_next_event = 0;
    // A stock's trading (turnover.h): its terms, its market's moods from its first day on, its
    // shares in trade and the walk days they grow on, and the walk day of its listing.
    turnover_terms m_turnover;
    const double* m_mood = nullptr;
    std::vector<float_step> m_floats;
    size_t m_next_float = 0;
    double m_shares = 0;
    int64_t m_listed_at = 0;
};

inline bar_values market_model::plain_walk::next()
{
    using namespace model_walk;
    const size_t i = m_day++;
    while (m_next_event < m_event_count && m_ex_days[m_next_event] == i) {
        m_level = std::max(m_lowest_level, price_after(m_events[m_next_event], m_level));
        m_close = ex_day_reference(m_events[m_next_event++], m_close, m_tick);
    }
    const double close = m_close;
    const double pull = pull_per_day * 2 * (m_level - close) / (m_level + close);
    m_level = std::max(m_lowest_level, m_level * (1 + level_growth_per_day + m_drift.centred(level_day_sd)));
    const int64_t age = static_cast<int64_t>(i) - m_listed_at;
    const bool first_days = age >= 0 && age < static_cast<int64_t>(m_first_days.days);
    const price_band band = day_band(close, first_days ? m_first_days.limit : m_limit, m_tick);
    const double noise = first_days ? m_plain.noise * first_days_swing : m_plain.noise;
    const double common = m_plain.beta * m_market[i];
    news_jump news;
    if (m_news) {
        news = draw_news(m_random, noise, m_news[i]);
        news.size -= expected_news(noise, m_news[i]);
    }
    const double debut = first_days && age == 0 ? least_debut * std::pow(most_debut / least_debut, m_random.unit()) : 0;
    const double gap = common * opening_share + m_random.centred(noise * opening_share) + news.size * news.at_open +
                       debut * debut_at_open;
    const double climb = close < m_floor ? floor_climb_per_day : 0;
    const double move = common + pull + climb + m_random.centred(noise) + news.size + debut;
    bar_values bar;
    bar.open = band.clamp(on_tick(reflected(close, close * (1 + gap), m_floor), m_tick));
    bar.close = band.clamp(on_tick(reflected(close, close * (1 + move), m_floor), m_tick));
    bar.high = band.clamp(on_tick(std::max(bar.open, bar.close) * (1 + std::abs(m_random.centred(noise / 2))), m_tick));
    bar.low = band.clamp(on_tick(std::min(bar.open, bar.close) * (1 - std::abs(m_random.centred(noise / 2))), m_tick));
    // Busier on the days that move more; a stock trades a share of its float, by its age and
    // the market's mood. A listing's first day trades what first days do however far it rises.
    const double busy = m_random.between(0.6, 1.4);
    if (m_turnover.level > 0) {
        while (m_next_float < m_floats.size() && m_floats[m_next_float].from <= i)
            m_shares = m_floats[m_next_float++].shares;
        const double usual = usual_turnover(m_turnover, static_cast<size_t>(std::max<int64_t>(age, 0)));
        bar.volume = whole_lots(traded_shares(m_shares, usual * m_mood[i] * move_factor(move - debut) * busy));
    } else {
        bar.volume = whole_lots(m_plain.volume * move_factor(move - debut) * busy);
    }
    bar.amount = bar.volume * (bar.open + bar.high + bar.low + bar.close) / 4;
    m_close = bar.close;
    return bar;
}

}  // namespace quote_server
