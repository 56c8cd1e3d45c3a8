// The K-line page's first paint after a history request answered by the loopback server, in the
// running program: logged in, page "技术分析", then each iteration asks the view for a symbol it
// holds no bars of. The absolute time is printed with its parts:
//   request_ms   the request until the dispatcher offers the answer's event 1116
//   dispatch_ms  from there until the view holds the bars, less the read itself
//   read_ms      `ReadHistoryData` of those bars (read again once they are held)
//   timer_ms     the bars held until the formulas are calculated by timer 1, less the calculation
//   calc_ms      the calculation of the shown panes (run again on the same bars)
//   paint_ms     a repaint of the view
#include "app/chartviews/ta_view.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/event_man.h"
#include "bench/app/shell/loopback_world.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"
#include "tests/support/trading_hours_clock.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include <atomic>
#include <list>
#include <string>

namespace {

using namespace loopback_bench;

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Notes the moment the dispatcher offers event 1116 of the awaited symbol.
class HistoryWatch : public CEventReceiver {
public:
    HistoryWatch() : CEventReceiver(nullptr) {}
    void Await(const symbol_info& symbol)
    {
        m_code = symbol.code;
        m_seen = false;
    }
    bool Seen() const { return m_seen; }
    bench_clock::time_point At() const { return m_at; }
    void OnEvent(const std::shared_ptr<qen::evt::evtbase>& evt) override
    {
        const auto* e = dynamic_cast<const dm_evt_history_recovery*>(evt.get());
        if (!e || m_seen || e->symbol.code != m_code) return;
        m_at = bench_clock::now();
        m_seen = true;
    }

private:
    std::string m_code;
    std::atomic<bool> m_seen{false};
    bench_clock::time_point m_at{};
};

CTAView* ChartOfPage(CMainFrame* main)
{
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    for (CWnd* v : views)
        if (auto* chart = dynamic_cast<CTAView*>(v)) return chart;
    return nullptr;
}

// The shown panes (the first `count` windows) have their formulas calculated.
bool AllCalculated(const CTAView* view)
{
    for (int i = 0; i < view->GetWindowCount(); ++i)
        if (view->IsCalcPending(i)) return false;
    return true;
}

void BM_FirstPaintAfterHistoryRequest(benchmark::State& state)
{
    // In the session: before the open the server has no bars of today to answer with.
    trading_hours_clock session_clock;
    qen::scoped_clock in_session(session_clock);
    LoopbackWorld world;
    CVelmorApp app;
    double b = 0, l = 0, a = 0;
    CMainFrame* main = world.started ? world.start(app, b, l, a) : nullptr;
    CTAView* view = nullptr;
    if (main) {
        CMainControlBar* nav = main->GetNavigationBar();
        Click(nav, nav->FindButton(4403)->rect.CenterPoint());
        Pump(200);
        view = ChartOfPage(main);
    }
    if (!view) {
        state.SkipWithError(main ? "the K-line page holds no chart" : "the start-up did not reach the main window");
        LoopbackWorld::stop(app);
        return;
    }
    if (!PumpUntil([view] { return view->GetDataSize() > 0 && AllCalculated(view); }, 60000)) {
        state.SkipWithError("the K-line page did not show its first chart");
        LoopbackWorld::stop(app);
        return;
    }
    HistoryWatch watch;
    single<CEventMan>().AddReceiver(&watch);
    watch.Subscribe(static_cast<int>(q_event_kind::history_recovery));

    double request = 0, dispatch = 0, read = 0, timer = 0, calc = 0, paint = 0, total = 0;
    int next = 0;
    for (auto _ : state) {
        // Each iteration a symbol the client has not asked for yet.
        const symbol_info symbol{1, std::to_string(100000 + next++)};
        watch.Await(symbol);
        const auto asked = bench_clock::now();
        view->ChangeSymbol(symbol);
        view->RequestData(true);
        const bool held = PumpUntil(
            [&] { return view->GetCurrentSymbol() == symbol && view->GetDataSize() > 0 && watch.Seen(); }, 60000);
        const auto bars = bench_clock::now();
        const bool calculated = held && PumpUntil([view] { return AllCalculated(view); }, 60000);
        const auto done = bench_clock::now();
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const auto painted = bench_clock::now();
        if (!calculated) {
            state.SkipWithError("the answer did not reach the chart");
            break;
        }
        state.PauseTiming();
        // The read and the calculation again on the same bars, for their share.
        const auto& data = view->GetTAData();
        const auto read_start = bench_clock::now();
        data->ReadHistoryData(view->GetDataSize(), 0);  // local data only
        const double read_once = ms_between(read_start, bench_clock::now());
        for (int i = 0; i < view->GetWindowCount(); ++i) view->SetCalcPending(i, true);
        const auto calc_start = bench_clock::now();
        view->CalcPendingPanes();
        const double calc_once = ms_between(calc_start, bench_clock::now());
        state.ResumeTiming();

        request += ms_between(asked, watch.At());
        dispatch += ms_between(watch.At(), bars) - read_once;
        read += read_once;
        timer += ms_between(bars, done) - calc_once;
        calc += calc_once;
        paint += ms_between(done, painted);
        total += ms_between(asked, painted);
    }
    single<CEventMan>().RemoveReceiver(&watch);
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["total_ms"] = total / n;
    state.counters["request_ms"] = request / n;
    state.counters["dispatch_ms"] = dispatch / n;
    state.counters["read_ms"] = read / n;
    state.counters["timer_ms"] = timer / n;
    state.counters["calc_ms"] = calc / n;
    state.counters["paint_ms"] = paint / n;
    LoopbackWorld::stop(app);
}
BENCHMARK(BM_FirstPaintAfterHistoryRequest)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(20));

}  // namespace
