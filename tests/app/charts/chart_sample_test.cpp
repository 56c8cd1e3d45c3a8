// A K-line chart as the program will show one: 500 daily bars of a stock read from the loopback
// server, moving averages and MACD computed by the formula library, two panes in a 1000 x 600
// window. With QEN_CHART_SCREENSHOT set, the window is saved to that PNG file (run under xvfb-run
// with QT_QPA_PLATFORM=xcb to see it as the screen shows it).
#include "app/charts/chart_color.h"
#include "app/charts/chart_kline.h"
#include "app/charts/draw_kline_shape.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_sample.h"
#include "tests/data/kline_server_world.h"
#include "tests/formula/calc_fixture.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/make_shared.hpp>

#include <cstdlib>

using namespace chart_sample;
using namespace qen::winui::testing;

namespace {

constexpr int kBars = 500;
constexpr int kShown = 150;

class ChartSample : public kline_test::kline_server_world {
protected:
    void SetUp() override {
        kline_server_world::SetUp();
        EnsureApplication();
        // The same server over a history of 500 trading days.
        server->stop();
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.push_interval_ms = 0;
        options.data = dmc_test::small_data();
        options.data.day_history_days = kBars;
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
    }
    void TearDown() override {
        wnd.DestroyWindow();
        Pump();
        kline_server_world::TearDown();
    }

    // How many pixels of the body's inside (left edge excluded for a hollow one) show `color`.
    static double ShareOf(CWnd* w, const CRect& body, COLORREF color, bool outline) {
        int hits = 0, total = 0;
        for (int y = body.top + 1; y < body.bottom - 1; ++y) {
            ++total;
            hits += BackingPixel(w, outline ? body.left : (body.left + body.right) / 2, y) == color;
        }
        return total ? static_cast<double>(hits) / total : 0;
    }

    SampleWnd wnd;
};

TEST_F(ChartSample, DailyBarsWithAveragesAndMacdInTwoPanes) {
    log_in();
    auto day = boost::make_shared<XTAData>();
    made(day.get(), {stock, "000001"}, 101);
    ASSERT_NO_FATAL_FAILURE(fetch_history(*day, kBars));
    ASSERT_TRUE(day->ReadHistoryData(kBars, 0));
    const int n = day->GetSize();
    ASSERT_EQ(n, kBars);
    Bars bars;
    bars.open.assign(day->GetOpenBuffer(), day->GetOpenBuffer() + n);
    bars.high.assign(day->GetHighBuffer(), day->GetHighBuffer() + n);
    bars.low.assign(day->GetLowBuffer(), day->GetLowBuffer() + n);
    bars.close.assign(day->GetCloseBuffer(), day->GetCloseBuffer() + n);

    TAF_Context context;
    context.m_nLocalOnly = 1;
    context.m_pSymbolData = day;
    const taf_test::CalcRun ma = taf_test::Calculate(context, "MA5:MA(C,5); MA10:MA(C,10); MA20:MA(C,20);");
    ASSERT_TRUE(ma.ok);
    const taf_test::CalcRun macd =
        taf_test::Calculate(context, "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;");
    ASSERT_TRUE(macd.ok);

    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 600, nullptr, nullptr));
    SamplePane price(&wnd), oscillator(&wnd);
    XChartKLine* kline = AddCandles(price, bars, true);
    AddCurves(price, {ma.Line(0), ma.Line(1), ma.Line(2)});
    AddMacd(oscillator, macd.Line(0), macd.Line(1), macd.Line(2));
    oscillator.SetBorder(XWindow::kTopBorder);
    price.SetRect(CRect(0, 0, 1000, 400));
    oscillator.SetRect(CRect(0, 400, 1000, 600));
    // Scrolled back to the most recent stretch of bars that still shows an unfilled gap.
    int first = n - kShown;
    for (; first > 0; --first) {
        price.SetView(first, kShown);
        if (!kline->FindGaps().empty()) break;
    }
    ASSERT_GT(first, 0) << "the history holds an unfilled gap";
    oscillator.SetView(first, kShown);
    wnd.panes = {&price, &oscillator};
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();

    // The candles were painted with their extremes, and the two marks lie across the pane.
    const auto* candles = dynamic_cast<const XDrawKLine*>(kline->GetShape());
    ASSERT_NE(candles, nullptr);
    ASSERT_EQ(candles->bodies.size(), static_cast<size_t>(kShown));
    const auto shown = bars.high.begin() + first;
    EXPECT_EQ(kline->GetMaxValue(), *std::max_element(shown, shown + kShown));
    EXPECT_GE(kline->GetMaxX(), 0);

    // A clearly rising body is hollow with an up-coloured outline, a falling one filled.
    int rising = -1, falling = -1;
    for (size_t i = 0; i < candles->bodies.size(); ++i) {
        const RECT& b = candles->bodies[i];
        if (b.bottom - b.top < 8) continue;
        if (candles->directions[i] > 0 && rising < 0) rising = static_cast<int>(i);
        if (candles->directions[i] < 0 && falling < 0) falling = static_cast<int>(i);
    }
    ASSERT_GE(rising, 0);
    ASSERT_GE(falling, 0);
    const CRect up(candles->bodies[static_cast<size_t>(rising)]), down(candles->bodies[static_cast<size_t>(falling)]);
    EXPECT_GT(ShareOf(&wnd, up, XGetColor(29), true), 0.6) << "the rising outline";
    EXPECT_GT(ShareOf(&wnd, up, XGetColor(1), false), 0.6) << "the hollow inside";
    EXPECT_GT(ShareOf(&wnd, down, XGetColor(30), false), 0.6) << "the falling fill";
    EXPECT_EQ(BackingPixel(&wnd, 10, 400), XGetColor(4)) << "the border between the panes";

    if (const char* path = std::getenv("QEN_CHART_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&wnd, path));
    }
}

}  // namespace
