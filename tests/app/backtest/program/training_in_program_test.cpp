// K-line training in the running program: after a login against the loopback server, with the day
// history of one stock held locally, the page "K线训练" (command 4456) opens the training view; a
// run on the current stock reveals a day, buys, reveals the next, sells, and lists the fills.
#include "app/backtest/drill/drill_ctrl_view.h"
#include "app/backtest/drill/drill_init_dlg.h"
#include "app/backtest/drill/drill_ta_view.h"
#include "app/backtest/drill/drill_trade_detail.h"
#include "app/backtest/drill/drill_trade_dlg.h"
#include "app/backtest/drill_tadata.h"
#include "app/backtest/sim_trade_api.h"
#include "app/shell/symbol_manager.h"
#include "tests/data/kline_fixture.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <filesystem>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using TrainingInProgram = online_frame_world;

CDrillTAView* training_view(CMainFrame* frame)
{
    std::list<CWnd*> views;
    frame->GetPageFrame()->GetViews(views);
    for (CWnd* v : views)
        if (auto* drill = dynamic_cast<CDrillTAView*>(v)) return drill;
    return nullptr;
}

TEST_F(TrainingInProgram, APageOfTrainingRunsOnTheCurrentStock)
{
    CMainFrame* frame = start_online();
    ASSERT_NE(frame, nullptr);
    std::vector<symbol_info> all;
    PumpUntil([&] {
        all.clear();
        QuoApi::GetMarketSymbolInfoVector(all, 0x01, 15);
        return !all.empty();
    }, 60000);
    symbol_info stock;
    for (const symbol_info& s : all)
        if (!QuoApi::SymbolIsIndex(s)) {
            stock = s;
            break;
        }
    ASSERT_FALSE(stock.code.empty());

    // The stock's day history held locally, as a download leaves it (a download late in the
    // server's day may bring a single bar, too few for a run).
    std::vector<std::vector<double>> rows;
    const std::vector<uint32_t> days = kline_test::weekdays_before(qen::xdate::get_currdate().get_date(), 30);
    for (size_t i = 0; i < days.size(); ++i) {
        const double close = 10 + 0.1 * static_cast<double>(i);
        rows.push_back({static_cast<double>(days[i]), close, close + 0.2, close - 0.2, close, 5e5, 5e5 * close});
    }
    ASSERT_LT(QuoApi::ImportHistory(stock, kline_test::records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100);
    const int held = static_cast<int>(days.size());

    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().SetCurrentSymbol(stock);
    frame->SendMessage(WM_COMMAND, 4456, 0);
    Pump(200);
    CDrillTAView* view = training_view(frame);
    ASSERT_NE(view, nullptr) << "the page's training view";
    EXPECT_EQ(view->GetViewType(), 33);
    CDrillCtrlView* panel = view->GetPanel();

    std::vector<std::wstring> boxes;
    AnswerMessageBoxes([&](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return IDOK;
    });
    OnModalLoop([&](CWnd* shown) {
        shown->CheckRadioButton(CDrillInitDlg::kRandomStock, CDrillInitDlg::kRandomFutures, CDrillInitDlg::kCurrentSymbol);
        shown->SetDlgItemInt(CDrillInitDlg::kBarCount, static_cast<UINT>(held));
        // From the picker's day (100 days back, before the 30 weekdays held): one bar shown at first.
        shown->CheckRadioButton(CDrillInitDlg::kAutoRange, CDrillInitDlg::kFromDate, CDrillInitDlg::kFromDate);
        shown->SendMessage(WM_COMMAND, IDOK, 0);
    });
    panel->OnCommand(CDrillCtrlView::kStart);
    ASSERT_TRUE(panel->IsStarted());
    EXPECT_EQ(view->GetCurrentSymbol(), stock);
    const int shown = view->GetDrillData()->GetSize();
    EXPECT_EQ(shown, 1);
    EXPECT_LT(shown, view->GetDrillData()->GetTotal()) << "bars are left to reveal";

    OnModalLoop([](CWnd* dlg) {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CDrillTradeDlg::kHalf, BN_CLICKED), 0);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CDrillTradeDlg::kConfirm, BN_CLICKED), 0);
    });
    panel->OnCommand(CDrillCtrlView::kBuy);
    panel->OnCommand(CDrillCtrlView::kNextDay);
    EXPECT_EQ(view->GetDrillData()->GetSize(), shown + 1);
    OnModalLoop([](CWnd* dlg) {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CDrillTradeDlg::kWhole, BN_CLICKED), 0);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CDrillTradeDlg::kConfirm, BN_CLICKED), 0);
    });
    panel->OnCommand(CDrillCtrlView::kSell);
    size_t listed = 0;
    OnModalLoop([&](CWnd* dlg) {
        listed = static_cast<CDrillTradeDetail*>(dlg)->GetFills().size();
        const std::string shot = std::filesystem::temp_directory_path() / "training_fills.png";
        SaveScreenshot(dlg, shot);
        dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    panel->OnCommand(CDrillCtrlView::kDetail);
    OnModalLoop({});
    EXPECT_TRUE(boxes.empty()) << XStr::GBK2UTF8(XStr::UNC2ASC(boxes.front().c_str()));
    EXPECT_EQ(listed, 2u) << "the buy and the sell";
    view->UpdateWindow();
    Pump(100);
    EXPECT_TRUE(SaveScreenshot(view, std::filesystem::temp_directory_path() / "training_view.png"));
}

}  // namespace
