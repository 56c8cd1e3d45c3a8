// The back-test windows in the running program: after a login, the frame's "工具" menu offers the
// position calculator (4003), which opens and answers the worked example; the settings dialog
// and the progress dialog are opened over the frame as the back-test view will open them.
// Each is saved as a picture, to be looked at.
#include "app/backtest/dialogs/position_calc_dlg.h"
#include "app/backtest/dialogs/study_review_dlg.h"
#include "app/backtest/progress_dlg.h"
#include "base/common/text_codec.h"
#include "platform/winui/menu.h"
#include "tests/app/shell/frame/online_frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using ReviewWindowsInProgram = online_frame_world;

std::wstring text_of(CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.GetString();
}

std::wstring menu_text(HMENU menu, int position)
{
    wchar_t buf[64] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buf, 63, MF_BYPOSITION);
    return buf;
}

TEST_F(ReviewWindowsInProgram, TheCalculatorOpensFromTheToolsMenuAndTheBacktestDialogsShow)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    auto shot = [&](const char* name) { return dir ? std::string(dir) + "/" + name : tree / name; };

    // The menu: "工具" holds "股票仓位计算器" with the command 4003.
    const HMENU bar = main->GetFrameMenu();
    HMENU tools = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
        if (menu_text(bar, i) == L"工具") tools = ::GetSubMenu(bar, i);
    ASSERT_NE(tools, nullptr);
    int calculator = -1;
    for (int i = 0; i < ::GetMenuItemCount(tools); ++i)
        if (menu_text(tools, i) == L"股票仓位计算器") calculator = i;
    ASSERT_GE(calculator, 0);
    EXPECT_EQ(::GetMenuItemID(tools, calculator), 4003u);

    std::vector<std::wstring> answers;
    OnModalLoop([&](CWnd* d) {
        if (!dynamic_cast<CPositionCalcDlg*>(d)) return;
        const std::pair<int, const wchar_t*> inputs[] = {
            {CPositionCalcDlg::kTotalCapital, L"100000"}, {CPositionCalcDlg::kSharePercent, L"30"},
            {CPositionCalcDlg::kStopLossPercent, L"2"},   {CPositionCalcDlg::kEntryPrice, L"10.00"},
            {CPositionCalcDlg::kStopLossPrice, L"9.50"},  {CPositionCalcDlg::kHandsHeld, L"10"},
            {CPositionCalcDlg::kHoldingCost, L"10"},      {CPositionCalcDlg::kTargetCost, L"9"},
            {CPositionCalcDlg::kReducePrice, L"12"}};
        for (const auto& [id, text] : inputs) d->SetDlgItemText(id, text);
        d->SendMessage(WM_COMMAND, IDOK, 0);
        Pump(100);
        for (const int id : {CPositionCalcDlg::kStockCapital, CPositionCalcDlg::kStopLossAmount,
                             CPositionCalcDlg::kOpenHands, CPositionCalcDlg::kReduceHands})
            answers.push_back(text_of(d, id));
        EXPECT_TRUE(SaveScreenshot(d, shot("72-position-calculator.png")));
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    main->SendMessage(WM_COMMAND, 4003, 0);
    EXPECT_EQ(answers, (std::vector<std::wstring>{L"30000.00", L"600.00", L"12", L"4"}));

    // The settings dialog with the view's defaults and the shipped MACD trading formula.
    bool settingsShown = false;
    OnModalLoop([&](CWnd* d) {
        if (!dynamic_cast<CStudyReviewDlg*>(d)) return;
        settingsShown = true;
        Pump(100);
        EXPECT_EQ(text_of(d, CStudyReviewDlg::kCapital), L"100");
        EXPECT_EQ(text_of(d, CStudyReviewDlg::kFormulaLine).rfind(L"MACD买卖", 0), 0u);
        EXPECT_TRUE(SaveScreenshot(d, shot("72-backtest-settings.png")));
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CStudyReviewDlg settings(main);
    settings.SetOwnerFrame(main);
    settings.m_setting.formulaName = qen::text::wide_to_gbk(L"MACD买卖");
    EXPECT_EQ(settings.DoModal(), IDCANCEL);
    EXPECT_TRUE(settingsShown);

    // The progress dialog part way through a run of 500 bars; "停止" closes it.
    std::wstring status;
    OnModalLoop([&](CWnd* d) {
        if (!dynamic_cast<CProgressDlg*>(d)) return;
        d->SendMessage(CProgressDlg::UpdateMessage(), CProgressDlg::kSetPosition, 120);
        Pump(100);
        status = text_of(d, CProgressDlg::kStatus);
        EXPECT_TRUE(SaveScreenshot(d, shot("72-backtest-progress.png")));
        d->SendMessage(WM_COMMAND, MAKEWPARAM(CProgressDlg::kStop, BN_CLICKED), 0);
    });
    CProgressDlg progress(main);
    progress.m_total = 500;
    EXPECT_EQ(progress.DoModal(), IDOK);
    EXPECT_EQ(status, L"运算中...(120/500)");
    OnModalLoop({});
}

}  // namespace
