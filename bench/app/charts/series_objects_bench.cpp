// The chart objects of the formula outputs over many bars: a band that crosses at every bar
// against Polygon of its regions' points drawn straight; boxes and a poly line that walk every
// bar of 20,000 with 200 visible against the same 200 alone (goal: under 2x); 100 translucent
// boxes against AlphaBlend from one prepared bitmap; volume sticks of 100,000 bars in 1,500
// pixels (primitives per column, time against 1,500 lines drawn straight).
#include "app/charts/chart_band.h"
#include "app/charts/chart_poly_line.h"
#include "app/charts/chart_rect_box.h"
#include "app/charts/chart_vol_stick.h"
#include "app/charts/draw_polygon.h"
#include "app/charts/draw_transparent_rect.h"
#include "bench/app/charts/bench_canvas.h"
#include "platform/winui/primitive_log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace chart_bench;

// Each benchmark here builds a synthetic series, binds it to a chart object through raw pointers
// and fixes the rectangle, value range and visible bars. It then times a reference workload with
// MillisecondsPerCall or MillisecondsForColumns, and finally times the object's own Draw through
// Run. The `ratio` counter is the second time over the first, so both must use the same canvas and
// comparable geometry. Where the reference reuses the object's shapes, one untimed Draw comes
// first and the shapes are read back from the object. The series vectors are locals of the
// benchmark, so they outlive the last Draw.
constexpr int kWidth = 1600, kHeight = 600;

// Gives an object its whole view before the first Draw. Place(many, 200, 19800, 20, 5), for
// example, shows bars 19800 to 19999, with 20 as the value at the top edge and 5 at the bottom.
template <class Object>
void Place(Object& o, int visible, int first, double top, double bottom) {
    o.SetRect(CRect(0, 0, kWidth, kHeight));
    o.SetValueRect(XValueRect(0, top, 0, bottom));
    o.SetVisibleCount(visible);
    o.SetFirstIndex(first);
}

// Milliseconds per call of fn while the benchmark runs it.
template <class Fn>
double Run(benchmark::State& state, Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    // The library chooses the number of passes, so the mean can only be taken after the loop, when
    // iterations() holds the completed count. Anything the caller prepares before Run stays out of
    // the time.
    for (auto _ : state) fn();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(state.iterations());
}

void BM_BandCrossingAtEveryBar(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Canvas canvas(kWidth, kHeight);
    std::vector<double> a(static_cast<size_t>(n)), b(a.size()), colors(a.size(), RGB(80, 20, 20));
    for (size_t i = 0; i < a.size(); ++i) {
        // The two lines swap 12 and 8 at each bar, so they cross between every pair of neighbours:
        // from bar 0 to bar 1, `a` falls from 12 to 8 while `b` rises from 8 to 12, meeting at 10.
        // That gives n - 1 crossings, all inside the 14 to 6 range set below.
        a[i] = i % 2 == 0 ? 12 : 8;
        b[i] = i % 2 == 0 ? 8 : 12;
    }
    XChartBand band(nullptr);
    band.SetData(a.data(), colors.data(), b.data(), colors.data(), n);
    Place(band, n, 0, 14, 6);
    // This draw has to come before GetPolygons is read, as the baseline takes its regions from
    // what the band worked out here.
    band.Draw(&canvas.dc);
    // The same regions as plain polygons, pen and brush chosen once.
    std::vector<std::vector<POINT>> regions;
    // The points are copied, so the baseline keeps its own regions whatever later draws do to the
    // band's polygons.
    for (const auto& polygon : band.GetPolygons()) regions.push_back(polygon->points);
    CPen pen(PS_SOLID, 0, RGB(80, 20, 20));
    CBrush brush(RGB(80, 20, 20));
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    CBrush* oldBrush = canvas.dc.SelectObject(&brush);
    const double plain = MillisecondsPerCall(10, [&] {
        for (const auto& points : regions) canvas.dc.Polygon(points.data(), static_cast<int>(points.size()));
    });
    // The old pen and brush go back before the band is timed, and before `pen` and `brush` are
    // destroyed, since a GDI object must not be deleted while a DC has it selected.
    canvas.dc.SelectObject(oldPen);
    canvas.dc.SelectObject(oldBrush);
    const double perPaint = Run(state, [&] { band.Draw(&canvas.dc); });
    state.counters["regions"] = static_cast<double>(regions.size());
    state.counters["polygon_ms"] = plain;
    state.counters["ratio"] = perPaint / plain;
}
BENCHMARK(BM_BandCrossingAtEveryBar)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Start and end conditions that open a box every 10 bars and close it 5 bars later.
struct BoxSeries {
    explicit BoxSeries(int n) : start(static_cast<size_t>(n)), startPrice(start.size()), end(start.size()), endPrice(start.size()) {
        for (size_t i = 0; i < start.size(); ++i) {
            // The comparisons are stored as 1.0 or 0.0. Bar 20 opens a box and bar 25 closes it,
            // so 200 bars hold 20 boxes and 20,000 hold 2,000.
            start[i] = i % 10 == 0;
            end[i] = i % 10 == 5;
            startPrice[i] = 10 + static_cast<double>(i % 7);
            endPrice[i] = 12 + static_cast<double>(i % 5);
        }
    }
    // `start` must stay the first member: members are initialised in declaration order, and the
    // other three take their size from it.
    std::vector<double> start, startPrice, end, endPrice;
};

void BM_BoxesOverTwentyThousandBarsAgainstTheVisibleTwoHundred(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    const BoxSeries all(20000), visible(200);
    XChartRectBox many(nullptr), few(nullptr);
    many.SetData(all.start.data(), all.startPrice.data(), all.end.data(), all.endPrice.data(), 20000);
    few.SetData(visible.start.data(), visible.startPrice.data(), visible.end.data(), visible.endPrice.data(), 200);
    // The view is the last 200 bars, which leaves 19,800 bars before it. As 19800 is a multiple of
    // 10, boxes open and close at the same offsets in the view as in the short series.
    Place(many, 200, 19800, 20, 5);
    Place(few, 200, 0, 20, 5);
    const double alone = MillisecondsPerCall(50, [&] { few.Draw(&canvas.dc); });
    const double perPaint = Run(state, [&] { many.Draw(&canvas.dc); });
    state.counters["alone_ms"] = alone;
    state.counters["ratio"] = perPaint / alone;
}
BENCHMARK(BM_BoxesOverTwentyThousandBarsAgainstTheVisibleTwoHundred)->Unit(benchmark::kMillisecond);

// A point every 3 bars, and none within `gap` bars on either side of the view (0: points all
// along), so that the search for the nearest points outside the view walks that far.
void BM_PolyLineOverTwentyThousandBarsAgainstTheVisibleTwoHundred(benchmark::State& state) {
    const int gap = static_cast<int>(state.range(0));
    Canvas canvas(kWidth, kHeight);
    auto series = [](int n, int gapFrom, int gapTo, std::vector<double>& presence, std::vector<double>& values) {
        presence.assign(static_cast<size_t>(n), 0);
        values.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            // Bars in [gapFrom, gapTo) get no point; equal bounds, as in the 200-bar series, leave
            // no gap.
            presence[static_cast<size_t>(i)] = i % 3 == 0 && (i < gapFrom || i >= gapTo);
            values[static_cast<size_t>(i)] = 10 + (i * 13) % 9;
        }
    };
    std::vector<double> presenceAll, valuesAll, presenceFew, valuesFew;
    series(20000, 9800 - gap, 10000 + gap, presenceAll, valuesAll);
    // The gap above also emptied the view, so its points are put back. With gap 5000 the bars from
    // 4800 to 14999 were cleared, and the nearest points outside the view are then 4797 and 15000;
    // with gap 0 they are 9798 and 10002. The view holds 67 points either way, as many as the
    // short series.
    for (int i = 9800; i < 10000; ++i) presenceAll[static_cast<size_t>(i)] = i % 3 == 0;
    series(200, 0, 0, presenceFew, valuesFew);
    XChartPloyLine many(nullptr), few(nullptr);
    many.SetData(presenceAll.data(), valuesAll.data(), 20000);
    few.SetData(presenceFew.data(), valuesFew.data(), 200);
    Place(many, 200, 9800, 20, 5);
    Place(few, 200, 0, 20, 5);
    const double alone = MillisecondsPerCall(50, [&] { few.Draw(&canvas.dc); });
    // The points alone, without drawing: the walk.
    const double walk = MillisecondsPerCall(200, [&] { many.Draw(nullptr); });
    const double perPaint = Run(state, [&] { many.Draw(&canvas.dc); });
    state.counters["alone_ms"] = alone;
    state.counters["walk_ms"] = walk;
    state.counters["ratio"] = perPaint / alone;
}
BENCHMARK(BM_PolyLineOverTwentyThousandBarsAgainstTheVisibleTwoHundred)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_HundredTranslucentBoxesAgainstOnePreparedBitmap(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    // 100 boxes of 15 bars: start at every 16th bar, end 15 bars later.
    const int n = 1600;
    std::vector<double> start(static_cast<size_t>(n)), startPrice(start.size()), end(start.size()),
        endPrice(start.size()), alpha(start.size(), 100);
    for (size_t i = 0; i < start.size(); ++i) {
        start[i] = i % 16 == 0;
        // The last box starts at bar 1584 and ends at 1599, the final bar, so all 100 are closed
        // within the series.
        end[i] = i % 16 == 15;
        startPrice[i] = 8 + static_cast<double>(i % 3);
        endPrice[i] = 14 - static_cast<double>(i % 4);
    }
    XChartTransparentRect boxes(nullptr);
    boxes.SetColor(RGB(200, 40, 40));
    boxes.SetData(start.data(), startPrice.data(), end.data(), endPrice.data(), alpha.data(), n);
    Place(boxes, n, 0, 20, 0);
    boxes.Draw(&canvas.dc);
    std::vector<RECT> rects;
    for (const auto& box : boxes.GetBoxes()) rects.push_back(box->box);
    // The baseline: one bitmap of the colour made once, blended into every box.
    CDC prepared;
    prepared.CreateCompatibleDC(&canvas.dc);
    CBitmap bitmap;
    // The bitmap is made compatible with the canvas, not with `prepared`: a new memory DC holds a
    // monochrome bitmap, and one compatible with it would lose the colour.
    bitmap.CreateCompatibleBitmap(&canvas.dc, kWidth, kHeight);
    CBitmap* old = prepared.SelectObject(&bitmap);
    prepared.FillSolidRect(0, 0, kWidth, kHeight, RGB(200, 40, 40));
    // The constant alpha of 100 out of 255 matches the 100 given to each bar in `alpha`; change
    // both together. The final 0 means that no per-pixel alpha is used.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 100, 0};
    const double once = MillisecondsPerCall(20, [&] {
        for (const RECT& r : rects)
            canvas.dc.AlphaBlend(r.left, r.top, r.right - r.left, r.bottom - r.top, &prepared, 0, 0, r.right - r.left,
                                 r.bottom - r.top, blend);
    });
    // `bitmap` is destroyed before `prepared`, so it has to be deselected here.
    prepared.SelectObject(old);
    const double perPaint = Run(state, [&] { boxes.Draw(&canvas.dc); });
    state.counters["boxes"] = static_cast<double>(rects.size());
    state.counters["prepared_ms"] = once;
    state.counters["ratio"] = perPaint / once;
}
BENCHMARK(BM_HundredTranslucentBoxesAgainstOnePreparedBitmap)->Unit(benchmark::kMillisecond);

void BM_VolumeSticksOfHundredThousandBarsInFifteenHundredPixels(benchmark::State& state) {
    Canvas canvas(1500, kHeight);
    const int n = 100000;
    std::vector<double> opens(static_cast<size_t>(n)), closes(opens.size()), volumes(opens.size());
    for (size_t i = 0; i < opens.size(); ++i) {
        opens[i] = 10;
        closes[i] = (i * 7919) % 11 < 5 ? 9 : 11;
        // 104729 shares no factor with 10000, so each run of 10,000 bars takes every volume from 0
        // to 9999 once, in scattered order: 0, 4729, 9458, 4187. Neighbouring bars thus differ in
        // height, and none exceeds the range top of 10000.
        volumes[i] = static_cast<double>((i * 104729) % 10000);
    }
    XChartVolStick sticks(nullptr);
    sticks.SetData(opens.data(), closes.data(), volumes.data(), n);
    // Place would set a rectangle 1600 wide; this canvas is 1500, which puts about 67 bars in each
    // pixel column.
    sticks.SetRect(CRect(0, 0, 1500, kHeight));
    sticks.SetValueRect(XValueRect(0, 10000, 0, 0));
    sticks.SetVisibleCount(n);
    double primitives = 0;
    {
        // The recorder lives only for this one draw, so recording does not weigh on the timings
        // below; the count is kept outside its scope.
        qen::winui::testing::PrimitiveRecorder log(&canvas.dc);
        sticks.Draw(&canvas.dc);
        primitives = static_cast<double>(log.Primitives().size());
    }
    const double lines = MillisecondsForColumns(canvas, 1500);
    const double perPaint = Run(state, [&] { sticks.Draw(&canvas.dc); });
    state.counters["primitives_per_column"] = primitives / 1500;
    state.counters["lines_ms"] = lines;
    state.counters["ratio"] = perPaint / lines;
}
BENCHMARK(BM_VolumeSticksOfHundredThousandBarsInFifteenHundredPixels)->Unit(benchmark::kMillisecond);

}  // namespace
