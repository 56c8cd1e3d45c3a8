// The cost distribution pane over real bars and the real chip calculation: the window of bars a
// date chooses, the units of the float, and the paint (lines or areas, legends, summary lines).
#include "app/charts/chart_color.h"
#include "app/charts/xw_cost.h"
#include "data/xtadata.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_test_support.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <regex>

using namespace chart_test;

namespace {

const std::vector<int32_t> kPeriods = {0, 5, 10, 20, 30, 60, 100};

// `n` weekday bars from 2021-01-04 waving between 8 and 12, 100 shares a lot, and the float
// (in shares) raised once at bar n / 2.
boost::shared_ptr<XTAData> Bars(int n, double low = 0, double high = 0) {
    auto data = boost::make_shared<XTAData>();
    data->Resize(n);
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(20210104));
    for (int i = 0; i < n; ++i) {
        qen::xdate date;
        while (qen::xdate::Jul_getWeekDay(day) % 6 == 0) ++day;
        qen::xdate::Jul_toDate(day++, date);
        data->m_vDatetime[static_cast<size_t>(i)] = qen::xdatetime(date);
        const double mid = 10 + 2 * std::sin(i / 15.0);
        data->m_bufOpen[static_cast<size_t>(i)] = mid;
        data->m_bufClose[static_cast<size_t>(i)] = mid + 0.1;
        data->m_bufHigh[static_cast<size_t>(i)] = high ? high : mid + 0.3;
        data->m_bufLow[static_cast<size_t>(i)] = low ? low : mid - 0.3;
        data->m_bufVolume[static_cast<size_t>(i)] = 20000 + 100 * (i % 7);
    }
    data->m_nVolUnit = 100;
    data->m_vAllvoData = {{data->m_vDatetime[0].get_date(), 50000000.f},
                          {data->m_vDatetime[static_cast<size_t>(n / 2)].get_date(), 80000000.f}};
    return data;
}

class CostPane : public ChartTest {
protected:
    void Configure(int costType, const std::vector<int32_t>& periods, const boost::shared_ptr<XTAData>& data) {
        pane.SetRect(CRect(0, 0, 240, 420));
        pane.SetBkColor(XGetColor(1));
        pane.SetCostType(costType);
        pane.SetCalcType(0);
        pane.SetTradeRateRatio(1);
        pane.SetFixedTurnover(0.003);
        pane.SetPriceLevels(600);
        pane.SetPeriods(periods);
        pane.SetTAData(data);
        pane.SetValueRect(XValueRect(0, 13, 0, 7));
        pane.SetPlotBand(10, 300);
    }
    // The paint, straight onto a canvas (the pane has no window, so no back buffer).
    std::vector<Primitive> Paint() {
        auto canvas = Canvas(240, 420);
        PrimitiveRecorder log(&canvas->dc);
        pane.Draw(&canvas->dc);
        return log.Primitives();
    }
    static std::vector<std::wstring> TextsLike(const std::vector<Primitive>& all, const wchar_t* pattern) {
        std::vector<std::wstring> out;
        const std::wregex re(pattern);
        for (const std::wstring& t : Texts(all))
            if (std::regex_match(t, re)) out.push_back(t);
        return out;
    }

    // The pane makes its font when it is made: the application comes first.
    const bool application = (qen::winui::testing::EnsureApplication(), true);
    XWTACost pane{nullptr};
};

TEST_F(CostPane, TheChosenDateEndsAWindowOfAtMost600Bars) {
    const struct {
        int bars;
        int chosen;  // -1: a date not among the bars, -2: no date
        int start, count;
    } cases[] = {{200, -1, 0, 200}, {200, 100, 0, 101}, {1000, 999, 400, 600}, {1000, -2, 400, 600}, {700, 650, 51, 600}};
    for (const auto& c : cases) {
        const auto data = Bars(c.bars);
        Configure(XWTACost::kSingle, {}, data);
        if (c.chosen >= 0) pane.SetDate(data->m_vDatetime[static_cast<size_t>(c.chosen)]);
        else if (c.chosen == -1) pane.SetDate(qen::xdatetime(qen::xdate(20000103)));
        else pane.SetDate(qen::xdatetime());
        ASSERT_TRUE(pane.Calculate()) << c.bars << " bars, bar " << c.chosen;
        EXPECT_EQ(pane.GetWindowStart(), c.start) << c.bars << " bars, bar " << c.chosen;
        EXPECT_EQ(pane.GetWindowCount(), c.count) << c.bars << " bars, bar " << c.chosen;
        const int last = c.start + c.count - 1;
        EXPECT_EQ(pane.GetClose(), data->m_bufClose[static_cast<size_t>(last)]);
        if (c.chosen == -2) EXPECT_EQ(pane.GetDate(), data->m_vDatetime[static_cast<size_t>(last)]) << "the last bar's date";
        EXPECT_EQ(pane.GetResult().count(0), 1u);
    }
}

TEST_F(CostPane, TheFloatPerBarAndAtTheDateAreBothInTheVolumesUnit) {
    auto data = Bars(100);
    // No record before bar 10: those bars have no float of their own.
    data->m_vAllvoData = {{data->m_vDatetime[10].get_date(), 50000000.f}, {data->m_vDatetime[50].get_date(), 80000000.f}};
    Configure(XWTACost::kSingle, {}, data);
    pane.SetDate(data->m_vDatetime[70]);
    ASSERT_TRUE(pane.Calculate());
    const auto& perBar = pane.GetCapitalPerBar();
    ASSERT_EQ(perBar.size(), 71u);
    EXPECT_EQ(perBar[9], 0);
    EXPECT_EQ(perBar[10], 500000) << "lots of 100 shares";
    EXPECT_EQ(perBar[50], 800000);
    EXPECT_EQ(pane.GetCapital(), 800000) << "the float at the date in lots too";
    // The turnover of the first bars is measured against the float in lots: 20000 of 500000.
    double total = 0;
    for (const T_CostCalcNode& n : pane.GetResult().at(0)) total += n.amount;
    EXPECT_GT(total, 90) << "percent of the float";
}

TEST_F(CostPane, UnknownCostTypesAndRejectedParametersComputeNothing) {
    const auto data = Bars(50);
    const struct {
        int costType;
        int levels;
        bool ok;
    } cases[] = {{3, 600, false}, {-1, 600, false}, {0, 300, false}, {1, 600, true}, {2, 600, true}};
    for (const auto& c : cases) {
        Configure(c.costType, kPeriods, data);
        pane.SetPriceLevels(c.levels);
        EXPECT_EQ(pane.Calculate(), c.ok) << "type " << c.costType << ", levels " << c.levels;
        if (!c.ok) EXPECT_TRUE(pane.GetResult().empty());
    }
    Configure(0, {}, boost::shared_ptr<XTAData>());
    EXPECT_FALSE(pane.Calculate()) << "no data";
}

TEST_F(CostPane, TheSingleDistributionDrawsLinesTheAverageCostAndTheSummary) {
    const auto data = Bars(300);
    Configure(XWTACost::kSingle, {}, data);
    ASSERT_TRUE(pane.Calculate());
    const auto all = Paint();
    const auto lines = Only(all, PrimitiveKind::LineTo);
    ASSERT_FALSE(lines.empty());
    bool above = false, below = false, average = false;
    for (const Primitive& l : lines) {
        EXPECT_EQ(l.points[0].x, 0) << "every line starts at the plot's left edge";
        above |= l.pen.color == XGetColor(104);
        below |= l.pen.color == XGetColor(103);
        average |= l.pen.color == XGetColor(40);
    }
    EXPECT_TRUE(above && below) << "chips above and below the close";
    EXPECT_TRUE(average);
    // Summary lines from the bottom up: 70 %, 90 %, average, profit at the query, share, date.
    const auto texts = Texts(all);
    const std::wregex concentration(L"(70|90)%成本\\d+\\.\\d\\d-\\d+\\.\\d\\d 集中\\d+\\.\\d%");
    std::vector<Primitive> summary;
    for (const Primitive& p : Only(all, PrimitiveKind::DrawText))
        if (std::regex_match(p.text, concentration)) summary.push_back(p);
    ASSERT_EQ(summary.size(), 2u) << "the 70 % and 90 % lines";
    EXPECT_EQ(summary[0].text.substr(0, 3), L"70%");
    EXPECT_GT(summary[0].rect.bottom, summary[1].rect.bottom) << "70 % at the bottom";
    EXPECT_EQ(TextsLike(all, L"平均成本 \\d+\\.\\d\\d").size(), 1u);
    const qen::xdatetime last = data->m_vDatetime.back();
    CString date;
    date.Format(L"成本分布,日期: %04d/%02d/%02d", last.get_year(), last.get_month(), last.get_day());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::wstring(date.GetString())), texts.end());
}

// A price band that reaches down to the summary keeps the summary readable: no chip line runs
// through the start of a text.
TEST_F(CostPane, TheSummaryTextsStandClearOfTheChipLines) {
    Configure(XWTACost::kSingle, {}, Bars(300));
    pane.SetPlotBand(10, 420);
    ASSERT_TRUE(pane.Calculate());
    auto canvas = Canvas(240, 420);
    PrimitiveRecorder log(&canvas->dc);
    pane.Draw(&canvas->dc);
    const std::vector<COLORREF> chips = {XGetColor(104), XGetColor(103), XGetColor(40)};
    int texts = 0, crossed = 0;
    for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::DrawText)) {
        if (p.rect.left != 3 || p.text.empty()) continue;  // the summary lines, not the bar's share
        ++texts;
        for (int y = p.rect.bottom - 12; y < p.rect.bottom - 2; ++y)
            for (int x = p.rect.left; x < p.rect.left + 40; ++x)
                crossed += std::count(chips.begin(), chips.end(), canvas->dc.GetPixel(x, y)) > 0;
    }
    EXPECT_GE(texts, 6);
    EXPECT_EQ(crossed, 0);
}

// The summary lines have the bottom of the pane to themselves: where the price band reaches down
// to them, the chips stop above the first line across the whole width, so that none runs beside
// or between the texts. Only the profit bar is drawn there in a chip colour.
TEST_F(CostPane, TheChipsStopAboveTheSummaryAcrossThePanesWidth) {
    Configure(XWTACost::kSingle, {}, Bars(300));
    pane.SetPlotBand(10, 420);
    ASSERT_TRUE(pane.Calculate());
    auto canvas = Canvas(240, 420);
    pane.Draw(&canvas->dc);
    int summaryTop = 420, barTop = 0, barBottom = 0;
    for (const XDrawnTexts::Text& t : pane.GetDrawnTexts().Get()) {
        if (t.rect.left != 3) continue;
        summaryTop = std::min(summaryTop, static_cast<int>(t.rect.top));
        if (t.text == L"获利比例: ") barTop = t.rect.top, barBottom = t.rect.bottom;
    }
    ASSERT_LT(summaryTop, 400) << "the summary lines";
    const std::vector<COLORREF> chips = {XGetColor(104), XGetColor(103), XGetColor(40)};
    auto chipPixels = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 240; ++x)
                if (y < barTop || y >= barBottom) n += std::count(chips.begin(), chips.end(), canvas->dc.GetPixel(x, y)) > 0;
        return n;
    };
    EXPECT_GT(chipPixels(summaryTop - 60, summaryTop), 0) << "chips down to the summary";
    EXPECT_EQ(chipPixels(summaryTop, 420), 0) << "chips among the summary lines";
}

TEST_F(CostPane, TheProfitShareAtAQueryPriceRunsFromNoneBelowToAllAbove) {
    Configure(XWTACost::kSingle, {}, Bars(120));
    ASSERT_TRUE(pane.Calculate());
    const struct {
        double price;
        const wchar_t* text;
    } cases[] = {{1.0, L"1.00处获利盘: 0.00%"}, {99.0, L"99.00处获利盘: 100.00%"}};
    for (const auto& c : cases) {
        pane.SetQueryPrice(c.price);
        pane.Invalidate();
        const auto texts = Texts(Paint());
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << c.price;
    }
}

TEST_F(CostPane, EqualVolumesInTheRangeDrawNoLinesButTheTexts) {
    // One bar from 7 to 13 spreads its turnover evenly over every level.
    Configure(XWTACost::kSingle, {}, Bars(1, 7, 13));
    ASSERT_TRUE(pane.Calculate());
    const auto all = Paint();
    EXPECT_TRUE(Only(all, PrimitiveKind::LineTo).empty());
    EXPECT_EQ(TextsLike(all, L"(70|90)%成本.*").size(), 2u);
    EXPECT_EQ(TextsLike(all, L"获利比例: ").size(), 1u);
}

TEST_F(CostPane, PeriodAreasAndLegendsShareTheColoursOfOneRamp) {
    const struct {
        int costType;
        const wchar_t* legend;
        int areaFrom, areaTo;
    } cases[] = {{XWTACost::kOlderChips, L"(\\d+)日前成本: \\d+\\.\\d%", 105, 103},
                 {XWTACost::kNewerChips, L"(\\d+)日内成本: \\d+\\.\\d%", 107, 106}};
    for (const auto& c : cases) {
        Configure(c.costType, kPeriods, Bars(400));
        ASSERT_TRUE(pane.Calculate());
        pane.Invalidate();
        const auto all = Paint();
        const auto areas = Only(all, PrimitiveKind::Polygon);
        ASSERT_EQ(areas.size(), 6u) << "one area per period but 0";
        // Five steps from the first colour reach the last one at the sixth area.
        EXPECT_EQ(areas.front().brush.color, XGetColor(c.areaFrom));
        EXPECT_EQ(areas.back().brush.color, XGetColor(c.areaTo));
        const std::wregex legend(c.legend);
        std::vector<Primitive> legends;
        for (const Primitive& p : Only(all, PrimitiveKind::DrawText))
            if (std::regex_match(p.text, legend)) legends.push_back(p);
        ASSERT_EQ(legends.size(), 6u);
        EXPECT_EQ(legends.front().text.substr(0, 3), L"100") << "the longest period first, at the bottom";
        // Each legend box has the colour of its period's area.
        const auto fills = Only(all, PrimitiveKind::FillSolidRect);
        const bool ascending = c.costType == XWTACost::kOlderChips;
        for (size_t i = 0; i < legends.size(); ++i) {
            // The last fill under the text: the legend's box, not the pane's background.
            const auto box = std::find_if(fills.rbegin(), fills.rend(), [&](const Primitive& f) {
                return CRect(f.rect).PtInRect(CPoint(legends[i].rect.right, (legends[i].rect.top + legends[i].rect.bottom) / 2));
            });
            ASSERT_NE(box, fills.rend()) << i;
            const size_t area = ascending ? areas.size() - 1 - i : i;
            EXPECT_EQ(box->color, areas[area].brush.color) << "legend " << i;
        }
    }
}

TEST_F(CostPane, OneOrTwoPeriodsAndRepeatedOrNegativePeriodsStillDraw) {
    pane.SetPeriods({-5, 10, 10, 0, 20, 0});
    EXPECT_EQ(pane.GetPeriods(), (std::vector<int32_t>{10, 0, 20}));
    for (const std::vector<int32_t>& periods : {std::vector<int32_t>{10}, std::vector<int32_t>{0, 10}}) {
        Configure(XWTACost::kOlderChips, periods, Bars(150));
        ASSERT_TRUE(pane.Calculate());
        pane.Invalidate();
        const auto all = Paint();
        EXPECT_EQ(Only(all, PrimitiveKind::Polygon).size(), 1u) << periods.size() << " periods";
        EXPECT_EQ(TextsLike(all, L"10日前成本: .*").size(), 1u);
    }
}

}  // namespace
