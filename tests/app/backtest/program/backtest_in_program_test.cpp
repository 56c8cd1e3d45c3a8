// The back-test in the running program: after a login against the loopback server, the day
// history of three stocks comes in through the download window in its one-off mode, two formulas
// (the shipped MACD trading formula and one of the user's) are back-tested over it, and the text
// report of each stock is read back.
#include "app/account/download_dlg.h"
#include "app/backtest/review_task.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "platform/winui/treectrl.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

std::string gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

using BacktestInProgram = online_frame_world;

// Records the task's log lines.
class LogWindow : public CWnd {
public:
    std::vector<std::string> lines;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == XMultiStudyReviewTask::NotifyMessage() && wp == XMultiStudyReviewTask::kLog)
            lines.push_back(XStr::GBK2UTF8(reinterpret_cast<const ReviewNotice*>(lp)->text));
        return CWnd::WindowProc(message, wp, lp);
    }
};

TEST_F(BacktestInProgram, DownloadedHistoryIsBackTestedAndReported)
{
    ASSERT_NE(start_online(), nullptr);
    Pump(200);

    std::vector<symbol_info> all, stocks;
    // The markets are initialised after the login.
    PumpUntil([&] {
        all.clear();
        QuoApi::GetMarketSymbolInfoVector(all, 0x01, 15);
        return !all.empty();
    }, 60000);
    for (const symbol_info& s : all)
        if (!QuoApi::SymbolIsIndex(s) && stocks.size() < 3) stocks.push_back(s);
    ASSERT_EQ(stocks.size(), 3u);

    CDownloadDlg download;
    download.SetMainMode(false);
    download.SetDataTypes({2});
    download.SetSymbols(stocks);
    ASSERT_TRUE(download.Create(CDownloadDlg::kTemplate, nullptr));
    // The user ticks the day bars, the one type offered.
    auto* types = static_cast<CTreeCtrl*>(download.GetDlgItem(CDownloadDlg::kTypeTree));
    for (HTREEITEM item = types->GetChildItem(types->GetRootItem()); item; item = types->GetNextSiblingItem(item))
        types->SetCheck(item, TRUE);
    download.SendMessage(WM_COMMAND, MAKEWPARAM(CDownloadDlg::kStartStop, BN_CLICKED), 0);
    ASSERT_TRUE(download.IsDownloading());
    ASSERT_TRUE(PumpUntil([&] { return !download.IsDownloading(); }, 120000));
    download.DestroyWindow();
    // The answers are stored by the client's own thread, possibly after the window's last tick.
    // (In the evening the download has been seen to leave only one day bar a stock.)
    for (const symbol_info& s : stocks) {
        int count = 0;
        EXPECT_TRUE(PumpUntil([&] { return QuoApi::GetHistoryCount(count, s, 101) < 100 && count > 0; }, 60000))
            << s.code << " holds " << count;
    }

    TAF_Manager& formulas = single<TAF_Manager>();
    auto cross = std::make_shared<TAF_StudyInfo>();
    cross->name = gbk(L"均线交叉");
    cross->source = "BUY(CROSS(MA(C,5),MA(C,10)));SELL(CROSS(MA(C,10),MA(C,5)));";
    cross->typePath = gbk(L"技术指标/其他");
    cross->flags = kStudyUser | kStudyTrade;
    ASSERT_TRUE(formulas.AddStudy(cross));

    LogWindow log;
    ASSERT_TRUE(log.CreateEx(0, nullptr, L"log", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    XMultiStudyReviewTask task;
    ReviewParams params;
    params.symbols = stocks;
    params.indicators = {gbk(L"MACD买卖"), cross->name};
    task.SetParams(params);
    task.SetNotifyWindow(log.GetSafeHwnd());
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(PumpUntil([&] { return !task.IsRunning(); }, 120000));
    Pump();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "全部品种测试完成");
    ASSERT_NE(task.GetResults(), nullptr);
    EXPECT_EQ(task.GetResults()->size(), 6u);

    const std::string folder = tree / "Reports";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(task.ExportAll(CString(qen::text::utf8_to_wide(folder))));
    int reports = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        ++reports;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = XStr::GBK2UTF8(bytes.str());
        EXPECT_NE(text.find("评测指标: MACD买卖\r\n"), std::string::npos) << entry.path();
        EXPECT_NE(text.find("评测指标: 均线交叉\r\n"), std::string::npos) << entry.path();
        EXPECT_NE(text.find("月度分析\r\n"), std::string::npos);
        EXPECT_NE(text.find("时间频率统计"), std::string::npos);
    }
    EXPECT_EQ(reports, 3);
    log.DestroyWindow();
}

}  // namespace
