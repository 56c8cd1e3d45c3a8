// The multi-symbol grid of small K-line cells at 1200 x 800, every cell's history held in memory
// (1,000 day bars): activation until every cell has read, calculated and painted its bars, at
// 3 x 3 and 4 x 4, against the same for one small K-line view given a symbol and asked for data.
#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/multi_symbol_ta_view.h"
#include "app/config/config.h"
#include "app/pages/view_manager.h"
#include "app/shell/symbol_manager.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xtadata.h"
#include "tests/app/charts/ta_study_sample.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace chart_bench;

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kWidth = 1200, kHeight = 800, kBars = 1000;
// In seconds, as the bar times are: each further bar adds 86,400, one day.
constexpr int64_t kFirstDay = 1704067200;  // 2024-01-01 00:00 UTC

// A history read holds the newest of kBars day bars, without a server.
class HeldBars : public XTAData {
public:
    bool Initialize() override { return true; }
    void ReadSymbolInfo() override {}
    bool IsFinished() override { return true; }
    bool ReadMemoryData(int, bool) override { return true; }
    bool ReadTmkData(int, bool) override { return true; }
    bool ReadHistoryData(int count, int) override
    {
        // A request for more than kBars gets kBars; a smaller one gets just the number asked for.
        const int n = std::min(count, kBars);
        Resize(n);
        for (int i = 0; i < n; ++i) {
            m_vDatetime[static_cast<size_t>(i)].set_datetime(kFirstDay + static_cast<int64_t>(i) * 86400);
            // The middle swings between 8 and 12, about 57 bars to a wave. Open and close lie 0.2
            // from it and high and low 0.4, so each bar is well formed and closes above its open.
            const double mid = 10 + 2 * std::sin(i / 9.0);
            m_bufOpen[i] = mid - 0.2;
            m_bufClose[i] = mid + 0.2;
            m_bufHigh[i] = mid + 0.4;
            m_bufLow[i] = mid - 0.4;
            m_bufVolume[i] = 1000 + 10 * (i % 17);
            m_bufAmount[i] = m_bufVolume[i] * mid;
        }
        return true;
    }
};

symbol_info Stock(int i)
{
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    return symbol_info{1, code};
}

void HoldBars(CBaseView* view)
{
    // Each cell gets a data object of its own. A view of another type is left as it is.
    if (auto* mini = dynamic_cast<CMiniTAView*>(view)) mini->ReplaceTAData(boost::shared_ptr<XTAData>(new HeldBars));
}

void PaintAll(const std::vector<CBaseView*>& windows)
{
    for (CBaseView* window : windows) {
        window->InvalidateClient();
        window->UpdateWindow();
    }
}

// Milliseconds from `start` until the posted symbols, requests and calculations are handled and
// every window is painted.
template <class Start>
double UntilPainted(const std::vector<CBaseView*>& windows, Start&& start)
{
    // One call only, since a second start on the same windows would find the bars already read.
    // The pump comes before the painting because the start only posts work: painted first, the
    // windows would not yet show calculated bars.
    return MillisecondsPerCall(1, [&] {
        start();
        qen::winui::testing::Pump();
        PaintAll(windows);
    });
}

double OneCell(Canvas& canvas, const CRect& rect)
{
    auto* view = new CMiniTAView;
    view->SetOwnerFrame(&canvas.owner);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, &canvas.owner, 1);
    // The held bars go in before the symbol is set and data requested, so that the read is
    // answered from memory.
    HoldBars(view);
    const double spent = UntilPainted({view}, [&] {
        view->ChangeSymbol(Stock(0));
        view->RequestData(true);
    });
    view->DestroyWindow();
    // Handles what the closing left in the queue, so that it is not counted in the next
    // measurement.
    qen::winui::testing::Pump();
    return spent;
}

double GridActivation(Canvas& canvas)
{
    auto* grid = new CMultiSymbolTAView;
    grid->SetOwnerFrame(&canvas.owner);
    grid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &canvas.owner, 1);
    // The cells are there once the grid is created, and they must have their bars before Activate
    // sets off the reads.
    for (CBaseView* cell : grid->GetCells()) HoldBars(cell);
    const double spent = UntilPainted(grid->GetCells(), [&] { grid->Activate(); });
    grid->Deactivate();
    grid->DestroyWindow();
    qen::winui::testing::Pump();
    return spent;
}

void BM_GridActivationAgainstOneCell(benchmark::State& state)
{
    // Static, so the formulas are loaded once for both grid sizes; a failed load is remembered too
    // and skips both.
    static const bool formulas = ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR);
    if (!formulas) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    Canvas canvas{kWidth, kHeight};
    single<CViewManager>().SetMainFrame(&canvas.owner);
    RegisterMiniTAViews();
    const int side = static_cast<int>(state.range(0));
    // This setting picks the layout, while side sets the symbol count and the size of the single
    // cell. Any side but 3 selects 4 x 4, so a new size needs its own value here.
    single<CConfig>().GetInterfaceConfig().MultiSymbolNum = side == 3 ? 2 : 4;  // 3 x 3 or 4 x 4
    std::vector<symbol_info> list;
    for (int i = 0; i < side * side; ++i) list.push_back(Stock(i));
    single<CSymbolManager>().SetSymbolList(CMultiSymbolTAView::kFallbackPage, list);
    single<CSymbolManager>().SetCurrentSymbol(list.front());

    double cell = 0;
    // The mean of five runs, each with a new view of a grid cell's size: 400 x 266 for side 3, 300
    // x 200 for side 4.
    for (int i = 0; i < 5; ++i) cell += OneCell(canvas, CRect(0, 0, kWidth / side, kHeight / side)) / 5;
    double total = 0;
    for (auto _ : state) {
        const double spent = GridActivation(canvas);
        // The library takes seconds. Only the activation is reported, without creating and
        // destroying the grid.
        state.SetIterationTime(spent / 1000);
        total += spent;
    }
    const double perActivation = total / static_cast<double>(state.iterations());
    state.counters["grid_ms"] = perActivation;
    state.counters["one_cell_ms"] = cell;
    // To be read against the number of cells: 9 at side 3 or 16 at side 4 means that a cell in the
    // grid costs as much as one alone.
    state.counters["ratio"] = perActivation / cell;
}
BENCHMARK(BM_GridActivationAgainstOneCell)->ArgName("side")->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
