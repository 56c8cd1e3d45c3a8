// A trader's journeys through the whole program against the loopback market-data server serving
// the full market as its program does by default, the pages reached and the symbols switched
// with routed clicks and keys as the journey tests do, each against a plain repaint of the same
// page:
//
// Login to a painted 分类报价 page: from the login window's 登录 to the first page with every row
// of 沪深A股 in sight priced and painted; the ratio is to a full repaint of the main window on
// that page.
//
// 涨幅% sort of the whole list: a click on the 沪深A股 list's 涨幅% header to the rows in sight
// being the top (or, clicked again, the bottom) of the whole list in order, priced and painted.
//
// 综合排名 filled: the page chosen from the 版面 menu to its nine rankings listed and priced.
//
// Memory after every page of the 版面 menu was shown: the process's resident memory once each
// page was chosen from the menu and shown, less what it held before the program started (the
// loopback server runs in the same process).
//
// Symbol switch on 技术分析 with the data local: PageDown or PageUp on the K-line view between two
// symbols whose history is already stored, to the new symbol's bars with their indicators
// calculated and painted. The view calculates its panes on a timer tick; the benchmark sends
// that tick as soon as the bars are in, so that the figure is the work and not the tick's wait.
// The ratio is to a full repaint of the main window on the K-line page with the panes drawn anew.
#include "app/chartviews/ta_view.h"
#include "app/lists/rankings/integrate_sort_view.h"
#include "app/lists/rankings/ranking_board_lists.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/main_control_bar.h"
#include "app/pages/page_frame.h"
#include "bench/app/shell/loopback_world.h"
#include "base/common/xstr.h"
#include "bench/support/bench_run.h"
#include "platform/titlebar/custom_title.h"
#include "platform/codec/pkt/packets.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/support/trading_hours_clock.h"
#include "tools/quote-server/local_clock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace loopback_bench;
using journey::ViewOfPage;

constexpr int kKLinePage = 4403;
constexpr DWORD kPriceItem = 103;

// In the session, whatever the hour: outside it the server has no prices for the rows. The
// server replays a symbol's session up to the clock the first time it is asked about it; a smoke
// run's session opened minutes ago, so that it replays minutes and not the whole morning.
class SessionClock {
public:
    SessionClock() : m_installed(Chosen()) {}

private:
    qen::clock& Chosen()
    {
        if (!bench_support::smoke_run()) return m_hours;
        m_early.emplace(quote_server::on_last_trading_day(std::chrono::system_clock::now(), qen::xtime(9, 40, 0)));
        return *m_early;
    }

    trading_hours_clock m_hours;
    std::optional<quote_server::shifted_clock> m_early;
    qen::scoped_clock m_installed;
};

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
    const SessionClock in_session;
    LoopbackWorld world(world_size::full_market);
    if (!world.started) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    double total = 0, login_total = 0, after_total = 0, page_total = 0, repaint_total = 0;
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
        total += from_login, login_total += login, after_total += after, page_total += from_login - login;
        repaint_total += FullRepaintMs(main);
        LoopbackWorld::stop(app);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["login_to_page_ms"] = total / n;
    state.counters["login_ms"] = login_total / n;
    state.counters["page_ms"] = page_total / n;
    // Of the page's time: the start's work after the login window closed (dictionaries, wizard,
    // main frame and its first page), and the rest (the rows' answers, their fill and paint).
    state.counters["after_login_ms"] = after_total / n;
    state.counters["first_fill_ms"] = (page_total - after_total) / n;
    state.counters["repaint_ms"] = repaint_total / n;
    state.counters["ratio"] = total / repaint_total;
}
BENCHMARK(BM_LoginToPaintedQuotePage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench_support::iterations(5));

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
    const SessionClock in_session;
    LoopbackWorld world(world_size::full_market);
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
    // A smoke run's switches need not find the data local.
    Pump(bench_support::smoke_run() ? 100 : 1000);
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

constexpr int kPagesMenu = 1;  // the 版面 menu's place in the title bar
constexpr UINT kQuotePage = 4401, kRankingPage = 4419;
constexpr DWORD kChangeItem = 202;  // 涨幅%

// A press on the title bar at a rectangle of its window coordinates.
void PressTitle(CMainFrame* main, const CRect& window_rect)
{
    CRect frame;
    main->GetWindowRect(&frame);
    CPoint at = window_rect.CenterPoint() + frame.TopLeft();
    main->ScreenToClient(&at);
    Click(main, at);
}

// The page commands of the 版面 menu, in its order.
std::vector<UINT> PagesMenuCommands(CMainFrame* main)
{
    std::vector<UINT> commands;
    AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            const UINT id = ::GetMenuItemID(menu, i);
            if (id >= 4401 && id <= 6000) commands.push_back(id);
        }
        return 0u;
    });
    PressTitle(main, main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
    AnswerPopupMenus({});
    return commands;
}

void ChooseFromPagesMenu(CMainFrame* main, UINT command)
{
    AnswerPopupMenus([command](HMENU, UINT, POINT) { return command; });
    PressTitle(main, main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
    AnswerPopupMenus({});
}

// The 涨幅% a row shows; false while it shows none.
bool ChangeShown(CNQuoteListView* list, int row, double& value)
{
    VRSheetCell cell;
    if (!list->GetCell(CNQuoteListView::kSheetId, row, 0, kChangeItem, &cell)) return false;
    const std::wstring text = cell.text.GetString();
    if (text.empty() || text == L"--") return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return end != text.c_str();
}

// True when every row in sight shows its price and its 涨幅%, in the order of `direction`
// (2 falling, 1 rising).
bool InSightInOrder(CNQuoteListView* list, int direction)
{
    int shown = 0;
    double last = 0;
    for (int row = 0; row < list->GetSheet().GetItemCount(); ++row) {
        CRect rect;
        if (!list->GetSheet().GetItemVisibleRect(row, rect)) continue;
        VRSheetCell price;
        double change = 0;
        if (!list->GetCell(CNQuoteListView::kSheetId, row, 0, kPriceItem, &price) || !Priced(price.text.GetString()) ||
            !ChangeShown(list, row, change))
            return false;
        if (shown++ > 0 && (direction == 2 ? change > last : change < last)) return false;
        last = change;
    }
    return shown > 0;
}

std::set<symbol_info> InSight(CNQuoteListView* list)
{
    return {list->GetVisibleSymbols().begin(), list->GetVisibleSymbols().end()};
}

// The main window on the full market's 沪深A股 list with its rows in sight priced; null when it
// did not get there.
CMainFrame* StartOnQuoteList(LoopbackWorld& world, CVelmorApp& app)
{
    double before = 0, login = 0, after = 0;
    CMainFrame* main = world.started ? world.start(app, before, login, after) : nullptr;
    if (main && PumpBusyUntil([main] { return PricedQuoteList(main) != nullptr; })) {
        PaintPending(main);
        return main;
    }
    return nullptr;
}

void BM_ChangeSortOfWholeList(benchmark::State& state)
{
    const SessionClock in_session;
    LoopbackWorld world(world_size::full_market);
    CVelmorApp app;
    CMainFrame* main = StartOnQuoteList(world, app);
    CNQuoteListView* list = main ? PricedQuoteList(main) : nullptr;
    int column = -1;
    for (int c = 0; list && c < list->GetSheet().GetColumnCount(); ++c)
        if (list->GetSheet().GetColumnParam(c) == kChangeItem) column = c;
    CRect header;
    if (column < 0 || !list->GetSheet().GetColumnVisibleRect(column, header)) {
        state.SkipWithError("the 沪深A股 list with its 涨幅% column did not show");
        LoopbackWorld::stop(app);
        return;
    }
    const double repaint = FullRepaintMs(main);
    double total = 0;
    for (auto _ : state) {
        // The first click sorts falling, the next rising, and so on. Sorted means the rows in
        // sight are others than before, in order: a sort of the rows on screen alone keeps them.
        const std::set<symbol_info> before = InSight(list);
        const auto start = bench_clock::now();
        Click(&list->GetSheet(), CPoint(header.CenterPoint().x, header.top + 5));
        const bool sorted = PumpBusyUntil([&] {
            const int direction = list->GetSortDirection();
            return list->GetSortItem() == kChangeItem && (direction == 1 || direction == 2) &&
                   InSight(list) != before && InSightInOrder(list, direction);
        });
        if (!sorted) {
            state.SkipWithError("the rows in sight did not become the sorted ends of the whole list");
            break;
        }
        PaintPending(main);
        const double spent = ms_between(start, bench_clock::now());
        state.SetIterationTime(spent / 1000);
        total += spent;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sort_ms"] = total / n;
    state.counters["repaint_ms"] = repaint;
    state.counters["ratio"] = total / n / repaint;
    state.counters["rows"] = list->GetSheet().GetItemCount();
    LoopbackWorld::stop(app);
}
BENCHMARK(BM_ChangeSortOfWholeList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench_support::iterations(6));

// Every one of the board's nine rankings lists its symbols, the first of each showing the value
// it is ranked by.
bool RankingsFilled(CMainFrame* main)
{
    auto* board = ViewOfPage<CNIntegrateSortView>(main);
    if (!board || !board->IsWindowVisible()) return false;
    for (int n = 0; n < ranking_board::kListCount; ++n) {
        const ranking_board::BoardList& list = ranking_board::Lists()[static_cast<size_t>(n)];
        VRSheetCell cell;
        if (board->GetSheet(n).GetItemCount() == 0 ||
            !board->GetCell(CNIntegrateSortView::kFirstSheetId + n, 0, 3, list.shown, &cell))
            return false;
        const std::wstring text = cell.text.GetString();
        if (text.empty() || text == L"--") return false;
    }
    return true;
}

// Every one of the nine rankings lists its symbols, whatever the values shown: the board's own
// part, where a list whose values the server does not send stays unfilled.
bool RankingsListed(CMainFrame* main)
{
    auto* board = ViewOfPage<CNIntegrateSortView>(main);
    if (!board || !board->IsWindowVisible()) return false;
    for (int n = 0; n < ranking_board::kListCount; ++n)
        if (board->GetSheet(n).GetItemCount() == 0) return false;
    return true;
}

// What each ranking shows, on the error stream: the rows and the first row's value.
void TellRankingsShown(CMainFrame* main)
{
    auto* board = ViewOfPage<CNIntegrateSortView>(main);
    if (!board) {
        std::fprintf(stderr, "综合排名: no ranking board on the page shown\n");
        return;
    }
    for (int n = 0; n < ranking_board::kListCount; ++n) {
        const ranking_board::BoardList& list = ranking_board::Lists()[static_cast<size_t>(n)];
        VRSheetCell cell;
        board->GetCell(CNIntegrateSortView::kFirstSheetId + n, 0, 3, list.shown, &cell);
        std::fprintf(stderr, "综合排名 %s (item %u): %d rows, first shows \"%s\"\n", list.title, list.item,
                     board->GetSheet(n).GetItemCount(), XStr::GBK2UTF8(XStr::UNC2ASC(cell.text)).c_str());
    }
}

void BM_RankingBoardFilledAfterOpening(benchmark::State& state)
{
    const SessionClock in_session;
    LoopbackWorld world(world_size::full_market);
    CVelmorApp app;
    CMainFrame* main = StartOnQuoteList(world, app);
    if (!main) {
        state.SkipWithError("the 沪深A股 list did not show");
        LoopbackWorld::stop(app);
        return;
    }
    // A board that does not fill is a figure too (the bound, filled 0), not an error: the time
    // it takes is what is measured. A smoke run waits a few seconds only.
    const int bound_ms = bench_support::smoke_run() ? 5000 : 60000;
    double total = 0, first = 0, listed_total = 0, first_listed = -1;
    int filled = 0;
    for (auto _ : state) {
        const auto start = bench_clock::now();
        ChooseFromPagesMenu(main, kRankingPage);
        double listed = -1;
        const bool full = PumpBusyUntil(
            [&] {
                if (listed < 0 && RankingsListed(main)) listed = ms_between(start, bench_clock::now());
                return RankingsFilled(main);
            },
            bound_ms);
        if (first_listed < 0) first_listed = listed;
        listed_total += listed;
        if (full) ++filled;
        else TellRankingsShown(main);
        PaintPending(main);
        const double spent = ms_between(start, bench_clock::now());
        if (total == 0) first = spent;
        state.SetIterationTime(spent / 1000);
        total += spent;
        // Back to the list, out of the time: the next opening asks the rankings anew.
        state.PauseTiming();
        ChooseFromPagesMenu(main, kQuotePage);
        PumpBusyUntil([main] { return PricedQuoteList(main) != nullptr; });
        state.ResumeTiming();
    }
    state.counters["filled_ms"] = total / static_cast<double>(state.iterations());
    state.counters["first_ms"] = first;
    state.counters["filled"] = filled;
    // -1 when a list never showed a row.
    state.counters["listed_ms"] = listed_total / static_cast<double>(state.iterations());
    state.counters["first_listed_ms"] = first_listed;
    LoopbackWorld::stop(app);
}
BENCHMARK(BM_RankingBoardFilledAfterOpening)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench_support::iterations(3));

// Resident and peak resident memory of the process, in MB.
double MemoryMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    }
    return 0;
}

void BM_MemoryAfterEveryPageOfTheMenu(benchmark::State& state)
{
    const SessionClock in_session;
    LoopbackWorld world(world_size::full_market);
    const double before = MemoryMb("VmRSS:");
    CVelmorApp app;
    CMainFrame* main = StartOnQuoteList(world, app);
    const std::vector<UINT> commands = main ? PagesMenuCommands(main) : std::vector<UINT>{};
    if (commands.empty()) {
        state.SkipWithError("the 版面 menu listed no page");
        LoopbackWorld::stop(app);
        return;
    }
    // Each page left the time to ask for and take in what it shows.
    const int settle_ms = bench_support::smoke_run() ? 50 : 1500;
    for (auto _ : state) {
        for (const UINT command : commands) {
            ChooseFromPagesMenu(main, command);
            Pump(settle_ms);
            PaintPending(main);
        }
    }
    state.counters["pages"] = static_cast<double>(commands.size());
    state.counters["terminal_mb"] = MemoryMb("VmRSS:") - before;
    state.counters["process_mb"] = MemoryMb("VmRSS:");
    state.counters["process_peak_mb"] = MemoryMb("VmHWM:");
    state.counters["before_program_mb"] = before;
    LoopbackWorld::stop(app);
}
BENCHMARK(BM_MemoryAfterEveryPageOfTheMenu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
