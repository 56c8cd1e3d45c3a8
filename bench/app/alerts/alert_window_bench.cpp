// The alert windows' lists:
//   BM_AlertWindowIntake: 1,000 hits of one tick taken into the alert window's list (goal: under
//     2x BM_PlainListRows);
//   BM_PlainListRows: 1,000 rows of the same six texts inserted on top of a plain list, the yardstick;
//   BM_AlertSymbolsPage: the symbols page opened on 100,000 watched symbols;
//   BM_AlertGetSymbols: the engine's copy of those symbols alone, the yardstick of the page.
#include <benchmark/benchmark.h>

#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/dialogs/alert_symbol_page.h"
#include "app/alerts/tas_alerter.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Two costs are each measured beside a yardstick: feeding hits to the alert window against filling
// a plain list control, and opening the symbols page against copying the engine's symbols. The
// intake pair builds new windows with the clock stopped in each iteration, so only the row work is
// timed and the list starts empty. The symbols pair shares one engine, filled once per process, so
// both measure the same set of symbols.
constexpr int kHits = 1000;
constexpr int kSymbols = 100000;

// Codes run from 600000 to 600999, so no two hits share a symbol. The hits are built before the
// timed loop, and every iteration reuses them.
std::vector<TAS_AlertInfoPtr> hits()
{
    std::vector<TAS_AlertInfoPtr> out;
    for (int i = 0; i < kHits; ++i) {
        auto hit = std::make_shared<TAS_AlertInfo>();
        hit->symbol = symbol_info{1, std::to_string(600000 + i)};
        hit->name = "name";
        hit->caption = "caption";
        hit->description = "description";
        hit->price = 10.5f;
        hit->change = 1.25f;
        out.push_back(std::move(hit));
    }
    return out;
}

TAS_Alerter& quiet_engine()
{
    // The engine lives for the whole process, and the static flag below makes its initializer run
    // once, on the first call. The engine has to be declared first because that initializer uses
    // it.
    static TAS_Alerter alerter;
    static bool made = [] {
        alerter.SetSetting(std::make_shared<TAS_Setting>());  // no sound, no showing
        return true;
    }();
    (void)made;
    return alerter;
}

void BM_AlertWindowIntake(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    const std::vector<TAS_AlertInfoPtr> given = hits();
    for (auto _ : state) {
        state.PauseTiming();
        CAlertInfoDlg window(nullptr, quiet_engine());
        window.Create(nullptr);
        state.ResumeTiming();
        for (const TAS_AlertInfoPtr& hit : given) window.AddHit(hit);
        state.PauseTiming();
        window.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AlertWindowIntake)->Unit(benchmark::kMillisecond);

void BM_PlainListRows(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    for (auto _ : state) {
        state.PauseTiming();
        CWnd parent;
        // The host window is never shown. It exists because the list is created as a child window
        // and needs a parent.
        parent.CreateEx(0, nullptr, L"host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
        CListCtrl list;
        list.Create(LVS_REPORT | WS_CHILD, CRect(0, 0, 400, 300), &parent, 1);
        for (int c = 0; c < 6; ++c) list.InsertColumn(c, L"c", LVCFMT_LEFT, 50);
        state.ResumeTiming();
        for (int i = 0; i < kHits; ++i) {
            // Inserting at 0 pushes the earlier rows down, so the newest row is always row 0 and
            // the calls below can address it there. After the loop row 0 carries item data 999 and
            // the bottom row 0.
            list.InsertItem(0, L"name");
            // InsertItem has already set column 0, so columns 1 to 5 bring the row to six texts.
            for (int c = 1; c < 6; ++c) list.SetItemText(0, c, L"10.50");
            list.SetItemData(0, static_cast<DWORD_PTR>(i));
        }
        state.PauseTiming();
        // Destroying the parent also destroys the child list and its 1,000 rows, which is kept out
        // of the measurement.
        parent.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainListRows)->Unit(benchmark::kMillisecond);

// Filled on the first call, which both callers make before their timed loops, so adding 100,000
// symbols is not measured.
TAS_Alerter& full_engine()
{
    static TAS_Alerter alerter;
    static bool filled = [] {
        for (int i = 0; i < kSymbols; ++i) {
            TAS_AlertSymbolPtr entry;
            // Codes run from 100000 to 199999, all six digits long and all different. The entry
            // handed back is not needed here.
            alerter.AddSymbol(symbol_info{1, std::to_string(100000 + i)}, entry);
        }
        return true;
    }();
    (void)filled;
    return alerter;
}

void BM_AlertSymbolsPage(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    TAS_Alerter& alerter = full_engine();
    for (auto _ : state) {
        // Declared before the sheet, so it is destroyed after it; the sheet is given only a
        // pointer to the page.
        CAlertSymbolDlg page(alerter);
        CPropertySheet sheet(L"条件预警设置", nullptr);
        sheet.AddPage(&page);
        sheet.Create(nullptr);  // the first page opens with the sheet
        // Only DestroyWindow is excluded here; constructing the page and the sheet and creating
        // the window are what is timed.
        state.PauseTiming();
        sheet.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AlertSymbolsPage)->Unit(benchmark::kMillisecond);

void BM_AlertGetSymbols(benchmark::State& state)
{
    TAS_Alerter& alerter = full_engine();
    for (auto _ : state) {
        // A new vector in each iteration, so the allocation for the copy is part of the cost, as
        // it is for a caller starting with an empty list.
        std::vector<TAS_AlertSymbolPtr> symbols;
        alerter.GetSymbols(symbols);
        benchmark::DoNotOptimize(symbols.data());
    }
}
BENCHMARK(BM_AlertGetSymbols)->Unit(benchmark::kMillisecond);

}  // namespace
