// Replay over local bars: the stretch loaded by dates with its lead-in, an index's volume taken
// from its amount, and the positions of the base.
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

using Replay = local_world;

TEST_F(Replay, AStretchByDatesStartsSomeDaysEarlierAndAnIndexCountsItsAmount)
{
    const symbol_info index{stock, "399001"};
    std::vector<std::vector<double>> rows;
    for (const uint32_t day : weekdays_before(20240224, 300))
        rows.push_back({static_cast<double>(day), 3000, 3010, 2990, 3005, 7e6, 2.5e9});
    ASSERT_LT(QuoApi::ImportHistory(index, records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100);

    XStudyReviewTAData replay;
    replay.m_symbol = index;
    replay.ReadSymbolInfo();
    ASSERT_TRUE(replay.m_bIndex);
    EXPECT_EQ(replay.XDataType(), 2);
    // A day chart loads 200 calendar days before the first day to replay.
    ASSERT_TRUE(replay.ReadAllHistoryData(0, qen::xdate(20240101u), qen::xdate(20240131u), false, 0));
    qen::xdatetime begin, end;
    ASSERT_TRUE(replay.GetBeginEndDate(begin, end));
    EXPECT_EQ(begin.get_date(), qen::xdate(20230615u)) << "200 days before";
    EXPECT_EQ(end.get_date(), qen::xdate(20240131u));
    EXPECT_EQ(replay.GetPosByDateTime(begin), 0);

    replay.InitVisibleData(0);
    replay.AddVisibleData(1);
    ASSERT_EQ(replay.VisualDataCount(), 1);
    EXPECT_DOUBLE_EQ(replay.m_bufVolume[0], 2.5e9 / 10000) << "an index's volume is its amount in ten thousands";
    EXPECT_DOUBLE_EQ(replay.m_bufAmount[0], 2.5e9);

    XStudyReviewTAData none;
    none.m_symbol = {stock, "000002"};
    EXPECT_TRUE(none.ReadAllHistoryData(10, qen::xdate(), qen::xdate(), false, 0)) << "no history: an empty base";
    EXPECT_EQ(none.AllDataCount(), 0);
    qen::xdatetime current;
    EXPECT_FALSE(none.GetCurrentDate(current));
}

}  // namespace
}  // namespace kline_test
