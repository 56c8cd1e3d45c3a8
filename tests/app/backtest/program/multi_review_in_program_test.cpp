// The multi-indicator back-test in the running program: after a login, "训练评测" offers
// "多指标评测" (1113), which opens the back-test dialog over the frame; a run over two stocks with
// the shipped MACD trading formula and one of the user's fills its log, and "查看结果" shows a row
// per formula and stock. Both windows are saved as pictures, to be looked at.
#include "app/backtest/dialogs/multi_review_dlg.h"
#include "app/backtest/dialogs/multi_review_result_dlg.h"
#include "app/config/config.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/menu.h"
#include "tests/app/shell/frame/online_frame_world.h"
#include "tests/data/kline_fixture.h"

#include <cmath>

using namespace frame_test;
using namespace qen::winui::testing;

namespace multi_review_program {
namespace {

using MultiReviewInProgram = online_frame_world;

std::string gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

std::wstring text_of(CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.GetString();
}

// Reads an item's caption by position, since a popup in the menu bar is found by its text alone.
// At most 63 characters are copied, which leaves room for the terminator.
std::wstring menu_text(HMENU menu, int position)
{
    // Zeroed so that an item without text, or a failed read, compares as an empty string.
    wchar_t buf[64] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buf, 63, MF_BYPOSITION);
    return buf;
}

TEST_F(MultiReviewInProgram, TheMenuOpensTheBackTestWhichRunsAndShowsItsResults)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(300);
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    // Pictures go to the folder named by the environment variable when it is set, otherwise into
    // the test's own tree.
    auto shot = [&](const char* name) { return dir ? std::string(dir) + "/" + name : tree / name; };

    const HMENU bar = main->GetFrameMenu();
    HMENU popup = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
        if (menu_text(bar, i) == L"训练评测") popup = ::GetSubMenu(bar, i);
    ASSERT_NE(popup, nullptr);
    bool offered = false;
    // Caption and command must belong to the same item; either one found alone does not count.
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
        offered = offered || (menu_text(popup, i) == L"多指标评测" && ::GetMenuItemID(popup, i) == 1113u);
    EXPECT_TRUE(offered);

    std::vector<symbol_info> all, stocks;
    // The result of the wait is not checked here: after a timeout the list is empty and the count
    // of two stocks below fails instead.
    PumpUntil([&] {
        all.clear();
        QuoApi::GetMarketSymbolInfoVector(all, 0x01, 15);
        return !all.empty();
    }, 60000);
    for (const symbol_info& s : all)
        if (!QuoApi::SymbolIsIndex(s) && stocks.size() < 2) stocks.push_back(s);
    ASSERT_EQ(stocks.size(), 2u);
    // Day history held locally as a download leaves it: a wave, so that the formulas trade.
    const std::vector<uint32_t> days = kline_test::weekdays_before(qen::xdate::get_currdate().get_date(), 120);
    for (size_t k = 0; k < stocks.size(); ++k) {
        std::vector<std::vector<double>> rows;
        for (size_t i = 0; i < days.size(); ++i) {
            // The closes swing between 8 and 12. One wave takes 2π·6, about 38 bars, for the first
            // stock and 2π·9, about 57 bars, for the second, so 120 bars hold roughly three and
            // two waves.
            const double close = 10 + 2 * std::sin(static_cast<double>(i) / (6.0 + 3.0 * static_cast<double>(k)));
            // The seven values pair by position with the seven ids passed to records below, so the
            // two lists must be changed together.
            rows.push_back({static_cast<double>(days[i]), close, close + 0.2, close - 0.2, close, 5e5, 5e5 * close});
        }
        // The bars are stored under 101, the same number the run's histype is given below; results
        // under 100 are taken as success.
        ASSERT_LT(QuoApi::ImportHistory(stocks[k], kline_test::records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100);
    }

    auto cross = std::make_shared<TAF_StudyInfo>();
    cross->name = gbk(L"均线交叉");
    // Buys when the five-bar average crosses above the ten-bar one and sells on the opposite
    // cross.
    cross->source = "BUY(CROSS(MA(C,5),MA(C,10)));SELL(CROSS(MA(C,10),MA(C,5)));";
    cross->typePath = gbk(L"技术指标/其他");
    cross->flags = kStudyUser | kStudyTrade;
    ASSERT_TRUE(single<TAF_Manager>().AddStudy(cross));
    // A reference into the shared configuration, filled before the menu command is sent: the test
    // hands the dialog its choices in no other way.
    MultiStudyReviewInput& input = single<CConfig>().GetInterfaceConfig().MultiStudyReview;
    input.Studies = {gbk(L"MACD买卖"), cross->name};
    input.Symbols = stocks;
    input.histype = 101;
    input.divmode = 0;
    input.days = 120;
    input.fund = 1000000;
    input.rate = 0.0003;
    input.futures_mode = 1;

    std::wstring lastLine, progress;
    // Starting at -1 tells a results window that never opened from one with empty lists.
    int rows = -1, fills = -1;
    bool opened = false;
    // This handler is re-entered: showing the results from the back-test branch opens the second
    // dialog, which is served by the first branch while the outer call still waits in SendMessage.
    OnModalLoop([&](CWnd* d) {
        if (auto* results = dynamic_cast<CMultiReviewResultDlg*>(d)) {
            Pump(100);
            rows = static_cast<CListCtrl*>(results->GetDlgItem(CMultiReviewResultDlg::kResults))->GetItemCount();
            fills = static_cast<CListCtrl*>(results->GetDlgItem(CMultiReviewResultDlg::kFills))->GetItemCount();
            EXPECT_TRUE(SaveScreenshot(d, shot("73-multi-review-results.png")));
            // The results must be closed here, or the outer call would never get to close the
            // back-test dialog.
            d->SendMessage(WM_COMMAND, IDCANCEL, 0);
            return;
        }
        auto* review = dynamic_cast<CMultiStudyReviewDlg*>(d);
        if (!review) return;
        opened = true;
        Pump(100);
        review->SendMessage(WM_COMMAND, MAKEWPARAM(CMultiStudyReviewDlg::kStart, BN_CLICKED), 0);
        ASSERT_TRUE(PumpUntil([&] { return !review->GetTask().IsRunning(); }, 180000));
        Pump(100);
        const std::wstring log = text_of(review, CMultiStudyReviewDlg::kLog);
        // The search starts before the closing line break, so it finds the break ahead of the last
        // line. With "a\r\nbc\r\n", seven characters, it starts at 4, finds the break at 1 and
        // keeps "bc\r\n" from 3 on.
        lastLine = log.size() > 2 ? log.substr(log.rfind(L"\r\n", log.size() - 3) + 2) : log;
        progress = text_of(review, CMultiStudyReviewDlg::kProgressText);
        EXPECT_TRUE(SaveScreenshot(d, shot("73-multi-review.png")));
        review->SendMessage(WM_COMMAND, MAKEWPARAM(CMultiStudyReviewDlg::kShowResults, BN_CLICKED), 0);
        review->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // SendMessage returns only after the dialog has closed, so the values captured by the handler
    // are ready to check.
    main->SendMessage(WM_COMMAND, 1113, 0);
    OnModalLoop({});
    EXPECT_TRUE(opened);
    EXPECT_EQ(lastLine, L"全部品种测试完成\r\n");
    // The last symbol's bars, all replayed.
    const size_t slash = progress.find(L'/');
    ASSERT_NE(slash, std::wstring::npos) << qen::text::wide_to_utf8(progress);
    // The text reads as done/total; equal halves mean that no bar was left over, and the total
    // must cover at least the 120 imported days.
    EXPECT_EQ(progress.substr(0, slash), progress.substr(slash + 1));
    EXPECT_GE(std::stoi(progress.substr(0, slash)), 120);
    // Two formulas over two stocks.
    EXPECT_EQ(rows, 4);
    EXPECT_GT(fills, 0) << "the wave makes MACD trade";
}

}  // namespace
}  // namespace multi_review_program
