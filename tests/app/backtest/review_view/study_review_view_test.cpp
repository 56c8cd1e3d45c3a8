// The single back-test view at 1200 x 700 over day bars held locally: its layout, the settings
// asked for until a run has loaded a formula, the panel, sheet and pane after a run through the
// settings dialog, the largest drawdown, the pane's date range and commands, and the starts that
// fail and must leave the shown run alone.
#include "app/backtest/dialogs/study_review_dlg.h"
#include "app/backtest/review_view/study_review_ta_view.h"
#include "app/backtest/review_view/study_review_view.h"
#include "app/charts/chart_color.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"
#include "tests/app/backtest/backtest_world.h"

namespace backtest_test {
namespace {

using namespace qen::winui::testing;

// Holds a real view inside a hidden parent window of the same size. Tests store bars and settings
// with Prepare(), start the run through Activate(), and then read the panel and the sheet through
// the small helpers below.
class ReviewView : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        // Message boxes are recorded and answered at once, so a failing start cannot block the
        // test, and its text can be compared afterwards.
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        // The pane's main-chart formula.
        ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study("MA", "MA1:MA(C,5);", kStudyUser | kStudyMainChart)));
        stock = Stocks().at(0);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, 0, 0, 1200, 700, nullptr, nullptr));
        // Not deleted in this fixture: TearDown() ends the view with DestroyWindow(), before the
        // parent window goes.
        view = new CStudyReviewView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), &parent, 0xE801));
        // The layout is computed and the waiting messages handled here, so a test can read
        // rectangles and child windows straight away.
        view->RecalcLayout();
        Pump();
    }
    void TearDown() override
    {
        OnModalLoop(nullptr);
        // The view is still null if an ASSERT stopped SetUp() early, since TearDown() runs even
        // then. The child goes before its parent, and the base fixture is torn down last.
        if (view) view->DestroyWindow();
        parent.DestroyWindow();
        ResetHooks();
        BacktestWorld::TearDown();
    }

    // Settings of a day run without adjustment or fee over the stock's bars.
    void Prepare(const char* formula, const char* source, const std::vector<Bar>& bars)
    {
        GiveBars(stock, bars);
        AddFormula(formula, source);
        // A reference to the run's own settings, so writing here changes what the dialog and the
        // run will use. Assigning a fresh object first clears whatever an earlier run or test step
        // left, the date range included.
        StudyReviewSetting& set = view->GetRun().Setting();
        set = StudyReviewSetting();
        set.adjustMode = 0;
        set.feeRate = 0;
        set.initialCapital = 120000;
        set.symbol = stock;
        // More bars than these tests store, so without a date range the run covers all of them.
        set.barCount = 500;
        // Converted to the same code page under which the formula is stored, or the run would not
        // find it.
        set.formulaName = gbk(formula);
    }

    // Activates the view; the settings dialog that opens is answered OK or Cancel. Returns how
    // often the dialog opened.
    int Activate(bool ok)
    {
        int opened = 0;
        // Called for the windows that open modally; those that are not the settings dialog are
        // ignored and not counted. The answer is sent from inside the dialog's own loop, so
        // Activate() on the view returns only after the dialog has closed.
        OnModalLoop([&](CWnd* shown) {
            auto* dlg = dynamic_cast<CStudyReviewDlg*>(shown);
            if (!dlg) return;
            ++opened;
            dlg->SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        view->Activate();
        // The hook refers to this call's locals and must not outlive it.
        OnModalLoop(nullptr);
        return opened;
    }

    std::vector<std::wstring> Labels() const
    {
        std::vector<std::wstring> out;
        for (const auto& e : view->SummaryEntries()) out.emplace_back(e.label.GetString());
        return out;
    }
    // Entries are read by position, so a new or moved line in the panel shifts the numbers the
    // tests use. A position past the end throws.
    std::wstring Value(size_t n) const { return view->SummaryEntries().at(n).value.GetString(); }

    struct Cell {
        std::wstring text;
        int colour;
    };
    // Asks the view for a cell with the column's own parameter taken from the sheet. A refused
    // cell is recorded as a failure, and the test goes on with what the cell holds.
    Cell SheetCell(int row, int column)
    {
        VRSheetCell cell;
        const DWORD param = view->GetSheet().GetColumnParam(column);
        EXPECT_TRUE(view->GetCell(CStudyReviewView::kSheetId, row, column, param, &cell));
        return {cell.text.GetString(), cell.textColor};
    }

    CWnd parent;
    CStudyReviewView* view = nullptr;
    symbol_info stock;
    std::vector<std::wstring> boxes;
};

TEST_F(ReviewView, TheRightColumnIs420PixelsWideAndSettingsAreAskedForUntilARun)
{
    // The column's 420 pixels include a dividing line of one pixel: the chart ends at 780 and the
    // panel starts at 781. The same gap lies between the panel, the strip and the sheet, at 180
    // and 217.
    EXPECT_EQ(view->GetChartRect(), CRect(0, 0, 780, 700));
    EXPECT_EQ(view->GetPanelRect(), CRect(781, 0, 1200, 180));
    EXPECT_EQ(view->GetStripRect(), CRect(781, 181, 1200, 217));
    EXPECT_EQ(view->GetSheetRect(), CRect(781, 218, 1200, 700));
    CRect pane, sheet;
    view->GetPane()->GetWindowRect(&pane);
    view->GetSheet().GetWindowRect(&sheet);
    // GetWindowRect() gives screen coordinates, while the layout rectangles are relative to the
    // view.
    view->ScreenToClient(&pane);
    view->ScreenToClient(&sheet);
    EXPECT_EQ(pane, view->GetChartRect());
    EXPECT_EQ(sheet, view->GetSheetRect());
    // A button 24 high is centred in the strip of 36, so its top is 181 + 6 = 187. The buttons are
    // 70 wide, with 10 between them and 10 left to the right edge.
    const int top = 181 + (36 - 24) / 2;
    EXPECT_EQ(CRect(*view->GetButton(0).GetRect()), CRect(1040, top, 1110, top + 24));
    EXPECT_EQ(CRect(*view->GetButton(1).GetRect()), CRect(1120, top, 1190, top + 24));
    EXPECT_EQ(view->GetButton(0).GetCaption(), CString(L"重新评测"));
    EXPECT_EQ(view->GetButton(1).GetCaption(), CString(L"导出结果"));
    EXPECT_EQ(view->GetSheet().GetColumnCount(), 7);
    EXPECT_EQ(view->GetSheet().GetColumnText(2), CString(L"交易类型"));

    Prepare("测试", "BUY(C>=12);SELL(C<=9);", {flat(20240311, 12), flat(20240312, 9)});
    EXPECT_EQ(Activate(false), 1) << "the first activation asks";
    EXPECT_TRUE(view->SummaryEntries().empty()) << "cancelled: nothing to show";
    EXPECT_EQ(view->GetSheet().GetItemCount(), 0);
    // Cancelling loads no formula, so the view has to ask on the next activation too.
    EXPECT_EQ(Activate(false), 1) << "asked again";
    EXPECT_EQ(Activate(true), 1);
    EXPECT_EQ(view->GetSheet().GetItemCount(), 2);
    // True is passed again, but with a formula loaded the dialog does not open and there is
    // nothing to answer.
    EXPECT_EQ(Activate(true), 0) << "a run has loaded a formula";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReviewView, ARunFillsThePanelTheSheetAndThePane)
{
    // Bought at 12, stopped out through a gap at the open, bought again, sold at the stop-profit level.
    Prepare("止损止盈", "REGRESSTEST(C=12,0,10,13);",
            {flat(20240311, 12), {20240312, 9.5, 9.8, 9, 9.6}, flat(20240313, 12), {20240314, 12.5, 14, 12, 13.5}});
    ASSERT_EQ(Activate(true), 1);

    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"评测指标", L"", L"评测产品", L"测试天数", L"开始日期", L"结束日期",
                                                   L"初始资金", L"资金余额", L"股票市值", L"总资产", L"总盈亏", L"盈亏比例",
                                                   L"买入次数", L"卖出次数", L"成功率", L"最大回撤"}));
    EXPECT_EQ(Value(0), L"止损止盈");
    EXPECT_EQ(Value(3), L"4");
    EXPECT_EQ(Value(12), L"2");
    EXPECT_EQ(Value(13), L"2");
    const auto entries = view->SummaryEntries();
    // The second trade won, but the run as a whole lost: 120000 became 95000 at the stop, 7900
    // shares bought at 12 left 200 in cash, and the sale at 13 brought the total to 102900.
    EXPECT_EQ(entries[10].colour, 13) << "a loss";
    EXPECT_EQ(entries[11].colour, 13);

    // The sheet's cells carry resolved colours, unlike the panel's entries above, which carry the
    // colour's index.
    const int buy = static_cast<int>(XGetColor(12)), sell = static_cast<int>(XGetColor(13));
    struct Row {
        std::wstring number, date, type, quantity;
        int colour;
    };
    // A sale made by a stop shows the stop's name as its type, but keeps the sell colour. The
    // third row has 7900 because 95000 / 12 is 7916, cut down to whole lots of 100.
    const std::vector<Row> rows = {
        {L"1", L"2024/03/11", L"买入", L"10000", buy},
        {L"2", L"2024/03/12", L"止损", L"10000", sell},
        {L"3", L"2024/03/13", L"买入", L"7900", buy},
        {L"4", L"2024/03/14", L"止盈", L"7900", sell},
    };
    ASSERT_EQ(view->GetSheet().GetItemCount(), static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        EXPECT_EQ(SheetCell(i, 0).text, r.number);
        EXPECT_EQ(SheetCell(i, 1).text, r.date);
        EXPECT_EQ(SheetCell(i, 2).text, r.type);
        EXPECT_EQ(SheetCell(i, 2).colour, r.colour) << i;
        EXPECT_EQ(SheetCell(i, 4).text, r.quantity);
    }
    // The stop level was 10, but the bar opened below it, so the open is the price shown.
    EXPECT_EQ(SheetCell(1, 3).text, L"9.50");
    VRSheetCell none;
    // Rows count from 0, so 4 is the first one after the four fills. The view must refuse it
    // instead of reading past the list.
    EXPECT_FALSE(view->GetCell(CStudyReviewView::kSheetId, 4, 0, 19, &none)) << "past the fills";

    CStudyReviewTAView* pane = view->GetPane();
    EXPECT_EQ(pane->GetShownPanes().size(), 2u);
    EXPECT_EQ(pane->GetPane(0)->GetFormulaName(0), "MA");
    EXPECT_EQ(pane->GetPane(0)->GetQuantName(), gbk("标记回测买卖点"));
    EXPECT_EQ(pane->GetPane(1)->GetFormulaName(0), gbk("收益曲线"));
    EXPECT_EQ(view->GetShownData(), view->GetRun().GetData()) << "without dates: the replay itself";
    EXPECT_EQ(pane->GetVisibleCount(), 5) << "every bar and one more";
    // One mark for each fill in time order, 1 for a buy and 2 for a sell.
    EXPECT_EQ(pane->GetPane(0)->QuantKinds(), (std::vector<double>{1, 2, 1, 2}));

    // 6117 drops the icons, not the curve; 6127 puts the curve back on the second pane.
    pane->OnCommand(CStudyReviewTAView::kClearIndications);
    EXPECT_EQ(pane->GetPane(0)->GetQuantName(), "");
    EXPECT_EQ(pane->GetPane(1)->GetFormulaName(0), gbk("收益曲线"));
    AddFormula("成交", "VV:V;");
    // Puts another formula in the place of the equity curve, so that the command below has
    // something to undo.
    pane->ShowFormula(gbk("成交"), 1);
    EXPECT_EQ(pane->GetPane(1)->GetFormulaName(0), gbk("成交"));
    pane->OnCommand(CStudyReviewTAView::kEquityCurveBack);
    EXPECT_EQ(pane->GetPane(1)->GetFormulaName(0), gbk("收益曲线"));
}

TEST_F(ReviewView, TheLargestDrawdownIsTheFallOfTheEquityFromItsPeak)
{
    // The open carries the signal. A 20 % gain, then two losses of 10 % each: no single trade
    // lost more than 10 %, but the equity fell from 1.2 to 0.972 of the capital, 19 %.
    Prepare("回撤", "BUY(O=1);SELL(O=2);",
            {{20240306, 1, 10, 10, 10}, {20240307, 2, 12, 12, 12}, {20240308, 1, 12, 12, 12},
             {20240311, 2, 10.8, 10.8, 10.8}, {20240312, 1, 10.8, 10.8, 10.8}, {20240313, 2, 9.72, 9.72, 9.72}});
    ASSERT_EQ(Activate(true), 1);
    // Three buys and three sales. Each buy takes exactly 12000 shares, so no cash is left over to
    // blur the percentages: the equity goes from 144000 at its peak to 116640, a fall of 27360 or
    // 19 %.
    ASSERT_EQ(view->GetRun().GetFills().size(), 6u);
    EXPECT_EQ(Value(15), L"19.00%");
    EXPECT_EQ(Value(14), L"33.33%") << "one of three trades won";
}

TEST_F(ReviewView, WithADateRangeThePaneStartsAtTheStartDate)
{
    std::vector<Bar> bars;
    const std::vector<uint32_t> days = kline_test::weekdays_before(20240315, 40);
    // The closes repeat 10 to 14 every five days, so the formula buys and sells within each such
    // stretch. Day 30 closes at 10, which puts a buy signal on the start date itself.
    for (size_t i = 0; i < days.size(); ++i) bars.push_back(flat(days[i], 10 + static_cast<double>(i % 5)));
    Prepare("区间", "BUY(C=10);SELL(C=14);", bars);
    StudyReviewSetting& set = view->GetRun().Setting();
    set.startDate = qen::xdate(days[30]);
    set.endDate = qen::xdate(days[39]);
    // Zero leaves the two dates alone to set the length of the run.
    set.barCount = 0;
    ASSERT_EQ(Activate(true), 1);
    const boost::shared_ptr<XTAData>& shown = view->GetShownData();
    // With a date range the pane gets a separate, shorter set of bars. The replay's own set is
    // longer, because it also holds the bars before the start date.
    ASSERT_NE(shown, view->GetRun().GetData());
    ASSERT_GT(view->GetRun().GetData()->GetSize(), 10) << "the replay loads warm-up bars before the start";
    // Days 30 to 39, with both ends included.
    ASSERT_EQ(shown->GetSize(), 10);
    EXPECT_EQ(shown->GetHisDatetime(0).get_date(), qen::xdate(days[30]));
    // The curve must be cut along with the bars, one value for each of the ten, or it would be
    // drawn against the wrong days.
    EXPECT_EQ(shown->m_vAuxDouble.size(), 10u) << "the curve's part from the start date";
    // The ten bars and one more place, as in a run without dates.
    EXPECT_EQ(view->GetPane()->GetVisibleCount(), 11);
    EXPECT_EQ(view->GetPane()->GetFirstIndex(), 0);
}

TEST_F(ReviewView, AStartThatFailsLeavesTheShownRun)
{
    Prepare("测试", "BUY(C>=12);SELL(C<=9);", {flat(20240311, 12), flat(20240312, 9)});
    ASSERT_EQ(Activate(true), 1);
    // The state of a good run is copied before the failing starts. The copied pointer also keeps
    // the bars alive, so the comparisons below cannot be met by a new object at the same address.
    const auto entries = view->SummaryEntries();
    const size_t fills = view->GetRun().GetFills().size();
    const boost::shared_ptr<XTAData> data = view->GetShownData();
    ASSERT_EQ(fills, 2u);

    struct Case {
        const char* what;
        std::function<void(StudyReviewSetting&)> change;
        std::wstring message;
    };
    const Case cases[] = {
        {"the deposit refused (a damaged stored capital)", [](StudyReviewSetting& s) { s.initialCapital = -1; },
         L"存保证金失败"},
        {"a symbol without history", [](StudyReviewSetting& s) { s.symbol = Stocks().at(3); }, L"请先下载历史数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        XStudyReviewRun& run = view->GetRun();
        // A copy and not a reference, since the change is made in the run's settings in place.
        // They are put back after the start, so each case differs from the good settings in one
        // field only.
        const StudyReviewSetting kept = run.Setting();
        c.change(run.Setting());
        // Started directly, without the dialog, so the changed field reaches the run as it is.
        EXPECT_FALSE(run.RunReview(view));
        run.Setting() = kept;
        EXPECT_EQ(boxes, std::vector<std::wstring>{c.message});
        EXPECT_EQ(run.GetFills().size(), fills);
        // The first run's figure: 120000 / 12 bought 10000 shares, and the sale at 9 left 90000.
        EXPECT_EQ(run.GetResult().fund.totalAssets, 90000.0);
        EXPECT_EQ(view->GetShownData(), data);
        EXPECT_EQ(run.GetData(), data) << "the replay's bars are kept";
        EXPECT_EQ(view->GetSheet().GetItemCount(), 2);
        const auto now = view->SummaryEntries();
        // The sizes must agree before the loop reads both lists by the same index.
        ASSERT_EQ(now.size(), entries.size());
        for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].value, entries[i].value) << i;
    }
}

}  // namespace
}  // namespace backtest_test
