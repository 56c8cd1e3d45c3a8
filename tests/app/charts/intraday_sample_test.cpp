// An intraday chart as the program will show one: the day of a stock read from the loopback
// server after the close, its prices and minute volumes between the opening and closing auction
// strips, and the minutes strip under them, in a 1000 x 480 window. With QEN_CHART_SCREENSHOT
// set, the window is saved next to that file as "<name>-intraday.png".
#include "app/charts/chart_color.h"
#include "app/charts/pane_min_time.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_sample.h"
#include "tests/app/charts/intraday_sample.h"
#include "tests/data/kline_server_world.h"

#include <cstdlib>
#include <filesystem>

using namespace chart_sample;
using namespace qen::winui::testing;

namespace {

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
    SampleWnd wnd;
};

TEST_F(IntradaySample, TheDayBetweenItsAuctionsWithMinuteVolumes) {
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

    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"intraday", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 480, nullptr, nullptr));
    IntradayPane day(&wnd);
    XWMinTime strip(&wnd);
    strip.ApplyColors();
    day.SetRect(CRect(0, 0, 1000, 460));
    ASSERT_TRUE(day.SetData(minutes, auction));
    strip.SetRect(CRect(0, 460, 1000, 480));
    day.PlaceTimeStrip(strip, minutes);
    // The mouse over minute 100 of the plot between the strips.
    const RECT inner = *day.PriceAxis().GetInnerRect();
    const double minute = static_cast<double>(inner.right - inner.left) / minutes.m_nTotalMin;
    const int mouse = inner.left + static_cast<int>(minute * 100.5);
    strip.OnMouseMove(0, mouse, 470);
    wnd.panes = {&day, &strip};
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();

    // The strips hold the auctions, the plot between them the day's minutes.
    const RECT left = *day.PriceAxis().GetLeftBand(), right = *day.PriceAxis().GetRightBand();
    EXPECT_EQ(left.right - left.left, IntradayPane::kOpenAuctionWidth);
    EXPECT_EQ(right.right - right.left, IntradayPane::kCloseAuctionWidth);
    EXPECT_EQ(day.OpenPrices().GetCount(), auction.m_openAuction.count);
    EXPECT_EQ(day.ClosePrices().GetCount(), auction.m_closeAuction.count);
    const XMinData& today = *minutes.m_vMinData.back();
    EXPECT_EQ(day.Volumes().GetCount(), today.m_nCount);
    EXPECT_GT(today.m_nCount, minutes.m_nTotalMin / 2) << "the session up to its closing auction";
    // An auction dot in its strip, in the price line's colour.
    bool dot = false;
    for (int x = left.left; x < left.right && !dot; ++x)
        for (int y = 0; y < 320 && !dot; ++y) dot = BackingPixel(&wnd, x, y) == XGetColor(24);
    EXPECT_TRUE(dot) << "the opening auction's prices";
    // The minutes strip names the minute under the mouse.
    EXPECT_EQ(strip.GetCrossIndex(), 100);
    EXPECT_EQ(BackingPixel(&wnd, mouse - 1, 461), XGetColor(65)) << "the cursor label ends at the mouse";

    if (const char* path = std::getenv("QEN_CHART_SCREENSHOT")) {
        std::filesystem::path file(path);
        file.replace_filename(file.stem().string() + "-intraday" + file.extension().string());
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&wnd, file.string()));
    }
}

}  // namespace
