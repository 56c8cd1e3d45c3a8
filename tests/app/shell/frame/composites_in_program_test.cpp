// Composite symbols in the running program: an installation whose composite file holds a
// composite of five loopback stocks; after the login "组合商品刷新" downloads the members' day
// history (answered Yes), the refresh window lists the calculation's lines, and on the K-line
// page the composite's code typed into the keyboard wizard shows its day bars, with "刷新" first
// on the command bar. The refresh window and the K-line page are saved as pictures, to be looked
// at.
#include "app/account/download_dlg.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_refresh_dlg.h"
#include "app/blocks/combo_symbol.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_title.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/symbol_manager.h"
#include "data/xtadata.h"
#include "platform/winui/treectrl.h"
#include "data/xtadata.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class CompositesInProgram : public online_frame_world {
protected:
    static std::string Shot(const char* name, const std::string& fallback)
    {
        const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
        return dir ? std::string(dir) + "/" + name : fallback;
    }

    // Plays the user through the windows that 1126 opens: the day-history download started and
    // waited for, the quote download left to close itself, the refresh window read and closed.
    void AnswerRefreshWindows()
    {
        OnModalLoop([this](CWnd* dialog) {
            if (auto* download = dynamic_cast<CDownloadDlg*>(dialog)) {
                seen.push_back("download");
                // The offered types (daily, weekly, monthly history) come ticked: the user starts.
                auto* types = static_cast<CTreeCtrl*>(download->GetDlgItem(CDownloadDlg::kTypeTree));
                int ticked = 0;
                for (HTREEITEM item = types->GetChildItem(types->GetRootItem()); item; item = types->GetNextSiblingItem(item))
                    ticked += types->GetCheck(item) ? 1 : 0;
                EXPECT_EQ(ticked, 3);
                download->SendMessage(WM_COMMAND, CDownloadDlg::kStartStop);
                EXPECT_TRUE(download->IsDownloading());
                PumpUntil([download] { return !download->IsDownloading(); }, 120000);
                download->SendMessage(WM_COMMAND, IDCANCEL);
            } else if (dynamic_cast<CDownloadQuoteDlg*>(dialog)) {
                seen.push_back("quotes");
                const HWND window = dialog->GetSafeHwnd();
                // A dialog that ends itself is hidden at once and destroyed only once its modal loop is back,
                // which is after this hook returns.
                const bool ended = PumpUntil([window] { return !::IsWindowVisible(window); }, 60000);
                EXPECT_TRUE(ended) << "the quote download closes itself once every batch is answered";
                if (!ended) dialog->SendMessage(WM_CLOSE);
            } else if (dynamic_cast<CComboSymbolRefreshDlg*>(dialog)) {
                seen.push_back("refresh");
                CWnd* log = dialog->GetDlgItem(CComboSymbolRefreshDlg::kLog);
                PumpUntil([&] { return LogText(log).find(L"完成(K线记录数:") != std::wstring::npos; }, 120000);
                refreshLog = LogText(log);
                Pump(300);  // the log is drawn again once the lines stop
                EXPECT_TRUE(SaveScreenshot(dialog, Shot("69-composite-refresh.png", tree / "composite-refresh.png")));
                dialog->SendMessage(WM_COMMAND, IDOK);
            } else {
                seen.push_back("other");
                dialog->SendMessage(WM_CLOSE);
            }
        });
    }

    static std::wstring LogText(CWnd* log)
    {
        CString text;
        log->GetWindowText(text);
        return text.GetString();
    }

    std::vector<std::string> seen;
    std::wstring refreshLog;
};

TEST_F(CompositesInProgram, TheRefreshComputesTheCompositeAndTheKLinePageShowsIt)
{
    write_tree_file(XPath::CombinePath(XPath::GetUserPath(), "ComboSymbol.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
	<CATEGORY N="自定义组合商品">
		<BLK N="五股组合" S="254" C="000888" D="20000101">
			<M S="1" C="000001"/><M S="1" C="000002"/><M S="1" C="300002"/><M S="1" C="000004"/><M S="1" C="100000"/>
		</BLK>
	</CATEGORY>
</Config_V1>
)");
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    ASSERT_EQ(GetComboBlockCount(), 1);

    // As at every start of the program: the flag lives as long as the process, and a repeated run
    // of the test in one process would otherwise find it cleared by the run before.
    TheComboSymbols().SetRefreshPending(true);
    box_answer = IDYES;
    AnswerRefreshWindows();
    main->SendMessage(WM_COMMAND, 1126);
    OnModalLoop({});
    EXPECT_EQ(seen, (std::vector<std::string>{"download", "quotes", "refresh"}));
    EXPECT_EQ(refreshLog.rfind(L"开始计算:五股组合\r\n", 0), 0u) << XStr::UNC2ASC(refreshLog.c_str());
    for (const auto& b : boxes)
        if (b.text.find(L"现在是否下载") == std::wstring::npos && b.text != L"盘后数据下载已经完成！")
            ADD_FAILURE() << "message: " << XStr::GBK2UTF8(XStr::UNC2ASC(b.text.c_str()));
    EXPECT_NE(refreshLog.find(L"五股组合 完成(K线记录数:"), std::wstring::npos);
    qen::rs::recordset bars;
    ASSERT_TRUE(ReadComboHistory({kComboMarket, "000888"}, bars));
    // The server's 40 days of history, every one of them: the download asked for the whole
    // history (this installation has no download records) and had stored it before the
    // calculation began.
    EXPECT_EQ(bars.get_reccount(), 40u) << XStr::GBK2UTF8(XStr::UNC2ASC(refreshLog.c_str()));

    CMainControlBar* nav = main->GetNavigationBar();
    Click(nav, nav->FindButton(4403)->rect.CenterPoint());
    Pump(500);
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    ASSERT_FALSE(views.empty());
    views.front()->SetFocus();
    for (wchar_t c : std::wstring(L"000888")) {
        KeyPress(c, std::wstring(1, c));
        Pump();
    }
    CKeyWizzardDlg* wizard = main->GetKeyWizard();
    ASSERT_NE(wizard, nullptr);
    auto* results = static_cast<CListBox*>(wizard->GetDlgItem(CKeyWizzardDlg::kResults));
    ASSERT_TRUE(PumpUntil([results] { return results->GetCount() > 0; }, 20000));
    KeyPress(VK_RETURN, L"\r");
    ASSERT_TRUE(PumpUntil([] { return single<CSymbolManager>().GetCurrentSymbol(0).code == "000888"; }, 20000));

    CTAView* kline = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        std::list<CWnd*> shown;
        main->GetPageFrame()->GetViews(shown);
        for (CWnd* v : shown)
            if (auto* ta = dynamic_cast<CTAView*>(v); ta && ta->GetTAData()->XDataType() == 3 && ta->GetTAData()->GetSize() > 0)
                kline = ta;
        return kline != nullptr;
    }, 20000));
    EXPECT_EQ(kline->GetTAData()->GetSize(), static_cast<int>(bars.get_reccount()));
    // A composite's bars are not adjusted by the view's mode; its volume pane has the volumes.
    EXPECT_EQ(std::wstring(kline->GetPane(0)->GetTitle()->FindItem(1)->text.GetString()), L"五股组合(日线,不复权)");
    const double* volumes = kline->GetTAData()->GetVolumeBuffer();
    ASSERT_NE(volumes, nullptr);
    EXPECT_GT(volumes[kline->GetTAData()->GetSize() - 1], 0);
    ASSERT_GT(kline->GetCommandBar()->GetCount(), 0);
    EXPECT_EQ(std::wstring(kline->GetCommandBar()->GetItemText(kline->GetCommandBar()->GetItems().front().id).GetString()),
              L"刷新");
    Pump(500);
    EXPECT_TRUE(SaveScreenshot(main, Shot("69-composite-kline.png", tree / "composite-kline.png")));
}

}  // namespace
