// Trading-time arithmetic over the three fixture markets: the stock day, the futures night
// session across midnight with its holiday-shifted open, and the overseas 24-hour day.
#include <gtest/gtest.h>

#include "platform/codec/pkt/packets.h"
#include "quote/module/q_section.h"
#include "quote_test_support.h"

namespace {

// The suite loads one tree and one module once and shares them between the tests. A market status
// set by one test therefore stays in force for the tests that follow, and a case that depends on
// the trade date sets it first. Times go in as packed HHMMSS numbers, and symbols reached through
// the module turn them into minute positions, slots and session dates.
class trading_time : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree = new quote_tree;
        module = new recording_module;
        load_installation(*module, *tree, quote_fixture::three_markets());
    }
    // Deletion runs in reverse order of creation, so the tree outlives the module that was loaded
    // with it.
    static void TearDownTestSuite()
    {
        delete module;
        delete tree;
    }
    // ASSERT macros return without a value and cannot be used here, so a missing symbol is
    // reported by its code and the empty pointer still goes back. The tests dereference the result
    // at once, so a code must exist in the fixture markets.
    static std::shared_ptr<q_symbol> hub(uint8_t market, const char* code)
    {
        auto s = module->symbol(market, code);
        EXPECT_TRUE(s) << code;
        return s;
    }
    // The clock is fixed at 10:00:00 with status 1, and a result below 100 counts as accepted. A
    // failed ASSERT leaves only this helper, not the test that called it.
    static void set_trade_date(uint8_t market, uint32_t date)
    {
        ASSERT_LT(module->market(market)->update_market_status(market, qen::xdate(date), qen::xtime(100000), 1), 100);
    }

    static quote_tree* tree;
    static recording_module* module;
};
quote_tree* trading_time::tree = nullptr;
recording_module* trading_time::module = nullptr;

// One row serves both directions, time to position and position to time. Leading zeros drop out of
// the packed time: 93000 is 09:30:00 and 3000 is 00:30:00.
struct position_case {
    uint8_t market;
    const char* code;
    uint32_t time;
    int position;
};

TEST_F(trading_time, minute_position_of_a_time)
{
    // Positions count trading minutes only, so breaks take none: 11:29 is 119 and 13:00 is 120. A
    // time in a break, or the closing time itself, keeps the last position before it. For CU2401
    // the night fills 0 to 329 and the 75 minutes from 09:00 fill 330 to 404, so 10:20 gives 404
    // and 10:30 gives 405. Between pre-open and open the answer is 0, and before the pre-open it
    // is -1.
    const position_case cases[] = {
        // Stock day 09:30-11:30, 13:00-15:00, pre-open 09:15.
        {1, "000001", 93000, 0},    {1, "000001", 93100, 1},    {1, "000001", 112900, 119},
        {1, "000001", 113000, 119}, {1, "000001", 120000, 119}, {1, "000001", 130000, 120},
        {1, "000001", 145900, 239}, {1, "000001", 150000, 239}, {1, "000001", 160000, 239},
        {1, "000001", 92000, 0},    {1, "000001", 91000, -1},
        // The bond section closes at 15:30 (its other-section times).
        {1, "112001", 152900, 269},
        // Futures: night 21:00-02:30, then 09:00-10:15, 10:30-11:30, 13:30-15:00.
        {5, "CU2401", 210000, 0},   {5, "CU2401", 230000, 120}, {5, "CU2401", 3000, 210},
        {5, "CU2401", 22900, 329},  {5, "CU2401", 23000, 329},  {5, "CU2401", 90000, 330},
        {5, "CU2401", 102000, 404}, {5, "CU2401", 103000, 405}, {5, "CU2401", 150000, 554},
        {5, "CU2401", 205600, 0},   {5, "CU2401", 160000, -1},
        // The day-only section of the futures market takes its times from SectionConfig.
        {5, "IF2401", 93000, 0},    {5, "IF2401", 130000, 120},
        // Overseas: one session 06:00-06:00 over midnight.
        {0x10, "AZQL", 60000, 0},   {0x10, "AZQL", 0, 1080},    {0x10, "AZQL", 55900, 1439},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hub(c.market, c.code)->get_min_pos_by_trade_time(qen::xtime(c.time)), c.position)
            << std::hex << int(c.market) << " " << c.code << " " << std::dec << c.time;
}

TEST_F(trading_time, time_of_a_minute_position_and_the_day_length)
{
    // A position names the start of its minute, so the last one of the stock day is 14:59.
    // Positions outside the day give an empty time that reads 0. Midnight reads 0 as well:
    // overseas position 1080 is 18 hours after 06:00, so a zero alone does not prove a bad
    // position.
    const position_case cases[] = {
        {1, "000001", 93000, 0},   {1, "000001", 130000, 120}, {1, "000001", 145900, 239},
        {1, "000001", 0, 240},     {1, "000001", 0, -1},       {5, "CU2401", 3000, 210},
        {5, "CU2401", 90000, 330}, {5, "CU2401", 145900, 554}, {5, "CU2401", 0, 555},
        {0x10, "AZQL", 0, 1080},   {0x10, "AZQL", 55900, 1439}, {0x10, "AZQL", 0, 1440},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hub(c.market, c.code)->get_min_trade_time_by_pos(c.position).get_time(), c.time)
            << c.code << " " << c.position;

    // Lengths are the sums of the sessions: 120 + 120 for stocks, 120 + 150 for the bond section,
    // 330 + 75 + 60 + 90 = 555 for CU2401.
    const struct {
        uint8_t market;
        const char* code;
        int minutes;
    } days[] = {{1, "000001", 240}, {1, "112001", 270}, {5, "CU2401", 555}, {5, "IF2401", 240}, {0x10, "AZQL", 1440}};
    for (const auto& d : days) {
        const auto s = hub(d.market, d.code);
        EXPECT_EQ(s->get_total_min_count(), d.minutes) << d.code;
        std::vector<qen::xtime> list;
        ASSERT_TRUE(s->get_min_trade_time_list(list));
        ASSERT_EQ(static_cast<int>(list.size()), d.minutes);
        // Mapping each listed minute back to its own index proves that the list is in trading
        // order, without gaps or duplicates. ASSERT stops at the first mismatch instead of
        // reporting up to 1440 of them.
        for (int i = 0; i < d.minutes; ++i)
            ASSERT_EQ(s->get_min_pos_by_trade_time(list[i]), i) << d.code << " " << list[i].get_time();
    }
}

TEST_F(trading_time, bars_end_a_minute_after_their_minute_starts)
{
    const auto s = hub(1, "000001");
    EXPECT_EQ(s->get_tmk_time_by_pos(0).get_time(), 93100u);
    EXPECT_EQ(s->get_tmk_time_by_pos(119).get_time(), 113000u);
    EXPECT_EQ(s->get_tmk_time_by_pos(240).get_time(), 100u);  // past the day: empty time plus a minute
    // The way back takes the minute off again before looking up the position: 13:01 becomes 13:00,
    // which is 120, and 15:00 becomes 14:59, which is 239.
    EXPECT_EQ(s->get_tmk_pos_by_time(qen::xtime(93100)), 0);
    EXPECT_EQ(s->get_tmk_pos_by_time(qen::xtime(130100)), 120);
    EXPECT_EQ(s->get_tmk_pos_by_time(qen::xtime(150000)), 239);
    const auto night = hub(5, "CU2401");
    EXPECT_EQ(night->get_tmk_time_by_pos(179).get_time(), 0u);  // 23:59 ends at 00:00
    EXPECT_EQ(night->get_tmk_pos_by_time(qen::xtime(0)), 179);
}

TEST_F(trading_time, five_second_slots)
{
    // A slot is the minute position times 12 plus the seconds divided by 5: 09:31:05 gives 1 * 12
    // + 1 = 13. In a break the seconds are ignored and the last slot is taken, so 12:00:30 gives
    // 119 * 12 + 11 = 1439.
    const position_case cases[] = {
        {1, "000001", 93007, 1},      {1, "000001", 130000, 1440}, {1, "000001", 93105, 13},
        {1, "000001", 92000, 0},      {1, "000001", 91000, -1},
        // In the lunch break and after the close: the last slot of the session before.
        {1, "000001", 120030, 1439},  {1, "000001", 150010, 2879},
        {5, "CU2401", 3000, 210 * 12}, {5, "CU2401", 90005, 330 * 12 + 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hub(c.market, c.code)->get_tmk5s_pos_by_time(qen::xtime(c.time)), c.position) << c.time;

    // Slots are named by their start, unlike the minute bars above. The day has 240 * 12 = 2880
    // slots, so 2880 and -1 both lie outside it and give the empty time.
    const auto s = hub(1, "000001");
    EXPECT_EQ(s->get_tmk5s_time_by_pos(1440).get_time(), 130000u);
    EXPECT_EQ(s->get_tmk5s_time_by_pos(13).get_time(), 93105u);
    EXPECT_EQ(s->get_tmk5s_time_by_pos(2880).get_time(), 0u);
    EXPECT_EQ(s->get_tmk5s_time_by_pos(-1).get_time(), 0u);
}

TEST_F(trading_time, trade_minutes_and_seconds_order_the_night_after_the_evening)
{
    const auto night = hub(5, "CU2401");
    const market_time_t times = night->get_market_time();
    // Minutes after midnight get a full day added, so 01:00 is 60 + 1440 = 1500 and sorts after
    // 21:30, which is 1290.
    EXPECT_EQ(night->get_trade_minute(times, qen::xtime(10000)), 1500);
    EXPECT_EQ(night->get_trade_seconds(qen::xtime(10000)), 219600u);
    EXPECT_EQ(night->get_trade_minute(times, qen::xtime(213000)), 1290);
    EXPECT_EQ(night->get_trade_seconds(qen::xtime(213000)), 77400u);
    // A market without a night session keeps the plain clock value, here one hour.
    const auto day = hub(1, "000001");
    EXPECT_EQ(day->get_trade_seconds(qen::xtime(10000)), 3600u);
}

TEST_F(trading_time, open_time_counts_a_night_session_across_midnight)
{
    const struct {
        const char* code;
        // Being open is stricter than having a position: 10:20 lies in the morning break and is
        // closed, although its minute position is 404.
        uint32_t time;
        bool open;
    } cases[] = {{"CU2401", 230000, true}, {"CU2401", 10000, true}, {"CU2401", 30000, false},
                 {"CU2401", 101000, true}, {"CU2401", 102000, false}, {"IF2401", 230000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(hub(5, c.code)->is_in_open_time(qen::xtime(c.time)), c.open) << c.code << " " << c.time;
}

TEST_F(trading_time, futures_open_moves_to_the_day_session_after_a_holiday)
{
    const auto s = hub(5, "CU2401");
    set_trade_date(5, 20240103);  // the day before is a working day
    EXPECT_EQ(s->get_open_time().get_time(), 210000u);
    EXPECT_EQ(s->get_open_min_pos(), 0);
    // Losing the night session does not renumber the day. The 330 night minutes keep their places,
    // so 09:00 is still position 330.
    set_trade_date(5, 20240102);  // the day before is the New Year holiday: no night session
    EXPECT_EQ(s->get_open_time().get_time(), 90000u);
    EXPECT_EQ(s->get_open_min_pos(), 330);
    // The stock market never moves its open.
    set_trade_date(1, 20240102);
    EXPECT_EQ(hub(1, "000001")->get_open_time().get_time(), 93000u);
    EXPECT_EQ(hub(1, "000001")->get_open_min_pos(), 0);
}

TEST_F(trading_time, overseas_intraday_date_moves_to_the_next_day_after_the_open)
{
    // The switch includes the open itself, so 06:00:00 already belongs to the next date while
    // 05:00:00 does not. The step is one calendar day: Friday the 5th moves to Saturday the 6th.
    const struct {
        uint8_t market;
        uint32_t time;
        uint32_t intraday;
    } cases[] = {{0x10, 220000, 20240106}, {0x10, 60000, 20240106}, {0x10, 50000, 20240105}, {1, 220000, 20240105}};
    for (const auto& c : cases) {
        ASSERT_EQ(module->market(c.market)->update_market_status(c.market, qen::xdate(20240105), qen::xtime(c.time), 1), 0);
        EXPECT_EQ(module->market(c.market)->get_intraday_date().get_date(), c.intraday) << int(c.market) << " " << c.time;
    }
}

TEST_F(trading_time, symbol_clock_prefers_a_valid_section_clock)
{
    set_trade_date(1, 20240105);
    const auto index = hub(1, "399001");
    EXPECT_EQ(index->get_trade_date().get_date(), 20240105u);
    EXPECT_EQ(index->get_market_status(), 1);
    // Until this update the index reads the clock of its market. Afterwards date, time and status
    // all come from the section.
    ASSERT_EQ(module->market(1)->update_section_status(0x0101, qen::xdate(20240106), qen::xtime(93500), 7), 0);
    EXPECT_EQ(index->get_trade_date().get_date(), 20240106u);
    EXPECT_EQ(index->get_trade_time().get_time(), 93500u);
    EXPECT_EQ(index->get_market_status(), 7);
    // Another section of the market still follows the market.
    EXPECT_EQ(hub(1, "000001")->get_trade_date().get_date(), 20240105u);
}

TEST_F(trading_time, bar_groups_of_minute_history_types)
{
    const auto s = hub(1, "000001");
    const qen::xdate day(20240105);
    const struct {
        uint16_t type;
        uint32_t a;
        uint32_t b;
        bool same;
    } groups[] = {
        // Groups of k minute positions, k the type's multiplier over its stored base.
        {1, 93000, 93059, true},    {1, 93000, 93100, false},   {3, 93000, 93200, true},
        {3, 93200, 93300, false},   {4, 112900, 130000, false}, {1007, 93000, 93600, true},
        {1007, 93600, 93700, false}, {1000, 93000, 93000, true}, {1000, 93000, 93100, false},
    };
    // Two times share a group when their positions divided by k are equal. With k = 3, positions 0
    // and 2 both give 0 and position 3 gives 1. For type 4, 11:29 and 13:00 are neighbours at 119
    // and 120, yet they fall into groups 29 and 30.
    for (const auto& g : groups)
        EXPECT_EQ(s->is_same_time_group(g.type, qen::xdatetime(day, qen::xtime(g.a)), qen::xdatetime(day, qen::xtime(g.b))),
                  g.same)
            << g.type << " " << g.a << " " << g.b;
    // The same clock time on another date is another group.
    EXPECT_FALSE(s->is_same_time_group(1, qen::xdatetime(day, qen::xtime(93000)),
                                       qen::xdatetime(qen::xdate(20240108), qen::xtime(93000))));

    const struct {
        uint16_t type;
        uint32_t time;
        uint32_t first;
    } firsts[] = {{2, 93700, 93600}, {3, 101000, 100100}, {1, 93700, 93700}, {101, 93700, 93100}, {1000, 93700, 93100}};
    // These are minute end times, so the earliest of the stock day is 09:31.
    for (const auto& f : firsts)
        EXPECT_EQ(s->get_history_first_time(f.type, qen::xtime(f.time)).get_time(), f.first) << f.type << " " << f.time;
}

TEST_F(trading_time, a_symbol_without_its_section_has_no_day)
{
    // The section table of a fresh market lacks the symbol's section: only the fallbacks remain.
    quote_tree other;
    quote_fixture::installation inst;
    inst.markets = {quote_fixture::stock_market()};
    recording_module m;
    load_installation(m, other, inst);
    // Built directly on the market with a section number its table lacks. The symbol gets a raw
    // market pointer, so the module must outlive it.
    q_symbol orphan("600000", m.market(1).get(), "Orphan", 0x0199, 1, 100, 2, 0);
    EXPECT_EQ(orphan.get_total_min_count(), 0);
    EXPECT_EQ(orphan.get_min_pos_by_trade_time(qen::xtime(100000)), -1);
    EXPECT_EQ(orphan.get_min_trade_time_by_pos(0).get_time(), 0u);
    EXPECT_EQ(orphan.get_tmk_time_by_pos(0).get_time(), 100u);
    EXPECT_FALSE(orphan.is_in_open_time(qen::xtime(100000)));
    // The open time is the one answer with a real default, 09:30.
    EXPECT_EQ(orphan.get_open_time().get_time(), 93000u);
}

}  // namespace
