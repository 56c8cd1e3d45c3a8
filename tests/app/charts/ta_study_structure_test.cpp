// The K-line pane's structure: what an indicator pane forwards to objects it lacks, the visible
// window and its period separators, overlay K-lines aligned on the pane's dates, the layout of
// the title row and plot, and the order its parts are painted in.
#include "app/charts/chart_kline.h"
#include "app/charts/chart_title.h"
#include "tests/app/charts/ta_study_test_support.h"

#include <cfloat>

using namespace chart_test;
using namespace ta_study_test;

namespace {

class StudyStructure : public StudyPaneTest {};

TEST_F(StudyStructure, AnIndicatorPaneAnswersForObjectsItLacksAndDrawsOnlyItsFrame) {
    XWTAStudy pane(&owner, false);
    Show(pane, taf_test::MakeData(taf_test::DayBars(40)), CRect(0, 0, 200, 120), 40, 0);
    EXPECT_FALSE(pane.ShowMaxMinPrice(true));
    EXPECT_FALSE(pane.ShowGaps(true));
    EXPECT_FALSE(pane.SetStopMarks(true, 10, 20));
    EXPECT_FALSE(pane.SetTaggingFormula("X"));
    EXPECT_FALSE(pane.SetQuantFormula("X"));
    EXPECT_FALSE(pane.SetOverlayKLineData(0, taf_test::MakeData(taf_test::DayBars(40), 101, {2, "600000"})));
    EXPECT_FALSE(pane.SetTags({TagResults{}}));
    pane.SetKLineShape(2);
    EXPECT_EQ(pane.GetKLineShape(), 0);
    EXPECT_EQ(pane.GetKLineState(), -1);
    EXPECT_EQ(pane.GetKLine(), nullptr);
    EXPECT_EQ(pane.GetIcons(), nullptr);
    EXPECT_EQ(pane.GetTagTexts(), nullptr);

    // Without a formula: the background, the axis and the two frame lines, nothing in the plot.
    auto canvas = Canvas(200, 120);
    PrimitiveRecorder log(&canvas->dc);
    pane.DrawContent(&canvas->dc);
    const CRect plot(*pane.GetAxis()->GetPlotRect());
    for (const Line& l : Lines(log.Primitives())) {
        const bool frame = l[0] == l[2] && (l[0] == plot.left || l[0] == plot.right);
        EXPECT_TRUE(frame || l[0] == l[2]) << "only vertical lines: frame or separators";
    }
    for (int x = plot.left + 1; x < plot.right; x += 7)
        for (int y = plot.top + 1; y < plot.bottom; y += 7)
            ASSERT_EQ(canvas->dc.GetPixel(x, y), XGetColor(1)) << x << "," << y;
    EXPECT_EQ(canvas->dc.GetPixel(plot.left, 5), XGetColor(4)) << "the frame runs through the title row";
}

TEST_F(StudyStructure, TheFirstIndexStaysInsideTheBars) {
    XWTAStudy pane(&owner, true);
    Show(pane, taf_test::MakeData(taf_test::DayBars(30)), CRect(0, 0, 300, 200), 20, 5);
    const struct {
        int asked, kept;
    } cases[] = {{10, 10}, {29, 29}, {30, 29}, {-1, 29}, {0, 0}};
    for (const auto& c : cases) {
        pane.SetFirstIndex(c.asked);
        EXPECT_EQ(pane.GetFirstIndex(), c.kept) << c.asked;
        EXPECT_EQ(pane.GetKLine()->GetFirstIndex(), c.kept) << c.asked;
    }
}

TEST_F(StudyStructure, SeparatorsMarkNewDaysOrWeeksAtLeast21PixelsApart) {
    const struct {
        const char* what;
        std::vector<taf_test::Bar> bars;
        uint16_t type;
        int width;  // of the pane: 5 pixels a bar
        std::vector<double> offsets;
    } cases[] = {
        {"five-minute bars over three days", IntradayBars(3, 48, 5), 2, 3 * 48 * 5, {48, 96}},
        // A new day every 4 bars is every 20 pixels: only every second one is far enough.
        {"hour bars over six days", IntradayBars(6, 4, 60), 5, 24 * 5, {4, 12, 20}},
        {"day bars over six weeks", WeekdayBars(30), 101, 30 * 5, {4, 9, 14, 19, 24, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XWTAStudy pane(&owner, true);
        pane.SetMiniMode(XWTAStudy::kNoTitle);
        pane.GetAxis()->SetMargins(0, 0, 0, 0);
        auto data = taf_test::MakeData(c.bars, c.type);
        Show(pane, data, CRect(0, 0, c.width, 150), data->GetSize(), 0);
        std::vector<double> offsets;
        for (const auto& line : pane.GetAxis()->GetTimeLines()) offsets.push_back(line.position);
        EXPECT_EQ(offsets, c.offsets);
    }
}

// Day bars on the weekdays from the Thursday after WeekdayBars' first day: the weeks start at bar
// 2 instead of 4.
std::vector<taf_test::Bar> WeekdayBarsFromThursday(int count) {
    auto bars = WeekdayBars(count + 2);
    bars.erase(bars.begin(), bars.begin() + 2);
    return bars;
}

// WeekdayBars with the Monday of their third full week (bar 14) dated the Saturday before: that
// week starts a bar later, at a bar whose date stays.
std::vector<taf_test::Bar> WeekdayBarsWithMondayOnSaturday(int count) {
    auto bars = WeekdayBars(count);
    bars[14].date = 20240120;
    return bars;
}

// WeekdayBars without the Tuesday to Thursday of their third week: a shorter week in the middle.
std::vector<taf_test::Bar> WeekdayBarsWithShortThirdWeek(int count) {
    auto bars = WeekdayBars(count + 3);
    bars.erase(bars.begin() + 15, bars.begin() + 18);
    return bars;
}

TEST_F(StudyStructure, SeparatorsFollowBarsRefilledInPlaceAndWindowsFromMidWeek) {
    // One data object refilled step by step, as a view's bars are on a new read or a revealed
    // bar; 5 pixels a bar unless said.
    const struct {
        const char* what;
        std::vector<taf_test::Bar> bars;
        uint16_t type;
        int width, visible, first;
        std::vector<double> offsets;
    } steps[] = {
        {"six weeks from a Tuesday", WeekdayBars(30), 101, 150, 30, 0, {4, 9, 14, 19, 24, 29}},
        // Bar 7 is a Thursday: the walk starts there, the Monday two bars on is too close.
        {"a window from mid-week", WeekdayBars(30), 101, 100, 20, 7, {7, 12, 17}},
        {"one bar dated two days earlier", WeekdayBarsWithMondayOnSaturday(30), 101, 150, 30, 0, {4, 9, 15, 24, 29}},
        {"a short third week", WeekdayBarsWithShortThirdWeek(30), 101, 150, 30, 0, {4, 9, 14, 21, 26}},
        {"ten more bars", WeekdayBarsWithShortThirdWeek(40), 101, 200, 40, 0, {4, 9, 14, 21, 26, 31, 36}},
        {"as many bars from a Thursday", WeekdayBarsFromThursday(40), 101, 200, 40, 0, {7, 12, 17, 22, 27, 32, 37}},
        // 11 pixels a bar: every second day is far enough from the one before.
        {"the same days as minute bars", WeekdayBarsFromThursday(40), 2, 440, 40, 0,
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38}},
    };
    XWTAStudy pane(&owner, true);
    pane.SetMiniMode(XWTAStudy::kNoTitle);
    pane.GetAxis()->SetMargins(0, 0, 0, 0);
    auto data = taf_test::MakeData({});
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto fresh = taf_test::MakeData(step.bars, step.type);
        data->Resize(fresh->GetSize());
        data->CopyData(*fresh);
        std::copy(fresh->m_vDatetime.begin(), fresh->m_vDatetime.end(), data->m_vDatetime.begin());
        data->m_nType = step.type;
        Show(pane, data, CRect(0, 0, step.width, 150), step.visible, step.first);
        std::vector<double> offsets;
        for (const auto& line : pane.GetAxis()->GetTimeLines()) offsets.push_back(line.position);
        EXPECT_EQ(offsets, step.offsets);
    }
}

TEST_F(StudyStructure, AnOverlayShowsGapsWhereItHasNoBarsAndTheOwnSymbolIsRefused) {
    XWTAStudy pane(&owner, true);
    auto own = taf_test::MakeData(ClosingAt({10, 11, 12, 13, 14, 15}));
    Show(pane, own, CRect(0, 0, 300, 200), 6, 0);
    // The other symbol has no bars on the second and the fifth day.
    std::vector<taf_test::Bar> theirs = ClosingAt({20, 21, 22, 23, 24, 25});
    theirs.erase(theirs.begin() + 4);
    theirs.erase(theirs.begin() + 1);
    ASSERT_TRUE(pane.SetOverlayKLineData(1, taf_test::MakeData(theirs, 101, {2, "600000"})));
    const XChartKLine* overlay = pane.GetOverlayKLine(1);
    const double expected[] = {20, DBL_MAX, 22, 23, DBL_MAX, 25};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(overlay->GetValue(i), expected[i]) << "bar " << i;

    EXPECT_FALSE(pane.SetOverlayKLineData(3, taf_test::MakeData(theirs, 101, {2, "600001"})));
    EXPECT_FALSE(pane.SetOverlayKLineData(0, taf_test::MakeData(theirs, 101, own->m_symbol)));
    EXPECT_TRUE(pane.GetOverlaySymbolText(0).empty()) << "a refused overlay names nothing in the title";
    EXPECT_EQ(pane.GetOverlayKLine(0)->GetCount(), 0);
}

TEST_F(StudyStructure, TheTitleRowTakes18PixelsUnlessThePaneHasNone) {
    const struct {
        int mode;
        RECT title, plot;
    } cases[] = {
        {XWTAStudy::kNoTitle, {10, 20, 210, 19}, {10, 20, 210, 219}},
        {XWTAStudy::kNormal, {10, 20, 210, 38}, {10, 39, 210, 219}},
        {XWTAStudy::kSmallInCell, {10, 20, 210, 38}, {10, 39, 210, 219}},
    };
    for (const auto& c : cases) {
        XWTAStudy pane(&owner, true);
        pane.SetMiniMode(c.mode);
        pane.SetRect(CRect(10, 20, 210, 220));
        EXPECT_EQ(CRect(pane.GetTitleRect()), CRect(c.title)) << c.mode;
        EXPECT_EQ(CRect(pane.GetPlotAreaRect()), CRect(c.plot)) << c.mode;
        EXPECT_EQ(CRect(*pane.GetAxis()->GetPlotRect()).Height(), CRect(c.plot).Height()) << c.mode;
    }
}

TEST_F(StudyStructure, OverlaysUnderTheKLineUnderTheOutputsUnderTheFrame) {
    AddFormula("FLAT", "M:12.5;", kStudyUser | kStudyMainChart);
    XWTAStudy pane(&owner, true);
    pane.GetAxis()->SetMargins(0, 0, 40, 0);
    // One wide bar: its body spans 10 to 15, the overlay's the same rows, the output crosses both.
    auto own = taf_test::MakeData(ClosingAt({15, 15}));
    own->m_bufOpen[1] = 10;
    own->m_bufLow[1] = 9;
    Show(pane, own, CRect(0, 0, 240, 218), 2, 0);
    auto other = taf_test::MakeData(ClosingAt({15, 15}), 101, {2, "600000"});
    other->m_bufOpen[1] = 10;
    other->m_bufLow[1] = 9;
    ASSERT_TRUE(pane.SetOverlayKLineData(0, other));
    pane.SetKLineShape(XChartKLine::kSolidCandles);
    ASSERT_TRUE(pane.SetFormula("FLAT"));
    pane.Recalc();
    auto canvas = Canvas(240, 218);
    pane.DrawContent(&canvas->dc);
    const CRect plot(*pane.GetAxis()->GetPlotRect());
    const XValueRect& values = *pane.GetAxis()->GetValueRect();
    // Inside the second bar's body, left of its centre where the output's line still runs.
    const int x = plot.left + plot.Width() * 65 / 100;
    EXPECT_EQ(canvas->dc.GetPixel(x, values.YToPixelInt(plot, 11, false)), XGetColor(29)) << "the K-line over its overlay";
    EXPECT_EQ(canvas->dc.GetPixel(x, values.YToPixelInt(plot, 12.5, false)), pane.GetMainStudy()->colors[0])
        << "the output over the K-line";
    EXPECT_EQ(canvas->dc.GetPixel(plot.right, values.YToPixelInt(plot, 12.5, false)), XGetColor(4))
        << "the frame over the output";
}

}  // namespace
