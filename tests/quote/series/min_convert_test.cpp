// One-minute day files rebuilt from a small one-minute history: the day with its quiet minutes
// repeated, a day that starts late skipped, a minute past the close skipped, days that cross
// midnight filed whole under their trading day, and the running volume kept exact.
#include <gtest/gtest.h>

#include "platform/codec/dm_rec_info.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_history.h"
#include "realtime_support.h"

namespace {

struct history_bar {
    uint32_t date, time;
    float close;
    double volume, amount;
};

// Imports one-minute history bars into the symbol.
void import_minutes(q_symbol& symbol, const std::vector<history_bar>& bars)
{
    const auto list = symbol.get_history_rec_info(1);
    qen::rs::recordset rs(list->fieldinfo_count(), list->get_fieldinfo(), static_cast<uint32_t>(bars.size()));
    rs.set_reccount(static_cast<uint32_t>(bars.size()));
    for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
        rs.set_record_blank(i);
        const history_bar& b = bars[static_cast<size_t>(i)];
        rs.get_field(i, rs.get_fieldinfo_pos(102)).set(qen::xdate(b.date));
        rs.get_field(i, rs.get_fieldinfo_pos(101)).set(qen::xtime(b.time));
        for (uint16_t item : {104, 105, 107, 108})
            rs.get_field(i, rs.get_fieldinfo_pos(item)).set(b.close);
        rs.get_field(i, rs.get_fieldinfo_pos(211)).set(b.volume);
        rs.get_field(i, rs.get_fieldinfo_pos(214)).set(b.amount);
    }
    ASSERT_LT(symbol.get_history(true)->import(rs, 1), 100);
}

class min_convert : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_installation(module, tree, realtime::installation());
        realtime::set_market(module, 1, 20240320, 150000, 1);
        realtime::set_market(module, 5, 20240320, 150000, 1);
        realtime::set_market(module, 0x10, 20240320, 150000, 1);
    }
    q_day_file_state read(uint8_t market, uint32_t date, const char* code, qen::rs::recordset& file)
    {
        return q_read_day_file(q_day_file_path(module.market(market)->get_min_path(), date, code, "min"), file);
    }

    quote_tree tree;
    recording_module module;
};

TEST_F(min_convert, days_are_rebuilt_from_their_first_minute_with_quiet_minutes_repeated)
{
    auto stock = module.symbol(1, "000001");
    import_minutes(*stock, {
                               {20240314, 94000, 9.0f, 10, 90},  // the day starts late: skipped
                               {20240315, 93100, 10.0f, 16777216, 100},
                               {20240315, 93200, 10.1f, 1, 101},
                               {20240315, 93500, 10.3f, 1, 103},
                               {20240315, 150100, 10.9f, 5, 50},  // past the close: skipped
                           });
    ASSERT_EQ(stock->convert_min_from_history(qen::xdate(20240301)), 0);

    qen::rs::recordset file;
    EXPECT_EQ(read(1, 20240314, "000001", file), q_day_file_state::missing);
    ASSERT_EQ(read(1, 20240315, "000001", file), q_day_file_state::ok);
    ASSERT_EQ(file.get_reccount(), 5u);
    const float closes[] = {10.0f, 10.1f, 10.1f, 10.1f, 10.3f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(realtime::number(file, i, 10), i);
        EXPECT_FLOAT_EQ(realtime::number(file, i, 103), closes[i]) << i;
    }
    // 16777216 + 1 + 1 kept exact by a double running total, lost by a single-precision one.
    EXPECT_EQ(realtime::number(file, 4, 211), 16777218.0);
    EXPECT_FLOAT_EQ(realtime::number(file, 4, 214), 304);
    EXPECT_FALSE(std::filesystem::exists(q_day_file_path(module.market(1)->get_min_path(), 20240315, "000001", "min") + ".tmp"));
}

// A day that crosses midnight is one file under its trading day, whatever date its minutes
// before midnight carry: a futures night session's Friday evening belongs to Monday; the overseas
// day opens at 06:00 and is named by the day it closes on, its minutes before midnight carrying
// the day before, as the minute history stamps them.
TEST_F(min_convert, a_day_past_midnight_is_one_file_under_its_trading_day)
{
    const struct {
        uint8_t market;
        const char* code;
        std::vector<history_bar> bars;
        uint32_t stamped, trading_day;
        uint32_t records;
        std::vector<std::pair<int, float>> closes;  // record, close
        double day_volume;
    } cases[] = {
        {5, "CU2401", {{20240315, 210100, 70000, 3, 30}, {20240315, 210200, 70010, 4, 40}}, 20240315, 20240318, 2,
         {{1, 70010}}, 7},
        {0x10,
         "AZQL",
         {{20240314, 60100, 20.0f, 2, 40},
          {20240314, 60200, 20.5f, 3, 60},
          {20240315, 1000, 21.0f, 5, 100},
          {20240315, 60000, 21.5f, 7, 140}},
         20240314,
         20240315,
         1440,
         {{1, 20.5f}, {1089, 21.0f}, {1439, 21.5f}},  // 1089: 00:10, 18 hours and 9 minutes after 06:01
         17},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        auto symbol = module.symbol(k.market, k.code);
        import_minutes(*symbol, k.bars);
        ASSERT_EQ(symbol->convert_min_from_history(qen::xdate(20240301)), 0);
        qen::rs::recordset file;
        EXPECT_EQ(read(k.market, k.stamped, k.code, file), q_day_file_state::missing);
        ASSERT_EQ(read(k.market, k.trading_day, k.code, file), q_day_file_state::ok);
        ASSERT_EQ(file.get_reccount(), k.records);
        for (const auto& [record, close] : k.closes)
            EXPECT_FLOAT_EQ(realtime::number(file, record, 103), close) << record;
        EXPECT_EQ(realtime::number(file, static_cast<int>(k.records) - 1, 211), k.day_volume);
    }
}

TEST_F(min_convert, nothing_is_written_without_history_processing)
{
    module.set_proc_history_flag(0);
    EXPECT_EQ(module.symbol(1, "000001")->convert_min_from_history(qen::xdate(20240301)), 104);
}

}  // namespace
