// How often the full market's stocks reach their daily limits: on the past days and on the live
// day alike, some at the top and fewer at the bottom, more at the top on a strong day and at the
// bottom on a weak one, many of them in the morning already.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/listing_days.h"
#include "tests/tools/quote-server/full_market_year.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using quote_server::listed_security;
using quote_server::security_kind;

// The shares of a day's stocks that stand at their up and down limits.
struct limit_shares {
    double up = 0, down = 0;
    double market = 0;  // the stocks' mean change, a share
};

class limit_moves : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        options = new quote_server::data_options(quote_server_test::full_market_year());
        universe = new std::shared_ptr<const quote_server::security_universe>(quote_server::universe_of(*options));
        model = quote_server::model_of(*options, quote_server::server_installation(*options), options->today).release();
        for (size_t i = 0; i < (*universe)->securities.size(); i += 2)
            if (const auto& s = (*universe)->securities[i]; s.kind == security_kind::a_share && !s.suspended)
                stocks.push_back(&s);
    }
    static void TearDownTestSuite()
    {
        delete model;
        delete universe;
        delete options;
        stocks.clear();
    }

    static bool at(double price, double limit_price) { return std::abs(price - limit_price) < 1e-6; }

    // Every other A share's day counted from its last bar, on the market of `day`, at the end of
    // trading minute `minute` (of 240).
    static limit_shares live_day(const qen::xdate& day, int minute)
    {
        limit_shares shares;
        for (const listed_security* s : stocks) {
            const symbol_info key{s->market, s->code};
            const double close = model->last_bar(key).close;
            const auto band = quote_server::day_band(close, model->limit(key), model->tick(key));
            const double price =
                band.clamp(quote_server::on_tick(model->course(key, day, 240)->minutes[minute], model->tick(key)));
            shares.up += at(price, band.high);
            shares.down += at(price, band.low);
            shares.market += price / close - 1;
        }
        shares.up /= stocks.size();
        shares.down /= stocks.size();
        shares.market /= stocks.size();
        return shares;
    }

    // Today and the trading days after it: each a market day of its own over the same closes.
    static std::vector<qen::xdate> market_days()
    {
        std::vector<qen::xdate> days{options->today};
        while (days.size() < 12)
            days.push_back(quote_server::trading_day_after(days.back()));
        return days;
    }

    static inline quote_server::data_options* options = nullptr;
    static inline std::shared_ptr<const quote_server::security_universe>* universe = nullptr;
    static inline const quote_server::market_model* model = nullptr;
    static inline std::vector<const listed_security*> stocks;
};

// The past year closed some 1 to 3 % of its stock-days at the up limit and fewer at the down one;
// the live day, drawn on a dozen other market days from the same closes, as many on average.
TEST_F(limit_moves, the_history_and_the_live_day_close_as_often_at_their_limits)
{
    limit_shares past;
    double stock_days = 0;
    for (const listed_security* s : stocks) {
        const symbol_info key{s->market, s->code};
        const auto bars = model->day_bars(key);
        const auto dates = model->history_days(key);
        std::set<qen::xdate> ex_days;
        for (const auto& event : model->ex_rights(key))
            ex_days.insert(event.day);
        for (size_t d = 1; d < bars.size(); ++d) {
            if (ex_days.count(dates[d]))
                continue;
            const auto band = quote_server::day_band(bars[d - 1].close, model->limit(key), model->tick(key));
            past.up += at(bars[d].close, band.high);
            past.down += at(bars[d].close, band.low);
            ++stock_days;
        }
    }
    past.up /= stock_days;
    past.down /= stock_days;
    limit_shares live;
    const auto days = market_days();
    for (const qen::xdate& day : days) {
        const limit_shares close = live_day(day, 239);
        live.up += close.up / days.size();
        live.down += close.down / days.size();
    }
    const struct {
        const char* what;
        double past, live;
        double low, high;  // of the past share
    } cases[] = {{"up", past.up, live.up, 0.01, 0.03}, {"down", past.down, live.down, 0.002, past.up}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(c.past, c.low);
        EXPECT_LT(c.past, c.high);
        EXPECT_GT(c.live, c.past / 2) << "the live day";
        EXPECT_LT(c.live, c.past * 2) << "the live day";
    }
}

// The strongest of a dozen market days sends several times as many stocks to the up limit as the
// weakest and the weakest several times as many to the down limit; a rising day has some dozens
// at the top by mid-morning (10:20, 50 minutes into the session) already.
TEST_F(limit_moves, a_strong_day_crowds_the_up_limit_and_a_weak_day_the_down_limit_from_the_morning_on)
{
    const auto days = market_days();
    std::vector<limit_shares> closes;
    for (const qen::xdate& day : days)
        closes.push_back(live_day(day, 239));
    const auto by_market = [](const limit_shares& a, const limit_shares& b) { return a.market < b.market; };
    const limit_shares weakest = *std::min_element(closes.begin(), closes.end(), by_market);
    const limit_shares strongest = *std::max_element(closes.begin(), closes.end(), by_market);
    ASSERT_GT(strongest.market, weakest.market + 0.01);
    EXPECT_GT(strongest.up, 3 * weakest.up);
    EXPECT_GT(weakest.down, 3 * strongest.down);
    EXPECT_GT(strongest.up, strongest.down);
    EXPECT_GT(weakest.down, weakest.up / 2) << "a weak day has about as many stocks at the bottom";
    for (size_t d = 0; d < days.size(); ++d) {
        if (closes[d].market < 0.005)
            continue;
        const limit_shares morning = live_day(days[d], 49);
        EXPECT_GT(morning.up * stocks.size(), 12) << "a rising day at 10:20: " << days[d].tostr();
        EXPECT_GT(morning.up, closes[d].up / 3) << "of its close's: " << days[d].tostr();
    }
}

// A new listing's first five days have no limit: the first rises far beyond its board's limit,
// most often to about twice its price, and from the sixth day on the board's limit holds again.
// Today a listing of the last four days still trades without one, any other stock within its
// board's.
TEST_F(limit_moves, a_new_listing_finds_its_price_in_its_first_days_without_a_limit)
{
    std::vector<double> first_days;
    size_t later_days = 0, in_first_days_today = 0;
    const auto recent = quote_server::trading_days_before(options->today, 4);
    for (const auto& s : (*universe)->securities) {
        if (s.kind != security_kind::a_share || s.suspended)
            continue;
        const symbol_info key{s.market, s.code};
        const bool listed_lately = s.listed >= recent.front();
        in_first_days_today += listed_lately;
        EXPECT_EQ(model->limit(key), listed_lately ? quote_server::no_daily_limit : s.limit) << s.code;
        const auto listed = model->position_of(key, s.listed);
        const auto bars = model->day_bars(key);
        if (!listed || *listed == 0 || *listed + 5 >= bars.size())
            continue;
        first_days.push_back(bars[*listed].close / bars[*listed - 1].close - 1);
        const auto dates = model->history_days(key);
        std::set<qen::xdate> ex_days;
        for (const auto& event : model->ex_rights(key))
            ex_days.insert(event.day);
        for (size_t d = *listed + 5; d < bars.size(); ++d, ++later_days) {
            if (ex_days.count(dates[d]))
                continue;
            const auto band = quote_server::day_band(bars[d - 1].close, s.limit, s.tick);
            ASSERT_LE(bars[d].high, band.high + 1e-9) << s.code << " on its day " << d - *listed + 1;
            ASSERT_GE(bars[d].low, band.low - 1e-9) << s.code << " on its day " << d - *listed + 1;
        }
    }
    ASSERT_GT(first_days.size(), 20u);
    EXPECT_GT(later_days, 1000u);
    EXPECT_GT(in_first_days_today, 0u);
    std::sort(first_days.begin(), first_days.end());
    EXPECT_GT(first_days[first_days.size() / 4], 0.3) << "three in four first days rise beyond any board's limit";
    EXPECT_GT(first_days[first_days.size() / 2], 0.6);
    EXPECT_LT(first_days[first_days.size() / 2], 2);
}

}  // namespace
