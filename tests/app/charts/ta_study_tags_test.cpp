// Tagging results on a K-line pane: marks at the low or high of the bars they fall in, once per
// text and side, without texts when the result hides them, and polyline points of a minute result
// spread over the trading minutes of each day bar (the trading hours come from the loopback
// server's market).
#include "app/charts/chart_poly_line.h"
#include "app/charts/ta_study.h"
#include "tests/app/charts/loopback_bars.h"
#include "tests/app/charts/ta_study_test_support.h"

using namespace ta_study_test;

namespace {

class StudyTags : public chart_test::LoopbackBars {
protected:
    void TearDown() override {
        owner.DestroyWindow();
        LoopbackBars::TearDown();
    }
    static TagItem Mark(uint32_t date, uint8_t side, const char* text, uint32_t color) {
        return {qen::xdatetime(date, 0), TagItem::kMark, side, 0, text, color};
    }
    static TagItem Point(uint32_t date, uint32_t time, double value) {
        return {qen::xdatetime(date, time), TagItem::kPoint, 0, value, "", 0x123456};
    }
    CWnd owner;
};

TEST_F(StudyTags, MarksSitAtTheBarsAndFiveMinutePointsSpreadOverEachDay) {
    log_in();
    ASSERT_TRUE(CreateTop(owner, 0, 0, 300, 200));
    XWTAStudy pane(&owner, true);
    pane.SetHistoryType(101);
    // Three day bars: Tuesday 2 to Thursday 4 January 2024.
    auto data = taf_test::MakeData(WeekdayBars(3), 101, symbol);
    ASSERT_TRUE(pane.SetTAData(data));
    ASSERT_TRUE(pane.SetTags({}));

    for (const bool textsShown : {true, false}) {
        SCOPED_TRACE(textsShown ? "texts shown" : "texts hidden");
        TagResults result;
        result.historyType = 2;
        result.polylineCount = 1;
        result.textsShown = textsShown;
        result.items = {
            Point(20240102, 93500, 1), Point(20240102, 100000, 2), Point(20240102, 150000, 3),
            Mark(20240103, TagItem::kLow, "A", 1), Mark(20240103, TagItem::kLow, "A", 2),
            Mark(20240103, TagItem::kHigh, "A", 3), Mark(20240104, TagItem::kHigh, "B", 4),
        };
        ASSERT_TRUE(pane.SetTags({result}));

        ASSERT_EQ(pane.GetTagPolylines().size(), 1u);
        const XChartPloyLine& line = *pane.GetTagPolylines()[0];
        ASSERT_EQ(line.GetCount(), 3 * 48) << "48 five-minute points a day";
        EXPECT_EQ(line.GetValue(0), 1);
        EXPECT_EQ(line.GetValue(5), 2);
        EXPECT_EQ(line.GetValue(47), 3) << "the close of the day is the day's last point";

        const auto& bars = pane.GetTagBars();
        ASSERT_EQ(bars.size(), 3u);
        EXPECT_TRUE(bars[0].kinds.empty());
        EXPECT_EQ(bars[1].kinds, (std::vector<int32_t>{1, 2})) << "the same text on the same side once";
        EXPECT_EQ(bars[1].prices, (std::vector<double>{data->m_bufLow[1], data->m_bufHigh[1]}));
        EXPECT_EQ(bars[1].colors, (std::vector<COLORREF>{1, 3}));
        EXPECT_EQ(bars[2].kinds, (std::vector<int32_t>{2}));
        EXPECT_EQ(bars[1].texts, textsShown ? (std::vector<std::string>{"A", "A"}) : std::vector<std::string>{});
    }
    pane.ClearTags();
    EXPECT_TRUE(pane.GetTagPolylines().empty());
}

TEST_F(StudyTags, APointBeforeTheBarsOfAShorterPeriodIsDropped) {
    log_in();
    ASSERT_TRUE(CreateTop(owner, 0, 0, 300, 200));
    XWTAStudy pane(&owner, true);
    pane.SetHistoryType(5);
    // Hour bars from 11:30 on: the morning before the first bar has no place on the pane.
    std::vector<taf_test::Bar> bars = IntradayBars(1, 2, 60);
    bars[0].time = 113000;
    bars[1].time = 140000;
    ASSERT_TRUE(pane.SetTAData(taf_test::MakeData(bars, 5, symbol)));
    TagResults result;
    result.historyType = 2;
    result.polylineCount = 1;
    // The first item of a shorter period only opens the result.
    result.items = {Point(20240102, 93500, 8), Point(20240102, 93500, 7), Point(20240102, 112500, 5),
                    Point(20240102, 130500, 6)};
    ASSERT_TRUE(pane.SetTags({result}));
    const XChartPloyLine& line = *pane.GetTagPolylines()[0];
    ASSERT_EQ(line.GetCount(), 2 * 12);
    EXPECT_EQ(line.GetValue(11), 5) << "five minutes before the first bar's end";
    EXPECT_EQ(line.GetValue(13), 6);
    for (int x = 0; x < line.GetCount(); ++x) {
        EXPECT_NE(line.GetValue(x), 7) << "at " << x;
        EXPECT_NE(line.GetValue(x), 8) << "at " << x;
    }
}

}  // namespace
