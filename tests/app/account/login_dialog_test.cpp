#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "app/shell/shell_messages.h"
#include "tests/app/account/login_world.h"
#include "tests/support/png_writer.h"

#include <cstdlib>

#include <gtest/gtest.h>


using namespace account_test;
using namespace qen::winui::testing;

namespace {

class LoginDialog : public login_world {};

TEST_F(LoginDialog, AFailedStartShowsItsTextAndLeavesTheDialogOpenForAnotherTry)
{
    struct Case {
        std::vector<std::pair<std::string, int>> servers;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{}, L"请选择服务器"},
        {{{"closed", closed_port()}}, L"连接服务器失败"},
    };
    for (const Case& c : cases) {
        write_net(c.servers);
        boxes.clear();
        CSimpleLoginDlg dialog(false);
        bool buttons_back = false;
        OnModalLoop([&](CWnd* wnd) {
            auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
            dlg->LogonPage().SetUserName(L"tester");
            dlg->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            PumpUntil([&] { return !boxes.empty(); }, 30000);
            PumpUntil([&] { return dlg->LogonPage().GetDlgItem(login_ids::kLogin)->IsWindowEnabled(); }, 30000);
            buttons_back = dlg->LogonPage().GetDlgItem(login_ids::kLogin)->IsWindowEnabled();
            EXPECT_EQ(dlg->GetLoginResult(), LoginFailed);
            dlg->SendMessage(UMESS_LOGIN_CANCEL, 0, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetLoginResult(), LoginCancelled);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), c.text);
        EXPECT_TRUE(buttons_back);
    }
}

TEST_F(LoginDialog, OfflineStartClosesWithItsCode)
{
    write_net({});
    CSimpleLoginDlg dialog(false);
    OnModalLoop([](CWnd* wnd) { wnd->SendMessage(UMESS_LOGIN_OFFLINE, 0, 0); });
    EXPECT_EQ(dialog.DoModal(), login_ids::kOffline);
    EXPECT_TRUE(dialog.GetLoginResult() == LoginOffline || dialog.GetLoginResult() == LoginFailed);
}

TEST_F(LoginDialog, ThePictureFillsTheTopBandAndANewPictureRepaints)
{
    write_net({{"local", 1}});
    // In the resource folder, as the installation ships it (and the download puts it).
    std::filesystem::create_directories(XPath::GetResPath());
    const std::string picture = XPath::GetResPath() + "/loginbk.png";
    png_writer::write(picture, 40, 20, [](int, int) { return 0xFF2060C0u; }, false);
    CSimpleLoginDlg dialog(false);
    OnModalLoop([&](CWnd* wnd) {
        wnd->UpdateWindow();
        EXPECT_EQ(BackingPixel(wnd, 40, 40), RGB(0x20, 0x60, 0xC0));
        EXPECT_EQ(BackingPixel(wnd, 40, 212), RGB(0x20, 0x60, 0xC0));
        EXPECT_NE(BackingPixel(wnd, 40, 230), RGB(0x20, 0x60, 0xC0)) << "below the band";
        // A downloaded picture replaces the old one at once.
        png_writer::write(picture, 40, 20, [](int, int) { return 0xFFC06020u; }, false);
        wnd->SendMessage(LoginDlgUpdateBgImage, 0, 0);
        wnd->UpdateWindow();
        EXPECT_EQ(BackingPixel(wnd, 40, 40), RGB(0xC0, 0x60, 0x20));
        if (const char* path = std::getenv("QEN_LOGIN_SCREENSHOT")) {
            Pump(300);
            EXPECT_TRUE(SaveScreenshot(wnd, path));
        }
        wnd->SendMessage(UMESS_LOGIN_CANCEL, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
