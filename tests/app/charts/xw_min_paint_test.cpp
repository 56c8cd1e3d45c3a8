// The intraday price pane on the screen: the gradient fill, the titles, what is painted for
// indexes and settlement markets, the cross index and the info panel.
#include "app/charts/chart_curve.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_title.h"
#include "app/charts/xw_min.h"
#include "app/config/config.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/xw_min_fixture.h"

using namespace chart_test;
using namespace xw_min_test;

namespace xw_min_paint_test {

// Builds complete XWMin panes over made-up intraday data, paints them onto a memory bitmap and
// judges the result by the recorded drawing calls, by single pixels and by the title items. Pane
// goes through the whole set-up, from margins to layout, so a test only prepares its data and
// configuration beforehand. Paint then draws the content, and Panel moves the cross and draws the
// info panel. A pane goes on reading the data object it was bound to, so that object has to
// outlive it.
const symbol_info kStock{1, "600000"};
const symbol_info kIndex{1, "000001"};
const symbol_info kFutures{5, "rb2405"};
// Gives both the pane's rectangle and the size of the canvas, so points of the pane can be used as
// bitmap coordinates unchanged.
const CRect kPane(0, 0, 700, 400);

CMinConfig& MinConfig() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetMinConfig(); }

class XWMinPaint : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        saved = MinConfig();
    }
    void TearDown() override {
        // The fill mode tests write into the shared configuration; without this their last mode
        // would carry over to later tests.
        MinConfig() = saved;
        ChartTest::TearDown();
    }
    // A pane of the days, laid out and ranged as its owner leaves it before a paint.
    std::unique_ptr<XWMin> Pane(XMinContext& data, int days) {
        auto pane = std::make_unique<XWMin>(nullptr);
        for (XChartMinAxis* axis : {pane->GetPriceAxis(), pane->GetVolumeAxis()}) axis->SetMargins(52, 0, 52, 0);
        pane->SetBkColor(XGetColor(1));
        pane->SetSymbol(data.m_symbol);
        pane->SetMinCount(data.m_nTotalMin);
        pane->SetDays(days);
        pane->SetDigits(2);
        pane->SetData(&data);
        pane->SetRect(kPane);
        // Layout comes after the ranges are computed, and both need the data and the rectangle set
        // above.
        pane->Recalc();
        pane->Layout();
        return pane;
    }
    std::vector<Primitive> Paint(XWMin& pane) {
        PrimitiveRecorder log(&canvas->dc);
        pane.DrawContent(&canvas->dc);
        return log.Primitives();
    }
    std::vector<std::wstring> Panel(XWMin& pane, int index, std::vector<Primitive>* all = nullptr) {
        // The cross is placed before drawing because the panel shows the minute the cross is on.
        // Texts come back in drawing order, label and value in turn, and the full record goes to
        // `all` when asked for.
        pane.SetCrossIndex(index);
        PrimitiveRecorder log(&canvas->dc);
        pane.DrawCrossPanel(&canvas->dc);
        if (all) *all = log.Primitives();
        return Texts(log.Primitives());
    }
    static std::vector<std::wstring> TitleTexts(XWMin& pane, int row) {
        std::vector<std::wstring> out;
        for (const XTitleItem& item : pane.GetTitle(row)->GetItems())
            out.emplace_back(static_cast<const wchar_t*>(item.text));
        return out;
    }
    std::unique_ptr<MemoryBitmap> canvas = Canvas(kPane.Width(), kPane.Height());
    CMinConfig saved;
};

TEST_F(XWMinPaint, OnlyFillModeOneFillsUnderThePriceCurveFromTopToBottomColour) {
    // Pure red for the top and pure blue for the bottom let a single colour channel show how far
    // up the gradient a pixel lies.
    Scheme().SetColor(27, RGB(250, 0, 0));
    Scheme().SetColor(28, RGB(0, 0, 250));
    auto data = Minutes(kStock, 240, {240});
    for (int mode : {1, 0, 2}) {
        SCOPED_TRACE(mode);
        MinConfig().PriceFillMode = mode;
        auto pane = Pane(*data, 1);
        const auto all = Paint(*pane);
        // The gradient reaches the canvas through StretchBlt, so the number of those calls tells
        // whether a fill was made.
        const auto fills = Only(all, PrimitiveKind::StretchBlt);
        if (mode != 1) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        const RECT plot = *pane->GetPriceAxis()->GetInnerRect();
        EXPECT_EQ(fills[0].rect.left, plot.left);
        EXPECT_EQ(fills[0].rect.bottom, plot.bottom);
        // Under the curve's end the fill reddens upwards; over the curve stays the background.
        const int x = plot.right - 3;
        const COLORREF low = canvas->dc.GetPixel(x, plot.bottom - 2);
        EXPECT_GT(GetBValue(low), 200);
        const COLORREF high = canvas->dc.GetPixel(x, fills[0].rect.top + 2);
        EXPECT_GT(GetRValue(high), GetBValue(high) - 60);
        // The first price equals the previous close, which lies in the middle of the range, so the
        // upper left corner of the plot is well above the curve.
        EXPECT_EQ(canvas->dc.GetPixel(plot.left + 3, plot.top + 3), XGetColor(1)) << "nothing above the curve";
    }
}

TEST_F(XWMinPaint, ACurveOnThePlotBottomLeavesNothingToFill) {
    MinConfig().PriceFillMode = 1;
    auto data = Minutes(kStock, 240, {0}, 8.0);
    XMinData& day = *data->m_vMinData.back();
    day.m_nCount = 30;
    // Every price at the day's low, the close at its high: the curve lies on the plot's bottom
    // (values chosen to be exact in single precision).
    data->m_fHigh = 8.0f, data->m_fLow = 6.0f;
    data->m_tradeDate = qen::xdate(2020, 1, 2);
    for (int j = 0; j < 30; ++j) day.m_bufPrice[static_cast<size_t>(j)] = day.m_bufAvgPrice[static_cast<size_t>(j)] = 6.0;
    // The range is symmetric about the close of 8 and reaches to the low of 6, so it runs from 6
    // to 10. With every price at 6 the area under the curve has no height, and no fill may be
    // drawn.
    auto pane = Pane(*data, 1);
    const auto all = Paint(*pane);
    EXPECT_TRUE(Only(all, PrimitiveKind::StretchBlt).empty());
    EXPECT_FALSE(Only(all, PrimitiveKind::Polyline).empty()) << "the curve itself is drawn";
}

// Pane shows two decimals, at which a close of 0.001 becomes 0.00. No range can be built around
// that, so curves and fill are left out while the grid stays.
TEST_F(XWMinPaint, APreviousCloseRoundingToZeroLeavesTheAxesOnly) {
    MinConfig().PriceFillMode = 1;
    auto data = Minutes(kStock, 240, {240}, 0.001);
    auto pane = Pane(*data, 1);
    const auto all = Paint(*pane);
    EXPECT_TRUE(Only(all, PrimitiveKind::Polyline).empty());
    EXPECT_TRUE(Only(all, PrimitiveKind::StretchBlt).empty());
    EXPECT_FALSE(Only(all, PrimitiveKind::LineTo).empty()) << "the grid";
}

TEST_F(XWMinPaint, TitlesNameTheDaysTheSeriesAndTheOverlays) {
    struct Case {
        symbol_info symbol;
        bool index;
        int days;
        std::vector<std::wstring> row1, row2;
    };
    // An index names turnover and the advance/decline rate in place of average and volume. Only
    // the futures pane has a second title row, as it alone shows open interest.
    const Case cases[] = {
        {kStock, false, 1, {L"样本", L"分时", L"均线", L"成交量"}, {}},
        {kStock, false, 3, {L"样本", L"近3日分时", L"均线", L"成交量"}, {}},
        {kIndex, true, 1, {L"样本", L"分时", L"成交额", L"涨跌率"}, {}},
        {kFutures, false, 1, {L"样本", L"分时", L"均线", L"成交量"}, {L"成交量", L"持仓量"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.symbol.market) << " " << c.days);
        auto data = Minutes(c.symbol, 240, std::vector<int>(static_cast<size_t>(c.days), 240));
        data->m_bIndex = c.index;
        auto pane = Pane(*data, c.days);
        EXPECT_EQ(TitleTexts(*pane, 1), c.row1);
        EXPECT_EQ(TitleTexts(*pane, 2), c.row2);
    }
    auto data = Minutes(kStock, 240, {240});
    auto other = Minutes(symbol_info{2, "000002"}, 240, {240}, 20.0);
    other->m_csName = L"对比";
    auto pane = Pane(*data, 1);
    ASSERT_TRUE(pane->SetOverlayData(0, other.get()));
    // Binding the overlay has already renewed the title. Its last price is 20 x 1.01 = 20.20, and
    // its name has the colour of the first overlay.
    EXPECT_EQ(TitleTexts(*pane, 1), (std::vector<std::wstring>{L"样本", L"分时", L"均线", L"成交量", L"对比", L"20.20"}));
    EXPECT_EQ(pane->GetTitle(1)->FindItem(6)->textColor, XGetColor(58));
    pane->SetTitleMode(XWMin::kNameAndQuote);
    // Changed after the binding: the pane reads these through the data object it holds, but the
    // title items only change once BuildTitle runs again.
    data->m_fChange = 0.1f, data->m_dItem213 = 12300, data->m_nVolUnit = 0;
    ASSERT_TRUE(pane->BuildTitle());
    const auto quote = TitleTexts(*pane, 1);
    ASSERT_EQ(quote.size(), 8u);
    // A positive change puts the upward mark before the number and gives the item the rise colour.
    EXPECT_EQ(quote[3], L"▲0.10");
    EXPECT_EQ(quote[5], L"12300") << "without a volume unit the volume stays as given";
    EXPECT_EQ(pane->GetTitle(1)->FindItem(1001)->textColor, XGetColor(12));
}

TEST_F(XWMinPaint, IndexesAndSettlementMarketsPaintTheirOwnSeries) {
    MinConfig().PriceFillMode = 0;
    auto index = Minutes(kIndex, 240, {240});
    index->m_bIndex = 1;
    auto pane = Pane(*index, 1);
    auto all = Paint(*pane);
    bool rise = false, fall = false;
    for (const Primitive& p : all) {
        // Pen, brush and plain colour are all looked at, so the check does not depend on which
        // call draws the sticks.
        rise |= p.brush.color == XGetColor(12) || p.pen.color == XGetColor(12) || p.color == XGetColor(12);
        fall |= p.brush.color == XGetColor(13) || p.pen.color == XGetColor(13) || p.color == XGetColor(13);
    }
    EXPECT_TRUE(rise && fall) << "the advance/decline sticks in the rise and fall colours";

    auto futures = Minutes(kFutures, 225, {225});
    pane = Pane(*futures, 1);
    all = Paint(*pane);
    const auto curves = Only(all, PrimitiveKind::Polyline);
    ASSERT_FALSE(curves.empty());
    // y grows downwards, so every point of the last polyline lies in the volume area or below its
    // top edge.
    for (const POINT& p : curves.back().points) EXPECT_GE(p.y, pane->GetVolumeArea().top) << "open interest last";
}

// The index wraps at the 100 minutes recorded, not at the 240 of the day: -1 goes to the last
// minute, 99, and 100 goes back to 0.
TEST_F(XWMinPaint, TheCrossIndexWrapsAtBothEnds) {
    auto data = Minutes(kStock, 240, {100});
    auto pane = Pane(*data, 1);
    const int cases[][2] = {{-1, 99}, {0, 0}, {50, 50}, {99, 99}, {100, 0}, {500, 0}};
    for (const auto& c : cases) {
        pane->SetCrossIndex(c[0]);
        EXPECT_EQ(pane->GetCrossIndex(), c[1]) << c[0];
    }
    // The mouse goes to the minute's column, at its price.
    pane->SetCrossIndex(50);
    const RECT plot = *pane->GetPriceAxis()->GetInnerRect();
    const double w = static_cast<double>(plot.right - plot.left) / 240;
    // Half a column is added so that the mouse stands in the middle of the minute and converting
    // the point back gives 50 again. For a plot of 596 pixels w is 2.483 and the offset 125.
    EXPECT_EQ(pane->GetMousePoint().x, plot.left + static_cast<int>(w * 50 + w / 2));
    const POINT mouse = pane->GetMousePoint();
    EXPECT_EQ(pane->IndexFromPoint(&mouse), 50);
}

TEST_F(XWMinPaint, ThePanelListsTheMinuteUnderTheCross) {
    struct Case {
        symbol_info symbol;
        bool index;
        int days;
        std::vector<std::wstring> labels;
    };
    const Case cases[] = {
        {kStock, false, 1, {L"时间", L"价格", L"均价", L"涨跌", L"涨幅", L"成交量", L"成交额"}},
        {kStock, false, 3, {L"日期", L"时间", L"价格", L"均价", L"涨跌", L"涨幅", L"成交量", L"成交额"}},
        {kIndex, true, 1, {L"时间", L"指数", L"不加权", L"涨跌", L"涨幅", L"成交额"}},
        {kFutures, false, 1, {L"时间", L"价格", L"均价", L"涨跌", L"涨幅", L"成交量", L"持仓量"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.symbol.market) << " " << c.days);
        auto data = Minutes(c.symbol, 240, std::vector<int>(static_cast<size_t>(c.days), 240));
        data->m_bIndex = c.index;
        auto pane = Pane(*data, c.days);
        // Minute 10 of the newest day, which is in the last slot: index 10 for one day, 490 for
        // three.
        const auto texts = Panel(*pane, (c.days - 1) * 240 + 10);
        std::vector<std::wstring> labels;
        // Labels are at the even places, each followed by its value.
        for (size_t i = 0; i < texts.size(); i += 2) labels.push_back(texts[i]);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(XWMinPaint, ThePanelValuesAndItsFont) {
    auto data = Minutes(kStock, 240, {240});
    auto pane = Pane(*data, 1);
    std::vector<Primitive> all;
    auto texts = Panel(*pane, 10, &all);
    // Seven pairs, so the value of pair k is at 2k + 1: the price at 3, the change at 7, the
    // percentage at 9 and the amount at 13.
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[3], L"10.01");  // 10 x (1 + 0.001)
    EXPECT_EQ(texts[7], L"0.01");
    EXPECT_EQ(texts[9], L"0.10%");
    // The fixture's amount for minute j is 50 + j. The running total up to minute 10 would be 605,
    // so this tells the two apart.
    EXPECT_EQ(texts[13], L"60") << "the minute's amount";
    const auto drawn = Only(all, PrimitiveKind::DrawText);
    // 10.01 is above the previous close of 10, hence the rise colour.
    EXPECT_EQ(drawn[3].text_color, XGetColor(12));
    EXPECT_EQ(drawn[0].font.lfHeight, XGetFontTable().Record(18).lfHeight);

    auto dear = Minutes(kStock, 240, {240}, 1500.0);
    pane = Pane(*dear, 1);
    Panel(*pane, 10, &all);
    const auto narrow = Only(all, PrimitiveKind::DrawText);
    ASSERT_FALSE(narrow.empty());
    EXPECT_EQ(std::wstring(narrow[0].font.lfFaceName), std::wstring(XGetFontTable().Record(16).lfFaceName));
    EXPECT_EQ(narrow[0].font.lfHeight, XGetFontTable().Record(16).lfHeight) << "a price above 1000: the narrow font";

    // Nothing for an empty slot.
    auto two = Minutes(kStock, 240, {240});
    // One day held in three slots goes to the last one. Index 10 falls in the empty slot 0 and
    // draws no panel; 490 is minute 10 of the day that is there.
    pane = Pane(*two, 3);
    EXPECT_TRUE(Panel(*pane, 10).empty());
    EXPECT_FALSE(Panel(*pane, 2 * 240 + 10).empty());
}

}  // namespace xw_min_paint_test
