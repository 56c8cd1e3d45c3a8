// The intraday price pane over ten days of a futures symbol with night trading (555 minutes a
// day), with the gradient fill and three overlays: binding, ranges and a paint, against the same
// polylines, fill and one stick per pixel column drawn straight into the memory DC (goal: well
// under 8 ms a paint).
#include "app/charts/chart_curve.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/xw_min.h"
#include "bench/app/charts/bench_canvas.h"
#include "tests/app/charts/xw_min_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1600, kHeight = 800, kMinutes = 555, kDays = 10;

// The fill as the pane makes it, without the pane: a one-pixel gradient stretched under the
// polygon of the points.
void FillUnder(CDC& dc, std::vector<POINT> points, const RECT& plot) {
    const LONG top = std::min_element(points.begin(), points.end(), [](POINT a, POINT b) { return a.y < b.y; })->y;
    const int height = plot.bottom - top;
    points.push_back(POINT{points.back().x, plot.bottom});
    points.push_back(POINT{points.front().x, plot.bottom});
    CDC strip;
    strip.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1, height);
    CBitmap* previous = strip.SelectObject(&bitmap);
    TRIVERTEX corners[2] = {{0, 0, 0x2000, 0x4000, 0x8000, 0}, {1, height, 0, 0, 0x2000, 0}};
    GRADIENT_RECT rect{0, 1};
    strip.GradientFill(corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    const int saved = dc.SaveDC();
    dc.BeginPath();
    dc.Polygon(points.data(), static_cast<int>(points.size()));
    dc.EndPath();
    dc.SelectClipPath(RGN_COPY);
    dc.StretchBlt(plot.left, top, plot.right - plot.left, height, &strip, 0, 0, 1, height, SRCCOPY);
    dc.RestoreDC(saved);
    strip.SelectObject(previous);
}

void BM_TenDaysOfNightTradingWithFillAndThreeOverlays(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    const symbol_info futures{5, "rb2405"};
    auto data = xw_min_test::Minutes(futures, kMinutes, std::vector<int>(kDays, kMinutes), 3500);
    std::vector<std::unique_ptr<XMinContext>> overlays;
    for (int k = 0; k < 3; ++k)
        overlays.push_back(xw_min_test::Minutes(symbol_info{5, "rb240" + std::to_string(6 + k)}, kMinutes,
                                                std::vector<int>(kDays, kMinutes), 3400 + 50 * k));
    XWMin pane(&canvas.owner);
    for (XChartMinAxis* axis : {pane.GetPriceAxis(), pane.GetVolumeAxis()}) axis->SetMargins(52, 0, 52, 0);
    pane.SetSymbol(futures);
    pane.SetMinCount(kMinutes);
    pane.SetDays(kDays);
    pane.SetRect(CRect(0, 0, kWidth, kHeight));
    auto paint = [&] {
        pane.SetData(data.get());
        for (int k = 0; k < 3; ++k) pane.SetOverlayData(k, overlays[static_cast<size_t>(k)].get());
        pane.Recalc();
        pane.DrawContent(&canvas.dc);
    };
    paint();
    pane.Layout();
    paint();
    // The same curves as points, taken from the pane's own objects.
    std::vector<std::vector<POINT>> curves;
    for (XChartCurve* curve : {pane.GetPriceCurve(), pane.GetAverageCurve(), pane.GetOverlayCurve(0), pane.GetOverlayCurve(1),
                               pane.GetOverlayCurve(2), pane.GetOpenInterestCurve()}) {
        curves.emplace_back();
        curve->GetPoints(curves.back());
    }
    const RECT plot = *pane.GetPriceAxis()->GetInnerRect();
    const RECT volumes = *pane.GetVolumeAxis()->GetInnerRect();
    const double straight = MillisecondsPerCall(20, [&] {
        canvas.dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        FillUnder(canvas.dc, curves[0], plot);
        CPen pen(PS_SOLID, 0, RGB(255, 255, 0));
        CPen* previous = canvas.dc.SelectObject(&pen);
        for (const auto& points : curves) canvas.dc.Polyline(points.data(), static_cast<int>(points.size()));
        for (int x = volumes.left; x < volumes.right; ++x) {
            canvas.dc.MoveTo(x, volumes.bottom);
            canvas.dc.LineTo(x, volumes.bottom - (x % 97));
        }
        canvas.dc.SelectObject(previous);
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) paint();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perPaint = spent.count() / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = perPaint;
    state.counters["straight_ms"] = straight;
    state.counters["ratio"] = perPaint / straight;
}
BENCHMARK(BM_TenDaysOfNightTradingWithFillAndThreeOverlays)->Unit(benchmark::kMillisecond);

}  // namespace
