/*
 * Drives the login dialog and the agreement dialog from inside their modal loops. A test prepares
 * the installation tree, gives OnModalLoop a callback and then calls DoModal; the callback acts as
 * the user and ends the dialog. The callback therefore has to be set before DoModal, which would
 * otherwise wait with nobody to close it. No market-data server is started here, so these tests
 * cover failed, cancelled and offline starts.
 */
#include "app/account/account_pages.h"
#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "app/shell/shell_messages.h"
#include "tests/app/account/login_world.h"
#include "tests/support/png_writer.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>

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
        // The fixture's list outlives a case: without clearing it, the second wait would end at
        // once on the first case's box.
        boxes.clear();
        CSimpleLoginDlg dialog(false);
        bool buttons_back = false;
        OnModalLoop([&](CWnd* wnd) {
            auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
            dlg->LogonPage().SetUserName(L"tester");
            dlg->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            // The results of both waits are dropped so that the dialog is cancelled even after a
            // time-out; the time-out then shows as empty boxes or a false buttons_back.
            PumpUntil([&] { return !boxes.empty(); }, 30000);
            PumpUntil([&] { return dlg->LogonPage().GetDlgItem(login_ids::kLogin)->IsWindowEnabled(); }, 30000);
            buttons_back = dlg->LogonPage().GetDlgItem(login_ids::kLogin)->IsWindowEnabled();
            EXPECT_EQ(dlg->GetLoginResult(), LoginFailed);
            dlg->SendMessage(UMESS_LOGIN_CANCEL, 0, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Cancelling replaces the LoginFailed seen inside the loop.
        EXPECT_EQ(dialog.GetLoginResult(), LoginCancelled);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), c.text);
        EXPECT_TRUE(buttons_back);
    }
}

// The agreement shows the installation's own text (kept in GBK, as the program's other texts),
// and says so where the file is missing; either way it can be accepted.
TEST_F(LoginDialog, TheAgreementShowsTheShippedTextOrSaysItCannotLoadIt)
{
    const std::string agreement = XPath::GetSysPath(0) + "/UserAgreement.txt";
    struct Case {
        bool shipped;
        const wchar_t* first_line;
    };
    const Case cases[] = {
        {true, L"Velmor金融终端 软件用户协议和免责声明\r\n"},
        {false, L"无法加载用户协议文件。"},
    };
    for (const Case& c : cases) {
        // Removed in both cases: copy_file without an overwrite option fails on an existing
        // target, and the second case needs the file absent.
        std::filesystem::remove(agreement);
        if (c.shipped) {
            std::filesystem::create_directories(XPath::GetSysPath(0));
            std::filesystem::copy_file(QEN_SHIPPED_TREE "/Sys/UserAgreement.txt", agreement);
        }
        std::wstring text;
        CRiskDisclosureDlg dialog;
        OnModalLoop([&](CWnd* wnd) {
            CString shown;
            wnd->GetDlgItem(login_ids::kAgreementText)->GetWindowText(shown);
            text = shown.GetString();
            wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(text.substr(0, std::wcslen(c.first_line)), c.first_line) << c.shipped;
        // A phrase from further on shows that more than the first line was loaded.
        if (c.shipped) EXPECT_NE(text.find(L"入市需谨慎"), std::wstring::npos);
    }
}

TEST_F(LoginDialog, OfflineStartClosesWithItsCode)
{
    write_net({});
    CSimpleLoginDlg dialog(false);
    OnModalLoop([](CWnd* wnd) { wnd->SendMessage(UMESS_LOGIN_OFFLINE, 0, 0); });
    EXPECT_EQ(dialog.DoModal(), login_ids::kOffline);
    // Either result passes, so the test fixes the closing code but not whether the offline start
    // succeeded.
    EXPECT_TRUE(dialog.GetLoginResult() == LoginOffline || dialog.GetLoginResult() == LoginFailed);
}

TEST_F(LoginDialog, ThePictureFillsTheTopBandAndANewPictureRepaints)
{
    write_net({{"local", 1}});
    // In the resource folder, as the installation ships it (and the download puts it).
    std::filesystem::create_directories(XPath::GetResPath());
    const std::string picture = XPath::GetResPath() + "/loginbk.png";
    // One flat colour stays the same however the picture is scaled: 0xFF2060C0 is alpha FF, red
    // 20, green 60, blue C0.
    png_writer::write(picture, 40, 20, [](int, int) { return 0xFF2060C0u; }, false);
    CSimpleLoginDlg dialog(false);
    OnModalLoop([&](CWnd* wnd) {
        wnd->UpdateWindow();
        EXPECT_EQ(BackingPixel(wnd, 40, 40), RGB(0x20, 0x60, 0xC0));
        // Rows 212 and 230 enclose the band's lower edge.
        EXPECT_EQ(BackingPixel(wnd, 40, 212), RGB(0x20, 0x60, 0xC0));
        EXPECT_NE(BackingPixel(wnd, 40, 230), RGB(0x20, 0x60, 0xC0)) << "below the band";
        // A downloaded picture replaces the old one at once.
        png_writer::write(picture, 40, 20, [](int, int) { return 0xFFC06020u; }, false);
        // The path is unchanged, so the dialog must read the file again to show the new colour.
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
