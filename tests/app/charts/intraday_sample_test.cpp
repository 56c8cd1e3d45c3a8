// An intraday chart as the program will show one: a stock's day read from the loopback server
// after the close, its price and average between the opening and closing auction strips with
// the fill under the price, the minute volumes, the volume-ratio study and the minutes strip,
// the cross-hair with its info panel on a minute; beside it the day's tick list and its
// price-volume table. With QEN_CHART_SCREENSHOT set, the window is saved next to that file as
// "<name>-intraday.png".
#include "app/charts/chart_color.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_title.h"
#include "app/charts/xw_tick.h"
#include "app/charts/xw_tick_price.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"
#include "data/xtickdata.h"
#include "platform/winui/primitive_log.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/intraday_sample.h"
#include "tests/data/kline_server_world.h"
#include "tests/platform/winui/gui_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>

using namespace chart_sample;
using namespace qen::winui::testing;

namespace intraday_sample_test {

constexpr int kChartWidth = 1000, kHeight = 620, kSideWidth = 440;

class IntradaySample : public kline_test::kline_server_world {
protected:
    void SetUp() override {
        // After the close: the server's session holds the whole day, both auctions included.
        clock.set_local(2024, 3, 15, 15, 10, 0);
        kline_server_world::SetUp();
        EnsureApplication();
    }
    void TearDown() override {
        wnd.DestroyWindow();
        Pump();
        kline_server_world::TearDown();
    }
    HostWnd wnd;
};

TEST_F(IntradaySample, TheDayWithItsAuctionsStudyTicksAndPriceTable) {
    log_in();
    const symbol_info symbol{stock, "000001"};
    ASSERT_TRUE(NetApi::RequestMarketStatus(stock));
    ASSERT_TRUE(wait_for<dm_evt_market_status>([&](const auto& e) { return e.market == stock; }));
    qen::xdate tradeDate;
    ASSERT_LT(QuoApi::GetSymbolTradeDate(symbol, tradeDate), 100);
    ASSERT_TRUE(NetApi::ReqeustActMemory(symbol));
    ASSERT_TRUE(wait_for<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }));

    XMinContext minutes;
    minutes.ChangeSymbol(symbol, {tradeDate});
    forget_events();
    minutes.UpdateData(false);
    ASSERT_TRUE(wait_for<dm_evt_min_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    minutes.UpdateData(false);
    XAucData auction;
    auction.ChangeSymbol(symbol);
    ASSERT_TRUE(auction.ReadAucData(1));
    ASSERT_TRUE(wait_for<dm_evt_auc_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    ASSERT_TRUE(auction.ReadAucData(0));
    ASSERT_GT(auction.m_openAuction.count, 0);
    ASSERT_GT(auction.m_closeAuction.count, 0) << "the closing auction was called";
    XTickData ticks;
    ticks.m_symbol = symbol;
    ticks.m_tradeDate = tradeDate;
    ticks.m_nPriceDigit = minutes.m_nPriceDigit;
    ticks.ReadTickData(1000000, true);
    ASSERT_TRUE(wait_for<dm_evt_tick_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    ASSERT_TRUE(ticks.ReadTickData(1000000, false));
    ASSERT_TRUE(ticks.ReadMemoryData());
    ASSERT_GT(ticks.m_ticks.size(), 100u);

    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"intraday", WS_POPUP | WS_VISIBLE, 0, 0, kChartWidth + kSideWidth, kHeight,
                             nullptr, nullptr));
    IntradayPanes chart(&wnd);
    ASSERT_TRUE(chart.Show(minutes, auction, CRect(0, 0, kChartWidth, kHeight)));
    chart.ShowCross();
    const std::string name = QuoApi::GetSymbolName(symbol);
    XWTick list(&wnd);
    list.ShowTitle(true);
    list.SetSymbol(symbol);
    list.SetName(name);
    list.SetDigits(minutes.m_nPriceDigit);
    list.SetRect(CRect(kChartWidth, 0, kChartWidth + kSideWidth, kHeight / 2));
    list.SetData(&ticks);
    XWTickPrice table(&wnd);
    table.ShowTitle(true);
    table.SetName(name);
    table.SetDigits(minutes.m_nPriceDigit);
    table.SetRect(CRect(kChartWidth, kHeight / 2, kChartWidth + kSideWidth, kHeight));
    table.SetData(&ticks);
    for (XWindow* pane : std::initializer_list<XWindow*>{&list, &table}) pane->Invalidate();
    wnd.panes = {&chart.price, &chart.study, &chart.time, &list, &table};
    // The mouse over minute 100 of the plot between the strips, a quarter down the prices.
    const RECT inner = *chart.price.GetPriceAxis()->GetInnerRect();
    const double minute = static_cast<double>(inner.right - inner.left) / minutes.m_nTotalMin;
    const POINT over{inner.left + static_cast<int>(minute * 100.5), (3 * inner.top + inner.bottom) / 4};
    wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(over.x), static_cast<WORD>(over.y)));
    wnd.UpdateWindow();

    // The price pane: the strips hold the auctions, the plot between them the day's minutes, and
    // the previous close is the double line in the middle of the grid.
    XWMin& price = chart.price;
    const RECT left = *price.GetPriceAxis()->GetLeftBand();
    EXPECT_EQ(left.right - left.left, IntradayPanes::kOpenAuctionWidth);
    const XMinData& today = *minutes.m_vMinData.back();
    EXPECT_EQ(price.GetPriceCurve()->GetCount(), today.m_nCount);
    EXPECT_GT(today.m_nCount, minutes.m_nTotalMin / 2) << "the session up to its closing auction";
    const RECT plot = *price.GetPriceAxis()->GetInnerRect();
    const int close = price.GetPriceAxis()->GetValueRect()->YToPixelInt(*price.GetPriceAxis()->GetPlotRect(), minutes.m_fPreClose, false);
    for (int dy : {0, 1}) EXPECT_EQ(BackingPixel(&wnd, plot.left + 3, close + dy), XGetColor(22)) << "double close line, row " << dy;
    // Under the price curve's highest point lies the fill, not the background. The last point
    // stands on the fill's right edge, which paints no column of its own: the highest before it.
    std::vector<POINT> curve;
    price.GetPriceCurve()->GetPoints(curve);
    ASSERT_GT(curve.size(), 1u);
    const POINT peak = *std::min_element(curve.begin(), curve.end() - 1, [](POINT a, POINT b) { return a.y < b.y; });
    EXPECT_NE(BackingPixel(&wnd, peak.x, peak.y + 6), XGetColor(1)) << "the fill under the price";
    // The cross-hair on minute 100, down through the volumes; the info panel in the left margin,
    // edged at its right.
    EXPECT_EQ(price.GetCrossIndex(), 100);
    EXPECT_EQ(BackingPixel(&wnd, over.x, price.GetVolumeArea().bottom - 3), XGetColor(63));
    EXPECT_EQ(BackingPixel(&wnd, IntradayPanes::kMargin, 30), XGetColor(4)) << "the panel's right edge";
    EXPECT_EQ(chart.study.GetCrossIndex(), 100);
    EXPECT_EQ(chart.time.GetCrossIndex(), 100) << "the minutes strip names the minute under the mouse";
    ASSERT_FALSE(chart.study.GetTitle()->GetItems().empty());
    EXPECT_EQ(std::wstring(chart.study.GetTitle()->GetItems()[0].text).rfind(L"量比:", 0), 0u);

    // The tick list ends its live page on the newest tick; the price table holds a row per
    // price traded, and the ticks' volumes are in it.
    auto canvas = std::make_unique<MemoryBitmap>(nullptr, kSideWidth, kHeight);
    PrimitiveRecorder log(&canvas->dc);
    list.DrawContent(&canvas->dc);
    std::vector<std::wstring> texts;
    for (const Primitive& p : log.Primitives())
        if (p.kind == PrimitiveKind::DrawText) texts.push_back(p.text);
    const qen::xtime newest = ticks.m_ticks.back().time;
    CString time;
    time.Format(L"%02d:%02d", newest.get_hour(), newest.get_minute());
    // The last time drawn is the last row's.
    const auto last_time = std::find_if(texts.rbegin(), texts.rend(), [](const std::wstring& t) {
        return t.size() == 5 && t[2] == L':' && std::iswdigit(t[0]) && std::iswdigit(t[4]);
    });
    ASSERT_NE(last_time, texts.rend());
    EXPECT_EQ(*last_time, std::wstring(time)) << "the newest tick in the last row";
    EXPECT_GT(table.GetRows().size(), 1u);
    EXPECT_GT(table.GetRows().front().price, table.GetRows().back().price);
    double traded = 0;
    for (const auto& row : table.GetRows()) traded += row.total_volume;
    EXPECT_GT(traded, 0) << "the ticks carry their volumes";

    if (const char* path = std::getenv("QEN_CHART_SCREENSHOT")) {
        std::filesystem::path file(path);
        file.replace_filename(file.stem().string() + "-intraday" + file.extension().string());
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&wnd, file.string()));
    }
}

}  // namespace intraday_sample_test
