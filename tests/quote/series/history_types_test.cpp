// History types and ex-rights arithmetic: type mapping, bars per day, periods of a date, the
// derived bars built from stored ones, and the price adjustment of single prices and bars.
#include <gtest/gtest.h>

#include "platform/codec/dm_rec_info.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_history.h"
#include "history_world.h"

namespace {

using namespace history_world;
using qen::xdate;

// Checks the arithmetic behind history bars at three levels: what a type number stands for, how
// runs of stored bars fold into longer ones, and how dividends and rights issues shift prices. The
// folding tests fill a record set with day_bars or intraday_bars, whose prices grow by 1 per row,
// and let build_derived_bars replace the rows in place, so an expected price points back to the
// source row it came from. The ex-rights tests apply lists of XdrRecord to single prices and to
// whole record sets, and use the undiv functions to get the traded prices back. Each test builds
// its own data.
TEST(history_types, map_to_their_stored_base_and_multiplier)
{
    // Types above 1000 count minutes and those above 2000 count days. 1010 is built from two bars
    // of the five-minute base 2, but 1007 is no multiple of five and needs seven bars of the
    // one-minute base 1.
    struct {
        uint16_t type;
        bool known;
        uint16_t base;
        int multiplier;
    } cases[] = {
        {1, true, 1, 1},     {2, true, 2, 1},      {3, true, 2, 3},      {4, true, 2, 6},
        {6, true, 2, 24},    {101, true, 101, 1},  {104, true, 103, 3},  {105, true, 103, 12},
        {106, true, 103, 6}, {201, true, 201, 1},  {202, true, 201, 2},  {204, true, 201, 6},
        {1005, true, 2, 1},  {1010, true, 2, 2},   {1007, true, 1, 7},   {2005, true, 101, 5},
        {1000, false, 0, 0}, {2000, false, 0, 0},  {7, false, 0, 1},     {107, false, 0, 1},
        {205, false, 0, 1},
    };
    for (const auto& c : cases) {
        int multiplier = -1;
        uint16_t base = 0;
        EXPECT_EQ(q_history::get_real_type(c.type, multiplier, base), c.known) << c.type;
        EXPECT_EQ(multiplier, c.multiplier) << c.type;
        // An unknown type still sets the multiplier (0 for 1000 and 2000, 1 for 7, 107 and 205),
        // so that is compared for every row, while the base matters only for a known type.
        if (c.known) {
            EXPECT_EQ(base, c.base) << c.type;
        }
    }
}

TEST(history_types, bars_per_trading_day)
{
    // 240 minutes in sevens make 34.3 bars, rounded up to 35 because the short last bar counts.
    // Five-second bars number 240 * 60 / 5 = 2880, and type 204 takes six of them per bar, giving
    // 480. A type of the other family, or 1000 with its zero length, yields 0.
    struct {
        uint16_t type;
        int minute_bars;
        int second_bars;
    } cases[] = {{1, 240, 0}, {2, 48, 0}, {3, 16, 0}, {6, 2, 0}, {1007, 35, 0}, {1000, 0, 0},
                 {101, 0, 0}, {201, 0, 2880}, {203, 0, 960}, {204, 0, 480}};
    for (const auto& c : cases) {
        EXPECT_EQ(q_history::minute_bars_per_day(240, c.type), c.minute_bars) << c.type;
        EXPECT_EQ(q_history::five_second_bars_per_day(240, c.type), c.second_bars) << c.type;
    }
}

TEST(history_types, periods_of_a_date)
{
    // Weeks run from Sunday to Saturday: 15 February 2024 is a Thursday and falls in the 11th to
    // the 17th. Day types, 2005 included, return the date itself at both ends.
    struct {
        uint16_t type;
        uint32_t date, first, last;
    } cases[] = {
        {102, 20240215, 20240211, 20240217}, {103, 20240215, 20240201, 20240229},
        {104, 20240215, 20240101, 20240331}, {105, 20240215, 20240101, 20241231},
        {106, 20240215, 20240101, 20240630}, {106, 20240815, 20240701, 20241231},
        {101, 20240215, 20240215, 20240215}, {2005, 20240215, 20240215, 20240215},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(q_history::get_first_date_by_type(c.type, xdate(c.date)).get_date(), c.first) << c.type;
        EXPECT_EQ(q_history::get_last_date_by_type(c.type, xdate(c.date)).get_date(), c.last) << c.type;
    }
    EXPECT_TRUE(q_history::is_same_date_group(102, xdate(20240211), xdate(20240217)));
    EXPECT_FALSE(q_history::is_same_date_group(102, xdate(20240217), xdate(20240218)));
    // A blank date shares a group with no date. Two equal dates are not a group under 2005 either,
    // since the end of an N-day bar comes from counting rows and not from the calendar.
    EXPECT_FALSE(q_history::is_same_date_group(102, xdate(), xdate(20240218)));
    EXPECT_FALSE(q_history::is_same_date_group(2005, xdate(20240218), xdate(20240218)));
}

dm_rec_info list_of(std::vector<unsigned short> items)
{
    dm_rec_info list;
    list.append(items);
    return list;
}

// Twelve month rows opening at 10 to 21 fold into two bars. The first takes the open of row 0, the
// close of row 5 (15 + 0.5), the highest high (15 + 1), the lowest low (10 - 0.5) and the last
// row's date.
TEST(derived_bars, half_years_from_months_keep_open_and_sum_quantities)
{
    const dm_rec_info months = list_of({102, 104, 105, 107, 108, 211, 214, 216, 1003});
    std::vector<xdate> dates;
    for (uint8_t m = 1; m <= 12; ++m)
        dates.emplace_back(2023, m, 28);
    qen::rs::recordset bars = day_bars(months, dates);
    q_history::build_derived_bars(bars, 106, 6, 103, market_time_t{});
    ASSERT_EQ(bars.get_reccount(), 2u);
    EXPECT_FLOAT_EQ(price(bars, 0, 104), 10);    // January's open
    EXPECT_EQ(date_of(bars, 0).get_date(), 20230628u);
    EXPECT_FLOAT_EQ(price(bars, 0, 105), 15.5);  // June's close
    EXPECT_FLOAT_EQ(price(bars, 0, 107), 16);
    EXPECT_FLOAT_EQ(price(bars, 0, 108), 9.5);
    EXPECT_DOUBLE_EQ(number(bars, 0, 211), 6 * 100 + (10 + 11 + 12 + 13 + 14 + 15));
    // A double quantity is summed as a double: no float rounding on a large amount.
    EXPECT_DOUBLE_EQ(number(bars, 1, 216), 6 * 1000.0 + (16 + 17 + 18 + 19 + 20 + 21));
    // Item 1003 keeps the date of the first source row, July here, while item 102 moves on to the
    // last one.
    qen::xdate first;
    bars.get_field(1, bars.get_fieldinfo_pos(1003)).get(first);
    EXPECT_EQ(first.get_date(), 20230728u);
}

// Item 1000 holds how many days went into each bar. Seven days in threes leave a last bar of one
// day, which opens at 16, the price of row 6.
TEST(derived_bars, n_day_bars_count_their_days)
{
    dm_rec_info days = list_of({102, 104, 105, 107, 108, 211, 214});
    days.append(1000);
    qen::rs::recordset bars = day_bars(days, trading_days(xdate(20240101), 7));
    q_history::build_derived_bars(bars, 2003, 3, 101, market_time_t{});
    ASSERT_EQ(bars.get_reccount(), 3u);
    const double expected[] = {3, 3, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(number(bars, i, 1000), expected[i]) << i;
    EXPECT_FLOAT_EQ(price(bars, 2, 104), 16);
}

TEST(derived_bars, intraday_groups_never_cross_a_trading_day)
{
    const dm_rec_info minutes = list_of({102, 101, 104, 105, 107, 108, 211, 214});
    std::vector<qen::xtime> times;
    for (int i = 0; i < 48; ++i)
        times.emplace_back(static_cast<uint32_t>(93500 + i * 100));  // only the order matters here
    qen::rs::recordset bars = intraday_bars(minutes, trading_days(xdate(20240102), 2), times);
    q_history::build_derived_bars(bars, 5, 12, 2, market_time_t{91500, 93000, 150000, 151500});
    ASSERT_EQ(bars.get_reccount(), 8u);
    // Four bars of 12 fill each 48-row day exactly, so derived bar i opens on source row 12 * i.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(price(bars, i, 104), 100 + 12 * i) << i;
    EXPECT_EQ(date_of(bars, 3).get_date(), 20240102u);
    EXPECT_EQ(date_of(bars, 4).get_date(), 20240103u);

    // A day of 50 bars in groups of 12 ends with a short bar of 2.
    qen::rs::recordset odd = intraday_bars(minutes, trading_days(xdate(20240102), 2),
                                           std::vector<qen::xtime>(times.begin(), times.begin() + 25));
    // Here each day has 25 rows, which split into 12, 12 and 1, so two days give six bars.
    // Grouping all 50 rows without a break would give five. Bar 3 opens at 125, on row 25, the
    // first of the second day.
    q_history::build_derived_bars(odd, 5, 12, 2, market_time_t{91500, 93000, 150000, 151500});
    ASSERT_EQ(odd.get_reccount(), 6u);
    EXPECT_FLOAT_EQ(price(odd, 3, 104), 125);
}

// Rows 0 and 1 pair up across midnight, row 2 at 15:00 closes the day alone, and rows 3 and 4
// begin the next one. Breaking on the calendar date would give four bars instead of three.
TEST(derived_bars, a_night_session_day_ends_at_the_close_bar)
{
    const dm_rec_info minutes = list_of({102, 101, 104, 105, 107, 108, 211, 214});
    const std::vector<qen::xtime> times{qen::xtime(230000), qen::xtime(10000), qen::xtime(150000),
                                        qen::xtime(230000), qen::xtime(10000)};
    // The date changes at midnight inside the first trading day; the day ends after 15:00.
    qen::rs::recordset bars = intraday_bars(minutes, {xdate(20240102)}, times);
    set_date(bars, 1, 102, xdate(20240103));
    set_date(bars, 2, 102, xdate(20240103));
    set_date(bars, 3, 102, xdate(20240103));
    set_date(bars, 4, 102, xdate(20240104));
    q_history::build_derived_bars(bars, 1002, 2, 1, market_time_t{205500, 210000, 150000, 151500});
    ASSERT_EQ(bars.get_reccount(), 3u);
    EXPECT_FLOAT_EQ(price(bars, 0, 105), 101.5);
    EXPECT_FLOAT_EQ(price(bars, 1, 104), 102);  // the close bar alone
    EXPECT_FLOAT_EQ(price(bars, 2, 104), 103);
}

XdrRecord event(uint32_t date, float cash, float bonus = 0, float rights = 0, float rights_price = 0)
{
    XdrRecord e;
    e.date = xdate(date);
    e.cash = cash;
    e.bonus = bonus;
    e.rights = rights;
    e.rights_price = rights_price;
    return e;
}

// The backward step is (price - cash + rights * rights_price) / (1 + bonus + rights): 0.3 rights
// at 5 turn 10 into 11.5 / 1.3, about 8.85. The forward step is its inverse.
TEST(ex_rights, single_prices_backward_and_forward)
{
    struct {
        XdrRecord e;
        float before, after;
    } cases[] = {
        {event(20240110, 0.5f), 10.0f, 9.5f},
        {event(20240110, 0, 1), 10.0f, 5.0f},
        {event(20240110, 0, 0, 0.3f, 5), 10.0f, (10.0f + 1.5f) / 1.3f},
    };
    for (const auto& c : cases) {
        const xdr_list events{c.e};
        EXPECT_NEAR(div_backward(xdate(20240109), c.before, events), c.after, 1e-5);
        EXPECT_NEAR(div_forward(xdate(20240110), c.after, events), c.before, 1e-5);
        // The event's own date is after it for the backward step, inside it for the forward one.
        EXPECT_FLOAT_EQ(div_backward(xdate(20240110), c.before, events), c.before);
        EXPECT_FLOAT_EQ(div_forward(xdate(20240109), c.after, events), c.after);
        EXPECT_NEAR(div_backward_step(c.e, c.before), c.after, 1e-5);
    }
    // The four dates lie before, between and after the events, so the round trip covers runs of
    // three, two, one and no events in each direction.
    const xdr_list chain{event(20230601, 0.3f), event(20230901, 0, 0.5f), event(20240110, 0.2f, 0, 0.1f, 4)};
    for (uint32_t d : {20230101u, 20230701u, 20231001u, 20240201u}) {
        EXPECT_NEAR(undiv_backward(xdate(d), div_backward(xdate(d), 20, chain), chain), 20, 1e-4) << d;
        EXPECT_NEAR(undiv_forward(xdate(d), div_forward(xdate(d), 20, chain), chain), 20, 1e-4) << d;
    }
    // With a blank date or an empty event list the price comes back unchanged.
    EXPECT_FLOAT_EQ(div_backward(xdate(), 20, chain), 20);
    EXPECT_FLOAT_EQ(div_forward(xdate(20240101), 20, {}), 20);
}

// Backward adjustment lowers the rows before the event and forward adjustment raises those from
// its date on, so row 2, the Wednesday, changes only in the forward set.
TEST(ex_rights, bars_adjusted_in_place)
{
    const dm_rec_info days = list_of({102, 104, 105, 107, 108});
    const auto dates = trading_days(xdate(20240108), 5);  // Monday to Friday
    const xdr_list events{event(20240110, 1)};           // Wednesday, one share in cash

    qen::rs::recordset back = day_bars(days, dates);
    div_backward(back, events);
    EXPECT_FLOAT_EQ(price(back, 0, 104), 9);
    EXPECT_FLOAT_EQ(price(back, 1, 107), 11);  // 12 less the cash
    EXPECT_FLOAT_EQ(price(back, 2, 104), 12);  // the ex-rights day stays

    qen::rs::recordset forward = day_bars(days, dates);
    div_forward(forward, events);
    EXPECT_FLOAT_EQ(price(forward, 1, 104), 11);
    EXPECT_FLOAT_EQ(price(forward, 2, 104), 13);
    EXPECT_FLOAT_EQ(price(forward, 4, 108), 14.5);
}

// The open is restored by undoing the events between the bar's first date (1003) and its own date.
// High and low cannot be rebuilt that way, so the stored differences in 1001 and 1002 are added:
// 11 + 0.7 and 9.5 + 0.2. The close stays.
TEST(ex_rights, multi_day_bars_restore_traded_open_and_extremes)
{
    dm_rec_info weeks = list_of({102, 104, 105, 107, 108, 1001, 1002, 1003});
    qen::rs::recordset bars = day_bars(weeks, {xdate(20240112), xdate(20240119)});
    // day_bars stamps 1003 with the bar's own date, so the start of the week has to be set
    // afterwards.
    set_date(bars, 0, 1003, xdate(20240108));
    set_number(bars, 0, 1001, 0.7);
    set_number(bars, 0, 1002, 0.2);
    set_date(bars, 1, 1003, xdate(20240115));
    const xdr_list events{event(20240110, 0, 1)};
    undiv_from_multi_day(bars, events);
    EXPECT_FLOAT_EQ(price(bars, 0, 104), 20);  // 10 doubled back
    EXPECT_FLOAT_EQ(price(bars, 0, 107), 11.7f);
    EXPECT_FLOAT_EQ(price(bars, 0, 108), 9.7f);
    EXPECT_FLOAT_EQ(price(bars, 0, 105), 10.5);
    EXPECT_FLOAT_EQ(price(bars, 1, 104), 11);  // no event inside the second week

    // Without items 1001 and 1002 in the list the bar is left alone, open included, although the
    // event falls inside its week.
    qen::rs::recordset plain = day_bars(list_of({102, 104, 105, 107, 108, 1003}), {xdate(20240112)});
    set_date(plain, 0, 1003, xdate(20240108));
    undiv_from_multi_day(plain, events);
    EXPECT_FLOAT_EQ(price(plain, 0, 104), 10);
}

}  // namespace
