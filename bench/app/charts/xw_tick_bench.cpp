// The tick panes over a day's ticks: the price-volume table's SetData over 100k and 1M ticks
// against summing the same ticks by scaled price straight (with the memory the rows and ticks
// take), and a paint of the tick list holding 1M ticks against one holding 1k.
#include "app/charts/xw_tick.h"
#include "app/charts/xw_tick_price.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xtickdata.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

using namespace chart_bench;

// Ticks wandering over about 2,000 price levels of a 2-decimal stock.
XTickData Ticks(int count) {
    XTickData data;
    data.m_symbol = symbol_info{1, "600000"};
    data.m_nPriceDigit = 2;
    data.m_dPreClose = 10;
    data.m_ticks.resize(static_cast<size_t>(count));
    // The fixed start value and unsigned arithmetic, which wraps by definition, give the same
    // ticks on each run. The 1,000 ticks of the short list are therefore the first 1,000 of the
    // long one.
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        xtick_t& t = data.m_ticks[static_cast<size_t>(i)];
        // 1,000 ticks share a second and 60,000 a minute: tick 999,999 gets minute 30 + 16 and
        // second 999 % 60 = 39, so 9:46:39. The % 29 keeps the minute at 58 or below; after
        // 1,740,000 ticks the times start again at 9:30.
        t.time = qen::xtime(9, 30 + (i / 60000) % 29, static_cast<uint8_t>(i / 1000 % 60));
        // One draw serves three values from separate bits: 16 to 26 give a price of 5.00 to 25.47,
        // 8 to 11 a volume of 100 to 1,600 in hundreds, and bit 4 the direction, 1 or 2.
        t.price = 5.0f + static_cast<float>(seed >> 16 & 2047) / 100;
        t.volume = static_cast<float>(100 * (1 + (seed >> 8 & 15)));
        t.direction = static_cast<uint8_t>(1 + (seed >> 4 & 1));
    }
    return data;
}

void BM_PriceTableRowsFromTicks(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    // Declared before the pane, which is handed its address, so that it is destroyed after the
    // pane.
    XTickData data = Ticks(static_cast<int>(state.range(0)));
    XWTickPrice pane(nullptr);
    // The baseline: the same levels summed straight, highest first.
    const double straight = MillisecondsPerCall(5, [&] {
        std::unordered_map<int32_t, xtick_price_t> levels;
        for (const xtick_t& t : data.m_ticks) {
            // Rounded, not truncated: 5.10 held as a float is slightly below 5.1, and times 100 it
            // would be cut to 509 instead of 510, splitting a level in two.
            xtick_price_t& row = levels[static_cast<int32_t>(std::lround(t.price * 100.0))];
            row.price = t.price;
            (t.direction == 2 ? row.sell_volume : row.buy_volume) += t.volume;
            row.total_volume += t.volume;
        }
        std::vector<xtick_price_t> rows;
        rows.reserve(levels.size());
        for (const auto& level : levels) rows.push_back(level.second);
        std::sort(rows.begin(), rows.end(), [](const xtick_price_t& a, const xtick_price_t& b) { return a.price > b.price; });
        benchmark::DoNotOptimize(rows.data());
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) pane.SetData(&data);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perCall = spent.count() / static_cast<double>(state.iterations());
    state.counters["set_data_ms"] = perCall;
    state.counters["straight_ms"] = straight;
    state.counters["ratio"] = perCall / straight;
    state.counters["rows"] = static_cast<double>(pane.GetRows().size());
    // Capacity, not size: the spare room a vector keeps while growing counts as memory taken too.
    state.counters["rows_kb"] = static_cast<double>(pane.GetRows().capacity() * sizeof(xtick_price_t)) / 1024;
    state.counters["ticks_mb"] = static_cast<double>(data.m_ticks.capacity() * sizeof(xtick_t)) / (1024 * 1024);
}
BENCHMARK(BM_PriceTableRowsFromTicks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TickListPaintHoldingManyTicks(benchmark::State& state) {
    constexpr int kWidth = 800, kHeight = 600;
    Canvas canvas(kWidth, kHeight);
    XTickData few = Ticks(1000);
    XTickData many = Ticks(static_cast<int>(state.range(0)));
    XWTick pane(&canvas.owner);
    pane.SetSymbol(many.m_symbol);
    pane.SetRect(CRect(0, 0, kWidth, kHeight));
    // The same pane paints both lists at the same size, so the two times differ only by the ticks
    // it holds.
    pane.SetData(&few);
    const double small = MillisecondsPerCall(20, [&] { pane.DrawContent(&canvas.dc); });
    pane.SetData(&many);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) pane.DrawContent(&canvas.dc);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perPaint = spent.count() / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = perPaint;
    state.counters["thousand_ms"] = small;
    // A ratio near 1 means that a paint costs the same however many ticks are held.
    state.counters["ratio"] = perPaint / small;
}
BENCHMARK(BM_TickListPaintHoldingManyTicks)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
