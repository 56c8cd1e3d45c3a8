// The alert windows in the running program, as scripts/run starts it: the tool bar's "预警"
// (1103) opens "条件预警设置", where a stock is added and its upper break price set below its last
// price, and "弹出列表对话框" is checked; OK starts the engine. A later push makes a hit, which pops
// up the alert window; a double click on the hit shows the stock's K-line. The sheet and the alert
// window are saved as pictures (into $QEN_SCREENSHOT_DIR when set).
#include "app/alerts/dialogs/alert_info_dlg.h"
#include "app/alerts/dialogs/alert_page_ids.h"
#include "app/alerts/dialogs/alert_price_dlg.h"
#include "app/alerts/dialogs/alert_symbol_page.h"
#include "app/alerts/tas_alerter.h"
#include "app/pages/page_frame.h"
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/symbol_manager.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/propsheet.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cwchar>

#include <algorithm>
#include <cstdlib>
#include <list>

using namespace qen::winui::testing;
using frame_test::single;

namespace {

// Walks one alert from its setting to its chart in a single test. The fixture brings the main
// window online, and the test waits for an open market and a positive last price before it opens
// the settings sheet, because the break price is worked out from that price. The dialogs run
// modally inside a SendMessage call, so a callback installed beforehand fills them in. After that,
// server pushes are repeated until the alert window has a row to double-click.
const symbol_info kStock{0x01, "000002"};

class AlertDialogsProgram : public frame_test::online_frame_world {
protected:
    void TearDown() override
    {
        // The engine comes from single<>, not from a fixture member, so it would run on past the
        // test; it stops before the base class takes its world down.
        single<TAS_Alerter>().Stop();
        // The picker is set through a static call and would otherwise stay in force for later
        // tests.
        CAlertSymbolDlg::SetSymbolPicker({});
        online_frame_world::TearDown();
    }

    std::string Picture(const std::string& name) const
    {
        const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
        return dir ? std::string(dir) + "/" + name : tree / name;
    }

    // SendMessage returns only when the handler has finished, so a modal dialog opened by the
    // button has already closed when Press returns.
    static void Press(CWnd& dialog, int id)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->GetSafeHwnd()));
    }

    static std::wstring Text(CWnd& dialog, int id)
    {
        CString text;
        dialog.GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
};

TEST_F(AlertDialogsProgram, ASetAlertPopsUpTheAlertWindowWhoseHitOpensTheKLine)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            NetApi::RequestMarketStatus(1);
            server->push_now();
            uint8_t status = 0;
            return QuoApi::GetMarketStatus(status, 1) < 100 && status == 2;
        },
        30000));
    // The last price the server gives the stock: the break price goes below it.
    float last = 0;
    // The snapshot may still be empty on early polls, so the request is repeated. A price of 0 is
    // refused too, as it would give a break price of 0.00.
    ASSERT_TRUE(PumpUntil(
        [&] {
            NetApi::ReqeustActMemory(kStock);
            qen::rs::recordset snapshot;
            if (QuoApi::GetMemoryRecordsetByItemno(snapshot, kStock, {103}) != 0 || snapshot.get_reccount() < 1) return false;
            double price = 0;
            snapshot.get_record(0).get_field(0).get(price);
            last = static_cast<float>(price);
            return last > 0;
        },
        30000));

    CAlertSymbolDlg::SetSymbolPicker([](CWnd*, std::vector<symbol_info>& chosen) {
        chosen = {kStock};
        return true;
    });
    std::wstring title, distance;
    bool sheet_shown = false;
    // Called per modal dialog, and nested: pressing kChange in the sheet branch brings up the
    // price dialog, which re-enters this callback before the sheet branch goes on.
    OnModalLoop([&](CWnd* dialog) {
        if (auto* price = dynamic_cast<CAlertPriceDlg*>(dialog)) {
            Pump(200);
            title = Text(*price, CAlertPriceDlg::kTitle);
            wchar_t typed[32];
            // Ten percent under the last price, so the stock is already above its break: a last
            // price of 10.00 types 9.00.
            std::swprintf(typed, 32, L"%.2f", last * 0.9);
            price->GetDlgItem(CAlertPriceDlg::kUpPrice)->SetWindowText(typed);
            // Read between typing the price and IDOK, while the control still exists.
            distance = Text(*price, CAlertPriceDlg::kUpDistance);
            price->SendMessage(WM_COMMAND, IDOK, 0);
            return;
        }
        auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
        if (!sheet) return;
        sheet_shown = true;
        CPropertyPage& symbols = *sheet->GetPage(0);
        Press(symbols, alert_page_ids::kAdd);
        static_cast<CAlertSymbolDlg&>(symbols).GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Press(symbols, alert_page_ids::kChange);
        EXPECT_TRUE(SaveScreenshot(sheet, Picture("65-alert-settings.png")));
        // A property page gets its window when first activated, so the last page is made active
        // before its box is checked.
        sheet->SetActivePage(sheet->GetPageCount() - 1);
        sheet->GetActivePage()->CheckDlgButton(alert_page_ids::kShowWindow, BST_CHECKED);
        sheet->SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Must be set before the command below, which returns only after the sheet has closed.
    box_answer = IDOK;  // "预警系统还未启动，你是否启动预警系统？"
    main->SendMessage(WM_COMMAND, 1103, 0);
    // The callback holds references to this test's locals, so it is removed once the sheet is
    // done.
    OnModalLoop({});
    ASSERT_TRUE(sheet_shown);
    EXPECT_NE(title.find(L"(000002)"), std::wstring::npos) << "name and code";
    EXPECT_FALSE(distance.empty()) << "the distance from the previous close";
    TAS_Alerter& alerter = single<TAS_Alerter>();
    ASSERT_TRUE(alerter.IsRunning());

    ASSERT_TRUE(PumpUntil(
        [&] {
            server->push_now();
            CAlertInfoDlg* window = main->GetAlertWindow();
            return window && window->IsWindowVisible() && window->GetRowCount() > 0;
        },
        60000))
        << "a push makes a hit and the hit shows the alert window";
    CAlertInfoDlg* window = main->GetAlertWindow();
    EXPECT_EQ(window->GetHit(0)->symbol, kStock);
    EXPECT_TRUE(SaveScreenshot(window, Picture("65-alert-window.png")));

    CListCtrl& list = window->GetList();
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    DoubleClick(&list, row.CenterPoint());
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::list<CWnd*> views;
            main->GetPageFrame()->GetViews(views);
            return single<CSymbolManager>().GetCurrentSymbol(0) == kStock &&
                   std::any_of(views.begin(), views.end(), [](CWnd* v) { return velmor::ViewTypeOf(v) == 7; });
        },
        30000))
        << "the K-line of the hit's stock";
}

}  // namespace
