// The intraday study pane: its four studies from the intraday data, their title values, ranges
// and grid.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_title.h"
#include "app/charts/xw_min_study.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/xw_min_fixture.h"

#include <cfloat>

using namespace chart_test;
using namespace xw_min_test;

namespace xw_min_study_test {

const symbol_info kIndex{1, "000001"};

// Each test takes synthetic minutes from the fixture, lets Pane build and bind a study pane, and
// then reads the series, title or axis back. Nothing is painted, so the checks rest on what layout
// and binding alone produce.
class XWMinStudyTest : public ChartTest {
protected:
    // Margins, minute count, days and rectangle are all set before SetData, so the binding already
    // knows its slots and plot size. The result of SetData is checked with EXPECT_TRUE because a
    // fatal ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<XWMinStudy> Pane(int kind, XMinContext& data, int days, const CRect& rect = CRect(0, 0, 600, 150)) {
        auto pane = std::make_unique<XWMinStudy>(nullptr);
        pane->GetAxis()->SetMargins(52, 0, 52, 0);
        pane->SetMinCount(data.m_nTotalMin);
        pane->SetDays(days);
        pane->SetRect(rect);
        EXPECT_TRUE(pane->SetData(kind, &data));
        return pane;
    }
    // Copies the texts out, so a list already taken does not change when the title is updated
    // later.
    static std::vector<std::wstring> Titles(XWMinStudy& pane) {
        std::vector<std::wstring> out;
        for (const XTitleItem& item : pane.GetTitle()->GetItems()) out.emplace_back(static_cast<const wchar_t*>(item.text));
        return out;
    }
};

TEST_F(XWMinStudyTest, EachKindBuildsItsSeriesFromTheMinutes) {
    auto data = Minutes(kIndex, 240, {240});
    struct Case {
        int kind;
        std::vector<int> types;
        // Runs parallel to types: the loop below reads both with one index, so they need equal
        // lengths.
        std::vector<double> at3;  // the series' values at minute 3
    };
    // Minute 3: cumulative volume 406 over 4 minutes against 1000 a minute; bid 2300 and ask
    // 1000 shares; 303 up and 200 down.
    const double ratio = 100 * (406.0 / 4) / 1000.0;
    // The up/down ratio of the last five minutes less that of the whole day. At minute 3 only four
    // minutes exist: 1206 / 800 = 1.5075, less 100680 / 48000 = 2.0975, gives -0.59.
    const double longShort = (300.0 + 301 + 302 + 303) / 800 - (300 * 240 + 239 * 240 / 2.0) / (200.0 * 240);
    // In kinds 2 and 4 the stick is the first curve less the second: 23 - 10 = 13 lots, and 303 -
    // 200 = 103.
    const Case cases[] = {
        {1, {XChartObject::kCurve}, {ratio}},
        {2, {XChartObject::kColorStick, XChartObject::kCurve, XChartObject::kCurve}, {13, 23, 10}},
        {3, {XChartObject::kCurve}, {longShort}},
        {4, {XChartObject::kColorStick, XChartObject::kCurve, XChartObject::kCurve}, {103, 303, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto pane = Pane(c.kind, *data, 1);
        // Fatal, because the loop below indexes the series by the expected count.
        ASSERT_EQ(pane->GetSeries().size(), c.types.size());
        for (size_t i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(pane->GetSeries()[i]->GetType(), c.types[i]);
            EXPECT_NEAR(pane->GetSeries()[i]->GetValue(3), c.at3[i], 1e-9) << i;
        }
    }
    // Without a volume unit the bid and ask volumes count in lots of 100 all the same.
    data->m_nVolUnit = 0;
    auto pane = Pane(2, *data, 1);
    EXPECT_EQ(pane->GetSeries()[1]->GetValue(3), 23.0);
}

TEST_F(XWMinStudyTest, EdgesOfTheVolumeRatioAndLongShortStudies) {
    // One minute of long/short: its own five-minute sums are the day's, so the value is 0.
    auto one = Minutes(kIndex, 240, {1});
    EXPECT_EQ(Pane(3, *one, 1)->GetSeries()[0]->GetValue(0), 0.0);
    // No reference volume: a ratio of 0 throughout.
    auto unreferenced = Minutes(kIndex, 240, {240, 240});
    unreferenced->m_bufAvgVolume[0] = unreferenced->m_bufAvgVolume[1] = 0;
    auto pane = Pane(1, *unreferenced, 2);
    // The indices take both ends of each day, 0 and 239, then 240 and 479, so a bad division in
    // either day would show.
    for (int k : {0, 100, 239, 240, 479}) EXPECT_EQ(pane->GetSeries()[0]->GetValue(k), 0.0) << k;
}

TEST_F(XWMinStudyTest, ALongDayStaysInItsSlot) {
    auto data = Minutes(kIndex, 240, {300, 300});
    auto pane = Pane(4, *data, 2);
    // Each day brings 300 minutes but owns 240 slots, so two days give 480 values. The surplus 60
    // minutes must not spill into the next day: slot 239 holds 300 + 239 = 539, and slot 240
    // starts again at 300.
    EXPECT_EQ(pane->GetSeries()[1]->GetCount(), 480);
    EXPECT_EQ(pane->GetSeries()[1]->GetValue(240), 300.0) << "day 1 starts its own slot";
    EXPECT_EQ(pane->GetSeries()[1]->GetValue(239), 539.0);
}

TEST_F(XWMinStudyTest, TheGridHasThreeToSixRows) {
    auto data = Minutes(kIndex, 240, {240});
    struct Case {
        int height;  // of the axis
        // Caps the lines, which number one fewer than the rows they separate: 2 lines for 3 rows,
        // 5 lines for 6.
        size_t most;
    };
    for (const Case& c : {Case{50, 2}, Case{200, 5}}) {
        SCOPED_TRACE(c.height);
        // The pane needs 20 pixels beyond the axis height, so an axis of 50 takes a pane of 70.
        // The next check pins that sum.
        auto pane = Pane(2, *data, 1, CRect(0, 0, 600, 18 + 1 + c.height + 1));
        EXPECT_EQ(pane->GetAxis()->GetRect().bottom - pane->GetAxis()->GetRect().top, c.height);
        const auto& lines = pane->GetAxis()->GetValueLines();
        EXPECT_GE(lines.size(), 1u);
        EXPECT_LE(lines.size(), c.most);
        const XValueRect& range = *pane->GetAxis()->GetValueRect();
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].dotted, 1);
            EXPECT_LE(lines[i].value, range.top);
            if (i > 0) EXPECT_LT(lines[i - 1].value, lines[i].value);
        }
    }
}

TEST_F(XWMinStudyTest, TitleValuesFollowTheIndexAndStopAtTheLastValue) {
    auto data = Minutes(kIndex, 240, {100});
    auto pane = Pane(2, *data, 1);
    // Only minutes 0 to 99 have data. The bid grows by one lot a minute from 20, so the last value
    // is 20 + 99 = 119.
    EXPECT_EQ(Titles(*pane), (std::vector<std::wstring>{L"委买:119", L"委卖:10"})) << "past the data: the last value";
    pane->UpdateTitleValues(3);
    EXPECT_EQ(Titles(*pane), (std::vector<std::wstring>{L"委买:23", L"委卖:10"}));
    EXPECT_EQ(pane->GetTitle()->GetItems()[1].textColor, XGetColor(39));

    auto empty = Minutes(kIndex, 240, {0});
    pane = Pane(1, *empty, 1);
    EXPECT_EQ(Titles(*pane), std::vector<std::wstring>{L"量比:"}) << "a curve without data";
}

TEST_F(XWMinStudyTest, LongShortIsRedAboveZeroAndGreenBelow) {
    auto data = Minutes(kIndex, 240, {240});
    auto pane = Pane(3, *data, 1);
    pane->UpdateTitleValues(3);  // early minutes lie below the day's ratio
    EXPECT_LT(pane->GetSeries()[0]->GetValue(3), 0);
    EXPECT_EQ(pane->GetTitle()->GetItems()[0].textColor, XGetColor(13));
    // The last five minutes give 2685 / 1000 = 2.685, above the day's 2.0975, so the sign and the
    // colour turn.
    pane->UpdateTitleValues(239);
    EXPECT_GE(pane->GetSeries()[0]->GetValue(239), 0);
    EXPECT_EQ(pane->GetTitle()->GetItems()[0].textColor, XGetColor(12));
}

TEST_F(XWMinStudyTest, DaysAndKindsAreKept) {
    XWMinStudy pane(nullptr);
    // The day count is clamped to 1 to 10 at both ends.
    pane.SetDays(11);
    EXPECT_EQ(pane.GetDays(), 10);
    pane.SetDays(0);
    EXPECT_EQ(pane.GetDays(), 1);
    auto data = Minutes(kIndex, 240, {240});
    auto built = Pane(2, *data, 1);
    // Must be a copy, which plain auto makes; a reference would compare the list with itself after
    // SetKind. Equality here means that setting the same kind again keeps the very same series
    // objects.
    const auto objects = built->GetSeries();
    built->SetKind(2);
    EXPECT_EQ(built->GetSeries(), objects);
    EXPECT_EQ(built->GetSeries()[1]->GetCount(), 240) << "the data stay";
    built->SetKind(3);
    EXPECT_EQ(built->GetSeries().size(), 1u);
    EXPECT_FALSE(built->SetData(1, nullptr));
    // A kind outside the four studies leaves the pane with no series.
    built->SetKind(7);
    EXPECT_TRUE(built->GetSeries().empty());
}

// Sticks are scaled against the curves' extremes; with no curve values there are none to take.
TEST_F(XWMinStudyTest, StickRangeComesFromCurvesThatHadValues) {
    auto data = Minutes(kIndex, 240, {240});
    auto pane = Pane(2, *data, 1);
    const XValueRect& sticks = *pane->GetSeries()[0]->GetValueRect();
    const XValueRect& axis = *pane->GetAxis()->GetValueRect();
    // 1000 shares are 10 lots, and a tenth more makes 11. That is the least the stick range may
    // reach; a higher axis top replaces it. The bottom mirrors the top, which keeps zero in the
    // middle.
    EXPECT_NEAR(sticks.top, std::max(1.1 * 1000 / 100.0, axis.top), 1e-9);
    EXPECT_EQ(sticks.bottom, -sticks.top);

    auto empty = Minutes(kIndex, 240, {0});
    // The assignment destroys the first pane, so sticks and axis, taken from it, must not be read
    // from here on.
    pane = Pane(2, *empty, 1);
    EXPECT_LT(std::fabs(pane->GetSeries()[0]->GetValueRect()->top), 1.0) << "not a float range's end";
}

TEST_F(XWMinStudyTest, TheCrossFollowsTheAxisSlots) {
    auto data = Minutes(kIndex, 240, {100});
    auto pane = Pane(1, *data, 1);
    // Stepping past either end wraps over the 240 slots, not over the 100 minutes that have data:
    // -1 goes to 239, 240 goes to 0, and 120 is accepted though it holds no value.
    const int cases[][2] = {{-1, 239}, {0, 0}, {120, 120}, {240, 0}};
    for (const auto& c : cases) {
        pane->SetCrossIndex(c[0]);
        EXPECT_EQ(pane->GetCrossIndex(), c[1]) << c[0];
    }
    pane->SetCrossIndex(50);
    // Starts from the pane's own point for index 50, so the x needs no pixel arithmetic here; only
    // y is moved.
    POINT p = pane->GetMousePoint();
    p.y = 60;
    EXPECT_EQ(pane->IndexFromPoint(&p), 50);
    // An x of 5 falls in the 52-pixel left margin.
    p.x = 5;
    EXPECT_EQ(pane->IndexFromPoint(&p), 50) << "outside the plot the index stays";
}

}  // namespace xw_min_study_test
