// The back-test result windows against drawing the same texts into a sheet (goal: under twice):
// "指标测试结果" with 1,000 results, showing the 5,000 fills of another result (the rows that
// change drawn again), and both its lists drawn whole; the single back-test view's sheet taking
// the 5,000 fills of a run (SyncSheetRows) and repainting. The sheets of the baselines hold every
// text already formatted and only paint; so do two plain list views, which show what the
// platform's lists cost to paint on their own.
#include "app/backtest/dialogs/multi_review_result_dlg.h"
#include "app/backtest/review_view/study_review_view.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "bench/app/formulas/bench_market.h"
#include "controls/sheet/sheet_wnd.h"
#include "data/xstudy_review_tadata.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <functional>

using formula_bench::Market;

namespace {

constexpr int kResults = 1000;
constexpr int kFills = 5000;

namespace ui = qen::winui::testing;

std::vector<SimFill> MakeFills(int count)
{
    std::vector<SimFill> fills(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SimFill& f = fills[static_cast<size_t>(i)];
        f.market = 1;
        f.code = "000001";
        f.time.set_date(qen::xdate(20000103));
        f.type = i % 2 == 0 ? 1 : 2;
        f.reason = static_cast<uint8_t>(i % 3);
        f.price = 10.0f + static_cast<float>(i % 97) / 100.0f;
        f.quantity = 100u * static_cast<uint32_t>(1 + i % 50);
        f.amount = f.price * f.quantity;
        f.fee = f.amount * 0.0003;
    }
    return fills;
}

// 1,000 results, each of its own symbol; the first two hold 5,000 fills, the others ten.
struct ResultWorld {
    ResultWorld()
    {
        ui::EnsureApplication();
        results.resize(kResults);
        for (int i = 0; i < kResults; ++i) {
            ReviewResult& r = results[static_cast<size_t>(i)];
            r.name = qen::text::wide_to_gbk(L"MA交叉");
            r.data = boost::make_shared<XStudyReviewTAData>();
            r.data->m_csName = "Stock " + std::to_string(i);
            r.fills = MakeFills(i < 2 ? kFills : 10);
            for (int d = 0; d < 250; ++d) r.equity.push_back(SimEquity{1, qen::xdate(20000103), 1e6 + 1000.0 * ((d * 7 + i) % 31)});
            r.fund.totalAssets = 1.1e6 + i;
            r.fund.profit = 1e5 + i;
            r.fund.profitRatio = 0.1;
            r.openCount = 2500;
            r.closeCount = 2500;
            r.successRate = 0.5;
        }
        params.initialCapital = 1e6;
        dialog.SetResults(&results, &params);
        dialog.Create(CMultiReviewResultDlg::kTemplate);
        dialog.ShowWindow(SW_SHOWNOACTIVATE);
        ui::Pump();
    }
    CListCtrl* List(int id) { return static_cast<CListCtrl*>(dialog.GetDlgItem(id)); }

    std::vector<ReviewResult> results;
    ReviewParams params;
    CMultiReviewResultDlg dialog;
};

ResultWorld& Results()
{
    static auto* world = new ResultWorld;  // left to the process end
    return *world;
}

void BM_ResultDialogShowsAnotherRun(benchmark::State& state)
{
    ResultWorld& world = Results();
    CListCtrl* results = world.List(CMultiReviewResultDlg::kResults);
    CListCtrl* fills = world.List(CMultiReviewResultDlg::kFills);
    int row = 0;
    for (auto _ : state) {
        // A click on the other run (one selection at most); both lists show it at the next paint.
        row = 1 - row;
        results->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ui::Pump();
    }
    state.counters["fills"] = fills->GetItemCount();
}
BENCHMARK(BM_ResultDialogShowsAnotherRun)->Unit(benchmark::kMillisecond);

// Both lists of the dialog painted whole, every cell's text asked of the dialog again.
void BM_ResultDialogRepaintsBothLists(benchmark::State& state)
{
    ResultWorld& world = Results();
    CListCtrl* results = world.List(CMultiReviewResultDlg::kResults);
    CListCtrl* fills = world.List(CMultiReviewResultDlg::kFills);
    for (auto _ : state) {
        results->Invalidate();
        fills->Invalidate();
        ui::Pump();
    }
}
BENCHMARK(BM_ResultDialogRepaintsBothLists)->Unit(benchmark::kMillisecond);

using CellText = std::function<CString(int row, int column)>;

// A sheet of the list's size holding the texts of every row and column.
struct TextSheet {
    TextSheet(CWnd* parent, const CRect& rect, int columns, int rows, const CellText& text)
    {
        sheet.Create(WS_CHILD | WS_VISIBLE, 0, rect, parent, 1);
        for (int c = 0; c < columns; ++c) sheet.InsertColumn(c, L"列", 0, 1, 80);
        for (int r = 0; r < rows; ++r) {
            sheet.InsertItem(-1, L"");
            for (int c = 0; c < columns; ++c) sheet.SetItemText(r, c, text(r, c));
        }
    }
    void Invalidate() { sheet.Invalidate(); }
    CSSheetWnd sheet;
};

// The same in a plain list view: what the platform's list views cost to paint, whatever the
// dialog does.
struct TextList {
    TextList(CWnd* parent, const CRect& rect, int columns, int rows, const CellText& text)
    {
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, rect, parent, 1);
        for (int c = 0; c < columns; ++c) list.InsertColumn(c, L"列", LVCFMT_LEFT, 80);
        for (int r = 0; r < rows; ++r) {
            list.InsertItem(r, text(r, 0));
            for (int c = 1; c < columns; ++c) list.SetItemText(r, c, text(r, c));
        }
    }
    void Invalidate() { list.RedrawItems(0, list.GetItemCount() - 1); }
    CListCtrl list;
};

CRect PlaceOf(CWnd* control)
{
    CRect r;
    control->GetWindowRect(&r);
    control->GetParent()->ScreenToClient(&r);
    return r;
}

// The dialog's texts, each list's in a surface at its place, painted at the next paint.
template <class Surface>
void BM_TheDialogsTextsRepainted(benchmark::State& state)
{
    ResultWorld& world = Results();
    CWnd parent;
    CRect client;
    world.dialog.GetClientRect(&client);
    parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, client, nullptr, 0);
    Surface results(&parent, PlaceOf(world.List(CMultiReviewResultDlg::kResults)), 9, kResults,
                    [&](int r, int c) { return world.dialog.ResultCell(r, c); });
    Surface fills(&parent, PlaceOf(world.List(CMultiReviewResultDlg::kFills)), 7, kFills,
                  [&](int r, int c) { return world.dialog.FillCell(r, c); });
    ui::Pump();
    for (auto _ : state) {
        results.Invalidate();
        fills.Invalidate();
        ui::Pump();
    }
    parent.DestroyWindow();
}
BENCHMARK(BM_TheDialogsTextsRepainted<TextSheet>)->Name("BM_SheetsOfTheSameTexts")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheDialogsTextsRepainted<TextList>)->Name("BM_ListsOfTheSameTexts")->Unit(benchmark::kMillisecond);

// The single back-test view after a run of a formula that buys and sells at every other bar:
// about one fill a bar over 5,001 bars.
struct ViewWorld {
    ViewWorld()
    {
        if (!Market().ready) return;
        ui::EnsureApplication();
        const std::string name = qen::text::wide_to_gbk(L"每日买卖");
        auto s = std::make_shared<TAF_StudyInfo>();
        s->name = name;
        s->source = "BUY(MOD(BARSCOUNT(C),2)=1);SELL(MOD(BARSCOUNT(C),2)=0);";
        s->flags = kStudyUser | kStudyTrade;
        boost::serialization::singleton<TAF_Manager>::get_mutable_instance().AddStudy(s);
        const symbol_info symbol = Market().symbols.back();
        if (!formula_bench::GiveDayBars(symbol, 7, kFills + 1)) return;
        parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 700), nullptr, 0);
        view = new CStudyReviewView;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), &parent, 1)) return;
        view->RecalcLayout();
        StudyReviewSetting& set = view->GetRun().Setting();
        set.adjustMode = 0;
        set.barCount = kFills + 1;
        set.symbol = symbol;
        set.formulaName = name;
        ready = view->GetRun().RunReview(view);
        ui::Pump();
    }
    CWnd parent;
    CStudyReviewView* view = nullptr;  // freed with its window
    bool ready = false;
};

ViewWorld& View()
{
    static auto* world = new ViewWorld;  // left to the process end
    return *world;
}

void BM_ReviewViewTakesTheFillsOfARun(benchmark::State& state)
{
    ViewWorld& world = View();
    if (!world.ready) return state.SkipWithError("no run");
    CVRSheetWnd& sheet = world.view->GetSheet();
    for (auto _ : state) {
        state.PauseTiming();
        sheet.DeleteAllItems();
        ui::Pump();
        state.ResumeTiming();
        world.view->SyncSheetRows();
        ui::Pump();
    }
    state.counters["fills"] = sheet.GetItemCount();
    state.counters["bars"] = static_cast<double>(world.view->GetRun().GetEquityCurve().size());
}
BENCHMARK(BM_ReviewViewTakesTheFillsOfARun)->Unit(benchmark::kMillisecond);

void BM_SheetOfTheViewsTexts(benchmark::State& state)
{
    ViewWorld& world = View();
    if (!world.ready) return state.SkipWithError("no run");
    CVRSheetWnd& shown = world.view->GetSheet();
    const int rows = static_cast<int>(world.view->GetRun().GetFills().size());
    CWnd parent;
    parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 700), nullptr, 0);
    TextSheet sheet(&parent, PlaceOf(&shown), shown.GetColumnCount(), rows, [&](int r, int c) {
        VRSheetCell cell;
        world.view->GetCell(CStudyReviewView::kSheetId, r, c, shown.GetColumnParam(c), &cell);
        return cell.text;
    });
    ui::Pump();
    for (auto _ : state) {
        sheet.Invalidate();
        ui::Pump();
    }
    parent.DestroyWindow();
}
BENCHMARK(BM_SheetOfTheViewsTexts)->Unit(benchmark::kMillisecond);

}  // namespace
