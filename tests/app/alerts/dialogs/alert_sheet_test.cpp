// The alert settings sheet over a real engine: its pages edit the engine at once, the frame's OK
// saves and asks to start, its Cancel reads the files again and so drops the edits.
#include "app/alerts/dialogs/alert_combo_page.h"
#include "app/alerts/dialogs/alert_formula_page.h"
#include "app/alerts/dialogs/alert_page_ids.h"
#include "app/alerts/dialogs/alert_set_page.h"
#include "app/alerts/dialogs/alert_settings_run.h"
#include "app/alerts/dialogs/alert_symbol_page.h"
#include "app/alerts/tas_ta_study.h"
#include "app/blocks/input_string_dlg.h"
#include "platform/winui/listctrl.h"
#include "tests/app/alerts/dialogs/alert_dialogs_world.h"

#include <functional>

namespace {

using namespace qen::winui::testing;
using namespace alert_page_ids;

// Runs the settings sheet against a live engine and compares the engine's state while the sheet is
// open with its state after OK or Cancel. RunSheet opens the sheet, shows one page and lets the
// test press its controls, while message boxes are answered by a hook that records their text.
// Edits reach the engine immediately, so Cancel can undo them only by reading the saved files
// again: a test that expects something to survive Cancel has to save it first.
class AlertSheet : public alert_dialogs_test::alert_world {
protected:
    void TearDown() override
    {
        alerter.Stop();
        // The picker is static and may hold references to a finished test's locals, so it is
        // cleared before the next test can call it.
        CAlertSymbolDlg::SetSymbolPicker({});
        alert_world::TearDown();
    }

    // Runs the frame's sheet; `act` works on it with the page of `page_index` shown, and
    // answers how the sheet ends.
    int RunSheet(int page_index, const std::function<int(CPropertySheet&, CPropertyPage&)>& act)
    {
        int result = 0;
        // Other modal windows pass through untouched. The page is made active before act gets it,
        // so that its controls can be used, and the returned command then ends the sheet.
        OnModalLoop([&](CWnd* dialog) {
            auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
            if (!sheet) return;
            sheet->SetActivePage(page_index);
            const int end = act(*sheet, *sheet->GetPage(page_index));
            sheet->SendMessage(WM_COMMAND, end, 0);
        });
        result = RunAlertSettingsSheet(&owner, alerter, true);
        OnModalLoop({});
        return result;
    }

    // Sends the page the notification a click would send, without changing the button's own state.
    // A radio button therefore has to be checked separately before it is pressed.
    static void Press(CWnd& page, int id)
    {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    }

    static std::shared_ptr<TAS_TAStudy> Condition(const char* name, std::vector<double> params, int periods)
    {
        auto condition = std::make_shared<TAS_TAStudy>(name, 3);
        condition->SetParams(std::move(params));
        condition->SetDays(periods);
        condition->SetHisType(101);
        condition->SetCalcType(1);
        return condition;
    }

    std::vector<std::wstring> questions;
    // Every box gets the same answer. The texts pile up in questions across calls, so a test that
    // loops over cases has to clear it between them.
    void AnswerQuestions(int answer)
    {
        AnswerMessageBoxes([this, answer](const MessageBoxCall& call) {
            questions.push_back(call.text);
            return answer;
        });
    }
};

TEST_F(AlertSheet, AWatchedSymbolAddsNoRowAndUnwatchedLimitsShowAsDashes)
{
    CAlertSymbolDlg::SetSymbolPicker([&](CWnd*, std::vector<symbol_info>& chosen) {
        // One row is there from the fixture. The picker returns that stock twice and one new
        // symbol, so 1 + 1 = 2 rows.
        chosen = {kStock, symbol_info{kStock.market, "000001"}, kStock};
        return true;
    });
    RunSheet(0, [&](CPropertySheet&, CPropertyPage& page) {
        auto& symbols = dynamic_cast<CAlertSymbolDlg&>(page);
        EXPECT_EQ(symbols.GetList().GetItemCount(), 1);
        Press(symbols, kAdd);
        EXPECT_EQ(symbols.GetList().GetItemCount(), 2) << "the watched stock twice over adds nothing";
        CString count;
        symbols.GetDlgItem(kSymbolCount)->GetWindowText(count);
        EXPECT_EQ(std::wstring(count.GetString()), L"共 2 只");
        EXPECT_EQ(symbols.GetList().GetItemText(1, 0), L"000001");
        for (int column = 2; column <= 5; ++column) EXPECT_EQ(symbols.GetList().GetItemText(1, column), L"-") << column;
        return IDCANCEL;
    });
    std::vector<TAS_AlertSymbolPtr> watched;
    alerter.GetSymbols(watched);
    // Nothing was saved in this test, so the reread leaves the list empty: even the stock watched
    // before the sheet opened is gone.
    EXPECT_TRUE(watched.empty()) << "Cancel read the (missing) files again";
}

TEST_F(AlertSheet, AConditionShowsItsWholeParametersAndItsBoxTurnsItOffAtOnceUntilCancel)
{
    // Parameters are cut to whole numbers and not rounded, so 12.7 shows as 12. The period text
    // appears for 3 periods and is left out for 1.
    alerter.AddFormula(Condition("MACD", {12.7, 26}, 3));
    alerter.AddFormula(Condition("KDJ", {12.7, 26}, 1));
    // Without this save, Cancel would find no conditions in the files and the two expected
    // afterwards would be missing.
    ASSERT_TRUE(alerter.Save());
    RunSheet(1, [&](CPropertySheet&, CPropertyPage& page) {
        CListCtrl& list = dynamic_cast<CAlertFormulaDlg&>(page).GetList();
        EXPECT_EQ(list.GetItemText(0, 3), L"12,26 3周期内满足");
        EXPECT_EQ(list.GetItemText(1, 3), L"12,26");
        EXPECT_EQ(list.GetItemText(0, 1), L"预警");
        EXPECT_TRUE(list.GetCheck(0));
        list.SetCheck(0, FALSE);
        std::vector<TAS_StudyPtr> live;
        alerter.GetFormulas(live);
        EXPECT_FALSE(live[0]->IsEnabled()) << "off in the engine at once";
        EXPECT_TRUE(live[1]->IsEnabled());
        return IDCANCEL;
    });
    std::vector<TAS_StudyPtr> reloaded;
    alerter.GetFormulas(reloaded);
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_TRUE(reloaded[0]->IsEnabled()) << "Cancel read the files again";
}

// The typed name has blanks around it and still clashes with A, so it is trimmed before the
// comparison. The refusal must come before the combination's own sheet opens, which is why any
// window other than the name input is counted and cancelled.
TEST_F(AlertSheet, ATakenCombinationNameIsRefusedAndOpensNoSheet)
{
    ASSERT_TRUE(alerter.AddCombo("A"));
    int sheets = 0;
    AnswerQuestions(IDOK);
    OnModalLoop([&](CWnd* dialog) {
        if (auto* input = dynamic_cast<CInputStringDlg*>(dialog)) {
            input->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(L" A ");
            input->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        ++sheets;
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CAlertComboDlg combos(alerter);
    CPropertySheet host(L"host", nullptr);
    host.AddPage(&combos);
    // The page needs a real window before its handler is called, so it is hosted in a modeless
    // sheet that the test destroys itself.
    ASSERT_TRUE(host.Create(nullptr));
    combos.OnAddCombo();
    EXPECT_EQ(questions, (std::vector<std::wstring>{L"组合预警名称已存在"}));
    EXPECT_EQ(sheets, 0);
    std::vector<std::string> names;
    alerter.GetComboNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A"}));
    host.DestroyWindow();
    OnModalLoop({});
}

TEST_F(AlertSheet, OkSavesAndAsksToStartOrRestartTheEngine)
{
    // The engine is stopped while the sheet is open, whatever it was doing before. Declining
    // leaves it as it was found: an idle engine stays idle, and a running one runs again even
    // though the restart was refused.
    const struct {
        bool running;
        int answer;
        const wchar_t* question;
        bool running_after;
    } cases[] = {
        {false, IDOK, L"预警系统还未启动，你是否启动预警系统？", true},
        {false, IDCANCEL, L"预警系统还未启动，你是否启动预警系统？", false},
        {true, IDCANCEL, L"重新启动预警系统进行运算吗？", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.running << "/" << c.answer);
        if (c.running) ASSERT_TRUE(alerter.Start());
        else alerter.Stop();
        questions.clear();
        AnswerQuestions(c.answer);
        // Starting from false makes the check fail if the sheet never opens, as well as when the
        // engine keeps running under it.
        bool stopped_while_open = false;
        EXPECT_EQ(RunSheet(3, [&](CPropertySheet&, CPropertyPage& page) {
                      stopped_while_open = !alerter.IsRunning();
                      page.CheckDlgButton(kShowWindow, BST_CHECKED);
                      return IDOK;
                  }),
                  IDOK);
        EXPECT_TRUE(stopped_while_open);
        EXPECT_EQ(questions, (std::vector<std::wstring>{c.question}));
        EXPECT_EQ(alerter.IsRunning(), c.running_after);
        EXPECT_EQ(setting->S, 1);
        // A case may end with the worker running; stopping it here keeps one case from affecting
        // the next.
        alerter.Stop();
    }
}

TEST_F(AlertSheet, TheSoundChoiceTakesEffectAtOnceAndATestWithoutAFileAsksForOne)
{
    setting->M = 0;
    setting->F = "/sounds/ding.wav";
    AnswerQuestions(IDOK);
    RunSheet(3, [&](CPropertySheet&, CPropertyPage& page) {
        EXPECT_FALSE(page.GetDlgItem(kFileEdit)->IsWindowEnabled());
        // Press only notifies the page, so the radio group is set first for the handler to read
        // the new choice.
        page.CheckRadioButton(kNoSound, kSoundFile, kSoundFile);
        Press(page, kSoundFile);
        EXPECT_EQ(setting->M, 2) << "at once";
        CString shown;
        page.GetDlgItem(kFileEdit)->GetWindowText(shown);
        EXPECT_EQ(shown, L"/sounds/ding.wav");
        // Emptying the box after the path has shown leaves the test button with no file to play,
        // so it has to ask for one.
        page.GetDlgItem(kFileEdit)->SetWindowText(L"");
        Press(page, kTest);
        return IDCANCEL;
    });
    // A single question also shows that neither the change of sound nor Cancel raises a box; the
    // offer to start the engine belongs to OK.
    EXPECT_EQ(questions, (std::vector<std::wstring>{L"选择预警声音文件！"}));
}

}  // namespace
