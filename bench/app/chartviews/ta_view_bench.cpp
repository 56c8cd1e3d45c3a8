// The K-line view at 1600 x 900 with MA, VOL and MACD.
//
// Symbol switch with the bars held locally (500 day bars): "Symbol" and "Force" to the repainted
// chart with the formulas calculated (the benchmark steps timer 1 and handles the calculation
// message), against a plain repaint of the same chart; goal: a ratio under 3.
//
// A mouse move (the chart state posted, then the paint of what the move invalidated: the panes'
// pictures are kept, the cross-hair and labels drawn over them) with 3 and 12 panes at 20,000
// visible bars, the cross-hair off and shown, against a plain fill of the view and a blit; goal:
// under 4 ms.
//
// A live snapshot once a second on the view's symbol (event 1106: the trade merged into the last
// bar, the refresh, every shown pane recalculated at the next tick, the paint of what that
// invalidated) with 3 and 12 panes on 5,000 and 200,000 bars: the share of one core it takes,
// against a repaint of every pane; goals: under 10 % for 12 panes at 5,000, under 4 ms a tick.
// The first snapshot after the chart was calculated whole is reported on its own.
//
// The pending calculation of 12 formulas on 200,000 bars bound afresh against one, and a zoom out
// from 4,000 visible bars against a repaint.
#include "app/chartviews/ta_view.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/shell/shell_messages.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xtadata.h"
#include "quote/module/q_events.h"
#include "tests/app/charts/ta_study_sample.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1600, kHeight = 900;

// Bars held locally: a read holds every bar of the symbol's random walk at once.
class LocalBars : public XTAData {
public:
    int available = 500;
    bool Initialize() override { return true; }
    void ReadSymbolInfo() override { m_nPriceDigit = 2; }
    bool IsFinished() override { return true; }
    // A trade of the live snapshot merged into the last bar: its close moves by a tick within
    // the bar's range.
    bool ReadMemoryData(int, bool merge) override
    {
        if (!merge || m_nSize < 1) return true;
        const int last = m_nSize - 1;
        m_bufClose[last] = m_bufClose[last] + (++trades % 2 ? 0.01 : -0.01);
        m_bufHigh[last] = std::max(m_bufHigh[last], m_bufClose[last]);
        m_bufLow[last] = std::min(m_bufLow[last], m_bufClose[last]);
        m_bufVolume[last] += 100;
        return true;
    }
    int trades = 0;
    bool ReadHistoryData(int, int) override
    {
        const int n = available;
        const auto candles = kline_sample::MakeCandles(n, static_cast<unsigned>(std::stoi(m_symbol.code)));
        Resize(n);
        int32_t day = 0;
        qen::xdate::Jul_fromDate(day, qen::xdate(20000103));
        for (int i = 0; i < n; ++i) {
            qen::xdate date;
            qen::xdate::Jul_toDate(day + i, date);
            m_vDatetime[static_cast<size_t>(i)] = qen::xdatetime(date.get_date(), 0);
            const auto& c = candles[static_cast<size_t>(i)];
            m_bufOpen[i] = c.open, m_bufHigh[i] = c.high, m_bufLow[i] = c.low, m_bufClose[i] = c.close;
            m_bufVolume[i] = 1000 + (i * 7919) % 5000;
            m_bufAmount[i] = m_bufVolume[i] * c.close;
        }
        return true;
    }
};

bool FormulasLoaded()
{
    static const bool loaded = ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR);
    return loaded;
}

struct ViewBench {
    explicit ViewBench(int bars)
    {
        view = new CTAView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &canvas.owner, 1);
        data = boost::make_shared<LocalBars>();
        data->available = bars;
        view->ReplaceTAData(data);
        view->SetSystemTimesSource({});
        Open("7");
    }
    ~ViewBench() { view->DestroyWindow(); }

    // "Symbol" then "Force": the bars read, the formulas calculated on the next tick.
    void Open(const std::string& code)
    {
        view->ChangeSymbol(symbol_info{1, code});
        view->RequestData(true);
        view->OnCalcTimer();
        view->CalcPendingPanes();
    }
    void Paint()
    {
        view->InvalidatePanes();
        PaintInvalidated();
    }
    // What a paint message does: panes whose pictures nothing invalidated are copied, not drawn.
    void PaintInvalidated() { view->Draw(&canvas.dc); }

    Canvas canvas{kWidth, kHeight};
    CTAView* view = nullptr;
    boost::shared_ptr<LocalBars> data;
};

void BM_SymbolSwitchAgainstRepaint(benchmark::State& state)
{
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    ViewBench bench(500);
    const double repaint = MillisecondsPerCall(20, [&] { bench.Paint(); });
    int next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bench.Open(next++ % 2 ? "7" : "11");
        bench.Paint();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perSwitch = spent.count() / static_cast<double>(state.iterations());
    state.counters["switch_ms"] = perSwitch;
    state.counters["repaint_ms"] = repaint;
    state.counters["ratio"] = perSwitch / repaint;
}
BENCHMARK(BM_SymbolSwitchAgainstRepaint)->Unit(benchmark::kMillisecond);

// Moves across the main pane with `panes` panes at 20,000 visible bars, the cross-hair shown or
// not (shown, every pane's title takes the values of the bar under it).
void MoveAgainstFillAndBlit(benchmark::State& state, bool cross)
{
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    ViewBench bench(20000);
    bench.view->OnCommand(static_cast<UINT>(6180 + state.range(0)));
    // Every bar visible: zoom out until the range holds them all.
    for (int i = 0; i < 20 && bench.view->GetVisibleCount() < 20000; ++i) bench.view->ZoomOut();
    for (int i = 0; i < CTAView::kMaxPanes; ++i) bench.view->SetCalcPending(i, true);
    bench.view->CalcPendingPanes();
    CDC mem;
    mem.CreateCompatibleDC(&bench.canvas.screen);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    const double baseline = MillisecondsPerCall(20, [&] {
        mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        bench.canvas.dc.BitBlt(0, 0, kWidth, kHeight, &mem, 0, 0, SRCCOPY);
    });
    mem.SelectObject(old);
    // Every pane drawn again, as a move cost before the panes' pictures were kept.
    bench.view->ShowCross(cross);
    const double repaint = MillisecondsPerCall(5, [&] { bench.Paint(); });
    int x = 100;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        x = x >= 1400 ? 100 : x + 7;
        bench.view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 200));  // sends the chart state
        bench.PaintInvalidated();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perMove = spent.count() / static_cast<double>(state.iterations());
    state.counters["visible"] = bench.view->GetVisibleCount();
    state.counters["move_ms"] = perMove;
    state.counters["repaint_ms"] = repaint;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = perMove / baseline;
}
void BM_MouseMoveAgainstFillAndBlit(benchmark::State& state) { MoveAgainstFillAndBlit(state, false); }
BENCHMARK(BM_MouseMoveAgainstFillAndBlit)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_CrossHairMoveAgainstFillAndBlit(benchmark::State& state) { MoveAgainstFillAndBlit(state, true); }
BENCHMARK(BM_CrossHairMoveAgainstFillAndBlit)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

// The view with `panes` panes (pane n showing the n-th pane formula) over `bars` bars, all
// calculated once.
void ShowPanes(ViewBench& bench, int panes)
{
    bench.view->OnCommand(static_cast<UINT>(6180 + panes));
    for (int i = 0; i < CTAView::kMaxPanes; ++i) bench.view->SetCalcPending(i, true);
    bench.view->CalcPendingPanes();
}

void BM_LiveSnapshotShareOfACore(benchmark::State& state)
{
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    ViewBench bench(static_cast<int>(state.range(1)));
    ShowPanes(bench, static_cast<int>(state.range(0)));
    const double repaint = MillisecondsPerCall(10, [&] { bench.Paint(); });
    auto snapshot = std::make_shared<dm_evt_new_memory>();
    snapshot->symbol = bench.view->GetCurrentSymbol();
    const auto tick = [&] {
        bench.view->OnNewMemoryEvent(snapshot);
        bench.view->CalcPendingPanes();
        bench.PaintInvalidated();
    };
    // The first snapshot after the symbol was opened; the ones after it are what a trading session
    // brings.
    const auto opened = std::chrono::steady_clock::now();
    tick();
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - opened;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) tick();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perSnapshot = spent.count() / static_cast<double>(state.iterations());
    state.counters["snapshot_ms"] = perSnapshot;
    state.counters["first_snapshot_ms"] = first.count();
    state.counters["repaint_ms"] = repaint;
    // One snapshot a second: milliseconds per second over 1000, in percent.
    state.counters["core_percent"] = perSnapshot / 10.0;
}
BENCHMARK(BM_LiveSnapshotShareOfACore)
    ->Args({3, 5000})
    ->Args({12, 5000})
    ->Args({3, 200000})
    ->Args({12, 200000})
    ->Unit(benchmark::kMillisecond);

void BM_CalcPendingPanes(benchmark::State& state)
{
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    const int panes = static_cast<int>(state.range(0));
    ViewBench bench(200000);
    ShowPanes(bench, panes);
    for (auto _ : state) {
        // Bars bound afresh: every bar is calculated (over bars that did not change, the panes
        // would work out only the last one).
        state.PauseTiming();
        bench.view->ReplaceTAData(bench.data);
        state.ResumeTiming();
        for (int i = 0; i < panes; ++i) bench.view->SetCalcPending(i, true);
        bench.view->CalcPendingPanes();
    }
    state.counters["panes"] = panes;
}
BENCHMARK(BM_CalcPendingPanes)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_ZoomOutFrom4000AgainstRepaint(benchmark::State& state)
{
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    auto& shown = boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowKNum;
    const int saved = shown;
    shown = 4000;
    ViewBench bench(20000);
    ShowPanes(bench, 3);
    const double repaint = MillisecondsPerCall(10, [&] { bench.Paint(); });
    int visible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.view->ResetIndexes();  // 4,000 visible again
        bench.view->ApplyVisibleCount();
        bench.view->ApplyFirstIndex();
        state.ResumeTiming();
        bench.view->ZoomOut();
        bench.Paint();
        visible = bench.view->GetVisibleCount();
    }
    shown = saved;
    state.counters["repaint_ms"] = repaint;
    state.counters["visible_after"] = visible;
}
BENCHMARK(BM_ZoomOutFrom4000AgainstRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
