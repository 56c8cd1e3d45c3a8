#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "tests/app/account/login_world.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace account_test;
using namespace qen::winui::testing;

namespace {

// A port on 127.0.0.1 that nothing listens on.
int closed_port()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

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

}  // namespace
