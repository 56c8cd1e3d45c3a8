// A trader's journeys through the whole program against the loopback market-data server, the
// pages reached and the symbols switched with routed clicks and keys as the journey tests do,
// each against a plain repaint of the same page:
//
// Login to a painted 分类报价 page: from the login window's 登录 to the first page with every row
// of 沪深A股 in sight priced and painted; the ratio is to a full repaint of the main window on
// that page.
//
// Symbol switch on 技术分析 with the data local: PageDown or PageUp on the K-line view between two
// symbols whose history is already stored, to the new symbol's bars with their indicators
// calculated and painted. The view calculates its panes on a timer tick; the benchmark sends
// that tick as soon as the bars are in, so that the figure is the work and not the tick's wait.
// The ratio is to a full repaint of the main window on the K-line page with the panes drawn anew.
#include "app/chartviews/ta_view.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/main_control_bar.h"
#include "app/pages/page_frame.h"
#include "bench/app/shell/loopback_world.h"
#include "platform/codec/pkt/packets.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/support/trading_hours_clock.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace loopback_bench;
using journey::ViewOfPage;

constexpr int kKLinePage = 4403;
constexpr DWORD kPriceItem = 103;

// Handles events without sleeping until `done` holds; false when it did not within the bound.
bool PumpBusyUntil(const std::function<bool()>& done, int bound_ms = 60000)
{
    const auto start = bench_clock::now();
    while (!done()) {
        if (ms_between(start, bench_clock::now()) > bound_ms) return false;
        Pump();
    }
    return true;
}

// What the window has still to paint, painted now.
void PaintPending(CWnd* main) { main->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Milliseconds of a full repaint of the main window with its bars and page, over a few; `redraw`
// makes the page's views draw anew what they keep drawn (the chart panes).
double FullRepaintMs(CWnd* main, const std::function<void()>& redraw = {})
{
    constexpr int kRuns = 10;
    PaintPending(main);
    const auto start = bench_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        if (redraw) redraw();
        main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return ms_between(start, bench_clock::now()) / kRuns;
}

bool Priced(const std::wstring& text) { return !text.empty() && text != L"0.00" && text != L"--"; }

// The quote page's list once every row in sight shows its price (the list asks for the rows in
// sight only).
CNQuoteListView* PricedQuoteList(CMainFrame* main)
{
    auto* report = ViewOfPage<CQuoteReportView>(main);
    auto* list = report ? dynamic_cast<CNQuoteListView*>(report->GetCurrentChild()) : nullptr;
    if (!list) return nullptr;
    int shown = 0;
    for (int row = 0; row < list->GetSheet().GetItemCount(); ++row) {
        CRect rect;
        if (!list->GetSheet().GetItemVisibleRect(row, rect)) continue;
        VRSheetCell cell;
        if (!list->GetCell(CNQuoteListView::kSheetId, row, 0, kPriceItem, &cell) || !Priced(cell.text.GetString())) return nullptr;
        ++shown;
    }
    return shown > 0 ? list : nullptr;
}

void ClickNavigation(CMainFrame* main, int command)
{
    CMainControlBar* bar = main->GetNavigationBar();
    if (const CMainControlBar::_BarButton* button = bar->FindButton(command)) Click(bar, button->rect.CenterPoint());
    Pump();
}

void BM_LoginToPaintedQuotePage(benchmark::State& state)
{
    // In the session, whatever the hour: outside it the server has no prices for the rows.
    trading_hours_clock session_clock;
    qen::scoped_clock in_session(session_clock);
    LoopbackWorld world;
    if (!world.started) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    double total = 0, login_total = 0, page_total = 0, repaint_total = 0;
    for (auto _ : state) {
        CVelmorApp app;
        double before = 0, login = 0, after = 0;
        const auto begin = bench_clock::now();
        CMainFrame* main = world.start(app, before, login, after);
        const bool painted = main && PumpBusyUntil([main] { return PricedQuoteList(main) != nullptr; });
        if (painted) PaintPending(main);
        const double from_login = ms_between(begin, bench_clock::now()) - before;
        state.SetIterationTime(from_login / 1000);
        if (!painted) {
            state.SkipWithError("the quote page did not show its prices");
            LoopbackWorld::stop(app);
            break;
        }
        total += from_login, login_total += login, page_total += from_login - login;
        repaint_total += FullRepaintMs(main);
        LoopbackWorld::stop(app);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["login_to_page_ms"] = total / n;
    state.counters["login_ms"] = login_total / n;
    state.counters["page_ms"] = page_total / n;
    state.counters["repaint_ms"] = repaint_total / n;
    state.counters["ratio"] = total / repaint_total;
}
BENCHMARK(BM_LoginToPaintedQuotePage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The K-line view shows the symbol's bars.
bool Shows(CTAView* view, const symbol_info& symbol)
{
    return view->GetCurrentSymbol() == symbol && view->GetDataSize() > 0;
}

bool Calculated(CTAView* view)
{
    for (int pane = 0; pane < view->GetWindowCount(); ++pane)
        if (view->IsCalcPending(pane)) return false;
    return true;
}

// A key on the view to the other symbol, to its bars calculated and painted; false when it did
// not get there.
bool Switch(CMainFrame* main, CTAView* view, int key, const symbol_info& to, double& bars_ms, double& switch_ms)
{
    const auto start = bench_clock::now();
    KeyPress(key);
    if (!PumpBusyUntil([&] { return Shows(view, to); }, 30000)) return false;
    bars_ms = ms_between(start, bench_clock::now());
    // The calculation tick; under load the view's throttle lets only every second or third go on.
    for (int tick = 0; tick < 6 && !Calculated(view); ++tick) {
        view->SendMessage(WM_TIMER, CTAView::kCalcTimer, 0);
        Pump();
    }
    if (!Calculated(view)) return false;
    PaintPending(main);
    switch_ms = ms_between(start, bench_clock::now());
    return true;
}

void BM_SymbolSwitchOnKLinePage(benchmark::State& state)
{
    trading_hours_clock session_clock;
    qen::scoped_clock in_session(session_clock);
    LoopbackWorld world;
    CVelmorApp app;
    double before = 0, login = 0, after = 0;
    CMainFrame* main = world.started ? world.start(app, before, login, after) : nullptr;
    CTAView* view = nullptr;
    if (main) {
        ClickNavigation(main, kKLinePage);
        PumpBusyUntil([&] { return (view = ViewOfPage<CTAView>(main)) && view->GetDataSize() > 0; });
    }
    if (!view || view->GetDataSize() == 0 || !view->IsWindowVisible()) {
        state.SkipWithError("the K-line page did not show its bars");
        LoopbackWorld::stop(app);
        return;
    }
    // Both symbols visited once and left the time to store what the server sent, so that their
    // history is local when the switches are timed.
    const symbol_info first = view->GetCurrentSymbol();
    KeyPress(VK_NEXT);
    PumpBusyUntil([&] { return !(view->GetCurrentSymbol() == first) && view->GetDataSize() > 0; });
    const symbol_info second = view->GetCurrentSymbol();
    Pump(1000);
    double bars = 0, spent = 0;
    const bool both = !(second == first) && Switch(main, view, VK_PRIOR, first, bars, spent) &&
                      Switch(main, view, VK_NEXT, second, bars, spent);
    if (!both) {
        state.SkipWithError("PageDown and PageUp did not switch between two symbols");
        LoopbackWorld::stop(app);
        return;
    }
    // The panes keep their drawing between paints: the plain repaint draws them anew, as a
    // switch must.
    const double repaint = FullRepaintMs(main, [view] { view->InvalidatePanes(); });
    const uint64_t asked_before = world.server->requests_seen(history_request_pkt2::ID);
    double bars_total = 0, switch_total = 0;
    int next = 0;
    for (auto _ : state) {
        const bool back = next++ % 2 == 0;
        if (!Switch(main, view, back ? VK_PRIOR : VK_NEXT, back ? first : second, bars, spent)) {
            state.SkipWithError("a switch did not reach its symbol's calculated bars");
            break;
        }
        state.SetIterationTime(spent / 1000);
        bars_total += bars, switch_total += spent;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["switch_ms"] = switch_total / n;
    state.counters["bars_ms"] = bars_total / n;
    state.counters["repaint_ms"] = repaint;
    // The data are local: no history is asked of the server while the switches are timed.
    state.counters["history_requests"] = static_cast<double>(world.server->requests_seen(history_request_pkt2::ID) - asked_before);
    state.counters["ratio"] = switch_total / n / repaint;
    state.counters["bars"] = view->GetDataSize();
    LoopbackWorld::stop(app);
}
BENCHMARK(BM_SymbolSwitchOnKLinePage)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
