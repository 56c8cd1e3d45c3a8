// The matrix views over the bench market (5,000 stocks of 1,000 day bars):
// - a tick of the symbol that dates the columns, the columns unchanged, against reading the bars of
//   the columns alone (goal: at most 1.5 times);
// - a tab click of the matrix list over the 5,000 stocks, ranked by its formula on the UI thread
//   (each stock over the 720 bars the sort reads) against the same click unsorted (reported;
//   above 1 s the sort belongs on a worker): once with the values the view kept from the click
//   before, once by a new view that calculates every stock;
// - the reads alone that a sort calculating every stock makes before any formula runs: the 720
//   bars and the snapshot of each of the 5,000 stocks through the one bars and one snapshot
//   object the sort reuses (the floor of the new view's click); and under them the reads of
//   the 720 records of each stock's day file alone, as the history store makes them.
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/calc/sort_values.h"
#include "app/formulas/matrix/matrix_list_view.h"
#include "app/formulas/matrix/matrix_symbol_list_view.h"
#include "app/formulas/store/formula_store.h"
#include "bench/app/formulas/bench_market.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "quote/series/q_day_file.h"

#include <filesystem>

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include <memory>
#include <vector>

namespace {

using formula_bench::Market;

constexpr int kColumns = CMatrixGridView::kDefaultColumns;

// A view of the class in a top-level window of its own, made and destroyed within a run.
template <class View>
struct ViewFixture {
    CWnd parent;
    View* view = new View;

    ViewFixture()
    {
        qen::winui::testing::EnsureApplication();
        parent.CreateEx(0, nullptr, L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800), nullptr, 0);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), &parent, 0xE900, nullptr);
    }
    ~ViewFixture()
    {
        if (view->m_hWnd) view->DestroyWindow();
        parent.DestroyWindow();
    }
};

void BM_ColumnSymbolTick(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no bench market");
    const symbol_info symbol = Market().symbols.front();
    ViewFixture<CMatrixSymbolListView> f;
    f.view->ChangeSymbol(symbol);
    f.view->RequestData(true);
    auto tick = std::make_shared<dm_evt_new_memory>();
    tick->symbol = symbol;
    for (auto _ : state) f.view->OnNewMemoryEvent(tick);
    benchmark::DoNotOptimize(f.view->GetColumnTimes().size());
}
BENCHMARK(BM_ColumnSymbolTick);

void BM_ReadColumnBarsOnly(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no bench market");
    const symbol_info symbol = Market().symbols.front();
    for (auto _ : state) {
        XTAData bars;
        bars.m_symbol = symbol;
        bars.m_nType = CMatrixGridView::kDefaultHisType;
        bars.m_divMode.mode = 1;
        bars.ReadHistoryData(kColumns, 0);
        benchmark::DoNotOptimize(bars.GetSize());
    }
}
BENCHMARK(BM_ReadColumnBarsOnly);

// A matrix formula that also ranks: the list's formula is the one its sort runs (each stock's
// value at its last bar of the 720 the sort reads).
const char* const kRankedMatrix = "RANKED";

bool AddRankedMatrixFormula()
{
    auto s = std::make_shared<TAF_StudyInfo>();
    s->name = kRankedMatrix;
    // C-M, not C/M: the walks differ by their scale, so no two stocks tie.
    s->source = "M:=MA(C,N);DRAWMATRIX(C>M),COLORRED;SORT(C-M);";
    s->params = {{"N", 2, 250, 20}};
    s->flags = kStudySystem | kStudyDrawMatrix | kStudySort;
    return boost::serialization::singleton<TAF_Manager>::get_mutable_instance().AddStudy(s);
}

// Argument 0: unsorted; 1: sorted by the formula, each stock's value kept from the click before
// (no bar changed between the clicks); 2: sorted by a new view each time, so that every stock is
// read and calculated. The list's reference index (market 2) gets bars of its own so that the
// columns are dated and the sort runs.
void BM_TabClickOverAllStocks(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no bench market");
    static const bool reference = QuoApi::AddMarket(2) && formula_bench::GiveDayBars({2, "000001"}, 0, formula_bench::kBars);
    if (!reference) return state.SkipWithError("no reference index");
    static const bool formula = AddRankedMatrixFormula();
    if (!formula) return state.SkipWithError("no ranking matrix formula");
    const bool sorting = state.range(0) != 0, fresh = state.range(0) == 2;
    auto make = [&] {
        auto f = std::make_unique<ViewFixture<CMatrixListView>>();
        f->view->SetStudy(kRankedMatrix);
        f->view->SetSorting(sorting);
        f->view->SetSymbols({Market().symbols.front()});
        return f;
    };
    auto f = make();
    if (f->view->GetColumnTimes().empty()) return state.SkipWithError("no dated columns: the sort would not run");
    // The sorted click really ranks the 5,000 stocks: the order changes, and the same list given
    // backwards comes out the same, which holds only when every stock got a value of its own
    // (stocks without one keep the order they came in).
    std::vector<symbol_info> ranked = Market().symbols;
    f->view->SortSymbols(ranked);
    if (sorting != (ranked != Market().symbols)) return state.SkipWithError("the sort did not run as asked");
    if (sorting) {
        std::vector<symbol_info> backwards(Market().symbols.rbegin(), Market().symbols.rend());
        f->view->SortSymbols(backwards);
        if (backwards != ranked) return state.SkipWithError("some stocks were not ranked by a value");
    }
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            f.reset();
            f = make();
            state.ResumeTiming();
        }
        f->view->ClearRows();
        std::vector<symbol_info> symbols = Market().symbols;
        f->view->SortSymbols(symbols);
        f->view->SetSymbols(symbols);
        if (symbols != ranked) return state.SkipWithError("a click ranked otherwise than the first sort");
    }
    state.counters["rows"] = static_cast<double>(f->view->GetRowItems().size());
}
BENCHMARK(BM_TabClickOverAllStocks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));

}  // namespace

void BM_ReadSortInputsOfAllStocks(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no bench market");
    XTAData bars;
    XTAMemory snapshot;
    qen::rs::recordset record;
    DividenMode mode;
    mode.mode = 1;  // the matrix views' own adjustment
    int64_t read = 0;
    for (auto _ : state) {
        read = 0;
        for (const symbol_info& symbol : Market().symbols) {
            taf_calc::SetUpBars(bars, symbol, CMatrixGridView::kDefaultHisType, mode, false);
            taf_calc::SetUpSnapshot(snapshot, symbol);
            if (!bars.ReadHistoryData(TAF_SortValues::kBars, 1)) continue;
            snapshot.ReadMemoryData(0, record);
            read += bars.GetSize();
        }
        benchmark::DoNotOptimize(read);
    }
    state.counters["bars"] = static_cast<double>(read);
}
BENCHMARK(BM_ReadSortInputsOfAllStocks)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));

void BM_ReadSortDayFileTailsOfAllStocks(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no bench market");
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Market().folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".D" && entry.path().parent_path().filename() == "D")
            files.push_back(entry.path().string());
    if (files.size() < Market().symbols.size()) return state.SkipWithError("the stocks' day files were not found");
    qen::rs::recordset image;
    int64_t read = 0;
    for (auto _ : state) {
        read = 0;
        for (const std::string& file : files)
            if (q_read_day_file_tail(file, TAF_SortValues::kBars, image) == q_day_file_state::ok)
                read += image.get_reccount();
        benchmark::DoNotOptimize(read);
    }
    state.counters["records"] = static_cast<double>(read);
}
BENCHMARK(BM_ReadSortDayFileTailsOfAllStocks)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));
