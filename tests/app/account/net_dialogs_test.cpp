/*
 * Checks the proxy address and delay rating helpers directly, then runs the proxy settings and
 * server speed dialogs modally. The dialog tests set up the configuration or Net.xml first, act as
 * the user in the OnModalLoop callback and compare the saved settings or copied texts after
 * DoModal. The speed test also needs NetApi and a quote server running before its dialog opens.
 */
#include "app/account/net_dialogs.h"
#include "platform/winui/listctrl.h"
#include "tests/app/account/login_world.h"
#include "tools/quote-server/quote_server.h"

#include <gtest/gtest.h>


using namespace account_test;
using namespace qen::winui::testing;

namespace {

TEST(NetDialogs, AddressSplitsAtTheLastColonAndDelaysAreRated)
{
    // No colon, or a port that isn't a number, gives port 0. "::1:8080" is cut at its last colon,
    // so the host keeps its own colons.
    const struct {
        const char* text;
        const char* host;
        unsigned port;
    } addresses[] = {
        {"proxy.local:1080", "proxy.local", 1080}, {"proxy.local", "proxy.local", 0},
        {"::1:8080", "::1", 8080},                  {"host:x1", "host", 0},
        {":0", "", 0},
    };
    for (const auto& a : addresses) {
        std::string host;
        // Starts at 99 so that an expected 0 proves the function wrote it.
        unsigned port = 99;
        SplitProxyAddress(a.text, host, port);
        EXPECT_EQ(host, a.host) << a.text;
        EXPECT_EQ(port, a.port) << a.text;
    }
    // The values sit on both sides of each limit, 99 and 100, then 999 and 1000; -1 is a failed
    // connection.
    const struct {
        int ms;
        const wchar_t* rating;
    } ratings[] = {{-1, L"无法连接"}, {0, L"非常好"}, {99, L"非常好"}, {100, L"较好"},
                   {999, L"较好"},    {1000, L"超时"}};
    for (const auto& r : ratings)
        EXPECT_EQ(SpeedRating(r.ms), r.rating) << r.ms;
}

class NetDialog : public login_world {};

TEST_F(NetDialog, ProxySettingsRoundTripAndAnUnknownTypeIsSavedAsTheFirst)
{
    write_net({});
    CNetConfig& net = config().GetNetConfig();
    // The dialog has no button for this type, so it selects the first one and OK saves 1.
    net.SetProxyType(2);
    net.SetProxyAddr("10.0.0.1::1080");
    net.SetProxyUser("u");
    net.SetProxyPass("p");
    OnModalLoop([](CWnd* wnd) {
        EXPECT_EQ(wnd->IsDlgButtonChecked(1006), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(wnd->GetCheckedRadioButton(1194, 1196), 1194);
        CString host, port;
        wnd->GetDlgItem(1193)->GetWindowText(host);
        wnd->GetDlgItem(1096)->GetWindowText(port);
        EXPECT_EQ(std::wstring(host.GetString()), L"10.0.0.1:");
        EXPECT_EQ(std::wstring(port.GetString()), L"1080");
        wnd->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CNetSettingDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(net.GetProxyType(), 1);
    EXPECT_EQ(net.GetProxyAddr(), "10.0.0.1::1080");

    // Switching the proxy off keeps the address, user and password.
    OnModalLoop([](CWnd* wnd) {
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
        // CheckDlgButton changes the mark without notifying the dialog, so the click is sent
        // separately to make it disable the fields.
        wnd->CheckDlgButton(1006, BST_UNCHECKED);
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
        EXPECT_FALSE(wnd->GetDlgItem(1193)->IsWindowEnabled());
        wnd->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CNetSettingDlg off;
    EXPECT_EQ(off.DoModal(), IDOK);
    // A second object loads the settings from disk, so the checks see what was saved and not what
    // net holds in memory.
    CNetConfig reread(&config().GetUserInfo());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetProxyType(), 0);
    EXPECT_EQ(reread.GetProxyAddr(), "10.0.0.1::1080");
    EXPECT_EQ(reread.GetProxyUser(), "u");
    EXPECT_EQ(reread.GetProxyPass(), "p");
}

TEST_F(NetDialog, SpeedTestMeasuresRealConnections)
{
    temp_folder server_tree;
    quote_server::server_options options;
    options.data_folder = server_tree.path();
    options.push_interval_ms = 0;
    options.data.stock_symbols = 1;
    options.data.futures_symbols = 0;
    options.data.day_history_days = 5;
    options.data.minute_history_days = 1;
    quote_server::quote_server quote(options);
    ASSERT_TRUE(quote.start());
    ASSERT_TRUE(NetApi::Start());

    // One server at a time: rows are matched by address alone.
    const struct {
        int port;
        bool reachable;
    } cases[] = {{quote.port(), true}, {closed_port(), false}};
    for (const auto& c : cases) {
        write_net({{"local", c.port}});
        std::wstring delay, rating;
        OnModalLoop([&](CWnd* wnd) {
            auto* list = static_cast<CListCtrl*>(wnd->GetDlgItem(1097));
            ASSERT_EQ(list->GetItemCount(), 1);
            EXPECT_EQ(std::wstring(list->GetItemText(0, 0).GetString()), L"local");
            // The rating column stays empty until the server has been measured, so its text marks
            // the end of the test.
            PumpUntil([&] { return !list->GetItemText(0, 2).IsEmpty(); }, 30000);
            delay = list->GetItemText(0, 1).GetString();
            rating = list->GetItemText(0, 2).GetString();
            wnd->SendMessage(WM_COMMAND, IDOK, 0);
        });
        CMainStationSpeed dialog;
        dialog.DoModal();
        if (c.reachable) {
            // A loopback connection may take less than a millisecond, so 0 is a valid delay.
            EXPECT_GE(std::stoi(delay), 0);
            EXPECT_NE(rating, L"无法连接");
        } else {
            EXPECT_EQ(delay, L"-1");
            EXPECT_EQ(rating, L"无法连接");
        }
    }
    // The client stops before the server it connected to.
    NetApi::Stop();
    quote.stop();
}

}  // namespace
