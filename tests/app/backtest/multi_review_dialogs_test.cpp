// The multi-indicator back-test dialog and its results dialog over loopback bars: the stored
// settings and what a start stores, the indicator and symbol lists, the refusals, a run with its
// progress, stop and close guard, the results and the export into the preselected folder.
#include "tests/app/backtest/backtest_world.h"

#include "app/backtest/bar_cell_format.h"
#include "app/backtest/dialogs/multi_review_dlg.h"
#include "app/backtest/dialogs/multi_review_result_dlg.h"
#include "app/backtest/dialogs/multi_review_setting.h"
#include "app/backtest/review_statistics.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "base/common/text_codec.h"

#include <boost/serialization/singleton.hpp>

#include <filesystem>

namespace backtest_test {
namespace multi_review {
namespace {

namespace testing_ui = qen::winui::testing;
using D = CMultiStudyReviewDlg;
using R = CMultiReviewResultDlg;

// Returns the live settings shared by the whole process. Writing through the reference changes
// what the next dialog reads, which is why the fixture puts the old values back.
CInterfaceConfig& interface_config()
{
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig();
}

std::wstring text_of(CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.GetString();
}

// SendMessage returns after the handler has finished, including any modal window it opened. It
// reaches the handler even when the control is disabled and does not change the check mark of a
// radio button.
void press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
bool enabled(CWnd* dialog, int id) { return dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
// The cast is unchecked, so the id has to belong to a list control.
CListCtrl* list_of(CWnd* dialog, int id) { return static_cast<CListCtrl*>(dialog->GetDlgItem(id)); }

std::vector<std::wstring> rows_of(CWnd* dialog, int id, int column = 0)
{
    std::vector<std::wstring> rows;
    CListCtrl* list = list_of(dialog, id);
    for (int i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, column).GetString());
    return rows;
}

// Clears the old selection first, so exactly the given rows end up selected; an empty list selects
// nothing.
void select_rows(CWnd* dialog, int id, std::initializer_list<int> rows)
{
    CListCtrl* list = list_of(dialog, id);
    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, LVIS_SELECTED);
    for (const int row : rows) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// The combo box needs a current selection, since GetCurSel gives -1 without one.
std::wstring combo_text(CWnd* dialog, int id)
{
    auto* list = static_cast<CComboBox*>(dialog->GetDlgItem(id));
    CString text;
    list->GetLBText(list->GetCurSel(), text);
    return text.GetString();
}

std::wstring wide(const std::string& gbk_text) { return qen::text::gbk_to_wide(gbk_text); }

// Gives each test empty review settings and collects the text of the message boxes. Tests fill the
// settings first and then call Open, since the dialog takes its contents from them.
class MultiReview : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        // The copy has to be taken before the next line clears the settings.
        stored = interface_config().MultiStudyReview;
        interface_config().MultiStudyReview = MultiStudyReviewInput{};
        // Each box is answered with OK at once, so none blocks the test, and its text is kept for
        // the checks.
        testing_ui::AnswerMessageBoxes([this](const testing_ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The message box hook captures this fixture, so it is removed before the fixture goes
        // away.
        testing_ui::ResetHooks();
        interface_config().MultiStudyReview = stored;
        // A start writes the settings to their store, so restoring the copy in memory is not
        // enough; it has to be saved too.
        interface_config().Save();
        BacktestWorld::TearDown();
    }

    // Opens the dialog; `act` works in it, `others` answers the windows it opens. The dialog is
    // closed afterwards unless `act` closed it.
    void Open(const std::function<void(D&)>& act, const std::function<void(CWnd*)>& others = {})
    {
        // The hook runs for every modal window, nested ones included. When act presses a button
        // that opens another dialog, the hook is entered again for that window before the press
        // returns. A window that nobody handles is cancelled, so it cannot hang the test.
        testing_ui::OnModalLoop([&](CWnd* d) {
            if (auto* dialog = dynamic_cast<D*>(d)) {
                act(*dialog);
                // Cancel is sent only while the window still exists and is visible, as act may
                // have closed it.
                if (dialog->GetSafeHwnd() && dialog->IsWindowVisible()) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            } else if (others) {
                others(d);
            } else {
                d->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        D dialog;
        dialog.DoModal();
        // The hook refers to act and others, which are valid only during this call.
        testing_ui::OnModalLoop({});
    }

    // Presses start and waits (bounded) until the run is over.
    static void RunToEnd(D& d)
    {
        press(&d, D::kStart);
        ASSERT_TRUE(testing_ui::PumpUntil([&] { return !d.GetTask().IsRunning(); }, 180000));
        // One more pump delivers what is still queued when the task stops running, so the controls
        // show the final state.
        testing_ui::Pump();
    }

    // The settings as they were before the test, put back by TearDown.
    MultiStudyReviewInput stored;
    std::vector<std::wstring> boxes;
};

// Starts each case from a fully valid record, damages one part and changes the same part of the
// expected result. A failure therefore points to one rule, and the comparison also shows that the
// other fields are left alone.
TEST(MultiReviewSetting, StoredValuesOutsideTheListsGiveTheDefaultsAndRepeatsAreDropped)
{
    const symbol_info a{1, "600000"}, b{2, "000002"};
    struct Case {
        const char* what;
        std::function<void(MultiStudyReviewInput&)> damage;
        std::function<void(ReviewParams&)> expect;
    };
    // Values outside the lists fall back: the period to 101, the adjustment to 1 and the futures
    // mode to 1. Dates count only as a pair, so clearing the end date drops the start date too.
    const std::vector<Case> cases = {
        {"as stored", {}, [](ReviewParams&) {}},
        {"period 0", [](MultiStudyReviewInput& s) { s.histype = 0; }, [](ReviewParams& p) { p.periodType = 101; }},
        {"period 7", [](MultiStudyReviewInput& s) { s.histype = 7; }, [](ReviewParams& p) { p.periodType = 101; }},
        {"adjustment 3", [](MultiStudyReviewInput& s) { s.divmode = 3; }, [](ReviewParams& p) { p.adjustMode = 1; }},
        {"futures mode 9", [](MultiStudyReviewInput& s) { s.futures_mode = 9; }, [](ReviewParams& p) { p.futuresMode = 1; }},
        {"futures mode 0", [](MultiStudyReviewInput& s) { s.futures_mode = 0; }, [](ReviewParams& p) { p.futuresMode = 1; }},
        {"a start date alone", [](MultiStudyReviewInput& s) { s.end_date = 0; },
         [](ReviewParams& p) { p.startDate = p.endDate = qen::xdate(); }},
        {"repeated symbols and indicators",
         [&](MultiStudyReviewInput& s) {
             // Repeats are dropped with the first occurrence kept in place: a, b, a, b becomes a,
             // b, and X, Y, X becomes X, Y.
             s.Symbols = {a, b, a, b};
             s.Studies = {"X", "Y", "X"};
         },
         [](ReviewParams&) {}},
    };
    for (const Case& c : cases) {
        MultiStudyReviewInput input;
        input.histype = 102;
        input.divmode = 2;
        input.start_date = 20230103;
        input.end_date = 20231229;
        input.days = 0;
        input.fund = 500000;
        input.rate = 0.0003;
        input.futures_mode = 3;
        input.Symbols = {a, b};
        input.Studies = {"X", "Y"};
        input.folder = "/tmp/reports";
        input.SimulatedBy1Min = true;
        // The first case has no damage function, and calling an empty std::function would throw.
        if (c.damage) c.damage(input);
        ReviewParams expected;
        expected.periodType = 102;
        expected.adjustMode = 2;
        expected.startDate = qen::xdate(20230103u);
        expected.endDate = qen::xdate(20231229u);
        expected.barCount = 0;
        expected.initialCapital = 500000;
        expected.feeRate = 0.0003;
        expected.futuresMode = 3;
        expected.symbols = {a, b};
        expected.indicators = {"X", "Y"};
        expected.exportFolder = "/tmp/reports";
        expected.oneMinute = 1;
        c.expect(expected);
        ReviewParams got;
        ReadMultiReviewSetting(input, got);
        EXPECT_EQ(std::make_tuple(got.periodType, got.adjustMode, got.startDate.get_date(), got.endDate.get_date(), got.barCount,
                                  got.initialCapital, got.feeRate, got.futuresMode, got.symbols, got.indicators,
                                  got.exportFolder, got.oneMinute),
                  std::make_tuple(expected.periodType, expected.adjustMode, expected.startDate.get_date(),
                                  expected.endDate.get_date(), expected.barCount, expected.initialCapital, expected.feeRate,
                                  expected.futuresMode, expected.symbols, expected.indicators, expected.exportFolder,
                                  expected.oneMinute))
            << c.what;
    }
    // 77 is a marker: if the read wrote to its output for this record, the value would be gone.
    ReviewParams untouched;
    untouched.barCount = 77;
    ReadMultiReviewSetting(MultiStudyReviewInput{}, untouched);
    EXPECT_EQ(untouched.barCount, 77) << "a record without indicators is not taken";
}

TEST(MultiReviewSetting, TheDrawdownIsTheLargestFallFromAPeak)
{
    struct Case {
        std::vector<double> assets;
        double drawdown;
    };
    // The peak runs along the series. In the third case 120 to 90 gives 30 / 120 = 0.25, and the
    // later 130 to 117 gives just 0.1. In the last one the recovery to 90 does not reset the peak,
    // so 100 to 60 gives 0.4. No assets, or assets that only rise, give 0.
    const Case cases[] = {
        {{}, 0},
        {{100, 110, 120}, 0},
        // The largest single step down (120 -> 108, 10%) is not the fall from the peak (25%).
        {{100, 120, 108, 96, 90, 130, 117}, 0.25},
        {{100, 80, 90, 60}, 0.4},
    };
    // The sizes 0, 3, 7 and 4 differ, so the printed size tells which case failed.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReviewMaxDrawdown(c.assets), c.drawdown) << c.assets.size();
}

// Follows the settings in both directions: stored values to controls, then edited controls back to
// the store. The capital is shown in units of 10000 and the fee in thousandths, so 500000 appears
// as 50 and 0.0003 as 0.3.
TEST_F(MultiReview, TheStoredSettingsShowAndAStartStoresThemInTheirUnits)
{
    const std::vector<symbol_info> s = Stocks();
    AddFormula("甲", "BUY(C>=12);");
    MultiStudyReviewInput& input = interface_config().MultiStudyReview;
    input.histype = 102;
    input.divmode = 2;
    input.start_date = 20230103;
    input.end_date = 20231229;
    // Both dates set with a count of 0 makes the dialog open with the date range chosen.
    input.days = 0;
    input.fund = 500000;
    input.rate = 0.0003;
    input.futures_mode = 2;
    input.Symbols = {s[0], s[1]};
    input.Studies = {gbk("甲"), gbk("没有")};
    input.SimulatedBy1Min = true;

    std::vector<std::wstring> shown;
    Open([&](D& d) {
        // Read before the edits below, since the same controls are overwritten later in this
        // function.
        shown = {combo_text(&d, D::kPeriod), combo_text(&d, D::kAdjust), combo_text(&d, D::kFuturesMode),
                 text_of(&d, D::kCapital), text_of(&d, D::kFee)};
        EXPECT_EQ(rows_of(&d, D::kStudies), std::vector<std::wstring>{L"甲"}) << "a name without a formula has no row";
        EXPECT_EQ(rows_of(&d, D::kSymbols),
                  (std::vector<std::wstring>{wide(QuoApi::GetSymbolName(s[0])), wide(QuoApi::GetSymbolName(s[1]))}));
        EXPECT_EQ(d.IsDlgButtonChecked(D::kByDates), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(D::kOneMinute), BST_CHECKED);
        EXPECT_TRUE(enabled(&d, D::kStartDate));
        EXPECT_FALSE(enabled(&d, D::kBarCount));

        // This call moves only the check mark. The press after it runs the click handler, which is
        // what switches the date pickers off.
        d.CheckRadioButton(D::kByDates, D::kByCount, D::kByCount);
        press(&d, D::kByCount);
        EXPECT_FALSE(enabled(&d, D::kStartDate)) << "K线根数 disables the pickers";
        EXPECT_FALSE(enabled(&d, D::kEndDate));
        d.SetDlgItemText(D::kBarCount, L"300");
        d.SetDlgItemText(D::kCapital, L"100");
        d.SetDlgItemText(D::kFee, L"0.15");
        // SetCurSel sends no change notification, so the dialog has to read the box itself at the
        // start. Index 2 is stored as mode 3, because the indexes begin at 0 and the modes at 1.
        static_cast<CComboBox*>(d.GetDlgItem(D::kFuturesMode))->SetCurSel(2);
        // Neither symbol has bars: the start fails after storing the settings.
        press(&d, D::kStart);
        EXPECT_FALSE(d.GetTask().IsRunning());
    });
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"周", L"后复权", L"仅做空", L"50", L"0.3"}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"请先下载历史数据"});

    // A second object loads the settings afresh, which shows that the start wrote them to the
    // store and not just to memory.
    CInterfaceConfig reread;
    reread.Load();
    const MultiStudyReviewInput& saved = reread.MultiStudyReview;
    // The entered 100 becomes 100 * 10000 = 1000000, and the fee 0.15 becomes 0.15 / 1000 =
    // 0.00015.
    EXPECT_DOUBLE_EQ(saved.fund, 1000000.0);
    EXPECT_DOUBLE_EQ(saved.rate, 0.00015);
    // Choosing the bar count stores 300 and clears both dates. The period and the adjustment were
    // not touched and keep 102 and 2.
    EXPECT_EQ(std::make_tuple(saved.futures_mode, saved.days, saved.start_date, saved.end_date, saved.histype, saved.divmode),
              std::make_tuple(3, 300, 0, 0, 102, 2));
    // The name without a formula had no row, yet it stays in the stored list.
    EXPECT_EQ(saved.Studies, (std::vector<std::string>{gbk("甲"), gbk("没有")}));
    EXPECT_EQ(saved.Symbols, (std::vector<symbol_info>{s[0], s[1]}));
}

// Checks adding and removing where list rows and stored names have different indexes. The names
// are 甲, 没有, 乙, 丙, 丁, but the rows are 甲, 乙, 丙, 丁. Rows 0 and 2 therefore mean 甲 and 丙; using them
// as indexes into the names would remove 甲 and 乙 instead.
TEST_F(MultiReview, TheListsIgnoreRepeatsAndRemoveExactlyTheSelectedRows)
{
    const std::vector<symbol_info> s = Stocks();
    for (const char* name : {"甲", "乙", "丙", "丁"}) AddFormula(name, "BUY(C>=12);");
    MultiStudyReviewInput& input = interface_config().MultiStudyReview;
    // A name without a formula between the others: rows and names no longer line up.
    input.Studies = {gbk("甲"), gbk("没有"), gbk("乙"), gbk("丙"), gbk("丁")};
    input.Symbols = {s[0], s[1], s[2], s[3]};
    input.histype = 101;
    input.futures_mode = 1;

    std::vector<symbol_info> symbols;
    std::vector<std::string> indicators;
    std::vector<std::wstring> studyRows;
    const std::wstring pick = L"乙";
    Open(
        [&](D& d) {
            // The press returns after the second function has chosen 乙 in the picker and
            // confirmed, so the rows can be read right away.
            press(&d, D::kSelectStudy);
            EXPECT_EQ(rows_of(&d, D::kStudies), (std::vector<std::wstring>{L"甲", L"乙", L"丙", L"丁"})) << "乙 is listed";
            press(&d, D::kSelectSymbols);
            press(&d, D::kSelectSymbols);
            select_rows(&d, D::kStudies, {0, 2});
            press(&d, D::kRemoveStudies);
            studyRows = rows_of(&d, D::kStudies);
            // Two rows that are not adjacent: removing the first moves the other up by one, and
            // the right symbol still has to go.
            select_rows(&d, D::kSymbols, {0, 2});
            press(&d, D::kRemoveSymbols);
            // Copied while the dialog is alive; the checks run after it has been destroyed.
            symbols = d.GetParams().symbols;
            indicators = d.GetParams().indicators;
        },
        [&](CWnd* other) {
            if (auto* picker = dynamic_cast<CSelectStudyDlg*>(other)) {
                CTreeCtrl& tree = picker->GetTree();
                // Walks the top-level items and their children, and matches on the start of the
                // text so that an item may show more after the name.
                for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r))
                    for (HTREEITEM c = tree.GetChildItem(r); c; c = tree.GetNextSiblingItem(c))
                        if (std::wstring(tree.GetItemText(c).GetString()).starts_with(pick)) tree.SelectItem(c);
                other->SendMessage(WM_COMMAND, IDOK, 0);
            } else if (dynamic_cast<CSelectSymbolDlg*>(other)) {
                // The first two rows the picker offers, twice: they are added once.
                select_rows(other, CSelectSymbolDlg::kSymbols, {0, 1});
                other->SendMessage(WM_COMMAND, IDOK, 0);
            } else {
                other->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
    EXPECT_EQ(studyRows, (std::vector<std::wstring>{L"乙", L"丁"}));
    EXPECT_EQ(indicators, (std::vector<std::string>{gbk("没有"), gbk("乙"), gbk("丁")}))
        << "the selected rows' names go, the name without a row stays";
    // Four stored symbols and what the picker added that was not listed yet, rows 1 and 3 removed.
    ASSERT_GE(symbols.size(), 2u);
    // The stored symbols come before those from the picker, so with the first and third removed,
    // s[1] and s[3] lead the list. How many follow depends on what the picker offered.
    EXPECT_EQ(symbols[0], s[1]);
    EXPECT_EQ(symbols[1], s[3]);
    // Sorting brings equal symbols next to each other, which adjacent_find needs. It works on a
    // copy, so the original order is kept.
    std::vector<symbol_info> unique = symbols;
    std::sort(unique.begin(), unique.end(), [](const symbol_info& a, const symbol_info& b) {
        return std::tie(a.market, a.code) < std::tie(b.market, b.code);
    });
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end()) << "no symbol twice";
}

// Each case leaves out one of the two lists, so it can trigger only its own refusal.
TEST_F(MultiReview, AStartWithoutIndicatorsOrSymbolsIsRefused)
{
    AddFormula("甲", "BUY(C>=12);");
    const symbol_info s = Stocks().at(0);
    struct Case {
        std::vector<std::string> studies;
        std::vector<symbol_info> symbols;
        std::wstring box;
    };
    const Case cases[] = {
        {{}, {s}, L"请先选择指标"},
        {{gbk("甲")}, {}, L"请先选择股票"},
    };
    for (const Case& c : cases) {
        // The recorder is shared by both cases; without this the second would also see the first
        // one's box.
        boxes.clear();
        // The marker differs from an empty log, so the check on the log fails if the function
        // never ran.
        std::wstring log = L"unread";
        interface_config().MultiStudyReview.Studies = c.studies;
        interface_config().MultiStudyReview.Symbols = c.symbols;
        Open([&](D& d) {
            press(&d, D::kStart);
            EXPECT_FALSE(d.GetTask().IsRunning());
            log = text_of(&d, D::kLog);
        });
        EXPECT_EQ(boxes, std::vector<std::wstring>{c.box});
        EXPECT_EQ(log, L"") << "nothing started";
    }
}

// Adds what a complete run needs: two symbols with 300 bars each, two formulas, the settings that
// name them, and a temporary folder for the exports.
class MultiReviewRun : public MultiReview {
protected:
    void SetUp() override
    {
        // The base setup clears the review settings, so it has to come before they are filled
        // here.
        MultiReview::SetUp();
        const std::vector<symbol_info> s = Stocks();
        symbols = {s[0], s[1]};
        GiveBars(s[0], random_walk(7, 300));
        GiveBars(s[1], random_walk(11, 300));
        // Buys when the close crosses above its 5-bar average and sells when it falls back below,
        // so this formula trades without stops.
        AddFormula("均线", "BUY(CROSS(C,MA(C,5)));SELL(CROSS(MA(C,5),C));");
        // Buys when the close is above its 10-bar average; stops 3% under and 3% over the close.
        AddFormula("止损止盈", "REGRESSTEST(C>MA(C,10),0,C*0.97,C*1.03);");
        MultiStudyReviewInput& input = interface_config().MultiStudyReview;
        // The order matters: results come symbol by symbol and, within a symbol, in the order of
        // these indicators.
        input.Studies = {gbk("均线"), gbk("止损止盈")};
        input.Symbols = symbols;
        input.histype = 101;
        input.divmode = 0;
        input.days = 300;
        input.fund = 1000000;
        input.rate = 0.0003;
        input.futures_mode = 1;
        // The folder the first export is expected to offer.
        input.folder = reports.path();
    }
    // In run order, so results 0 and 1 belong to the first symbol and 2 and 3 to the second.
    std::vector<symbol_info> symbols;
    temp_folder reports;
};

// Goes through a whole session: the results dialog before a run, the run, the results after it,
// and two exports. Values are collected while the windows are open and compared once they are
// closed.
TEST_F(MultiReviewRun, ARunShowsItsProgressAndItsResultsAndExportsIntoThePreselectedFolder)
{
    std::vector<std::vector<std::wstring>> before;
    std::vector<ReviewResult> results;
    std::wstring progress, lastLine;
    struct Shown {
        std::vector<std::wstring> names, symbols, drawdowns;
        // -1 cannot be a row count, so a list that was never read differs from an empty one.
        int fills = -1;
        std::vector<std::wstring> directions, header;
        int secondFills = -1;
        std::wstring secondSymbol;
    } shown;
    // The first export goes where the user points, the second where the chooser starts.
    std::vector<std::wstring> offered;
    const std::wstring chosen = qen::text::utf8_to_wide(reports.path() + "/导出");
    std::filesystem::create_directories(qen::text::wide_to_utf8(chosen));
    // On entry folder holds the place where the chooser starts. The first call replaces it with
    // the new folder, and the second accepts what it is given, which shows whether the first
    // choice was remembered.
    testing_ui::AnswerFolderPickers([&](const std::wstring& title, std::wstring& folder) {
        EXPECT_EQ(title, L"请选择文件导出位置");
        offered.push_back(folder);
        if (offered.size() == 1) folder = chosen;
        return true;
    });
    // The same function answers the results dialog before and after the run; this flag tells it
    // which of the two it has.
    bool readingResults = false;
    Open(
        [&](D& d) {
            // Before any run the results dialog is empty.
            press(&d, D::kShowResults);
            RunToEnd(d);
            ASSERT_NE(d.GetTask().GetResults(), nullptr);
            // Copied because the results are reached through the dialog, which is gone when they
            // are compared.
            results = *d.GetTask().GetResults();
            progress = text_of(&d, D::kProgressText);
            const std::wstring log = text_of(&d, D::kLog);
            // The log ends with a line break, and starting the search at size - 3 skips it. For
            // "a\r\nb\r\n" with size 6 the search starts at 3, finds the break at 1, and the text
            // from 3 is "b\r\n".
            lastLine = log.substr(log.rfind(L"\r\n", log.size() - 3) + 2);
            EXPECT_EQ(text_of(&d, D::kStart), L"开始评测");
            EXPECT_TRUE(enabled(&d, D::kShowResults));
            // Has to be set before the press, because the dialog is opened and answered inside it.
            readingResults = true;
            press(&d, D::kShowResults);
            press(&d, D::kExport);
            press(&d, D::kExport);
        },
        [&](CWnd* other) {
            if (!readingResults) {
                before = {rows_of(other, R::kResults), rows_of(other, R::kFills)};
            } else if (dynamic_cast<R*>(other)) {
                shown.names = rows_of(other, R::kResults, 0);
                shown.symbols = rows_of(other, R::kResults, 1);
                shown.drawdowns = rows_of(other, R::kResults, 8);
                // Read before any row is selected here, so it shows that the dialog opens on the
                // first result.
                shown.fills = list_of(other, R::kFills)->GetItemCount();
                shown.header = {text_of(other, R::kSymbolName), text_of(other, R::kCapital), text_of(other, R::kBarCount)};
                // Row 1 is the stop formula on the first symbol and supplies the directions. Row 2
                // is the first result of the other symbol, so the fills and the symbol name in the
                // header have to change with it.
                for (const int row : {1, 2}) {
                    select_rows(other, R::kResults, {});
                    list_of(other, R::kResults)->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                    if (row == 1) shown.directions = rows_of(other, R::kFills, 2);
                }
                shown.secondFills = list_of(other, R::kFills)->GetItemCount();
                shown.secondSymbol = text_of(other, R::kSymbolName);
            }
            other->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(before, (std::vector<std::vector<std::wstring>>{{}, {}}));
    EXPECT_EQ(progress, L"300/300");
    EXPECT_EQ(lastLine, L"全部品种测试完成\r\n");
    // Two indicators on two symbols give four results. The test stops here on another count,
    // because fixed indexes are used below.
    ASSERT_EQ(results.size(), 4u);
    const std::wstring first = wide(QuoApi::GetSymbolName(symbols[0])), second = wide(QuoApi::GetSymbolName(symbols[1]));
    EXPECT_EQ(shown.names, (std::vector<std::wstring>{L"均线", L"止损止盈", L"均线", L"止损止盈"}));
    EXPECT_EQ(shown.symbols, (std::vector<std::wstring>{first, first, second, second}));
    for (size_t i = 0; i < results.size(); ++i) {
        // The fall from the peak, worked out here from the daily equity.
        double peak = 0, fall = 0;
        // The peak is raised before the fall is measured, so a new high gives a fall of 0 and the
        // first positive value already makes the divisor positive.
        for (const SimEquity& e : results[i].equity) {
            peak = std::max(peak, e.totalAssets);
            fall = std::max(fall, (peak - e.totalAssets) / peak);
        }
        CString expected;
        // The list shows formatted text, so the computed value goes through the same formatter
        // before the comparison.
        XBarCellFormat(results[i].data.get()).FormatPercent(fall, expected);
        EXPECT_EQ(shown.drawdowns.at(i), expected.GetString()) << i;
    }
    EXPECT_EQ(shown.fills, static_cast<int>(results[0].fills.size()));
    EXPECT_GT(shown.fills, 0);
    CString capital;
    XBarCellFormat(results[0].data.get()).FormatAmount(1000000, capital);
    EXPECT_EQ(shown.header, (std::vector<std::wstring>{first, capital.GetString(), L"300"}));
    EXPECT_EQ(shown.secondFills, static_cast<int>(results[2].fills.size()));
    EXPECT_EQ(shown.secondSymbol, second);

    // The stops' sells show as such.
    std::vector<std::wstring> directions;
    // The buy type is tested first, so a reason matters only for other fills: 1 is shown as 止损, 2
    // as 止盈 and the rest as 卖出.
    for (const SimFill& f : results[1].fills)
        directions.push_back(f.type == kOrderBuy ? L"买入" : f.reason == 1 ? L"止损" : f.reason == 2 ? L"止盈" : L"卖出");
    EXPECT_EQ(shown.directions, directions);
    // Without at least one such fill, the comparison above could pass with neither stop text ever
    // being shown.
    EXPECT_TRUE(std::count(directions.begin(), directions.end(), L"止损") > 0 ||
                std::count(directions.begin(), directions.end(), L"止盈") > 0)
        << "the fixture's stops are reached";

    EXPECT_EQ(offered, (std::vector<std::wstring>{qen::text::utf8_to_wide(reports.path()), chosen}));
    int files = 0;
    // The comparison adds 1 for each .txt or .csv file. Both exports went to this folder, yet the
    // count is still two symbols times two formats.
    for (const auto& entry : std::filesystem::directory_iterator(qen::text::wide_to_utf8(chosen)))
        files += entry.path().extension() == ".txt" || entry.path().extension() == ".csv";
    EXPECT_EQ(files, 4) << "a text and a CSV report per symbol";
    CInterfaceConfig reread;
    reread.Load();
    // The settings keep the folder as GBK text, so the wide path is converted before comparing.
    EXPECT_EQ(reread.MultiStudyReview.folder, qen::text::wide_to_gbk(chosen));
}

TEST_F(MultiReviewRun, DuringARunTheResultsAndClosingWaitAndASecondClickStops)
{
    std::vector<std::wstring> opened;
    // Each flag starts with the opposite of its expected value, so the test fails if the dialog
    // function stops early.
    bool resultsWhileRunning = true, exportWhileRunning = true, openAfterClose = false;
    std::wstring log, button;
    bool stopped = false;
    Open(
        [&](D& d) {
            press(&d, D::kStart);
            // Waits until the progress text is filled and the start button has turned into the
            // stop button, so the clicks below meet a run that is under way.
            ASSERT_TRUE(testing_ui::PumpUntil(
                [&] { return !text_of(&d, D::kProgressText).empty() && text_of(&d, D::kStart) == L"终止评测"; }, 60000));
            ASSERT_TRUE(d.GetTask().IsRunning()) << "the fixture's run outlasts the wait";
            resultsWhileRunning = enabled(&d, D::kShowResults);
            exportWhileRunning = enabled(&d, D::kExport);
            // The button is disabled at this point, but the command is sent directly, so the
            // handler itself has to refuse to open the results.
            press(&d, D::kShowResults);
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
            openAfterClose = d.IsWindowVisible() != FALSE;
            // The same button now stops the run. The task is checked right after the press, before
            // any pumping, so the stop has to be complete when the handler returns.
            press(&d, D::kStart);
            stopped = !d.GetTask().IsRunning();
            // Lets queued updates arrive, so that the log and the caption are read in their final
            // form.
            testing_ui::Pump();
            log = text_of(&d, D::kLog);
            button = text_of(&d, D::kStart);
            EXPECT_TRUE(enabled(&d, D::kShowResults));
        },
        [&](CWnd* other) {
            CString caption;
            other->GetWindowText(caption);
            // Notes any window that opens; the list has to stay empty, as the one attempt was made
            // during the run.
            opened.push_back(caption.GetString());
            other->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_FALSE(resultsWhileRunning);
    EXPECT_FALSE(exportWhileRunning);
    EXPECT_EQ(opened, std::vector<std::wstring>{});
    // Exactly one box is expected, from the attempt to close. Neither the refused results nor the
    // stop shows one.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"评测中不能关闭窗口"});
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(log.ends_with(L"运算过程被用户中止\r\n")) << qen::text::wide_to_utf8(log);
    EXPECT_EQ(button, L"开始评测");
}

}  // namespace
}  // namespace multi_review
}  // namespace backtest_test
