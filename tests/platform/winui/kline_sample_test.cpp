#include "gui_fixture.h"
#include "kline_sample.h"

#include <cstdlib>

using namespace qen::winui::testing;
using namespace kline_sample;

namespace {
TEST_F(GuiTest, TheKLineSampleShowsItsCandlesCurvesAndAxis) {
    KLineWnd w;
    // A rise, a fall and a flat-topped rise, between 10 and 30.
    w.candles = {{12, 20, 10, 18}, {26, 30, 14, 16}, {16, 24, 15, 22}};
    ASSERT_TRUE(CreateTop(w, 40, 40, 360, 240));
    Pump();
    CRect client;
    w.GetClientRect(&client);
    const Layout l = LayoutFor(client, w.candles);
    ASSERT_GT(l.HalfBody(), 4);

    // Rising candle: hollow body with a red outline, wick above it.
    const int x0 = l.X(0);
    EXPECT_EQ(BackingPixel(&w, x0, (l.Y(18) + l.Y(12)) / 2), kBackground);
    EXPECT_EQ(BackingPixel(&w, x0 - l.HalfBody(), (l.Y(18) + l.Y(12)) / 2), kRise);
    EXPECT_EQ(BackingPixel(&w, x0, l.Y(19)), kRise);
    // Falling candle: filled body.
    EXPECT_EQ(BackingPixel(&w, l.X(1) + 2, (l.Y(26) + l.Y(16)) / 2), kFall);
    EXPECT_EQ(BackingPixel(&w, l.X(1), l.Y(28)), kFall);
    // Above the highest high there is only background; the axis runs down the plot's edge.
    EXPECT_EQ(BackingPixel(&w, x0, l.Y(30) - 3), kBackground);
    EXPECT_EQ(BackingPixel(&w, l.plot.right, 5), kAxis);
    EXPECT_EQ(BackingPixel(&w, l.plot.right, client.bottom - 5), kAxis);
    // The blit reaches the screen.
    EXPECT_EQ(ShownPixel(&w, l.X(1) + 2, (l.Y(26) + l.Y(16)) / 2), kFall);

    if (const char* path = std::getenv("QEN_SCREENSHOT")) {
        w.candles = MakeCandles(120, 7);
        w.Invalidate(FALSE);
        Pump(200);
        EXPECT_TRUE(SaveScreenshot(&w, path));
    }
}

TEST_F(GuiTest, TheKLineSampleDrawsItsMovingAverages) {
    KLineWnd w;
    w.candles = MakeCandles(60, 3);
    ASSERT_TRUE(CreateTop(w, 0, 0, 400, 300));
    Pump();
    CRect client;
    w.GetClientRect(&client);
    const Layout l = LayoutFor(client, w.candles);
    // The 5-bar average at bar 30, in the first curve's colour, within a pixel of its point.
    double sum = 0;
    for (int i = 26; i <= 30; ++i) sum += w.candles[static_cast<size_t>(i)].close;
    const int x = l.X(30), y = l.Y(sum / 5);
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy) found = BackingPixel(&w, x, y + dy) == kCurves[0];
    EXPECT_TRUE(found);
}
}  // namespace
