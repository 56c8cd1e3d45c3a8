// Composite symbols in the running program: an installation whose composite file holds a
// composite of five loopback stocks; after the login "组合商品刷新" offers the members' day history
// (answered Yes), then the quotes, then the refresh window, which starts the calculation and lists
// its lines. The refresh window is saved as a picture, to be looked at.
#include "app/account/download_dlg.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_refresh_dlg.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <algorithm>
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
                download->SendMessage(WM_COMMAND, CDownloadDlg::kStartStop);
                PumpUntil([download] { return !download->IsDownloading(); }, 120000);
                download->SendMessage(WM_COMMAND, IDCANCEL);
            } else if (dynamic_cast<CDownloadQuoteDlg*>(dialog)) {
                seen.push_back("quotes");
                const HWND window = dialog->GetSafeHwnd();
                if (!PumpUntil([window] { return !::IsWindow(window); }, 60000)) dialog->SendMessage(WM_CLOSE);
            } else if (dynamic_cast<CComboSymbolRefreshDlg*>(dialog)) {
                seen.push_back("refresh");
                CWnd* log = dialog->GetDlgItem(CComboSymbolRefreshDlg::kLog);
                // The first line and what the calculation says next.
                PumpUntil([&] {
                    const std::wstring text = LogText(log);
                    return std::count(text.begin(), text.end(), L'\n') >= 2;
                }, 120000);
                refreshLog = LogText(log);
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

TEST_F(CompositesInProgram, TheRefreshDownloadsThenOpensTheRefreshWindowThatListsTheCalculation)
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

    box_answer = IDYES;
    AnswerRefreshWindows();
    main->SendMessage(WM_COMMAND, 1126);
    OnModalLoop({});
    EXPECT_EQ(seen, (std::vector<std::string>{"download", "quotes", "refresh"}));
    EXPECT_EQ(refreshLog.rfind(L"开始计算:五股组合\r\n", 0), 0u) << XStr::UNC2ASC(refreshLog.c_str());
}

}  // namespace
