// The stocks' ex-rights history: events on trading days after the listing year in plausible
// sizes, raw bars that drop on the ex-day, and an ex-rights file and week bars from which the
// terminal's adjustment gives a smooth history and the traded prices back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/clock.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"
#include "server_harness.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/reference_data.h"
#include "tools/quote-server/server_module.h"

namespace {

using quote_server::ex_rights_event;
using quote_server::listed_security;
using quote_server::security_kind;

// The code is fixed and fields not set here keep their defaults, so under one seed the cases
// differ only in kind, listing day and issue price.
listed_security stock(security_kind kind, uint32_t listed, double issue_price)
{
    listed_security s;
    s.code = "600123";
    s.kind = kind;
    s.listed = qen::xdate(listed);
    s.issue_price = issue_price;
    return s;
}

// Runs one seed over securities that pay and securities that don't. The share listed on 20291230
// is the tight case: its events must come after 2029, and the calendar ends with 2030, so a single
// year has to supply at least one.
TEST(ex_rights, events_fall_on_trading_days_after_the_listing_year_in_plausible_sizes)
{
    const struct {
        listed_security security;
        bool pays;
    } cases[] = {
        {stock(security_kind::a_share, 19931105, 8.5), true},
        {stock(security_kind::b_share, 20100402, 3.2), true},
        {stock(security_kind::a_share, 20291230, 40), true},  // listed in the calendar's next-to-last year
        {stock(security_kind::etf, 20100402, 1), false},
        {stock(security_kind::index, 19910715, 100), false},
        {stock(security_kind::convertible_bond, 20100402, 100), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.security.listed.get_date());
        const auto events = quote_server::ex_rights_events(5, k.security);
        EXPECT_EQ(!events.empty(), k.pays);
        for (size_t i = 0; i < events.size(); ++i) {
            const ex_rights_event& e = events[i];
            SCOPED_TRACE(e.day.get_date());
            EXPECT_TRUE(quote_server::is_trading_day(e.day));
            // Compares years, not days: a share listed on 20100402 may have its first event in
            // 2011 at the earliest, even if a later day of 2010 is open.
            EXPECT_GT(e.day.get_year(), k.security.listed.get_year());
            if (i > 0)
                EXPECT_LT(events[i - 1].day, e.day);
            EXPECT_TRUE(e.cash_per_10 > 0 || e.bonus_per_10 > 0);
            // The bound is per ten shares and grows with the issue price: at 8.5 it is 8.5 * 0.3 +
            // 0.1 = 2.65 yuan, at 40 it is 12.1.
            EXPECT_LE(e.cash_per_10, k.security.issue_price * 0.3 + 0.1);
            // A bonus of 0 is allowed for an event that pays only cash; the check on cash or bonus
            // above rules out an event with neither.
            EXPECT_TRUE(std::set<double>({0, 2, 3, 4, 5, 10}).count(e.bonus_per_10)) << e.bonus_per_10;
        }
    }
    // The same seed tells the same history, another seed another.
    const auto security = stock(security_kind::a_share, 19931105, 8.5);
    // Reduces a history to its dates, so that the seed comparisons below look at when the events
    // fall and not at their sizes.
    const auto days = [](const std::vector<ex_rights_event>& events) {
        std::vector<uint32_t> out;
        for (const auto& e : events)
            out.push_back(e.day.get_date());
        return out;
    };
    EXPECT_EQ(days(quote_server::ex_rights_events(5, security)), days(quote_server::ex_rights_events(5, security)));
    EXPECT_NE(days(quote_server::ex_rights_events(5, security)), days(quote_server::ex_rights_events(6, security)));
}

// The expected prices follow (before - cash / 10 + rights / 10 * rights_price) / (1 + bonus / 10 +
// rights / 10), as the event's terms are per ten shares. Three rights shares at 5 add 1.5 yuan and
// 0.3 shares, so 10 becomes 11.5 / 1.3, about 8.85; 2 in cash with 5 bonus shares turns 12.2 into
// 12 / 1.5 = 8.
TEST(ex_rights, the_price_after_an_event)
{
    const struct {
        double cash, bonus, rights, rights_price, before, after;
    } cases[] = {
        {5, 0, 0, 0, 10.0, 9.5},                   // 5 yuan in cash per ten shares
        {0, 10, 0, 0, 10.0, 5.0},                  // a split: ten more shares per ten
        {0, 0, 3, 5, 10.0, (10 + 1.5) / 1.3},      // three rights shares at 5 per ten
        {2, 5, 0, 0, 12.2, (12.2 - 0.2) / 1.5},    // cash and bonus shares on one day
    };
    for (const auto& k : cases) {
        ex_rights_event e;
        e.cash_per_10 = k.cash;
        e.bonus_per_10 = k.bonus;
        e.rights_per_10 = k.rights;
        e.rights_price = k.rights_price;
        EXPECT_NEAR(quote_server::price_after(e, k.before), k.after, 1e-9) << k.cash << " " << k.bonus;
    }
}

// A generated tree of some stocks with a year of history, and the terminal's view of it.
class ex_rights_tree : public ::testing::Test {
protected:
    // The tree must be written before the module is pointed at it. A failed ASSERT here keeps the
    // test body from running, so no test reads a half-made tree.
    void SetUp() override
    {
        // The same day as the member today, which the generator and the tests' models are given;
        // change both together.
        clock.set_local(2024, 3, 15, 10, 0, 0);
        options.stock_symbols = 12;
        options.day_history_days = 250;
        ASSERT_TRUE(quote_server::generate_market_data(folder.path(), options, today));
        module.set_main_path(folder.path());
        module.add_market(1);
    }
    qen::manual_clock clock;
    // Declared after the clock it refers to, so it is destroyed first and never outlives it.
    qen::scoped_clock installed{clock};
    const qen::xdate today{20240315};
    quote_server::data_options options = server_test::small_data();
    temp_folder folder;
    quote_server::server_module module;
};

TEST_F(ex_rights_tree, the_terminal_reads_the_events_and_its_backward_view_runs_smooth_across_them)
{
    // Built from the same seed, installation, history length and day as the generated files. Only
    // then can its events and bars serve as the expected values for what the module reads from
    // disk.
    const quote_server::market_model model(options.seed, quote_server::server_installation(options),
                                           options.day_history_days, today);
    // Parallel to the model's bars: days[d] is the date of bars[d], so a position found in one is
    // used in the other.
    const auto days = quote_server::trading_days_before(today, options.day_history_days);
    std::set<uint32_t> seen;
    for (const auto& code : quote_server::stock_codes(quote_server::server_installation(options))) {
        SCOPED_TRACE(code);
        const symbol_info key{1, code};
        const auto symbol = module.find_symbol(key);
        ASSERT_TRUE(symbol);
        std::vector<XdrRecord> records;
        symbol->get_dividen_info(records);
        const auto& events = model.ex_rights(key);
        // Also holds for a stock without events, which must have no records; equal counts let the
        // loop below index both lists with e.
        ASSERT_EQ(records.size(), events.size());
        const auto& bars = model.day_bars(key);
        const double limit = model.limit(key);
        for (size_t e = 0; e < events.size(); ++e) {
            EXPECT_EQ(records[e].date, events[e].day);
            // Records are per share, events per ten shares: 5 yuan per ten reads back as 0.5.
            EXPECT_NEAR(records[e].cash, events[e].cash_per_10 / 10, 1e-4);
            EXPECT_NEAR(records[e].bonus, events[e].bonus_per_10 / 10, 1e-4);
            // A day that is not found gives days.size(), which the upper bound below rejects. The
            // lower bound matters too, since the checks read bar d - 1: an event on the first bar
            // would have no close before it.
            const size_t d = static_cast<size_t>(std::find(days.begin(), days.end(), events[e].day) - days.begin());
            ASSERT_GT(d, 0u);
            ASSERT_LT(d, bars.size());
            // Raw, the ex-day opens from the price after the event: a drop by the payout.
            const double reference = quote_server::price_after(events[e], bars[d - 1].close);
            // With a limit of 0.1, a close of 10 and 5 yuan per ten shares, the reference is 9.5
            // and the open may reach 10.46. The 0.01 is an allowance in price.
            EXPECT_LE(bars[d].open, reference * (1 + limit) + 0.01);
            // Adjusted backward, the day before and the ex-day join within the daily limit.
            const float before = div_backward(days[d - 1], static_cast<float>(bars[d - 1].close), records);
            const float open = div_backward(days[d], static_cast<float>(bars[d].open), records);
            // The 0.01 here is a ratio, one percentage point on top of the limit. Unadjusted, a
            // split of ten for ten would show a move of about -0.5 and fail.
            EXPECT_LE(std::abs(open / before - 1), limit + 0.01) << days[d].get_date();
            seen.insert(events[e].day.get_date());
        }
    }
    // Without an event the inner loop checks nothing and the test would pass empty.
    ASSERT_FALSE(seen.empty()) << "no stock had an ex-day within the year";
}

TEST_F(ex_rights_tree, a_week_with_an_ex_day_gives_back_its_traded_prices)
{
    const quote_server::market_model model(options.seed, quote_server::server_installation(options),
                                           options.day_history_days, today);
    const auto days = quote_server::trading_days_before(today, options.day_history_days);
    bool checked = false;
    for (const auto& code : quote_server::stock_codes(quote_server::server_installation(options))) {
        const symbol_info key{1, code};
        const auto& events = model.ex_rights(key);
        if (events.empty())
            continue;
        const auto symbol = module.find_symbol(key);
        std::shared_ptr<q_hisfile> file;
        // The chain stops at the first null or failed step, so the file is used only once
        // get_hisfile has filled it in.
        ASSERT_TRUE(symbol && symbol->get_history(true) && symbol->get_history(true)->get_hisfile(102, file) && file);
        qen::rs::recordset weeks;
        ASSERT_TRUE(weeks.load(file->get_path().c_str()));
        std::vector<XdrRecord> records;
        symbol->get_dividen_info(records);
        // Works on the loaded recordset in place and must come before the fields are read: the
        // comparison below is with raw bars, not adjusted ones.
        undiv_from_multi_day(weeks, records);
        const auto& bars = model.day_bars(key);
        for (int w = 0; w < static_cast<int>(weeks.get_reccount()); ++w) {
            const auto first = server_test::field_of<qen::xdate>(weeks, w, 1003);
            const auto last = server_test::field_of<qen::xdate>(weeks, w, 102);
            // An ex-day on the week's first day does not count, because all the week's prices then
            // lie on one side of the event. In a week from Monday to Friday an event on Wednesday
            // or Friday counts, one on Monday does not.
            const bool holds_event = std::any_of(events.begin(), events.end(),
                                                 [&](const auto& e) { return e.day > first && e.day <= last; });
            if (!holds_event)
                continue;
            SCOPED_TRACE(code + " week of " + last.tostr());
            // The starting values give way to the first bar inside the week. If no day equals
            // first, open stays 0 and the comparison with the stored open fails.
            double high = 0, low = 1e9, open = 0;
            for (size_t d = 0; d < days.size(); ++d) {
                if (days[d] < first || days[d] > last)
                    continue;
                if (days[d] == first)
                    open = bars[d].open;
                high = std::max(high, bars[d].high);
                low = std::min(low, bars[d].low);
            }
            // The tolerance is a little over 0.01, so a price that comes back one hundredth off
            // still passes.
            EXPECT_NEAR(quote_server::number_at(weeks, w, 104), open, 0.011);
            EXPECT_NEAR(quote_server::number_at(weeks, w, 107), high, 0.011);
            EXPECT_NEAR(quote_server::number_at(weeks, w, 108), low, 0.011);
            checked = true;
        }
    }
    // Stocks without events and weeks without an ex-day inside are skipped, so this guards against
    // a run that compared nothing.
    ASSERT_TRUE(checked) << "no week held an ex-day";
}

}  // namespace
