// The analysis history the server keeps for its indexes and block indexes: the breadth items
// 7000 to 7024 of their members, day by day and by week, following the index's own days.
#include <map>
#include <set>

#include "server_harness.h"

namespace server_test {
namespace {

// Checks what a running server answers about its indexes, asked through a client connection that
// SetUp opens for each test once the server has started. Both tests go through last_records, which
// turns a response into a map from date to item to value, so that analysis records can be matched
// by date with day bars or with weekly records.
class index_analysis : public server_test {
protected:
    void SetUp() override
    {
        server_test::SetUp();
        start_server();
        client = quote_connection();
    }

    // The last `count` records of a symbol's history (day bars or analysis), by date.
    template <class Request, class Response>
    std::map<uint32_t, std::map<uint16_t, double>> last_records(const symbol_info& symbol, uint16_t type, int count,
                                                                const std::vector<uint16_t>& items)
    {
        Request req;
        req.sym = symbol;
        req.type = type;
        req.mode = 1;
        req.count = count;
        std::map<uint32_t, std::map<uint16_t, double>> by_date;
        const auto resp = client->ask<Response>(req);
        // A fatal gtest check needs a function returning void, so a failed request is recorded
        // here and gives an empty map, which the callers' own checks then reject.
        EXPECT_TRUE(resp) << symbol.code << " " << type;
        if (!resp)
            return by_date;
        // Rows of both parts land in one map: it sorts them by date, and a date found twice counts
        // once, so its size is the number of distinct days.
        for (const qen::rs::recordset* rs : {&resp->before, &resp->after}) {
            for (int row = 0; row < static_cast<int>(rs->get_reccount()); ++row) {
                auto& record = by_date[field_of<qen::xdate>(*rs, row, 102).get_date()];
                for (const uint16_t item : items) {
                    // A missing item leaves no key in the record, so a later at() for it throws;
                    // the check names the item first.
                    const int at = rs->get_fieldinfo_pos(item);
                    EXPECT_GE(at, 0) << symbol.code << " lacks item " << item;
                    if (at >= 0)
                        rs->get_field(row, at).get(record[item]);
                }
            }
        }
        return by_date;
    }

    std::shared_ptr<raw_client> client;
};

std::vector<uint16_t> breadth_items()
{
    std::vector<uint16_t> items;
    for (uint16_t item = 7000; item <= 7024; ++item)
        items.push_back(item);
    return items;
}

TEST_F(index_analysis, indexes_and_block_indexes_keep_the_breadth_of_their_members)
{
    const int days = small_data().day_history_days;
    // The market indexes of both exchanges, another index and an industry's block index.
    for (const symbol_info& index : {symbol_info{1, "399001"}, symbol_info{1, "399005"}, symbol_info{1, "399006"},
                                    symbol_info{2, "000001"}, symbol_info{2, "000300"}, symbol_info{2, "880001"}}) {
        SCOPED_TRACE(index.code);
        const auto breadth =
            last_records<ta_history_request_pkt2, ta_history_response_pkt2>(index, 101, days, breadth_items());
        ASSERT_EQ(static_cast<int>(breadth.size()), days);
        const auto bars = last_records<history_request_pkt2, history_response_pkt2>(index, 101, days, {105});
        ASSERT_EQ(bars.size(), breadth.size());

        std::set<double> ratios;
        double previous_close = 0;
        int rising_days = 0, falling_days = 0;
        for (const auto& [date, v] : breadth) {
            // The total that the sums below must meet exactly; it must be above zero, as the share
            // of members up divides by it.
            const double members = v.at(7020);
            ASSERT_GT(members, 0) << date;
            EXPECT_EQ(v.at(7000) + v.at(7001), members) << date;
            EXPECT_EQ(v.at(7002) + v.at(7003) + v.at(7004) + v.at(7005), members) << date;
            EXPECT_EQ(v.at(7003) + v.at(7004), v.at(7000)) << date << ": the rising parts are the members up";
            EXPECT_EQ(v.at(7018) + v.at(7019), members) << date;
            for (uint16_t item = 7006; item <= 7024; ++item)
                EXPECT_LE(v.at(item), members) << date << " item " << item;
            ratios.insert(v.at(7000) * 100 / members);

            // A clear move of the index carries most of its members along.
            ASSERT_EQ(bars.count(date), 1u) << date << " has no day bar";
            const double close = bars.at(date).at(105);
            // The first day has no close to compare with and is skipped. After a close of 1000,
            // 1016 is a clear rise, 984 a clear fall and 1010 neither. Half of 31 members is 15.5,
            // so a rise then needs 16 of them up.
            if (previous_close > 0 && close > previous_close * 1.015) {
                EXPECT_GT(v.at(7000), members / 2) << date;
                ++rising_days;
            } else if (previous_close > 0 && close < previous_close * 0.985) {
                EXPECT_LT(v.at(7000), members / 2) << date;
                ++falling_days;
            }
            // Quiet days update it too, so each move spans one day.
            previous_close = close;
        }
        EXPECT_GT(ratios.size(), 10u) << "the share of members up moves from day to day";
        // Without a clear move the majority checks above would never run, and the test would pass
        // without them.
        EXPECT_GT(rising_days + falling_days, 0) << "the walk has clear moves to compare with";
    }
}

TEST_F(index_analysis, a_weeks_record_is_its_last_days)
{
    const symbol_info index{1, "399001"};
    const int days = small_data().day_history_days;
    const auto daily = last_records<ta_history_request_pkt2, ta_history_response_pkt2>(index, 101, days, breadth_items());
    const auto weekly = last_records<ta_history_request_pkt2, ta_history_response_pkt2>(index, 102, days, breadth_items());
    // A week has at most five trading days, so 23 days give at least 4 records by the whole
    // division; holidays only add weeks.
    ASSERT_GE(weekly.size(), static_cast<size_t>(days / 5));
    for (const auto& [date, values] : weekly) {
        // Must stop the test on failure, since the lookups below rely on the date being in the
        // daily map.
        ASSERT_EQ(daily.count(date), 1u) << date << " is no day of the history";
        EXPECT_EQ(values, daily.at(date)) << date;
        int32_t day = 0;
        qen::xdate::Jul_fromDate(day, qen::xdate(date));
        // The newest day has no following day to look up, and its week may still be running.
        if (date != daily.rbegin()->first) {
            // A full week ends on its last trading day: on its Friday, or before a holiday.
            const auto next = std::next(daily.find(date))->first;
            int32_t next_day = 0;
            qen::xdate::Jul_fromDate(next_day, qen::xdate(next));
            // A Friday followed by a Monday passes; a Wednesday followed by that week's Thursday
            // fails, as the record would have closed its week too early.
            EXPECT_NE(qen::xdate::Jul_getWeek(day), qen::xdate::Jul_getWeek(next_day)) << date << " then " << next;
        }
    }
}

}  // namespace
}  // namespace server_test
