// Histories written on demand: a stock's files are not there after the start, the first request
// of a kind of history writes that one file and is answered with the same bars a whole generation
// writes, and a later start over the kept folder finds them.
#include <filesystem>

#include "server_harness.h"
#include "tools/quote-server/market_data_generator.h"

namespace server_test {
namespace {

class on_demand : public server_test {
protected:
    void SetUp() override
    {
        server_test::SetUp();
        options.data.histories_on_demand = true;
    }
    std::string day_file(const std::string& code) const { return data / ("Dat/His/01/D/" + code + ".D"); }
    std::optional<history_response_pkt2> last_days(raw_client& client, const symbol_info& symbol, int count,
                                                   uint16_t type = 101)
    {
        history_request_pkt2 req;
        req.sym = symbol;
        req.type = type;
        req.mode = 1;
        req.count = count;
        return client.ask<history_response_pkt2>(req);
    }
};

TEST_F(on_demand, the_first_history_request_writes_the_stocks_files_and_a_later_start_finds_them)
{
    start_server();
    const symbol_info stock{1, "000002"}, other{1, "000004"};
    EXPECT_FALSE(std::filesystem::exists(day_file(stock.code))) << "written at start";
    EXPECT_TRUE(std::filesystem::exists(data / "Dat/His/01/D/399001.D")) << "an index's are written at start";

    auto client = quote_connection();
    const auto answer = last_days(*client, stock, 20);
    ASSERT_TRUE(answer);
    const int days = options.data.day_history_days;
    EXPECT_EQ(answer->server.count, days);
    const auto walk = quote_server::day_walk(options.data, stock);
    const auto& got = answer->before.get_reccount() ? answer->before : answer->after;
    ASSERT_EQ(got.get_reccount(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(number_at(got, i, 105), walk[days - 20 + i].close, 1e-6) << i;
    EXPECT_TRUE(std::filesystem::exists(day_file(stock.code)));
    EXPECT_FALSE(std::filesystem::exists(day_file(other.code))) << "only the asked symbol's";
    const std::string week_file = data / "Dat/His/01/W/000002.W";
    EXPECT_FALSE(std::filesystem::exists(week_file)) << "a day-bar request writes the day file alone";
    ASSERT_TRUE(last_days(*client, stock, 5, 102));
    EXPECT_TRUE(std::filesystem::exists(week_file)) << "a week-bar request writes the week file";

    // A past day's minutes of a stock not asked for yet: its minute history is written first.
    min_request_pkt2 minutes;
    minutes.sym = other;
    minutes.date = quote_server::trading_days_before(qen::xdate(20240315), 1).front();
    const auto past = client->ask<min_response_pkt2>(minutes);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->rs.get_reccount(), 240u) << "a whole day of minutes";

    // The same bytes a whole generation writes.
    temp_folder whole;
    auto eager = options.data;
    eager.histories_on_demand = false;
    ASSERT_TRUE(quote_server::generate_market_data(whole.path(), eager, qen::xdate(20240315)));
    EXPECT_EQ(read_file(day_file(stock.code)), read_file(whole / "Dat/His/01/D/000002.D"));
    EXPECT_EQ(read_file(week_file), read_file(whole / "Dat/His/01/W/000002.W"));

    // A later start keeps the folder and what was written into it.
    clients.clear();
    server->stop();
    server = std::make_unique<quote_server::quote_server>(options);
    ASSERT_TRUE(server->start());
    EXPECT_TRUE(std::filesystem::exists(day_file(stock.code)));
    auto again = quote_connection();
    const auto kept = last_days(*again, stock, 20);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->server.count, days);
}

// The next trading day's start makes the tree again: a stock's history written on the day
// before is written again on its first request, up to the new day's last bar.
TEST_F(on_demand, the_next_days_start_serves_each_stock_up_to_its_own_last_day)
{
    start_server();
    const symbol_info stock{1, "000002"};
    {
        auto client = quote_connection();
        const auto friday = last_days(*client, stock, 5);
        ASSERT_TRUE(friday);
        EXPECT_EQ(friday->server.end, qen::xdate(20240314));
    }
    clients.clear();
    server->stop();
    clock.set_local(2024, 3, 18, 10, 0, 0);
    server = std::make_unique<quote_server::quote_server>(options);
    ASSERT_TRUE(server->start());
    auto client = quote_connection();
    const auto monday = last_days(*client, stock, 5);
    ASSERT_TRUE(monday);
    EXPECT_EQ(monday->server.end, qen::xdate(20240315)) << "the bars end the trading day before";
    const auto walk = quote_server::day_walk(options.data, stock);
    const auto& got = monday->before.get_reccount() ? monday->before : monday->after;
    ASSERT_EQ(got.get_reccount(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(number_at(got, i, 105), walk[walk.size() - 5 + i].close, 1e-6) << i;
}

// The 5-minute history (which the 15- to 120-minute periods are made of) covers the same past
// days as the 1-minute one: each bar is five of its minutes, at the time of the last of them.
TEST_F(on_demand, five_minute_bars_are_the_past_days_minutes_five_by_five)
{
    start_server();
    const symbol_info stock{1, "000002"};
    auto client = quote_connection();
    const int days = options.data.minute_history_days;
    const auto ones = last_days(*client, stock, 240 * days, 1);
    const auto fives = last_days(*client, stock, 48 * days, 2);
    ASSERT_TRUE(ones && fives);
    const auto& minutes = ones->before.get_reccount() ? ones->before : ones->after;
    const auto& bars = fives->before.get_reccount() ? fives->before : fives->after;
    ASSERT_EQ(minutes.get_reccount(), 240u * days);
    ASSERT_EQ(bars.get_reccount(), 48u * days) << "a request writes the 5-minute file with the 1-minute one";
    const auto time_at = [](const qen::rs::recordset& rs, int row, uint16_t item) {
        qen::xtime t;
        rs.get_field(row, rs.get_fieldinfo_pos(item)).get(t);
        return t;
    };
    const auto date_at = [](const qen::rs::recordset& rs, int row) {
        qen::xdate d;
        rs.get_field(row, rs.get_fieldinfo_pos(102)).get(d);
        return d;
    };
    for (int b = 0; b < 48 * days; ++b) {
        const int first = 5 * b, last = first + 4;
        SCOPED_TRACE(b);
        EXPECT_EQ(date_at(bars, b), date_at(minutes, first));
        EXPECT_EQ(date_at(minutes, first), date_at(minutes, last)) << "a bar never spans two days";
        EXPECT_EQ(time_at(bars, b, 101).tostr(), time_at(minutes, last, 101).tostr());
        double high = number_at(minutes, first, 107), low = number_at(minutes, first, 108), volume = 0, amount = 0;
        for (int m = first; m <= last; ++m) {
            high = std::max(high, number_at(minutes, m, 107));
            low = std::min(low, number_at(minutes, m, 108));
            volume += number_at(minutes, m, 211);
            amount += number_at(minutes, m, 214);
        }
        EXPECT_DOUBLE_EQ(number_at(bars, b, 104), number_at(minutes, first, 104));
        EXPECT_DOUBLE_EQ(number_at(bars, b, 105), number_at(minutes, last, 105));
        EXPECT_DOUBLE_EQ(number_at(bars, b, 107), high);
        EXPECT_DOUBLE_EQ(number_at(bars, b, 108), low);
        EXPECT_NEAR(number_at(bars, b, 211), volume, 1e-6 * volume);
        EXPECT_NEAR(number_at(bars, b, 214), amount, 1e-6 * amount);
    }
}

}  // namespace
}  // namespace server_test
