// The position calculator's arithmetic and window, and the back-test settings dialog: what it
// shows for given settings, what it stores, its refusals and its enabling rules.
#include "tests/app/backtest/backtest_world.h"

#include "app/backtest/dialogs/position_calc.h"
#include "app/backtest/dialogs/position_calc_dlg.h"
#include "app/backtest/dialogs/study_review_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"

namespace backtest_test {
namespace {

namespace testing_ui = qen::winui::testing;

std::wstring text_of(CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.GetString();
}

// SendMessage returns after the handler has run, so the caller can read the result on its next
// line. It sends just the click notice and does not move a radio button's check mark.
void press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(PositionCalc, OpeningAndReducingFollowTheirRules)
{
    struct Opening {
        double capital, share, stopShare, entry, stop;
        double stockCapital, stopAmount;
        // Empty means that no number of hands can be given. The two amounts are still expected in
        // that case.
        std::optional<int32_t> hands;
    };
    // First row: 30% of 100000 is 30000, and 2% of that is 600 at risk. A stop 0.50 below the
    // entry allows 600 / 0.50 = 1200 shares, or 12 hands of 100, well under the 30 hands that
    // 30000 buys at 10.00. In the second row the whole price is at risk, so 600 / 10 = 60 shares
    // is less than one hand.
    const Opening openings[] = {
        {100000, 30, 2, 10.00, 9.50, 30000, 600, 12},
        {100000, 30, 2, 10.00, 0, 30000, 600, std::nullopt},     // hands by risk 0.6
        {100000, 30, 2, 10.00, 10.5, 30000, 600, std::nullopt},  // a stop above the entry
        {100000, 30, 2, 0, 9.5, 30000, 600, std::nullopt},       // no entry price
        {1e12, 100, 0, 0.01, 0.01, 1e12, 0, std::nullopt},       // 1e12 hands do not fit the answer
    };
    for (const Opening& o : openings) {
        const PositionOpening got = CalcPositionOpening(o.capital, o.share, o.stopShare, o.entry, o.stop);
        EXPECT_DOUBLE_EQ(got.stockCapital, o.stockCapital) << o.capital << " at " << o.entry;
        EXPECT_DOUBLE_EQ(got.stopLossAmount, o.stopAmount) << o.capital << " at " << o.entry;
        EXPECT_EQ(got.hands, o.hands) << o.capital << " at " << o.entry << " stop " << o.stop;
    }
    struct Reducing {
        uint32_t held;
        double cost, target, price;
        std::optional<int32_t> hands;
    };
    // The hands to sell are held * (cost - target) / (price - target), rounded up. In the first
    // row 10 * 1 / 3 = 3.33 gives 4: selling 3 at 12 leaves a cost of (100 - 36) / 7 = 9.14, still
    // above 9, while selling 4 leaves (100 - 48) / 6 = 8.67. In the fourth row the divisor would
    // be zero.
    const Reducing reductions[] = {
        {10, 10, 9, 12, 4},                        // x = 3.33
        {10, 10, 9, 9.5, std::nullopt},            // x = 20 exceeds the holding
        {10, 10, 11, 12, std::nullopt},            // a target above the cost
        {10, 10, 12, 12, std::nullopt},            // a target not below the price
        {3000000000u, 10, 9, 12, 1000000000},      // a large holding that still fits the answer
        {4000000000u, 20, 9, 12, std::nullopt},    // 1.47e10 hands: beyond 2^31 - 1
    };
    for (const Reducing& r : reductions)
        EXPECT_EQ(CalcPositionReduction(r.held, r.cost, r.target, r.price), r.hands) << r.held << " at " << r.price;
}

// Fixture that answers each message box with OK and keeps its text, so a refusal can be checked
// without a person to close the box.
class Dialogs : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        testing_ui::AnswerMessageBoxes([this](const testing_ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hook set in SetUp captures this fixture, so it is dropped before the world under it
        // is taken down.
        testing_ui::ResetHooks();
        BacktestWorld::TearDown();
    }
    // Texts in the order the boxes appeared; a test that opens several dialogs clears it between
    // them.
    std::vector<std::wstring> boxes;
};

TEST_F(Dialogs, TheCalculatorComputesBothPartsOnEnterAndStaysOpen)
{
    std::vector<std::wstring> shown;
    // The hook has to be in place before DoModal, which does not return until the dialog ends; all
    // work on the open window happens inside it.
    testing_ui::OnModalLoop([&](CWnd* d) {
        EXPECT_EQ(text_of(d, CPositionCalcDlg::kTotalCapital), L"0");
        const std::pair<int, const wchar_t*> inputs[] = {
            {CPositionCalcDlg::kTotalCapital, L"100000"}, {CPositionCalcDlg::kSharePercent, L"30"},
            {CPositionCalcDlg::kStopLossPercent, L"2"},   {CPositionCalcDlg::kEntryPrice, L"10.00"},
            {CPositionCalcDlg::kStopLossPrice, L"9.50"},  {CPositionCalcDlg::kHandsHeld, L"10"},
            {CPositionCalcDlg::kHoldingCost, L"10"},      {CPositionCalcDlg::kTargetCost, L"9"},
            {CPositionCalcDlg::kReducePrice, L"12"}};
        for (const auto& [id, text] : inputs) d->SetDlgItemText(id, text);
        // One IDOK, which is what Enter sends, must fill the outputs of both the opening and the
        // reducing part.
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d->IsWindowVisible()) << "Enter leaves the calculator open";
        for (const int id : {CPositionCalcDlg::kStockCapital, CPositionCalcDlg::kStopLossAmount,
                             CPositionCalcDlg::kOpenHands, CPositionCalcDlg::kReduceHands})
            shown.push_back(text_of(d, id));
        // At 9.5 the sale would need 10 * 1 / 0.5 = 20 hands with 10 held, so the result field
        // shows a text instead of a number.
        d->SetDlgItemText(CPositionCalcDlg::kReducePrice, L"9.5");
        press(d, CPositionCalcDlg::kReduceCalc);
        shown.push_back(text_of(d, CPositionCalcDlg::kReduceHands));
        press(d, CPositionCalcDlg::kOpenReset);
        shown.push_back(text_of(d, CPositionCalcDlg::kOpenHands));
        // IDOK left the dialog open, so the cancel is what ends the modal loop and gives DoModal
        // its IDCANCEL.
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CPositionCalcDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"30000.00", L"600.00", L"12", L"4", L"无法降低成本", L"0"}));
}

class Settings : public Dialogs {
protected:
    // Opens the dialog over `setting`, lets `act` work on it, presses OK and answers the result.
    INT_PTR Open(StudyReviewSetting& setting, const std::function<void(CStudyReviewDlg&)>& act)
    {
        // The hook sees every dialog that opens, including ones opened from this dialog; the cast
        // lets act run on the settings dialog alone.
        testing_ui::OnModalLoop([&](CWnd* d) {
            if (auto* dialog = dynamic_cast<CStudyReviewDlg*>(d)) {
                act(*dialog);
                if (dialog->GetSafeHwnd()) dialog->SendMessage(WM_COMMAND, IDOK, 0);
                // A window still visible after OK means that OK was refused. Cancelling it lets
                // DoModal return, and the IDCANCEL result is how callers recognise the refusal.
                if (dialog->GetSafeHwnd() && dialog->IsWindowVisible()) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        CStudyReviewDlg dialog;
        dialog.m_setting = setting;
        const INT_PTR result = dialog.DoModal();
        // The hook holds references to act and to this call's locals, so it must not outlive the
        // call.
        testing_ui::OnModalLoop({});
        // The setting is copied back whatever the result, so a second Open on the same object
        // starts from what the first one left.
        setting = dialog.m_setting;
        return result;
    }
    // Reads the text of the selected entry, so the list must have a selection.
    static std::wstring ListText(CWnd* d, int id)
    {
        auto* list = static_cast<CComboBox*>(d->GetDlgItem(id));
        CString text;
        list->GetLBText(list->GetCurSel(), text);
        return text.GetString();
    }
    static bool Enabled(CWnd* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
};

TEST_F(Settings, TheDefaultsShowAndTheFieldsStoreInTheirUnits)
{
    const symbol_info s = Stocks().at(0);
    AddFormula("测试", "BUY(C>=12);");
    StudyReviewSetting setting;
    setting.symbol = s;
    setting.formulaName = gbk("测试");
    std::vector<std::wstring> shown;
    ASSERT_EQ(Open(setting,
                   [&](CStudyReviewDlg& d) {
                       shown = {ListText(&d, CStudyReviewDlg::kPeriod), ListText(&d, CStudyReviewDlg::kAdjust),
                                text_of(&d, CStudyReviewDlg::kBarCount), text_of(&d, CStudyReviewDlg::kCapital),
                                text_of(&d, CStudyReviewDlg::kFee), ListText(&d, CStudyReviewDlg::kFuturesMode)};
                       EXPECT_EQ(d.IsDlgButtonChecked(CStudyReviewDlg::kByCount), BST_CHECKED);
                       EXPECT_FALSE(Enabled(&d, CStudyReviewDlg::kStartDate));
                       EXPECT_TRUE(Enabled(&d, CStudyReviewDlg::kSetParams)) << "a formula is set";
                       d.SetDlgItemText(CStudyReviewDlg::kCapital, L"50");
                       d.SetDlgItemText(CStudyReviewDlg::kFee, L"0.3");
                       // SetCurSel sends no selection notice to the parent, so the dialog has to
                       // read the list itself when OK is pressed.
                       static_cast<CComboBox*>(d.GetDlgItem(CStudyReviewDlg::kFuturesMode))->SetCurSel(1);
                   }),
              IDOK);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"日", L"前复权", L"500", L"100", L"0.15", L"仅做多"}));
    // The capital field counts in units of 10000, so 50 becomes 500000. The fee field is per
    // mille, so 0.3 becomes 0.0003.
    EXPECT_DOUBLE_EQ(setting.initialCapital, 500000.0);
    EXPECT_DOUBLE_EQ(setting.feeRate, 0.0003);
    // The stored mode is the list index plus one: index 1 gives 2 here, and index 2 gives 3 below.
    EXPECT_EQ(setting.futuresMode, 2);
    EXPECT_EQ(setting.barCount, 500);

    // "指定日期": count 0 and both dates; the count field gives way to the pickers.
    ASSERT_EQ(Open(setting,
                   [&](CStudyReviewDlg& d) {
                       d.CheckRadioButton(CStudyReviewDlg::kByDates, CStudyReviewDlg::kByCount, CStudyReviewDlg::kByDates);
                       // CheckRadioButton moves the mark without a click notice; the press sends
                       // that notice, which the switch of enabled fields depends on.
                       press(&d, CStudyReviewDlg::kByDates);
                       EXPECT_TRUE(Enabled(&d, CStudyReviewDlg::kStartDate));
                       EXPECT_FALSE(Enabled(&d, CStudyReviewDlg::kBarCount));
                       // The third member of SYSTEMTIME is the day of the week and the fourth the
                       // day of the month, so these are 3 January and 29 December 2023.
                       SYSTEMTIME from{2023, 1, 0, 3, 0, 0, 0, 0}, to{2023, 12, 0, 29, 0, 0, 0, 0};
                       static_cast<CDateTimeCtrl*>(d.GetDlgItem(CStudyReviewDlg::kStartDate))->SetTime(&from);
                       static_cast<CDateTimeCtrl*>(d.GetDlgItem(CStudyReviewDlg::kEndDate))->SetTime(&to);
                       static_cast<CComboBox*>(d.GetDlgItem(CStudyReviewDlg::kFuturesMode))->SetCurSel(2);
                   }),
              IDOK);
    EXPECT_EQ(std::make_tuple(setting.barCount, setting.startDate.get_date(), setting.endDate.get_date(), setting.futuresMode),
              std::make_tuple(0, 20230103u, 20231229u, uint8_t(3)));
}

TEST_F(Settings, OkRefusesWhatCannotRun)
{
    AddFormula("测试", "BUY(C>=12);");
    struct Case {
        const char* what;
        // Either function may be empty: setting spoils the input before the dialog opens, act
        // spoils a field while it is open.
        std::function<void(StudyReviewSetting&)> setting;
        std::function<void(CStudyReviewDlg&)> act;
        // An empty text still requires exactly one box but leaves its wording unchecked.
        std::wstring box;
    };
    const symbol_info s = Stocks().at(0);
    const std::vector<Case> cases = {
        {"no symbol", [](StudyReviewSetting& v) { v.symbol = symbol_info{}; }, {}, L"请选择产品"},
        {"no formula", [](StudyReviewSetting& v) { v.formulaName.clear(); }, {}, L"请选择指标"},
        {"6000 bars", {}, [](CStudyReviewDlg& d) { d.SetDlgItemText(CStudyReviewDlg::kBarCount, L"6000"); },
         L"请输入一个介于 0 和 5000 之间的整数。"},
        {"no capital", {}, [](CStudyReviewDlg& d) { d.SetDlgItemText(CStudyReviewDlg::kCapital, L"0"); }, L""},
        {"a fee above 100 per mille", {}, [](CStudyReviewDlg& d) { d.SetDlgItemText(CStudyReviewDlg::kFee, L"150"); },
         L"请输入一个介于 0 和 100 之间的数字。"},
    };
    for (const Case& c : cases) {
        // Each case starts from a valid setting and an empty box list, so the single box found
        // afterwards belongs to the one thing the case spoiled.
        StudyReviewSetting setting;
        setting.symbol = s;
        setting.formulaName = gbk("测试");
        if (c.setting) c.setting(setting);
        boxes.clear();
        EXPECT_EQ(Open(setting, [&](CStudyReviewDlg& d) { if (c.act) c.act(d); }), IDCANCEL) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        if (!c.box.empty()) EXPECT_EQ(boxes[0], c.box) << c.what;
    }
}

TEST_F(Settings, TheFormulaLineShowsTheParametersAndTheirDialogTellsTheOwner)
{
    AddFormula("MACD", "DIF:=EMA(C,SHORT)-EMA(C,LONG);DEA:=EMA(DIF,MID);BUY(CROSS(DIF,DEA));");
    TAF_StudyPtr study;
    ASSERT_TRUE(formula_test::store().FindStudy("MACD", study));
    // The last number of each row is the value the formula line is expected to show, hence "MACD
    // (12,26,9)".
    study->params = {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}, {"MID", 2, 200, 9}};
    StudyReviewSetting setting;
    setting.symbol = Stocks().at(0);
    std::wstring line;
    // Set to 3 by the picker branch and nowhere else, so the later check tells that the formula
    // picker did open.
    int chosenMode = -1;
    std::vector<std::string> posted;
    // Stands in for the owner window: it notes the code of each XMessage that reaches it and
    // passes other messages on.
    class Frame : public CWnd {
    public:
        std::vector<std::string>* posted = nullptr;
        LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
        {
            if (m == QEN_XWM_XMESSAGE) {
                auto* msg = reinterpret_cast<XMessage*>(lp);
                posted->push_back(std::to_string(msg->GetCode()));
                // The handler gives up the message's reference once the code is read, so msg must
                // not be touched after this.
                msg->Release();
                return 0;
            }
            return CWnd::WindowProc(m, wp, lp);
        }
    } frame;
    frame.posted = &posted;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // One hook serves three dialogs. A press in the settings branch does not return until the
    // nested dialog closes, and meanwhile the hook is entered again for that dialog.
    testing_ui::OnModalLoop([&](CWnd* d) {
        if (auto* picker = dynamic_cast<CSelectStudyDlg*>(d)) {
            chosenMode = 3;
            CTreeCtrl& tree = picker->GetTree();
            // Walks the groups and their entries and selects each entry in turn, so the last one
            // stays selected when OK is sent.
            for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r))
                for (HTREEITEM c = tree.GetChildItem(r); c; c = tree.GetNextSiblingItem(c)) tree.SelectItem(c);
            d->SendMessage(WM_COMMAND, IDOK, 0);
        } else if (dynamic_cast<CFormulaParamDlg*>(d)) {
            d->SendMessage(WM_COMMAND, IDOK, 0);
        } else if (auto* dialog = dynamic_cast<CStudyReviewDlg*>(d)) {
            EXPECT_FALSE(Enabled(dialog, CStudyReviewDlg::kSetParams)) << "no formula yet";
            // The owner is set before any button is pressed, so that the notice from the parameter
            // dialog has a window to go to.
            dialog->SetOwnerFrame(&frame);
            press(dialog, CStudyReviewDlg::kSelectFormula);
            line = text_of(dialog, CStudyReviewDlg::kFormulaLine);
            EXPECT_TRUE(Enabled(dialog, CStudyReviewDlg::kSetParams));
            press(dialog, CStudyReviewDlg::kSetParams);
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        }
    });
    CStudyReviewDlg dialog;
    dialog.m_setting = setting;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // A posted message reaches WindowProc when the queue is pumped, so this must come before
    // posted is checked.
    testing_ui::Pump();
    EXPECT_EQ(chosenMode, 3);
    EXPECT_EQ(line, L"MACD (12,26,9)");
    EXPECT_EQ(dialog.m_setting.formulaName, "MACD");
    EXPECT_EQ(dialog.m_setting.params, (std::vector<double>{12, 26, 9}));
    EXPECT_EQ(posted, std::vector<std::string>{"8"});
    // Destroyed by hand while the Frame object is whole, so its own WindowProc still handles the
    // closing messages.
    frame.DestroyWindow();
}

}  // namespace
}  // namespace backtest_test
