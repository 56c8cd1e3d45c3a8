// The options sheet on its colour page and the backup dialog as the user sees them; with
// QEN_SETTINGS_SCREENSHOTS set to a path prefix, each is also saved as a picture.
#include "app/account/user_backup.h"
#include "app/config/pages/settings_sheets.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "tests/app/config/pages/settings_world.h"

#include <cstdlib>

using namespace settings_test;
using namespace qen::winui::testing;

namespace {

class SettingsSample : public settings_world {
protected:
    // Without the environment variable this returns before touching the window, so a normal run
    // checks the contents only. The name is appended to the prefix as it stands: a prefix of
    // out/run gives out/run-backup.png.
    static void save(CWnd* wnd, const char* name)
    {
        const char* prefix = std::getenv("QEN_SETTINGS_SCREENSHOTS");
        if (!prefix) return;
        // Centred on the small stand-in frame the window would stand partly off the screen.
        wnd->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Messages are pumped so that the moved window can paint before it is captured; the
        // calling handler holds up the dialog's own loop meanwhile.
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(wnd, std::string(prefix) + name));
    }
};

TEST_F(SettingsSample, TheOptionsSheetShowsItsSevenPagesAndOpensOnTheColours)
{
    std::vector<std::wstring> tabs;
    // ShowOptionsSheet builds and runs the sheet itself, so the window can only be reached from
    // this handler. The handler must also end the dialog, or the call would not return.
    OnModalLoop([&](CWnd* dialog) {
        auto* sheet = static_cast<CPropertySheet*>(dialog);
        CTabCtrl* tab = sheet->GetTabControl();
        for (int i = 0; i < tab->GetItemCount(); ++i) {
            wchar_t text[64] = {};
            // The control fills the caller's buffer, and the length of 64 includes the terminator.
            // Only the text is requested through the mask.
            TCITEM item{TCIF_TEXT, 0, 0, text, 64, 0, 0};
            tab->GetItem(i, &item);
            tabs.push_back(text);
        }
        // No page is activated first, so control 1158 is looked up on the page the sheet opens
        // with.
        CWnd* page = sheet->GetActivePage();
        static_cast<CListCtrl*>(page->GetDlgItem(1158))->SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED,
                                                                      LVIS_SELECTED | LVIS_FOCUSED);
        save(dialog, "-options-colours.png");
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    velmor::ShowOptionsSheet(&frame);
    OnModalLoop({});
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"换肤", L"技术分析", L"分时", L"多窗口", L"快捷键", L"委托交易", L"其它"}));
}

TEST_F(SettingsSample, TheBackupDialogListsNameTimeAndFileCount)
{
    write_tree_file(user_file("Blocks/self.blk"), "watch");
    // Both backups are made before the dialog opens, so that its list has rows and row 0 can be
    // selected below.
    ASSERT_TRUE(CUserBackup().Backup(L"20261216"));
    ASSERT_TRUE(CUserBackup().Backup(L"20261217"));
    std::vector<std::wstring> headers;
    OnModalLoop([&](CWnd* dialog) {
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(1146));
        for (int i = 0; i < list->GetHeaderCtrl()->GetItemCount(); ++i) {
            wchar_t text[32] = {};
            LVCOLUMN column{};
            // The mask limits the request to the heading text, copied into the local buffer.
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = 32;
            list->GetColumn(i, &column);
            headers.push_back(text);
        }
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        save(dialog, "-backup.png");
        dialog->SendMessage(WM_CLOSE);
    });
    velmor::ShowBackupDialog(&frame);
    OnModalLoop({});
    EXPECT_EQ(headers, (std::vector<std::wstring>{L"备份名", L"备份时间", L"文件数"}));
}

}  // namespace
