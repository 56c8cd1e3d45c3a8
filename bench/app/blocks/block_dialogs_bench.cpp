// The picker filling its symbol list with a market of 5,000 symbols, against the bare name
// look-ups of the same symbols (should stay within 1.5 times); and 反选 of the batch dialog over
// 5,000 rows, against one redraw of its list (should stay within twice).
#include <benchmark/benchmark.h>

#include "app/blocks/dialogs/batch_operate_dlg.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "base/common/text_codec.h"
#include "dmc/QuoApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "bench/support/quote_client_folder.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSymbols = 5000;
constexpr uint8_t kFutures = 0x05;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

CListCtrl* List(CWnd* dialog, int id) { return static_cast<CListCtrl*>(dialog->GetDlgItem(id)); }

void Select(CListCtrl* list, int row)
{
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The installation with a futures market of 5,000 symbols, and the picker open on it.
struct PickerWorld {
    PickerWorld()
    {
        qen::winui::testing::EnsureApplication();
        const auto inst = quote_fixture::three_markets(kSymbols);
        quote_fixture::write_installation(tree.path(), inst);
        if (!QuoApi::Initialize(tree.path())) fail("client module");
        bench_support::stop_quote_client_and_remove_before_exit(tree.path());
        for (const auto& m : inst.markets)
            if (!QuoApi::AddMarket(m.id)) fail("market");
        QuoApi::GetMarketSymbolInfoVector(symbols, kFutures, 15);
        if (symbols.size() < static_cast<size_t>(kSymbols)) fail("too few futures");
        if (!picker.Create(CSelectSymbolDlg::kTemplate, nullptr)) fail("picker");
        // The row of the whole futures market: the one that lists its symbols.
        CListCtrl* ranges = List(&picker, CSelectSymbolDlg::kRanges);
        for (int row = 0; row < ranges->GetItemCount() && futuresRow < 0; ++row) {
            Select(ranges, row);
            if (List(&picker, CSelectSymbolDlg::kSymbols)->GetItemCount() == static_cast<int>(symbols.size()))
                futuresRow = row;
        }
        if (futuresRow < 0) fail("no row lists the futures market");
    }
    temp_folder tree;
    std::vector<symbol_info> symbols;
    CSelectSymbolDlg picker;
    int futuresRow = -1;
};

PickerWorld& Picker()
{
    static auto* world = new PickerWorld;  // left to the process end
    return *world;
}

void BM_PickerFill(benchmark::State& state)
{
    PickerWorld& world = Picker();
    CListCtrl* ranges = List(&world.picker, CSelectSymbolDlg::kRanges);
    for (auto _ : state)
        Select(ranges, world.futuresRow);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.symbols.size()));
}
BENCHMARK(BM_PickerFill)->Unit(benchmark::kMillisecond);

void BM_BareNameLookups(benchmark::State& state)
{
    PickerWorld& world = Picker();
    for (auto _ : state) {
        std::vector<std::wstring> texts;
        texts.reserve(world.symbols.size());
        for (const symbol_info& s : world.symbols)
            texts.push_back(qen::text::gbk_to_wide(QuoApi::GetSymbolName(s)));
        benchmark::DoNotOptimize(texts);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.symbols.size()));
}
BENCHMARK(BM_BareNameLookups)->Unit(benchmark::kMillisecond);

// The batch dialog shown with 5,000 rows.
struct BatchWorld {
    BatchWorld()
    {
        qen::winui::testing::EnsureApplication();
        std::vector<symbol_info> symbols;
        for (int i = 0; i < kSymbols; ++i)
            symbols.push_back(symbol_info{1, std::to_string(100000 + i)});
        batch.SetSymbols(symbols, 1);
        if (!batch.Create(CBatchOperateDlg::kTemplate, nullptr)) fail("batch dialog");
        batch.ShowWindow(SW_SHOWNOACTIVATE);
        qen::winui::testing::Pump();
    }
    CBatchOperateDlg batch{nullptr};
};

BatchWorld& Batch()
{
    static auto* world = new BatchWorld;  // left to the process end
    return *world;
}

// Each click's repaint happens when the event loop runs, as on the screen.
void BM_Invert(benchmark::State& state)
{
    CBatchOperateDlg& batch = Batch().batch;
    for (auto _ : state) {
        batch.SendMessage(WM_COMMAND, CBatchOperateDlg::kInvert, 0);
        qen::winui::testing::Pump();
    }
}
BENCHMARK(BM_Invert)->Unit(benchmark::kMicrosecond);

void BM_InvalidateOnly(benchmark::State& state)
{
    CListCtrl* list = List(&Batch().batch, CBatchOperateDlg::kList);
    for (auto _ : state) {
        list->Invalidate();
        qen::winui::testing::Pump();
    }
}
BENCHMARK(BM_InvalidateOnly)->Unit(benchmark::kMicrosecond);

// One repaint of the rows on screen, each asking for its texts and box.
void BM_OneRedraw(benchmark::State& state)
{
    CListCtrl* list = List(&Batch().batch, CBatchOperateDlg::kList);
    for (auto _ : state) {
        list->RedrawItems(0, list->GetItemCount() - 1);
        qen::winui::testing::Pump();
    }
}
BENCHMARK(BM_OneRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
