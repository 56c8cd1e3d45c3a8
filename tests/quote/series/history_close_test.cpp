// Closing writes: the day bar from the snapshot, week and month bars rebuilt from the day
// file (with an ex-rights day inside a week), the day's minute bars appended and trimmed to
// whole days, incomplete days refused, and failed writes reported without an event.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/clock.h"

#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/series/q_tmkfile.h"
#include "history_world.h"

namespace {

using namespace history_world;
using qen::xdate;
using qen::rs::recordset;

// A client world whose stock market trades on `date`.
struct closing : world {
    explicit closing(uint32_t date, quote_fixture::installation inst = quote_fixture::three_markets(),
                     bool server = false)
        : world(server, std::move(inst))
    {
        module.market(stock)->update_market_status(stock, xdate(date), qen::xtime(150500), 2);
    }
    // The snapshot of the day: open, high, low, last and close (0: none).
    void snapshot(const std::string& c, uint32_t date, float open, float high, float low, float last, float close)
    {
        dm_rec_info list;
        list.append({101, 102, 103, 104, 105, 107, 108, 211, 214});
        recordset rs = empty_over(list, 1);
        rs.set_reccount(1);
        rs.set_record_blank(0);
        rs.get_field(0, rs.get_fieldinfo_pos(101)).set(qen::xtime(150000));
        set_date(rs, 0, 102, xdate(date));
        set_number(rs, 0, 103, last);
        set_number(rs, 0, 104, open);
        set_number(rs, 0, 105, close);
        set_number(rs, 0, 107, high);
        set_number(rs, 0, 108, low);
        set_number(rs, 0, 211, 5000);
        set_number(rs, 0, 214, 60000);
        ASSERT_EQ(symbol(c)->set_active_memory(rs, 0), 0);
    }
    // The day's 1-minute bars, `count` of them from the open, in the symbol's bar store.
    void minute_bars(const std::string& c, uint32_t date, int count)
    {
        const auto sym = symbol(c);
        auto times = minute_times(*sym);
        times.resize(static_cast<size_t>(count));
        tmk_response_pkt2 resp;
        resp.sym = sym->get_symbol_info();
        resp.date = xdate(date);
        dm_rec_info list = *sym->get_tmk_rec_info();
        recordset bars = intraday_bars(list, {xdate(date)}, times);
        resp.rs = bars;
        ASSERT_EQ(sym->get_tmkfile(true)->apply_response(resp), 0);
    }
    std::vector<uint32_t> closed_types()
    {
        std::vector<uint32_t> types;
        for (const auto& e : module.take_events())
            if (e->kind() == q_event_kind::close_history)
                types.push_back(event_as<dm_evt_close_history>(e).type);
        return types;
    }
    recordset read(uint16_t type, uint8_t mode = 0, const std::string& c = code)
    {
        recordset bars;
        symbol(c)->get_history_by_pos(bars, type, 0, 100000, DividenMode{mode, xdate()});
        return bars;
    }
};

TEST(closing_writes, the_day_bar_then_weeks_and_months)
{
    closing w(20240115);  // a Monday
    const auto sym = w.symbol();
    write_file(w, 101, day_bars(*sym->get_his_daily_rec_info(), trading_days(xdate(20240108), 5)));
    w.snapshot(code, 20240115, 20, 22, 19, 21, 21.5f);
    ASSERT_EQ(sym->save_daybase_history_file(), 0);
    EXPECT_EQ(w.closed_types(), (std::vector<uint32_t>{101, 102, 103}));

    const recordset days = w.read(101);
    ASSERT_EQ(days.get_reccount(), 6u);
    EXPECT_EQ(date_of(days, 5).get_date(), 20240115u);
    EXPECT_FLOAT_EQ(price(days, 5, 104), 20);
    EXPECT_FLOAT_EQ(price(days, 5, 105), 21.5);

    const recordset weeks = w.read(102, 1);  // as stored
    ASSERT_EQ(weeks.get_reccount(), 2u);
    EXPECT_EQ(date_of(weeks, 0).get_date(), 20240112u);
    EXPECT_FLOAT_EQ(price(weeks, 0, 104), 10);
    EXPECT_FLOAT_EQ(price(weeks, 0, 105), 14.5);
    EXPECT_FLOAT_EQ(price(weeks, 0, 107), 15);
    EXPECT_FLOAT_EQ(price(weeks, 0, 108), 9.5);
    EXPECT_DOUBLE_EQ(number(weeks, 0, 211), 5 * 110 + 10);
    qen::xdate first;
    weeks.get_field(0, weeks.get_fieldinfo_pos(1003)).get(first);
    EXPECT_EQ(first.get_date(), 20240108u);
    EXPECT_FLOAT_EQ(price(weeks, 1, 104), 20);
    const recordset months = w.read(103, 1);
    ASSERT_EQ(months.get_reccount(), 1u);
    EXPECT_FLOAT_EQ(price(months, 0, 107), 22);

    // Written again the same day: the day bar is replaced, not added; a close-less snapshot
    // gives the last price as the close.
    w.snapshot(code, 20240115, 20, 23, 19, 22.5f, 0);
    ASSERT_EQ(sym->save_daybase_history_file(), 0);
    const recordset again = w.read(101);
    ASSERT_EQ(again.get_reccount(), 6u);
    EXPECT_FLOAT_EQ(price(again, 5, 105), 22.5);
    EXPECT_FLOAT_EQ(w.read(102, 1).get_reccount(), 2u);

    // A trade date before the file's last bar drops every later bar.
    w.module.market(stock)->update_market_status(stock, xdate(20240110), qen::xtime(150500), 2);
    ASSERT_EQ(sym->save_daybase_history_file(), 0);
    EXPECT_EQ(w.read(101).get_reccount(), 3u);

    // A snapshot without a valid open writes nothing.
    w.closed_types();
    w.snapshot(code, 20240110, 0, 23, 19, 22.5f, 0);
    EXPECT_EQ(w.file(101)->save_day_from_memory(), 2);
    EXPECT_TRUE(w.closed_types().empty());
}

TEST(closing_writes, a_week_with_an_ex_rights_wednesday)
{
    closing w(20240119);
    const auto sym = w.symbol();
    recordset days = day_bars(*sym->get_his_daily_rec_info(), trading_days(xdate(20240108), 10));
    // Wednesday to Friday stay below Tuesday's high of 12.
    set_number(days, 2, 107, 11.2);
    set_number(days, 3, 107, 11.0);
    set_number(days, 4, 107, 11.1);
    write_file(w, 101, days);
    XdrRecord cash;
    cash.date = xdate(20240110);
    cash.cash = 1;
    sym->set_dividen_info({cash});
    // The week file ends with a bar of the first week up to its Wednesday.
    write_file(w, 102, day_bars(*sym->get_his_mult_days_rec_info(), {xdate(20240110)}));

    ASSERT_EQ(w.file(102)->rebuild_from_days(), 0);
    const recordset stored = w.read(102, 1);
    ASSERT_EQ(stored.get_reccount(), 2u);
    EXPECT_FLOAT_EQ(price(stored, 0, 104), 9);    // Monday's open at the new level
    EXPECT_FLOAT_EQ(price(stored, 0, 107), 11.2f);
    EXPECT_FLOAT_EQ(price(stored, 0, 108), 8.5);  // Monday's low at the new level
    EXPECT_FLOAT_EQ(price(stored, 0, 105), 14.5);  // Friday's close
    EXPECT_NEAR(number(stored, 0, 1001), 0.8, 1e-5);
    EXPECT_NEAR(number(stored, 0, 1002), 1, 1e-5);

    const recordset traded = w.read(102, 0);
    EXPECT_FLOAT_EQ(price(traded, 0, 104), 10);
    EXPECT_FLOAT_EQ(price(traded, 0, 107), 12);
    EXPECT_FLOAT_EQ(price(traded, 0, 108), 9.5);
    EXPECT_FLOAT_EQ(price(traded, 1, 104), 15);
}

TEST(closing_writes, week_amounts_keep_double_precision)
{
    quote_fixture::installation inst = quote_fixture::three_markets();
    for (auto& [name, items] : inst.markets[0].item_lists)
        if (name == "HIS_DAILY" || name == "HIS_MULT_DAYS")
            items += ",216";
    closing w(20240112, inst);
    const auto sym = w.symbol();
    recordset days = day_bars(*sym->get_his_daily_rec_info(), trading_days(xdate(20240108), 5));
    for (int i = 0; i < 5; ++i)
        set_number(days, i, 216, 1e9 + 0.25);
    write_file(w, 101, days);
    ASSERT_EQ(w.file(102)->rebuild_from_days(), 0);
    const recordset weeks = w.read(102, 1);
    ASSERT_EQ(weeks.get_reccount(), 1u);
    EXPECT_DOUBLE_EQ(number(weeks, 0, 216), 5e9 + 1.25);
}

TEST(closing_writes, minute_bars_of_a_whole_day_only)
{
    closing w(20240108);
    w.snapshot(code, 20240108, 10, 11, 9, 10.5f, 10.5f);
    w.minute_bars(code, 20240108, 240);
    ASSERT_EQ(w.symbol()->save_minbase_history_file(), 0);
    EXPECT_EQ(w.closed_types(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(w.read(1).get_reccount(), 240u);
    EXPECT_EQ(w.read(2).get_reccount(), 48u);

    w.snapshot("000002", 20240108, 10, 11, 9, 10.5f, 10.5f);
    w.minute_bars("000002", 20240108, 239);
    EXPECT_EQ(w.file(1, "000002")->save_minute_bars(), 113);
    EXPECT_FALSE(std::filesystem::exists(w.file(1, "000002")->get_path()));
    // The stock market keeps no 5-second bars.
    EXPECT_EQ(w.file(201)->save_5s_bars(), 111);
    EXPECT_TRUE(w.closed_types().empty());
}

TEST(closing_writes, trimming_keeps_whole_days)
{
    closing w(20240115);
    const auto sym = w.symbol();
    // Five days before: 1200 bars; the stock market keeps 1000 one-minute bars.
    write_file(w, 1, intraday_bars(*sym->get_his_minute_rec_info(), trading_days(xdate(20240108), 5),
                                   minute_times(*sym)));
    w.snapshot(code, 20240115, 10, 11, 9, 10.5f, 10.5f);
    w.minute_bars(code, 20240115, 240);
    ASSERT_EQ(w.file(1)->save_minute_bars(), 0);
    const recordset bars = w.read(1);
    ASSERT_EQ(bars.get_reccount(), 1200u);
    EXPECT_EQ(date_of(bars, 0).get_date(), 20240109u);
    EXPECT_EQ(date_of(bars, 1199).get_date(), 20240115u);
}

TEST(closing_writes, the_module_history_save_writes_in_server_mode_only)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 1, 15, 16, 0, 0);  // after the stock market's close
    for (bool server : {false, true}) {
        closing w(20240115, quote_fixture::three_markets(), server);
        w.snapshot(code, 20240115, 20, 22, 19, 21, 21.5f);
        w.module.save_history();
        EXPECT_EQ(std::filesystem::exists(w.file(101)->get_path()), server) << server;
        EXPECT_EQ(w.closed_types().empty(), !server) << server;
    }
}

TEST(closing_writes, a_failed_write_is_reported_without_an_event)
{
    closing w(20240115);
    const auto sym = w.symbol();
    write_file(w, 101, day_bars(*sym->get_his_daily_rec_info(), trading_days(xdate(20240108), 5)));
    const std::string path = w.file(101)->get_path();
    const std::string before = file_bytes(path);
    std::filesystem::create_directory(path + ".tmp");
    w.snapshot(code, 20240115, 20, 22, 19, 21, 21.5f);
    EXPECT_EQ(w.file(101)->save_day_from_memory(), 110);
    EXPECT_TRUE(file_bytes(path) == before);
    EXPECT_TRUE(w.closed_types().empty());

    w.minute_bars(code, 20240115, 240);
    std::filesystem::create_directories(w.file(1)->get_path() + ".tmp");
    EXPECT_EQ(w.file(1)->save_minute_bars(), 110);
    EXPECT_FALSE(std::filesystem::exists(w.file(1)->get_path()));
    EXPECT_TRUE(w.closed_types().empty());
}

}  // namespace
