#include "app/config/pages/options_pages.h"
#include "app/config/pages/page_backup.h"
#include "app/config/pages/page_color_set.h"
#include "app/config/pages/page_mult_monitor.h"
#include "app/config/pages/page_shortcut_key.h"
#include "app/config/pages/trade_program.h"
#include "app/shell/shell_messages.h"
#include "platform/winui/propsheet.h"
#include "tests/app/shell/frame/frame_world.h"

#include <typeindex>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class SettingsCommands : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
        CatchShellCalls([this](const ShellCall& call) { shell.push_back(call); });
    }

    void TearDown() override
    {
        // The frame goes as a window, not as the application's: the quit that ends the program
        // would end every modal loop of the tests that follow in this process.
        if (app && app->m_pMainWnd) {
            CWnd* main = app->m_pMainWnd;
            app->m_pMainWnd = nullptr;
            main->DestroyWindow();
        }
        frame_world::TearDown();
    }

    // Runs the command; the modal window it opens is described and closed with Cancel.
    void run(UINT id, bool quick_bar = false)
    {
        shown.clear();
        OnModalLoop([this](CWnd* dialog) {
            CString caption;
            dialog->GetWindowText(caption);
            shown.push_back({caption.GetString(), {}});
            if (auto* sheet = dynamic_cast<CPropertySheet*>(dialog))
                for (int i = 0; i < sheet->GetPageCount(); ++i) shown.back().pages.push_back(typeid(*sheet->GetPage(i)));
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        if (quick_bar) frame->SendMessage(UMESS_WM_QUICKBARNOTIFY, id, 0);
        else frame->SendMessage(WM_COMMAND, id, 0);
        OnModalLoop({});
    }

    struct Shown {
        std::wstring caption;
        std::vector<std::type_index> pages;
    };
    CMainFrame* frame = nullptr;
    std::vector<Shown> shown;
    std::vector<ShellCall> shell;
};

TEST_F(SettingsCommands, TheCommandsOpenTheirSheetsAndDialogs)
{
    run(1014);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"选项");
    const std::vector<std::type_index> options = {typeid(CPageColorSet),    typeid(CPageTA),    typeid(CPageMin),
                                                  typeid(CPageInterface),   typeid(CPageShortcutKey),
                                                  typeid(CPageTrade),       typeid(CPageOther)};
    EXPECT_EQ(shown[0].pages, options);

    // The multi-screen settings are for a machine with a second screen.
    SetScreens({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}}});
    single<CFrameManager>().GetSysMonitor()->Refresh();
    run(1133);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"设置");
    EXPECT_EQ(shown[0].pages, std::vector<std::type_index>{typeid(CPageMultMonitor)});

    run(1021);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"备份与恢复");
}

TEST_F(SettingsCommands, TheQuickBarsTradeButtonStartsTheProgramOrAsksForIt)
{
    CTradeConfig& trade = single<CConfig>().GetTradeConfig();
    trade.Program = "/opt/broker/trade.exe";
    run(1020, true);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].operation, L"open");
    EXPECT_EQ(shell[0].file, L"/opt/broker/trade.exe");

    shell.clear();
    trade.Program.clear();
    trade.Save();
    run(1020, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"外部交易委托程序");
    EXPECT_TRUE(shell.empty()) << "cancelled: nothing is started";
}

TEST_F(SettingsCommands, AnUpdateOffersTheBackupDialogOnlyWhenTheUserAskedForIt)
{
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    // The record outlives the test (a reload keeps a value its file does not name): a prompt left
    // on would open the backup dialog in a later start-up of the same process.
    struct Restore {
        CInterfaceConfig& ui;
        const int prompt = ui.BackupPrompt;
        ~Restore() { ui.BackupPrompt = prompt; }
    } restore{ui};
    for (const int prompt : {0, 1}) {
        ui.BackupPrompt = prompt;
        shown.clear();
        OnModalLoop([this](CWnd* dialog) {
            CString caption;
            dialog->GetWindowText(caption);
            shown.push_back({caption.GetString(), {}});
            dialog->SendMessage(WM_CLOSE);
        });
        app->OfferBackup();
        OnModalLoop({});
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(prompt)) << prompt;
        if (prompt) {
            EXPECT_EQ(shown[0].caption, L"备份与恢复");
        }
    }
}

}  // namespace
