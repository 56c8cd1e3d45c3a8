// The drawing layer's paint: 200 drawings of every kind (builders, shapes and the time-line
// order) over 2,000 bars at 1600 x 900, against the same number of lines and texts drawn
// straight into the memory DC; and the frame of the K-lines with the drawings over them (goal:
// under 8 ms).
#include "app/charts/chart_board.h"
#include "app/charts/chart_kline.h"
#include "bench/app/charts/bench_canvas.h"
#include "platform/winui/primitive_log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace chart_bench;
using namespace chart_sample;
using qen::winui::testing::PrimitiveKind;

constexpr int kWidth = 1600, kHeight = 900;
constexpr int kBars = 2000;
constexpr int kDrawings = 200;

std::vector<qen::xdatetime> DailyTimes(int count) {
    std::vector<qen::xdatetime> times;
    auto day = std::chrono::sys_days(std::chrono::year(2016) / 1 / 4);
    for (int i = 0; i < count; ++i, day += std::chrono::days(1)) {
        const std::chrono::year_month_day ymd(day);
        times.push_back(qen::xdatetime(qen::xdate(static_cast<uint16_t>(static_cast<int>(ymd.year())),
                                                  static_cast<uint8_t>(static_cast<unsigned>(ymd.month())),
                                                  static_cast<uint8_t>(static_cast<unsigned>(ymd.day())))));
    }
    return times;
}

// Every drawing type in turn (the two commands left out), spread over the bars: the anchors of
// one drawing 20 to 80 bars apart, its prices within a quarter of the range.
std::vector<XDrawRecord> MixedDrawings(const std::vector<qen::xdatetime>& times, double low, double high) {
    std::vector<XDrawRecord> records;
    for (int n = 0, type = 1; n < kDrawings; ++type) {
        if (type > kDrawSymbolTimeLine) type = 1;
        if (type == kDrawDeleteAll || type == kDrawHideAll) continue;
        XDrawRecord r;
        r.type = type;
        r.historyType = 101;
        r.pointCount = GetAnchorCount(type);
        const int first = (n * 37) % (kBars - 100), span = 20 + (n * 11) % 60;
        const double base = 0.1 + 0.6 * ((n * 13) % 100) / 100.0;
        for (int k = 0; k < r.pointCount; ++k) {
            const size_t i = static_cast<size_t>(k);
            r.anchors[i] = times[static_cast<size_t>(first + span * k / 2)];
            r.prices[i] = static_cast<float>(low + (high - low) * (base + 0.25 * ((k * 7 + n) % 4) / 3.0));
        }
        if (type == kDrawTextNote) r.text = "note";
        records.push_back(r);
        ++n;
    }
    return records;
}

struct Scene {
    Scene() : times(DailyTimes(kBars)), bars(ToBars(kline_sample::MakeCandles(kBars, 11))) {
        low = *std::min_element(bars.low.begin(), bars.low.end());
        high = *std::max_element(bars.high.begin(), bars.high.end());
        const CRect rect(0, 0, kWidth, kHeight);
        board.SetRect(rect);
        board.SetValueRect(XValueRect(0, high, 0, low));
        board.SetVisibleCount(kBars);
        board.SetSymbol(symbol_info{1, "600000"}, 101);
        board.SetBarTimes(times.data(), kBars);
        board.SetDigits(2);
        const auto records = MixedDrawings(times, low, high);
        board.SetRecords(records, false);
        board.SetStyles(std::vector<XDrawStyle>(records.size()), false);
        kline.SetRect(rect);
        kline.SetValueRect(XValueRect(0, high, 0, low));
        kline.SetData(bars.high.data(), bars.open.data(), bars.low.data(), bars.close.data(), kBars);
        kline.SetVisibleCount(kBars);
        kline.SetDigits(2);
    }
    std::vector<qen::xdatetime> times;
    Bars bars;
    double low = 0, high = 0;
    XChartBoard board{nullptr};
    XChartKLine kline{nullptr};
};

// The lines and texts the board's paint makes, drawn straight: as many segments across the
// chart and as many short texts.
double StraightDrawing(Canvas& canvas, int lines, int texts) {
    CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
    CPen* previous = canvas.dc.SelectObject(&pen);
    const CString text = L"61.8% 12.34";
    const double ms = MillisecondsPerCall(20, [&] {
        for (int i = 0; i < lines; ++i) {
            canvas.dc.MoveTo(i % kWidth, 0);
            canvas.dc.LineTo(kWidth - i % kWidth, kHeight);
        }
        for (int i = 0; i < texts; ++i) {
            CRect r(i % kWidth, (i * 7) % kHeight, i % kWidth + 100, (i * 7) % kHeight + 20);
            canvas.dc.DrawText(text, &r, DT_SINGLELINE | DT_BOTTOM);
        }
    });
    canvas.dc.SelectObject(previous);
    return ms;
}

void BM_BoardPaintAgainstStraightDrawing(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    Scene scene;
    int lines = 0, dotted = 0, texts = 0, pixels = 0;
    {
        qen::winui::testing::PrimitiveRecorder log(&canvas.dc);
        scene.board.Draw(&canvas.dc);
        for (const auto& p : log.Primitives()) {
            // The level lines' dots are lines of a dotted pen: counted apart, so that the
            // baseline draws only as many lines as the board draws solid ones.
            const bool dots = p.kind == PrimitiveKind::LineTo && p.pen.BaseStyle() == PS_USERSTYLE;
            dotted += dots;
            lines += !dots && (p.kind == PrimitiveKind::LineTo || p.kind == PrimitiveKind::Polyline ||
                               p.kind == PrimitiveKind::Arc || p.kind == PrimitiveKind::Ellipse);
            texts += p.kind == PrimitiveKind::DrawText;
            pixels += p.kind == PrimitiveKind::SetPixel;
        }
    }
    const double baseline = StraightDrawing(canvas, lines, texts);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.board.Draw(&canvas.dc);
        benchmark::DoNotOptimize(canvas.dc.GetPixel(800, 450));
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / baseline;
    state.counters["lines"] = lines;
    state.counters["texts"] = texts;
    state.counters["dotted_lines"] = dotted;
    state.counters["dots"] = pixels;
}
BENCHMARK(BM_BoardPaintAgainstStraightDrawing)->Unit(benchmark::kMillisecond);

void BM_KLinesWithDrawingsFrame(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    Scene scene;
    for (auto _ : state) {
        canvas.dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        scene.kline.Draw(&canvas.dc);
        scene.board.Draw(&canvas.dc);
        benchmark::DoNotOptimize(canvas.dc.GetPixel(800, 450));
    }
}
BENCHMARK(BM_KLinesWithDrawingsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
