// Long-ago K-lines: the series read once (or one year of it), slices cut from it, no live part.
#include <functional>

#include "data/xlago_tadata.h"
#include "dmc/QuoApi.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

class LongAgo : public local_world {
protected:
    void SetUp() override
    {
        local_world::SetUp();
        // Day bars of the weekdays from Monday 2009-12-21 to Friday 2011-01-14, closes counting up.
        std::vector<std::vector<double>> rows;
        // The end date itself is left out, so the last bar is that of 2011-01-14.
        for (const uint32_t day : weekdays_before(20110115, 280)) {
            // The count starts at 1, so a close names its bar: the first closes at 1 and the last
            // at 280.
            const double n = static_cast<double>(rows.size()) + 1;
            rows.push_back({static_cast<double>(day), n, n + 1, n - 0.5, n, 100, 1000});
            last_day = day;
        }
        // The items name the columns of the rows above and must stay in the same order: date,
        // open, high, low, close, volume, amount.
        const std::vector<uint16_t> items = {102, 104, 107, 108, 105, 211, 214};
        // A result below 100 counts as success.
        ASSERT_LT(QuoApi::ImportLongAgoHistory(symbol, records(items, rows), 101), 100);
        for (const uint16_t type : {uint16_t{102}, uint16_t{103}}) {
            // CombineMultiHistoryRecordset turns the day bars into weeks or months in place, so
            // each type starts from a fresh set.
            qen::rs::recordset joined = records(items, rows);
            ASSERT_TRUE(XTAData::CombineMultiHistoryRecordset(joined, type));
            ASSERT_LT(QuoApi::ImportLongAgoHistory(symbol, joined, type), 100);
        }
    }

    // Every call sets up and returns the same object, so a reference from an earlier call sees the
    // new settings too.
    XLAgoTAData& reader(uint16_t type, uint32_t year = 0)
    {
        data.m_symbol = symbol;
        data.m_nType = type;
        data.m_nLAgoYear = year;
        data.ReadSymbolInfo();
        // Comes after the settings because it drops the series read before; without it the next
        // read would still be served from the old type or year.
        data.Initialize();
        return data;
    }

    // The position is not checked, so callers first make sure of the number of bars.
    static uint32_t date_at(const XTAData& d, int pos) { return d.m_vDatetime[pos].get_date().get_date(); }

    const symbol_info symbol{stock, "000002"};
    uint32_t last_day = 0;
    XLAgoTAData data;
};

// A year keeps the period groups from the one holding 1 January to the one holding 1 January of
// the next year.
TEST_F(LongAgo, TheYearFilterKeepsThePeriodGroupsOfTheYear)
{
    struct row {
        const char* name;
        uint16_t type;
        uint32_t first, last;
        int count;
    };
    // The weeks starting from 27 December 2009 to 19 December 2010 are 52; without the Spring
    // Festival week 51 remain. The week of 26 December 2010 holds the next 1 January and is left
    // out, so the last bar is that of 24 December.
    const row rows[] = {
        // The exchanges' calendar: 1 January 2010 is a holiday.
        {"days", 101, 20100104, 20101231, 246},
        // Weeks run Sunday to Saturday and are dated by their last trading day: the week of
        // 1 January 2010 (a holiday) begins on 27 December 2009 and ends on its 31st; the week of
        // 1 January 2011 begins on 26 December 2010; the Spring Festival week has no bar.
        {"weeks", 102, 20091231, 20101224, 51},
        {"months", 103, 20100129, 20101231, 12},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        XLAgoTAData& d = reader(r.type, 2010);
        // The number asked for is far above what is held, so only the year limits the result.
        ASSERT_TRUE(d.ReadHistoryData(10000, 0));
        ASSERT_EQ(d.GetSize(), r.count);
        EXPECT_EQ(d.m_nHisCount, r.count);
        EXPECT_EQ(date_at(d, 0), r.first);
        EXPECT_EQ(date_at(d, r.count - 1), r.last);
        EXPECT_TRUE(d.IsFinished());
    }
    XLAgoTAData& none = reader(101, 1990);
    EXPECT_FALSE(none.ReadHistoryData(10, 0)) << "no record of that year";
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(LongAgo, SlicesOfTheSeries)
{
    struct row {
        const char* name;
        // Each row brings its own call, since the three ways of reading take different arguments.
        std::function<bool(XLAgoTAData&)> read;
        bool read_ok;
        uint32_t first, last;
        int count;
    };
    // 9 January 2011 is a Sunday, so reading from it starts on Monday the 10th and gives five
    // bars. Three bars before the 10th are the 5th, 6th and 7th, which with the five from the 10th
    // on make eight. Nothing precedes the very first bar, so asking for three before it just gives
    // all 280.
    const row rows[] = {
        {"the last ten", [](XLAgoTAData& d) { return d.ReadHistoryData(10, 0); }, true, 20101231, 20110114, 10},
        {"more than held: all", [](XLAgoTAData& d) { return d.ReadHistoryData(100000, 1); }, true, 20091127,
         20110114, 280},
        {"from a date", [](XLAgoTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20110109u), 0); }, true,
         20110110, 20110114, 5},
        {"from a date after all", [](XLAgoTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20120101u), 0); },
         false, 0, 0, 0},
        {"between two dates",
         [](XLAgoTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20100301u), qen::xdate(20100307u), 0); }, true,
         20100301, 20100305, 5},
        {"between two dates the wrong way round",
         [](XLAgoTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20100307u), qen::xdate(20100301u), 0); },
         false, 0, 0, 0},
        {"before a date and after it",
         [](XLAgoTAData& d) { return d.ReadHistoryDataByDatePrev(qen::xdate(20110110u), 3, 0); }, true, 20110105,
         20110114, 8},
        {"before the first", [](XLAgoTAData& d) { return d.ReadHistoryDataByDatePrev(qen::xdate(20091127u), 3, 0); },
         true, 20091127, 20110114, 280},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        XLAgoTAData& d = reader(101);
        // Three bars are loaded first, so a read that fails must also empty the object: its row
        // expects no bars, not these three.
        ASSERT_EQ(d.ReadHistoryData(3, 0), true);
        EXPECT_EQ(r.read(d), r.read_ok);
        ASSERT_EQ(d.GetSize(), r.count);
        if (r.count > 0) {
            EXPECT_EQ(date_at(d, 0), r.first);
            EXPECT_EQ(date_at(d, r.count - 1), r.last);
        }
    }
}

TEST_F(LongAgo, NoLivePartAndOneSeriesUntilInitialize)
{
    XLAgoTAData& d = reader(101);
    EXPECT_EQ(d.XDataType(), 1);
    EXPECT_TRUE(d.IsLongAgoHistory());
    ASSERT_TRUE(d.ReadHistoryData(10, 0));
    ASSERT_EQ(d.GetSize(), 10);
    // The last of the ten bars, whose close is 280 by the counting in SetUp.
    const double close = d.m_bufClose[9];
    EXPECT_FALSE(d.ReadTmkData(1, true));
    EXPECT_FALSE(d.ReadMemoryData(1, true));
    EXPECT_FALSE(d.ReadShrStruData(1));
    EXPECT_EQ(d.GetSize(), 10) << "nothing changed";
    EXPECT_EQ(d.m_bufClose[9], close);
    EXPECT_FALSE(d.IsFinished()) << "ten of 280";

    // Changing the symbol alone does not drop the loaded series, so an object that is reused needs
    // Initialize before it reads another symbol.
    d.m_symbol = {stock, "000001"};
    ASSERT_TRUE(d.ReadHistoryData(10, 0));
    EXPECT_EQ(d.m_bufClose[9], close) << "the series read first still serves";
    // Now the series is gone and the read looks for 000001, for which SetUp imported nothing.
    d.Initialize();
    EXPECT_FALSE(d.ReadHistoryData(10, 0)) << "000001 has no long-ago history";
}

}  // namespace
}  // namespace kline_test
