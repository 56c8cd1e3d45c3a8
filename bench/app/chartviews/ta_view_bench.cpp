// The K-line view at 1600 x 900 with MA, VOL and MACD.
//
// Symbol switch with the bars held locally (500 day bars): "Symbol" and "Force" to the repainted
// chart with the formulas calculated (the benchmark steps timer 1 and handles the calculation
// message), against a plain repaint of the same chart; goal: a ratio under 3.
//
// A mouse move (full invalidation and the chart state posted) with 3 and 12 panes at 20,000
// visible bars, against a plain fill of the view and a blit; goal: under 16 ms.
#include "app/chartviews/ta_view.h"
#include "app/charts/ta_study.h"
#include "app/shell/shell_messages.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xtadata.h"
#include "tests/app/charts/ta_study_sample.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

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
    bool ReadMemoryData(int, bool) override { return true; }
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
        view->Draw(&canvas.dc);
    }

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

void BM_MouseMoveAgainstFillAndBlit(benchmark::State& state)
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
    int x = 100;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        x = x >= 1400 ? 100 : x + 7;
        bench.view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 200));  // sends the chart state
        bench.Paint();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perMove = spent.count() / static_cast<double>(state.iterations());
    state.counters["visible"] = bench.view->GetVisibleCount();
    state.counters["move_ms"] = perMove;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = perMove / baseline;
}
BENCHMARK(BM_MouseMoveAgainstFillAndBlit)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
