// The book a snapshot shows beside its latest trade, and the order ratio worked out from it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tools/quote-server/day_trades.h"
#include "tools/quote-server/order_book.h"
#include "tools/quote-server/seeded_random.h"

namespace {

using ::quote_server::book_quotes;
using ::quote_server::trade;

double order_ratio(const book_quotes& book)
{
    const double bids = book.bid_lots + book.bid_lots_next, asks = book.ask_lots + book.ask_lots_next;
    return (bids - asks) / (bids + asks) * 100;
}

::quote_server::trade_terms terms_of(const std::string& code)
{
    ::quote_server::trade_terms terms;
    terms.minute_volume = 20000;
    terms.lot = 100;
    const auto day = std::make_shared<::quote_server::day_trades>(7, symbol_info{1, code}, qen::xdate(20240315), terms,
                                                                std::vector<::quote_server::trading_minute>{});
    return day->terms();
}

trade drawn_trade(::quote_server::seeded_random& random, uint32_t seconds)
{
    trade t;
    t.time = qen::xtime(static_cast<uint8_t>(seconds / 3600), static_cast<uint8_t>(seconds / 60 % 60), static_cast<uint8_t>(seconds % 60));
    t.price = 10 + 0.01 * random.below(20);
    t.volume = 100.0 * (1 + random.below(5));
    t.buy = random.below(2) == 0;
    return t;
}

// A ranking sorts the market by the order ratio at one moment and the board shows each listed
// symbol's ratio a little later: buyers or sellers keep the upper hand at a symbol for a while,
// so the two stay close, while symbols lean either way.
TEST(order_book, a_symbols_order_ratio_stays_close_for_half_a_minute_and_symbols_lean_either_way)
{
    ::quote_server::seeded_random random(11);
    double moved = 0;
    int strong_bids = 0, strong_asks = 0;
    constexpr int symbols = 400;
    for (int s = 0; s < symbols; ++s) {
        const auto terms = terms_of(std::to_string(600000 + s));
        const uint32_t at = 10 * 3600 + random.below(3600);
        const trade first = drawn_trade(random, at), later = drawn_trade(random, at + 30);
        const book_quotes ranked_book = ::quote_server::book_before(3, first, terms);
        // The quote the trade meets holds at least what it deals.
        EXPECT_GE(first.buy ? ranked_book.ask_lots : ranked_book.bid_lots, first.volume);
        const double ranked = order_ratio(ranked_book);
        const double shown = order_ratio(::quote_server::book_before(3, later, terms));
        moved += std::fabs(shown - ranked);
        strong_bids += ranked > 40;
        strong_asks += ranked < -40;
    }
    EXPECT_LT(moved / symbols, 12) << "points the ratio moved on average";
    EXPECT_GT(strong_bids, symbols / 10) << "symbols whose bids outweigh their asks by far";
    EXPECT_GT(strong_asks, symbols / 10) << "symbols whose asks outweigh their bids by far";
}

// A day of trades at the terms within a band of 9 to 11, on a course standing still (by default
// between two ticks, so that buys and sells come alike): the morning's continuous trading from 9:30.
std::shared_ptr<::quote_server::day_trades> day_of(const std::string& code, double minute_volume,
                                                   double course_value = 10.005)
{
    auto course = std::make_shared<::quote_server::day_course>();
    course->open = course_value;
    course->minutes.assign(120, course_value);
    ::quote_server::trade_terms terms;
    terms.course = course;
    terms.band = {9, 11};
    terms.minute_volume = minute_volume;
    terms.lot = 100;
    std::vector<::quote_server::trading_minute> minutes;
    for (uint32_t m = 0; m < 120; ++m)
        minutes.push_back({9 * 3600 + 30 * 60 + 60 * m, true});
    return std::make_shared<::quote_server::day_trades>(7, symbol_info{1, code}, qen::xdate(20240315), terms, minutes);
}

// The board ranks by the book at one moment and shows the ratio of each listed symbol's latest
// book, up to half a minute later: a symbol ranked among the strongest either way is still on
// that side then, a thin one too, whose trades deal several lots at a few of the slots.
TEST(order_book, a_strong_order_ratio_keeps_its_side_for_half_a_minute_however_thinly_a_symbol_trades)
{
    const struct {
        const char* kind;
        double minute_volume;
    } cases[] = {{"busy", 40000}, {"thin", 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ::quote_server::seeded_random random(5);
        int strong = 0, turned = 0;
        for (int s = 0; s < 300; ++s) {
            const auto day = day_of(std::to_string(600000 + s), c.minute_volume);
            const uint32_t into = random.below(100 * 60), later = into + 30;
            const auto ranked = day->latest(static_cast<int>(into / 60), 9 * 3600 + 30 * 60 + into);
            const auto shown = day->latest(static_cast<int>(later / 60), 9 * 3600 + 30 * 60 + later);
            if (!ranked.next || !shown.next)
                continue;
            const double at_ranking = order_ratio(::quote_server::book_before(3, *ranked.next, day->terms()));
            const double on_board = order_ratio(::quote_server::book_before(3, *shown.next, day->terms()));
            if (std::fabs(at_ranking) < 50)
                continue;
            ++strong;
            turned += (at_ranking > 0) != (on_board > 0);
        }
        EXPECT_GT(strong, 20) << "symbols ranked at an order ratio beyond 50 either way";
        EXPECT_LE(turned * 10, strong) << turned << " of them on the other side half a minute later";
    }
}

// A stock at its limit trades there all day and its book shows it: at the up limit no one asks
// and every trade is a seller meeting the buyers queued at the limit price, many times a trade's
// lots; at the down limit no one bids and every trade is a buyer taking a waiting seller. Between
// the limits both sides stand.
TEST(order_book, a_stock_at_its_limit_shows_the_queue_on_one_side_and_nothing_beyond_the_limit)
{
    const struct {
        const char* where;
        double course;
        bool sealed_up, sealed_down;
    } cases[] = {{"at the up limit", 11, true, false}, {"at the down limit", 9, false, true},
                 {"between the limits", 10.005, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const auto day = day_of("600000", 20000, c.course);
        const double trade_lots = ::quote_server::lots_per_trade(day->terms()) * 100;
        int trades = 0;
        for (int minute = 0; minute < 120; minute += 7)
            for (const trade& t : day->of_minute(minute)) {
                ++trades;
                const book_quotes book = ::quote_server::book_before(3, t, day->terms());
                if (c.sealed_up || c.sealed_down) {
                    EXPECT_EQ(t.price, c.course);
                    EXPECT_EQ(t.buy, c.sealed_down) << "a buyer takes the sellers at the down limit";
                }
                if (c.sealed_up) {
                    EXPECT_EQ(book.ask, 0);
                    EXPECT_EQ(book.ask_lots + book.ask_lots_next, 0);
                    EXPECT_EQ(book.bid, 11);
                    EXPECT_GT(book.bid_lots, 20 * trade_lots) << "the queue that seals the limit";
                } else if (c.sealed_down) {
                    EXPECT_EQ(book.bid, 0);
                    EXPECT_EQ(book.bid_lots + book.bid_lots_next, 0);
                    EXPECT_EQ(book.ask, 9);
                    EXPECT_GT(book.ask_lots, 20 * trade_lots) << "the queue that seals the limit";
                } else {
                    EXPECT_GT(book.bid, 9);
                    EXPECT_LT(book.ask, 11);
                    EXPECT_LT(book.bid_lots, 20 * trade_lots);
                    EXPECT_LT(book.ask_lots, 20 * trade_lots);
                }
            }
        EXPECT_GT(trades, 100);
    }
}

}  // namespace
