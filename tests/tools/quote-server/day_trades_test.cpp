// One symbol's trades of a day as the server draws them lazily, minute by minute: the day so far
// at any second, and the latest trade with the one before and the one after it, equal what the
// minutes' trades add up to, also across the minutes of a closing auction that trade nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "tools/quote-server/day_trades.h"

namespace {

using quote_server::day_trades;
using quote_server::trade;
using quote_server::trading_minute;

// A course that moves through the first minutes, then steps a fraction of a tick each minute.
std::shared_ptr<quote_server::day_course> small_course(uint32_t trading)
{
    auto course = std::make_shared<quote_server::day_course>();
    course->open = 10;
    course->minutes = {10.02, 10.05, 9.98, 10.01};
    for (uint32_t m = 4; m < trading + 2; ++m)
        course->minutes.push_back(10.03 + 0.0037 * ((m - 4) % 9));
    return course;
}

std::shared_ptr<const day_trades> small_day(double minute_volume = 20000, double lot = 100, uint32_t trading = 4,
                                            const char* code = "000001")
{
    quote_server::trade_terms terms;
    terms.course = small_course(trading);
    terms.band = quote_server::day_band(10, 0.1, 0.01);
    terms.minute_volume = minute_volume;
    terms.lot = lot;
    // Minutes of continuous trading (four by default), then two of the closing auction: the
    // match at its end.
    const uint32_t open = 9 * 3600 + 30 * 60;
    std::vector<trading_minute> minutes;
    for (uint32_t m = 0; m < trading; ++m)
        minutes.push_back({open + 60 * m, true});
    minutes.push_back({open + 60 * trading, false});
    minutes.push_back({open + 60 * trading + 60, false});
    return std::make_shared<day_trades>(7, symbol_info{1, code}, qen::xdate(20240315), terms, minutes);
}

TEST(day_trades, the_day_so_far_and_the_latest_trade_agree_with_the_minutes_trades_at_every_second)
{
    const auto day = small_day();
    // Every trade of the day, drawn minute by minute, with its minute.
    std::vector<std::pair<int, trade>> all;
    for (int m = 0; m < day->minute_count(); ++m)
        for (const trade& t : day->of_minute(m))
            all.emplace_back(m, t);
    ASSERT_EQ(all.size(), 4u * day_trades::per_minute + 1) << "the closing match";
    EXPECT_EQ(all.back().second.time, qen::xtime(9, 36, 0));

    // Asked for in an order of their own (the latest minute first), as clients ask.
    for (int m = day->minute_count() - 1; m >= 0; --m) {
        const uint32_t start = day->minutes()[static_cast<size_t>(m)].start;
        for (uint32_t second = start; second <= start + 61; ++second) {
            SCOPED_TRACE(std::to_string(m) + " at " + std::to_string(second));
            quote_server::traded_so_far expected;
            std::optional<size_t> latest;
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].first < m || (all[i].first == m && all[i].second.time.seconds() <= second)) {
                    expected.add(all[i].second);
                    latest = i;
                }
            const auto so_far = day->through(m, second);
            EXPECT_EQ(so_far.volume, expected.volume);
            EXPECT_EQ(so_far.amount, expected.amount);
            EXPECT_EQ(so_far.high, expected.high);
            EXPECT_EQ(so_far.low, expected.low);
            const auto found = day->latest(m, second);
            ASSERT_EQ(found.traded, latest.has_value());
            if (!latest)
                continue;
            EXPECT_EQ(found.last.time, all[*latest].second.time);
            EXPECT_EQ(found.total.amount, expected.amount);
            EXPECT_EQ(found.minute, all[*latest].first);
            ASSERT_EQ(found.next.has_value(), *latest + 1 < all.size());
            if (found.next)
                EXPECT_EQ(found.next->time, all[*latest + 1].second.time) << "the next trade, past the auction";
        }
    }
    EXPECT_EQ(day->through_minute(day->minute_count() - 1).volume, day->through(9, 0).volume) << "beyond the day";
}

TEST(day_trades, deal_whole_lots_of_the_symbols_own_size_and_add_up_to_the_volume_they_are_made_from)
{
    // A stock trades in hundreds of shares; a futures contract a few contracts at a time, so
    // that each contract's day keeps the volume of its own, however small.
    struct lot_case {
        const char* what;
        double minute_volume, lot;
    } cases[] = {{"a stock", 20000, 100}, {"a contract", 60, 1}, {"a bond", 500, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto day = small_day(c.minute_volume, c.lot);
        for (int m = 0; m < day->minute_count(); ++m)
            for (const trade& t : day->of_minute(m)) {
                EXPECT_GE(t.volume, c.lot);
                EXPECT_EQ(std::fmod(t.volume, c.lot), 0) << t.volume;
            }
        // Four minutes of trading and a closing match of two to four minutes' volume.
        const double volume = day->through_minute(day->minute_count() - 1).volume;
        EXPECT_GT(volume, c.minute_volume * 4.5);
        EXPECT_LT(volume, c.minute_volume * 9);
    }
}

// A suspended stock trades nothing all day: no trade in continuous trading, and no closing match
// either, which once dealt it a lot at the close.
TEST(day_trades, a_symbol_with_nothing_to_trade_has_no_trade_and_no_closing_match)
{
    const auto day = small_day(0);
    for (int m = 0; m < day->minute_count(); ++m)
        EXPECT_TRUE(day->of_minute(m).empty()) << "minute " << m;
    EXPECT_EQ(day->through_minute(day->minute_count() - 1).volume, 0);
    EXPECT_FALSE(day->latest(day->minute_count(), 0).traded);
}

// A thin symbol trades as a thin market does: at fewer moments, in lots of varied size, so that
// its day's volume is its own and not its count of trades. Dealing one lot at every moment
// gave every thin stock and contract the same volume.
TEST(day_trades, a_thin_symbol_trades_less_often_in_varied_lots_and_keeps_its_own_volume)
{
    struct thin_case {
        const char* what;
        double minute_volume, lot;
    } cases[] = {{"a thin stock", 600, 100}, {"a thin contract", 5, 1}};
    constexpr uint32_t minutes = 240;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<double> day_volumes;
        for (const char* code : {"000001", "000002", "000003"}) {
            const auto day = small_day(c.minute_volume, c.lot, minutes, code);
            size_t count = 0;
            std::set<double> sizes;
            for (int m = 0; m < static_cast<int>(minutes); ++m)
                for (const trade& t : day->of_minute(m)) {
                    ++count;
                    sizes.insert(t.volume);
                }
            const double volume = day->through_minute(static_cast<int>(minutes) - 1).volume;
            EXPECT_LT(count, minutes * day_trades::per_minute / 2) << "fewer trades than moments";
            EXPECT_GE(sizes.size(), 4u) << "trades of varied size";
            EXPECT_GT(volume, count * c.lot * 2) << "more than a lot a trade";
            EXPECT_NEAR(volume / (c.minute_volume * minutes), 1, 0.25) << "the volume it is made from";
            day_volumes.insert(day->through_minute(day->minute_count() - 1).volume);
        }
        EXPECT_EQ(day_volumes.size(), 3u) << "each symbol a volume of its own";
    }
}

// A trade meets the quote on either side of the course, one tick apart: a buy at the tick
// above, a sell at the one below, never further, so that a cheap stock's price keeps to its
// course rather than wandering ticks around it.
TEST(day_trades, a_trade_meets_the_quote_next_to_the_course)
{
    const auto day = small_day(20000, 100, 60);
    const auto course = small_course(60);
    int buys = 0, sells = 0;
    for (int m = 0; m < 60; ++m) {
        const auto trades = day->of_minute(m);
        for (size_t i = 0; i < trades.size(); ++i) {
            const trade& t = trades[i];
            const uint32_t slot = (t.time.seconds() - day->minutes()[static_cast<size_t>(m)].start - 1) /
                                  day_trades::spacing_seconds;
            const double at = course->at(m, static_cast<double>(slot + 1) / day_trades::per_minute);
            if (t.buy) {
                ++buys;
                EXPECT_GE(t.price, at - 1e-9) << "a buy takes the ask, above the course";
            } else {
                ++sells;
                EXPECT_LE(t.price, at + 1e-9) << "a sell hits the bid, below it";
            }
            EXPECT_LT(std::abs(t.price - at), 0.01 + 1e-9) << "within a tick of the course";
        }
    }
    EXPECT_GT(buys, 100);
    EXPECT_GT(sells, 100);
}

}  // namespace
