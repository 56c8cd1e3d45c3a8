// The generated market's day bars: stocks keep within their daily limits on whole ticks, and an
// index is the share-weighted value of its members at a level of the order of the real one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quote/module/q_symbol.h"
#include "server_harness.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/price_rules.h"

namespace {

using quote_server::market_model;

bool on_a_tick(double price, double tick) { return std::abs(price / tick - std::round(price / tick)) < 1e-6; }

quote_server::data_options long_history()
{
    quote_server::data_options options = server_test::small_data();
    options.stock_symbols = 30;
    options.day_history_days = 250;
    return options;
}

TEST(market_model, the_daily_limit_follows_the_board_and_the_name)
{
    const struct {
        const char* code;
        const char* name;
        double limit;
    } cases[] = {
        {"000002", "Wozhen A", 0.10},     {"300002", "Growth Board A", 0.20}, {"301001", "Growth", 0.20},
        {"688001", "Star", 0.20},         {"000004", "ST Holdings", 0.05},    {"600001", "*ST Steel", 0.05},
        {"300003", "ST Growth", 0.20},    {"000005", "QOST Pellan", 0.10},   {"600002", "Fast ST", 0.10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote_server::daily_limit(c.code, c.name), c.limit) << c.code << " " << c.name;
}

// The limit prices are the close moved by the limit and rounded half up to the tick, as the
// exchanges round them, also where the product lies a hair below half a tick in binary.
TEST(market_model, the_limit_prices_round_half_a_tick_up)
{
    const struct {
        double close, limit, high, low;
    } cases[] = {
        {1.15, 0.10, 1.27, 1.04}, {1.10, 0.05, 1.16, 1.05}, {1.15, 0.30, 1.50, 0.81},
        {10.00, 0.20, 12.00, 8.00}, {3.33, 0.10, 3.66, 3.00},
    };
    for (const auto& c : cases) {
        const auto band = quote_server::day_band(c.close, c.limit, 0.01);
        EXPECT_DOUBLE_EQ(band.high, c.high) << c.close << " up " << c.limit;
        EXPECT_DOUBLE_EQ(band.low, c.low) << c.close << " down " << c.limit;
    }
}

TEST(market_model, every_stock_keeps_within_its_daily_limit_on_whole_ticks)
{
    const auto options = long_history();
    const auto installation = quote_server::server_installation(options);
    const market_model model(options.seed, installation, options.day_history_days, qen::xdate(20240315));
    std::map<double, int> stocks_by_limit;
    for (const auto& spec : installation.markets[0].symbols) {
        const symbol_info symbol{1, spec.code};
        if (q_symbol::is_index_section(spec.secid))
            continue;
        const double limit = model.limit(symbol), tick = model.tick(symbol);
        ++stocks_by_limit[limit];
        const auto& bars = model.day_bars(symbol);
        ASSERT_EQ(bars.size(), 250u) << spec.code;
        for (size_t d = 1; d < bars.size(); ++d) {
            SCOPED_TRACE(spec.code + " day " + std::to_string(d));
            // An ex-day's limit counts from the close brought to the level after the event.
            const auto band = quote_server::day_band(model.reference_close(symbol, d), limit, tick);
            const auto& bar = bars[d];
            for (const double price : {bar.open, bar.high, bar.low, bar.close}) {
                EXPECT_GE(price, band.low - 1e-9);
                EXPECT_LE(price, band.high + 1e-9);
                EXPECT_TRUE(on_a_tick(price, tick)) << price;
            }
            EXPECT_GE(bar.high, std::max(bar.open, bar.close));
            EXPECT_LE(bar.low, std::min(bar.open, bar.close));
            EXPECT_GT(bar.volume, 0);
        }
    }
    // The market holds a stock of each kind of limit.
    EXPECT_EQ(stocks_by_limit[0.05], 1);
    EXPECT_EQ(stocks_by_limit[0.20], 1);
    EXPECT_GT(stocks_by_limit[0.10], 30);
}

TEST(market_model, an_index_is_its_members_weighted_value_at_the_level_of_the_real_one)
{
    const auto options = long_history();
    const market_model model(options.seed, quote_server::server_installation(options), options.day_history_days,
                             qen::xdate(20240315));
    const struct {
        symbol_info index;
        double level;  // the real index's order; the last close lies within a tenth of it
    } cases[] = {
        {{2, "000001"}, 3000}, {{2, "000300"}, 3600}, {{1, "399001"}, 10000}, {{1, "399005"}, 6500},
        {{1, "399006"}, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index.code);
        const auto& bars = model.day_bars(c.index);
        const auto& members = model.members(c.index);
        ASSERT_EQ(bars.size(), 250u);
        ASSERT_FALSE(members.empty());
        EXPECT_NEAR(bars.back().close, c.level, c.level * 0.1 + 0.01);
        auto weighted = [&](size_t day, bool reference) {
            double sum = 0;
            for (const auto& m : members)
                sum += m.shares * (reference ? model.reference_close(m.symbol, day) : model.day_bars(m.symbol)[day].close);
            return sum;
        };
        for (size_t d = 0; d < bars.size(); ++d) {
            // Each day's move is the members' weighted move from their reference closes (a
            // member's ex-rights drop moves no index); both closes are rounded to the hundredth.
            if (d > 0) {
                const double expected = bars[d - 1].close * weighted(d, false) / weighted(d, true);
                EXPECT_NEAR(bars[d].close, expected, 0.011 + expected * 1e-9) << "day " << d;
            }
            EXPECT_GE(bars[d].high, std::max(bars[d].open, bars[d].close)) << "day " << d;
            EXPECT_LE(bars[d].low, std::min(bars[d].open, bars[d].close)) << "day " << d;
        }
    }
    // The growth index counts the growth-board stock alone.
    const auto& growth = model.members({1, "399006"});
    ASSERT_EQ(growth.size(), 1u);
    EXPECT_EQ(growth[0].symbol.code, "300002");
}

// Items 230 and 231 of an index's day bars: its members that closed above and below their
// reference closes (an ex-rights day's lowered one, so that the drop counts as no fall).
TEST(market_model, an_index_counts_its_members_up_and_down_each_day)
{
    const auto options = long_history();
    const market_model model(options.seed, quote_server::server_installation(options), options.day_history_days,
                             qen::xdate(20240315));
    for (const symbol_info& index : {symbol_info{2, "000001"}, symbol_info{1, "399001"}}) {
        SCOPED_TRACE(index.code);
        const auto moved = model.members_moved_by_day(index);
        const auto& members = model.members(index);
        ASSERT_EQ(moved.size(), model.day_bars(index).size());
        uint32_t ups = 0, downs = 0;
        for (size_t d = 1; d < moved.size(); ++d) {
            uint32_t up = 0, down = 0;
            for (const auto& m : members) {
                const double close = model.day_bars(m.symbol)[d].close;
                const double reference = model.reference_close(m.symbol, d);
                up += close > reference;
                down += close < reference;
            }
            EXPECT_EQ(moved[d].up, up) << "day " << d;
            EXPECT_EQ(moved[d].down, down) << "day " << d;
            ups += up, downs += down;
        }
        // The members' first day has no day before.
        EXPECT_EQ(moved[0].up + moved[0].down, 0u);
        EXPECT_GT(ups, 0u);
        EXPECT_GT(downs, 0u);
    }
    EXPECT_TRUE(model.members_moved_by_day({1, "000002"}).empty());
}

TEST(market_model, the_same_seed_gives_the_same_bars_and_another_seed_others)
{
    const auto options = long_history();
    auto other = options;
    other.seed += 1;
    for (const symbol_info symbol : {symbol_info{1, "000002"}, symbol_info{1, "399001"}, symbol_info{2, "880001"}}) {
        const auto first = quote_server::day_walk(options, symbol);
        const auto again = quote_server::day_walk(options, symbol);
        const auto changed = quote_server::day_walk(other, symbol);
        ASSERT_EQ(first.size(), again.size());
        for (size_t d = 0; d < first.size(); ++d)
            ASSERT_EQ(first[d].close, again[d].close) << symbol.code << " day " << d;
        EXPECT_NE(first.back().close, changed.back().close) << symbol.code;
    }
}

}  // namespace

namespace {

// A later start reads every symbol's newest bar from the folder instead of walking the
// histories: the same bars as a walk, and a file that does not fit the market is refused.
TEST(market_model, the_kept_last_bars_are_the_walks_and_a_foreign_file_is_refused)
{
    const auto options = long_history();
    const auto installation = quote_server::server_installation(options);
    const market_model walked(options.seed, installation, options.day_history_days, qen::xdate(20240315));
    temp_folder folder;
    const std::string path = folder / "LastBars.bin";
    ASSERT_TRUE(walked.save_last_bars(path));
    market_model read(options.seed, installation, options.day_history_days, qen::xdate(20240315));
    ASSERT_TRUE(read.load_last_bars(path));
    for (const symbol_info symbol : {symbol_info{1, "000002"}, symbol_info{1, "399001"}, symbol_info{2, "880001"}}) {
        const auto bars = walked.day_bars(symbol);
        ASSERT_FALSE(bars.empty()) << symbol.code;
        EXPECT_EQ(read.last_bar(symbol).close, bars.back().close) << symbol.code;
        EXPECT_EQ(read.last_bar(symbol).volume, bars.back().volume) << symbol.code;
    }
    // Another market (fewer stocks) and a cut file.
    auto fewer = options;
    fewer.stock_symbols = 10;
    market_model other(options.seed, quote_server::server_installation(fewer), options.day_history_days,
                       qen::xdate(20240315));
    EXPECT_FALSE(other.load_last_bars(path));
    const std::string bytes = read_file(path);
    write_file(path, bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(read.load_last_bars(path));
}

}  // namespace
