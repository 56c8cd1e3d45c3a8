// How much the full market trades: each stock a share of the shares it has in trade by its board,
// its size and its age, on the past days and today, a suspended one nothing, and the composite
// indexes as much as a real exchange's day.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/quote-server/full_market_year.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using quote_server::listed_security;
using quote_server::security_kind;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The groups of A shares whose usual turnover differs.
enum class stock_group { large, middle, growth_or_small };

stock_group group_of(const listed_security& s)
{
    if (s.limit > 0.15 || s.total_shares < 1e9)
        return stock_group::growth_or_small;
    return s.total_shares < 5e9 ? stock_group::middle : stock_group::large;
}

class full_market_trading : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        options = new quote_server::data_options(quote_server_test::full_market_year());
        universe = new std::shared_ptr<const quote_server::security_universe>(quote_server::universe_of(*options));
        model = quote_server::model_of(*options, quote_server::server_installation(*options), options->today).release();
    }
    static void TearDownTestSuite()
    {
        delete model;
        delete universe;
        delete options;
    }

    // Every `step`-th A share that is not suspended.
    static std::vector<const listed_security*> a_shares(size_t step)
    {
        std::vector<const listed_security*> out;
        const auto& all = (*universe)->securities;
        for (size_t i = 0; i < all.size(); i += step)
            if (all[i].kind == security_kind::a_share && !all[i].suspended)
                out.push_back(&all[i]);
        return out;
    }

    static inline quote_server::data_options* options = nullptr;
    static inline std::shared_ptr<const quote_server::security_universe>* universe = nullptr;
    static inline const quote_server::market_model* model = nullptr;
};

// Past days and today alike: a large main-board company trades a fraction of one per cent of its
// float a day, a middle one one to three, a growth-board or small one several.
TEST_F(full_market_trading, a_stocks_turnover_follows_its_board_and_its_size_on_past_days_and_today)
{
    struct group_case {
        stock_group group;
        const char* what;
        double low, high;  // of the group's median turnover, in per cent
    } cases[] = {{stock_group::large, "large main-board companies", 0.3, 1},
                 {stock_group::middle, "middle ones", 1, 3},
                 {stock_group::growth_or_small, "growth-board and small ones", 2, 8}};
    std::map<stock_group, std::vector<double>> past, today;
    for (const listed_security* s : a_shares(3)) {
        const symbol_info key{s->market, s->code};
        // The last twenty days of a stock past its first days.
        if (s->listed > qen::xdate(2025, 6, 1))
            continue;
        const auto bars = model->day_bars(key);
        const auto days = model->history_days(key);
        for (size_t d = bars.size() - 20; d < bars.size(); ++d)
            past[group_of(*s)].push_back(bars[d].volume / quote_server::tradable_shares_on(*s, days[d]) * 100);
        today[group_of(*s)].push_back(model->today_volume(key, options->today, 240) / s->tradable_shares * 100);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(today[c.group].size(), 40u);
        for (const auto* days : {&past, &today}) {
            const double typical = median(days->at(c.group));
            EXPECT_GT(typical, c.low) << (days == &past ? "past days" : "today");
            EXPECT_LT(typical, c.high) << (days == &past ? "past days" : "today");
        }
    }
}

// A new listing trades much of its small float on its first day and less on each day after, back
// to its usual level within two weeks; a suspended stock trades nothing today.
TEST_F(full_market_trading, a_new_listing_trades_much_of_its_float_at_first_and_a_suspended_stock_nothing)
{
    std::vector<double> first_days, fifth_days, later_days;
    size_t suspended = 0;
    for (const auto& s : (*universe)->securities) {
        if (s.kind != security_kind::a_share)
            continue;
        const symbol_info key{s.market, s.code};
        if (s.suspended) {
            ++suspended;
            EXPECT_EQ(model->today_volume(key, options->today, 240), 0) << s.code;
            const auto course = model->course(key, options->today, 240);
            EXPECT_EQ(course->open, model->last_bar(key).close) << s.code << " stays at its last close";
            EXPECT_EQ(course->minutes.back(), model->last_bar(key).close) << s.code;
            continue;
        }
        const auto listed = model->position_of(key, s.listed);
        const auto bars = model->day_bars(key);
        if (!listed || *listed + 20 >= bars.size())
            continue;
        const auto days = model->history_days(key);
        auto turnover = [&](size_t d) {
            return bars[*listed + d].volume / quote_server::tradable_shares_on(s, days[*listed + d]) * 100;
        };
        first_days.push_back(turnover(0));
        fifth_days.push_back(turnover(4));
        later_days.push_back(turnover(20));
        EXPECT_LE(turnover(0), 90) << s.code << " never trades its whole float";
    }
    ASSERT_GT(first_days.size(), 20u);
    EXPECT_GT(suspended, 0u);
    EXPECT_GT(median(first_days), 30);
    EXPECT_LT(median(first_days), 80);
    EXPECT_LT(median(fifth_days), median(first_days) / 3);
    EXPECT_LT(median(later_days), 10);
}

// The indexes trade what their members trade: the composites some thousand billion yuan a day
// each, on the past year's days as today, as the exchanges' ordinary real days do (Shanghai's
// 3,000 to 6,000 hundred million, Shenzhen's somewhat more at times), and the indexes of the
// largest companies their real share of it (the Shanghai 50 about 1,000 hundred million, the
// 300 a few thousand), which they fell well short of while the giants traded a tenth of a per
// cent of their float. On the histories the server makes by default, from the listing days, at
// the prices the decades led to: a universe whose large companies held too big a float traded
// half as much again.
TEST(full_market_indexes, the_composite_indexes_trade_thousands_of_billions_a_day)
{
    quote_server::data_options options;
    options.seed = 7;
    options.scale = quote_server::market_scale::full;
    options.today = qen::xdate(2026, 12, 18);
    options.histories_from_listing = true;
    const auto model = quote_server::model_of(options, quote_server::server_installation(options), options.today);
    constexpr double hundred_million = 1e8;
    const struct {
        symbol_info index;
        double low, high;  // hundred million yuan
    } cases[] = {{{2, "000001"}, 3000, 6000},
                 {{1, "399106"}, 3000, 8000},
                 {{2, "000016"}, 800, 2000},
                 {{2, "000300"}, 2000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index.code);
        const auto bars = model->day_bars(c.index);
        constexpr size_t year = 250;
        ASSERT_GT(bars.size(), year);
        std::vector<double> amounts;
        for (size_t d = bars.size() - year; d < bars.size(); ++d)
            amounts.push_back(bars[d].amount / hundred_million);
        EXPECT_GT(median(amounts), c.low) << "the past year's median";
        EXPECT_LT(median(amounts), c.high) << "the past year's median";
        double today = 0;
        for (const auto& member : model->members(c.index))
            today += model->today_volume(member.symbol, options.today, 240) *
                     model->course(member.symbol, options.today, 240)->minutes.back();
        EXPECT_GT(today / hundred_million, c.low) << "today at the close";
        EXPECT_LT(today / hundred_million, c.high) << "today at the close";
    }
}

}  // namespace
