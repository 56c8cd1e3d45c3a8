// A small K-line chart drawn the way the chart panes draw: candles, moving-average curves and
// a price axis through CDC into a memory DC, then one blit. Used by the tests and benchmarks.
#pragma once

#include "platform/winui/winui.h"

#include <cstdint>
#include <vector>

namespace kline_sample {

struct Candle {
    double open, high, low, close;
};

constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kRise = RGB(255, 60, 60);
constexpr COLORREF kFall = RGB(0, 200, 100);
constexpr COLORREF kAxis = RGB(160, 0, 0);
constexpr COLORREF kCurves[3] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 0, 255)};
constexpr int kAxisWidth = 60;

// A deterministic random walk of n candles.
std::vector<Candle> MakeCandles(int n, uint32_t seed);

// Where candle i and price p land in a chart of `client`: the plot is the client less the axis.
struct Layout {
    CRect plot;
    double low, high;
    int count;
    int X(int i) const;   // centre column of candle i
    int Y(double p) const;
    int HalfBody() const;
};
Layout LayoutFor(const CRect& client, const std::vector<Candle>& candles);

// Draws the whole chart (background, candles, three moving averages, axis) into `dc`.
void DrawChart(CDC& dc, const CRect& client, const std::vector<Candle>& candles);

// A window whose WM_PAINT draws the chart into a memory DC and blits it.
class KLineWnd : public CWnd {
public:
    std::vector<Candle> candles;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

}  // namespace kline_sample
