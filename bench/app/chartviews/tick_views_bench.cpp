// The tick and small intraday views over a client quote module filled without a server (the
// network is not started, so the requests the views make send nothing), at 1200 x 800.
//
// A new tick (event 1110) to the tick list and to the price-volume table of a symbol holding
// 50,000 and 200,000 ticks, each followed by a paint, against a plain repaint of the list pane;
// goal: the price table under 5 ms at 200,000 ticks.
//
// A 4 x 4 multi-symbol intraday grid: activation until all cells are painted, against the same
// for one small intraday view.
#include "app/chartviews/mini_min_view.h"
#include "app/chartviews/multi_symbol_min_view.h"
#include "app/chartviews/tick_price_view.h"
#include "app/chartviews/tick_view.h"
#include "app/charts/xw_tick.h"
#include "app/config/config.h"
#include "app/pages/view_manager.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "bench/app/charts/bench_canvas.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace chart_bench;
using namespace quote_server;

// Measures how long tick and intraday views take to react and paint over quote data held in
// memory. FilledModule writes a temporary installation, starts the client module on it and hands
// it made-up tick and minute answers. The free function Module() builds it on first use, so both
// benchmarks call it before opening views. The tick benchmark opens its views with OpenView and
// sends them one event repeatedly; the grid benchmark lets FirstActivation create, time and
// destroy a new view for each measurement.
constexpr int kWidth = 1200, kHeight = 800;
// 4 x 4, matching the MinMultiSymbolNum of 4 set in the grid benchmark. It is also the number of
// symbols given minutes and listed for the grid, so change these together.
constexpr int kGridCells = 16;
const qen::xdate kToday(20240315u);

// Reaches the program-wide instance, so what a benchmark sets here is seen by other code that uses
// the same singleton.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

symbol_info Stock(int i)
{
    char code[16];
    std::snprintf(code, sizeof code, "%06d", 100000 + i);
    return {1, code};
}

// Aborts instead of reporting an error to one benchmark: timings over a partly filled module would
// mean nothing.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

// Ticks of symbols 0 (50,000) and 1 (200,000), and today's first 150 minutes of the grid's symbols.
class FilledModule {
public:
    FilledModule()
    {
        // The manual clock is already installed, since members are built before this body runs.
        // Its time is set before the module starts and agrees with kToday and the 14:00 of the
        // market status below.
        clock.set_local(2024, 3, 15, 14, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        data_options data;
        data.stock_symbols = 100;
        data.futures_symbols = 0;
        quote_fixture::installation inst = server_installation(data);
        // The two items that GiveTicks fills besides 101 and 103 are added to the TICK lists. This
        // has to come before the installation is written, as the client module is initialized from
        // that folder.
        for (auto& market : inst.markets)
            for (auto& [name, items] : market.item_lists)
                if (name == "TICK") items += ",213,198";
        quote_fixture::write_installation(tree.path(), inst);
        if (!QuoApi::Initialize(tree.path()) || !QuoApi::AddMarket(1)) Fail("client module");
        market_status_broadcast_pkt2 status;
        status.market = 1;
        status.date = kToday;
        status.time = qen::xtime(140000u);
        status.status = 2;
        Module().recv_new_market_status(status);
        GiveTicks(Stock(0), 50000);
        GiveTicks(Stock(1), 200000);
        for (int i = 0; i < kGridCells; ++i) GiveMinutes(Stock(i));
    }
    // The body of a destructor runs before the members go, so the module is shut down while its
    // folders and the installed clock still exist.
    ~FilledModule() { QuoApi::Uninitialize(); }

    // Inside the class this name hides the free Module() below, so the constructor reaches the
    // client module and does not enter the static that is still being built.
    static dmc_QM& Module() { return dmc_QM::get_mutable_instance(); }

private:
    static void GiveTicks(const symbol_info& symbol, int n)
    {
        dm_rec_info fields;
        fields.append({101, 103, 213, 198});
        tick_response_pkt2 answer;
        answer.sym = symbol;
        answer.date = kToday;
        answer.mode = 2;
        answer.count = static_cast<uint32_t>(n);
        answer.head = blank_records(fields, static_cast<uint32_t>(n));
        // Times are spread evenly over four hours from 9:30: for n = 50,000, tick 0 is at 9:30:00,
        // tick 25,000 at 11:30:00 and tick 49,999 at 13:29:59. The product is taken in 64 bits
        // because 14,400 * 199,999 is beyond a signed 32-bit int.
        const uint32_t open = 9 * 3600 + 30 * 60, span = 4 * 3600;
        for (int i = 0; i < n; ++i) {
            const uint32_t at = open + static_cast<uint32_t>(int64_t{span} * i / n);
            put_time(answer.head, i, 101, qen::xtime(static_cast<uint8_t>(at / 3600), static_cast<uint8_t>(at / 60 % 60),
                                                     static_cast<uint8_t>(at % 60)));
            // 7919 % 300 is 119, which shares no factor with 300, so any 300 ticks in a row visit
            // every level from 10.00 to 12.99 once. Tick 1 gets 11.19.
            put_number(answer.head, i, 103, 10 + int64_t{i} * 7919 % 300 * 0.01);  // 300 price levels
            put_number(answer.head, i, 213, 100 + (int64_t{i} * 104729) % 5000);
            put_number(answer.head, i, 198, i % 3);
        }
        answer.first_time = qen::xtime(93000u);
        answer.last_time = qen::xtime(140000u);
        int held = 0;
        // A result of 100 or more is taken as failure. The count is then read back through the
        // public interface; the tests run left to right, so held is filled before it is compared
        // with n.
        if (Module().recv_tick_recovery(answer) >= 100 || QuoApi::GetTickCount(held, symbol) != 0 || held != n)
            Fail("ticks");
    }

    static void GiveMinutes(const symbol_info& symbol)
    {
        dm_rec_info fields;
        fields.append({10, 103, 211, 214});
        constexpr int n = 150;
        min_response_pkt2 answer;
        answer.sym = symbol;
        answer.date = kToday;
        answer.rs = blank_records(fields, n);
        for (int m = 0; m < n; ++m) {
            put_number(answer.rs, m, 10, m);
            put_number(answer.rs, m, 103, 10 + m % 7 * 0.01);
            // Items 211 and 214 are running totals, not amounts per minute: they reach 150,000 and
            // 1,500,000 at m = 149.
            put_number(answer.rs, m, 211, 1000.0 * (m + 1));
            put_number(answer.rs, m, 214, 10000.0 * (m + 1));
        }
        if (Module().recv_min_recovery(answer) >= 100) Fail("minutes");
    }

    // The clock is declared before the guard that refers to it, so the guard is destroyed first.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
};

FilledModule& Module()
{
    static FilledModule module;
    return module;
}

// Creates the view, lays it out and only then gives it a symbol and requests data. The caller ends
// it with DestroyWindow while the canvas that owns its parent window is still alive.
template <class View>
View* OpenView(Canvas& canvas, const symbol_info& symbol)
{
    auto* view = new View;
    view->SetOwnerFrame(&canvas.owner);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &canvas.owner, 1);
    view->RecalcLayout();
    view->ChangeSymbol(symbol);
    view->RequestData(true);
    return view;
}

void BM_NewTickAgainstListRepaint(benchmark::State& state)
{
    Module();
    const int ticks = static_cast<int>(state.range(0));
    const bool table = state.range(1) != 0;
    // The tick count only selects one of the two prepared symbols. Another count in the Args needs
    // its own GiveTicks call, or it would silently run on the 200,000 ticks of symbol 1.
    const symbol_info symbol = Stock(ticks == 50000 ? 0 : 1);
    Canvas canvas{kWidth, kHeight};
    CTickView* list = OpenView<CTickView>(canvas, symbol);
    CBaseView* view = table ? static_cast<CBaseView*>(OpenView<CTickPriceView>(canvas, symbol)) : list;
    // The baseline is the list's repaint in the table runs too, so the ratios of both views share
    // one measure.
    const double repaint = MillisecondsPerCall(20, [&] {
        list->GetPane().Invalidate();
        list->DrawContent(&canvas.dc);
    });
    // One event naming the symbol serves all iterations. The loop adds no tick to the module, so
    // the amount of data stays the same however often it runs.
    auto tick = std::make_shared<dm_evt_new_tick>();
    tick->symbol = symbol;
    const CBaseView::EventPtr event = tick;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view->OnNewTickEvent(event);
        view->DrawContent(&canvas.dc);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perTick = spent.count() / static_cast<double>(state.iterations());
    state.counters["tick_ms"] = perTick;
    state.counters["repaint_ms"] = repaint;
    state.counters["ratio"] = perTick / repaint;
    // In the list runs both pointers are the same window, which must be destroyed once.
    if (view != list) view->DestroyWindow();
    list->DestroyWindow();
}
BENCHMARK(BM_NewTickAgainstListRepaint)
    ->ArgNames({"ticks", "table"})
    ->Args({50000, 0})
    ->Args({200000, 0})
    ->Args({50000, 1})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond);

// A fresh view of the class: milliseconds from its activation until its posted symbols and
// refreshes are handled and every window is painted. Creation and destruction are not counted.
template <class View>
double FirstActivation(Canvas& canvas, const CRect& rect)
{
    auto* view = new View;
    view->SetOwnerFrame(&canvas.owner);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, &canvas.owner, 1);
    // The windows to paint are gathered before activation, so a grid must have its cells once
    // Create returns. A view that is no CCellView is painted itself.
    std::vector<CBaseView*> painted{view};
    if (auto* grid = dynamic_cast<CCellView*>(view)) painted = grid->GetCells();
    // Timed over a single call, since a second activation of the same view would no longer be a
    // first one.
    const double spent = MillisecondsPerCall(1, [&] {
        view->Activate();
        // Posted messages are handled before painting, so the pictures drawn are those of the
        // symbols just assigned.
        qen::winui::testing::Pump();
        for (CBaseView* window : painted) {
            // UpdateWindow paints at once, but only where something is invalid, so the whole
            // client area is invalidated first.
            window->InvalidateClient();
            window->UpdateWindow();
        }
    });
    view->Deactivate();
    view->DestroyWindow();
    // Handles what closing the view left in the queue, so it does not count towards the next
    // activation.
    qen::winui::testing::Pump();
    return spent;
}

void BM_GridActivationAgainstOneCell(benchmark::State& state)
{
    Module();
    Canvas canvas{kWidth, kHeight};
    single<CViewManager>().SetMainFrame(&canvas.owner);
    RegisterMiniMinViews();
    single<CConfig>().GetInterfaceConfig().MinMultiSymbolNum = 4;  // 4 x 4
    std::vector<symbol_info> list;
    for (int i = 0; i < kGridCells; ++i) list.push_back(Stock(i));
    std::vector<symbol_info> gathered;
    single<CSymbolManager>().GetSymbolList(CMultiSymbolMinView::kFallbackPage, gathered);
    single<CSymbolManager>().SetSymbolList(CMultiSymbolMinView::kFallbackPage, list);
    single<CSymbolManager>().SetCurrentSymbol(list.front());

    double cell = 0;
    // The mean of five activations at 300 x 200, the size of one cell when 1200 x 800 is divided
    // by four each way.
    for (int i = 0; i < 5; ++i) cell += FirstActivation<CMiniMinView>(canvas, CRect(0, 0, kWidth / 4, kHeight / 4)) / 5;
    double total = 0;
    for (auto _ : state) {
        const double spent = FirstActivation<CMultiSymbolMinView>(canvas, CRect(0, 0, kWidth, kHeight));
        // The library expects seconds: 40 ms is passed as 0.04.
        state.SetIterationTime(spent / 1000);
        total += spent;
    }
    const double perActivation = total / static_cast<double>(state.iterations());
    state.counters["grid_ms"] = perActivation;
    state.counters["one_cell_ms"] = cell;
    // With 16 cells, a ratio of 16 means that a cell in the grid costs as much as a view on its
    // own.
    state.counters["ratio"] = perActivation / cell;
}
BENCHMARK(BM_GridActivationAgainstOneCell)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
